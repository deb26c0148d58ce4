#pragma once
// The application object: its event dispatch hands any run-time error that no
// procedure handled to the central error box.

#include <QApplication>

class OrvanoApplication : public QApplication {
public:
    OrvanoApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
