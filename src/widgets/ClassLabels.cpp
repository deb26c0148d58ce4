/*
 * Lays out axis labels in three ways that share the scale fields. For QLabel controls added with
 * addLabel, draw maps each label's value, read back from its Tag property, onto the graphic range,
 * places the label by its alignment, and hides any label that overlaps one already shown;
 * setCursor redoes only the hiding. For entries added with add, draw2 computes positions through
 * ClassLabel and emits drawLabel for each entry instead of drawing it. For entries added with
 * addOnPicturebox, drawOnPicturebox prints them on the picture given to initialize, after dropping
 * the ones that collide. A picture resize resets the graphic range to the picture's width or
 * height and emits scaleChanged.
 */
#include "ClassLabels.h"

#include "ModuleError.h"
#include "PictureBox.h"
#include "Vb.h"

#include <QLabel>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
const QString kObject = QStringLiteral("Class - ClassLabels");
// The QLabel helpers below convert between widget pixels and twips using
// PictureBox::twipsPerPixel, so the positions passed to and returned by them are in twips.
constexpr double kTwips = PictureBox::twipsPerPixel;
} // namespace

ClassLabels::ClassLabels(QObject *parent) : QObject(parent) {}

ClassLabels::~ClassLabels() = default;

double ClassLabels::labelLeft(const QLabel *label) {
    // The result is rounded to float precision before it is returned as a double.
    return static_cast<float>(label->x() * kTwips);
}

double ClassLabels::labelWidth(const QLabel *label) {
    return static_cast<float>(label->width() * kTwips);
}

void ClassLabels::setLabelLeft(QLabel *label, double left) {
    // Twips are turned back into pixels and clamped to ±1e8 before rounding, so a huge or infinite
    // value cannot overflow the int conversion.
    label->move(static_cast<int>(std::nearbyint(std::clamp(left / kTwips, -1e8, 1e8))), label->y());
}

void ClassLabels::setLabelTop(QLabel *label, double top) {
    label->move(label->x(), static_cast<int>(std::nearbyint(std::clamp(top / kTwips, -1e8, 1e8))));
}

void ClassLabels::add(int labelIndex, double labelValue, double labelWidth) {
    ClassLabel l;
    l.initialize(labelIndex, labelValue, labelWidth);
    m_entries.push_back(l);
}

void ClassLabels::addLabel(QLabel *lblControl) {
    if (lblControl)
        m_labels.emplace_back(lblControl);
}

void ClassLabels::addLabelWithData(QLabel *lblControl, const QString &labelCaption,
                                   const QString &labelCoordinateX) {
    if (!lblControl)
        return;
    m_labels.emplace_back(lblControl);
    lblControl->setText(labelCaption);
    // The X value is kept as text in the Tag property, and draw reads it back with Vb::val.
    lblControl->setProperty("Tag", labelCoordinateX);
}

void ClassLabels::addOnPicturebox(double labelValue, const QString &labelString, bool isCenterXAlignment,
                                  bool isLeftAlignment, bool isRightAlignment, bool isCenterYAlignment,
                                  bool isTopAlignment, bool isBottomAlignment) {
    // A picture from initialize is needed, because the label's size is measured with the picture's
    // text metrics. Without one, the call does nothing.
    if (!m_picture)
        return;
    ClassLabel l;
    l.initializeOnPicturebox(labelValue, labelString, m_picture->textWidth(labelString),
                             m_picture->textHeight(labelString), isCenterXAlignment, isLeftAlignment,
                             isRightAlignment, isCenterYAlignment, isTopAlignment, isBottomAlignment);
    m_entries.push_back(l);
}

void ClassLabels::clear() {
    // Only the entries are cleared; QLabels added with addLabel stay.
    m_entries.clear();
}

void ClassLabels::initialize(PictureBox *picture, bool isHorizontalOrientation) {
    ModuleError::Trace t(kObject, QStringLiteral("lInitialize"));
    // Any earlier picture's connections to this object are dropped, so a replaced picture's resize
    // no longer reaches it.
    if (m_picture)
        disconnect(m_picture, nullptr, this, nullptr);
    m_picture = picture;
    if (!picture)
        return;
    picture->setAutoRedraw(true);
    picture->setScaleMode(PictureBox::vbPixels);
    m_isHorizontalOrientation = isHorizontalOrientation;
    picture->setBorderStyle(0);
    connect(picture, &PictureBox::resized, this, &ClassLabels::lpicture_Resize);
}

