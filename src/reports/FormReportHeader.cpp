/*
 * Builds and runs the modal dialog where the user types a report's header texts, picks a photo and
 * starts the PDF build. The constructor places every control in twips, and the layout differs for
 * the reflection and single-recording kinds. On first show the dialog loads the header file into
 * the current report, fills the boxes from it and shows figures read from the processed recording.
 * Continue copies the boxes back into the report, saves the header file, asks for a PDF path and
 * builds the PDF. Closing with changed boxes offers to save them. The report is always fetched
 * from CurrentReport and never kept by the dialog.
 */
#include "FormReportHeader.h"

#include "ClassFile.h"
#include "ClassReport.h"
#include "Clock.h"
#include "CurrentReport.h"
#include "DepthPlots.h"
#include "DialogService.h"
#include "ModuleControls.h"
#include "ModuleError.h"
#include "ModuleFormSave.h"
#include "ModulePdf.h"
#include "ModuleStrings.h"
#include "PictureBox.h"
#include "RecordingSettings.h"
#include "WaitCursor.h"

#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

// Notes in the report separate their lines with CR LF, while the plain text boxes use a bare line
// feed; boxText and setBoxText convert between the two.
const QString kCrLf = QStringLiteral("\r\n");

// A multi-line box shows a note's CR LF as its own line breaks.
QString boxText(const QPlainTextEdit *box) {
    // Each line feed becomes CR LF, so two typed lines "a" and "b" are stored as "a\r\nb", the
    // form the report and isChangedHeader compare against.
    return box->toPlainText().replace(QLatin1Char('\n'), kCrLf);
}

void setBoxText(QPlainTextEdit *box, const QString &text) {
    // The text is copied first because QString::replace changes its string in place; "a\r\nb"
    // shows as two lines in the box.
    box->setPlainText(QString(text).replace(kCrLf, QStringLiteral("\n")));
}

QLabel *captionLabel(QWidget *parent, const char *english, int left, int top, int width,
                     Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    // The label starts with the English text; setLanguage later replaces it with the Italian text
    // stored beside it in m_captions when that language is chosen.
    auto *l = new QLabel(QString::fromUtf8(english), parent);
    ModuleControls::placeInTwips(l, left, top, width, 195);
    l->setAlignment(alignment);
    return l;
}

QLineEdit *lineBox(QWidget *parent, int left, int top, int width = 2490, int height = 285) {
    auto *e = new QLineEdit(parent);
    ModuleControls::placeInTwips(e, left, top, width, height);
    return e;
}

QPlainTextEdit *noteBox(QWidget *parent, int left, int top, int width, int height) {
    auto *e = new QPlainTextEdit(parent);
    ModuleControls::placeInTwips(e, left, top, width, height);
    // Tab moves to the next control instead of typing a tab into the note, so the whole dialog can
    // be crossed with Tab.
    e->setTabChangesFocus(true);
    return e;
}

} // namespace

