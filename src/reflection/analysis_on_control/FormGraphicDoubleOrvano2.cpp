/*
 * Shows a recording in three panes (original, processed, stacked) that take the place of the
 * viewer's own section pictures, keeps their views in step and draws marks on the processed pane.
 * initialize copies the handed view twice; adjustLoadedControls hides and moves the inherited
 * controls, builds the processed pane's overlay table and creates and wires the panes;
 * controlsLoaded then connects the layout, the spectrum's cursor and the set-up buttons. Each
 * overlay object is found by a text code from overlayCode, whose first number is the kind of mark.
 * The form disables its sender while loading and enables it again on done or destruction.
 */
#include "FormGraphicDoubleOrvano2.h"

#include "ClassControls.h"
#include "ClassFileOrvano.h"
#include "ClassNormalMoveOut.h"
#include "ClassOrvanoGraphic.h"
#include "ClassStatusBar.h"
#include "ModuleControls.h"
#include "ModuleError.h"
#include "ModuleGraphicObject.h"
#include "ModuleStrings.h"
#include "NmoPickDrawing.h"
#include "PictureBox.h"
#include "UserSismogram.h"
#include "VelocitySpectrumViewModel.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {
// Object name passed to every trace, with the procedure name added by trace().
const QString kObject = QStringLiteral("Form - FormGraphicDoubleOrvano2");
// Each handler keeps the returned object in a local `t`, so it lives for the whole call.
auto trace(const char *procedure) {
    return ModuleError::Trace(kObject, QString::fromLatin1(procedure));
}
// Twip measures from the layout are turned into pixels by dividing by this: 450 twips give kShift
// = 30 pixels.
constexpr int kTwipsPerPixel = 15;
// The panels are narrower than the viewer's pictures: the controls left of
// the processed frame move this far to the left.
constexpr int kShift = 450 / kTwipsPerPixel;

void setTwips(QWidget *w, int left, int top, int width, int height) {
    ModuleControls::placeInTwips(w, left, top, width, height);
}
} // namespace

// Only names the object; the panes and overlays are made later, when the controls are loaded.
FormGraphicDoubleOrvano2::FormGraphicDoubleOrvano2(QWidget *parent) : FrmGraphicDoubleOrvano(parent) {
    setObjectName(QStringLiteral("FormGraphicDoubleOrvano2"));
}

// Enables the sender here as well, so closing the form without done() still gives the sender back;
// enableSender does nothing a second time.
FormGraphicDoubleOrvano2::~FormGraphicDoubleOrvano2() {
    enableSender();
}

// Each non-negative number gets a leading space and a negative one none, its minus sign being the
// separator: {7, 0, 1} gives " 7 0 1" and {3, -1} gives " 3-1". The first number is the kind: 1
// mute square, 2 mute line, 3 cursor, 4 to 6 picks, 7 static-correction segment.
QString FormGraphicDoubleOrvano2::overlayCode(std::initializer_list<int> numbers) {
    QString code;
    for (int n : numbers) {
        if (n >= 0)
            code += QLatin1Char(' ');
        code += QString::number(n);
    }
    return code;
}

// With either pointer null nothing is kept, and the panes later have no views to work on.
void FormGraphicDoubleOrvano2::initialize(ClassFileOrvano *orvanoFile, ClassOrvanoGraphic *orvanoGraphic,
                                          int language, QWidget *sender) {
    auto t = trace("initialize");
    if (!orvanoFile || !orvanoGraphic)
        return;
    // Two copies of the handed view: the processed panel's is the one the
    // chain reads (IAGC ranges, deconvolution), the original panel's the one
    // the picks' times are read through; the three stay in step.
    m_originalView = orvanoGraphic->copy();
    m_processedView = orvanoGraphic->copy();
    // The base form works on the processed copy, so its chain and this form's processed pane share
    // one view object.
    FrmGraphicDoubleOrvano::initialize(orvanoFile, m_processedView.get(), 0, language);
    model()->leaveMissingStackedChannelsEmpty();
    // Kept so that adjustLoadedControls can disable it and enableSender can enable it again.
    m_sender = sender;
}

// The form takes ownership, so the recording lives as long as the form.
void FormGraphicDoubleOrvano2::keepRecording(std::unique_ptr<ClassFileOrvano> recording) {
    m_ownedRecording = std::move(recording);
}

