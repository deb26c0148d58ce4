/*
 * Lays out one view's controls in its frame and routes its six label sets back to it. The
 * constructor places each control at designed twip positions and makes one hidden template label
 * per kind. The window then calls loadLabel for each label, then addEntry with the same index.
 * Each set's drawLabel signal comes back to placeLabel, which moves the matching label.
 * unloadLabels trims each array back to its template before the next load.
 */
#include "StackingView.h"

#include "ClassLabels.h"
#include "ClassStatusBar.h"
#include "ImageControl.h"
#include "ModuleControls.h"
#include "OverlayLine.h"
#include "PictureBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QTransform>

namespace {

// Factor that turns the labels' pixel sizes and positions into the twips the label sets work in: a
// label 40 pixels wide counts as 600 twips.
constexpr double kTwips = 15.0;

// All four arrows are the one picture turned by QTransform::rotate. Because y points down on
// screen, 90 gives the down arrow and -90 the up one.
QPixmap arrowPicture(int degrees) {
    return ImageControl::arrowPicture(true).transformed(QTransform().rotate(degrees));
}

} // namespace

StackingView::StackingView(QGroupBox *frame, bool isOriginal, std::function<bool()> labelsViewing,
                           std::function<bool()> channelsOnXAxis)
    : QObject(frame), fra(frame), m_labelsViewing(std::move(labelsViewing)),
      m_channelsOnXAxis(std::move(channelsOnXAxis)) {
    // The suffix keeps the object names of the two views' controls distinct within the one window.
    const QString suffix = isOriginal ? QStringLiteral("Original") : QStringLiteral("Processed");
    using ModuleControls::placeInTwips;

    pctError = placeInTwips(new PictureBox(frame), 990, 270, 5280, 285);
    pctError->setObjectName(QStringLiteral("pctError") + suffix);
    pctError->setScaleMode(PictureBox::vbPixels);
    pctError->setAutoRedraw(true);
    pctError->setCursor(Qt::WhatsThisCursor);

    pctSample = placeInTwips(new PictureBox(frame), 990, 1080, 5280, 3705);
    pctSample->setObjectName(QStringLiteral("pctSample") + suffix);
    pctSample->setScaleMode(PictureBox::vbPixels);
    pctSample->setAutoRedraw(true);
    pctSample->setBackColor(Qt::white);

    sbrChannel = placeInTwips(new StatusBarControl(frame), 990, 4815, 5280, 300);
    sbrChannel->setObjectName(QStringLiteral("sbrChannel") + suffix);
    // The five panels are added in this order, so the status bar's panel order is fixed here.
    for (const char *text : {"Channel:", "Pick:", "Offset:", "Range:", "Peak:"})
        sbrChannel->setPanelText(sbrChannel->addPanel(), QString::fromLatin1(text));

    // The zoom line sits over the trace picture and stays hidden until a zoom shows it.
    lneZoom = std::make_unique<OverlayLine>(pctSample);
    lneZoom->setBorderColor(QColor(0, 128, 0));
    lneZoom->setBorderWidth(2);
    lneZoom->setVisible(false);

    struct Arrow {
        ImageControl **image;
        const char *name;
        int degrees;
    } arrows[] = {{&imgLeft, "imgLeft", 180},
                  {&imgRight, "imgRight", 0},
                  {&imgUp, "imgUp", -90},
                  {&imgDown, "imgDown", 90}};
    // Each entry holds the address of its member, so one loop fills all four arrow pointers.
    for (const Arrow &a : arrows) {
        *a.image = new ImageControl(arrowPicture(a.degrees), pctSample);
        (*a.image)->setObjectName(QString::fromLatin1(a.name) + suffix);
        (*a.image)->resize(32, 32);
        (*a.image)->hide();
    }

    struct Template {
        Kind kind;
        const char *name;
        int left, top, width;
    } templates[] = {
        {timeLabels, "lblTime", 90, 1215, isOriginal ? 780 : 765},
        {channelLabels, "lblChannel", isOriginal ? 990 : 945, 585, 615},
        {coordinateLabels, "lblCoordinate", isOriginal ? 1980 : 1170, 855, 615},
    };
    // Each kind's template is element 0 of its array. placeLabel reads its y for X-strip labels
    // and its x for Y-strip labels.
    for (const Template &t : templates) {
        QLabel *label = placeInTwips(new QLabel(frame), t.left, t.top, t.width, 195);
        label->setObjectName(QString::fromLatin1(t.name) + suffix);
        label->setFont(PictureBox::defaultFont());
        label->hide();
        m_labels[t.kind].push_back(label);
    }
    // The templates must exist before the sets are connected, since any drawLabel call reads
    // element 0.
    for (Kind kind : {timeLabels, channelLabels, coordinateLabels}) {
        connectSet(kind, true);
        connectSet(kind, false);
    }
}

