/*
 * Computes, keeps and draws the velocity spectrum of the model's processed section for the
 * spectrum tab, and moves an NMO cursor curve over the section picture. Every computation, whether
 * a trial allocation or the full run, goes through m_computation. A successful run stores the
 * spectrum and its energy range; drawing happens only while the spectrum tab is current. attach
 * must run before drawing, because it creates the scale line and the cursor marks that the drawing
 * routines later look up by name and channel. The model's flags decide whether a computation is
 * needed, and an applied NMO correction turns the tab off.
 */
#include "VelocitySpectrumViewModel.h"

#include "AnalysisOverlays.h"
#include "ClassElaborationProgress.h"
#include "ClassFileOrvano.h"
#include "ClassLabels.h"
#include "ClassNormalMoveOut.h"
#include "ClassOrvanoGraphic.h"
#include "ClassVelocitySpectraParameters.h"
#include "DialogService.h"
#include "ModuleElaborazioniFormeDOnda.h"
#include "ModuleError.h"
#include "ModuleGraphic2.h"
#include "ModuleGraphicDoubleOrvano.h"
#include "ModuleStrings.h"
#include "PictureBox.h"
#include "ReflectionAnalysisModel.h"
#include "Vb.h"
#include "VelocitySpectrumPlot.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// The object name that every error trace in this file carries, together with the routine's own
// name.
const QString kObject = QStringLiteral("FrmGraphicDoubleOrvano");

const QColor kCursorColour(0, 255, 255);

// Spreads the settings over the module's argument list. With allocateOnly set, the call is only a
// trial (see canCompute). Callers treat a return of 0 as success.
int32_t runVelocitySpectra2(const ClassFileOrvano &recording, const ClassVelocitySpectraParameters &p,
                            bool allocateOnly, double &highest, double &lowest,
                            ModuleElaborazioniFormeDOnda::VelocitySpectrum &spectrum,
                            ClassElaborationProgress *progress) {
    return ModuleElaborazioniFormeDOnda::velocitySpectra2(
        recording, p.mode(), p.doUseAbsValue(), p.windowTime(), p.velocityLowestRange(),
        p.velocityHighestRange(), p.velocityStepRange(), p.timeStep(), allocateOnly, highest, lowest,
        spectrum, {}, progress);
}

// Takes only the open interior of the picture, and refuses a null picture. A point that passes
// also proves scaleWidth() is above 0, so the divisions by it in the scale handlers never divide
// by zero.
bool strictlyInside(const PictureBox *p, double x, double y) {
    return p && x > 0 && x < p->scaleWidth() && y > 0 && y < p->scaleHeight();
}
} // namespace

// The module's computation is the default m_computation; every trial and every full run goes
// through it.
VelocitySpectrumViewModel::VelocitySpectrumViewModel(ReflectionAnalysisModel &model, QObject *parent)
    : QObject(parent), m_model(model), m_computation(runVelocitySpectra2) {}

VelocitySpectrumViewModel::~VelocitySpectrumViewModel() = default;

// Stores the pictures and overlays, and creates the shapes once per attach. The number of cursor
// marks follows the channel count at this moment. Any picture may be null; its part is then
// skipped here and when drawing.
void VelocitySpectrumViewModel::attach(const Pictures &pictures, AnalysisOverlays &overlays) {
    m_pictures = pictures;
    m_overlays = &overlays;
    if (m_pictures.scale) {
        m_scaleLine = overlays.line(QStringLiteral("lneSpectra"), 0, m_pictures.scale);
        m_scaleLine->setBorderColor(Qt::black);
        m_scaleLine->setBorderWidth(2);
    }
    if (m_pictures.section) {
        for (int ch = 1; ch <= m_model.numberOfChannels(); ++ch) {
            // Channel ch's mark is 5 units square; drawNmo places it 2 up and 2 left of its point
            // so that it sits centred there.
            OverlayShape *mark = overlays.shape(QStringLiteral("shpCursorNmo"), ch, m_pictures.section);
            mark->setFillColor(kCursorColour);
            mark->setBorderColor(kCursorColour);
            mark->setWidth(5);
            mark->setHeight(5);
        }
    }
}

// ---- The tab ------------------------------------------------------------------------------

