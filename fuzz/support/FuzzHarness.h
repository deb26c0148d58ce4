#pragma once
// What every fuzz target of a file reader shares: the process is set up once
// as the program runs headless (an offscreen application, a program folder of
// its own), every box is answered with its default button, and the run-time
// error box stops the process: a reader meets damage with its own message,
// never with that box. Each input reaches the reader as a file, as the user
// hands it over.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <map>

namespace fuzzsupport {

// Once per process, before the first input (from LLVMFuzzerInitialize).
void start(int *argc, char ***argv);

// The program folder of this process (ORVANO_HOME), empty before start().
QString programFolder();

// The input written as the file `name` in a scratch folder of this process,
// replacing what an earlier input left there; returns its full path.
QString writeInput(const uint8_t *data, size_t size, const QString &name);

// Empties the scratch folder: called before an input is written, so that what
// a reader wrote beside the last input does not carry over to the next one.
void clearScratch();

// The scratch folder.
QString scratchFolder();

// The next open-file dialog is answered with `path` instead of Cancel (once):
// a reader behind an "Open" command is reached the way the user reaches it.
void answerNextFile(const QString &path);

// What a target read from its input, by name (a count, the last entry's
// values), kept until taken: the reader scaling benchmark feeds a target
// files of known content and checks that each was read whole. The fuzzer
// never takes them; a later observation of the same name replaces the earlier.
void observe(const char *name, const QString &value);
void observe(const char *name, double value);
std::map<QString, QString> takeObservations();

} // namespace fuzzsupport
