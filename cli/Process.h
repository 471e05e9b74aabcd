// SPDX-License-Identifier: MIT
#pragma once
// What the hasse-render process needs of its system: standard input that
// says why it cannot be read, its standard descriptors open, the width of
// its terminal, and an end on a signal that leaves no file behind.

#include <streambuf>
#include <string>

namespace hasse {

// Standard input read with read(2), so that a failure says why ("Is a
// directory") instead of looking like its end; closed, every read fails.
// Reads throw std::system_error: the stream's badbit exception passes it on.
class FdInput : public std::streambuf {
public:
    explicit FdInput(bool closed) : closed_(closed) {}

protected:
    int_type underflow() override;

private:
    bool closed_;
    char buffer_[65536];
};

// A closed standard descriptor is held by /dev/null, opened so that reading
// standard input or writing standard output still fails ("Bad file
// descriptor") and no file the program opens later takes its number; true
// when it was closed.
bool OpenIfClosed(int fd);

// The width of the terminal on standard error, 0 when unknown.
int TerminalColumns();

// The runtime folder the process made for Qt, removed at its end.
void SetRuntimeFolder(const std::string& folder);
void RemoveRuntimeFolder();

// SIGINT, SIGTERM, SIGHUP and SIGQUIT are taken by one thread, which
// removes every staged file and the runtime folder and then ends the
// process by the same signal, as if it had not been caught. Call before
// any other thread starts. Signals ignored at start (nohup) stay ignored.
void EndOnSignalsCleanly();

}  // namespace hasse
