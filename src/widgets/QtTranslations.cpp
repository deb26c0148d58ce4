/*
 * Keeps at most one Qt translator installed: each call removes the previous one, then loads
 * Italian for language 1 only.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace QtTranslations {

namespace {
std::unique_ptr<QTranslator> &translator() {
    static std::unique_ptr<QTranslator> t;
    return t;
}
} // namespace

bool install(int language) {
    if (translator()) {
        QCoreApplication::removeTranslator(translator().get());
        translator().reset();
    }
    // Any language but 1 keeps Qt's built-in English and counts as success.
    if (language != 1)
        return true;
    auto t = std::make_unique<QTranslator>();
    // "qt_it" bundles the translations of every Qt module that has them.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Falls back to the base module's file; if neither loads, nothing is installed and false is
    // returned.
    if (!t->load(QStringLiteral("qt_it"), folder) && !t->load(QStringLiteral("qtbase_it"), folder))
        return false;
    QCoreApplication::installTranslator(t.get());
    translator() = std::move(t);
    return true;
}

} // namespace QtTranslations
