#pragma once
// The removed-file dialog ("File"): shown for each recording that a window
// takes off one of its lists, it asks what happens to the file on disk -
// nothing, deletion, or a move into the subfolder "Removed" of its folder - and
// does it. With several files, "Apply to all" repeats the first answer.
//
// Callers keep one dialog for a whole command:
//     FormRemoveFile dialog(parent);
//     int16_t repeat = 0;
//     for (each file) {
//         dialog.initialize(file, language, numberOfFiles, repeat);
//         dialog.exec();
//         repeat = dialog.applyToAll();
//     }
// applyToAll() is 1 left, 2 deleted, 3 moved when "Apply to all" was checked
// with more than one file, else 0. Escape and the window's close box leave
// the file alone and give 0.

#include "RemoveFileModel.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class FormRemoveFile : public QDialog {
    Q_OBJECT
public:
    explicit FormRemoveFile(QWidget *parent = nullptr);

    void initialize(const QString &fileName, int16_t language, int16_t numberOfFiles,
                    int16_t functionToRepeat);
    int16_t applyToAll() const { return m_applyToAll; }

    QPlainTextEdit *txtFileName;
    QLabel *Label2;
    QLabel *Label1;
    QPushButton *cmdNone;
    QPushButton *cmdDelete;
    QPushButton *cmdMove;
    QCheckBox *chkApplyToAll;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void cmdNone_Click();
    void cmdDelete_Click();
    void cmdMove_Click();

private:
    void Form_Load();
    void setLanguage();
    // A button (or Escape) closes the dialog with its code.
    void closeWith(int16_t code);

    RemoveFileModel m_model;
    int16_t m_applyToAll = 0;
    bool m_initialized = false;
};