FormReportHeader::FormReportHeader(ReportHeader::Kind kind, QWidget *parent) : QDialog(parent), m_kind(kind) {
    const bool plov = kind == ReportHeader::Kind::Plov;
    setWindowTitle(plov ? QStringLiteral("Report") : QStringLiteral("ZUL Report"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(ModuleControls::twipsRect(0, 0, 9630, 5985).size());

    struct Field {
        const char *english, *italian;
        int top;
        QLineEdit **box;
    };
    // Each row gives the English and Italian captions, the top of the caption in twips and the
    // member that receives the text box.
    const Field fields[] = {
        {"Contractor", "Esecutore", 135, &txtEsecutore},
        {"Customer", "Committente", 540, &txtCustomer},
        {"Date", "Data", 945, &txtDate},
        {"Sensors", "Sensori", 1350, &txtSensors},
        {"City", "Comune", 1755, &txtCity},
        {"Place / Location", "Località", 2160, &txtLocality},
        {"Address", "Indirizzo", 2565, &txtAddress},
        {"Latitude", "Latitudine", 2970, &txtLatitude},
        {"Longitude", "Longitudine", 3375, &txtLongitude},
        {"Elevation", "Quota", 3780, &txtAltitude},
        {"Coordinate system", "Sistema di riferimento", 4185, &txtCoordinate},
        {"Weather condition", "Condizioni climatiche", 4590, &txtWeather},
    };
    for (const Field &f : fields) {
        // The Italian text is kept for setLanguage. The caption and its box are also recorded in
        // m_fields, where fitFieldCaptions widens all field captions together.
        m_captions.push_back({captionLabel(this, f.english, 90, f.top, 1500), f.italian});
        *f.box = lineBox(this, 1710, f.top - 45);
        m_fields.emplace_back(static_cast<QLabel *>(m_captions.back().control), *f.box);
    }
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
    m_captions.push_back(
        {captionLabel(this, plov ? "Initial note" : "Initiali note", 4410, 135, 2445, centred),
         "Note iniziali"});
    // The reflection kind's initial note box starts higher and is taller than the single-recording
    // one.
    txtInitialNote = plov ? noteBox(this, 4410, 450, 2445, 1185) : noteBox(this, 4410, 495, 2445, 1095);
    m_captions.push_back({captionLabel(this, "Final note", 4410, 1755, 2445, centred), "Note finali"});
    txtFinalNote = noteBox(this, 4410, 2115, 2445, 1095);
    m_captions.push_back({captionLabel(this, "Caption", 7065, 540, 780), "Didascalia"});
    txtCaption = noteBox(this, 7965, 495, 1545, 690);
    // Marked as keeping its right edge: when the caption widens, the caption box loses that width
    // instead of moving past the window's right side.
    m_besides.push_back({static_cast<QLabel *>(m_captions.back().control), txtCaption, true});
    m_captions.push_back({captionLabel(this, "Photo", 7065, 135, 2445, centred), "Foto"});
    // Read-only because only Select and Remove may change the photo path, and each also changes
    // the shown picture to match.
    txtPhoto = lineBox(this, 7065, 3735, 2445, 285);
    txtPhoto->setReadOnly(true);

    // Adds a caption and a value label to its right. The pair goes into m_besides without keeping
    // the right edge, so a wider caption pushes the value along without narrowing it.
    auto figure = [&](const char *english, const char *italian, int captionLeft, int captionWidth,
                      int valueLeft, int top) {
        m_captions.push_back({captionLabel(this, english, captionLeft, top, captionWidth), italian});
        auto *value = new QLabel(this);
        ModuleControls::placeInTwips(value, valueLeft, top, 465, 195);
        m_besides.push_back({static_cast<QLabel *>(m_captions.back().control), value, false});
        return value;
    };
    // Only the reflection kind shows shot, folding and CMP counts. Form_Load fills those three
    // labels only when lblNumberOfShots has been created here.
    if (plov) {
        lblNumberOfShots = figure("Shots number", "Numero di scoppi", 90, 1320, 1530, 5040);
        lblFolding = figure("Folding", "Copertura", 90, 1320, 1530, 5355);
        lblNumberOfCmps = figure("CMPs number", "Numero di CMP", 90, 1320, 1530, 5670);
        lblNumberOfChannels = figure("Channels number", "Numero di canali", 2205, 1320, 3645, 5040);
        lblSps = figure("Sampling rate", "Frequenza", 2205, 1320, 3645, 5355);
        lblLength = figure("Recording time", "Durata", 2205, 1320, 3645, 5670);
    } else {
        lblNumberOfChannels = figure("Channels number", "Numero di canali", 90, 1500, 1710, 5040);
        lblSps = figure("Sampling rate", "Frequenza", 90, 1500, 1710, 5355);
        lblLength = figure("Recording time", "Durata", 90, 1500, 1710, 5670);
    }

    imgPhoto = new QLabel(this);
    ModuleControls::placeInTwips(imgPhoto, 7110, 1305, 2355, 2355);
    imgPhoto->setScaledContents(true);
    cmdSelectPhoto =
        ModuleControls::placeInTwips(new QPushButton(QStringLiteral("Select"), this), 7065, 4140, 1095, 420);
    cmdRemovePhoto =
        ModuleControls::placeInTwips(new QPushButton(QStringLiteral("Remove"), this), 8415, 4140, 1095, 420);
    cmdContinue = ModuleControls::placeInTwips(new QPushButton(QStringLiteral("Continue"), this), 7065, 5040,
                                               2445, 825);
    // With auto-default off, a focused button is not turned into the default button, so Enter in a
    // text box does not press Select, Remove or Continue.
    for (QPushButton *b : {cmdSelectPhoto, cmdRemovePhoto, cmdContinue})
        b->setAutoDefault(false);
    m_captions.push_back({cmdSelectPhoto, "Scegli"});
    m_captions.push_back({cmdRemovePhoto, "Elimina"});
    m_captions.push_back({cmdContinue, "Continua"});

    // The builder's canvas and photo holder: never shown.
    pctGeneral = new PictureBox(this);
    pctGeneral->setGeometry(plov ? ModuleControls::twipsRect(5220, 3645, 465, 465)
                                 : ModuleControls::twipsRect(5085, 5355, 465, 465));
    pctGeneral->setAutoRedraw(true);
    pctGeneral->hide();
    imgGeneral = new QLabel(this);
    imgGeneral->setGeometry(plov ? ModuleControls::twipsRect(5850, 3645, 465, 465)
                                 : ModuleControls::twipsRect(5670, 5355, 420, 465));
    imgGeneral->setScaledContents(false);
    imgGeneral->hide();

    // Each button runs its handler only through these connections; the Continue button is the only
    // way to build the PDF.
    connect(cmdContinue, &QPushButton::clicked, this, &FormReportHeader::cmdContinue_Click);
    connect(cmdSelectPhoto, &QPushButton::clicked, this, &FormReportHeader::cmdSelectPhoto_Click);
    connect(cmdRemovePhoto, &QPushButton::clicked, this, &FormReportHeader::cmdRemovePhoto_Click);
}

FormPLOVHeader::FormPLOVHeader(QWidget *parent) : FormReportHeader(ReportHeader::Kind::Plov, parent) {}

FormZULHeader::FormZULHeader(QWidget *parent) : FormReportHeader(ReportHeader::Kind::Zul, parent) {}

void FormReportHeader::initialize(int16_t language, const QString &workFolder) {
    // Must run before the dialog is shown, because Form_Load uses the language and work folder on
    // first show. A new ClassString is taken before its language is set.
    m_string = ClassString();
    m_string.setLingua(language);
    m_workFolder = workFolder;
}

ClassReport &FormReportHeader::report() const {
    const std::shared_ptr<ClassReport> r = CurrentReport::get();
    // With no current report this raises run-time error 91. Every use of the report goes through
    // here, so a report cleared while the dialog is open fails at its next access.
    if (!r)
        throw ModuleError::RuntimeError(91, QStringLiteral("Object variable or With block variable not set"));
    return *r;
}

void FormReportHeader::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Form_Load runs only on the first show, after the base class has handled the event; later
    // shows keep whatever the boxes then hold.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

void FormReportHeader::setLanguage() {
    // seleziona picks between the English title and the Italian one according to the chosen
    // language. The widths are fitted afterwards because Italian captions can be longer.
    setWindowTitle(m_string.seleziona(windowTitle(), m_kind == ReportHeader::Kind::Plov
                                                         ? QStringLiteral("Rapporto")
                                                         : QStringLiteral("Rapporto ZUL")));
    for (const Caption &c : m_captions)
        m_string.setCaption(c.control, QString::fromUtf8(c.italian));
    fitFieldCaptions();
    ModuleControls::fitCaptionsToWidth(this);
}

namespace {

// Widens the caption to `need` pixels; the control right of it moves by as
// much, and gives up that width when it keeps its right edge.
void widenCaption(QLabel *caption, QWidget *control, int need, bool keepsRightEdge) {
    // A caption that already fits is left alone, so captions only ever grow and never shrink.
    if (need <= caption->width())
        return;
    // The gap between caption and control is kept. Example: caption right edge 99, control x 110
    // gives a gap of 10; widened to right edge 129, the control moves to x 140. If its right edge
    // was 300, it keeps it with width 161.
    const int gap = control->x() - caption->geometry().right() - 1;
    const int right = control->geometry().right();
    caption->resize(need, caption->height());
    const int left = caption->geometry().right() + 1 + gap;
    control->setGeometry(left, control->y(), keepsRightEdge ? right + 1 - left : control->width(),
                         control->height());
}

int captionNeed(const QLabel *caption) {
    // Two extra pixels keep the last glyph from touching the label's edge.
    return caption->fontMetrics().horizontalAdvance(caption->text()) + 2;
}

} // namespace

// The captions keep the window's font: a caption longer than its label (the
// Italian "Sistema di riferimento") widens it. The fields' captions share one
// column, widened for all of them, and the text boxes beside it give up that
// room, keeping their right edge.
void FormReportHeader::fitFieldCaptions() {
    // The widest field caption sets one shared width, so the twelve boxes stay aligned in a single
    // column.
    int need = 0;
    for (const auto &[caption, box] : m_fields)
        need = std::max(need, captionNeed(caption));
    for (const auto &[caption, box] : m_fields)
        widenCaption(caption, box, need, true);
    // Each caption in m_besides grows only for its own text, independently of the field column.
    for (const Beside &b : m_besides)
        widenCaption(b.caption, b.control, captionNeed(b.caption), b.keepsRightEdge);
}

void FormReportHeader::Form_Load() {
    ModuleError::Trace t(QStringLiteral("Form - FormReportHeader"), QStringLiteral("Form_Load"));
    // The language is set before loading so the captions are already fitted when the report is
    // read.
    setLanguage();
    // Reads the header file of this kind from the work folder into the current report; the boxes
    // are filled from the report afterwards.
    t.step(1, [&] { ReportHeader::load(m_kind, m_workFolder, report()); });
    // The photo frame in twips, matching imgPhoto's geometry in the constructor; placePhoto sizes
    // and positions pictures within it.
    m_photoBox = QRectF(7110, 1305, 2355, 2355);
    m_textBoxes.clear();
    for (QLineEdit *box : {txtAddress, txtAltitude, txtCity, txtCoordinate, txtCustomer, txtDate,
                           txtEsecutore, txtLatitude, txtLocality, txtLongitude})
        ModuleControls::addTextboxToCollection(&m_textBoxes, box, false);
    for (QPlainTextEdit *box : {txtInitialNote, txtFinalNote})
        ModuleControls::addTextboxToCollection(&m_textBoxes, box, false);
    for (QLineEdit *box : {txtSensors, txtWeather})
        ModuleControls::addTextboxToCollection(&m_textBoxes, box, false);
    ModuleControls::addTextboxToCollection(&m_textBoxes, txtCaption, false);
    t.step(2, [&] {
        const ClassReport &r = report();
        txtEsecutore->setText(r.esecutore());
        txtCustomer->setText(r.customer());
        txtSensors->setText(r.sensor());
        txtCity->setText(r.city());
        txtLocality->setText(r.locality());
        txtAddress->setText(r.address());
        txtLatitude->setText(r.latitude());
        txtLongitude->setText(r.longitude());
        txtAltitude->setText(r.altitude());
        txtCoordinate->setText(r.coordinate());
        txtDate->setText(r.surveyDate());
        txtWeather->setText(r.weather());
        // The notes and the caption go through setBoxText, so their CR LF separators appear as
        // line breaks in the boxes.
        setBoxText(txtInitialNote, r.initialNote());
        setBoxText(txtFinalNote, r.finalNote());
        txtPhoto->setText(r.photo());
        setBoxText(txtCaption, r.caption());
    });
    t.step(3, [&] {
        const ClassReport &r = report();
        // Only the reflection kind has these labels; in the single-recording kind they are
        // skipped.
        if (lblNumberOfShots) {
            lblNumberOfShots->setText(r.getNumberOfShots());
            lblFolding->setText(r.getFolding());
            lblNumberOfCmps->setText(r.getNumberOfCmps());
        }
        lblNumberOfChannels->setText(r.getNumberOfChannels());
        lblSps->setText(r.getSps());
        // The length in seconds is written as a time string in the chosen language.
        lblLength->setText(ModuleStrings::getStringOfTime(m_string.lingua(), false, r.getLength(), 0));
    });
    // The saved photo path is shown again; a path that can no longer be read gives a message but
    // stays in the box.
    loadPhotoStretched(txtPhoto->text());
}

void FormReportHeader::loadPhotoStretched(const QString &path) {
    // Resets imgPhoto to the full frame, where scaled contents stretch the picture;
    // cmdSelectPhoto_Click instead sizes and centres the picture inside the frame.
    placePhoto(m_photoBox.left(), m_photoBox.top(), m_photoBox.width(), m_photoBox.height());
    imgPhoto->clear();
    if (path.isEmpty())
        return;
    QImageReader reader(path);
    // The format is taken from the file's bytes, not from its extension.
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        // The path stays in the header until the user removes it.
        Dialogs::msgBox(m_string.seleziona(QStringLiteral("The photo cannot be shown:"),
                                           QStringLiteral("Impossibile mostrare la foto:")) +
                            kCrLf + path,
                        Dialogs::vbExclamation, windowTitle());
        return;
    }
    imgPhoto->setPixmap(QPixmap::fromImage(picture));
}

void FormReportHeader::placePhoto(double left, double top, double width, double height) {
    // The twips come in as doubles, so each is rounded to the nearest whole twip: a top of 1599.5
    // becomes 1600.
    imgPhoto->setGeometry(ModuleControls::twipsRect(
        static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
        static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))));
}

