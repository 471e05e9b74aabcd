// SPDX-License-Identifier: MIT
#include "outputs/StagedOutputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace hasse {
namespace {

// The staged files of the whole process, for a signal to remove. The lock is
// held while a file is made or renamed and while one is written into, so a
// signal finds every file either staged and listed or landed.
std::mutex& StagingLock() {
    static std::mutex lock;
    return lock;
}
std::set<std::string>& StagedFiles() {
    static std::set<std::string> files;
    return files;
}

// The whole of `bytes` from `offset`, through short writes and signals; 0 or the errno.
int WriteAll(int fd, std::string_view bytes, off_t offset = -1) {
    while (!bytes.empty()) {
        const ssize_t n =
            offset < 0 ? ::write(fd, bytes.data(), bytes.size()) : ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        if (offset >= 0) offset += n;
    }
    return 0;
}

// The whole file open on `fd`, from its start; 0 or the errno.
int ReadAll(int fd, std::string& bytes) {
    char buffer[65536];
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        bytes.append(buffer, static_cast<std::size_t>(n));
        offset += n;
    }
}

// A new file gets what open(2) would give it.
mode_t NewFileMode() {
    static const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return 0666 & ~mask;
}

// Gives the new file the old one's owner and group; false when it cannot
// (another user's file, and we are not root).
bool KeepOwner(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) == 0) return true;
    struct stat mine {};
    if (::fstat(fd, &mine) != 0 || mine.st_uid != old.st_uid) return false;
    return mine.st_gid == old.st_gid || ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
}

// The file a name writes to, as the shell's > finds it: symbolic links
// followed to their end, a dangling one to the file it names. 0 or the errno.
int Resolve(const std::string& path, std::string& target) {
    std::string at = path;
    for (int links = 0;; ++links) {
        struct stat link {};
        if (::lstat(at.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            target = at;
            return 0;
        }
        if (links == 40) return ELOOP;  // as the kernel counts
        char text[PATH_MAX];
        const ssize_t n = ::readlink(at.c_str(), text, sizeof text - 1);
        if (n < 0) return errno;
        std::string next(text, static_cast<std::size_t>(n));
        if (next.empty()) return ENOENT;
        if (next[0] != '/') {
            const auto slash = at.rfind('/');
            next = (slash == std::string::npos ? "" : at.substr(0, slash + 1)) + next;
        }
        at = std::move(next);
    }
}

// Puts a file written into back as it was.
void PutBack(int fd, const std::string& old) {
    if (WriteAll(fd, old, 0) == 0) (void)::ftruncate(fd, static_cast<off_t>(old.size()));
}

}  // namespace

StagedOutputs::~StagedOutputs() { Discard(); }

std::string StagedOutputs::Fail(const std::string& path, int error) {
    reason_ = std::strerror(error);
    return "cannot write " + path + ": " + reason_;
}

void StagedOutputs::Discard() {
    std::lock_guard lock(StagingLock());
    for (Output& output : outputs_) {
        if (!output.staged.empty()) {
            ::unlink(output.staged.c_str());
            StagedFiles().erase(output.staged);
        }
        if (output.fd >= 0) ::close(output.fd);
    }
    outputs_.clear();
}

void StagedOutputs::RemoveAllForExit() {
    StagingLock().lock();  // never let go: the process is ending
    for (const std::string& file : StagedFiles()) ::unlink(file.c_str());
    StagedFiles().clear();
}

bool StagedOutputs::WriteInto(Output& output, std::string_view bytes, std::string* error) {
    // Read and write, so that the old bytes can be kept; a file we may not
    // write is refused, as the shell would refuse it.
    output.fd = ::open(output.target.c_str(), output.regular ? O_RDWR | O_CLOEXEC : O_WRONLY | O_CLOEXEC);
    if (output.fd < 0) {
        const std::string message = Fail(output.path, errno);
        if (error) *error = message;
        return false;
    }
    if (output.regular) {
        if (const int code = ReadAll(output.fd, output.old); code != 0) {
            ::close(output.fd);
            const std::string message = Fail(output.path, code);
            if (error) *error = message;
            return false;
        }
    }
    output.bytes = bytes;
    outputs_.push_back(std::move(output));
    return true;
}

