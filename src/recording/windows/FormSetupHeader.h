#pragma once
// The dialog that edits the header of one recording in memory: date, time,
// label, note, shot position, the receivers' coordinates, and a new number for
// every channel ("Reassigned to...", 0 drops the channel). It writes nothing to
// disk: "Ok" stores the edits into the recording it was given and keeps the
// reassignment table for the caller.

#include "ClassString.h"
#include "ClassText.h"

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <vector>

class ClassFileOrvano;
class ClassGrid;
class FlexGrid;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QMenu;
class QAction;

class FormSetupHeader : public QDialog {
    Q_OBJECT

public:
    explicit FormSetupHeader(QWidget *parent = nullptr);
    ~FormSetupHeader() override;

    ClassFileOrvano *fileOrvano() const;
    // Keeps the recording (not owned) and sets entry c of the table to c.
    void setFileOrvano(ClassFileOrvano *recording);
    void initialize(int16_t language);
    // The new number of the channel after "Ok"; -1 outside 1 .. numerocanali.
    int16_t Riassegnamento(int16_t channel) const;

    // The coordinate input box: title, prompt, default text and the value. False
    // on Cancel (the value untouched); otherwise the value with "," made ".".
    // The default asks through the dialog service.
    using CoordinateInput = std::function<bool(const QString &, const QString &, const QString &, QString &)>;
    void setCoordinateInput(CoordinateInput input) { m_coordinateInput = std::move(input); }
    // The channel-positions dialog: given n values each followed by CR LF, gives
    // back n evenly spaced values the same way, or empty text on Cancel. Without
    // one, a range of coordinate cells is not edited.
    using PositionsDialog = std::function<QString(const QString &posizioni, int16_t language)>;
    void setPositionsDialog(PositionsDialog dialog) { m_positionsDialog = std::move(dialog); }
    // The positions dialog every new editor starts with (the application
    // registers the program's own at start).
    static void setDefaultPositionsDialog(PositionsDialog dialog);

    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    QLabel *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr;
    QLineEdit *txtData = nullptr, *txtOra = nullptr, *txtBattutaX = nullptr, *txtBattutaY = nullptr;
    QLineEdit *txtBattutaZ = nullptr, *txtEtichetta = nullptr;
    QPlainTextEdit *txtNote = nullptr;
    QLabel *lblSps = nullptr, *lblRecordingTime = nullptr;
    FlexGrid *grdCanali = nullptr;
    QPushButton *cmdSpecchia = nullptr, *cmdOk = nullptr, *cmdAnnulla = nullptr;
    QMenu *mnuCopia = nullptr;
    QAction *mnuCopiaSuclipboard = nullptr, *mnuCopyPickValue = nullptr;

public slots:
    void cmdOk_Click();
    void CmdAnnulla_Click();
    void cmdSpecchia_Click();
    void mnuCopiaSuclipboard_Click();
    void mnuCopyPickValue_Click();
    void gridChannels_modifyCell(int fromRow, int toRow, int column);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void SetLanguage();
    void modifyChannelByGrid(int row, int column);
    bool VerificaRiassegnamento();

    ClassFileOrvano *m_fileOrvano = nullptr;
    std::vector<int16_t> m_riassegnamento; // index channel, entry 0 unused
    ClassString m_language;
    bool m_loaded = false;
    std::unique_ptr<ClassGrid> m_gridChannels;
    TextBoxCollection m_textBoxes;
    CoordinateInput m_coordinateInput;
    PositionsDialog m_positionsDialog;
};
