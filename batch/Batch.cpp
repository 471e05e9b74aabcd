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
    std::string output;    // for standard output (a trace to "-")
    int pictures = 0, failed = 0;
    bool usage = false;  // a usage error, for a run of one picture
};

// The picture, its file and its trace: drawn, then staged and committed
// together, so that a picture whose trace fails is not kept either.
Outcome Draw(const BatchOptions& options, const Job& job, bool one) {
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
        if (!files.Commit(&reason)) return fail(reason);
        if (toOut) outcome.output = std::move(text);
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
// are between being read and being reported, so memory stays bounded
// however long the list.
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
        bool usage = false, outFailed = false;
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
                if (!outcome.output.empty() && !(out_ << outcome.output).flush() && !outFailed) {
                    outFailed = true;
                    bar.Erase();
                    err_ << "hasse-render: cannot write the trace to standard output\n" << std::flush;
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
        if (one_) return usage ? 2 : failed > 0 || outFailed ? 1 : 0;
        if (failed > 0)
            err_ << "hasse-render: " << failed << " of " << pictures << (pictures == 1 ? " picture" : " pictures")
                 << " failed\n";
        return failed > 0 || outFailed || !list_.InputError().empty() ? 1 : 0;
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
        for (const std::int32_t chosen : {options_.look.highlight.d, options_.look.highlight.e}) {
            if (chosen == 0 || IsDrawnDivisor(N, chosen)) continue;
            usage = true;
            if (N < 1) return "--highlight: only 1 is drawn for N = " + std::to_string(N);
            return "--highlight: " + std::to_string(chosen) + " does not divide N = " + std::to_string(N);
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
            lock.lock();
            for (const int display : options_.displays) {
                queue_.push_back(Job{Reserve(lock), levels, N, display});
                work_.notify_one();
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
                outcome = Draw(options_, job, one_);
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
    long long issued_ = 0, next_ = 0;
    bool readAll_ = false, stopping_ = false;
};

}  // namespace

std::string BatchNamingProblem(const BatchOptions& options) {
    return NamingProblem(options.numbers, options.displays, options.out, options.trace);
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
