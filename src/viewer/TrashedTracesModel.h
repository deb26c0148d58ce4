#pragma once
// The traces of the trashed-traces window: those still listed, and those the
// user brought back, in the order of choosing.

#include <cstdint>
#include <vector>

class TrashedTracesModel {
public:
    using TraceList = std::vector<int16_t>;

    void initialize(TraceList listed) {
        m_listed = std::move(listed);
        m_replaced.clear();
    }
    const TraceList &listed() const { return m_listed; }
    const TraceList &replaced() const { return m_replaced; }
    bool canReplaceAll() const { return !m_listed.empty(); }

    // Brings back the first listed entry equal to trace (nothing when none).
    void replace(int trace);
    void replaceAll();

private:
    TraceList m_listed;
    TraceList m_replaced;
};
