/*
 * Asks for English or Italian in a small fixed dialog with bold text, shows its own captions in
 * the language passed to initialize, and records the choice as 0 or 1 when Ok is pressed.
 */
#include "FrmLingua.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FrmLingua::FrmLingua(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Orvano"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // 2775 / 15 = 185 by 2790 / 15 = 186 pixels.
    setFixedSize(2775 / 15, 2790 / 15);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Select program language:"), this);
    Label1->setWordWrap(true);
    OptLinguaInglese = new QRadioButton(QStringLiteral("English"), this);
    OptLinguaItaliano = new QRadioButton(QStringLiteral("Italian"), this);
    Command1 = new QPushButton(QStringLiteral("Ok"), this);
    Command1->setDefault(true);
    layout->addWidget(Label1);
    layout->addWidget(OptLinguaInglese);
    layout->addWidget(OptLinguaItaliano);
    layout->addWidget(Command1);
    // English is preselected, and it stays selected when initialize gets a value other than 0 or
    // 1.
    OptLinguaInglese->setChecked(true);
    connect(Command1, &QPushButton::clicked, this, &FrmLingua::Command1_Click);
}

void FrmLingua::initialize(int language) {
    m_language = language;
    SetLingua();
    if (language == 0)
        OptLinguaInglese->setChecked(true);
    else if (language == 1)
        OptLinguaItaliano->setChecked(true);
}

void FrmLingua::SetLingua() {
    // The English captions come from the constructor, so only Italian needs new text.
    if (m_language != 1)
        return;
    Label1->setText(QStringLiteral("Seleziona la lingua del programma:"));
    OptLinguaInglese->setText(QStringLiteral("Inglese"));
    OptLinguaItaliano->setText(QStringLiteral("Italiano"));
}

void FrmLingua::Command1_Click() {
    // Any state other than Italian checked counts as English.
    m_chosen = OptLinguaItaliano->isChecked() ? 1 : 0;
    accept();
}
