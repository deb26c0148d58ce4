#pragma once
// The velocity-depth window: five aligned panels (stacked waveform, layer
// velocity by time, time-to-depth lines, the depth-converted trace in four
// columns, layer velocity by depth) over the layer table with its notes. One
// class serves both twins; FormPLOVDepth (reflection analysis) and
// FormZULDepth (single-recording analysis, which also passes its velocity law)
// only choose the twin and the arguments of initialize.
//
// Callers create a new window, call initialize once, show it modally with
// exec() and read nothing back. The window works on its own copies of the
// recording and the view; the pick list is shared and never changed. Closing
// it (close box or Esc) writes changed notes to "LayerNote.ini".
//
// All decisions live in DepthModel; the window only wires widgets to it.

#include "ClassControls.h"
#include "ClassGrid.h"
#include "ClassStatusBar.h"
#include "DepthModel.h"
#include "FlexGrid.h"

#include <QDialog>
#include <array>
#include <memory>

class KeyPreview;
class OverlayLine;
class PictureBox;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;

class FormDepth : public QDialog {
    Q_OBJECT
public:
    ~FormDepth() override;

    // Controls, named as the window's design names them.
    QWidget *client;
    PictureBox *pctTimeLabel, *Picture1, *pctVelocityByTimeLabel, *pctLayerByTime, *pctLines, *Picture2,
        *pctVelocityByDepthLabel, *pctLayer, *pctDepthLabel;
    QLabel *Label1, *Label2, *lblNote = nullptr;
    StatusBarControl *sbrStacked, *sbrLayerByTime, *sbrDepth, *sbrLayer;
    FlexGrid *grdReport;
    QMenuBar *menuBar;
    QMenu *mnuWaveformsZoom, *mnuUtility;
    QAction *mnuZoomOnTrace, *mnuZoomOnGlobal, *mnuWaveformsCutZoomPlus, *mnuWaveformCutZoomMinus,
        *mnuWaveformsCutMode, *mnuPositiveWiggle, *mnuNegativeWiggle, *mnuCopyOnClipboard, *mnuExportToPdf;
    QMenu *mnuStackedZoom, *mnuDepthZoom, *mnuVelocityZoom, *mnuZoomLayerByTime;
    QAction *mnuStackedZoomFromStart, *mnuDepthZoomFromStart, *mnuDepthZoomOnGlobal, *mnuDepthCutZoomPlus,
        *mnuDepthCutZoomMinus, *mnuDepthCutMode, *mnuVelocityZoomFromStart, *mnuZoomFromStartLayerByTime;
    OverlayLine *LineZoom = nullptr, *lneZoomLayerByTime = nullptr, *lneZoomVelocity = nullptr;
    std::array<OverlayLine *, 4> lneZoomDepth{};

