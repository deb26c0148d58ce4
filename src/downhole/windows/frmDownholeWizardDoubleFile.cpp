/*
 * Lays out the two question labels above the three buttons in one fixed-size column. The header's
 * slots turn the answers into leave codes: 1 to keep both, -1 to replace the earlier file, 0 to
 * leave the new one out.
 */
#include "frmDownholeWizardDoubleFile.h"

#include <QLabel>
#include <QVBoxLayout>

frmDownholeWizardDoubleFile::frmDownholeWizardDoubleFile(QWidget *parent) : DownholeStepDialog(parent) {
    setObjectName(QStringLiteral("frmDownholeWizardDoubleFile"));
    setWindowTitle(QStringLiteral("Downhole"));
    // The texts are set only here; there is no language switch.
    Label1 = new QLabel(QStringLiteral("Two files exist with the same parameters."), this);
    Label2 = new QLabel(QStringLiteral("What do you want to do?"), this);
    cmdKeep = new QPushButton(QStringLiteral("Keep both"), this);
    cmdReplace = new QPushButton(QStringLiteral("Replace the previous file"), this);
    cmdNotAdd = new QPushButton(QStringLiteral("Not add the new file"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    for (QPushButton *b : {cmdKeep, cmdReplace, cmdNotAdd}) {
        // No default button: Enter answers nothing.
        b->setAutoDefault(false);
        b->setDefault(false);
        layout->addWidget(b);
    }
    // The window takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmdKeep, &QPushButton::clicked, this, &frmDownholeWizardDoubleFile::cmdKeep_Click);
    connect(cmdReplace, &QPushButton::clicked, this, &frmDownholeWizardDoubleFile::cmdReplace_Click);
    connect(cmdNotAdd, &QPushButton::clicked, this, &frmDownholeWizardDoubleFile::cmdNotAdd_Click);
}