void VelocitySpectrumViewModel::setTabAvailable(bool available) {
    // Only a real change is signalled, so repeated calls from updateVelocitySpectra stay silent.
    if (available == m_tabAvailable)
        return;
    m_tabAvailable = available;
    emit tabAvailableChanged(available);
}

bool VelocitySpectrumViewModel::tabChanged(int tab) {
    ModuleError::Trace t(kObject, QStringLiteral("SSTabView_Click"));
    // Leaving the spectrum tab takes the cursor off the section.
    if (m_currentTab == kSpectrumTab && tab != kSpectrumTab) {
        m_currentTab = tab;
        hideCursor();
    }
    if (tab != kSpectrumTab) {
        m_currentTab = tab;
        return true;
    }
    // Choosing the spectrum tab again while it is already current changes nothing.
    if (m_currentTab == kSpectrumTab)
        return true;
    // Before the switch, a trial allocation with the current settings is made. If it fails, a box
    // is shown, the current tab stays as it was, and false is returned.
    if (!canCompute(m_model.spectrumParameters())) {
        showMessageErrorOnComputeVelocitySpectra();
        return false;
    }
    m_currentTab = tab;
    // m_currentTab is set first, so this call sees the tab as shown. It computes only if the model
    // still flags the spectrum; otherwise it draws only when m_toDraw is pending.
    updateVelocitySpectra(false);
    return true;
}

// ---- Computing and drawing ----------------------------------------------------------------

bool VelocitySpectrumViewModel::canCompute(const ClassVelocitySpectraParameters &parameters) {
    // The trial fills a throwaway spectrum without progress reports, so the stored spectrum and
    // energies stay untouched.
    double highest = 0, lowest = 0;
    ModuleElaborazioniFormeDOnda::VelocitySpectrum trial;
    return m_computation(m_model.processedFile(), parameters, true, highest, lowest, trial, nullptr) == 0;
}

void VelocitySpectrumViewModel::showMessageErrorOnComputeVelocitySpectra() const {
    Dialogs::msgBox(ModuleStrings::getString3("Elaboration not possible.", "Elaborazione non possibile.",
                                              m_model.language()),
                    Dialogs::vbOKOnly | Dialogs::vbExclamation,
                    ModuleStrings::getString3("Compute velocity spectrum", "Calcolo spettro di velocità",
                                              m_model.language()));
}

void VelocitySpectrumViewModel::updateVelocitySpectra(bool forceComputation) {
    ModuleError::Trace t(kObject, QStringLiteral("updateVelocitySpectra"));
    // A forced computation while another tab is shown stores the result but does not draw it.
    // m_toDraw stays set, so the next visit to the tab draws it.
    const bool shown = m_currentTab == kSpectrumTab;
    // The spectrum of a corrected section says nothing: the tab goes off as soon
    // as the correction is in, and comes back as soon as it is undone (it could
    // not be chosen otherwise, and choosing it computes the spectrum again).
    setTabAvailable(!m_model.isNmoApplied());
    // Computes only when the model flags it. A failed trial or run leaves the flag set, so the
    // next call tries again.
    if ((forceComputation || shown) && m_model.isSpectrumToCompute()) {
        // With the correction applied the flag is cleared without computing, so the spectrum of
        // the uncorrected section stays.
        if (m_model.isNmoApplied()) {
            // The last spectrum stays.
            m_model.setSpectrumToCompute(false);
        } else if (!canCompute(m_model.spectrumParameters())) {
            showMessageErrorOnComputeVelocitySpectra();
        } else {
            ModuleElaborazioniFormeDOnda::VelocitySpectrum spectrum;
            double highest = 0, lowest = 0;
            int32_t result = 0;
            {
                // The progress object lives only for this run; its three signals are passed on as
                // the model's own.
                ClassElaborationProgress progress;
                connect(&progress, &ClassElaborationProgress::startProcess, &m_model,
                        &ReflectionAnalysisModel::startProcess);
                connect(&progress, &ClassElaborationProgress::processing, &m_model,
                        &ReflectionAnalysisModel::processing);
                connect(&progress, &ClassElaborationProgress::endProcess, &m_model,
                        &ReflectionAnalysisModel::endProcess);
                // Counts the full computations started.
                ++m_computations;
                result = m_computation(m_model.processedFile(), m_model.spectrumParameters(), false, highest,
                                       lowest, spectrum, &progress);
            }
            if (result == 0) {
                setTabAvailable(true);
                m_highestEnergy = highest;
                m_lowestEnergy = lowest;
                m_spectrum = std::move(spectrum);
                // A new spectrum is shown over its whole energy range, which drops any cut made on
                // the colour scale.
                m_lowestEnergyShown = m_lowestEnergy;
                m_hasSpectrum = true;
                m_model.setSpectrumToCompute(false);
                m_toDraw = true;
            }
        }
    }
    // Draws only when the tab is current and something is pending.
    if (m_currentTab != kSpectrumTab || !m_toDraw)
        return;
    draw();
    m_toDraw = false;
}