// Linear search of the counts kept by drawPane; a pane never drawn through drawPane gives 0.
int FormGraphicDoubleOrvano2::drawsOf(const UserSismogram *pane) const {
    for (const auto &[p, n] : m_draws)
        if (p == pane)
            return n;
    return 0;
}

// The sender is enabled before the base class closes the dialog.
void FormGraphicDoubleOrvano2::done(int result) {
    enableSender();
    FrmGraphicDoubleOrvano::done(result);
}

// Enables the sender only when this form disabled it; clearing the flag makes the second call
// (done, then the destructor) do nothing.
void FormGraphicDoubleOrvano2::enableSender() {
    if (m_senderDisabled && m_sender)
        m_sender->setEnabled(true);
    m_senderDisabled = false;
}

// ---- Loading --------------------------------------------------------------------------------

void FormGraphicDoubleOrvano2::adjustLoadedControls() {
    // Only a sender that is enabled now is disabled and marked, so a sender disabled by other code
    // stays disabled after the form closes.
    auto t = trace("Form_Load");
    if (m_sender && m_sender->isEnabled()) {
        m_sender->setEnabled(false);
        m_senderDisabled = true;
    }
    // The viewer's own section pictures, labels, status bars and view menus give
    // way to the panels.
    for (QWidget *w : std::initializer_list<QWidget *>{
             pctSampleOriginal, pctOriginalChannelLabel, pctOriginalCoordinateLabel, pctOriginalYLabel,
             sbrChannelOriginal, pctSampleProcessed, pctProcessedChannelLabel, pctProcessedCoordinateLabel,
             sbrChannelProcessed, pctSampleStacking})
        w->setVisible(false);
    // Each action is both hidden and disabled: a disabled action cannot be triggered, even by a
    // shortcut.
    for (QAction *a : {mnuDrawZoom, mnuDrawNormal, mnuCutZoomPlus, mnuCutZoomMinus, mnuCutmode,
                       mnuBlackPositivo, mnuBlackNegativo, mnuAll, mnuMeasureToShow->menuAction()}) {
        a->setVisible(false);
        a->setEnabled(false);
    }
    // Places of the form, in twips.
    setTwips(SSTabView, 90, 1080, 4020, 6900);
    // The processed frame starts at 6300 twips, 420 pixels from the left edge.
    setTwips(fraProcessed, 6300, 1080, 5910, 6900);
    // The label goes to 258, 21 pixels, above where the stacked pane is placed at 3870 twips.
    lblStacked->move(3870 / kTwipsPerPixel, 315 / kTwipsPerPixel);
    lblStacked->resize(1905 / kTwipsPerPixel, lblStacked->height());
    // Every listed control moves kShift = 30 pixels to the left and keeps its height.
    for (QWidget *w : std::initializer_list<QWidget *>{
             cmdSetFilters, cmdSetIagc, cmdSetNMO, cmdSetMuting, cmdSetDetrending, cmdSetDeconvolution,
             cmdSetStaticCorrection, grdHistory, prbProcess, FraFilters, fraIAGC, fraDetrending, fraMuting,
             fraNormalmoveout, FraStaticCorrection})
        w->move(w->x() - kShift, w->y());
    // A zero measure keeps that side of the widget: narrow(pctVelocity, 2895, 5040) gives 193 by
    // 336 pixels, narrow(pctVelocityTime, 0, 5040) changes only the height.
    auto narrow = [](QWidget *w, int widthTwips, int heightTwips) {
        w->resize(widthTwips > 0 ? widthTwips / kTwipsPerPixel : w->width(),
                  heightTwips > 0 ? heightTwips / kTwipsPerPixel : w->height());
    };
    narrow(pctVelocity, 2895, 5040);
    narrow(pctVelocityScale, 2895, 0);
    narrow(pctVelocityLabel, 2895, 0);
    narrow(pctVelocityTime, 0, 5040);
    narrow(pctFFT, 3255, 5040);
    narrow(pctFFTXLabel, 3255, 0);
    narrow(pctFFTYLabel, 0, 5040);
    // Both status bars go to y = 411 pixels and get a height of 19; each takes the width of the
    // picture above it (193 or 217 pixels).
    for (StatusBarControl *bar : {sbrSpectra, sbrFFT}) {
        bar->move(bar->x(), 6165 / kTwipsPerPixel);
        narrow(bar, bar == sbrSpectra ? 2895 : 3255, 285);
    }
    // Tested for null because it may be absent.
    if (imgDelete)
        imgDelete->move(2250 / kTwipsPerPixel, 4410 / kTwipsPerPixel);

    // Overlay objects of the processed panel, all hidden, in the order the
    // panel loads their controls.
    m_lines = std::make_shared<GraphicObjectCollection>();
    // For each channel: a mute square (kind 1), a cursor square (kind 3) and, except for the last
    // channel, a mute line to the next channel (kind 2). n channels give 3n - 1 objects, all
    // hidden until the drawing code places them.
    for (int c = 1; c <= numberOfChannels; ++c) {
        ModuleGraphicObject::addGraphicObjectToCollection(*m_lines, ClassGraphicObject::Shape, c, 0, c, 0, 0,
                                                          kMuteColour, false, 5, 5, overlayCode({1, c}));
        ModuleGraphicObject::addGraphicObjectToCollection(*m_lines, ClassGraphicObject::Shape, c, 0, c, 0, 0,
                                                          kCursorColour, false, 5, 5, overlayCode({3, c}));
        if (c < numberOfChannels)
            ModuleGraphicObject::addGraphicObjectToCollection(*m_lines, ClassGraphicObject::Line, c, 0, c + 1,
                                                              0, 2, kMuteColour, false, 0, 0,
                                                              overlayCode({2, c}));
    }
    // Four static-correction segments, sides 0 and 1 by segments 1 and 2; only segment 1 takes
    // kStaticFirstColour.
    for (int side = 0; side < 2; ++side)
        for (int segment = 1; segment <= 2; ++segment)
            ModuleGraphicObject::addGraphicObjectToCollection(*m_lines, ClassGraphicObject::Line, 0, 0, 0, 0,
                                                              3,
                                                              segment == 1 ? kStaticFirstColour : kMuteColour,
                                                              false, 0, 0, overlayCode({7, side, segment}));

    // The original pane goes on the first page of the tab control; the processed and stacked panes
    // go inside the processed frame.
    QWidget *originalTab = SSTabView->widget(0);
    UserSismogramOriginal = new UserSismogram(originalTab);
    UserSismogramOriginal->setObjectName(QStringLiteral("UserSismogramOriginal"));
    setTwips(UserSismogramOriginal, 225, 765, 3570, 5955);
    UserSismogramProcessed = new UserSismogram(fraProcessed);
    UserSismogramProcessed->setObjectName(QStringLiteral("UserSismogramProcessed"));
    setTwips(UserSismogramProcessed, 135, 765, 3570, 6000);
    UserSismogramStacked = new UserSismogram(fraProcessed);
    UserSismogramStacked->setObjectName(QStringLiteral("UserSismogramStacked"));
    setTwips(UserSismogramStacked, 3870, 765, 1905, 6000);
    // The tab's page starts under its bar: the panels keep the designed gap
    // above the spectrum picture.
    UserSismogramOriginal->move(UserSismogramOriginal->x(),
                                std::max(0, pctVelocity->y() - 315 / kTwipsPerPixel));

    // Without a model the panes exist but are neither initialised nor connected.
    if (!m_model)
        return;
    const auto language = static_cast<int16_t>(m_model->language());
    UserSismogramOriginal->initialize(originalFile, m_originalView.get(), language);
    // Only the processed pane receives m_lines, so the mute, cursor and static marks built above
    // are drawn on it alone.
    UserSismogramProcessed->initialize(&m_model->processedFile(), m_processedView.get(), language, m_lines);
    // The stacked pane gets one extra menu entry; UserSismogramStacked_menuClick saves the stacked
    // file on index 1.
    UserSismogramStacked->initialize(stackedFile, stackedGraphic.get(), language, nullptr,
                                     {ModuleStrings::getString3("Save", "Salva", language)});
    // Each pane passes itself as the source, so the handlers can update the other two.
    for (UserSismogram *pane : {UserSismogramOriginal, UserSismogramProcessed, UserSismogramStacked}) {
        pane->show();
        connect(pane, &UserSismogram::redrawn, this, [this, pane] { paneRedrawn(pane); });
        connect(pane, &UserSismogram::zoomPlaced, this, [this, pane] { paneZoomPlaced(pane); });
    }
    // Only the processed pane's mouse events are handled.
    connect(UserSismogramProcessed, &UserSismogram::pictureMouseDown, this,
            &FormGraphicDoubleOrvano2::UserSismogramProcessed_pictureMouseDown);
    connect(UserSismogramProcessed, &UserSismogram::pictureMouseMove, this,
            &FormGraphicDoubleOrvano2::UserSismogramProcessed_pictureMouseMove);
    connect(UserSismogramStacked, &UserSismogram::menuClick, this,
            [this](int index) { UserSismogramStacked_menuClick(index); });
}

