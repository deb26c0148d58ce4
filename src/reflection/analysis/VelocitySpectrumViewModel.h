#pragma once
// The velocity-spectrum tab of the reflection processing window, without the
// window: when the spectrum of the processed section is computed, the kept
// spectrum and its energies, its drawing (map, grid, velocity and time labels,
// colour-scale strip with its marker line), the colour-scale clicks, the
// read-out under the pointer and the cursor marks that show, on the processed
// section, the moveout curve of the point under the pointer. The window hands
// over its pictures and overlay table and forwards its events; tests drive the
// same calls on bare pictures.
//
// Computing and drawing:
// - The spectrum is computed only when the section or the settings changed
//   (the model's isSpectrumToCompute) and the tab is shown, or when forced (just
//   before an NMO correction). Resizing, zooming and colour-scale clicks only
//   draw the kept spectrum again; the pointer moves only the cursor marks.
// - While the NMO correction is applied nothing is computed and the tab is not
//   available (tabAvailableChanged); the spectrum kept is the one of the
//   uncorrected section. Undoing the correction makes the tab available again.
// - A spectrum whose tables cannot be allocated is reported ("Elaboration not
//   possible.") and nothing changes; the computation is tried again later.
//
// For the overlays of the spectrum (the pick marks, drawn by the window's pick
// code on the map picture, in its pixel scale):
// - map() is the picture; xOfVelocity / yOfTime place a velocity (m/s) and a
//   zero-offset time (s) on it with the same mapping as the drawn cells, and
//   the model's getNmoTime / getNmoVelocity read a point back.
// - spectrumDrawn() follows every drawing of the map (resize, zoom, new
//   spectrum, colour-scale click): marks placed in pixels should be placed again.
// - settingsAdopted() follows new settings from the set-up dialog: the velocity
//   range may have changed.
// - cursorMoved(time0, velocity) follows every move of the cursor marks, with
//   (-1, -1) when they are hidden; cursorTime() / cursorVelocity() give the last.

#include "MoveOut.h"

#include <QObject>
#include <QString>
#include <functional>

class AnalysisOverlays;
class ClassElaborationProgress;
class ClassFileOrvano;
class ClassVelocitySpectraParameters;
class OverlayLine;
class PictureBox;
class QWidget;
class ReflectionAnalysisModel;

class VelocitySpectrumViewModel : public QObject {
    Q_OBJECT

public:
    // Tab indices of the window's tab control.
    static constexpr int kSpectrumTab = 1;

    struct Pictures {
        PictureBox *map = nullptr;            // pctVelocity
        PictureBox *velocityLabels = nullptr; // pctVelocityLabel, above the map
        PictureBox *timeLabels = nullptr;     // pctVelocityTime, left of the map
        PictureBox *scale = nullptr;          // pctVelocityScale, the colour strip
        PictureBox *section = nullptr;        // pctSampleProcessed, for the cursor marks
    };

    // The computation: velocitySpectra2 on the recording with the settings;
    // replaceable so that tests can count runs or refuse the allocation.
    using Computation = std::function<int32_t(
        const ClassFileOrvano &, const ClassVelocitySpectraParameters &, bool allocateOnly, double &highest,
        double &lowest, ModuleElaborazioniFormeDOnda::VelocitySpectrum &, ClassElaborationProgress *)>;

    VelocitySpectrumViewModel(ReflectionAnalysisModel &model, QObject *parent = nullptr);
    ~VelocitySpectrumViewModel() override;

    // The pictures and the overlay table the marks go to (the strip's marker
    // line "lneSpectra" and the cursor marks "shpCursorNmo" 1..n are made here).
    void attach(const Pictures &pictures, AnalysisOverlays &overlays);
    void setComputation(Computation computation) { m_computation = std::move(computation); }