// Forces a drawing; it also computes first if the model flags it.
void VelocitySpectrumViewModel::redraw() {
    m_toDraw = true;
    updateVelocitySpectra(false);
}

// Gives the times of the view's first and last displayed samples of the original section. The
// drawing routines receive them times 1000.
void VelocitySpectrumViewModel::timeWindow(double &t1, double &t2) const {
    ClassFileOrvano &original = m_model.originalFile();
    ClassOrvanoGraphic &view = m_model.view();
    t1 = original.getSampleTime(view.getFirstSample());
    t2 = original.getSampleTime(view.getLastSample(original.NumeroCampioni()));
}

// Without a map picture nothing is drawn and spectrumDrawn is not emitted.
void VelocitySpectrumViewModel::draw() {
    ModuleError::Trace t(kObject, QStringLiteral("drawVelocitySpectra"));
    PictureBox *map = m_pictures.map;
    if (!map)
        return;
    const ClassVelocitySpectraParameters &p = m_model.spectrumParameters();
    double t1 = 0, t2 = 0;
    timeWindow(t1, t2);
    const int32_t lowest = p.velocityLowestRange(), highest = p.velocityHighestRange();
    ++m_drawings;
    // The colours span m_lowestEnergyShown to m_highestEnergy, so a click on the scale raises the
    // low end.
    ModuleGraphic2::drawVelocitySpectra(m_spectrum, m_lowestEnergyShown, m_highestEnergy, t1 * 1000.0,
                                        t2 * 1000.0, lowest, highest, p.velocityStepRange(), map);
    ModuleGraphic2::drawVelocityGrid(m_spectrum, t1 * 1000.0, t2 * 1000.0, lowest, highest, map);
    if (PictureBox *labelsPicture = m_pictures.velocityLabels) {
        ClassLabels labels;
        labels.initialize(labelsPicture, true);
        // Eleven fixed labels, 0 to 5000 in steps of 500. They are placed through the value scale
        // lowest..highest, which is set over the picture's width.
        for (int v = 0; v <= 5000; v += 500)
            labels.addOnPicturebox(v, QString::number(v), true, false, false, true, false, false);
        labels.setGraphicScale(0, labelsPicture->scaleWidth());
        labels.setValueScale(lowest, highest);
        labels.drawOnPicturebox(false);
    }
    if (m_pictures.timeLabels)
        ModuleGraphic2::drawLabelsOfTime(m_pictures.timeLabels, m_model.originalFile().getTimeLen(), t1, t2,
                                         static_cast<int16_t>(m_model.language()));
    // The gradient covers the whole computed range, with the marker line at the lowest energy
    // shown.
    drawVelocityScale(m_pictures.scale, m_lowestEnergy, m_highestEnergy, m_lowestEnergyShown);
    emit spectrumDrawn();
}

