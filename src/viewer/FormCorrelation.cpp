/*
 * A modal dialog that shows the per-channel autocorrelations beside their stack, lets the stack's
 * pick be moved from its menu, and collects the noise, window length and filter length. initialize
 * must be called before the dialog is shown. The first show builds the layout, marks, panels and
 * noise list; later resizes only re-place and redraw. Moving the stack's pick refreshes the lag
 * label, which Continue checks against the filter length through CorrelationDialogModel. Every
 * close stores the four results in done, and doContinue tells the caller which way the dialog
 * ended.
 */
#include "FormCorrelation.h"

#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "CorrelationDialogModel.h"
#include "DialogService.h"
#include "ModuleControls.h"
#include "ModuleError.h"
#include "ModuleGraphicObject.h"
#include "UserSismogram.h"
#include "Vb.h"
#include "WindowOwner.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kObject = QStringLiteral("Form - FormCorrelation");
// Positions and sizes are given in twips and divided by this to get pixels: 9870 by 7455 twips is
// 658 by 497 pixels.
constexpr int kTwips = 15;
// Pick marks: a short red-brown stroke across the channel at its pick.
constexpr int32_t kMarkColor = 16576;

void addMark(GraphicObjectCollection &marks, int channel, double pick) {
    // Each mark runs from 0.4 below to 0.4 above the channel number at the pick sample. It is
    // tagged with the channel number, the same tag the menu handler uses to move it.
    ModuleGraphicObject::addGraphicObjectToCollection(marks, 1, channel - 0.4, pick, channel + 0.4, pick, 2,
                                                      kMarkColor, true, 0, 0, QString::number(channel));
}

} // namespace

