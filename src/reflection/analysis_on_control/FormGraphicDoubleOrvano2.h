#pragma once
// The processing window of a reflection section drawn on three seismogram
// panels: the section as given ("Original" tab), its processed copy and its
// stack. Chain, history, function lists, picks, muting, static correction,
// spectrum, FFT, files and messages are the processing window's own; this form
// supplies only the display:
//  - each panel has its own view and popup menus; a panel that redrew itself
//    (zoomPlaced, then redrawn) hands its first zoom sample and then its view
//    state to the two other views, and the window redraws those panels, which
//    raise nothing, so the panels never set one another off;
//  - the marks of the processed section (mute points and segments, the NMO
//    cursor, the picks' hyperbolas and multiples, the static-correction lines)
//    are overlay objects of the processed panel, found by their codes;
//  - the stacked panel's channel menu has "Save";
//  - the window that opened it stays disabled while it is open.

#include "FrmGraphicDoubleOrvano.h"

#include "ClassGraphicObject.h"

#include <QPointer>
#include <initializer_list>
#include <memory>
#include <utility>

class UserSismogram;

class FormGraphicDoubleOrvano2 : public FrmGraphicDoubleOrvano {
    Q_OBJECT

public:
    explicit FormGraphicDoubleOrvano2(QWidget *parent = nullptr);
    ~FormGraphicDoubleOrvano2() override;

    // The recording to analyse (kept by the caller, or handed over with
    // keepRecording), the view whose settings the panels start from (copied,
    // not kept), the language and the window to disable while this one is open.
    void initialize(ClassFileOrvano *orvanoFile, ClassOrvanoGraphic *orvanoGraphic, int language,
                    QWidget *sender);
    // The window owns the recording from here on (a modeless window outlives its caller).
    void keepRecording(std::unique_ptr<ClassFileOrvano> recording);

    // The code of an overlay: each number as one blank (a "-" when negative)
    // followed by its digits.
    static QString overlayCode(std::initializer_list<int> numbers);

    ClassOrvanoGraphic *originalView() const { return m_originalView.get(); }
    ClassOrvanoGraphic *processedView() const { return m_processedView.get(); }
    ClassOrvanoGraphic *stackedView() const { return stackedGraphic.get(); }
    QWidget *senderForm() const { return m_sender; }
    // How many times each panel was drawn by the window (tests check the steps).
    int drawsOf(const UserSismogram *pane) const;

    UserSismogram *UserSismogramOriginal = nullptr, *UserSismogramProcessed = nullptr,
                  *UserSismogramStacked = nullptr;

    // Overlay objects of the processed panel, colours as &H00BBGGRR.
    static constexpr int kMuteColour = 0xFF8080;   // (128, 128, 255)
    static constexpr int kCursorColour = 0xFFFF00; // (0, 255, 255)
    static constexpr int kNmoColour = 0x0000FF;    // (255, 0, 0)
    static constexpr int kMultipleColour = 0x8080FF;
    static constexpr int kStaticFirstColour = 0x8080FF; // (255, 128, 128)

public slots:
    void done(int result) override;

protected:
    void adjustLoadedControls() override;
    void controlsLoaded() override;
    void picture_draw() override;
    void drawMuting(int channel, int32_t sample) override;
    void drawStaticCorrection(const ReflectionAnalysisModel::StaticPoints &points) override;
    void drawNmoOnSection() override;

private:
    void drawNmo(double time0, double velocity);
    void moveOverlay(const QString &code, double x1, double y1, double x2, double y2, bool shown);
    void showSetupOverlays();
    void updateMultipleMenu();
    void enableSender();
    void paneRedrawn(UserSismogram *source);
    void paneZoomPlaced(UserSismogram *source);
    void drawPane(UserSismogram *pane);
    void UserSismogramProcessed_pictureMouseDown(int mouseButton, int keyShift, float graphicX,
                                                 float graphicY, double pictureWidth, double pictureHeight);
    void UserSismogramProcessed_pictureMouseMove(int mouseButton, int keyShift, float graphicX,
                                                 float graphicY, double pictureWidth, double pictureHeight);
    void UserSismogramStacked_menuClick(int menuIndex);
    // The channel (1..n) and sample under a point of the processed panel.
    std::pair<int, int32_t> processedPoint(float graphicX, float graphicY, double pictureWidth,
                                           double pictureHeight) const;
    std::vector<double> channelDistances() const;

    std::unique_ptr<ClassFileOrvano> m_ownedRecording;
    std::unique_ptr<ClassOrvanoGraphic> m_originalView, m_processedView;
    std::shared_ptr<GraphicObjectCollection> m_lines;
    QPointer<QWidget> m_sender;
    int m_pickObjects = 0; // picks whose overlay objects the processed panel holds
    bool m_senderDisabled = false;
    std::vector<std::pair<const UserSismogram *, int>> m_draws;
};