void FormGraphicDoubleOrvano2::controlsLoaded() {
    // Each panel handles its own view: the viewer's handlers of the shared
    // view's events have no place here.
    if (lGraphicOrvano2)
        disconnect(lGraphicOrvano2, nullptr, this, nullptr);
    if (controlsLayout) {
        controlsLayout->add2(UserSismogramOriginal, 0, 0.5, 0, 1);
        controlsLayout->add2(UserSismogramProcessed, 0, 0.5, 0, 1);
        controlsLayout->add2(UserSismogramStacked, 0.5, 0, 0, 1);
    }
    // The spectrum's pointer moves go to drawNmo, which places the cursor squares on the processed
    // pane.
    if (m_spectrumView)
        connect(m_spectrumView.get(), &VelocitySpectrumViewModel::cursorMoved, this,
                &FormGraphicDoubleOrvano2::drawNmo);
    for (QAction *a : {mnuShowFirstMultiple, mnuHideFirstMultiple})
        connect(a, &QAction::triggered, this, &FormGraphicDoubleOrvano2::updateMultipleMenu);
    // The frames show and hide their marks with them.
    for (QPushButton *b : {cmdSetFilters, cmdSetIagc, cmdSetNMO, cmdSetMuting, cmdSetDetrending,
                           cmdSetDeconvolution, cmdSetStaticCorrection})
        connect(b, &QPushButton::clicked, this, &FormGraphicDoubleOrvano2::showSetupOverlays);
    // Sets the menus once for the state at load, before either action is used.
    updateMultipleMenu();
}

