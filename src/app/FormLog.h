#pragma once
// The recordings log viewer: shows "system.log" of the program folder as it is
// when the window opens. Nothing typed into it is ever written back.

#include <QDialog>

class QPlainTextEdit;

class FormLog : public QDialog {
    Q_OBJECT
public:
    explicit FormLog(QWidget *parent = nullptr);

    QPlainTextEdit *txtTesto;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Form_Load();
    bool m_loaded = false;
};