bool FormReportHeader::isChangedHeader() const {
    const ClassReport &r = report();
    // The notes and caption are compared through boxText, so a difference only in line endings is
    // not counted as a change.
    return txtDate->text() != r.surveyDate() || txtEsecutore->text() != r.esecutore() ||
           txtCustomer->text() != r.customer() || txtSensors->text() != r.sensor() ||
           txtCity->text() != r.city() || txtLocality->text() != r.locality() ||
           txtAddress->text() != r.address() || txtLatitude->text() != r.latitude() ||
           txtLongitude->text() != r.longitude() || txtAltitude->text() != r.altitude() ||
           txtCoordinate->text() != r.coordinate() || txtWeather->text() != r.weather() ||
           boxText(txtInitialNote) != r.initialNote() || boxText(txtFinalNote) != r.finalNote() ||
           txtPhoto->text() != r.photo() || boxText(txtCaption) != r.caption();
}

void FormReportHeader::updateHeader() {
    // Copies all sixteen boxes into the report; the note setters replace the whole note rather
    // than adding to it.
    ClassReport &r = report();
    r.setEsecutore(txtEsecutore->text());
    r.setCustomer(txtCustomer->text());
    r.setSurveyDate(txtDate->text());
    r.setSensor(txtSensors->text());
    r.setCity(txtCity->text());
    r.setLocality(txtLocality->text());
    r.setAddress(txtAddress->text());
    r.setLatitude(txtLatitude->text());
    r.setLongitude(txtLongitude->text());
    r.setAltitude(txtAltitude->text());
    r.setCoordinate(txtCoordinate->text());
    r.setWeather(txtWeather->text());
    r.setInitialNote(boxText(txtInitialNote));
    r.setFinalNote(boxText(txtFinalNote));
    r.setPhoto(txtPhoto->text());
    r.setCaption(boxText(txtCaption));
}

