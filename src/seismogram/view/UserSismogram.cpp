/*
 * Hosts a seismogram view built from picture boxes, two status bars, a menu button, scroll arrows
 * and overlay controls, and drives it through ClassFileOrvano for the data and ClassOrvanoGraphic
 * for the view state. A host binds it with initialize, then calls draw, drawZoom and
 * drawGraphicObject. The mouse and menu handlers change the view state, redraw, and emit signals
 * so the host can follow. Each line or shape in m_lines gets an OverlayLine or OverlayShape in a
 * slot vector whose slot 0 is a placeholder, and m_codeIndex maps each code to its first object,
 * its slot and a count.
 */
#include "UserSismogram.h"

#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "ClassStatusBar.h"
#include "ClassString.h"
#include "ImageControl.h"
#include "ModuleError.h"
#include "ModuleGraphic2.h"
#include "ModuleStrings.h"
#include "OverlayLine.h"
#include "OverlayShape.h"
#include "PictureBox.h"
#include "Vb.h"
#include "VbColor.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace {

// Object name passed with every procedure name to ModuleError::Trace.
const QString kObject = QStringLiteral("UserControl - UserSismogram");

// Places at the design size (4815 x 3585 twips), in twips.
constexpr int kTwips = 15;
constexpr int kLabelsLeft = 585;  // left of the channel labels, the traces and the bars
constexpr int kTracesTop = 315;   // top of the time labels and the traces
constexpr int kStripWidth = 555;  // menu button and time labels
constexpr int kStripHeight = 285; // menu button, channel labels and status bars
constexpr int kDesignWidth = 4815;
constexpr int kDesignHeight = 3585;

// Converts twips to whole pixels at 15 twips per pixel, rounded to the nearest: 585 twips gives 39
// pixels and 4815 gives 321.
int px(double twips) {
    return static_cast<int>(std::lround(twips / kTwips));
}

// Keeps a computed size from going negative when the widget is smaller than the fixed strips.
double setDimension(double v) {
    return v >= 0 ? v : 0;
}

// Rounds to a whole sample and clamps into the int32_t range before converting, since converting
// an out-of-range double to an integer is undefined.
int32_t nearestSample(double v) {
    return static_cast<int32_t>(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}

// Scoped trace object; each handler keeps it in a local so that it lasts for the whole call.
ModuleError::Trace trace(const char *procedure) {
    return ModuleError::Trace(kObject, QString::fromLatin1(procedure));
}

} // namespace

UserSismogram::UserSismogram(QWidget *parent) : QWidget(parent) {
    auto t = trace("UserControl_Initialize");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, VbColor::fromVb(VbColor::vbButtonFace));
    setPalette(pal);

    // The menu button carries three horizontal overlay lines, from 90 to 360 twips across, at 45,
    // 120 and 195 twips down, drawn over its picture.
    pctMenu = new PictureBox(this);
    pctMenu->setObjectName(QStringLiteral("pctMenu"));
    pctMenu->setGeometry(0, 0, px(kStripWidth), px(kStripHeight));
    pctMenu->setScaleMode(PictureBox::vbPixels);
    for (int y : {45, 120, 195})
        pctMenu->addOverlay(
            PictureOverlay::line(QPointF(px(90), px(y)), QPointF(px(360), px(y)), Qt::black, 3));

    pctXLabels = new PictureBox(this);
    pctXLabels->setObjectName(QStringLiteral("pctXLabels"));
    pctXLabels->setGeometry(px(kLabelsLeft), 0, px(4200), px(kStripHeight));
    pctYLabels = new PictureBox(this);
    pctYLabels->setObjectName(QStringLiteral("pctYLabels"));
    pctYLabels->setGeometry(0, px(kTracesTop), px(kStripWidth), px(2670));
    Picture1 = new PictureBox(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(px(kLabelsLeft), px(kTracesTop), px(4200), px(2670));
    Picture1->setBackColor(Qt::white);
    // AutoRedraw keeps what is drawn on these three pictures, and all of them use the pixel scale
    // mode, as pctMenu does.
    for (PictureBox *p : {Picture1, pctXLabels, pctYLabels}) {
        p->setAutoRedraw(true);
        p->setScaleMode(PictureBox::vbPixels);
    }

    sbrChannel = new StatusBarControl(this);
    sbrChannel->setObjectName(QStringLiteral("sbrChannel"));
    sbrChannel->setGeometry(px(kLabelsLeft), px(2970), px(4200), px(kStripHeight));
    sbrGeometry = new StatusBarControl(this);
    sbrGeometry->setObjectName(QStringLiteral("sbrGeometry"));
    sbrGeometry->setGeometry(px(kLabelsLeft), px(3285), px(4200), px(kStripHeight));
    // Each bar is padded to at least five panels before its first panel resize.
    for (StatusBarControl *bar : {sbrChannel, sbrGeometry}) {
        while (bar->panelCount() < 5)
            bar->addPanel();
        ClassStatusBar().resizePanelsOfStatusBar(bar);
    }

    // The scroll arrows are children of Picture1, so they sit over the traces; lDraw hides them,
    // and the mouse-move handling is handed them.
    imgLeft = new ImageControl(ImageControl::arrowPicture(false), Picture1);
    imgLeft->setObjectName(QStringLiteral("imgLeft"));
    imgLeft->move(px(135), px(90));
    imgRight = new ImageControl(ImageControl::arrowPicture(true), Picture1);
    imgRight->setObjectName(QStringLiteral("imgRight"));
    imgRight->move(px(3600), px(90));

    // The zoom line is green, 2 pixels wide and placed by lDrawZoom; like every OverlayLine it
    // starts hidden.
    lneZoom = std::make_unique<OverlayLine>(Picture1);
    lneZoom->setBorderColor(QColor(0, 128, 0));
    lneZoom->setBorderWidth(2);
    // Slot 0 of each vector is a placeholder control: host objects use slots from 1 up, and
    // genericLine, genericShape and the slot walks all skip 0.
    lneGeneric.push_back(std::make_unique<OverlayLine>(Picture1));
    shpGeneric.push_back(std::make_unique<OverlayShape>(Picture1));

    // The Other placeholders and their separators stay hidden; loadHostEntries uses the
    // placeholders only for their object names and shows a separator once host entries exist.
    buildMenus();
    mnuOtherOnChannel[0]->setVisible(false);
    mnuSeparatorOnChannel->setVisible(false);
    mnuOtherOnGlobal[0]->setVisible(false);
    mnuSeparatorOnGlobal->setVisible(false);
    mnuAllChannels->setVisible(true);
    mnuGroup->setVisible(true);

    connect(Picture1, &PictureBox::mouseDown, this, &UserSismogram::Picture1_MouseDown);
    connect(Picture1, &PictureBox::mouseMove, this, &UserSismogram::Picture1_MouseMove);
    connect(pctMenu, &PictureBox::click, this, &UserSismogram::pctMenu_Click);
    connect(imgLeft, &ImageControl::clicked, this, &UserSismogram::imgLeft_Click);
    connect(imgRight, &ImageControl::clicked, this, &UserSismogram::imgRight_Click);

    // layoutChildren is called directly, so the children are placed and m_laidOutFor is set
    // without waiting for a resize event.
    resize(px(kDesignWidth), px(kDesignHeight));
    layoutChildren(size());
}