void VelocitySpectrumViewModel::drawVelocityScale(PictureBox *picture, double lowest, double highest,
                                                  double position) {
    if (!picture)
        return;
    const double w = picture->scaleWidth(), h = picture->scaleHeight();
    const double range = highest - lowest;
    if (m_scaleLine) {
        // Linear across the width. For example, lowest 0, highest 100, position 25 and width 400
        // give x = 100. A zero range hides the line.
        const double x = range != 0 ? (position - lowest) * w / range : 0;
        ModuleGraphic2::placeLine(m_scaleLine, range != 0, x, 0, x, h);
    }
    // 1280 boxes, each from its start to the right edge over the one before:
    // a column shows the last box that starts at or left of it.
    QImage &image = picture->image();
    const int width = image.width(), height = image.height();
    if (width <= 0 || height <= 0)
        return;
    std::vector<uint32_t> column(static_cast<size_t>(width), 0);
    std::vector<bool> covered(static_cast<size_t>(width), false);
    const int right = PictureBox::nearestPixel(picture->toPixelX(w));
    // Box i starts at w*i/1279, so box 0 starts at the left edge and box 1279 at w. Because later
    // boxes overwrite earlier ones, each column keeps the highest index that starts at or left of
    // it.
    for (int i = 0; i < 1280; ++i) {
        const int start = PictureBox::nearestPixel(picture->toPixelX(w * i / 1279));
        const int lo = std::max(std::min(start, right), 0), hi = std::min(std::max(start, right), width - 1);
        const int32_t rgb = ModuleGraphic2::calcRGBColor(i);
        // calcRGBColor's low byte goes to the red bits of the 32-bit pixel and its third byte to
        // the blue bits, with alpha full.
        const uint32_t value = 0xFF000000u | (static_cast<uint32_t>(rgb & 0xFF) << 16) |
                               (static_cast<uint32_t>((rgb >> 8) & 0xFF) << 8) |
                               static_cast<uint32_t>((rgb >> 16) & 0xFF);
        for (int x = lo; x <= hi; ++x) {
            column[static_cast<size_t>(x)] = value;
            covered[static_cast<size_t>(x)] = true;
        }
    }
    // Rows are filled from the top down to the pixel of the scale's bottom, capped at the last
    // row. Columns that no box covers keep their pixels.
    const int bottom = std::min(height - 1, PictureBox::nearestPixel(picture->toPixelY(h)));
    for (int y = 0; y <= bottom; ++y) {
        auto *bits = reinterpret_cast<uint32_t *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            if (covered[static_cast<size_t>(x)])
                bits[x] = column[static_cast<size_t>(x)];
    }
    picture->update();
}

// ---- Set-up -------------------------------------------------------------------------------

bool VelocitySpectrumViewModel::setupSpectrum(QWidget *owner) {
    ModuleError::Trace t(kObject, QStringLiteral("mnuSpectraSetup_Click"));
    // The dialog edits a copy made through the settings' text, so a dialog that is left changes
    // nothing.
    ClassVelocitySpectraParameters copy;
    copy.initializeWithString(m_model.spectrumParameters().toString());
    if (!ModuleGraphicDoubleOrvano::openFrmVelocitySpectraSetup(copy, m_model.language(), owner))
        return false;
    // The old settings tell a refused adoption apart from one that was taken over but not written.
    // Only the refusal returns false here.
    const ClassVelocitySpectraParameters before = m_model.spectrumParameters();
    const bool stored = m_model.adoptSpectrumParameters(copy);
    // A settings file that could not be written still leaves the new settings
    // in use for this window: the spectrum follows them.
    if (!stored && m_model.spectrumParameters() == before)
        return false;
    updateVelocitySpectra(false);
    emit settingsAdopted();
    return true;
}

// ---- Colour scale -------------------------------------------------------------------------

void VelocitySpectrumViewModel::scaleMouseDown(int button, double x, double y) {
    if (button != Qt::LeftButton || !strictlyInside(m_pictures.scale, x, y))
        return;
    // Linear from the left edge. For example, energies 0..200 over width 100 and x = 25 give 50.
    m_lowestEnergyShown =
        m_lowestEnergy + x * (m_highestEnergy - m_lowestEnergy) / m_pictures.scale->scaleWidth();
    redraw();
}

QString VelocitySpectrumViewModel::scaleToolTip(double x, double y) const {
    if (!strictlyInside(m_pictures.scale, x, y))
        return QString();
    // The same mapping as a click, printed without decimals.
    return Vb::format(m_lowestEnergy +
                          x * (m_highestEnergy - m_lowestEnergy) / m_pictures.scale->scaleWidth(),
                      QStringLiteral("0"));
}

// ---- Pointer over the map -----------------------------------------------------------------

