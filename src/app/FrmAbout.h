#pragma once
// The About window: the program's name and version over its picture (the
// program's own mark with its description), and the web address below.

#include "ClassString.h"

#include <QDialog>
#include <QPixmap>

class QLabel;
class QPushButton;

class FrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit FrmAbout(QWidget *parent = nullptr);
    // 0 English, 1 Italian; the window is in English without it.
    void initialize(int language);
    static QString versionText();
    static QString webAddress();
    // The picture: the program's own mark and name.
    static QPixmap picture(const QSize &size);
    // The program's description shown on the picture.
    static QString description(int language);

    QLabel *lblVersion;
    QLabel *Image1;
    QLabel *lblDescription;
    QLabel *lblWeb;
    QPushButton *Command1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void SetLingua();

    ClassString m_string;
    bool m_loaded = false;
};
