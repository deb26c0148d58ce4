#pragma once
// The gain editor: the gains (rows of the gain table) of every channel of a
// configuration as a bar chart. The user picks a row by pointing into the chart,
// by clicking the list of gains, or with Shift and the arrow keys, for one
// channel or for all. The window works on a copy of the gains and writes them
// into the configuration's channel records only when the user confirms.
//
// Channels are addressed by their position in the configuration (1 to n).

#include "ClassString.h"
#include "GainTable.h"

#include <QDialog>
#include <cstdint>
#include <memory>
#include <vector>

class ClassConfiguration;
class PictureBox;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;

class ClassLabels;

class FormGain : public QDialog {
    Q_OBJECT
public:
    // The window shows the rows of the program's gain table.
    explicit FormGain(const GainTable &gainTable, QWidget *parent = nullptr);
    ~FormGain() override;

    void initialize(int16_t selectedChannel, ClassConfiguration *configuration, int language);

    ClassConfiguration *configuration() const { return m_configuration; }
    // The working gain of a position (1 to n) and the selected position.
    int16_t workingGain(int position) const;
    int16_t selectedChannel() const { return m_selected; }
    int16_t numberOfChannels() const { return m_n; }
    // The channel numbers the strip above the chart shows (overlapping ones are left out).
    const std::vector<int16_t> &shownChannelNumbers() const { return m_shownNumbers; }

    // The channel position under a horizontal chart coordinate and the gain row
    // under a vertical one, for a chart of width w and height h.
    static int16_t channelAt(double x, double w, int16_t n);
    static int16_t gainRowAt(double y, double h);

    QScrollBar *HScroll1;
    QLabel *LabelCanale;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QListWidget *List1;
    QListWidget *LstGuadagni;
    PictureBox *pctLabel;
    PictureBox *Picture1;
    QCheckBox *ChkApplicaATutti;
    QPushButton *CmdOk;
    QPushButton *CmdAnnulla;

public slots:
    // Esc and the close box: asks before losing changed gains.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void Picture1_MouseDown(int button, int shift, double x, double y);
    void Picture1_MouseMove(int button, int shift, double x, double y);
    void Picture1_MouseUp(int button, int shift, double x, double y);
    void LstGuadagni_Click(int listIndex);
    void HScroll1_Change(int value);
    void CmdOk_Click();
    void CmdAnnulla_Click();

private:
    void Form_Load();
    void SetLanguage();
    int16_t getIndexChannel(double x) const;
    int16_t y2guadagno(double y) const;
    void applyGain(int16_t row, int16_t position);
    void ImpostaCanale(int16_t position);
    void ImpostaGuadagno(int16_t row);
    int16_t findNextChannel(int16_t position) const;
    int16_t findPreviousChannel(int16_t position) const;
    void disegna();
    void drawLabels();
    bool areChangedGains() const;
    int doApply();
    void applyNewGains();
    void pointOnChart(double x, double y);
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

    GainTable m_gainTable;
    ClassConfiguration *m_configuration = nullptr;
    ClassString m_string;
    std::unique_ptr<ClassLabels> m_labels;
    int16_t m_initialSelection = 1;
    int16_t m_n = 0;
    int16_t m_selected = 1;
    std::vector<int16_t> m_gains; // index 0 unused
    std::vector<int16_t> m_shownNumbers;
    bool m_dragging = false;
    bool m_settingScroll = false;
    bool m_loaded = false;
};
