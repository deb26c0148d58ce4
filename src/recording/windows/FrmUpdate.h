#pragma once
// The small modal window that converts the older recordings of a folder. It runs
// the conversion when it is first activated and closes itself at the end.

#include "ClassString.h"

#include <QDialog>
#include <cstdint>
#include <functional>

class QLabel;

class FrmUpdate : public QDialog {
    Q_OBJECT

public:
    explicit FrmUpdate(QWidget *parent = nullptr);

    QString cartella() const { return m_cartella; }
    void setCartella(const QString &folder) { m_cartella = folder; }
    void initialize(int16_t language);
    // The text of a gain-table row, from the application's gain table.
    void setGainText(std::function<QString(int16_t)> gainText) { m_gainText = std::move(gainText); }

    // The conversion itself (what the first activation runs); returns the number
    // of recordings written.
    int convert();

    QLabel *Label1 = nullptr;
    QLabel *LblProgress = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SetLingua();

    QString m_cartella;
    ClassString m_language;
    std::function<QString(int16_t)> m_gainText;
    bool m_started = false;
};