UserSismogram::~UserSismogram() = default;

void UserSismogram::buildMenus() {
    // Adds a captioned, named action to a menu and connects its triggered signal to the given
    // member handler.
    auto entry = [this](QMenu *menu, const char *name, const QString &caption, bool checkable,
                        void (UserSismogram::*handler)()) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(checkable);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    mnuGraphic = new QMenu(this);
    mnuGraphic->setObjectName(QStringLiteral("mnuGraphic"));
    mnuZoomFromStart = entry(mnuGraphic, "mnuZoomFromStart", QStringLiteral("Time zoom from start to here"),
                             false, &UserSismogram::mnuZoomfromstart_Click);
    mnuGroup = entry(mnuGraphic, "mnuGroup", QStringLiteral("Group"), true, &UserSismogram::mnuGroup_Click);
    mnuIncreaseChannel = entry(mnuGraphic, "mnuIncreaseChannel", QStringLiteral("Amplitude zoom +"), false,
                               &UserSismogram::mnuIncreaseChannel_Click);
    mnuDecreaseChannel = entry(mnuGraphic, "mnuDecreaseChannel", QStringLiteral("Amplitude zoom -"), false,
                               &UserSismogram::mnuDecreaseChannel_Click);
    mnuSeparatorOnChannel = mnuGraphic->addSeparator();
    mnuSeparatorOnChannel->setObjectName(QStringLiteral("mnuSeparatorOnChannel"));
    // The Other action is not connected: it only names the host entries that loadHostEntries
    // appends after it.
    mnuOtherOnChannel.push_back(mnuGraphic->addAction(QStringLiteral("Other")));
    mnuOtherOnChannel[0]->setObjectName(QStringLiteral("mnuOtherOnChannel"));

    mnuViewMode = new QMenu(QStringLiteral("Amplitude zoom"), this);
    mnuViewMode->setObjectName(QStringLiteral("mnuViewMode"));
    mnuTraceMaximum = entry(mnuViewMode, "mnuTraceMaximum", QStringLiteral("Trace maximun"), true,
                            &UserSismogram::mnuTraceMaximum_Click);
    mnuGlobalMaximum = entry(mnuViewMode, "mnuGlobalMaximum", QStringLiteral("Global maximum"), true,
                             &UserSismogram::mnuGlobalMaximum_Click);
    mnuIncreaseZoom = entry(mnuViewMode, "mnuIncreaseZoom", QStringLiteral("Amplitudes zoom +"), false,
                            &UserSismogram::mnuIncreaseZoom_Click);
    mnuDecreaseZoom = entry(mnuViewMode, "mnuDecreaseZoom", QStringLiteral("Amplitude zoom -"), false,
                            &UserSismogram::mnuDecreaseZoom_Click);
    mnuClipMode = entry(mnuViewMode, "mnuClipMode", QStringLiteral("Clip mode"), true,
                        &UserSismogram::mnuClipMode_Click);
    mnuPositiveFill = entry(mnuViewMode, "mnuPositiveFill", QStringLiteral("Wiggle with positive fill"), true,
                            &UserSismogram::mnuPositiveFill_Click);
    mnuNegativeFill = entry(mnuViewMode, "mnuNegativeFill", QStringLiteral("Wiggle with negative fill"), true,
                            &UserSismogram::mnuNegativeFill_Click);
    mnuAllChannels = entry(mnuViewMode, "mnuAllChannels", QStringLiteral("All channels"), true,
                           &UserSismogram::mnuAllChannels_Click);
    mnuSeparatorOnGlobal = mnuViewMode->addSeparator();
    mnuSeparatorOnGlobal->setObjectName(QStringLiteral("mnuSeparatorOnGlobal"));
    mnuOtherOnGlobal.push_back(mnuViewMode->addAction(QStringLiteral("Other")));
    mnuOtherOnGlobal[0]->setObjectName(QStringLiteral("mnuOtherOnGlobal"));
}

void UserSismogram::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutChildren(event->size());
}

void UserSismogram::layoutForPresentSize() {
    // layoutChildren records the size it laid out for, so a draw after a resize that was already
    // laid out does no extra layout work.
    if (m_laidOutFor != size())
        layoutChildren(size());
}

