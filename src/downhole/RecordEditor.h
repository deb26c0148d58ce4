#pragma once
// What the shot record editor reads from a record and gives back: the record's
// shot code, depth text and enabling, and, once the user accepts, only the
// fields that changed (empty text for a field left as it was).

#include <QString>

class RecordEditor {
public:
    // Reads "Battuta", "Profondita" and "Abilitato" from the record's lines
    // (CR LF separated); a line is used only when it holds "=" after its first
    // character. Clears the results.
    void load(const QString &record);
    QString oldShot() const { return m_oldShot; }
    QString oldDepth() const { return m_oldDepth; }
    QString oldEnabled() const { return m_oldEnabled; }

    // The choices the user leaves: a shot code ("P", "D", "S" or empty when no
    // option is chosen), the depth box's text and "Si", "No" or empty.
    void accept(const QString &shot, const QString &depthText, const QString &enabled);
    void refuse();

    QString NuovaBattuta;
    QString NuovaProfondita;
    QString NuovaAbilitazione;

private:
    QString m_oldShot, m_oldDepth, m_oldEnabled;
};