    // ---- The tab ---------------------------------------------------------------------
    int currentTab() const { return m_currentTab; }
    bool isTabAvailable() const { return m_tabAvailable; }
    // The tab control moved to `tab`. Entering the spectrum tab first checks that
    // the spectrum can be allocated: false, with the warning shown, when it
    // cannot (the window then goes back to the tab it left, currentTab()).
    // Leaving it hides the cursor marks.
    bool tabChanged(int tab);

    // ---- Computing and drawing -------------------------------------------------------
    // Computes when due and allowed, draws when due and the tab is shown.
    void updateVelocitySpectra(bool forceComputation);
    // A resize, zoom or view change: the kept spectrum is drawn again.
    void redraw();
    // The set-up menu: the dialog on a copy of the settings, then the model's
    // adoption (NMO test, trial allocation, file) and the spectrum brought up
    // to date. True when new settings are in use.
    bool setupSpectrum(QWidget *owner);
    // True when a spectrum can be allocated for the processed section with these settings.
    bool canCompute(const ClassVelocitySpectraParameters &parameters);

    bool hasSpectrum() const { return m_hasSpectrum; }
    const ModuleElaborazioniFormeDOnda::VelocitySpectrum &velocitySpectrum() const { return m_spectrum; }
    double highestEnergy() const { return m_highestEnergy; }
    double lowestEnergy() const { return m_lowestEnergy; }
    double lowestEnergyShown() const { return m_lowestEnergyShown; }
    bool isToDraw() const { return m_toDraw; }
    // How many spectra were computed and how many times the map was drawn.
    int computations() const { return m_computations; }
    int drawings() const { return m_drawings; }

    // ---- Colour scale ----------------------------------------------------------------
    // A left click strictly inside the strip: the bottom of the colour scale.
    void scaleMouseDown(int button, double x, double y);
    // The value under the pointer, as a whole number (empty outside the strip).
    QString scaleToolTip(double x, double y) const;

    // ---- Pointer over the map ----------------------------------------------------------
    // Strictly inside the map: the read-out texts and the cursor marks.
    void mapMouseMove(double x, double y);
    QString timeReadOut() const { return m_timeReadOut; }
    QString velocityReadOut() const { return m_velocityReadOut; }
    // Places the cursor marks of the moveout curve of (time0 s, velocity m/s) on
    // the processed section, or hides them for (-1, -1) or another tab.
    void drawNmo(double time0, double velocity);
    void hideCursor() { drawNmo(-1, -1); }
    double cursorTime() const { return m_cursorTime; }
    double cursorVelocity() const { return m_cursorVelocity; }

    // ---- Geometry of the map ---------------------------------------------------------
    PictureBox *map() const { return m_pictures.map; }
    double xOfVelocity(double velocity) const;
    double yOfTime(double time0) const;

signals:
    void tabAvailableChanged(bool available);
    void readOutChanged(const QString &time, const QString &velocity);
    void cursorMoved(double time0, double velocity);
    void spectrumDrawn();
    void settingsAdopted();

private:
    void draw();
    void drawVelocityScale(PictureBox *picture, double lowest, double highest, double position);
    void setTabAvailable(bool available);
    void showMessageErrorOnComputeVelocitySpectra() const;
    // The shown time window of the sections, in seconds.
    void timeWindow(double &t1, double &t2) const;

    ReflectionAnalysisModel &m_model;
    Pictures m_pictures;
    AnalysisOverlays *m_overlays = nullptr;
    OverlayLine *m_scaleLine = nullptr;
    Computation m_computation;
    int m_currentTab = 0;
    bool m_tabAvailable = true;
    bool m_hasSpectrum = false;
    bool m_toDraw = false;
    ModuleElaborazioniFormeDOnda::VelocitySpectrum m_spectrum;
    double m_highestEnergy = 0, m_lowestEnergy = 0, m_lowestEnergyShown = 0;
    int m_computations = 0, m_drawings = 0;
    QString m_timeReadOut, m_velocityReadOut;
    double m_cursorTime = -1, m_cursorVelocity = -1;
};
