#include "classForm.h"

#include "ClassFile.h"
#include "ModuleError.h"
#include "ProgramFolder.h"
#include "Vb.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace {
const QString kObject = QStringLiteral("Class - classForm");
constexpr double kTwips = 15.0;

double wholeNumber(double v) {
    return Vb::round(v);
}
} // namespace

QString classForm::positionFileName(const QString &formName) {
    QString folder = programFolder();
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder + formName + QStringLiteral(".ini");
}

classForm::Placement classForm::applyPositionText(const QString &fileText, const Placement &present,
                                                  double screenWidth, double screenHeight) {
    Placement p;
    p.height = wholeNumber(present.height);
    p.left = wholeNumber(present.left);
    p.state = present.state;
    p.top = wholeNumber(present.top);
    p.width = wholeNumber(present.width);
    if (fileText.isEmpty())
        return p;
    ClassFile file;
    file.creaElementi(fileText);
    auto read = [&file](const QString &key, double &out) {
        if (file.voce(key) <= 0)
            return false;
        out = Vb::round(Vb::val(file.valore(key)));
        return true;
    };
    double v = 0;
    if (read(QStringLiteral("WindowHeight"), v) && v >= 0)
        p.height = v;
    if (read(QStringLiteral("WindowLeft"), v))
        p.left = (v > screenWidth || v < 0) ? 0 : v;
    if (read(QStringLiteral("WindowState"), v))
        p.state = (v < 0 || v > 2) ? 0 : static_cast<int>(v);
    if (read(QStringLiteral("WindowTop"), v))
        p.top = (v > screenHeight || v < 0) ? 0 : v;
    if (read(QStringLiteral("WindowWidth"), v) && v >= 0)
        p.width = v;
    return p;
}

QString classForm::positionText(const Placement &p) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("WindowHeight=") + Vb::cstr(p.height) + crlf + QStringLiteral("WindowLeft=") +
           Vb::cstr(p.left) + crlf + QStringLiteral("WindowState=") + QString::number(p.state) + crlf +
           QStringLiteral("WindowTop=") + Vb::cstr(p.top) + crlf + QStringLiteral("WindowWidth=") +
           Vb::cstr(p.width) + crlf;
}

classForm::Placement classForm::placementOf(const QWidget *form) {
    Placement p;
    if (!form)
        return p;
    // A minimized or maximized window keeps the rectangle it returns to.
    const QRect frame =
        form->isWindow() && (form->isMaximized() || form->isMinimized())
            ? form->normalGeometry().isValid() ? form->normalGeometry() : form->frameGeometry()
            : form->frameGeometry();
    p.height = frame.height() * kTwips;
    p.left = frame.x() * kTwips;
    p.top = frame.y() * kTwips;
    p.width = frame.width() * kTwips;
    p.state = form->isMinimized() ? 1 : form->isMaximized() ? 2 : 0;
    return p;
}

void classForm::screenSizeOf(const QWidget *form, double &width, double &height) {
    const QScreen *s = form && form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    const QRect g = s ? s->geometry() : QRect(0, 0, 1024, 768);
    width = g.width() * kTwips;
    height = g.height() * kTwips;
}

void classForm::applyPlacement(QWidget *form, const Placement &p) {
    Qt::WindowStates st = form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (p.state == 1)
        st |= Qt::WindowMinimized;
    else if (p.state == 2)
        st |= Qt::WindowMaximized;
    m_resizeEvent = false;
    // The outer rectangle: the frame's margins come off the client size. A
    // minimized or maximized window gets it as the rectangle it is restored to.
    const QRect frame = form->frameGeometry();
    const QRect client = form->geometry();
    const int extraW = frame.width() - client.width();
    const int extraH = frame.height() - client.height();
    const int x = static_cast<int>(std::nearbyint(p.left / kTwips));
    const int y = static_cast<int>(std::nearbyint(p.top / kTwips));
    const int w = std::max(0, static_cast<int>(std::nearbyint(p.width / kTwips)) - extraW);
    const int h = std::max(0, static_cast<int>(std::nearbyint(p.height / kTwips)) - extraH);
    if (st != form->windowState() && (form->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        form->setWindowState(st & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    form->move(x, y);
    form->resize(w, h);
    form->setWindowState(st);
    m_resizeEvent = true;
}

void classForm::loadLastPosition(QWidget *meForm) {
    ModuleError::Trace t(kObject, QStringLiteral("loadLastPosition"));
    if (!meForm)
        return;
    const Placement present = placementOf(meForm);
    ClassFile file;
    file.setNome(positionFileName(meForm->objectName()));
    QString text;
    t.step(10, [&] { text = file.legge(); });
    double sw = 0, sh = 0;
    screenSizeOf(meForm, sw, sh);
    const Placement p = applyPositionText(text, present, sw, sh);
    if (!t.step(20, [&] { applyPlacement(meForm, p); }))
        m_resizeEvent = true;
}

void classForm::saveLastPosition(QWidget *meForm) {
    ModuleError::Trace t(kObject, QStringLiteral("saveLastPosition"));
    if (!meForm)
        return;
    ClassFile file;
    const QString name = positionFileName(meForm->objectName());
    t.step(10, [&] {
        if (!file.writeFile(name, positionText(placementOf(meForm))))
            throw ModuleError::RuntimeError(75, QStringLiteral("Path/File access error"));
    });
}
