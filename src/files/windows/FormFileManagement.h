#pragma once
// The "File Management" window: the recordings (".orv") of one folder with the
// header and a small seismogram of the entry under the cursor; Open hands the
// chosen recordings to the caller, Delete removes files, and the Convert and
// Arrange menus export, import and build new recordings from the selected ones.
//
// Entry point (F3, the viewer's Open, the add-file commands):
//     FormFileManagement window(parent);
//     window.initialize(folder, withArrangeMenu, language);
//     window.exec();
//     const QString chosen = window.nomefile(); // full paths joined by CR LF, or ""
// A new window every time. The program-wide values it reads and writes (the
// "Show preview" switch, the display settings, the last chosen recording) are
// those of FileManagementSettings; the caller copies them in and out.
// When the folder shown holds recordings of the older format, they are
// converted first (FrmUpdate), without a question.

#include "ArrangeCommands.h"
#include "ClassString.h"
#include "ConversionCommands.h"
#include "FileManagementSettings.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class FolderList;
class PictureBox;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;

class FormFileManagement : public QDialog {
    Q_OBJECT
public:
    explicit FormFileManagement(QWidget *parent = nullptr);
    ~FormFileManagement() override;

    void initialize(const QString &folder, bool areEnabledElaborations, int16_t language);
    // The chosen recordings: full paths joined by CR LF; empty when none.
    QString nomefile() const { return m_nomefile; }
    // The folder given to initialize, after the folder check.
    QString folder() const { return m_folder; }
    // The folder the file list shows now.
    QString listFolder() const;

    // What the program wires at start (tests too): the windows of subsystems
    // above the file manager.
    struct Hooks {
        // "... stacking": the stacking window over the folder on the files (full
        // names joined by CR LF, or empty text for none), with the display
        // settings and boosters switch of `settings`; returns the results it
        // saved, full names joined by CR LF. Unset: nothing opens.
        std::function<QString(QWidget *owner, const QString &folder, const QString &files,
                              const FileManagementSettings::Values &settings, int16_t language)>
            openStacking;
    };
    static Hooks &hooks();

    // What the command menus replace by their own dialogs in tests.
    void setMergeOrderDialog(ArrangeCommands::MergeOrderDialog dialog) {
        m_mergeOrderDialog = std::move(dialog);
    }

    // Procedures of the window.
    void carica_lista();
    int howManySelected() const;
    void SelezionaSullaListaINuoviFileCreati(const QString &fileName);
    void VisualizzaAnteprima(const QString &folder, const QString &fileName, int previewSwitch);
    void aggiornamento_formato_file();
    void controllaCartella();
    void SetLanguage();

    // Controls.
    QComboBox *Drive1;
    FolderList *Dir1;
    QListWidget *FilEvent;
    QPushButton *CmdOk;
    QPushButton *CmdCancella;
    QGroupBox *Frame1;
    QCheckBox *chkVisualizzaAnteprima;
    PictureBox *Picture1;
    // Over the picture: the damaged-file text when the entry under the cursor
    // cannot be previewed. A text, not a box: the user may walk the list with the
    // arrow keys through many such files.
    QLabel *lblPreviewStatus;
    QLabel *Label1, *Label3, *Label5, *Label7, *Label9, *Label11, *Label12;
    QLabel *Label13, *Label2, *Label4, *Label6, *Label8, *Label10;
    QLineEdit *Text1;

    QMenuBar *menuBar;
    QMenu *mnuConvert;
    QAction *mnuConvert2csv, *MnuConvert2psntext, *mnuConvertToSaf, *MnuConvert2seg2, *MnuConvert2segy,
        *mnuImportFromSeg2;
    QMenu *mnuElaboration;
    QAction *mnuElaborationStacking, *mnuArrangeConcat, *mnuDetrendAndConcat;
    QMenu *mnuArrangeDownhole;
    QAction *mnuDownHoleDownTop, *mnuDownHoleTopDown;
    QAction *mnuArrangeDownholeElaborazione, *mnuArrangeDownholeSovrapponi, *mnuMerge, *mnuArrangeInterlaces;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void Drive1_Change();
    void Dir1_Change();
    void FilEvent_Click();
    void FilEvent_DblClick();
    void cmdOk_Click();
    void CmdCancella_Click();
    void chkVisualizzaAnteprima_Click();
    void mnuConvert2csv_Click();
    void MnuConvert2psntext_Click();
    void mnuConvertToSaf_Click();
    void MnuConvert2seg2_Click();
    void MnuConvert2segy_Click();
    void mnuImportFromSeg2_Click();
    void mnuElaborationStacking_Click();
    void mnuArrangeConcat_Click();
    void mnuDetrendAndConcat_Click();
    void mnuDownHoleDownTop_Click();
    void mnuDownHoleTopDown_Click();
    void mnuArrangeDownHoleElaborazione_Click();
    void mnuArrangeDownHoleSovrapponi_Click();
    void mnuMerge_Click();
    void mnuArrangeInterlaces_Click();

private:
    void Form_Load();
    void Form_Unload();
    void buildMenus();
    // Points the file list at the folder list's folder, converts older
    // recordings, reloads.
    void followFolder();
    QStringList entries() const;
    std::vector<int> selectedRows() const;
    // Full paths of the selected entries, in list order.
    QStringList selectedPaths() const;
    void exportSelected(ConversionCommands::Format format);
    // Reloads the list and selects the files written by a command.
    void showCreated(const QStringList &fileNames);
    void previewCurrent();
    void showFields(const QStringList &texts);
    void showPreviewDamaged();
    int16_t language() const { return static_cast<int16_t>(m_language.lingua()); }

    ClassString m_language;
    bool m_languageSet = false;
    QString m_folder;
    bool m_areEnabledElaborations = false;
    QString m_nomefile;
    QString m_listFolder;
    bool m_loaded = false;
    bool m_unloaded = false;
    ArrangeCommands::MergeOrderDialog m_mergeOrderDialog;
};
