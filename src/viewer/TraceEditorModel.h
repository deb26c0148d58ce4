#pragma once
// The order of the traces in the trace editor: which traces are on show, left
// to right, and the history of every edit for an unlimited undo. It knows trace
// numbers only; the window draws the charts and asks the questions.

#include <cstdint>
#include <vector>

class TraceEditorModel {
public:
    using TraceList = std::vector<int16_t>;

    // Starts over with traces 1..n on show and one snapshot.
    void initialize(int traceCount);
    int traceCount() const { return m_traceCount; }
    const TraceList &channels() const { return m_channels; }
    const std::vector<TraceList> &history() const { return m_history; }

    // The traces no longer on show, ascending.
    TraceList trashed() const;
    // "Replace trashed" is offered while some trace is off the list.
    bool canReplaceTrashed() const { return static_cast<int>(m_channels.size()) < m_traceCount; }
    // List position (from 1) of the first entry equal to trace; 0 for none.
    int indexOf(int trace) const;

    // Each edit below ends with a snapshot, also when nothing moved.
    void kill(int trace);
    void invert();
    // Dropping `dragged` on the picture of `target` at x (pixels) of a picture
    // `width` wide: the left quarter inserts before the target, the right
    // quarter after it, the middle swaps the two.
    void drop(int dragged, int target, double x, double width);
    // Traces brought back are appended in the order given; none: no snapshot.
    void appendReplaced(const TraceList &replaced);

    enum class UndoNotice { None, NothingToUndo, ReloadOriginal };
    // Goes back one snapshot. NothingToUndo: nothing changed. ReloadOriginal:
    // this undo returns to the starting order (the box comes first).
    UndoNotice undo();

    // The list differs from 1..n.
    bool isChanged() const;
    // Back to the starting order (the closing question answered No).
    void discardChanges();

private:
    void addToHistory() { m_history.push_back(m_channels); }

    int m_traceCount = 0;
    TraceList m_channels;
    std::vector<TraceList> m_history;
};
