#include "ClassApplication.h"

#include "ModuleError.h"

#include <QApplication>
#include <QWidget>

namespace {
const QString kObject = QStringLiteral("Class - ClassApplication");
}

ClassApplication::ClassApplication(Environment environment) : m_environment(std::move(environment)) {
    resetValues();
}

ClassApplication::~ClassApplication() {
    // The program's state outlives the application object of Qt: a window
    // left then goes with the process.
    if (m_status && QCoreApplication::instance())
        delete m_status.data();
}

void ClassApplication::resetValues() {
    m_language = 0;
}

void ClassApplication::initialize(int language) {
    ModuleError::Trace t(kObject, QStringLiteral("initialize"));
    m_language = language;
}

void ClassApplication::startApp() {
    ModuleError::Trace t(kObject, QStringLiteral("startApp"));
    if (!m_status) {
        m_status = new FormStatus(m_environment.pollIntervalMs);
        m_status->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_status->initialize(m_environment.system, m_environment.communication, m_language,
                         m_environment.statusSettings);
    m_status->show();
}

void ClassApplication::endApp() {
    if (m_ending)
        return;
    m_ending = true;
    ModuleError::Trace t(kObject, QStringLiteral("endApp"));
    if (m_status)
        m_status->unload();
    // Every other window goes the ordinary way (the closing main window is
    // already on its way and is passed over by Qt), dialogs first.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (w->isVisible() && w->isModal())
            w->close();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->close();
    if (m_environment.quit)
        m_environment.quit(0);
    else
        QCoreApplication::exit(0);
}

void ClassApplication::startAcquisition() {
    if (m_status)
        m_status->setEnable(false);
}

void ClassApplication::endAcquisition() {
    if (m_status)
        m_status->setEnable(true);
}