// With no parent, the current owner window is used, so the modal dialog still has a window to sit
// over.
FormCorrelation::FormCorrelation(QWidget *parent) : QDialog(parent ? parent : WindowOwner::current()) {
    using ModuleControls::placeInTwips;
    setObjectName(QStringLiteral("FormCorrelation"));
    setWindowTitle(QStringLiteral("Waveform"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setModal(true);
    resize(9870 / kTwips, 7455 / kTwips);
    lblNoise = placeInTwips(new QLabel(QStringLiteral("Noise (%):"), this), 180, 225, 915, 195);
    cboNoise = placeInTwips(new QComboBox(this), 1215, 180, 780, 315);
    Label3 = placeInTwips(new QLabel(QStringLiteral("Window length (ms):"), this), 2280, 225, 2085, 195);
    txtWindowLength = placeInTwips(new QLineEdit(this), 4440, 180, 690, 285);
    Label2 = placeInTwips(new QLabel(QStringLiteral("Filter length (ms):"), this), 5400, 225, 1815, 195);
    txtFilterLength = placeInTwips(new QLineEdit(this), 7335, 180, 690, 285);
    Label1 = placeInTwips(new QLabel(QStringLiteral("Lag:"), this), 8235, 225, 510, 195);
    lblLag = placeInTwips(new QLabel(this), 8865, 225, 780, 195);
    UserSismogram1 = placeInTwips(new UserSismogram(this), 180, 675, 6720, 5640);
    UserSismogramStacked = placeInTwips(new UserSismogram(this), 7110, 675, 2580, 5640);
    cmdBreak = placeInTwips(new QPushButton(QStringLiteral("Break"), this), 7140, 6525, 1185, 735);
    cmdContinue = placeInTwips(new QPushButton(QStringLiteral("Continue"), this), 8505, 6525, 1185, 735);
    txtWindowLength->setObjectName(QStringLiteral("txtWindowLength"));
    txtFilterLength->setObjectName(QStringLiteral("txtFilterLength"));
    lblLag->setObjectName(QStringLiteral("lblLag"));
    // No button is the default: Enter is handled in keyPressEvent, which runs the Continue checks.
    cmdBreak->setAutoDefault(false);
    cmdContinue->setAutoDefault(false);
    // Centred over the parent's geometry when there is one.
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());

    connect(cmdContinue, &QPushButton::clicked, this, &FormCorrelation::cmdContinue_Click);
    connect(cmdBreak, &QPushButton::clicked, this, &FormCorrelation::cmdBreak_Click);
    connect(UserSismogramStacked, &UserSismogram::menuClick, this,
            &FormCorrelation::UserSismogramStacked_menuClick);
    // The two panels keep the same time window; the redraws ordered here raise
    // nothing, so the rules do not echo.
    auto follow = [](UserSismogram *from, UserSismogram *to) {
        connect(from, &UserSismogram::redrawn, to, [from, to] {
            // A panel not yet initialized has no view settings, so nothing is copied before
            // Form_Load.
            if (!from->orvanoGraphic() || !to->orvanoGraphic())
                return;
            to->orvanoGraphic()->setSamplesRange(from->orvanoGraphic()->pointZoom1(),
                                                 from->orvanoGraphic()->pointZoom2());
            to->draw();
        });
        connect(from, &UserSismogram::zoomPlaced, to, [from, to] {
            if (!from->orvanoGraphic() || !to->orvanoGraphic())
                return;
            to->orvanoGraphic()->setSampleOfZoom(from->orvanoGraphic()->pointZoom1());
            to->drawZoom();
        });
    };
    follow(UserSismogram1, UserSismogramStacked);
    follow(UserSismogramStacked, UserSismogram1);
}

FormCorrelation::~FormCorrelation() = default;

// The two recordings are kept as pointers and must outlive the dialog. The view settings are
// copied, so zooming here leaves the caller's view unchanged.
void FormCorrelation::initialize(ClassFileOrvano *fileOrvano, const ClassOrvanoGraphic &graphicOrvano,
                                 ClassFileOrvano *fileOrvanoStacked, int language) {
    m_file = fileOrvano;
    m_stacked = fileOrvanoStacked;
    m_view = graphicOrvano.copy();
    m_language.setLingua(language);
}

void FormCorrelation::showEvent(QShowEvent *event) {
    // Form_Load runs once, on the first show, so initialize must come before exec.
    const bool first = !m_loaded;
    if (first) {
        m_loaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
    // The size given before the first showing reached the window while it was
    // not loaded yet, and a window manager that keeps that size sends no other:
    // that first resize is run here, so the panels show their traces at once.
    if (first)
        Form_Resize();
}

void FormCorrelation::Form_Load() {
    ModuleError::Trace t(kObject, QStringLiteral("Form_Load"));
    setLanguage();
    // The layout is given the dialog's present size, in twips, before any control is added; later
    // resizes scale from it.
    m_layout.setParentFormDimensions(width() * kTwips, height() * kTwips);
    m_layout.add2(cmdBreak, 1, 0, 1, 0);
    m_layout.add2(cmdContinue, 1, 0, 1, 0);
    m_layout.add2(UserSismogram1, 0, 1, 0, 1);
    m_layout.add2(UserSismogramStacked, 1, 0, 0, 1);
    for (QWidget *w : std::initializer_list<QWidget *>{lblNoise, Label3, Label2, Label1, lblLag,
                                                       txtWindowLength, txtFilterLength, cboNoise})
        m_layout.add2(w, 1, 0, 0, 0);
    ModuleControls::addTextboxToCollection(&m_textBoxes, txtWindowLength, true);
    ModuleControls::addTextboxToCollection(&m_textBoxes, txtFilterLength, true);

    // One mark per channel at its automatic pick, read from the pick text.
    m_marks = std::make_shared<GraphicObjectCollection>();
    if (m_file)
        for (int c = 1; c <= m_file->numerocanali(); ++c)
            addMark(*m_marks, c, Vb::val(m_file->peak(c)));
    UserSismogram1->initialize(m_file, m_view.get(), static_cast<int16_t>(m_language.lingua()), m_marks);

    // The stack gets its own copy of the view settings; the follow links keep the two time windows
    // together.
    m_viewStacked = m_view ? m_view->copy() : nullptr;
    m_marksStacked = std::make_shared<GraphicObjectCollection>();
    if (m_stacked)
        for (int c = 1; c <= m_stacked->numerocanali(); ++c)
            addMark(*m_marksStacked, c, Vb::val(m_stacked->peak(c)));
    const QStringList items{
        m_language.seleziona(QStringLiteral("Pick select"), QStringLiteral("Seleziona il pick")),
        m_language.seleziona(QStringLiteral("Pick for spiking"),
                             QStringLiteral("Seleziona il pick per spiking"))};
    UserSismogramStacked->initialize(m_stacked, m_viewStacked.get(),
                                     static_cast<int16_t>(m_language.lingua()), m_marksStacked, items);

    cboNoise->clear();
    cboNoise->addItems(CorrelationDialogModel::noiseItems());
    // The first item, 0.1 percent, is chosen.
    cboNoise->setCurrentIndex(0);
    updateLagLabel();
    // Reset on each load, so only a Continue after this sets it.
    m_doContinue = false;
}

void FormCorrelation::setLanguage() {
    // Only language 1 replaces the English captions set in the constructor with the Italian ones.
    if (m_language.lingua() != 1)
        return;
    m_language.setCaption(this, QStringLiteral("Correlazione"));
    m_language.setCaption(lblNoise, QStringLiteral("Rumore (%):"));
    m_language.setCaption(Label3, QStringLiteral("Lunghezza della finestra (ms):"));
    m_language.setCaption(Label2, QStringLiteral("Lunghezza del filtro (ms):"));
    m_language.setCaption(Label1, QStringLiteral("Lag:"));
    m_language.setCaption(cmdBreak, QStringLiteral("Annulla"));
    m_language.setCaption(cmdContinue, QStringLiteral("Continua"));
}

void FormCorrelation::updateLagLabel() {
    if (m_stacked)
        lblLag->setText(CorrelationDialogModel::lagText(*m_stacked));
}

void FormCorrelation::UserSismogramStacked_menuClick(int menuIndex, double graphicX, double graphicY,
                                                     double pictureWidth, double pictureHeight) {
    ModuleError::Trace t(kObject, QStringLiteral("UserSismogramStacked_menuClick"));
    // Only menu items 1 and 2 act; a click before initialize finds no recording and does nothing.
    if ((menuIndex != 1 && menuIndex != 2) || !m_stacked || !m_viewStacked)
        return;
    const int channel = m_viewStacked->getChannel(m_stacked->numerocanali(), static_cast<float>(graphicX),
                                                  static_cast<float>(graphicY), pictureWidth, pictureHeight);
    // Item 1 takes the sample under the click as the pick; item 2 sets it to sample 1.
    const int32_t pick =
        menuIndex == 1 ? m_viewStacked->getSample(m_stacked->NumeroCampioni(), static_cast<float>(graphicX),
                                                  static_cast<float>(graphicY), pictureWidth, pictureHeight)
                       : 1;
    // The pick is written back into the stacked recording, which DeconvolutionCommand reads as the
    // lag. The mark is then moved and the label refreshed, so Continue checks the new lag.
    m_stacked->setPeak(static_cast<int16_t>(channel), Vb::str(pick));
    ModuleGraphicObject::modifyAndDrawGraphicObject(UserSismogramStacked, channel - 0.4, pick, channel + 0.4,
                                                    pick, 1, QString::number(channel));
    updateLagLabel();
}

void FormCorrelation::cmdContinue_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("cmdContinue_Click"));
    const QString message = CorrelationDialogModel::checkContinue(
        txtWindowLength->text(), txtFilterLength->text(), lblLag->text(), m_language.lingua());
    // A refused value shows its message and leaves the dialog open with doContinue still false.
    if (!message.isEmpty()) {
        Dialogs::msgBox(message, Dialogs::vbExclamation);
        return;
    }
    m_doContinue = true;
    accept();
}

