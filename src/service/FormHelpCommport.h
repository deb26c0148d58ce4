#pragma once
// The help on the COM port number: six pages, each with a picture and its
// instructions, that tell how to give the USB serial adapter of the instrument a
// COM number from 1 to 16. Back and Next move between the pages, End closes.

#include "ClassString.h"

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

class FormHelpCommport : public QDialog {
    Q_OBJECT
public:
    explicit FormHelpCommport(QWidget *parent = nullptr);

    void initialize(int language);

    // The page shown, 1 to 6.
    int page() const { return m_page; }
    // The instructions of a page in a language (0 English, 1 Italian).
    static QString pageText(int page, int language);

    QLabel *LblIstruzioni;
    std::array<QLabel *, 6> Image{}; // Image1 .. Image6
    QLabel *LblSchermata;
    QPushButton *CmdIndietro;
    QPushButton *CmdAvanti;
    QPushButton *CmdFine;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void CmdAvanti_Click();
    void CmdIndietro_Click();

private:
    void Form_Load();
    void SetLanguage();
    void VisualizzaImmagine();

    ClassString m_string;
    int m_page = 1;
    bool m_loaded = false;
};
