// SPDX-License-Identifier: MIT
#include "outputs/StagedOutputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace hasse {
namespace {

// The whole of `bytes`, through short writes and signals; 0 or the errno.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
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

// The old file's owner where we may give it (as root), else its group where
// it is one of ours; otherwise the new file stays ours.
bool KeepOwner(int fd, const struct stat& old) {
    return ::fchown(fd, old.st_uid, old.st_gid) == 0 || ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
}

std::string Resolved(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

}  // namespace

StagedOutputs::~StagedOutputs() { Discard(); }

std::string StagedOutputs::Fail(const std::string& path, int error) {
    reason_ = std::strerror(error);
    return "cannot write " + path + ": " + reason_;
}

void StagedOutputs::Discard() {
    for (Output& output : outputs_) {
        if (!output.staged.empty()) ::unlink(output.staged.c_str());
        if (output.fd >= 0) ::close(output.fd);
    }
    outputs_.clear();
}

bool StagedOutputs::Stage(const std::string& path, std::string_view bytes, std::string* error) {
    auto fail = [&](int code) {
        const std::string message = Fail(path, code);
        if (error) *error = message;
        return false;
    };
    if (path.empty()) return fail(ENOENT);
    Output output;
    output.path = path;
    output.target = Resolved(path);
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

    if (exists && !S_ISREG(old.st_mode)) {
        // A device, FIFO or socket is written into, as a shell redirection would.
        output.fd = ::open(output.target.c_str(), O_WRONLY | O_CLOEXEC);
        if (output.fd < 0) return fail(errno);
        output.bytes = bytes;
        outputs_.push_back(std::move(output));
        return true;
    }

    const auto slash = output.target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : output.target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? output.target : output.target.substr(slash + 1);
    std::string staged = folder + "." + name + ".XXXXXX";
    const int fd = ::mkostemp(staged.data(), O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        // No file can be made beside it (a folder we may not write): a file
        // we may write is then written into, as it could not be otherwise.
        if (!exists) return fail(code);
        output.fd = ::open(output.target.c_str(), O_WRONLY | O_CLOEXEC);
        if (output.fd < 0) return fail(errno);
        output.bytes = bytes;
        output.truncate = true;
        outputs_.push_back(std::move(output));
        return true;
    }
    int code = WriteAll(fd, bytes);
    if (code == 0) {
        if (exists) {
            // The owner first: a change of owner may clear set-id bits of the mode.
            KeepOwner(fd, old);
            if (::fchmod(fd, old.st_mode & 07777) != 0) code = errno;
        } else if (::fchmod(fd, NewFileMode()) != 0) {
            code = errno;
        }
    }
    if (::close(fd) != 0 && code == 0) code = errno;
    if (code != 0) {
        ::unlink(staged.c_str());
        return fail(code);
    }
    output.staged = std::move(staged);
    outputs_.push_back(std::move(output));
    return true;
}

bool StagedOutputs::Commit(std::string* error) {
    bool done = true;
    for (Output& output : outputs_) {
        if (output.fd < 0) continue;
        int code = 0;
        if (output.truncate && ::ftruncate(output.fd, 0) != 0) code = errno;
        if (code == 0) code = WriteAll(output.fd, output.bytes);
        if (::close(output.fd) != 0 && code == 0) code = errno;
        output.fd = -1;
        if (code != 0) {
            const std::string message = Fail(output.path, code);
            if (error) *error = message;
            done = false;
            break;
        }
    }
    if (done)
        for (Output& output : outputs_) {
            if (output.staged.empty()) continue;
            if (::rename(output.staged.c_str(), output.target.c_str()) != 0) {
                const std::string message = Fail(output.path, errno);
                if (error) *error = message;
                done = false;
                break;
            }
            output.staged.clear();
        }
    Discard();
    return done;
}

}  // namespace hasse
