#pragma once
// The channel-positions dialog: spaces a run of channels evenly along one
// coordinate. The caller puts the current positions into posizioni (each line
// ended by CR LF), calls initialize and shows the dialog modally; afterwards
// posizioni holds as many new positions as came in, or is empty when the user
// cancelled (or when there was nothing to space).

#include "ClassString.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class FormCoordinate : public QDialog {
    Q_OBJECT
public:
    explicit FormCoordinate(QWidget *parent = nullptr);

    void initialize(int language);

    QString posizioni() const { return m_posizioni; }
    void setPosizioni(const QString &positions) { m_posizioni = positions; }
    // Number of intervals taken from posizioni at load (positions - 1; -1 when empty).
    int numberOfIntervals() const { return m_n; }

    // The interval text for a start, an end and a number of intervals: empty
    // when there is no interval, else the plain decimal form.
    static QString intervalText(double start, double end, int n);
    // The positions that Ok returns for a start, an end and n intervals.
    static QString spacedPositions(double start, double end, int n);

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLineEdit *TxtInizio;
    QLineEdit *TxtIntervallo;
    QLineEdit *TxtFine;
    QPushButton *CmdInizio;
    QPushButton *CmdIntervallo;
    QPushButton *CmdFine;
    QPushButton *CmdOk;
    QPushButton *CmdAnnulla;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void CmdInizio_Click();
    void CmdIntervallo_Click();
    void CmdFine_Click();
    void cmdOk_Click();
    void CmdAnnulla_Click();

private:
    void Form_Load();
    void SetLanguage();
    void updateInterval();

    ClassString m_string;
    QString m_posizioni;
    int m_n = -1;
    bool m_loaded = false;
};