// Exactly one of the two entries is visible, depending on isFirstMultipleShown.
void FormGraphicDoubleOrvano2::updateMultipleMenu() {
    mnuShowFirstMultiple->setVisible(!isFirstMultipleShown);
    mnuHideFirstMultiple->setVisible(isFirstMultipleShown);
}

// A frame's marks are shown only while it is open.
void FormGraphicDoubleOrvano2::showSetupOverlays() {
    // Runs after each set-up button click, once the frames have been shown or hidden.
    if (!UserSismogramProcessed)
        return;
    // With the muting frame closed every mute line and square is hidden; when it is open,
    // drawMuting(0, 0) draws the stored muting unchanged, since channel 0 lies outside 1..n.
    if (!fraMuting->isVisible())
        for (int c = 1; c <= numberOfChannels; ++c) {
            ModuleGraphicObject::hideAndDrawGraphicObject(UserSismogramProcessed, overlayCode({2, c}));
            ModuleGraphicObject::hideAndDrawGraphicObject(UserSismogramProcessed, overlayCode({1, c}));
        }
    else
        drawMuting(0, 0);
    // The segments are drawn from the model's points only while the frame is open and a model
    // exists.
    if (!FraStaticCorrection->isVisible())
        for (int side = 0; side < 2; ++side)
            for (int segment = 1; segment <= 2; ++segment)
                ModuleGraphicObject::hideAndDrawGraphicObject(UserSismogramProcessed,
                                                              overlayCode({7, side, segment}));
    else if (m_model)
        drawStaticCorrection(m_model->staticCorrectionPoints());
}

// ---- Drawing --------------------------------------------------------------------------------

void FormGraphicDoubleOrvano2::drawPane(UserSismogram *pane) {
    // Counts draws per pane for drawsOf: the first draw of a pane adds (pane, 1), later ones
    // increase it.
    pane->draw();
    for (auto &[p, n] : m_draws)
        if (p == pane) {
            ++n;
            return;
        }
    m_draws.emplace_back(pane, 1);
}