void UserSismogram::layoutChildren(const QSize &size) {
    auto t = trace("UserControl_Resize");
    m_laidOutFor = size;
    // Worked in twips, as the layout was designed; every place is a whole pixel.
    const double width = static_cast<double>(size.width()) * kTwips;
    const double height = static_cast<double>(size.height()) * kTwips;
    // At the design size of 321 x 239 pixels, width 4815 and height 3585 twips give a picture of
    // 4230 x 2700 twips, or 282 x 180 pixels, placed at 39, 21.
    const double pictureWidth = setDimension(width - kLabelsLeft);
    const double pictureHeight = setDimension(height - 2.0 * kStripHeight - kTracesTop);
    Picture1->setGeometry(px(kLabelsLeft), px(kTracesTop), px(pictureWidth), px(pictureHeight));
    // The label strips keep their position and cross size and follow only the picture's width or
    // height.
    pctXLabels->setGeometry(pctXLabels->x(), pctXLabels->y(), px(pictureWidth), pctXLabels->height());
    pctYLabels->setGeometry(pctYLabels->x(), pctYLabels->y(), pctYLabels->width(), px(pictureHeight));
    // The geometry bar takes the bottom strip and the channel bar the strip above it: at the
    // design height their tops are 3300 and 3015 twips, or 220 and 201 pixels.
    const double geometryTop = height - kStripHeight;
    sbrGeometry->setGeometry(px(kLabelsLeft), px(geometryTop), px(pictureWidth), px(kStripHeight));
    sbrChannel->setGeometry(px(kLabelsLeft), px(geometryTop - kStripHeight), px(pictureWidth),
                            px(kStripHeight));
    ClassStatusBar resizer;
    resizer.resizePanelsOfStatusBar(sbrChannel);
    resizer.resizePanelsOfStatusBar(sbrGeometry);
    // Whether a panel has room for its caption depends on its new width: the
    // readouts are shown again, so that no caption is left cut at the panel's edge.
    showReadouts();
}

// Does nothing before initialize has created the bars.
void UserSismogram::setReadout(bool geometryBar, int panel, const QString &value) {
    if (ClassStatusBar *bar = geometryBar ? m_geometryBar.get() : m_channelBar.get())
        bar->setReadout(static_cast<int16_t>(panel), value);
}

void UserSismogram::showReadouts() {
    for (ClassStatusBar *bar : {m_channelBar.get(), m_geometryBar.get()})
        if (bar)
            bar->showReadouts();
}

double UserSismogram::pictureWidth() const {
    return Picture1->scaleWidth();
}

double UserSismogram::pictureHeight() const {
    return Picture1->scaleHeight();
}

// When a presenter is set, it receives each popup menu and the cursor position in place of the
// blocking exec in showPopup.
void UserSismogram::setPopupPresenter(PopupPresenter presenter) {
    m_popup = std::move(presenter);
}

void UserSismogram::showPopup(QMenu *menu) {
    if (m_popup)
        m_popup(menu, QCursor::pos());
    else
        menu->exec(QCursor::pos());
}

// ---------------------------------------------------------------------------
// Binding and drawing

void UserSismogram::initialize(ClassFileOrvano *fileOrvano, ClassOrvanoGraphic *graphicOrvano,
                               int16_t language, std::shared_ptr<GraphicObjectCollection> lines,
                               const QStringList &menusOnChannel, const QStringList &menusOnGlobal) {
    auto t = trace("initialize");
    m_file = fileOrvano;
    m_graphic = graphicOrvano;
    // The view state's arrays are sized for the file's channel count before anything reads them.
    if (m_file && m_graphic)
        m_graphic->initArrays(m_file->numerocanali());
    // The language is stored before setLanguage runs, because setLanguage reads m_language.
    m_language = language;
    m_lines = std::move(lines);
    setLanguage();
    // Controls are built after m_lines is replaced, so they match the new collection.
    loadGraphicObjectControls();
    // Both menus drop any host entries left from an earlier binding and add one entry per caption.
    loadHostEntries(mnuGraphic, mnuSeparatorOnChannel, mnuOtherOnChannel, menusOnChannel,
                    &UserSismogram::mnuOtherOnChannel_Click);
    loadHostEntries(mnuViewMode, mnuSeparatorOnGlobal, mnuOtherOnGlobal, menusOnGlobal,
                    &UserSismogram::mnuOtherOnGlobal_Click);

    // The bars are created anew on each binding. The geometry bar gets five panels, the last with
    // an empty caption, and writeReadouts fills panels 1 to 4.
    m_channelBar = std::make_unique<ClassStatusBar>();
    ModuleGraphic2::initializeChannelReadouts(*m_channelBar, sbrChannel, window(), language);
    m_channelBar->resizePanelsOfStatusBar(sbrChannel);

    m_geometryBar = std::make_unique<ClassStatusBar>();
    m_geometryBar->initialize(sbrGeometry, window());
    m_geometryBar->initializePanel(ModuleStrings::getString3(QStringLiteral("Coordinate X: "),
                                                             QStringLiteral("Coordinata X:"), language));
    m_geometryBar->initializePanel(ModuleStrings::getString3(QStringLiteral("Coordinate Y: "),
                                                             QStringLiteral("Coordinata Y:"), language));
    m_geometryBar->initializePanel(ModuleStrings::getString3(QStringLiteral("Coordinate Z: "),
                                                             QStringLiteral("Coordinata Z:"), language));
    m_geometryBar->initializePanel(ModuleStrings::getString3(
        QStringLiteral("Distance from shot:"), QStringLiteral("Distanza dalla battuta:"), language));
    m_geometryBar->initializePanel(QString());
    m_geometryBar->resizePanelsOfStatusBar(sbrGeometry);
    showReadouts();
}

