#pragma once
// What every test program's main() installs (GuiTestMain.cpp):
// - a watchdog: a case still running after its time (ORVANO_CASE_WATCHDOG_S
//   seconds, 180 unless set) fails the program then and there, printing the
//   case's name, the top-level windows open and a backtrace of the main thread;
// - a guard on modal windows: a modal window that waits with nothing happening
//   in it, on the line or at the keyboard and mouse for kModalIdleSeconds has no
//   script of the test to answer it: the case fails and the window is closed;
// - a list of the skipped cases: with ORVANO_SKIPPED_LOG set, each skipped case
//   adds a line "<program>: <Suite.Case>: <reason>" to that file, which the test
//   command prints at its end.

#include <string>

namespace testsupport {

// How long a modal window may wait unanswered before the case fails.
constexpr int kModalIdleSeconds = 15;

// Installs the guards; call once, after InitGoogleTest and with a QApplication.
void installCaseGuard();

// A case that needs longer than the watchdog's default calls this first, saying
// why: the running case then has `seconds` in all.
void extendCaseWatchdog(int seconds, const std::string &why);

// How many seconds the running case has left before its watchdog fires (the
// largest int when no case runs): a case that runs passes again stops in time.
int caseSecondsLeft();

// The case waits on another process that is seen to make progress (it used
// processor time since the last call): its watchdog starts again from now.
// What it waits on bounds the wait itself (ProcessProgress).
void caseMadeProgress();

} // namespace testsupport