void ClassLabels::setScale(double scaleX1, double scaleX2, double graphicX1, double graphicX2,
                           double graphicY) {
    // Sets both ranges and the label top without emitting scaleChanged, unlike setValueScale and
    // setGraphicScale.
    m_scaleX1 = scaleX1;
    m_scaleX2 = scaleX2;
    m_graphic1 = graphicX1;
    m_graphic2 = graphicX2;
    m_graphicY = graphicY;
}

void ClassLabels::setValueScale(double scaleX1, double scaleX2) {
    lSetValueScale(scaleX1, scaleX2);
}

void ClassLabels::setGraphicScale(double graphic1, double graphic2) {
    lSetGraphicScale(graphic1, graphic2);
}

void ClassLabels::lSetValueScale(double scaleX1, double scaleX2) {
    m_scaleX1 = scaleX1;
    m_scaleX2 = scaleX2;
    emit scaleChanged();
}

void ClassLabels::lSetGraphicScale(double graphic1, double graphic2) {
    m_graphic1 = graphic1;
    m_graphic2 = graphic2;
    emit scaleChanged();
}

void ClassLabels::lpicture_Resize() {
    if (!m_picture)
        return;
    // The graphic range spans the picture along the axis: its width for a horizontal axis, its
    // height for a vertical one.
    if (m_isHorizontalOrientation)
        lSetGraphicScale(0, m_picture->scaleWidth());
    else
        lSetGraphicScale(0, m_picture->scaleHeight());
}

double ClassLabels::coordinateXToGraphicX(double value, double scale1, double scale2, double graphic1,
                                          double graphic2) {
    // Linear map, and callers check that scale2 differs from scale1 first. Example: value 25 on
    // 0..100 mapped onto 0..400 gives 100.
    return graphic1 + (graphic2 - graphic1) * (value - scale1) / (scale2 - scale1);
}

bool ClassLabels::isToShow(const QLabel *lbl) const {
    const float left = static_cast<float>(labelLeft(lbl));
    const float width = static_cast<float>(labelWidth(lbl));
    for (const QPointer<QLabel> &other : m_labels) {
        if (!other || other == lbl || other->isHidden())
            continue;
        const float oLeft = static_cast<float>(labelLeft(other));
        const float oWidth = static_cast<float>(labelWidth(other));
        // Whichever label starts further right overlaps when the other label's right end passes
        // its left edge. Labels that only touch do not overlap, and hidden labels are skipped.
        const bool overlap = left > oLeft ? oLeft + oWidth > left : left + width > oLeft;
        if (overlap)
            return false;
    }
    return true;
}

void ClassLabels::draw(bool automaticString) {
    ModuleError::Trace t(kObject, QStringLiteral("draw"));
    const int n = static_cast<int>(m_labels.size());
    if (automaticString) {
        for (int i = 1; i <= n; ++i) {
            QLabel *l = m_labels[i - 1];
            if (!l)
                continue;
            // With one label there is no spacing: it takes the start of the scale.
            const double value = n > 1 ? (m_scaleX2 - m_scaleX1) / (n - 1) * (i - 1) + m_scaleX1 : m_scaleX1;
            // Example: 5 labels on a 0..100 scale get 0, 25, 50, 75 and 100. The text is also
            // stored as Tag, so the next loop places the label by that value.
            const QString text = Vb::cstr(value);
            l->setText(text);
            l->setProperty("Tag", text);
        }
    }
    for (const QPointer<QLabel> &l : m_labels) {
        if (!l)
            continue;
        // Every label is hidden first, so the last loop shows them one by one, each checked only
        // against the labels already shown.
        l->setVisible(false);
        const double value = Vb::val(l->property("Tag").toString());
        // A zero-length scale has no mapping: the label stays where it was.
        if (m_scaleX2 - m_scaleX1 != 0) {
            const double p = coordinateXToGraphicX(value, m_scaleX1, m_scaleX2, m_graphic1, m_graphic2);
            const Qt::Alignment a = l->alignment();
            // Centred text is centred on the value, right-aligned text ends at it, and
            // left-aligned or unaligned text starts at it. AlignJustify matches none of these
            // cases and keeps its place.
            if (a & Qt::AlignHCenter)
                setLabelLeft(l, p - labelWidth(l) / 2);
            else if (a & Qt::AlignRight)
                setLabelLeft(l, p - labelWidth(l));
            else if ((a & Qt::AlignLeft) || !(a & Qt::AlignHorizontal_Mask))
                setLabelLeft(l, p);
        }
        // The top is set even when the scale has zero length.
        setLabelTop(l, m_graphicY);
    }
    // Labels earlier in the list win: each label is shown only if no label shown before it
    // overlaps it.
    for (const QPointer<QLabel> &l : m_labels)
        if (l)
            l->setVisible(isToShow(l));
}