void FormGraphicDoubleOrvano2::picture_draw() {
    auto t = trace("picture_draw");
    // The original pane, the model and the original file are all needed; before loading ends
    // nothing is drawn.
    if (!UserSismogramOriginal || !m_model || !originalFile)
        return;
    m_model->processedFile().calcola_riferimenti();
    // Marks are set before the panes draw, so each pane draws them where they now belong;
    // drawNmo(-1, -1) hides the cursor squares.
    updateNmoGraphic();
    drawMuting(0, 0);
    drawNmo(-1, -1);
    drawStaticCorrection(m_model->staticCorrectionPoints());
    for (UserSismogram *pane : {UserSismogramOriginal, UserSismogramProcessed, UserSismogramStacked})
        drawPane(pane);
    updateNmoGraphic();
}

// The source has already redrawn itself; its view is copied into the other two panes before either
// of them redraws, so all three show the same window.
void FormGraphicDoubleOrvano2::paneRedrawn(UserSismogram *source) {
    auto t = trace("UserSismogram_redrawn");
    for (UserSismogram *pane : {UserSismogramOriginal, UserSismogramProcessed, UserSismogramStacked}) {
        if (pane == source)
            continue;
        pane->orvanoGraphic()->copy2(*source->orvanoGraphic());
    }
    for (UserSismogram *pane : {UserSismogramOriginal, UserSismogramProcessed, UserSismogramStacked})
        if (pane != source)
            drawPane(pane);
    // The spectrum follows the panels' time window.
    if (m_spectrumView)
        m_spectrumView->redraw();
}

// Only the source's first zoom point is copied to the other panes, which then draw their zoom.
void FormGraphicDoubleOrvano2::paneZoomPlaced(UserSismogram *source) {
    auto t = trace("UserSismogram_zoomPlaced");
    const int32_t first = source->orvanoGraphic()->pointZoom1();
    for (UserSismogram *pane : {UserSismogramOriginal, UserSismogramProcessed, UserSismogramStacked})
        if (pane != source)
            pane->orvanoGraphic()->setZoom(first);
    for (UserSismogram *pane : {UserSismogramOriginal, UserSismogramProcessed, UserSismogramStacked})
        if (pane != source)
            pane->drawZoom();
}

// `channel` and `sample` replace one value in a working copy before computeMuting; a channel
// outside 1..n, such as 0, leaves the copy equal to the stored values. The vectors are indexed by
// channel from 1, so they need more than n elements.
void FormGraphicDoubleOrvano2::drawMuting(int channel, int32_t sample) {
    if (!m_model || !UserSismogramProcessed)
        return;
    const int n = numberOfChannels;
    std::vector<int32_t> w = m_model->mutingSamples();
    if (channel >= 1 && channel <= n)
        w[static_cast<size_t>(channel)] = sample;
    const auto &stored = m_model->mutingSamples();
    w = ReflectionAnalysisModel::computeMuting(w, m_model->numberOfSamples());
    const bool shown = fraMuting->isVisible();
    // The squares use the stored samples and not the working copy; a square shows only while the
    // frame is open and its sample is above 0.
    for (int i = 1; i <= n; ++i) {
        const double s = stored[static_cast<size_t>(i)];
        ModuleGraphicObject::modifyAndDrawGraphicObject(UserSismogramProcessed, i, s, i, s,
                                                        shown && s > 0 ? 1 : 0, overlayCode({1, i}));
    }
    // The lines join channels i and i+1 through the computed muting and follow the frame's
    // visibility alone.
    for (int i = 1; i < n; ++i)
        ModuleGraphicObject::modifyAndDrawGraphicObject(UserSismogramProcessed, i, w[static_cast<size_t>(i)],
                                                        i + 1, w[static_cast<size_t>(i + 1)], shown ? 1 : 0,
                                                        overlayCode({2, i}));
}

void FormGraphicDoubleOrvano2::drawStaticCorrection(const ReflectionAnalysisModel::StaticPoints &points) {
    if (!m_model || !UserSismogramProcessed)
        return;
    const bool frameShown = FraStaticCorrection->isVisible();
    for (int side = 0; side < 2; ++side) {
        // A side is hidden while its correction is manual, even with the frame open.
        const bool sideShown = frameShown && !m_model->isStaticCorrectionManual(side);
        const auto &p = points[static_cast<size_t>(side)];
        // Each segment stands on its own two points: the refracted line shows
        // even while the direct first break is not picked.
        for (int s = 1; s <= 2; ++s) {
            // Points are indexed from 1: segment 1 joins points 1 and 2, segment 2 joins points 2
            // and 3, and a point with channel 0 hides its segment.
            const auto &a = p[static_cast<size_t>(s)];
            const auto &b = p[static_cast<size_t>(s + 1)];
            const bool shown = sideShown && a.channel > 0 && b.channel > 0;
            ModuleGraphicObject::modifyAndDrawGraphicObject(UserSismogramProcessed, a.channel, a.sample,
                                                            b.channel, b.sample, shown ? 1 : 0,
                                                            overlayCode({7, side, s}));
        }
    }
}

