#pragma once
// The report header dialog: the user types who made the survey and for whom,
// when and where, the coordinates, the weather, two notes and a photo caption,
// may attach a photo, and sees a few figures of the survey. Continue saves the
// header in the work folder, proposes the PDF name, builds the report, opens
// it and says "Done.". Closing with changed texts asks whether to keep them.
//
// The PLOV and ZUL dialogs are twins: FormPLOVHeader and FormZULHeader only
// set their caption, header file, builder and the figures they show.
//
// The dialog works on the program's current report (CurrentReport), which must
// exist while it is open.

#include "ClassString.h"
#include "ClassText.h"
#include "ReportHeader.h"

#include <QDialog>
#include <QRect>
#include <memory>
#include <utility>
#include <vector>

class ClassReport;
class PictureBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FormReportHeader : public QDialog {
    Q_OBJECT
public:
    // language 0 English, 1 Italian; workFolder: where the header file lives
    // and where the PDF is proposed.
    void initialize(int16_t language, const QString &workFolder);

    QLineEdit *txtEsecutore, *txtCustomer, *txtDate, *txtSensors, *txtCity, *txtLocality, *txtAddress,
        *txtLatitude, *txtLongitude, *txtAltitude, *txtCoordinate, *txtWeather, *txtPhoto;
    QPlainTextEdit *txtInitialNote, *txtFinalNote, *txtCaption;
    QLabel *lblNumberOfShots = nullptr, *lblFolding = nullptr, *lblNumberOfCmps = nullptr;
    QLabel *lblNumberOfChannels, *lblSps, *lblLength;
    QLabel *imgPhoto;
    QPushButton *cmdSelectPhoto, *cmdRemovePhoto, *cmdContinue;
    PictureBox *pctGeneral;
    QLabel *imgGeneral;

    // True when a box differs from the report's text, exactly.
    bool isChangedHeader() const;
    ReportHeader::Kind kind() const { return m_kind; }

public slots:
    void cmdContinue_Click();
    void cmdSelectPhoto_Click();
    void cmdRemovePhoto_Click();
    // Close box and Esc: asks when the texts changed; Cancel keeps the dialog.
    void reject() override;

protected:
    FormReportHeader(ReportHeader::Kind kind, QWidget *parent);
    void showEvent(QShowEvent *event) override;

private:
    struct Caption {
        QWidget *control;
        const char *italian;
    };
    void Form_Load();
    void setLanguage();
    void fitFieldCaptions();
    void updateHeader();
    bool saveHeader();
    void loadPhotoStretched(const QString &path);
    void placePhoto(double left, double top, double width, double height);
    ClassReport &report() const;

    ReportHeader::Kind m_kind;
    ClassString m_string;
    QString m_workFolder;
    QRectF m_photoBox;
    TextBoxCollection m_textBoxes;
    std::vector<Caption> m_captions;
    // The captions of the header's fields, each with the text box beside it.
    std::vector<std::pair<QLabel *, QLineEdit *>> m_fields;
    // Other captions with the control right of them: a value that moves with
    // its caption, or a box that keeps its right edge.
    struct Beside {
        QLabel *caption;
        QWidget *control;
        bool keepsRightEdge;
    };
    std::vector<Beside> m_besides;
    bool m_loaded = false;
};

class FormPLOVHeader : public FormReportHeader {
    Q_OBJECT
public:
    explicit FormPLOVHeader(QWidget *parent = nullptr);
};

class FormZULHeader : public FormReportHeader {
    Q_OBJECT
public:
    explicit FormZULHeader(QWidget *parent = nullptr);
};

// The "Report to PDF" command of the velocity-depth windows once they have
// handed their depth results to the current report: nothing without a report;
// "Function not available" when no PDF writer can be made; otherwise the
// header dialog of the kind, modal over owner.
void showReportHeader(ReportHeader::Kind kind, int16_t language, const QString &workFolder, QWidget *owner);