void UserSismogram::loadHostEntries(QMenu *menu, QAction *separator, std::vector<QAction *> &entries,
                                    const QStringList &captions, void (UserSismogram::*handler)(int)) {
    // A second binding replaces the entries of the first.
    for (size_t i = entries.size() - 1; i >= 1; --i) {
        // Removes and deletes every appended entry from the top down, keeping the placeholder at
        // index 0.
        menu->removeAction(entries[i]);
        delete entries[i];
    }
    entries.resize(1);
    // The separator stays hidden while there are no host entries.
    separator->setVisible(false);
    if (captions.isEmpty())
        return;
    // Entries are numbered from 1, and that number is passed to the handler: with the placeholder
    // name mnuOtherOnGlobal, the second caption becomes mnuOtherOnGlobal2 and calls the handler
    // with 2.
    for (int i = 1; i <= captions.size(); ++i) {
        QAction *a = menu->addAction(captions[i - 1]);
        a->setObjectName(entries[0]->objectName() + QString::number(i));
        connect(a, &QAction::triggered, this, [this, handler, i] { (this->*handler)(i); });
        entries.push_back(a);
    }
    separator->setVisible(true);
}

// Host entry point: the true argument keeps lDraw from emitting redrawn back to the host.
void UserSismogram::draw() {
    auto t = trace("draw");
    lDraw(true);
}

void UserSismogram::drawZoom() {
    auto t = trace("drawZoom");
    lDrawZoom(true);
}

// Lays out first. Then, when bound, it sets the range, draws the traces, draws channel labels on
// pctXLabels and time labels on pctYLabels, places every graphic object by code and the zoom line,
// and hides the scroll arrows.
void UserSismogram::lDraw(bool isCalledByHost) {
    auto t = trace("lDraw");
    layoutForPresentSize();
    if (bound()) {
        ClassFileOrvano *file = m_file;
        ClassOrvanoGraphic *graphic = m_graphic;
        const int n = file->numerocanali();
        ModuleGraphic2::setRange(file, graphic);
        ModuleGraphic2::drawWaveform2(file, graphic, Picture1);
        ModuleGraphic2::drawLabelsOfChannels(pctXLabels, n, graphic->getFirstChannel(),
                                             graphic->getLastChannel(n), m_language);
        ModuleGraphic2::drawLabelsOfTime(
            pctYLabels, file->getTimeLen(), file->getSampleTime(graphic->getFirstSample()),
            file->getSampleTime(graphic->getLastSample(file->NumeroCampioni())), m_language);
        if (m_lines) {
            // Codes first: placing an object must not disturb the walk.
            QStringList codes;
            for (const auto &object : *m_lines)
                if (object)
                    codes << object->code();
            for (const QString &code : codes)
                lDrawGraphicObject(code);
        }
        lDrawZoom(isCalledByHost);
        imgLeft->setVisible(false);
        imgRight->setVisible(false);
    }
    // redrawn is emitted only for redraws the control starts itself, whether or not it is bound.
    if (!isCalledByHost)
        emit redrawn();
}

// Places lneZoom from the view state, the sample count and the picture size; zoomPlaced follows
// the same rule as redrawn.
void UserSismogram::lDrawZoom(bool isCalledByHost) {
    auto t = trace("lDrawZoom");
    layoutForPresentSize();
    if (bound())
        ModuleGraphic2::placeLineZoom2(lneZoom.get(), m_graphic, m_file->NumeroCampioni(), pictureWidth(),
                                       pictureHeight());
    if (!isCalledByHost)
        emit zoomPlaced();
}

// ---------------------------------------------------------------------------
// Overlay objects

const OverlayLine *UserSismogram::genericLine(int index) const {
    // Index 0, indexes past the end and freed slots all give null.
    return index >= 1 && index < static_cast<int>(lneGeneric.size())
               ? lneGeneric[static_cast<size_t>(index)].get()
               : nullptr;
}

const OverlayShape *UserSismogram::genericShape(int index) const {
    return index >= 1 && index < static_cast<int>(shpGeneric.size())
               ? shpGeneric[static_cast<size_t>(index)].get()
               : nullptr;
}

// Drops every control except the slot-0 placeholders, clears the free-slot sets, and loads one
// control per line or shape in collection order. With no free slots to reuse it always appends, so
// the slots follow the collection. The index is rebuilt once at the end.
void UserSismogram::loadGraphicObjectControls() {
    auto t = trace("loadGraphicObjectControls");
    lneGeneric.resize(1);
    shpGeneric.resize(1);
    m_freeLineSlots.clear();
    m_freeShapeSlots.clear();
    if (!m_lines)
        return;
    for (const auto &object : *m_lines)
        if (object)
            loadControlFor(*object, false);
    rebuildCodeIndex();
}

// The first object seen for a code gives the entry its object and slot; later ones only raise
// count, so a count of 1 marks a code held by one object.
void UserSismogram::indexObject(const std::shared_ptr<ClassGraphicObject> &object, size_t slot) {
    CodeEntry &entry = m_codeIndex[object->code()];
    if (entry.count++ == 0) {
        entry.object = object;
        entry.slot = slot;
    }
}

// Rebuilt from scratch: every object of the collection is indexed in collection order.
void UserSismogram::rebuildCodeIndex() {
    m_codeIndex.clear();
    if (!m_lines)
        return;
    // The lowest slot of each tag, in one walk of the controls.
    auto lowestSlots = [](const auto &controls) {
        QHash<QString, size_t> lowest;
        // Walking from the top down, a lower slot overwrites a higher one: tag A at slots 4 and 2
        // ends up as 2.
        for (size_t i = controls.size(); i-- > 1;)
            if (controls[i])
                lowest.insert(controls[i]->tag(), i);
        return lowest;
    };
    const QHash<QString, size_t> lineSlots = lowestSlots(lneGeneric), shapeSlots = lowestSlots(shpGeneric);
    for (const auto &object : *m_lines) {
        if (!object)
            continue;
        // Objects of other kinds, and codes that no control carries, get slot 0, which no host
        // control uses.
        size_t slot = 0;
        if (object->objectType() == ClassGraphicObject::Line)
            slot = lineSlots.value(object->code());
        else if (object->objectType() == ClassGraphicObject::Shape)
            slot = shapeSlots.value(object->code());
        indexObject(object, slot);
    }
}