// One distance per channel, channel 1 at index 0, read from the original file.
std::vector<double> FormGraphicDoubleOrvano2::channelDistances() const {
    std::vector<double> distances;
    for (int ch = 1; ch <= numberOfChannels; ++ch)
        distances.push_back(originalFile->moveoutDistance(static_cast<int16_t>(ch)));
    return distances;
}

// The picks' objects live from the pick that needs them to the removal that
// takes the count below; each pass moves them to the picks now listed.
void FormGraphicDoubleOrvano2::drawNmoOnSection() {
    if (!UserSismogramProcessed)
        return;
    const auto &picks = m_model->nmoCollection();
    const int n = static_cast<int>(picks.size());
    const int c = numberOfChannels;
    // Objects for each new pick: one square (kind 4) per channel, and lines of kinds 5 and 6 from
    // channel 2 on, each reaching to the next channel. A pick thus has c + 2(c - 1) objects; their
    // places are set further down.
    while (m_pickObjects < n) {
        const int i = ++m_pickObjects;
        for (int ch = 1; ch <= c; ++ch) {
            ModuleGraphicObject::addGraphicObjectToUsersismogram(
                UserSismogramProcessed, ClassGraphicObject::Shape, ch, 0, ch, 0, 0, kNmoColour, false, 5, 5,
                overlayCode({4, i, ch}));
            if (ch == 1)
                continue;
            ModuleGraphicObject::addGraphicObjectToUsersismogram(
                UserSismogramProcessed, ClassGraphicObject::Line, ch, 0, ch + 1, 0, 2, kNmoColour, false, 0,
                0, overlayCode({5, i, ch}));
            ModuleGraphicObject::addGraphicObjectToUsersismogram(
                UserSismogramProcessed, ClassGraphicObject::Line, ch, 0, ch + 1, 0, 2, kMultipleColour, false,
                0, 0, overlayCode({6, i, ch}));
        }
    }
    // Sets are removed from the highest pick down until the count matches the list.
    while (m_pickObjects > n) {
        const int i = m_pickObjects--;
        for (int ch = 1; ch <= c; ++ch)
            for (int kind : {4, 5, 6})
                UserSismogramProcessed->removeFromCollectionGraphicObject(overlayCode({kind, i, ch}));
    }
    // The panel places the points: the marks are given in channels and samples.
    const NmoPickDrawing::SectionMarks marks = NmoPickDrawing::sectionMarks(
        picks, channelDistances(), originalFile->sps(), m_model->isNmoApplied(), isFirstMultipleShown,
        [](int channel, int32_t sample, double &x, double &y) {
            x = channel;
            y = sample;
            return true;
        });
    // The marks are flat and pick-major: with c = 24, pick 2 on channel 3 uses k = 24 + 2 = 26.
    for (int i = 1; i <= n; ++i)
        for (int ch = 1; ch <= c; ++ch) {
            const auto k = static_cast<size_t>((i - 1) * c + ch - 1);
            const NmoPickDrawing::Point &p = marks.squares[k];
            moveOverlay(overlayCode({4, i, ch}), p.x, p.y, p.x, p.y, p.visible);
            if (ch == 1)
                continue;
            // The pick's line and its first multiple share index k with the square.
            for (auto [kind, segment] : {std::pair{5, &marks.lines[k]}, std::pair{6, &marks.multiples[k]}})
                moveOverlay(overlayCode({kind, i, ch}), segment->x1, segment->y1, segment->x2, segment->y2,
                            segment->visible);
        }
}

