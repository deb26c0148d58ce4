/*
 * Read-only viewer of the program folder's system.log. The constructor builds the dialog around an
 * unwrapped, fixed-font text box. The first show reads the file once, and every resize stretches
 * the box over the whole dialog.
 */
#include "FormLog.h"

#include "ModuleError.h"
#include "PictureBox.h"
#include "ProgramFolder.h"
#include "TextFile.h"

#include <QDir>
#include <QPlainTextEdit>

namespace {
const QString kObject = QStringLiteral("Form - FormLog");
} // namespace

FormLog::FormLog(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Log"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    txtTesto = new QPlainTextEdit(this);
    txtTesto->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtTesto->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtTesto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont courier(PictureBox::mapFontFamily(QStringLiteral("Courier New")));
    courier.setPointSizeF(8.25);
    txtTesto->setFont(courier);
    // Designed size in twips, at 15 twips per pixel: 484 by 208 pixels.
    resize(7260 / 15, 3120 / 15);
}

void FormLog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Qt sends a show event at every show. The flag keeps a dialog shown again on the text of its
    // first load, without reading the file a second time.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

void FormLog::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    QString text;
    // A missing log shows an empty box.
    if (!TextFile::readText(QDir(programFolder()).filePath(QStringLiteral("system.log")), text))
        text.clear();
    // The file's CRLF line ends become the single \n the text box works with.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtTesto->setPlainText(text);
}

void FormLog::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    // The text box fills the window, whatever its size.
    txtTesto->setGeometry(0, 0, qMax(0, width()), qMax(0, height()));
}
