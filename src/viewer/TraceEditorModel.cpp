/*
 * Keeps the traces on show as a list of 1-based trace numbers, plus a stack of snapshots of that
 * list. Each edit changes m_channels and then pushes a copy, so the first snapshot is the starting
 * order 1..n and undo pops back towards it. indexOf turns a trace number into its 1-based list
 * position, and kill and drop act through it. drop and invert pass such 1-based positions to the
 * ModuleVariable move and swap helpers.
 */
#include "TraceEditorModel.h"

#include "ModuleVariable.h"

#include <algorithm>

void TraceEditorModel::initialize(int traceCount) {
    // A negative count becomes 0, which gives an empty list and a single empty snapshot.
    m_traceCount = std::max(traceCount, 0);
    m_channels.clear();
    for (int n = 1; n <= m_traceCount; ++n)
        m_channels.push_back(static_cast<int16_t>(n));
    m_history.clear();
    addToHistory();
}

TraceEditorModel::TraceList TraceEditorModel::trashed() const {
    TraceList out;
    // The walk goes over 1..n rather than over the list, which is why the result comes out
    // ascending.
    for (int n = 1; n <= m_traceCount; ++n)
        if (indexOf(n) == 0)
            out.push_back(static_cast<int16_t>(n));
    return out;
}

int TraceEditorModel::indexOf(int trace) const {
    const auto it = std::find(m_channels.begin(), m_channels.end(), trace);
    return it == m_channels.end() ? 0 : static_cast<int>(it - m_channels.begin()) + 1;
}

void TraceEditorModel::kill(int trace) {
    if (const int p = indexOf(trace); p > 0)
        m_channels.erase(m_channels.begin() + (p - 1));
    addToHistory();
}

void TraceEditorModel::invert() {
    const int count = static_cast<int>(m_channels.size());
    // With 5 entries this swaps positions 1 and 5, then 2 and 4, and leaves 3 in place.
    for (int i = 1; i <= count / 2; ++i)
        ModuleVariable::swapItem(m_channels, i, count + 1 - i);
    addToHistory();
}

void TraceEditorModel::drop(int dragged, int target, double x, double width) {
    const int from = indexOf(dragged);
    const int to = indexOf(target);
    // Worked numbers for a width of 100: x 20 is the left quarter, x 80 the right quarter. With
    // from 2 and to 5, the left quarter passes 4 and the right passes 5. With from 5 and to 2,
    // they pass 2 and 3.
    const double q = width / 4;
    if (x < q)
        ModuleVariable::moveItem(m_channels, from, from < to ? to - 1 : to);
    else if (x > 3 * q)
        ModuleVariable::moveItem(m_channels, from, from < to ? to : to + 1);
    else
        ModuleVariable::swapItem(m_channels, from, to);
    addToHistory();
}

void TraceEditorModel::appendReplaced(const TraceList &replaced) {
    if (replaced.empty())
        return;
    m_channels.insert(m_channels.end(), replaced.begin(), replaced.end());
    addToHistory();
}

TraceEditorModel::UndoNotice TraceEditorModel::undo() {
    if (m_history.size() <= 1)
        return UndoNotice::NothingToUndo;
    // Two snapshots mean this pop leaves only the starting one, so the caller is told to go back
    // to the original order.
    const UndoNotice notice = m_history.size() == 2 ? UndoNotice::ReloadOriginal : UndoNotice::None;
    // Copies the snapshot before the last one, then drops the last one.
    m_channels = m_history[m_history.size() - 2];
    m_history.pop_back();
    return notice;
}

bool TraceEditorModel::isChanged() const {
    // A size different from the count already shows a kill or a replacement, so the order loop is
    // skipped.
    if (static_cast<int>(m_channels.size()) != m_traceCount)
        return true;
    for (size_t p = 0; p < m_channels.size(); ++p)
        if (m_channels[p] != static_cast<int>(p) + 1)
            return true;
    return false;
}

void TraceEditorModel::discardChanges() {
    // Only the list goes back to the first snapshot; the history keeps every snapshot.
    if (!m_history.empty())
        m_channels = m_history.front();
}
