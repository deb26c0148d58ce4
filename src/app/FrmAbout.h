#pragma once
// The About window: the program's name and version.

#include <QDialog>

class QLabel;
class QPushButton;

class FrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit FrmAbout(QWidget *parent = nullptr);
    void initialize(int language);
    static QString versionText();

    QLabel *lblVersion;
    QPushButton *Command1;
};