bool FormReportHeader::saveHeader() {
    // Writes the report's header texts to this kind's header file in the work folder, in the
    // chosen language.
    return ReportHeader::save(m_kind, m_workFolder, report(), static_cast<int16_t>(m_string.lingua()));
}

void FormReportHeader::cmdContinue_Click() {
    ModuleError::Trace t(QStringLiteral("Form - FormReportHeader"), QStringLiteral("cmdContinue_Click"));
    t.step(1, [&] {
        const auto language = static_cast<int16_t>(m_string.lingua());
        // The header is saved before the PDF path is asked for, so the typed texts are kept even
        // when the user cancels the file dialog.
        updateHeader();
        saveHeader();
        const QString proposed =
            ClassFile().getFullFileName(m_workFolder, ReportHeader::proposedPdfName(report(), Clock::now()));
        const QString path =
            ModuleFormSave::selectFileNameToSave(proposed, QStringLiteral("*.pdf"), QStringLiteral(".pdf"),
                                                 false, language, RecordingSettings::fileNameRequired() != 0);
        // An empty path means the user cancelled; nothing is built.
        if (path.isEmpty())
            return;
        bool built = false;
        {
            // The wait cursor lasts only while the PDF is built, so it is gone before any message
            // box opens.
            WaitCursor busy;
            built = ReportHeader::build(m_kind, path, pctGeneral, imgGeneral, language);
        }
        // A failed build has said why through the error box; there is no PDF
        // to open and nothing is done.
        if (!built)
            return;
        // Without a program for PDF files the user would see nothing happen:
        // say where the report is.
        if (!ReportHeader::openPdf(path))
            Dialogs::msgBox(
                ReportHeader::notOpenedText(path, language), Dialogs::vbExclamation,
                m_string.seleziona(QStringLiteral("Create PDF"), QStringLiteral("Creazione PDF")));
        // The final message is shown even when the PDF could not be opened, after the note saying
        // where the file is.
        Dialogs::msgBox(m_string.seleziona(QStringLiteral("Done."), QStringLiteral("Fatto.")),
                        Dialogs::vbInformation,
                        m_string.seleziona(QStringLiteral("Create PDF"), QStringLiteral("Creazione PDF")));
    });
}