void ClassLabels::setCursor(int cursor) {
    ModuleError::Trace t(kObject, QStringLiteral("setCursor"));
    // Repeating the last cursor does nothing.
    if (cursor == m_lastCursor)
        return;
    const int n = static_cast<int>(m_labels.size());
    for (const QPointer<QLabel> &l : m_labels)
        if (l)
            l->setVisible(false);
    // cursor is 1-based. The label it names is shown first, so it stays shown and the loop below
    // hides the labels that overlap it. A cursor out of range shows none first.
    if (cursor >= 1 && cursor <= n && m_labels[cursor - 1])
        m_labels[cursor - 1]->setVisible(true);
    for (const QPointer<QLabel> &l : m_labels)
        if (l)
            l->setVisible(isToShow(l));
    m_lastCursor = cursor;
}

void ClassLabels::draw2(bool isOriginMirrored) {
    ModuleError::Trace t(kObject, QStringLiteral("draw2"));
    for (ClassLabel &e : m_entries)
        e.setPositionAndVisibility(m_scaleX1, m_scaleX2, m_graphic1, m_graphic2, isOriginMirrored);
    // Each visible entry hides every other visible entry it overlaps, and an entry hidden earlier
    // hides nothing, so list order decides which entries survive. Touching counts as overlap only
    // when B lies to the left of A.
    for (size_t a = 0; a < m_entries.size(); ++a) {
        ClassLabel &A = m_entries[a];
        if (!A.labelVisibility())
            continue;
        for (size_t b = 0; b < m_entries.size(); ++b) {
            if (b == a)
                continue;
            ClassLabel &B = m_entries[b];
            if (!B.labelVisibility())
                continue;
            if (A.labelPosition() > B.labelPosition()) {
                if (B.labelPosition() + B.labelWidth() >= A.labelPosition())
                    B.setVisibility(false);
            } else if (A.labelPosition() + A.labelWidth() > B.labelPosition()) {
                B.setVisibility(false);
            }
        }
    }
    for (const ClassLabel &e : m_entries)
        emit drawLabel(e.labelIndex(), e.labelVisibility(), static_cast<float>(e.labelPosition()));
}

namespace {

// The common step of values that are evenly spaced (within rounding), or 0 when
// they are not, or too few to tell.
double evenStep(const std::vector<ClassLabel> &entries) {
    // At least three values are needed to see a pattern. For example, 0, 50, 100, 150 gives 50,
    // while 0, 50, 120 gives 0.
    if (entries.size() < 3)
        return 0;
    const double step = entries[1].labelValue() - entries[0].labelValue();
    if (!(std::abs(step) > 0) || !std::isfinite(step))
        return 0;
    for (size_t i = 2; i < entries.size(); ++i) {
        const double d = entries[i].labelValue() - entries[i - 1].labelValue();
        // Each difference may differ from the first by a relative 1e-9 to allow for rounding. A
        // NaN difference fails the test.
        if (!(std::abs(d - step) <= 1e-9 * std::abs(step)))
            return 0;
    }
    return step;
}

} // namespace

