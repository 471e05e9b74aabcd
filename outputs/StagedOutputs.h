// SPDX-License-Identifier: MIT
#pragma once
// The files of one run, written whole and together or not at all.
//
// A run that writes a picture and its trace must not leave the new picture
// beside the old trace when the trace fails, nor half a file when it is
// killed or the disk fills, nor a mix when two runs write the same file.
// So each output is staged in a temporary file beside its target, and only
// once every output of the run is complete are they renamed over their
// targets. Symbolic links are followed as the shell's > follows them (a
// dangling one makes its target). A name of one of the process's own
// descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N) is written to that
// descriptor as it is open, appending or into a pipe, as the shell writes
// to it. What cannot be replaced is written into:
// devices and FIFOs, a file whose folder we
// may not write, and a file whose owner a new file could not keep. Such a
// file is first given the room its new bytes need, and the old bytes they
// cover are kept to put back should the writing fail, so it is never left
// cut (it is cut to its new length last, when all else is done). A replaced
// file keeps its mode and its owner.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace hasse {

// What tells the file `path` writes to from every other, found as Stage
// finds it: its resolved path (symbolic links followed, its folder's real
// path) and, when it exists, its device and inode, so that two names of one
// file, through symbolic or hard links, share a key. None for a character
// device (/dev/null), which any number of outputs may share.
std::vector<std::string> FileKeys(const std::string& path);

class StagedOutputs {
public:
    StagedOutputs() = default;
    StagedOutputs(const StagedOutputs&) = delete;
    StagedOutputs& operator=(const StagedOutputs&) = delete;
    // Whatever was staged and not committed is removed; targets stay as they were.
    ~StagedOutputs();

    // Stages `bytes` as the next content of `path`. Nothing at `path` changes
    // yet. On failure returns false with "cannot write PATH: REASON" (the
    // reason from the system, such as "No space left on device").
    bool Stage(const std::string& path, std::string_view bytes, std::string* error);

    // Writes the outputs that are written into, then renames every staged
    // file over its target. On failure returns false with the message as
    // above; a file written into is then as it was, and so is every target
    // when the failure comes before the renames (a rename that fails after
    // another succeeded leaves the first one done).
    bool Commit(std::string* error);

    // Drops everything staged.
    void Discard();

    // The reason alone of the last failure, as the system gives it ("No
    // space left on device"), for callers that word their own message.
    const std::string& Reason() const { return reason_; }
    // Its errno, for callers that raise the system's own kind of error; 0
    // when the system gave none (a file named twice in one run).
    int Errno() const { return errno_; }
    // Whether that failure was a file we may not write, which a new file of
    // ours could replace only by taking it from its owner: the messages
    // above add ", and replacing it would take it from its owner".
    bool OwnerWouldLoseIt() const { return ownerWouldLoseIt_; }

    // Removes every file staged in this process and not yet committed, and
    // holds every other stage and commit back for good: for a process that
    // ends on a signal. Waits for a file being written into to be whole.
    static void RemoveAllForExit();

private:
    struct Output {
        std::string path;      // as given, for messages
        std::string target;    // where it goes (symbolic links followed)
        std::string staged;    // the temporary file beside it; empty: written into
        std::string bytes;     // for an output written into
        std::string old;       // a regular file's bytes before, as far as the new ones reach, to put back
        off_t oldSize = 0;     // and its length before
        int fd = -1;           // open on the target, for an output written into
        bool regular = false;  // a regular file written into
    };
    bool WriteInto(Output& output, std::string_view bytes, std::string* error);
    std::string Fail(const std::string& path, int error);

    std::vector<Output> outputs_;
    std::string reason_;
    int errno_ = 0;
    bool ownerWouldLoseIt_ = false;
};

}  // namespace hasse