// Rebuilds one code's entry after an object with that code was removed, leaving every other code
// untouched.
void UserSismogram::reindexCode(const QString &code) {
    m_codeIndex.remove(code);
    if (!m_lines)
        return;
    // The slot of the first object with the code: the lowest of its kind that carries it.
    auto lowestSlot = [&](const auto &controls) {
        for (size_t i = 1; i < controls.size(); ++i)
            if (controls[i] && controls[i]->tag() == code)
                return i;
        return size_t{0};
    };
    for (const auto &object : *m_lines) {
        if (!object || object->code() != code)
            continue;
        size_t slot = 0;
        // Only the first object with the code looks up a slot; indexObject ignores the slot of the
        // later ones.
        if (!m_codeIndex.contains(code)) {
            if (object->objectType() == ClassGraphicObject::Line)
                slot = lowestSlot(lneGeneric);
            else if (object->objectType() == ClassGraphicObject::Shape)
                slot = lowestSlot(shpGeneric);
        }
        indexObject(object, slot);
    }
}

// Builds the control for a line or shape object, stores it in a slot and returns the slot; other
// kinds get no control and slot 0.
size_t UserSismogram::loadControlFor(const ClassGraphicObject &object, bool reuseFreeSlot) {
    // The lowest free slot, or one past the highest.
    auto slotIn = [reuseFreeSlot](auto &controls, std::set<size_t> &freeSlots) {
        size_t slot = controls.size();
        if (reuseFreeSlot && !freeSlots.empty()) {
            // std::set is ordered, so begin is the lowest free slot.
            slot = *freeSlots.begin();
            freeSlots.erase(freeSlots.begin());
        }
        // Appending grows the vector by one empty entry, which the caller then fills.
        if (slot == controls.size())
            controls.emplace_back();
        return slot;
    };
    if (object.objectType() == ClassGraphicObject::Line) {
        auto line = std::make_unique<OverlayLine>(Picture1);
        // Lines take the object's width and colour; shapes take its colour as fill, plus its size.
        // Both carry the code as their tag, which the slot walks match on, and both stay hidden
        // until placed.
        line->setBorderWidth(object.lineWidth());
        line->setBorderColor(VbColor::fromVb(object.objectColor()));
        line->setTag(object.code());
        const size_t slot = slotIn(lneGeneric, m_freeLineSlots);
        lneGeneric[slot] = std::move(line);
        return slot;
    }
    if (object.objectType() == ClassGraphicObject::Shape) {
        auto shape = std::make_unique<OverlayShape>(Picture1);
        shape->setFillColor(VbColor::fromVb(object.objectColor()));
        shape->setHeight(object.objectHeight());
        shape->setWidth(object.objectWidth());
        shape->setTag(object.code());
        const size_t slot = slotIn(shpGeneric, m_freeShapeSlots);
        shpGeneric[slot] = std::move(shape);
        return slot;
    }
    return 0;
}

// For a shared code, this is the first object indexed for it.
std::shared_ptr<ClassGraphicObject> UserSismogram::getGraphicObject(const QString &graphicObjectCode) const {
    const auto it = m_codeIndex.constFind(graphicObjectCode);
    return it == m_codeIndex.constEnd() ? nullptr : it->object;
}

void UserSismogram::addToCollectionGraphicObject(std::shared_ptr<ClassGraphicObject> newGraphicObject) {
    auto t = trace("addToCollectionGraphicObject");
    // A null object is ignored, and the collection is created on the first addition if none was
    // bound.
    if (!newGraphicObject)
        return;
    if (!m_lines)
        m_lines = std::make_shared<GraphicObjectCollection>();
    // The slot comes from a freed one if any exists, and the object is indexed before it is
    // appended.
    const size_t slot = loadControlFor(*newGraphicObject, true);
    indexObject(newGraphicObject, slot);
    m_lines->push_back(std::move(newGraphicObject));
}

template <class Control>
void UserSismogram::unloadSlot(std::vector<std::unique_ptr<Control>> &controls, std::set<size_t> &freeSlots,
                               size_t slot) {
    // Slot 0, out-of-range slots and empty slots are left alone.
    if (slot < 1 || slot >= controls.size() || !controls[slot])
        return;
    controls[slot].reset();
    freeSlots.insert(slot);
    // Empty slots at the end are dropped and forgotten as free, so the free set only names slots
    // inside the vector. For example, with slots 1 to 4 and slot 2 free, unloading 4 leaves slots
    // 1 to 3 with slot 2 free.
    while (controls.size() > 1 && !controls.back()) {
        freeSlots.erase(controls.size() - 1);
        controls.pop_back();
    }
}