void FormReportHeader::cmdSelectPhoto_Click() {
    const QString path = ModuleControls::openCommonDialogFile(
        m_string.seleziona(QStringLiteral("Select file"), QStringLiteral("Seleziona il file")),
        QStringLiteral("File bitmap (*.bmp)|*.bmp|GIF (*.gif)|*.gif|JPEG (*jpg)|*.jpg"), QString());
    if (path.isEmpty())
        return;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    // An unreadable file leaves the current photo, its frame and its path unchanged.
    if (picture.isNull()) {
        Dialogs::msgBox(
            m_string.seleziona(QStringLiteral("The file is not a picture that can be shown:"),
                               QStringLiteral("Il file non è un'immagine che si possa mostrare:")) +
                kCrLf + path,
            Dialogs::vbExclamation, windowTitle());
        return;
    }
    // The hidden holder keeps the picture unscaled for the PDF builder.
    imgGeneral->setScaledContents(false);
    imgGeneral->setPixmap(QPixmap::fromImage(picture));
    double width = 0, height = 0;
    // Multiplying by 15 turns pixels into twips (for example 800 × 600 pixels becomes 12000 × 9000
    // twips). scaleImage then returns a width and height to fit in the 2355-twip frame.
    ModuleGraphic2::scaleImage(picture.width() * 15.0, picture.height() * 15.0, m_photoBox.width(),
                               m_photoBox.height(), width, height);
    // Centres the fitted picture in the frame: if scaleImage returns a height of 1766, the top
    // becomes 1305 + (2355 − 1766) / 2 = 1599.5, which placePhoto rounds to 1600.
    placePhoto(m_photoBox.left() + (m_photoBox.width() - width) / 2,
               m_photoBox.top() + (m_photoBox.height() - height) / 2, width, height);
    imgPhoto->setPixmap(QPixmap::fromImage(picture));
    txtPhoto->setText(path);
}

