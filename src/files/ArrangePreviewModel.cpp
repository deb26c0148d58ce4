/*
 * Works out what the merge-order preview draws, using tipo, numerocanali and the swap flag: the
 * slot colours, the pointer positions, the order text handed back and the captions fitted into
 * labels.
 */
#include "ArrangePreviewModel.h"

#include "ModuleOrvaUtilities.h"

QString ArrangePreviewModel::orderText() const {
    return m_swapped ? QStringLiteral("1\r\n0") : QStringLiteral("0\r\n1");
}

QColor ArrangePreviewModel::slotColor(int slot) const {
    bool placedFirst;
    // Interlace alternates the slots, with even slots going to the recording placed first;
    // walkaway gives it the first half, so with 5 channels it gets slots 0 to 2 (slot < 2.5).
    if (tipo == QLatin1String("6"))
        placedFirst = slot % 2 == 0;
    else
        placedFirst = slot < numerocanali / 2.0;
    const QColor a = m_swapped ? secondFileColor() : firstFileColor();
    const QColor b = m_swapped ? firstFileColor() : secondFileColor();
    return placedFirst ? a : b;
}

double ArrangePreviewModel::pointerOf(bool placedFirst, double width) const {
    if (numerocanali <= 0)
        return 0;
    const double w = width / numerocanali;
    if (placedFirst)
        return w / 2;
    // Each slot is width/numerocanali wide; with 8 channels in 800 the second recording points at
    // 150 (interlace, slot 1) or 450 (walkaway, slot 4).
    return tipo == QLatin1String("6") ? 1.5 * w : w * numerocanali / 2 + w / 2;
}

double ArrangePreviewModel::firstFilePointer(double width) const {
    return pointerOf(!m_swapped, width);
}

double ArrangePreviewModel::secondFilePointer(double width) const {
    return pointerOf(m_swapped, width);
}

QString ArrangePreviewModel::fitFileName(const QString &fullName,
                                         const std::function<int(const QString &)> &widthOf, int labelWidth) {
    QString caption = ModuleOrva::EstraiNomefile(fullName);
    // Each pass drops one more leading character of the full name, and the caption ends as "..."
    // alone if no tail fits.
    for (qsizetype k = 1; widthOf(caption) >= labelWidth && k <= fullName.size(); ++k)
        caption = QStringLiteral("...") + fullName.mid(k);
    return caption;
}
