/*
 * Builds a six-page help dialog that walks through giving the instrument's USB serial adapter a
 * COM number, each page pairing a schematic drawing with English or Italian instructions. The
 * constructor paints all six pictures once with drawPage into hidden labels sized to their own
 * rectangles. showEvent runs Form_Load on the first show only; it sets the captions and shows page
 * 1. Back and Next move m_page within 1 to kPages and call VisualizzaImmagine, which shows the
 * matching picture, enables the buttons by position and fills the instruction and counter labels
 * from pageText, while End accepts the dialog.
 */
#include "FormHelpCommport.h"

#include "ModuleControls.h"
#include "ModuleError.h"
#include "PictureBox.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {

using ModuleControls::twipsRect;

// Object name handed to each ModuleError::Trace opened in this form.
const QString kObject = QStringLiteral("Form - FormHelpCommport");
// Number of help pages: it bounds m_page, sizes the places table and the Image loop, and must
// agree with the fixed "/ 6" counter text and the six cases of pageText.
constexpr int kPages = 6;

// --- The pictures: schematic drawings of the window each step opens ----------

const QColor kTitleBar(0, 84, 166);
// Face colour of drawn windows; buttons and tabs use lighter or darker shades of it.
const QColor kFace(236, 236, 236);
// Outline colour of markElement, the highlight on the element each step asks the user to click.
const QColor kMark(220, 0, 0);

