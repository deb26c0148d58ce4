#pragma once
// The program's save dialog ("Save"): a root list and a folder list, the files
// of the folder that match a pattern, the file name with an automatic
// extension, a button that restores the proposed name, and the check of the
// chosen name (overwrite question, missing folder, bad name). It writes
// nothing itself.
//
// Calling order (what ModuleFormSave::selectFileNameToSave does once the
// dialog is installed):
//     frmSalva dialog(parent);
//     dialog.setLingua(language); dialog.setNomefile(proposed);
//     dialog.setFiltro("*.orv"); dialog.setEstensione(".orv");
//     dialog.setSelectOnlyFileName(false);
//     dialog.exec();
//     const QString chosen = dialog.nomefile(); // "" when cancelled
// Cancel, Escape and the window's close box all give "".

#include "ClassText.h"
#include "SaveDialogModel.h"

#include <QDialog>

class FolderList;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmSalva : public QDialog {
    Q_OBJECT
public:
    explicit frmSalva(QWidget *parent = nullptr);
    ~frmSalva() override;

    void setSelectOnlyFileName(bool on) { m_model.selectOnlyFileName = on; }
    void setLingua(int16_t language) { m_model.lingua = language; }
    void setEstensione(const QString &extension) { m_model.estensione = extension; }
    void setFiltro(const QString &pattern) { m_model.filtro = pattern; }
    void setNomefile(const QString &proposedFullName) { m_model.setNomefile(proposedFullName); }
    QString nomefile() const { return m_model.nomefile(); }

    QComboBox *Drive1;
    FolderList *Dir1;
    QListWidget *File1;
    QLabel *Label1;
    QLineEdit *text1;
    QLabel *Label2;
    QLineEdit *txtFiltro;
    QCheckBox *chkAggiungiEstensione;
    QPushButton *cmdRestoreAutomaticName;
    QPushButton *cmdOk;
    QPushButton *cmdAnnulla;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void Drive1_Change();
    void Dir1_Change();
    void File1_Click();
    void File1_DblClick();
    void cmdRestoreAutomaticName_Click();
    void cmdOk_Click();
    void cmdAnnulla_Click();

private:
    void Form_Load();
    void SetLingua();
    void aggiornaPattern();
    void fillFiles();

    SaveDialogModel m_model;
    TextBoxCollection m_texts;
    QString m_pattern;
    bool m_filterHasFocus = false;
    bool m_loaded = false;
};

// Makes the program's save dialog the one that ModuleFormSave shows.
void installSaveDialog();