bool StagedOutputs::Stage(const std::string& path, std::string_view bytes, std::string* error) {
    auto fail = [&](int code) {
        const std::string message = Fail(path, code);
        if (error) *error = message;
        return false;
    };
    ownerWouldLoseIt_ = false;
    if (path.empty()) return fail(ENOENT);
    Output output;
    output.path = path;
    if (const int code = Resolve(path, output.target); code != 0) return fail(code);
    struct stat old {};
    const bool exists = ::stat(output.target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) return fail(EISDIR);
    for (const Output& other : outputs_) {
        struct stat seen {};
        if (other.target == output.target || (exists && ::stat(other.target.c_str(), &seen) == 0 &&
                                              seen.st_dev == old.st_dev && seen.st_ino == old.st_ino)) {
            reason_ = "written twice in one run";
            if (error) *error = "cannot write " + path + " twice in one run";
            return false;
        }
    }

    // A device, FIFO or socket is written into, as a shell redirection would.
    if (exists && !S_ISREG(old.st_mode)) return WriteInto(output, bytes, error);

    const auto slash = output.target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : output.target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? output.target : output.target.substr(slash + 1);
    std::string staged = folder + "." + name + ".XXXXXX";
    int fd = -1;
    {
        std::lock_guard lock(StagingLock());
        fd = ::mkostemp(staged.data(), O_CLOEXEC);
        if (fd >= 0) StagedFiles().insert(staged);
    }
    const auto drop = [&staged] {
        std::lock_guard lock(StagingLock());
        ::unlink(staged.c_str());
        StagedFiles().erase(staged);
    };
    if (fd < 0) {
        const int code = errno;
        // No file can be made beside it (a folder we may not write): a file
        // we may write is written into, as it could not be otherwise.
        if (!exists) return fail(code);
        output.regular = true;
        return WriteInto(output, bytes, error);
    }
    if (exists && !KeepOwner(fd, old)) {
        // A new file would be ours, not its owner's: write into the old one,
        // if we may.
        ::close(fd);
        drop();
        output.regular = true;
        if (WriteInto(output, bytes, error)) return true;
        if (reason_ == std::strerror(EACCES)) {
            ownerWouldLoseIt_ = true;
            if (error)
                *error = "cannot write " + path + ": " + reason_ + ", and replacing it would take it from its owner";
        }
        return false;
    }
    int code = WriteAll(fd, bytes);
    // The owner first: a change of owner may clear set-id bits of the mode.
    if (code == 0 && ::fchmod(fd, exists ? old.st_mode & 07777 : NewFileMode()) != 0) code = errno;
    if (::close(fd) != 0 && code == 0) code = errno;
    if (code != 0) {
        drop();
        return fail(code);
    }
    output.staged = std::move(staged);
    outputs_.push_back(std::move(output));
    return true;
}

bool StagedOutputs::Commit(std::string* error) {
    int code = 0;
    const Output* failed = nullptr;
    // Devices and FIFOs first, outside the lock: a FIFO may wait for its reader.
    for (Output& output : outputs_) {
        if (output.fd < 0 || output.regular) continue;
        code = WriteAll(output.fd, output.bytes);
        if (::close(output.fd) != 0 && code == 0) code = errno;
        output.fd = -1;
        if (code != 0) {
            failed = &output;
            break;
        }
    }
    {
        std::lock_guard lock(StagingLock());
        // Files written into: room for the new bytes first, so that a full
        // disk refuses before anything changes; the old bytes put back if
        // the writing fails all the same.
        std::vector<Output*> written;
        for (Output& output : outputs_) {
            if (failed) break;
            if (output.fd < 0 || !output.regular) continue;
            const auto size = static_cast<off_t>(output.bytes.size());
            if (size > 0 && ::fallocate(output.fd, 0, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
                code = errno;
            if (code == 0) code = WriteAll(output.fd, output.bytes, 0);
            if (code == 0 && ::ftruncate(output.fd, size) != 0) code = errno;
            written.push_back(&output);
            if (code != 0) failed = &output;
        }
        for (Output& output : outputs_) {
            if (failed) break;
            if (output.staged.empty()) continue;
            if (::rename(output.staged.c_str(), output.target.c_str()) != 0) {
                code = errno;
                failed = &output;
                break;
            }
            StagedFiles().erase(output.staged);
            output.staged.clear();
        }
        if (failed)
            for (Output* output : written) PutBack(output->fd, output->old);
        for (Output* output : written) {
            if (::close(output->fd) != 0 && !failed) {
                code = errno;
                failed = output;
            }
            output->fd = -1;
        }
    }
    if (failed) {
        const std::string message = Fail(failed->path, code);
        if (error) *error = message;
    }
    Discard();
    return failed == nullptr;
}

}  // namespace hasse