void UserSismogram::removeFromCollectionGraphicObject(const QString &graphicObjectCode) {
    auto t = trace("removeFromCollectionGraphicObject");
    if (!m_lines)
        return;
    const auto indexed = m_codeIndex.constFind(graphicObjectCode);
    if (indexed == m_codeIndex.constEnd())
        return;
    // A code of one object: the index holds the object and its slot. Hosts
    // remove the objects they laid last, or those they laid first: the object
    // is looked for from both ends at once.
    if (indexed->count == 1) {
        const std::shared_ptr<ClassGraphicObject> object = indexed->object;
        const size_t slot = indexed->slot;
        const size_t n = m_lines->size();
        size_t at = n;
        // Checks index i and its mirror n-1-i together, stopping once found: for n = 5 it checks 0
        // and 4, then 1 and 3, then 2.
        for (size_t i = 0; i < (n + 1) / 2 && at == n; ++i)
            if ((*m_lines)[i] == object)
                at = i;
            else if ((*m_lines)[n - 1 - i] == object)
                at = n - 1 - i;
        // When the indexed object is no longer in the collection, the shared-code path below
        // handles the removal by code.
        if (at < n) {
            if (object->objectType() == ClassGraphicObject::Line)
                unloadSlot(lneGeneric, m_freeLineSlots, slot);
            else if (object->objectType() == ClassGraphicObject::Shape)
                unloadSlot(shpGeneric, m_freeShapeSlots, slot);
            m_lines->erase(m_lines->begin() + static_cast<std::ptrdiff_t>(at));
            // Erasing the entry leaves the code unindexed, since no other object carried it.
            m_codeIndex.erase(indexed);
            return;
        }
    }
    // A code shared by several objects: the first of them goes with the first
    // control of its kind that carries the code.
    const auto it = std::find_if(m_lines->begin(), m_lines->end(),
                                 [&](const auto &o) { return o && o->code() == graphicObjectCode; });
    if (it == m_lines->end())
        return;
    // Unloads only the lowest-slot control that carries the code.
    auto unload = [&](auto &controls, std::set<size_t> &freeSlots) {
        for (size_t i = 1; i < controls.size(); ++i)
            if (controls[i] && controls[i]->tag() == graphicObjectCode) {
                unloadSlot(controls, freeSlots, i);
                break;
            }
    };
    if ((*it)->objectType() == ClassGraphicObject::Line)
        unload(lneGeneric, m_freeLineSlots);
    else if ((*it)->objectType() == ClassGraphicObject::Shape)
        unload(shpGeneric, m_freeShapeSlots);
    m_lines->erase(it);
    // The entry is rebuilt from the objects still carrying the code, or dropped when none does.
    reindexCode(graphicObjectCode);
}

// Public entry point: it lays out before placing, as lDraw does.
void UserSismogram::drawGraphicObject(const QString &codeOfObject) {
    auto t = trace("drawGraphicObject");
    layoutForPresentSize();
    lDrawGraphicObject(codeOfObject);
}

void UserSismogram::lDrawGraphicObject(const QString &code) {
    // Needs a binding and a collection; unknown codes are ignored.
    if (!bound() || !m_lines)
        return;
    const int n = m_file->numerocanali();
    const int32_t samples = m_file->NumeroCampioni();
    const double width = pictureWidth(), height = pictureHeight();
    // Maps a channel and a sample, rounded by nearestSample, to picture coordinates; the returned
    // flag decides whether the control is shown.
    auto point = [&](double channel, double sample, double &gx, double &gy) {
        return m_graphic->getPointFromChannelAndSample(channel, nearestSample(sample), n, samples, width,
                                                       height, gx, gy);
    };
    const auto indexed = m_codeIndex.constFind(code);
    if (indexed == m_codeIndex.constEnd())
        return;
    if (indexed->count == 1) {
        const ClassGraphicObject &object = *indexed->object;
        const size_t slot = indexed->slot;
        // With one object, its stored slot is used directly, after checking that the slot still
        // holds a control.
        if (object.objectType() == ClassGraphicObject::Line && slot > 0 && slot < lneGeneric.size() &&
            lneGeneric[slot]) {
            double gx1 = 0, gy1 = 0, gx2 = 0, gy2 = 0;
            const bool shown1 = point(object.x1Value(), object.y1Value(), gx1, gy1);
            const bool shown2 = point(object.x2Value(), object.y2Value(), gx2, gy2);
            // A line is shown when either end maps with a true flag and the object asks to be
            // shown.
            ModuleGraphic2::placeLine(lneGeneric[slot].get(), (shown1 || shown2) && object.doShow(), gx1, gy1,
                                      gx2, gy2);
        } else if (object.objectType() == ClassGraphicObject::Shape && slot > 0 && slot < shpGeneric.size() &&
                   shpGeneric[slot]) {
            double gx = 0, gy = 0;
            const bool shown = point(object.x1Value(), object.y1Value(), gx, gy);
            // A shape is centred on its point: width 10 and height 6 at (100, 50) put its top-left
            // corner at (95, 47).
            ModuleGraphic2::placeShape(shpGeneric[slot].get(), shown && object.doShow(),
                                       gx - object.objectWidth() / 2, gy - object.objectHeight() / 2);
        }
        return;
    }
    // With a shared code, each object with that code places every control of its kind carrying the
    // code, so each such control ends at the last matching object of its kind.
    for (const auto &object : *m_lines) {
        if (!object || object->code() != code)
            continue;
        if (object->objectType() == ClassGraphicObject::Line) {
            double gx1 = 0, gy1 = 0, gx2 = 0, gy2 = 0;
            const bool shown1 = point(object->x1Value(), object->y1Value(), gx1, gy1);
            const bool shown2 = point(object->x2Value(), object->y2Value(), gx2, gy2);
            for (size_t i = 1; i < lneGeneric.size(); ++i)
                if (lneGeneric[i] && lneGeneric[i]->tag() == code)
                    ModuleGraphic2::placeLine(lneGeneric[i].get(), (shown1 || shown2) && object->doShow(),
                                              gx1, gy1, gx2, gy2);
        } else if (object->objectType() == ClassGraphicObject::Shape) {
            double gx = 0, gy = 0;
            const bool shown = point(object->x1Value(), object->y1Value(), gx, gy);
            for (size_t i = 1; i < shpGeneric.size(); ++i)
                if (shpGeneric[i] && shpGeneric[i]->tag() == code)
                    ModuleGraphic2::placeShape(shpGeneric[i].get(), shown && object->doShow(),
                                               gx - object->objectWidth() / 2,
                                               gy - object->objectHeight() / 2);
        }
    }
}

