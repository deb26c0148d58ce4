#pragma once
// The noise monitor: while it is open every enabled module is asked for its noise
// level over and over, and each answer is drawn as a vertical bar against the
// full scale chosen with the scroll bar. Before a shot its buttons are Shot (go
// on with the acquisition) and Cancel; on its own its only button is Exit.

#include "AcquisitionWindows.h"
#include "ClassControls.h"
#include "ClassString.h"
#include "StepDialog.h"

#include <QColor>
#include <cstdint>
#include <vector>

class ClassLabels;
class PictureBox;
class QLabel;
class QPushButton;
class QScrollBar;
class RepaintThrottle;

class FormPolling : public StepDialog, public NoiseMonitorWindow {
    Q_OBJECT
public:
    explicit FormPolling(QWidget *parent = nullptr);
    ~FormPolling() override;

    void initializeForPolling(ClassCommunication *communication, ClassConfiguration *configuration,
                              ClassEvents *events, int language, bool isPreShotMode) override;
    void showModal() override { showModalWindow(); }
    int32_t resultAcquisition() const override { return m_resultAcquisition; }

    // The full scales offered and the one selected.
    const std::vector<int32_t> &fullScales() const { return m_fullScales; }
    int32_t fullScale() const;
    // The colours of the drawing area, and of a channel's failure cross.
    QColor barColor() const;
    QColor backgroundColor() const;
    static QColor failureColor() { return QColor(128, 0, 0); }
    // The labels printed under the bars, in slot order.
    QStringList channelLabels() const;

    PictureBox *Picture1;
    PictureBox *pctLabel;
    QLabel *Label1;
    QScrollBar *VScroll1;
    QPushButton *cmdShot;
    QPushButton *cmdExit;
    QPushButton *cmdCancel;

public slots:
    void reject() override;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void closeBox() override;
    void unsubscribe() override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void cmdShot_Click();
    void cmdExitOrCancel_Click();
    void VScroll1_Scroll(int value);
    void VScroll1_Change(int value);
    void lCommunication_channelNoiseLevelChanged(int communicationResult, int id, int level);

private:
    void SetLanguage();
    void setScaleY();
    void Form_Resize();
    void disegna(int id, bool failure, int32_t level);
    void showFullScale(int index);
    std::vector<int16_t> enabledIds() const;

    ClassCommunication *lCommunication = nullptr;
    ClassConfiguration *m_configuration = nullptr;
    ClassEvents *m_events = nullptr;
    ClassString m_string;
    bool m_isPreShotMode = false;
    int32_t m_resultAcquisition = 0;
    std::vector<int32_t> m_fullScales;
    ClassControls m_layout;
    ClassLabels *m_labels;
    RepaintThrottle *m_throttle;
};
