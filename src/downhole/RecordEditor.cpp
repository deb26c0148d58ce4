/*
 * Splits a record into CR LF lines and keeps the values of its shot, depth and enabling keys;
 * accept then compares the user's choices with those values and fills a public result only for a
 * field that changed. Both load and accept start with refuse, so results from an earlier record or
 * answer never carry over.
 */
#include "RecordEditor.h"

#include <QStringList>

void RecordEditor::load(const QString &record) {
    refuse();
    m_oldShot.clear();
    m_oldDepth.clear();
    m_oldEnabled.clear();
    for (const QString &line : record.split(QStringLiteral("\r\n"))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq < 1 skips lines without "=" and lines that start with it, which would have an empty
        // key.
        if (eq < 1)
            continue;
        const QString key = line.left(eq), value = line.mid(eq + 1);
        if (key == QLatin1String("Battuta"))
            m_oldShot = value;
        else if (key == QLatin1String("Profondita"))
            m_oldDepth = value;
        else if (key == QLatin1String("Abilitato"))
            m_oldEnabled = value;
    }
}

void RecordEditor::accept(const QString &shot, const QString &depthText, const QString &enabled) {
    refuse();
    // An empty shot or enabling choice means nothing was chosen, so it never counts as a change.
    if (!shot.isEmpty() && shot != m_oldShot)
        NuovaBattuta = shot;
    if (depthText != m_oldDepth)
        NuovaProfondita = depthText;
    if (!enabled.isEmpty() && enabled != m_oldEnabled)
        NuovaAbilitazione = enabled;
}

void RecordEditor::refuse() {
    NuovaBattuta.clear();
    NuovaProfondita.clear();
    NuovaAbilitazione.clear();
}