void FormCorrelation::cmdBreak_Click() {
    reject();
}

// Overriding done catches accept, reject and the close button alike, so the four results are
// stored however the dialog ends. The caller reads them only when doContinue is true.
void FormCorrelation::done(int result) {
    const auto r = CorrelationDialogModel::results(cboNoise->currentText(), lblLag->text(),
                                                   txtFilterLength->text(), txtWindowLength->text());
    m_noise = r.noise;
    m_lag = r.lag;
    m_filterLength = r.filterLength;
    m_windowLength = r.windowLength;
    QDialog::done(result);
}

void FormCorrelation::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    // Before the first load the layout holds no controls, so resizes are ignored; showEvent runs
    // the first one.
    if (m_loaded)
        Form_Resize();
}

void FormCorrelation::Form_Resize() {
    ModuleError::Trace t(kObject, QStringLiteral("Form_Resize"));
    // The layout works in twips, so the pixel size is scaled up by kTwips before the controls are
    // placed.
    m_layout.resize2(width() * kTwips, height() * kTwips);
    UserSismogram1->draw();
    UserSismogramStacked->draw();
}

void FormCorrelation::keyPressEvent(QKeyEvent *event) {
    // Enter reads the boxes as typed: a comma not yet validated stops the number.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        cmdContinue_Click();
        return;
    }
    // Escape goes through reject too, so done still stores the results.
    if (event->key() == Qt::Key_Escape) {
        cmdBreak_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}
