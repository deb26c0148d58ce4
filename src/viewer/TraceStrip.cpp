/*
 * Builds one PictureBox per chart, indexed by trace number, and turns their mouse and drag events
 * into the mouseDown and dropped signals. draw lays a given list of traces across the client area
 * and hides the rest. A drag carries the dragged trace's number as text under a private MIME type,
 * so drops accept only drags that come from these pictures.
 */
#include "TraceStrip.h"

#include "ChartDrawing.h"
#include "ClassGraphic.h"
#include "PictureBox.h"

#include <QDialog>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Drag-enter and drop both check for this format and ignore any other payload.
const QString kMime = QStringLiteral("application/x-orvano-trace");
}

TraceStrip::TraceStrip(QWidget *client, std::vector<ClassGraphic *> charts, bool dragSource)
    : QObject(client), m_client(client), m_charts(std::move(charts)), m_dragSource(dragSource) {
    // Slot 0 stays null so that trace n's picture sits at index n.
    m_pictures.push_back(nullptr);
    for (int n = 1; n <= traceCount(); ++n) {
        auto *p = new PictureBox(client);
        p->setObjectName(QStringLiteral("pctTrace%1").arg(n));
        p->setAutoRedraw(true);
        p->setScaleMode(PictureBox::vbPixels);
        p->move(p->x(), 0);
        // Only a strip built as a drag source lets its pictures take drops.
        p->setAcceptDrops(dragSource);
        p->installEventFilter(this);
        p->setVisible(true);
        m_pictures.push_back(p);
    }
    m_temp = new PictureBox(client);
    m_temp->setObjectName(QStringLiteral("pctTemp"));
    m_temp->setVisible(false);
}

QWidget *TraceStrip::frameWindow(QDialog *window, const QString &name, const QString &caption,
                                 QMenuBar *&menuBar) {
    window->setObjectName(name);
    window->setWindowTitle(caption);
    window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    window->setModal(true);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar = new QMenuBar(window);
    layout->setMenuBar(menuBar);
    auto *client = new QWidget(window);
    layout->addWidget(client, 1);
    // 4650 x 3060 twips at 15 twips per pixel gives 310 x 204 pixels.
    window->resize(4650 / 15, 3060 / 15);
    // Centres on the parent's geometry; a window without a parent stays where Qt places it.
    if (window->parentWidget())
        window->move(window->parentWidget()->geometry().center() - window->rect().center());
    return client;
}

PictureBox *TraceStrip::picture(int trace) const {
    return trace >= 1 && static_cast<size_t>(trace) < m_pictures.size()
               ? m_pictures[static_cast<size_t>(trace)]
               : nullptr;
}

int TraceStrip::traceOf(const QObject *picture) const {
    // Also asked while the pictures are being made.
    for (size_t n = 1; n < m_pictures.size(); ++n)
        if (m_pictures[n] == picture)
            return static_cast<int>(n);
    return 0;
}

void TraceStrip::draw(const std::vector<int16_t> &listed) {
    if (!listed.empty()) {
        // Each trace gets an equal floating share of the width, and its edges are truncated
        // separately so neighbours meet. For 100 pixels and 3 traces the edges are 0, 33, 66 and
        // 100, so the widths are 33, 33 and 34.
        const double w = static_cast<double>(m_client->width()) / static_cast<double>(listed.size());
        const int h = m_client->height();
        for (size_t p = 0; p < listed.size(); ++p) {
            PictureBox *pic = picture(listed[p]);
            ClassGraphic *chart = m_charts[static_cast<size_t>(listed[p] - 1)];
            // A trace without a picture or a chart is skipped: it is neither placed nor drawn.
            if (!pic || !chart)
                continue;
            const int left = static_cast<int>(w * static_cast<double>(p));
            const int right = static_cast<int>(w * static_cast<double>(p + 1));
            pic->setGeometry(left, 0, std::max(right - left, 1), std::max(h, 1));
            // The chart's ranges are reset to the picture's current scale size on every draw, so
            // the chart fills a picture that has been resized.
            chart->setGraphicRanges2(0, pic->scaleWidth(), 0, pic->scaleHeight(), true);
            pic->cls();
            chart->drawOnPicturebox(pic);
            // The number is printed at the picture's centre, using m_temp as the scratch picture
            // for the rotated text.
            ModuleGraphic2::printRotateTextOnPicturebox(pic, pic->scaleWidth() / 2, pic->scaleHeight() / 2,
                                                        m_temp, QString::number(listed[p]));
        }
    }
    // Visibility follows membership in the list, so an empty list hides every picture.
    for (int n = 1; n <= traceCount(); ++n)
        m_pictures[static_cast<size_t>(n)]->setVisible(std::find(listed.begin(), listed.end(), n) !=
                                                       listed.end());
}

bool TraceStrip::eventFilter(QObject *watched, QEvent *event) {
    const int trace = traceOf(watched);
    // Events of objects that are not trace pictures go on unchanged.
    if (trace == 0)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        // mouseDown is emitted before any drag starts. QDrag::exec then blocks until the drag
        // ends.
        emit mouseDown(trace, e->button(), e->position().x(), e->position().y());
        if (m_dragSource && e->button() == Qt::LeftButton) {
            auto *drag = new QDrag(watched);
            auto *mime = new QMimeData;
            mime->setData(kMime, QByteArray::number(trace));
            drag->setMimeData(mime);
            drag->exec(Qt::MoveAction);
        }
        // Returning true consumes the press, so the picture's own press handling never runs.
        return true;
    }
    case QEvent::DragEnter: {
        auto *e = static_cast<QDragEnterEvent *>(event);
        if (e->mimeData()->hasFormat(kMime))
            e->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        if (!e->mimeData()->hasFormat(kMime))
            return true;
        e->acceptProposedAction();
        // The payload text is parsed back into the dragged trace's number. x is in the target
        // picture's pixels, as drop-zone tests on the target need.
        emit dropped(e->mimeData()->data(kMime).toInt(), trace, e->position().x());
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
