/*
 * Builds a fixed-size dialog that lists each CMP's coordinate and fold in a two-column grid: row 0
 * is the header and row r+1 holds m_rows[r]. cmdOk_Click records either "all", when the check box
 * is ticked, or the chosen row and its coordinate, and then accepts. cmdCancel_Click clears both
 * and rejects. choose runs the dialog modally and returns choice().
 */
#include "FormListCmp.h"

#include "ClassGrid.h"
#include "DialogService.h"
#include "FlexGrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

FormListCmp::FormListCmp(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("List CMP"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMinMaxButtonsHint);
    setFixedSize(300, 360);
    Label1 = new QLabel(QStringLiteral("Select CMP to process"), this);
    Label1->setGeometry(12, 8, 276, 20);
    grdCmp = new FlexGrid(this);
    grdCmp->setObjectName(QStringLiteral("grdCmp"));
    grdCmp->setGeometry(12, 32, 276, 260);
    chkAll = new QCheckBox(QStringLiteral("Select all"), this);
    chkAll->setGeometry(12, 298, 200, 20);
    chkAll->hide();
    cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(12, 322, 130, 28);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(158, 322, 130, 28);
    connect(cmdOk, &QPushButton::clicked, this, &FormListCmp::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FormListCmp::cmdCancel_Click);
}

FormListCmp::~FormListCmp() = default;

void FormListCmp::initialize(const CmpPoints &cmpS, int language) {
    languageStrings.setLingua(language);
    // Resetting the selection here means a dialog that is initialised again reports nothing left
    // over from an earlier run.
    m_areSelectedAll = false;
    m_selectedCmpCoordinate.clear();
    m_selectedRow = -1;
    setLanguage();
    m_rows = ModuleReflection::getCmpsFold(cmpS);
    cmpGrid = std::make_unique<ClassGrid>();
    cmpGrid->initialize(grdCmp, 1, 1, 2, 0, true, true, false, true, true);
    // Each of the two columns takes half of the grid's width.
    const auto half = static_cast<int32_t>(cmpGrid->getGridWidth() / 2);
    cmpGrid->initializeColumn(
        0, languageStrings.seleziona(QStringLiteral("Coordinate"), QStringLiteral("Coordinata")), 0, half);
    cmpGrid->initializeColumn(
        1, languageStrings.seleziona(QStringLiteral("Fold"), QStringLiteral("Copertura")), 0, half);
    // One header row plus one row per CMP, capped at 32767 because the grid counts rows in
    // int16_t; with 40000 CMPs, rows 1..32766 are filled with the first 32766 entries.
    cmpGrid->setNumberOfRows(static_cast<int16_t>(std::min<size_t>(m_rows.size() + 1, 32767)));
    for (size_t r = 0; r < m_rows.size() && r + 1 < 32767; ++r) {
        cmpGrid->printOnCell(static_cast<int16_t>(r + 1), 0, m_rows[r].coordinateText);
        cmpGrid->printOnCell(static_cast<int16_t>(r + 1), 1, m_rows[r].foldText);
    }
    // With the header row current, pressing Ok before clicking a CMP row falls through to the
    // "None CMP selected" message.
    cmpGrid->hightlightRow(0);
}

void FormListCmp::setLanguage() {
    if (languageStrings.lingua() != 1)
        return;
    setWindowTitle(QStringLiteral("Lista CMP"));
    chkAll->setText(QStringLiteral("Seleziona tutti"));
    cmdCancel->setText(QStringLiteral("Annulla"));
    cmdOk->setText(QStringLiteral("Ok"));
    Label1->setText(QStringLiteral("Seleziona il CMP da analizzare"));
}

void FormListCmp::cmdOk_Click() {
    // A ticked "Select all" wins over any current row and leaves m_selectedRow at -1.
    if (chkAll->isChecked()) {
        m_areSelectedAll = true;
        accept();
        return;
    }
    const int row = grdCmp->row();
    // Grid row r maps to fold-table index r-1, so row 3 gives m_selectedRow 2; row 0 (the header)
    // or an out-of-range row shows the message and keeps the dialog open.
    if (row > 0 && row < grdCmp->rows()) {
        m_selectedRow = row - 1;
        m_selectedCmpCoordinate = grdCmp->textMatrix(row, 0);
        accept();
        return;
    }
    Dialogs::msgBox(languageStrings.seleziona(QStringLiteral("None CMP selected"),
                                              QStringLiteral("Nessun CMP selezionato")),
                    Dialogs::vbOKOnly);
}

void FormListCmp::cmdCancel_Click() {
    // Cancel clears every part of the choice, so choice() after a cancel reads as nothing chosen.
    m_areSelectedAll = false;
    m_selectedCmpCoordinate.clear();
    m_selectedRow = -1;
    reject();
}

CmpChoice FormListCmp::choose(const CmpPoints &points, int language, QWidget *parent) {
    FormListCmp dialog(parent);
    dialog.initialize(points, language);
    dialog.exec();
    return dialog.choice();
}
