// SPDX-License-Identifier: MIT
#include "cli/Process.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "outputs/StagedOutputs.h"

namespace hasse {

FdInput::int_type FdInput::underflow() {
    if (closed_) throw std::system_error(EBADF, std::generic_category());
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer_, sizeof buffer_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::system_error(errno, std::generic_category());
        if (n == 0) return traits_type::eof();
        setg(buffer_, buffer_, buffer_ + n);
        return traits_type::to_int_type(buffer_[0]);
    }
}

// A closed standard descriptor is held by /dev/null opened the other way
// round (standard output for reading), so that no file the program opens
// later takes its number and every use still fails as on a closed one.
bool OpenIfClosed(int fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return false;
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (opened >= 0 && opened != fd) ::close(opened);
    return true;
}

int TerminalColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    const char* columns = std::getenv("COLUMNS");
    return columns ? std::atoi(columns) : 0;
}

namespace {
std::string g_runtimeDir;
}  // namespace

void SetRuntimeFolder(const std::string& folder) { g_runtimeDir = folder; }

void RemoveRuntimeFolder() {
    std::error_code ec;
    if (!g_runtimeDir.empty()) std::filesystem::remove_all(g_runtimeDir, ec);
}

namespace {

// The thread that takes the signals blocked in `set`.
void StartSignalThread(const sigset_t& set) {
    std::thread([set] {
        int signal = 0;
        if (sigwait(&set, &signal) != 0) return;
        hasse::StagedOutputs::RemoveAllForExit();
        RemoveRuntimeFolder();
        std::signal(signal, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal);
        pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
        raise(signal);
        std::_Exit(128 + signal);
    }).detach();
}

}  // namespace

// SIGINT, SIGTERM, SIGHUP and SIGQUIT are taken by one thread, which
// removes every staged file and the runtime folder and then ends the
// process by the same signal, as if it had not been caught. Signals that
// were ignored when the program started (nohup, a background job) stay so.
void EndOnSignalsCleanly() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction old {};
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaddset(&set, signal);
    }
    // Blocked here, before any other thread starts, so every thread inherits it.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // A system that gives no thread gets the signals' plain handling back;
    // the run then says it cannot start its own, where the program aborted.
    try {
        StartSignalThread(set);
    } catch (const std::system_error&) {
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    }
}

}  // namespace hasse
