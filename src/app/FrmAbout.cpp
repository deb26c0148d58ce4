#include "FrmAbout.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FrmAbout::FrmAbout(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(5400 / 15, 3690 / 15);
    setStyleSheet(QStringLiteral("QDialog { background-color: rgb(214, 240, 241); }"));
    auto *layout = new QVBoxLayout(this);
    lblVersion = new QLabel(versionText(), this);
    QFont f(QStringLiteral("Sans Serif"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    lblVersion->setFont(f);
    lblVersion->setStyleSheet(QStringLiteral("color: rgb(0, 0, 64);"));
    lblVersion->setAlignment(Qt::AlignCenter);
    auto *body = new QLabel(QStringLiteral("Orvano\nMultichannel engineering seismograph"), this);
    body->setAlignment(Qt::AlignCenter);
    body->setFont(f);
    body->setStyleSheet(QStringLiteral("color: rgb(0, 0, 64);"));
    Command1 = new QPushButton(QStringLiteral("Ok"), this);
    Command1->setDefault(true);
    layout->addWidget(lblVersion);
    layout->addWidget(body, 1);
    layout->addWidget(Command1, 0, Qt::AlignCenter);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}

void FrmAbout::initialize(int language) {
    if (language == 1)
        setWindowTitle(QStringLiteral("Informazioni"));
}

QString FrmAbout::versionText() {
    return QStringLiteral("Orvano V.%1.%2.%3")
        .arg(ORVANO_VERSION_MAJOR)
        .arg(ORVANO_VERSION_MINOR)
        .arg(ORVANO_VERSION_PATCH);
}