    const DepthModel &model() const { return m_model; }
    const ClassControls &layoutControls() const { return m_layout; }
    // The design size of the window's client area, in twips.
    static constexpr int designWidth = 9405;
    static constexpr int designHeight = 7020;

public slots:
    // Menus of the stacked waveform.
    void mnuZoomOnTrace_Click();
    void mnuZoomOnGlobal_Click();
    void mnuWaveformsCutZoomPlus_Click();
    void mnuWaveformCutZoomMinus_Click();
    void mnuWaveformsCutMode_Click();
    void mnuPositiveWiggle_Click();
    void mnuNegativeWiggle_Click();
    // Popups; they act at the last right-button press.
    void mnuStackedZoomFromStart_Click();
    void mnuZoomFromStartLayerByTime_Click();
    void mnuDepthZoomFromStart_Click();
    void mnuVelocityZoomFromStart_Click();
    void mnuDepthZoomOnGlobal_Click();
    void mnuDepthCutZoomPlus_Click();
    void mnuDepthCutZoomMinus_Click();
    void mnuDepthCutMode_Click();
    // Table, clipboard, report.
    void gridReport_modifyCell(int fromRow, int toRow, int column);
    void mnuCopyOnClipboard_Click();
    void mnuExportToPdf_Click();
    // Mouse (button 1 left, 2 right; pixels of the picture).
    void Picture1_MouseDown(int button, int shift, double x, double y);
    void pctLayerByTime_MouseDown(int button, int shift, double x, double y);
    void Picture2_MouseDown(int button, int shift, double x, double y);
    void pctLayer_MouseDown(int button, int shift, double x, double y);
    void Picture1_MouseMove(int button, int shift, double x, double y);
    void pctLayerByTime_MouseMove(int button, int shift, double x, double y);
    void Picture2_MouseMove(int button, int shift, double x, double y);
    void pctLayer_MouseMove(int button, int shift, double x, double y);
    // Events of the view copy.
    void lGraphicOrvano_LineZoom();
    void lGraphicOrvano_propertyChanged(bool repositioning, bool redraw);
    void lGraphicOrvano_zoom(qint32 zoomSample1, qint32 zoomSample2);
    // Redraws every panel and strip from the window's state.
    void draw();
    void updateMenuFlags();

protected:
    FormDepth(DepthTwin twin, QWidget *parent);
    bool initializeDepth(const std::vector<double> &graphicDepth,
                         std::shared_ptr<const DepthLayers::Picks> nmos, double samplingTimeLen,
                         const ClassFileOrvano &fileOrvano, const ClassOrvanoGraphic &graphicOrvano,
                         const QString &workFolder, int16_t language, int16_t velocityType);
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // However the dialog ends (close box, Esc, reject), the notes are kept.
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    void setLanguage();
    void updateReport();
    void setZoomOfLayers(double top, double bottom);
    void drawLine(const std::optional<ClassPoint> &point, OverlayLine *line, const ClassGraphic &chart);
    void drawVelocityLabels(PictureBox *strip, double valueEnd, double labelsEnd);
    void drawDepthLabels();
    void openPopup(QMenu *menu, PictureBox *picture, double x, double y);
    // A left press in either depth panel, the depth read through that panel's chart.
    void depthPress(const ClassGraphic &chart, double y);
    std::vector<QString> tableNotes() const;

    DepthModel m_model;
    ClassControls m_layout;
    ClassGrid *m_gridReport;
    ClassStatusBar m_statusBarStacked, m_statusBarDepth, m_statusBarLayer, m_statusBarLayerByTime;
    KeyPreview *m_keyPreview = nullptr;
    double m_mouseDownX = 0, m_mouseDownY = 0;
    bool m_loaded = false;
    bool m_unloaded = false;
};

class FormPLOVDepth : public FormDepth {
    Q_OBJECT
public:
    explicit FormPLOVDepth(QWidget *parent = nullptr);
    // graphicDepth: the depth-converted trace, one value per metre from 0;
    // nmos: at least one pick in time0 order. False (the window shows nothing
    // useful and should not be opened) for an empty trace or pick list.
    bool initialize(const std::vector<double> &graphicDepth, std::shared_ptr<const DepthLayers::Picks> nmos,
                    double samplingTimeLen, const ClassFileOrvano &fileOrvano,
                    const ClassOrvanoGraphic &graphicOrvano, const QString &workFolder, int16_t language);
};

class FormZULDepth : public FormDepth {
    Q_OBJECT
public:
    explicit FormZULDepth(QWidget *parent = nullptr);
    // As FormPLOVDepth, with the analysis' velocity law (1 constant, 2 linear,
    // 3 by pick).
    bool initialize(const std::vector<double> &graphicDepth, std::shared_ptr<const DepthLayers::Picks> nmos,
                    double samplingTimeLen, const ClassFileOrvano &fileOrvano,
                    const ClassOrvanoGraphic &graphicOrvano, const QString &workFolder, int16_t language,
                    int16_t velocityType);
};
