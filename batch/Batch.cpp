// SPDX-License-Identifier: MIT
#include "batch/Batch.h"

#include <sched.h>

#include <QByteArray>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <ostream>
#include <sstream>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "batch/Memory.h"
#include "batch/Progress.h"
#include "diagram/Highlight.h"
#include "diagram/Picture.h"
#include "lattice/DivisorLevels.h"
#include "outputs/StagedOutputs.h"
#include "vcl/QtCanvas.h"
#include "vcl/RecordingCanvas.h"
#include "vcl/SysUtils.h"

namespace hasse {
namespace {

// The cores this process may run on.
int Cores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

struct Job {
    long long index = 0;
    std::shared_ptr<const DivisorLevels> levels;
    std::int32_t N = 0;
    int display = 1;
};

struct Outcome {
    std::string messages;  // for standard error, each line whole
    int pictures = 0, failed = 0;
    bool usage = false;  // a usage error, for a run of one picture
};

// The picture, its file and its trace: drawn, then staged and committed
// together, so that a picture whose trace fails is not kept either. A trace
// to "-" (one picture's alone) is written to `out` before the files are
// committed, and dropped with them when that fails.
Outcome Draw(const BatchOptions& options, const Job& job, bool one, std::ostream& out) {
    Outcome outcome;
    outcome.pictures = 1;
    const auto fail = [&](const std::string& message) {
        outcome.messages = "hasse-render: " + message + '\n';
        outcome.failed = 1;
        return outcome;
    };
    const std::string what =
        one ? "" : "N = " + std::to_string(job.N) + ", display " + std::to_string(job.display) + ": ";
    try {
        Picture picture = options.look;
        picture.display = job.display;
        picture.N = job.N;
        picture.levels = job.levels;
        std::vector<vcl::TCanvasOp> ops;
        std::vector<vcl::TCanvasOp>* trace = options.trace ? &ops : nullptr;
        QByteArray bytes;
        // The libraries that paint and shape text do not all survive an
        // allocation failing inside them, so the room the picture takes is
        // asked for first, where running short is only this picture's message.
        if (options.out && !AddressSpaceFor(PictureMemory(options.format, picture.width, picture.height, true)))
            throw std::bad_alloc();
        // Without --out the trace is measured as the PNG would be, and nothing painted.
        if (options.out) bytes = PictureBytes(picture, options.format, trace);
        else if (trace) *trace = PictureTrace(picture);
        std::string text;
        if (options.trace) {
            std::ostringstream lines;
            vcl::WriteTrace(lines, ops);
            text = std::move(lines).str();
        }
        StagedOutputs files;
        std::string reason;
        if (options.out &&
            !files.Stage(FillPattern(*options.out, job.N, job.display),
                         std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &reason))
            return fail(reason);
        bytes.clear();
        const bool toOut = options.trace && *options.trace == "-";
        if (options.trace && !toOut && !files.Stage(FillPattern(*options.trace, job.N, job.display), text, &reason))
            return fail(reason);
        if (toOut && !(out << text).flush()) {
            files.Discard();
            return fail("cannot write the trace to standard output");
        }
        if (!files.Commit(&reason)) return fail(reason);
    } catch (const std::bad_alloc&) {
        const std::string size = std::to_string(options.look.width) + "x" + std::to_string(options.look.height);
        return fail(what + "not enough memory to draw the " + size + " picture");
    } catch (const std::exception& error) {
        return fail(what + error.what());
    }
    return outcome;
}

// The list is read by one thread, drawn by the workers and reported by the
// calling thread in the order of the list. No more than `window` pictures
// are between being read and being reported, so the pictures' memory stays
// bounded however long the list; what grows is the hash of each output's
// file (Claim), a few dozen bytes an output.
class Engine {
public:
    Engine(const BatchOptions& options, std::ostream& out, std::ostream& err)
        : options_(options), out_(out), err_(err), workers_(ConcurrentPictures(options)),
          window_(std::max(16, 4 * workers_)), list_(options.numbers, options.input) {
        const auto count = list_.Count();
        one_ = count && *count == 1 && options.displays.size() == 1;
    }