// ---------------------------------------------------------------------------
// Mouse

int UserSismogram::channelAtMouseDown() const {
    // Gives the channel under the last mouse-down, clamped to 1 to n; with no channels the range
    // is 0 to 0 and the result is 0. For example, n = 24 and a raw 30 give 24.
    const int n = m_file->numerocanali();
    const int channel = m_graphic->getChannel(n, m_mouseDownX, m_mouseDownY, pictureWidth(), pictureHeight());
    return std::clamp(channel, std::min(1, n), n);
}

int32_t UserSismogram::sampleAtMouseDown() const {
    const int32_t samples = m_file->NumeroCampioni();
    // Clamped to 0 to samples-1: 1000 samples give 0 to 999, and no samples give 0.
    const int32_t sample =
        m_graphic->getSample(samples, m_mouseDownX, m_mouseDownY, pictureWidth(), pictureHeight());
    return std::clamp(sample, 0, std::max(samples - 1, 0));
}

void UserSismogram::Picture1_MouseDown(int button, int shift, double x, double y) {
    auto t = trace("Picture1_MouseDown");
    // The position is stored even when unbound, because the channel menu handlers read it later.
    m_mouseDownX = static_cast<float>(x);
    m_mouseDownY = static_cast<float>(y);
    if (!bound())
        return;
    if (button == 1) {
        emit pictureMouseDown(button, shift, m_mouseDownX, m_mouseDownY, pictureWidth(), pictureHeight());
        // Only a plain click zooms; the host has had the click first.
        if (shift != 0 || !bound())
            return;
        const int32_t sample = sampleAtMouseDown();
        // If allSamples2 holds and pointZoom1 is -1, setting the zoom needs only the zoom line
        // redrawn. If allSamples2 holds otherwise, it is checked again after setZoom to choose
        // between a zoom-line redraw and a full redraw. In every other case the whole view is
        // redrawn.
        if (m_graphic->allSamples2() && m_graphic->pointZoom1() == -1) {
            m_graphic->setZoom(sample);
            lDrawZoom(false);
        } else if (m_graphic->allSamples2()) {
            m_graphic->setZoom(sample);
            if (m_graphic->allSamples2())
                lDrawZoom(false);
            else
                lDraw(false);
        } else {
            m_graphic->setZoom(sample);
            lDraw(false);
        }
    } else if (button == 2) {
        // The flags are refreshed before the channel popup is shown.
        updateMenuFlags();
        showPopup(mnuGraphic);
    }
}

void UserSismogram::Picture1_MouseMove(int button, int shift, double x, double y) {
    auto t = trace("Picture1_MouseMove");
    if (!bound())
        return;
    // Hands the arrow images to ModuleGraphic2 along with the position. The readouts change only
    // strictly inside the picture, edges excluded.
    ModuleGraphic2::samplePictureMousemove(Picture1, x, y, m_graphic, m_file, m_language, nullptr, imgLeft,
                                           imgRight, nullptr, nullptr);
    const double width = pictureWidth(), height = pictureHeight();
    if (x > 0 && x < width && y > 0 && y < height)
        writeReadouts(m_graphic->getChannel(m_file->numerocanali(), static_cast<float>(x),
                                            static_cast<float>(y), width, height));
    // The host gets every move while bound.
    emit pictureMouseMove(button, shift, static_cast<float>(x), static_cast<float>(y), width, height);
}

void UserSismogram::writeReadouts(int channel) {
    if (!m_channelBar || !m_geometryBar)
        return;
    // The channel is clamped into int16_t for the coordinate accessors, while the channel readouts
    // get it unclamped.
    const int16_t c = static_cast<int16_t>(std::clamp(channel, -32768, 32767));
    ModuleGraphic2::writeChannelReadouts(*m_channelBar, m_file, m_graphic, channel, m_language);
    // Geometry panels 1 to 4 take X, Y, Z and distance from shot, the order in which initialize
    // created them.
    setReadout(true, 1, ModuleStrings::getStringOfCoordinate2(Vb::val(m_file->CoordinataX(c)), true));
    setReadout(true, 2, ModuleStrings::getStringOfCoordinate2(Vb::val(m_file->CoordinataY(c)), true));
    setReadout(true, 3, ModuleStrings::getStringOfCoordinate2(Vb::val(m_file->CoordinataZ(c)), true));
    setReadout(true, 4, ModuleStrings::getStringOfCoordinate2(m_file->distanza(c), true));
}

void UserSismogram::pctMenu_Click() {
    auto t = trace("pctMenu_Click");
    // The view menu is shown only when bound, after its flags are refreshed.
    if (!bound())
        return;
    updateMenuFlags();
    showPopup(mnuViewMode);
}

void UserSismogram::imgLeft_Click() {
    // Runs scrollLeftGroup on the view state and redraws through viewCommand.
    viewCommand("imgLeft_Click", [](ClassOrvanoGraphic &v) { v.scrollLeftGroup(); });
}

void UserSismogram::imgRight_Click() {
    viewCommand("imgRight_Click", [](ClassOrvanoGraphic &v) { v.scrollRightGroup(); });
}

// ---------------------------------------------------------------------------
// Popup menus