// A window with a title bar; returns its client rectangle.
QRect drawWindow(QPainter &p, const QRect &r, const QString &title) {
    // The one-pixel frame is drawn first, then an 18-pixel title bar inside it; the returned
    // client area is inset 6 on the sides and bottom and 24 at the top to clear the bar, so a 300
    // by 130 window yields a 288 by 100 client area.
    p.setPen(Qt::black);
    p.setBrush(kFace);
    p.drawRect(r);
    // Starts one pixel in so the bar fills the inside of the outline without covering it.
    const QRect bar(r.left() + 1, r.top() + 1, r.width() - 1, 18);
    p.fillRect(bar, kTitleBar);
    p.setPen(Qt::white);
    p.drawText(bar.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
    p.setPen(Qt::black);
    return r.adjusted(6, 24, -6, -6);
}

// The face is a shade lighter than the window face so the button stands out from the window behind
// it.
void drawButton(QPainter &p, const QRect &r, const QString &text) {
    p.setPen(Qt::black);
    p.setBrush(kFace.lighter(104));
    p.drawRect(r);
    p.drawText(r, Qt::AlignCenter, text);
}

void drawField(QPainter &p, const QRect &r, const QString &text) {
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(r);
    // Text is inset 4 pixels so it does not touch the field's left border.
    p.drawText(r.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
}

// The element the step's instruction points at.
void markElement(QPainter &p, const QRect &r) {
    // The rounded outline sits 3 pixels outside the element on each side and has no fill, so the
    // marked element stays readable under it.
    p.setPen(QPen(kMark, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(-3, -3, 3, 3), 4, 4);
}

// Draws one device-tree node: an 8-pixel expander box with a minus sign, then the label 14 pixels
// to the right in a 220 by 16 box.
void drawTreeLine(QPainter &p, int x, int y, const QString &text, bool open, bool marked) {
    p.setPen(Qt::black);
    p.drawRect(x, y + 4, 8, 8);
    p.drawLine(x + 2, y + 8, x + 6, y + 8);
    // A closed node gets the vertical stroke that turns the minus into a plus.
    if (!open)
        p.drawLine(x + 4, y + 6, x + 4, y + 10);
    const QRect label(x + 14, y, 220, 16);
    p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, text);
    // The mark follows the measured text width plus 4 rather than the fixed 220-pixel label box.
    if (marked)
        markElement(p, QRect(label.left(), label.top(), p.fontMetrics().horizontalAdvance(text) + 4, 16));
}

// The instrument at the end of the USB cable, drawn along the bottom edge.
void drawConnection(QPainter &p, const QRect &area) {
    // The strip sits 34 pixels above the bottom of the area: the PC box at the left, the head-unit
    // box 100 pixels in from the right, both 28 high, with the caption in the 16 pixels above the
    // cable.
    const int y = area.bottom() - 34;
    const QRect pc(area.left() + 10, y, 70, 28);
    const QRect head(area.right() - 100, y, 90, 28);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(pc);
    p.drawText(pc, Qt::AlignCenter, QStringLiteral("PC"));
    p.setBrush(QColor(255, 255, 160));
    p.drawRect(head);
    p.drawText(head, Qt::AlignCenter, QStringLiteral("Head unit"));
    // A dashed two-pixel pen draws the cable between the boxes' vertical centres; the plain black
    // pen is restored for the caption.
    p.setPen(QPen(Qt::black, 2, Qt::DashLine));
    p.drawLine(pc.right(), pc.center().y(), head.left(), head.center().y());
    p.setPen(Qt::black);
    p.drawText(QRect(pc.right(), y - 16, head.left() - pc.right(), 16), Qt::AlignCenter,
               QStringLiteral("USB - COM 1..16"));
}

// Paints one page's picture at exactly the given size, so its label shows it unscaled. Pages 2 and
// 3 share the device tree, pages 4 and 5 share the properties window, and page 6 or any other
// number falls to the advanced-settings drawing.
QPixmap drawPage(int page, const QSize &size) {
    QPixmap pixmap(size);
    pixmap.fill(QColor(128, 128, 128));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(PictureBox::defaultFont());
    // Drawing stays inside 8 pixels from the top and left and 9 from the right and bottom, leaving
    // a grey border.
    const QRect area = pixmap.rect().adjusted(8, 8, -9, -9);
    switch (page) {
    // The Run box, with both the command field and OK marked.
    case 1: {
        const QRect c =
            drawWindow(p, QRect(area.left() + 30, area.top() + 20, 300, 130), QStringLiteral("Run"));
        p.drawText(QRect(c.left(), c.top(), c.width(), 20), Qt::AlignLeft, QStringLiteral("Open:"));
        const QRect field(c.left() + 50, c.top(), 200, 20);
        drawField(p, field, QStringLiteral("devmgmt.msc"));
        markElement(p, field);
        const QRect ok(c.right() - 150, c.bottom() - 26, 70, 24);
        drawButton(p, ok, QStringLiteral("OK"));
        markElement(p, ok);
        drawButton(p, QRect(c.right() - 72, c.bottom() - 26, 70, 24), QStringLiteral("Cancel"));
        break;
    }
    case 2:
    case 3: {
        const QRect c = drawWindow(p, QRect(area.left() + 10, area.top() + 10, area.width() - 20, 230),
                                   QStringLiteral("Gestione periferiche"));
        int y = c.top() + 4;
        drawTreeLine(p, c.left(), y, QStringLiteral("Computer"), false, false);
        y += 20;
        drawTreeLine(p, c.left(), y, QStringLiteral("Controller USB (Universal serial bus)"), false, false);
        y += 20;
        // Page 2 marks the closed Ports node; page 3 shows it open and marks its USB serial entry
        // instead.
        drawTreeLine(p, c.left(), y, QStringLiteral("Porte (COM e LPT)"), page == 3, page == 2);
        // The two child entries are indented 34 pixels, past the parent's expander box.
        if (page == 3) {
            y += 20;
            const QString port = QStringLiteral("USB Serial Port (COM21)");
            p.drawText(QRect(c.left() + 34, y, 240, 16), Qt::AlignVCenter | Qt::AlignLeft, port);
            markElement(p, QRect(c.left() + 34, y, p.fontMetrics().horizontalAdvance(port) + 4, 16));
            y += 20;
            p.drawText(QRect(c.left() + 34, y, 240, 16), Qt::AlignVCenter | Qt::AlignLeft,
                       QStringLiteral("Porta di comunicazione (COM1)"));
        }
        // The last node follows whatever lines came before, so on page 3 it sits 40 pixels lower.
        y += 20;
        drawTreeLine(p, c.left(), y, QStringLiteral("Schede di rete"), false, false);
        break;
    }
    // Tab widths are the measured text plus 14, laid side by side. Page 4 marks the port-settings
    // tab; page 5 shows it selected and marks the Advanced button under the settings.
    case 4:
    case 5: {
        const QRect c = drawWindow(p, QRect(area.left() + 4, area.top() + 10, area.width() - 8, 250),
                                   QStringLiteral("Proprietà - USB Serial Port (COM21)"));
        const QStringList tabs{QStringLiteral("Generale"), QStringLiteral("Impostazioni della porta"),
                               QStringLiteral("Driver")};
        int x = c.left();
        for (int i = 0; i < tabs.size(); ++i) {
            const int w = p.fontMetrics().horizontalAdvance(tabs.at(i)) + 14;
            const QRect tab(x, c.top(), w, 20);
            // The selected tab takes the plain face colour; the others take a darker shade.
            p.setBrush(i == 1 && page == 5 ? kFace : kFace.darker(106));
            p.setPen(Qt::black);
            p.drawRect(tab);
            p.drawText(tab, Qt::AlignCenter, tabs.at(i));
            if (i == 1 && page == 4)
                markElement(p, tab);
            x += w;
        }
        if (page == 5) {
            // The settings rows start 34 pixels below the client top and are 22 pixels apart; the
            // Advanced button sits 8 pixels below the last row.
            int y = c.top() + 34;
            const QStringList rows{QStringLiteral("Bit per secondo:  115200"),
                                   QStringLiteral("Bit di dati:  8"), QStringLiteral("Parità:  Nessuno"),
                                   QStringLiteral("Bit di stop:  1")};
            for (const QString &row : rows) {
                p.drawText(QRect(c.left() + 20, y, 260, 18), Qt::AlignVCenter | Qt::AlignLeft, row);
                y += 22;
            }
            const QRect advanced(c.left() + 20, y + 8, 100, 24);
            drawButton(p, advanced, QStringLiteral("Avanzate..."));
            markElement(p, advanced);
        }
        break;
    }
    // Page 6: the COM-number field is marked and its list is drawn open beneath it.
    default: {
        const QRect c = drawWindow(p, QRect(area.left() + 4, area.top() + 10, area.width() - 8, 250),
                                   QStringLiteral("Impostazioni avanzate per COM21"));
        p.drawText(QRect(c.left(), c.top() + 4, 120, 20), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("Numero porta COM:"));
        const QRect combo(c.left() + 124, c.top() + 4, 120, 20);
        drawField(p, combo, QStringLiteral("COM5"));
        markElement(p, combo);
        // The open list: numbers 1 to 16, some of them already in use.
        int y = combo.bottom() + 2;
        // Draws COM3 to COM8 in 16-pixel rows, COM5 highlighted as the chosen entry and COM3 and
        // COM4 tagged as in use.
        for (int n = 3; n <= 8; ++n) {
            const QRect row(combo.left(), y, combo.width(), 16);
            p.setPen(Qt::black);
            p.setBrush(n == 5 ? QColor(0, 120, 215) : QColor(Qt::white));
            p.drawRect(row);
            p.setPen(n == 5 ? Qt::white : Qt::black);
            p.drawText(row.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       QStringLiteral("COM") + QString::number(n) +
                           (n == 3 || n == 4 ? QStringLiteral(" (in uso)") : QString()));
            y += 16;
        }
        p.setPen(Qt::black);
        break;
    }
    }
    // Drawn after the switch, so every page shows the PC-to-instrument link along its bottom edge.
    drawConnection(p, area);
    return pixmap;
}

} // namespace

// Sizes are written in twips divided by 15, so the window is fixed at 509 by 568 pixels.
FormHelpCommport::FormHelpCommport(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Help for the instrument setup"));
    // Only the title and the close button are shown: no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(7635 / 15, 8520 / 15);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(171, 171, 171)); // the application-workspace colour
    setPalette(pal);

    LblIstruzioni = new QLabel(this);
    LblIstruzioni->setGeometry(twipsRect(90, 90, 7395, 2040));
    LblIstruzioni->setWordWrap(true);
    LblIstruzioni->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f(PictureBox::mapFontFamily(QStringLiteral("MS Sans Serif")));
    f.setPointSizeF(9.75);
    LblIstruzioni->setFont(f);
    // One rectangle per page, index 0 for page 1. Pages 3 and 4 are narrower and shifted right,
    // and page 6 starts higher to leave room for the open list.
    const QRect places[kPages] = {twipsRect(75, 2580, 7440, 5250),   twipsRect(75, 2580, 7440, 5250),
                                  twipsRect(1785, 2550, 4755, 5250), twipsRect(1785, 2550, 4740, 5250),
                                  twipsRect(105, 2550, 7335, 5250),  twipsRect(75, 2250, 7380, 5250)};
    for (int i = 0; i < kPages; ++i) {
        Image[i] = new QLabel(this);
        Image[i]->setGeometry(places[i]);
        // drawPage counts pages from 1, hence i + 1, and draws at the label's own size.
        Image[i]->setPixmap(drawPage(i + 1, places[i].size()));
        Image[i]->setObjectName(QStringLiteral("Image") + QString::number(i + 1));
        // All pictures start hidden; VisualizzaImmagine reveals the current one.
        Image[i]->hide();
    }
    LblSchermata = new QLabel(this);
    LblSchermata->setGeometry(twipsRect(90, 8100, 825, 240));
    LblSchermata->setAlignment(Qt::AlignCenter);
    CmdIndietro = new QPushButton(QStringLiteral("Back"), this);
    CmdIndietro->setGeometry(twipsRect(2475, 8010, 1500, 420));
    CmdAvanti = new QPushButton(QStringLiteral("Next"), this);
    CmdAvanti->setGeometry(twipsRect(4230, 8010, 1500, 420));
    CmdFine = new QPushButton(QStringLiteral("End"), this);
    CmdFine->setGeometry(twipsRect(5985, 8010, 1500, 420));

    connect(CmdAvanti, &QPushButton::clicked, this, &FormHelpCommport::CmdAvanti_Click);
    connect(CmdIndietro, &QPushButton::clicked, this, &FormHelpCommport::CmdIndietro_Click);
    connect(CmdFine, &QPushButton::clicked, this, &QDialog::accept);
}

// Only the language is kept. It must be set before the first show for the captions to follow it,
// because Form_Load and its SetLanguage run only once.
void FormHelpCommport::initialize(int language) {
    m_string.setLingua(language);
}

void FormHelpCommport::showEvent(QShowEvent *event) {
    // Later shows skip Form_Load, so the dialog reopens on the page the user left.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void FormHelpCommport::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    SetLanguage();
    // The first show always starts at page 1.
    m_page = 1;
    VisualizzaImmagine();
}

void FormHelpCommport::SetLanguage() {
    // The English title already set in the constructor is paired with its Italian counterpart.
    setWindowTitle(
        m_string.seleziona(windowTitle(), QStringLiteral("Aiuto per le impostazioni dello strumento")));
    m_string.setCaption(CmdIndietro, QStringLiteral("Indietro"));
    m_string.setCaption(CmdAvanti, QStringLiteral("Avanti"));
    m_string.setCaption(CmdFine, QStringLiteral("Fine"));
}

void FormHelpCommport::CmdAvanti_Click() {
    // Next stops at the last page; the page is redrawn anyway.
    if (m_page < kPages)
        ++m_page;
    VisualizzaImmagine();
}

void FormHelpCommport::CmdIndietro_Click() {
    // Back stops at page 1.
    if (m_page > 1)
        --m_page;
    VisualizzaImmagine();
}

void FormHelpCommport::VisualizzaImmagine() {
    ModuleError::Trace trace(kObject, QStringLiteral("VisualizzaImmagine"));
    // Exactly one picture is visible: the one whose page number matches m_page.
    for (int i = 0; i < kPages; ++i)
        Image[i]->setVisible(i + 1 == m_page);
    // On page 1 Back is disabled, and on page 6 Next is.
    CmdAvanti->setEnabled(m_page < kPages);
    CmdIndietro->setEnabled(m_page > 1);
    // The label breaks its lines at LF; the texts themselves keep their CR LF.
    LblIstruzioni->setText(
        pageText(m_page, m_string.lingua()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Gives, for example, "3 / 6"; the total is written out rather than taken from kPages.
    LblSchermata->setText(QString::number(m_page) + QStringLiteral(" / 6"));
}

QString FormHelpCommport::pageText(int page, int language) {
    // Only language 1 gives Italian; any other value gives English.
    const bool italian = language == 1;
    // Closing line shared by the steps that open a new window.
    const QString seeWindow = italian ? QStringLiteral("Si dovrebbe vedere la finestra mostrata sotto.")
                                      : QStringLiteral("You will see this window.");
    QStringList lines;
    switch (page) {
    case 1:
        lines =
            italian
                ? QStringList{QStringLiteral("Per cambiare la porta di comunicazione:"),
                              QStringLiteral("Click Start e Esegui."), QStringLiteral("Scrivi devmgmt.msc."),
                              QStringLiteral("Click il bottone OK."), seeWindow}
                : QStringList{QStringLiteral("To Change COM Port:"), QStringLiteral("Click Start and Run."),
                              QStringLiteral("Type devmgmt.msc."), QStringLiteral("Click the ok botton."),
                              seeWindow};
        break;
    case 2:
        lines = {italian ? QStringLiteral("Fare doppio click sulla voce: Porte (COM e LPT).")
                         : QStringLiteral("Doubly click the item: Porte (COM e LPT)."),
                 seeWindow};
        break;
    case 3:
        lines = {italian ? QStringLiteral("Fare doppio click sulla voce USB Serial Port ...")
                         : QStringLiteral("Doubly click on USB Serial Port ..."),
                 seeWindow};
        break;
    case 4:
        lines = {italian ? QStringLiteral("Click su Impostazioni della porta.")
                         : QStringLiteral("Click on Impostazioni della porta."),
                 seeWindow};
        break;
    case 5:
        lines = {italian ? QStringLiteral("Click su Avanzate.") : QStringLiteral("Click on Advanced."),
                 seeWindow};
        break;
    case 6:
        // Page 6 ends the steps and adds a note, with an empty entry that leaves a blank line
        // between them; the Italian note uses fromUtf8 for its accented letters.
        lines =
            italian
                ? QStringList{QStringLiteral("Ora click su Numero porta COM."),
                              QStringLiteral(
                                  "Seleziona un numbero di COM compreso tra 1 e 16 che, se possibile, "
                                  "non sia (in uso)."),
                              QStringLiteral("Chiudere tutte le finestre Gestione periferiche."), QString(),
                              QString::fromUtf8(
                                  "Nota: quando si cambia porta assegnando una (in uso), la "
                                  "periferica che la stava usando potrebbe non funzionare più. In "
                                  "questo caso, è necessario installare nuovamente la periferica.")}
                : QStringList{
                      QStringLiteral("Now click on item Numero porta COM."),
                      QStringLiteral("Select a COM number from 1 to 16 that, if it is possible, not is "
                                     "(in uso)."),
                      QStringLiteral("Close all windows Gestione periferiche."), QString(),
                      QStringLiteral("Note: when changing the port, the peripheral equipment could not "
                                     "shift to the new port, and run smoothly. Under this situation, "
                                     "please kindly unload the equipment and install again.")};
        break;
    default:
        break;
    }
    // A page outside 1 to 6 leaves the list empty and returns an empty string.
    return lines.join(QStringLiteral("\r\n"));
}
