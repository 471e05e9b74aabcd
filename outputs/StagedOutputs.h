// SPDX-License-Identifier: MIT
#pragma once
// The files of one run, written whole and together or not at all.
//
// A run that writes a picture and its trace must not leave the new picture
// beside the old trace when the trace fails, nor half a file when it is
// killed or the disk fills, nor a mix when two runs write the same file.
// So each output is staged in a temporary file beside its target, and only
// once every output of the run is complete are they renamed over their
// targets. What cannot be replaced is written into instead: devices and
// FIFOs (so /dev/stdout and pipes work), and a file whose folder we may not
// write. A replaced file keeps its mode, and its owner where we may set it.

#include <string>
#include <string_view>
#include <vector>

namespace hasse {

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
    // file over its target, in the order staged. On failure returns false
    // with the message as above and goes no further: outputs written or
    // renamed before the one that failed keep their new content (a second
    // rename that fails leaves the first target replaced), and the staged
    // files not yet renamed are removed.
    bool Commit(std::string* error);

    // Drops everything staged.
    void Discard();

    // The reason alone of the last failure, as the system gives it ("No
    // space left on device"), for callers that word their own message.
    const std::string& Reason() const { return reason_; }

private:
    struct Output {
        std::string path;       // as given, for messages
        std::string target;     // where it goes (symbolic links followed)
        std::string staged;     // the temporary file beside it; empty: written into
        std::string bytes;      // for an output written into
        int fd = -1;            // open on the target, for an output written into
        bool truncate = false;  // a regular file written into
    };
    std::string Fail(const std::string& path, int error);

    std::vector<Output> outputs_;
    std::string reason_;
};

}  // namespace hasse
