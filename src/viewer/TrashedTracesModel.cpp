/*
 * Moves trace numbers from the listed list to the replaced list, one at a time or all at once,
 * keeping the order in which they were chosen.
 */
#include "TrashedTracesModel.h"

#include <algorithm>

void TrashedTracesModel::replace(int trace) {
    const auto it = std::find(m_listed.begin(), m_listed.end(), trace);
    if (it == m_listed.end())
        return;
    m_replaced.push_back(*it);
    m_listed.erase(it);
}

void TrashedTracesModel::replaceAll() {
    // The remaining entries are appended in their listed order after those already replaced.
    m_replaced.insert(m_replaced.end(), m_listed.begin(), m_listed.end());
    m_listed.clear();
}