    int Run() {
        const auto count = list_.Count();
        const std::optional<long long> total =
            count ? std::optional<long long>(*count * static_cast<long long>(options_.displays.size())) : std::nullopt;
        ProgressBar bar(err_, {options_.progress, options_.plainProgress, options_.terminalColumns}, total);
        // Fonts are found and loaded once, here, before any thread draws.
        (void)vcl::CanvasBaseFont();
        // A system that gives fewer threads than asked for (a limit on memory
        // or on processes) gets the run on those it gives, past one worker and
        // the reader, and one that gives fewer a message: a thread left
        // running when that failed aborted the program.
        std::vector<std::thread> workers;
        workers.reserve(static_cast<std::size_t>(workers_));
        std::thread reader;
        try {
            workers.emplace_back([this] { Work(); });
            reader = std::thread([this] { Read(); });
            for (int i = 1; i < workers_; ++i) workers.emplace_back([this] { Work(); });
        } catch (const std::system_error& error) {
            if (!reader.joinable()) {
                {
                    std::lock_guard lock(mutex_);
                    stopping_ = true;
                }
                work_.notify_all();
                for (auto& worker : workers) worker.join();
                err_ << "hasse-render: cannot start a thread: " << error.what() << '\n' << std::flush;
                return 1;
            }
        }

        long long pictures = 0, failed = 0;
        bool usage = false;
        std::unique_lock lock(mutex_);
        for (;;) {
            reported_.wait_for(lock, std::chrono::milliseconds(100),
                               [this] { return done_.count(next_) > 0 || (readAll_ && next_ == issued_); });
            while (done_.count(next_) > 0) {
                Outcome outcome = std::move(done_.at(next_));
                done_.erase(next_);
                ++next_;
                room_.notify_one();
                lock.unlock();
                pictures += outcome.pictures;
                failed += outcome.failed;
                usage = usage || outcome.usage;
                if (!outcome.messages.empty()) {
                    bar.Erase();
                    err_ << Printable(outcome.messages.substr(0, outcome.messages.size() - 1)) << '\n';
                    if (one_ && outcome.usage) err_ << options_.usage;
                    err_ << std::flush;
                }
                lock.lock();
            }
            if (readAll_ && next_ == issued_) break;
            lock.unlock();
            bar.Update(pictures);
            lock.lock();
        }
        stopping_ = true;
        lock.unlock();
        work_.notify_all();
        for (auto& worker : workers) worker.join();
        reader.join();
        bar.Erase();
        if (!list_.InputError().empty()) err_ << "hasse-render: " << Printable(list_.InputError()) << '\n';
        if (one_) return usage ? 2 : failed > 0 ? 1 : 0;
        if (failed > 0)
            err_ << "hasse-render: " << failed << " of " << pictures << (pictures == 1 ? " picture" : " pictures")
                 << " failed\n";
        return failed > 0 || !list_.InputError().empty() ? 1 : 0;
    }

private:
    // Takes the next place in the list, once there is room for it.
    long long Reserve(std::unique_lock<std::mutex>& lock) {
        room_.wait(lock, [this] { return issued_ - next_ < window_; });
        return issued_++;
    }

    // Why N cannot be drawn, before anything is: not an integer, or a
    // --highlight number that does not divide it.
    std::string Problem(const NumberList::Item& item, std::int32_t& N, bool& usage) const {
        if (!item.problem.empty()) return item.problem;
        try {
            N = vcl::StrToInt(item.text);
        } catch (const vcl::EConvertError& error) {
            return error.Message();
        }
        std::string problem = HighlightProblem(N, options_.look.highlight, "--highlight");
        usage = !problem.empty();
        return problem;
    }

    // Takes the files of the picture's outputs for it, in the order of the
    // list; "" or why one is the file of another picture's output already,
    // reached by another name (a symbolic or hard link). A picture given
    // again (a repeat on standard input) may write its own files again.
    std::string Claim(std::int32_t N, int display) {
        for (const bool isTrace : {false, true}) {
            const auto& pattern = isTrace ? options_.trace : options_.out;
            if (!pattern || (isTrace && *pattern == "-")) continue;
            const std::string name = FillPattern(*pattern, N, display);
            const std::uint64_t owner = static_cast<std::uint64_t>(static_cast<std::uint32_t>(N)) << 32 |
                                        static_cast<std::uint64_t>(display) << 1 | (isTrace ? 1 : 0);
            for (const std::string& key : FileKeys(name)) {
                const auto [at, added] = claimed_.emplace(std::hash<std::string>{}(key), owner);
                if (added || at->second == owner) continue;
                const auto other = at->second;
                const std::string otherName =
                    FillPattern(other & 1 ? *options_.trace : *options_.out, static_cast<std::int32_t>(other >> 32),
                                static_cast<int>(other >> 1 & 0x7F));
                return "cannot write " + name + ": it is the file of " + otherName + ", written in this run";
            }
        }
        return "";
    }