void FormReportHeader::cmdRemovePhoto_Click() {
    // Only the dialog is cleared; the report keeps its photo until Continue, or a Yes when
    // closing, copies the boxes into it.
    imgPhoto->clear();
    txtPhoto->clear();
}

void FormReportHeader::reject() {
    // The save question is asked only after the first load, while a report is current and some box
    // differs from it. Before Form_Load the boxes are empty and would always differ.
    if (m_loaded && CurrentReport::get() && isChangedHeader()) {
        const int answer = Dialogs::msgBox(
            m_string.seleziona(
                QStringLiteral("The header of the report is changed.\r\nDo you want save it?"),
                QStringLiteral("L'intestazione del rapporto è cambiata.\r\nVuoi modificarla?")),
            Dialogs::vbQuestion | Dialogs::vbYesNoCancel,
            m_string.seleziona(QStringLiteral("Report"), QStringLiteral("Rapporto")));
        // Cancel keeps the dialog open; No closes it without saving.
        if (answer == Dialogs::vbCancel)
            return;
        if (answer == Dialogs::vbYes) {
            updateHeader();
            saveHeader();
        }
    }
    QDialog::reject();
}

void showReportHeader(ReportHeader::Kind kind, int16_t language, const QString &workFolder, QWidget *owner) {
    // Without a current report the call returns silently. Without the PDF library registered, it
    // shows a message instead of the dialog.
    if (!CurrentReport::get())
        return;
    if (!ModulePdf::isRegisteredDll()) {
        Dialogs::msgBox(ModuleStrings::getString3(QStringLiteral("Function not available"),
                                                  QStringLiteral("Funzione non disponibile"), language),
                        Dialogs::vbInformation,
                        ModuleStrings::getString3(QStringLiteral("Export to pdf"),
                                                  QStringLiteral("Esporta in pdf"), language));
        return;
    }
    std::unique_ptr<FormReportHeader> dialog;
    // The kind chooses the subclass; both only pass their kind to FormReportHeader.
    if (kind == ReportHeader::Kind::Plov)
        dialog = std::make_unique<FormPLOVHeader>(owner);
    else
        dialog = std::make_unique<FormZULHeader>(owner);
    dialog->initialize(language, workFolder);
    dialog->setModal(true);
    // exec blocks until the dialog closes; the unique_ptr then deletes the dialog together with
    // its child widgets.
    dialog->exec();
}
