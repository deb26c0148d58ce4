#pragma once
// Runs again a pass of a test against the instrument simulator when the simulator
// was held up (a loaded machine): what the pass saw of the line's timing then says
// nothing about the program.
//
//   testsupport::HeldUpPasses passes;
//   passes.run([&] {
//       instrument = startFreshSimulator(...);           // every pass on a fresh one
//       const int32_t r = download(...);
//       passes.expect(r == 0, "download: result " + ...); // depends on timing
//       if (r == 0)
//           EXPECT_EQ(samples, sent);                      // holds in every pass
//       return instrument->sim.wasHeldUp();
//   });
//
// Checks that depend on timing go through expect() and count only in a pass in
// which the simulator kept its time; a pass in which it was held up is run again,
// up to `passes` times. Every other check (EXPECT_*, ASSERT_*) holds in every
// pass. Five held-up passes count none of their timing checks and say so.

#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>

namespace testsupport {

class HeldUpPasses {
public:
    explicit HeldUpPasses(int passes = 5) : m_passes(passes) {}

    // A check on the timing: it counts when the simulator kept its time.
    void expect(bool ok, const QString &what) {
        if (!ok)
            m_problems << what;
    }
    // The problems of the timing checks of the pass running now.
    QStringList problems() const { return m_problems; }

    // Runs `pass` until it returns false (the simulator kept its time) or a fatal
    // failure stops it. True when a pass counted.
    bool run(const std::function<bool()> &pass) {
        for (int n = 1; n <= m_passes; ++n) {
            m_problems.clear();
            const bool heldUp = pass();
            if (::testing::Test::HasFatalFailure())
                return false;
            if (!heldUp) {
                for (const QString &p : m_problems)
                    ADD_FAILURE() << p.toStdString();
                return true;
            }
            std::cout << "pass " << n << ": the simulator was held up; run again."
                      << (m_problems.isEmpty() ? std::string()
                                               : " Not counted: " + m_problems.join("; ").toStdString())
                      << std::endl;
        }
        std::cout << "the simulator was held up in every pass: its timing checks are not counted"
                  << std::endl;
        return false;
    }

private:
    int m_passes;
    QStringList m_problems;
};

} // namespace testsupport