void ClassLabels::drawOnPicturebox(bool isOriginMirrored) {
    ModuleError::Trace t(kObject, QStringLiteral("drawOnPicturebox"));
    if (!m_picture)
        return;
    // The picture is cleared and every label is reprinted on each call.
    m_picture->cls();
    const double w = m_picture->scaleWidth();
    const double h = m_picture->scaleHeight();
    double gx1 = 0, gx2 = w, gy1 = 0, gy2 = h;
    // A horizontal axis spans the whole picture width. A vertical axis takes its Y range from the
    // graphic range, while the area across it is always the whole picture.
    if (!m_isHorizontalOrientation) {
        gy1 = m_graphic1;
        gy2 = m_graphic2;
    }
    std::vector<char> placed(m_entries.size(), 0);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        bool visible = false;
        double x = 0, y = 0;
        m_entries[i].setPositionOnPicturebox(m_isHorizontalOrientation, m_scaleX1, m_scaleX2, gx1, gx2, gy1,
                                             gy2, isOriginMirrored, visible, x, y);
        // End labels are pulled inside only when m_endLabelsInside is set.
        if (!visible && m_endLabelsInside) {
            m_entries[i].keepInsideOnPicturebox(m_isHorizontalOrientation, m_scaleX1, m_scaleX2, gx1, gx2,
                                                gy1, gy2);
            visible = m_entries[i].labelVisibility();
        }
        placed[i] = visible;
    }
    // Labels that would collide are left out. On an evenly spaced axis they are
    // thinned evenly, as a chart axis is: every label, else every 2nd, 5th, 10th,
    // 20th .. whichever is the first to fit, counted in steps from value 0 where
    // the values allow (0, 100, 200 m rather than 0, 130, 260 m). Elsewhere, and
    // as the last guard, a label that touches one already printed is left out.
    // The first label stays too when it touches none of those kept.
    // With a blank between labels, two texts closer than a blank's width also
    // collide, as the printed seismogram's labels do: kept texts never run
    // together ("250m/s500m/s").
    const double gap = m_blankBetweenLabels ? m_picture->textWidth(QStringLiteral(" ")) : 0.0;
    // Without a gap this is the edge-inclusive intersects. With a gap, rectangles closer than the
    // gap collide, but ones exactly a gap apart do not.
    auto collide = [gap](const ClassLabel &a, const ClassLabel &b) {
        if (!(gap > 0))
            return a.intersects(b);
        return a.positionX1() < b.positionX2() + gap && b.positionX1() < a.positionX2() + gap &&
               a.positionY1() < b.positionY2() + gap && b.positionY1() < a.positionY2() + gap;
    };
    const double step = evenStep(m_entries);
    auto onStride = [&](size_t i, size_t stride) {
        if (stride <= 1)
            return true;
        // Example: with step 50, value 300 gives k = 6, so it is on stride 2 and off stride 5. A
        // value that is not a whole multiple of the step falls back to the entry's index.
        const double k = m_entries[i].labelValue() / step;
        const double whole = std::nearbyint(k);
        const int64_t n = std::abs(k - whole) <= 1e-6 && std::abs(whole) < 9e15 ? static_cast<int64_t>(whole)
                                                                                : static_cast<int64_t>(i);
        return n % static_cast<int64_t>(stride) == 0;
    };
    // Evenly spaced values lie in order along the axis: neighbours suffice.
    auto fits = [&](size_t stride) {
        size_t last = m_entries.size();
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (!placed[i] || !onStride(i, stride))
                continue;
            // Only the last kept label is checked, not all earlier ones.
            if (last < m_entries.size() && collide(m_entries[i], m_entries[last]))
                return false;
            last = i;
        }
        return true;
    };
    size_t stride = 1;
    if (step != 0) {
        // Strides are tried as 1, then 2, 5, 10, 20, 50, 100 and so on, while base stays below the
        // entry count. If none fits, the last stride tried is kept and the pass below still drops
        // the labels that collide.
        for (size_t base = 1; base < m_entries.size() && !fits(stride); base *= 10)
            for (const size_t m : {2, 5, 10}) {
                stride = base * m;
                if (fits(stride))
                    break;
            }
    }
    std::vector<size_t> printed;
    // This pass checks each candidate against every label printed so far, in list order.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (!placed[i] || !onStride(i, stride))
            continue;
        bool clear = true;
        for (size_t p : printed)
            if (collide(m_entries[i], m_entries[p])) {
                clear = false;
                break;
            }
        if (clear)
            printed.push_back(i);
    }
    // The axis keeps its first label (channel 1 beside 50, 100 ..) where it has room.
    const auto first = std::find(placed.begin(), placed.end(), 1);
    if (stride > 1 && first != placed.end()) {
        const auto i = static_cast<size_t>(first - placed.begin());
        const bool clear = std::none_of(printed.begin(), printed.end(), [&](size_t p) {
            return p == i || collide(m_entries[i], m_entries[p]);
        });
        if (clear)
            printed.push_back(i);
    }
    std::vector<char> shown(m_entries.size(), 0);
    for (size_t p : printed)
        shown[p] = 1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        ClassLabel &e = m_entries[i];
        // Left-out labels are marked hidden, so afterwards labelVisibility tells which labels were
        // printed.
        if (!shown[i]) {
            e.setVisibility(false);
            continue;
        }
        m_picture->setCurrentX(e.positionX1());
        m_picture->setCurrentY(e.positionY1());
        // Each label is printed from its top-left corner.
        m_picture->print(e.labelString());
    }
}
