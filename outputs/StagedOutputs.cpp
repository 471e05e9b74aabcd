// SPDX-License-Identifier: MIT
#include "outputs/StagedOutputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// The first `limit` bytes (or fewer) of the file open on `fd`; 0 or the errno.
int ReadStart(int fd, std::size_t limit, std::string& bytes) {
    bytes.resize(limit);
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::pread(fd, bytes.data() + got, limit - got, static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return 0;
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

// The descriptor of this process a link of /proc names (/proc/self/fd/N,
// which /dev/stdout, /dev/stderr and /dev/fd/N lead to), or -1: its folder,
// with every link to it followed, is /proc/PID/fd or /proc/PID/task/TID/fd.
int OwnDescriptor(const std::string& link) {
    const auto slash = link.rfind('/');
    const std::string name = slash == std::string::npos ? link : link.substr(slash + 1);
    if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos) return -1;
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : link.substr(0, slash);
    char real[PATH_MAX];
    if (!::realpath(folder.c_str(), real)) return -1;
    const std::string found(real), proc = "/proc/" + std::to_string(::getpid()) + "/";
    if (found != proc + "fd" && !(found.starts_with(proc + "task/") && found.ends_with("/fd"))) return -1;
    return std::stoi(name);
}

// The file a name writes to, as the shell's > finds it: symbolic links
// followed to their end, a dangling one to the file it names; or, for a
// link to one of this process's descriptors, that descriptor, written as
// it is open (appending, or into a pipe), as the shell writes to it.
// 0 or the errno.
int Resolve(const std::string& path, std::string& target, int& descriptor) {
    std::string at = path;
    descriptor = -1;
    for (int links = 0;; ++links) {
        struct stat link {};
        if (::lstat(at.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            target = at;
            return 0;
        }
        if ((descriptor = OwnDescriptor(at)) >= 0) {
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

// Puts a file written into back as it was: the start that the new bytes
// covered, and its old length; what lay past the new bytes was never touched.
void PutBack(int fd, const std::string& oldStart, off_t oldSize) {
    if (WriteAll(fd, oldStart, 0) == 0) (void)::ftruncate(fd, oldSize);
}

}  // namespace

std::vector<std::string> FileKeys(const std::string& path) {
    std::vector<std::string> keys;
    std::string target;
    int descriptor = -1;
    if (path.empty() || Resolve(path, target, descriptor) != 0) return keys;  // Stage says why
    struct stat file {};
    const bool exists = descriptor >= 0 ? ::fstat(descriptor, &file) == 0 : ::stat(target.c_str(), &file) == 0;
    if (exists && S_ISCHR(file.st_mode)) return keys;
    if (exists) keys.push_back("inode " + std::to_string(file.st_dev) + " " + std::to_string(file.st_ino));
    if (descriptor >= 0) return keys;
    const auto slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    char real[PATH_MAX];
    keys.push_back("path " + (::realpath(folder.c_str(), real) ? std::string(real) + "/" : folder + "/") +
                   (slash == std::string::npos ? target : target.substr(slash + 1)));
    return keys;
}

StagedOutputs::~StagedOutputs() { Discard(); }

std::string StagedOutputs::Fail(const std::string& path, int error) {
    reason_ = std::strerror(error);
    errno_ = error;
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
        // Only what the new bytes will cover is kept, however large the file.
        struct stat now {};
        int code = ::fstat(output.fd, &now) == 0 ? 0 : errno;
        if (code == 0) {
            output.oldSize = now.st_size;
            code = ReadStart(output.fd, std::min(bytes.size(), static_cast<std::size_t>(now.st_size)), output.old);
        }
        if (code != 0) {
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
    int descriptor = -1;
    if (const int code = Resolve(path, output.target, descriptor); code != 0) return fail(code);
    struct stat old {};
    const bool exists = descriptor >= 0 ? ::fstat(descriptor, &old) == 0 : ::stat(output.target.c_str(), &old) == 0;
    if (descriptor >= 0 && !exists) return fail(EBADF);
    if (exists && S_ISDIR(old.st_mode)) return fail(EISDIR);
    for (const Output& other : outputs_) {
        struct stat seen {};
        if (other.target == output.target || (exists && ::stat(other.target.c_str(), &seen) == 0 &&
                                              seen.st_dev == old.st_dev && seen.st_ino == old.st_ino)) {
            reason_ = "written twice in one run";
            errno_ = 0;
            if (error) *error = "cannot write " + path + " twice in one run";
            return false;
        }
    }

    // One of our own descriptors is written as it is open: at its offset, or
    // at the end of a file opened to append; one open only for reading is
    // refused as a write to it would be.
    if (descriptor >= 0) {
        const int flags = ::fcntl(descriptor, F_GETFL);
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return fail(EBADF);
        output.fd = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
        if (output.fd < 0) return fail(errno);
        output.bytes = bytes;
        outputs_.push_back(std::move(output));
        return true;
    }
    // A device, FIFO or socket is written into, as a shell redirection would.
    if (exists && !S_ISREG(old.st_mode)) return WriteInto(output, bytes, error);

    const auto slash = output.target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : output.target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? output.target : output.target.substr(slash + 1);
    // ".NAME.XXXXXX", the name cut (at a character) where the whole would be
    // longer than a name may be, so that names of every length are staged.
    std::size_t keep = std::min(name.size(), std::size_t{NAME_MAX} - 8);
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    std::string staged = folder + "." + name.substr(0, keep) + ".XXXXXX";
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
        // the writing fails all the same. A file is cut to its new length
        // only once everything else is done, so that until then its old
        // bytes past the new ones are still there.
        std::vector<Output*> written;
        for (Output& output : outputs_) {
            if (failed) break;
            if (output.fd < 0 || !output.regular) continue;
            const auto size = static_cast<off_t>(output.bytes.size());
            if (size > 0 && ::fallocate(output.fd, 0, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
                code = errno;
            if (code == 0) code = WriteAll(output.fd, output.bytes, 0);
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
        for (Output* output : written) {
            if (failed) break;
            if (::ftruncate(output->fd, static_cast<off_t>(output->bytes.size())) != 0) {
                code = errno;
                failed = output;
            }
        }
        if (failed)
            for (Output* output : written) PutBack(output->fd, output->old, output->oldSize);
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
