#pragma once
// The merge-order preview ("Arrange Preview "): before two recordings are
// interlaced or merged for walkaway, it shows how their channels will lie in
// the result, lets the user swap which one comes first and asks whether the
// coordinates are recomputed.
//
// The caller sets tipo ("6" interlace, "5" walkaway), NomeFile1, NomeFile2 and
// numerocanali, calls initialize(language), shows it modally and reads
// OrdineFile() ("0" CR LF "1", "1" CR LF "0", or "" when cancelled, also by
// Escape or the window's close box) and ricalcolaCoordinate(). Every show
// starts from the order as offered and from "Not change".

#include "ArrangePreviewModel.h"
#include "ClassString.h"

#include <QDialog>
#include <QLine>

class PictureBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class FrmArrangePreview : public QDialog {
    Q_OBJECT
public:
    explicit FrmArrangePreview(QWidget *parent = nullptr);

    QString tipo;
    QString NomeFile1;
    QString NomeFile2;
    int16_t numerocanali = 0;

    void initialize(int16_t language);
    QString OrdineFile() const { return m_ordineFile; }
    bool ricalcolaCoordinate() const { return m_ricalcolaCoordinate; }

    // The two pointer lines, in the window's pixels: from the label to the
    // first slot of that recording's channels.
    QLine LinePrimoFile;
    QLine LineSecondoFile;

    QPushButton *CmdScambia;
    QLabel *ShpPrimoFile;
    QLabel *LblPrimoFile;
    PictureBox *Picture1;
    QLabel *ShpSecondoFile;
    QLabel *LblSecondoFile;
    QGroupBox *Frame1;
    QRadioButton *optNonCambiaCoordinate;
    QRadioButton *optRicalcolaCoordinate;
    QPushButton *Command1;
    QPushButton *Command2;

    void DisegnaOrdine();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void CmdScambia_Click();
    void optNonCambiaCoordinate_Click();
    void optRicalcolaCoordinate_Click();
    void Command1_Click();
    void Command2_Click();

private:
    void Form_Load();
    void SetLingua();
    void fitLabels();

    ClassString m_language;
    ArrangePreviewModel m_model;
    QString m_ordineFile;
    bool m_ricalcolaCoordinate = false;
};