void VelocitySpectrumViewModel::mapMouseMove(double x, double y) {
    PictureBox *map = m_pictures.map;
    if (!strictlyInside(map, x, y))
        return;
    ClassFileOrvano &original = m_model.originalFile();
    // The sample comes from the view's mapping, so the time read out falls on a sample of the
    // original section.
    const int32_t sample =
        m_model.view().getSample(original.NumeroCampioni(), static_cast<float>(x), static_cast<float>(y),
                                 map->scaleWidth(), map->scaleHeight());
    const double time = original.getSampleTime(sample);
    const double velocity = m_model.getNmoVelocity(x, map->scaleWidth());
    m_timeReadOut = ModuleStrings::getStringOfTime(m_model.language(), true, time, 0);
    m_velocityReadOut = ModuleStrings::getString3("Velocity: ", "Velocità: ", m_model.language()) +
                        Vb::format(velocity, QStringLiteral("0"));
    emit readOutChanged(m_timeReadOut, m_velocityReadOut);
    // The cursor curve follows the pointer.
    drawNmo(time, velocity);
}

void VelocitySpectrumViewModel::drawNmo(double time0, double velocity) {
    if (!m_overlays || !m_pictures.section)
        return;
    ClassFileOrvano &original = m_model.originalFile();
    const int n = m_model.numberOfChannels();
    // Another tab, or -1 for either value, hides every mark and records -1 for both.
    const bool hidden = m_currentTab != kSpectrumTab || time0 == -1 || velocity == -1;
    if (hidden) {
        for (int ch = 1; ch <= n; ++ch)
            ModuleGraphic2::placeShape(m_overlays->findShape(QStringLiteral("shpCursorNmo"), ch), false, 0,
                                       0);
        m_cursorTime = m_cursorVelocity = -1;
        emit cursorMoved(-1, -1);
        return;
    }
    ClassNormalMoveOut curve;
    curve.initialize(time0, velocity);
    const double sw = m_pictures.section->scaleWidth(), sh = m_pictures.section->scaleHeight();
    for (int ch = 1; ch <= n; ++ch) {
        // With the correction applied the events are flat: the curve is the row at time0.
        const double time =
            m_model.isNmoApplied()
                ? time0
                : time0 + curve.computeTimeCorrection(original.moveoutDistance(static_cast<int16_t>(ch)));
        const double s = std::nearbyint(original.getSample(time));
        double x = 0, y = 0;
        // A very slow velocity can give an infinite or huge sample. The bound keeps the int32 cast
        // in range, and such a channel's mark, like one the view cannot place, is hidden.
        const bool shown = std::isfinite(s) && std::abs(s) < 2.0e9 &&
                           m_model.view().getPointFromChannelAndSample(
                               ch, static_cast<int32_t>(s), n, original.NumeroCampioni(), sw, sh, x, y);
        ModuleGraphic2::placeShape(m_overlays->findShape(QStringLiteral("shpCursorNmo"), ch), shown, x - 2,
                                   y - 2);
    }
    m_cursorTime = time0;
    m_cursorVelocity = velocity;
    emit cursorMoved(time0, velocity);
}

// ---- Geometry of the map ------------------------------------------------------------------

double VelocitySpectrumViewModel::xOfVelocity(double velocity) const {
    if (!m_pictures.map)
        return 0;
    const ClassVelocitySpectraParameters &p = m_model.spectrumParameters();
    // The difference is taken in double, so the two int32 range ends cannot overflow. For example,
    // 1000..5000 over width 400 puts 2000 at 100.
    const double span = static_cast<double>(p.velocityHighestRange()) - p.velocityLowestRange();
    return span != 0 ? (velocity - p.velocityLowestRange()) * m_pictures.map->scaleWidth() / span : 0;
}

double VelocitySpectrumViewModel::yOfTime(double time0) const {
    if (!m_pictures.map)
        return 0;
    double t1 = 0, t2 = 0;
    timeWindow(t1, t2);
    // Linear over the displayed time window. For example, t1 0, t2 1 and height 500 put 0.2 at
    // 100. An empty window or a missing map gives 0.
    return t2 != t1 ? (time0 - t1) * m_pictures.map->scaleHeight() / (t2 - t1) : 0;
}
