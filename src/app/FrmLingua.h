#pragma once
// The language dialog: English or Italian for the stored language setting.

#include <QDialog>

class QRadioButton;
class QLabel;
class QPushButton;

class FrmLingua : public QDialog {
    Q_OBJECT
public:
    explicit FrmLingua(QWidget *parent = nullptr);
    void initialize(int language);
    // The language chosen with Ok: 0 English, 1 Italian; -1 before Ok.
    int chosenLanguage() const { return m_chosen; }

    QRadioButton *OptLinguaInglese;
    QRadioButton *OptLinguaItaliano;
    QPushButton *Command1;

private slots:
    void Command1_Click();

private:
    void SetLingua();
    QLabel *Label1;
    int m_language = 0;
    int m_chosen = -1;
};
