/*
 * Builds a fixed-size About dialog on a pale background, places its labels and button at design
 * coordinates in twips, and paints its picture in code. The constructor fills the version and web
 * labels. The first show then sets the translated title, the picture at its label's size and the
 * description in the chosen language, and re-centres the version line.
 */
#include "FrmAbout.h"

#include "PictureBox.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <cmath>

namespace {
constexpr int kTwips = 15;
const QColor kBack(214, 240, 241);
const QColor kInk(0, 0, 64);

// Converts twips to pixels by integer division: twips(150, 420, 5055, 2040) gives x 10, y 28 and a
// size of 337 by 136.
QRect twips(int left, int top, int width, int height) {
    return QRect(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}

// The family passes through PictureBox::mapFontFamily, and every label that uses this font is bold
// at 9.75 points.
QFont captionFont() {
    QFont f(PictureBox::mapFontFamily(QStringLiteral("MS Sans Serif")));
    f.setPointSizeF(9.75);
    f.setBold(true);
    return f;
}
} // namespace

FrmAbout::FrmAbout(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(5400 / kTwips, 3690 / kTwips);
    QPalette p = palette();
    p.setColor(QPalette::Window, kBack);
    setPalette(p);
    setAutoFillBackground(true);

    lblVersion = new QLabel(versionText(), this);
    lblVersion->setFont(captionFont());
    lblVersion->setStyleSheet(QStringLiteral("color: rgb(0, 0, 64); background: transparent;"));
    lblVersion->setAlignment(Qt::AlignCenter);
    lblVersion->adjustSize();
    // The label is sized to its text first, then moved to half the spare width and 60 twips (4
    // pixels) from the top, which centres it horizontally.
    lblVersion->move((width() - lblVersion->width()) / 2, 60 / kTwips);

    Image1 = new QLabel(this);
    Image1->setGeometry(twips(150, 420, 5055, 2040));
    Image1->setScaledContents(true);
    lblDescription = new QLabel(this);
    lblDescription->setFont(captionFont());
    lblDescription->setStyleSheet(QStringLiteral("color: rgb(0, 0, 64); background: transparent;"));
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescription->setGeometry(twips(2250, 1560, 2955, 840));

    lblWeb = new QLabel(webAddress(), this);
    lblWeb->setFont(captionFont());
    lblWeb->setStyleSheet(QStringLiteral("color: rgb(0, 0, 64); background: transparent;"));
    lblWeb->setAlignment(Qt::AlignCenter);
    lblWeb->setGeometry(twips(150, 2520, 5055, 300));

    Command1 = new QPushButton(QStringLiteral("Ok"), this);
    Command1->setGeometry(twips(2100, 2940, 1200, 405));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}

void FrmAbout::initialize(int language) {
    m_string.setLingua(language);
}

void FrmAbout::showEvent(QShowEvent *event) {
    // Unlike in the setup dialogs, the content is filled before the base class shows the window,
    // so the window appears already complete.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void FrmAbout::Form_Load() {
    SetLingua();
    // The picture is drawn at the label's 337 by 136 pixels; picture() also falls back to that
    // size when it is given an empty one.
    Image1->setPixmap(picture(Image1->size()));
    lblDescription->setText(description(m_string.lingua()));
    lblVersion->setText(versionText());
    lblVersion->adjustSize();
    lblVersion->move((width() - lblVersion->width()) / 2, lblVersion->y());
}

void FrmAbout::SetLingua() {
    setWindowTitle(m_string.seleziona(QStringLiteral("About"), QStringLiteral("Informazioni")));
}

QString FrmAbout::versionText() {
    return QStringLiteral("Orvano V.%1.%2.%3")
        .arg(ORVANO_VERSION_MAJOR)
        .arg(ORVANO_VERSION_MINOR)
        .arg(ORVANO_VERSION_PATCH);
}

QString FrmAbout::webAddress() {
    return QStringLiteral("www.orvano.example");
}

QString FrmAbout::description(int language) {
    // Only 1 selects Italian; any other value gives English.
    return language == 1 ? QStringLiteral("Sismografo multicanale\nper l'ingegneria")
                         : QStringLiteral("Multichannel engineering\nseismograph");
}

QPixmap FrmAbout::picture(const QSize &size) {
    // The program's own mark: a seismic trace that starts quiet, rises to a
    // first arrival and dies away, over a ground line, beside the name.
    QPixmap pixmap(size.isEmpty() ? QSize(337, 136) : size);
    pixmap.fill(kBack);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = pixmap.width(), h = pixmap.height();
    // The trace area spans 4% to 38% of the width and 12% to 74% of the height, and the ground
    // line runs along its bottom edge.
    const QRectF mark(0.04 * w, 0.12 * h, 0.34 * w, 0.62 * h);
    p.setPen(QPen(QColor(120, 90, 60), 2));
    p.drawLine(QPointF(mark.left(), mark.bottom()), QPointF(mark.right(), mark.bottom()));
    QPainterPath trace;
    const double mid = mark.center().y();
    trace.moveTo(mark.left(), mid);
    for (int i = 1; i <= 120; ++i) {
        const double t = i / 120.0;
        // The amplitude is a flat 0.03 before t = 0.3, then decays from 1: at t = 0.5 it is e^-1 ≈
        // 0.37, and at t = 1 it is about 0.03.
        const double onset = t < 0.3 ? 0.03 : std::exp(-(t - 0.3) * 5.0);
        // The deflection is at most 0.45 of the area's height on either side of its centre, so the
        // trace stays inside the area; sin(42t) gives about 6.7 cycles across the width.
        const double y = mid - onset * 0.45 * mark.height() * std::sin(t * 42.0);
        trace.lineTo(mark.left() + t * mark.width(), y);
    }
    p.setPen(QPen(kInk, 2));
    p.drawPath(trace);
    p.setPen(kInk);
    QFont name = captionFont();
    // 9.75 × 2.2 = 21.45 points for the name, which is drawn left-aligned in the right-hand 56% of
    // the picture.
    name.setPointSizeF(name.pointSizeF() * 2.2);
    p.setFont(name);
    const QRectF text(0.42 * w, 0.05 * h, 0.56 * w, 0.45 * h);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orvano"));
    return pixmap;
}
