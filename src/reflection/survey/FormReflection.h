#pragma once
// The reflection survey window: the map of the survey line (the live geometry
// above the grey streamer box, the geometry of the recording chosen in the file
// list below it, a scale inside), the commands that move the shot and the
// streamer, the list of shot recordings with Add, Remove and Shot, the CMP
// gathering and "Open". Its logic lives in ReflectionSurvey (commands) and
// StreamerGeometry (geometry); the window draws and wires.
//
// Opened without waiting; it disables its sender until it closes. Closing asks
// whether to save a changed survey.

#include "ClassString.h"
#include "ReflectionSurvey.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class ClassControls;
class ClassLabels;
class KeyPreview;
class PictureBox;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;

class FormReflection : public QWidget {
    Q_OBJECT
public:
    explicit FormReflection(QWidget *parent = nullptr);
    ~FormReflection() override;

    void initialize(const QString &workFolder, const ClassConfiguration &configuration, int language,
                    bool areBoostersEnabled, ClassCommunication *communication, ClassSystem *system,
                    std::unique_ptr<classReflection> reflectionDataSet, QWidget *sender);

    ReflectionSurvey &model() { return m_model; }
    // How the CMP list is shown (tests choose instead).
    void setCmpChooser(ReflectionSurvey::CmpChooser chooser) { m_cmpChooser = std::move(chooser); }

    // The map's state, for tests.
    double scaleLowestValue() const { return m_scaleLowest; }
    double scaleHighestValue() const { return m_scaleHighest; }
    double viewLowestCoordinate() const { return m_viewLowest; }
    double viewHighestCoordinate() const { return m_viewHighest; }
    // Streamer box edges in twips (the map's graphic range).
    double graphicLeft() const;
    double graphicRight() const;
    double boxLeft() const;
    double boxRight() const;
    double coordinateXToGraphicX(double x) const;
    double graphicXToCoordinateX(double gx) const;
    std::vector<QLabel *> scaleLabels() const { return lblScale; }
    std::vector<QLabel *> channelIdLabels() const { return lblChannelIdMiddle; }
    std::vector<QLabel *> currentCoordinateLabels() const { return lblChannelCoordinateMiddle; }
    std::vector<QLabel *> fileCoordinateLabels() const { return lblChannelCoordinateTop; }

    // Map layout (twips, inside the picture).
    static constexpr double kIdTop = 180, kCoordinateMiddleTop = 540, kObjectMiddleTop = 900,
                            kObjectSize = 225, kMarkMiddleY1 = 1260, kMarkMiddleY2 = 1440,
                            kStreamerLeft = 1260, kScaleEndMargin = 300, kStreamerTop = 1440,
                            kStreamerHeight = 960, kScaleTopY1 = 1440, kScaleTopY2 = 1620,
                            kScaleLabelTop = 1845, kScaleBottomY1 = 2205, kScaleBottomY2 = 2385,
                            kMarkTopY1 = 2385, kMarkTopY2 = 2565, kObjectTopTop = 2745,
                            kCoordinateTopTop = 3330;

    PictureBox *pctMap = nullptr;
    QGroupBox *fraStreamerCommands = nullptr;
    QLineEdit *txtMoveShot = nullptr;
    QLabel *lblMoveShot = nullptr;
    QPushButton *cmdMoveBackwardShot = nullptr, *cmdMoveForwardShot = nullptr, *cmdMoveStreamer = nullptr,
                *cmdMoveFirstChannel = nullptr, *cmdSwitchEnable = nullptr, *cmdMoveChannels = nullptr,
                *cmdCopyFromFile = nullptr, *cmdMoveDisabled = nullptr;
    QListWidget *lstFile = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdRemove = nullptr, *cmdShot = nullptr, *cmdCreateCmpGathering = nullptr,
                *cmdOpen = nullptr, *cmdClose = nullptr;
    QLabel *Label5 = nullptr, *lblCmpGatheringFileName = nullptr, *Label7 = nullptr,
           *lblCmpStackingFileName = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *lblStreamer = nullptr, *Label4 = nullptr,
           *Label6 = nullptr;
    QMenuBar *menuBar = nullptr;
    QMenu *mnuSurvej = nullptr, *mnuEdit = nullptr, *mnuView = nullptr, *mnuFunction = nullptr;
    QAction *mnuOpen = nullptr, *mnuUndo = nullptr, *mnuViewAll = nullptr, *mnuZoomIn = nullptr,
            *mnuZoomOut = nullptr, *mnuScrollLeft = nullptr, *mnuScrollRight = nullptr,
            *mnuComputeInterval = nullptr;

public slots:
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdShot_Click();
    void cmdCreateCmpGathering_Click();
    void cmdOpen_Click();
    void lstFile_Click();
    void lstFile_DblClick();
    void zoomIn();
    void zoomOut();
    void scrollLeft();
    void scrollRight();
    void viewAll();
    void redrawPicture();
    void drawAll();
    void pctMap_MouseDown(int button, int shift, double x, double y);
    void pctMap_MouseMove(int button, int shift, double x, double y);
    void iLabelsScale_drawLabel(int index, bool isVisibled, float graphicPosition);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Form_Load();
    void SetLanguage();
    bool Form_KeyDown(int keyCode, int shift);
    void buildControls();
    void updateListFile();
    void updateListFileGathering();
    void updateListFileToStacking();
    void initLabelsChannelId();
    void initLabelsChannelCoordinate();
    void calcStreamerMinMax();
    void drawGeometry(const ClassConfiguration &configuration, double markY1, double markY2,
                      double objectTop);
    void geometryChanged(bool changed);
    QLabel *newMapLabel(bool bold);

    ReflectionSurvey m_model;
    ClassString languageStrings;
    QPointer<QWidget> m_sender;
    ReflectionSurvey::CmpChooser m_cmpChooser;
    bool m_loaded = false;
    std::unique_ptr<ClassControls> controlsLayout;
    std::unique_ptr<KeyPreview> m_keys;
    std::unique_ptr<ClassLabels> channelIdLabels_, currentCoordinateLabels_, fileCoordinateLabels_,
        iLabelsScale;
    std::vector<QLabel *> lblScale, lblChannelIdMiddle, lblChannelCoordinateMiddle, lblChannelCoordinateTop;
    double m_scaleLowest = 0, m_scaleHighest = 10, m_viewLowest = 0, m_viewHighest = 0;
};