// A pick moved on the spectrum leaves the marks of the others where they
// were: only an object whose place or visibility changes is drawn again (the
// panel's own redraw places them all after a change of its view).
void FormGraphicDoubleOrvano2::moveOverlay(const QString &code, double x1, double y1, double x2, double y2,
                                           bool shown) {
    // An object missing from the pane is skipped.
    const auto object = UserSismogramProcessed->getGraphicObject(code);
    if (!object)
        return;
    // With the same ends and visibility nothing is drawn, so the marks of the other picks stay
    // where they are.
    if (object->x1Value() == x1 && object->y1Value() == y1 && object->x2Value() == x2 &&
        object->y2Value() == y2 && object->doShow() == shown)
        return;
    ModuleGraphicObject::modifyAndDrawGraphicObject(UserSismogramProcessed, x1, y1, x2, y2, shown ? 1 : 0,
                                                    code);
}

// The cursor: where a pick at the point under the pointer would lie; hidden for (-1, -1).
void FormGraphicDoubleOrvano2::drawNmo(double time0, double velocity) {
    if (!UserSismogramProcessed || !m_model || !originalFile)
        return;
    const int c = numberOfChannels;
    // Hidden outside the spectrum tab, or when either value is -1, so cursorMoved(-1, -1) hides
    // them.
    const bool hide =
        SSTabView->currentIndex() != VelocitySpectrumViewModel::kSpectrumTab || time0 == -1 || velocity == -1;
    NmoPickDrawing::SectionMarks marks;
    if (!hide) {
        // A single pick made from the point, with first multiples left out; its squares use the
        // same placement as the real picks.
        ClassNormalMoveOut pick;
        pick.initialize(time0, velocity);
        marks = NmoPickDrawing::sectionMarks({pick}, channelDistances(), originalFile->sps(),
                                             m_model->isNmoApplied(), false,
                                             [](int channel, int32_t sample, double &x, double &y) {
                                                 x = channel;
                                                 y = sample;
                                                 return true;
                                             });
    }
    for (int ch = 1; ch <= c; ++ch) {
        const QString code = overlayCode({3, ch});
        if (hide) {
            ModuleGraphicObject::hideAndDrawGraphicObject(UserSismogramProcessed, code);
            continue;
        }
        // With one pick the square of channel ch is at index ch - 1.
        const NmoPickDrawing::Point &p = marks.squares[static_cast<size_t>(ch - 1)];
        moveOverlay(code, p.x, p.y, p.x, p.y, p.visible);
    }
}

// ---- Panel events ---------------------------------------------------------------------------

void FormGraphicDoubleOrvano2::UserSismogramProcessed_pictureMouseDown(int mouseButton, int keyShift,
                                                                       float graphicX, float graphicY,
                                                                       double pictureWidth,
                                                                       double pictureHeight) {
    auto t = trace("UserSismogramProcessed_pictureMouseDown");
    // Only a left click (button 1) with the Shift bit (1) set is taken; all other clicks are
    // ignored.
    if (mouseButton != 1 || !m_model || !(keyShift & 1))
        return;
    const auto [channel, sample] = processedPoint(graphicX, graphicY, pictureWidth, pictureHeight);
    processedShiftClick(channel, sample);
}

void FormGraphicDoubleOrvano2::UserSismogramProcessed_pictureMouseMove(int, int keyShift, float graphicX,
                                                                       float graphicY, double pictureWidth,
                                                                       double pictureHeight) {
    // Every move is passed on, with any button and the key state.
    if (!m_model)
        return;
    const auto [channel, sample] = processedPoint(graphicX, graphicY, pictureWidth, pictureHeight);
    processedPointerMoved(channel, sample, keyShift);
}

std::pair<int, int32_t> FormGraphicDoubleOrvano2::processedPoint(float graphicX, float graphicY,
                                                                 double pictureWidth,
                                                                 double pictureHeight) const {
    // The channel is clamped to 1..max(n, 1), so an empty section still gives channel 1; the
    // sample is not clamped.
    const int channel = std::clamp(
        m_processedView->getChannel(numberOfChannels, graphicX, graphicY, pictureWidth, pictureHeight), 1,
        std::max(numberOfChannels, 1));
    const int32_t sample = m_processedView->getSample(m_model->numberOfSamples(), graphicX, graphicY,
                                                      pictureWidth, pictureHeight);
    return {channel, sample};
}

void FormGraphicDoubleOrvano2::UserSismogramStacked_menuClick(int menuIndex) {
    auto t = trace("UserSismogramStacked_menuClick");
    // Index 1 saves the stacked file; other indices do nothing.
    if (menuIndex == 1 && m_model)
        m_model->saveStackedFile();
}