void UserSismogram::updateMenuFlags() {
    // Sets the view-mode entries from the view state. The two per-channel amplitude entries are
    // enabled only when rangeByChannel holds, and ModuleGraphic2 sets the zoom-from-start and
    // group entries.
    if (!bound())
        return;
    ModuleGraphic2::updateMenuFlags(m_graphic, m_file->numerocanali(), mnuClipMode, mnuPositiveFill,
                                    mnuNegativeFill, mnuGlobalMaximum, mnuTraceMaximum, mnuAllChannels,
                                    nullptr, nullptr, nullptr, nullptr, 0);
    mnuIncreaseChannel->setEnabled(m_graphic->rangeByChannel());
    mnuDecreaseChannel->setEnabled(m_graphic->rangeByChannel());
    ModuleGraphic2::setPopupMenuFlags(m_graphic, mnuZoomFromStart, mnuGroup);
}

// Each menu control is paired with its Italian caption and handed to ClassString with the stored
// language.
void UserSismogram::setLanguage() {
    ClassString text;
    text.setLingua(m_language);
    const std::pair<QObject *, const char *> captions[] = {
        {mnuAllChannels, "Tutti i canali"},         {mnuClipMode, "Modalità clip"},
        {mnuDecreaseChannel, "Attenua ampiezza"},   {mnuDecreaseZoom, "Attenua ampiezze"},
        {mnuGlobalMaximum, "Massimo su globale"},   {mnuGroup, "Raggruppa"},
        {mnuIncreaseChannel, "Amplifica ampiezza"}, {mnuIncreaseZoom, "Amplifica ampiezze"},
        {mnuNegativeFill, "Semionda nera -"},       {mnuPositiveFill, "Semionda nera +"},
        {mnuTraceMaximum, "Massimo su canale"},     {mnuViewMode, "Vista"},
        {mnuZoomFromStart, "Zoom da <t0> a qui"},
    };
    for (const auto &[control, italian] : captions)
        text.setCaption(control, QString::fromUtf8(italian));
}

void UserSismogram::mnuZoomfromstart_Click() {
    auto t = trace("mnuZoomfromstart_Click");
    // Acts only when bound and allSamples2 holds. setZoom is called with 0 first and then with the
    // sample under the right-click, and the view is redrawn.
    if (!bound() || !m_graphic->allSamples2())
        return;
    const int32_t sample = sampleAtMouseDown();
    m_graphic->setZoom(0);
    m_graphic->setZoom(sample);
    lDraw(false);
}

void UserSismogram::mnuGroup_Click() {
    auto t = trace("mnuGroup_Click");
    if (!bound())
        return;
    // With every channel drawn, the group is set at the channel under the right-click that opened
    // the menu; otherwise the group is reset.
    if (m_graphic->doesDrawAllChannels())
        m_graphic->setGroup(channelAtMouseDown());
    else
        m_graphic->resetGroup();
    lDraw(false);
}

void UserSismogram::mnuIncreaseChannel_Click() {
    auto t = trace("mnuIncreaseChannel_Click");
    if (!bound())
        return;
    // Acts on the channel under the right-click that opened the menu.
    m_graphic->increaseCutZoom(channelAtMouseDown());
    lDraw(false);
}

void UserSismogram::mnuDecreaseChannel_Click() {
    auto t = trace("mnuDecreaseChannel_Click");
    if (!bound())
        return;
    m_graphic->decreaseCutZoom(channelAtMouseDown());
    lDraw(false);
}

void UserSismogram::mnuOtherOnChannel_Click(int index) {
    auto t = trace("mnuOtherOnChannel_Click");
    // Host entries get their number, the mouse-down position and the picture size; nothing is
    // redrawn here.
    emit menuClick(index, m_mouseDownX, m_mouseDownY, pictureWidth(), pictureHeight());
}

// Runs a view command and redraws. It needs only the view state, because lDraw draws only when
// bound.
void UserSismogram::viewCommand(const char *handler,
                                const std::function<void(ClassOrvanoGraphic &)> &command) {
    auto t = trace(handler);
    if (!m_graphic)
        return;
    command(*m_graphic);
    lDraw(false);
}

void UserSismogram::mnuTraceMaximum_Click() {
    viewCommand("mnuTraceMaximum_Click", [](ClassOrvanoGraphic &v) { v.setRangesByChannel(); });
}

void UserSismogram::mnuGlobalMaximum_Click() {
    viewCommand("mnuGlobalMaximum_Click", [](ClassOrvanoGraphic &v) { v.setRangesByGlobal(); });
}

void UserSismogram::mnuIncreaseZoom_Click() {
    viewCommand("mnuIncreaseZoom_Click", [](ClassOrvanoGraphic &v) { v.increaseCutZooms(); });
}

void UserSismogram::mnuDecreaseZoom_Click() {
    viewCommand("mnuDecreaseZoom_Click", [](ClassOrvanoGraphic &v) { v.decreaseCutZooms(); });
}

void UserSismogram::mnuClipMode_Click() {
    viewCommand("mnuClipMode_Click", [](ClassOrvanoGraphic &v) { v.changeCutMode(); });
}

void UserSismogram::mnuPositiveFill_Click() {
    viewCommand("mnuPositiveFill_Click", [](ClassOrvanoGraphic &v) { v.changeBlackArea(1); });
}

void UserSismogram::mnuNegativeFill_Click() {
    viewCommand("mnuNegativeFill_Click", [](ClassOrvanoGraphic &v) { v.changeBlackArea(-1); });
}

void UserSismogram::mnuAllChannels_Click() {
    auto t = trace("mnuAllChannels_Click");
    // Nothing to do when every channel is already drawn.
    if (!m_graphic || m_graphic->doesDrawAllChannels())
        return;
    m_graphic->resetGroup();
    lDraw(false);
}

// Global host entries pass only their number.
void UserSismogram::mnuOtherOnGlobal_Click(int index) {
    auto t = trace("mnuOtherOnGlobal_Click");
    emit menuClickOnGlobal(index);
}