StackingView::~StackingView() = default;

std::vector<QLabel *> &StackingView::labels(Kind kind) {
    return m_labels[kind];
}

std::vector<ClassLabels *> StackingView::sets() const {
    return {m_sets[timeLabels][0],    m_sets[timeLabels][1],       m_sets[channelLabels][0],
            m_sets[channelLabels][1], m_sets[coordinateLabels][0], m_sets[coordinateLabels][1]};
}

void StackingView::connectSet(Kind kind, bool isXSet) {
    auto *set = new ClassLabels(this);
    // Slot 0 holds the X set and slot 1 the Y set, which is the slot xLabels and yLabels read.
    m_sets[kind][isXSet ? 0 : 1] = set;
    // The channel and coordinate labels of the Y strip count channels upwards.
    const bool mirrored = !isXSet && kind != timeLabels;
    // The time Y set is not mirrored; only the channel and coordinate Y sets are.
    connect(set, &ClassLabels::scaleChanged, this, [set, mirrored] { set->draw2(mirrored); });
    connect(set, &ClassLabels::drawLabel, this,
            [this, kind, isXSet](int index, bool isVisibled, float position) {
                placeLabel(kind, isXSet, index, isVisibled, position);
            });
}

void StackingView::placeLabel(Kind kind, bool isXSet, int index, bool isVisibled, float graphicPosition) {
    std::vector<QLabel *> &array = m_labels[kind];
    // Element 0 is the template and is never placed. An index beyond the loaded labels is ignored.
    if (index < 1 || index >= static_cast<int>(array.size()))
        return;
    QLabel *label = array[static_cast<size_t>(index)];
    // Read at every call, so a change of "Show label" applies at the next draw.
    if (!m_labelsViewing()) {
        label->hide();
        return;
    }
    // Channel and coordinate labels stand on the X strip when the channels lie
    // along X; the time labels then stand on the Y strip, and the reverse. The
    // set that does not fit the layout leaves the control to its twin.
    const bool channelsOnX = m_channelsOnXAxis();
    // With channels along X, the channel and coordinate labels are moved by their X sets and the
    // time labels by the time Y set. Calls from the other set return here.
    const bool onXStrip = kind == timeLabels ? !channelsOnX : channelsOnX;
    if (isXSet != onXStrip)
        return;
    const QLabel *anchor = array[0];
    if (isXSet) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        ClassLabels::setLabelLeft(label, graphicPosition);
        // A template 39 pixels down gives a top of 585 twips for every label on the X strip.
        ClassLabels::setLabelTop(label, anchor->y() * kTwips);
    } else {
        // A 13-pixel label is 195 twips high. At graphic position 3000, a channel label gets top
        // 2902.5 and a coordinate label 3097.5.
        const double height = label->height() * kTwips;
        double top = graphicPosition;
        if (kind == channelLabels)
            top -= height / 2; // the bottom edge on the trace line
        else if (kind == coordinateLabels)
            top += height / 2; // the top edge on the trace line
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ClassLabels::setLabelLeft(label, anchor->x() * kTwips);
        ClassLabels::setLabelTop(label, top);
    }
    // Visibility comes from the set and is applied only after the label has been moved.
    label->setVisible(isVisibled);
}

void StackingView::unloadLabels() {
    for (auto &array : m_labels) {
        // The templates stay, so loadLabel can copy them again after an unload.
        while (array.size() > 1) {
            delete array.back();
            array.pop_back();
        }
    }
}

QLabel *StackingView::loadLabel(Kind kind, const QString &caption) {
    std::vector<QLabel *> &array = m_labels[kind];
    const QLabel *templ = array[0];
    auto *label = new QLabel(caption, fra);
    label->setObjectName(templ->objectName());
    label->setFont(templ->font());
    // The copy starts on its template. placeLabel moves it when its set draws.
    label->setGeometry(templ->geometry());
    label->hide();
    array.push_back(label);
    return label;
}

void StackingView::addEntry(Kind kind, int index, double value) {
    // The index must already be loaded, since operator[] does no bounds check, so loadLabel comes
    // first.
    const QLabel *label = m_labels[kind][static_cast<size_t>(index)];
    xLabels(kind)->add(index, value, label->width() * kTwips);
    yLabels(kind)->add(index, value, label->height() * kTwips);
}

void StackingView::hideArrows() {
    for (ImageControl *image : {imgDown, imgLeft, imgRight, imgUp})
        image->hide();
}