    void Read() {
        NumberList::Item item;
        while (list_.Next(item)) {
            std::int32_t N = 0;
            Outcome outcome;
            const std::string problem = Problem(item, N, outcome.usage);
            std::unique_lock lock(mutex_);
            if (!problem.empty()) {
                outcome.pictures = outcome.failed = static_cast<int>(options_.displays.size());
                outcome.messages = "hasse-render: " + (one_ ? "" : item.place + ": ") + problem + '\n';
                done_[Reserve(lock)] = std::move(outcome);
                reported_.notify_one();
                continue;
            }
            lock.unlock();
            std::shared_ptr<const DivisorLevels> levels;
            try {
                levels = SharedLevels(N);
            } catch (const std::bad_alloc&) {}
            for (const int display : options_.displays) {
                const std::string clash = Claim(N, display);
                lock.lock();
                if (clash.empty()) {
                    queue_.push_back(Job{Reserve(lock), levels, N, display});
                    work_.notify_one();
                } else {
                    Outcome refused;
                    refused.pictures = refused.failed = 1;
                    refused.messages = "hasse-render: " + clash + '\n';
                    done_[Reserve(lock)] = std::move(refused);
                    reported_.notify_one();
                }
                lock.unlock();
            }
        }
        std::lock_guard lock(mutex_);
        readAll_ = true;
        reported_.notify_one();
    }

    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            Job job = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            Outcome outcome;
            if (job.levels) {
                outcome = Draw(options_, job, one_, out_);
            } else {
                outcome.pictures = outcome.failed = 1;
                outcome.messages = "hasse-render: N = " + std::to_string(job.N) + ": not enough memory\n";
            }
            job.levels.reset();
            lock.lock();
            done_[job.index] = std::move(outcome);
            reported_.notify_one();
        }
    }

    const BatchOptions& options_;
    std::ostream &out_, &err_;
    const int workers_;
    const long long window_;
    NumberList list_;
    bool one_ = false;

    std::mutex mutex_;
    std::condition_variable work_, room_, reported_;
    std::deque<Job> queue_;
    std::map<long long, Outcome> done_;
    // The file of every output so far (a hash of each of its FileKeys), and
    // the picture and output it is for: the reader's alone.
    std::unordered_map<std::uint64_t, std::uint64_t> claimed_;
    long long issued_ = 0, next_ = 0;
    bool readAll_ = false, stopping_ = false;
};

}  // namespace

std::string BatchNamingProblem(const BatchOptions& options) {
    return NamingProblem(options.numbers, options.displays, options.out, options.trace);
}

std::string HighlightProblem(std::int32_t N, const Highlight& highlight, const std::string& what) {
    for (const std::int32_t chosen : {highlight.d, highlight.e}) {
        if (chosen == 0 || IsDrawnDivisor(N, chosen)) continue;
        if (N < 1) return what + ": only 1 is drawn for N = " + std::to_string(N);
        return what + ": " + std::to_string(chosen) + " does not divide N = " + std::to_string(N);
    }
    return "";
}

int ConcurrentPictures(const BatchOptions& options) {
    const int cores = Cores();
    // More threads than cores draw no faster, and each holds a picture.
    int count = std::min(options.jobs > 0 ? options.jobs : cores, cores);
    const std::uint64_t need =
        PictureMemory(options.format, options.look.width, options.look.height, options.out.has_value());
    const FreeMemory free = MemoryFree();
    // Three quarters of what is free, the rest left to the run's other work and the system.
    const std::uint64_t byMemory = free.memory / 4 * 3 / need;
    const std::uint64_t byAddresses = free.addressSpace / 4 * 3 / (need + kThreadAddressSpace);
    count = static_cast<int>(std::min<std::uint64_t>({static_cast<std::uint64_t>(count), byMemory, byAddresses}));
    return std::max(1, count);
}

int RunBatch(const BatchOptions& options, std::ostream& out, std::ostream& err) {
    try {
        return Engine(options, out, err).Run();
    } catch (const std::bad_alloc&) {
        err << "hasse-render: not enough memory\n";
        return 1;
    } catch (const std::system_error& error) {
        err << "hasse-render: " << error.what() << '\n';  // no thread could be started
        return 1;
    }
}

}  // namespace hasse
