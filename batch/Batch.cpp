// SPDX-License-Identifier: MIT
#include "batch/Batch.h"

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <thread>
#include <utility>

#include "diagram/Display.h"
#include "diagram/Highlight.h"
#include "lattice/DivisorLevels.h"
#include "vcl/QtCanvas.h"
#include "vcl/RecordingCanvas.h"
#include "vcl/SysUtils.h"

namespace hasse {
namespace {

bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number from 0 to 2147483647, without sign or blanks.
std::optional<std::int64_t> Decimal(const std::string& text) {
    if (!AllDigits(text) || text.size() > 10) return std::nullopt;
    const std::int64_t value = std::stoll(text);
    if (value > 2147483647) return std::nullopt;
    return value;
}

using Clock = std::chrono::steady_clock;

std::string Duration(double seconds) {
    const long long s = std::llround(seconds);
    char text[32];
    if (s >= 3600) std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return text;
}

// One line on a terminal, redrawn in place at most ten times a second and
// erased before any message and at the end.
class ProgressBar {
public:
    ProgressBar(std::ostream& err, bool shown, std::optional<long long> total)
        : err_(err), shown_(shown), total_(total), start_(Clock::now()) {}

    void Update(long long done) {
        if (!shown_) return;
        const auto now = Clock::now();
        if (drawn_ && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
        std::string line;
        char text[96];
        if (total_ && *total_ > 0) {
            constexpr int kWidth = 30;
            const int filled =
                static_cast<int>(kWidth * std::min(1.0, static_cast<double>(done) / static_cast<double>(*total_)));
            line = "[" + std::string(filled, '#') + std::string(kWidth - filled, '.') + "] ";
            std::snprintf(text, sizeof text, "%lld/%lld pictures", done, *total_);
            line += text;
        } else {
            std::snprintf(text, sizeof text, "%lld pictures", done);
            line = text;
        }
        std::snprintf(text, sizeof text, "  %.0f/s", rate);
        line += text;
        if (total_ && rate > 0 && done > 0)
            line += "  " + Duration(static_cast<double>(*total_ - done) / rate) + " left";
        err_ << '\r' << line << "\x1b[K" << std::flush;
        drawn_ = true;
    }
    void Erase() {
        if (!drawn_) return;
        err_ << "\r\x1b[K" << std::flush;
        drawn_ = false;
    }

private:
    std::ostream& err_;
    bool shown_;
    std::optional<long long> total_;
    Clock::time_point start_, last_;
    bool drawn_ = false;
};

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
};

Outcome Draw(const BatchOptions& options, const Job& job) {
    Outcome outcome;
    outcome.pictures = 1;
    Picture picture = options.look;
    picture.display = job.display;
    picture.N = job.N;
    picture.levels = *job.levels;
    const auto fail = [&outcome](const std::string& message) {
        outcome.messages += "hasse-render: " + message + '\n';
        outcome.failed = 1;
    };
    std::vector<vcl::TCanvasOp> ops;
    std::vector<vcl::TCanvasOp>* trace = options.trace ? &ops : nullptr;
    QByteArray bytes;
    try {
        if (options.out) bytes = PictureBytes(picture, options.format, trace);
        else if (trace) *trace = PictureTrace(picture);
    } catch (const std::exception& error) {
        fail(std::string("N = ") + std::to_string(job.N) + ", display " + std::to_string(job.display) + ": " +
             error.what());
        return outcome;
    }
    std::string reason;
    if (options.out) {
        const std::string name = FillPattern(*options.out, job.N, job.display);
        if (!WriteWholeFile(name, bytes, &reason)) {
            fail("cannot write " + name + ": " + reason);
            return outcome;
        }
    }
    if (options.trace) {
        std::ostringstream text;
        vcl::WriteTrace(text, ops);
        if (*options.trace == "-") {
            outcome.output = text.str();
        } else {
            const std::string name = FillPattern(*options.trace, job.N, job.display);
            if (!WriteWholeFile(name, QByteArray::fromStdString(text.str()), &reason))
                fail("cannot write " + name + ": " + reason);
        }
    }
    return outcome;
}

// The list is read by one thread, drawn by `jobs` threads and reported by
// the calling thread in the order of the list. No more than `window`
// pictures are between being read and being reported, so memory stays
// bounded however long the list.
class Engine {
public:
    Engine(const BatchOptions& options, std::ostream& out, std::ostream& err)
        : options_(options), out_(out), err_(err), window_(std::max(16, 4 * options.jobs)),
          list_(options.numbers, options.input) {}

    int Run() {
        const auto count = list_.Count();
        const std::optional<long long> total =
            count ? std::optional<long long>(*count * static_cast<long long>(options_.displays.size())) : std::nullopt;
        ProgressBar bar(err_, options_.progress, total);
        // Fonts are found and loaded once, here, before any thread draws.
        (void)vcl::CanvasBaseFont();
        std::thread reader([this] { Read(); });
        std::vector<std::thread> workers;
        for (int i = 0; i < std::max(1, options_.jobs); ++i) workers.emplace_back([this] { Work(); });

        long long pictures = 0, failed = 0;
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
                if (!outcome.messages.empty()) {
                    bar.Erase();
                    err_ << outcome.messages << std::flush;
                }
                if (!outcome.output.empty()) out_ << outcome.output << std::flush;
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
        if (failed > 0) err_ << "hasse-render: " << failed << " of " << pictures << " pictures failed\n";
        return failed > 0 ? 1 : 0;
    }

private:
    // Takes the next place in the list, once there is room for it.
    long long Reserve(std::unique_lock<std::mutex>& lock) {
        room_.wait(lock, [this] { return issued_ - next_ < window_; });
        return issued_++;
    }

    void Read() {
        NumberList::Item item;
        while (list_.Next(item)) {
            std::int32_t N = 0;
            std::string problem;
            try {
                N = vcl::StrToInt(item.text);
            } catch (const vcl::EConvertError& error) {
                problem = error.what();
            }
            if (problem.empty())
                for (const std::int32_t chosen : {options_.look.highlight.d, options_.look.highlight.e})
                    if (chosen != 0 && !IsDrawnDivisor(N, chosen) && problem.empty())
                        problem =
                            "--highlight: " + std::to_string(chosen) + " does not divide N = " + std::to_string(N);
            std::unique_lock lock(mutex_);
            if (!problem.empty()) {
                Outcome outcome;
                outcome.pictures = outcome.failed = static_cast<int>(options_.displays.size());
                outcome.messages = "hasse-render: " + item.place + ": " + problem + '\n';
                done_[Reserve(lock)] = std::move(outcome);
                reported_.notify_one();
                continue;
            }
            lock.unlock();
            auto levels = std::make_shared<const DivisorLevels>(BuildLevels(N));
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
            Outcome outcome = Draw(options_, job);
            job.levels.reset();
            lock.lock();
            done_[job.index] = std::move(outcome);
            reported_.notify_one();
        }
    }

    const BatchOptions& options_;
    std::ostream &out_, &err_;
    const long long window_;
    NumberList list_;

    std::mutex mutex_;
    std::condition_variable work_, room_, reported_;
    std::deque<Job> queue_;
    std::map<long long, Outcome> done_;
    long long issued_ = 0, next_ = 0;
    bool readAll_ = false, stopping_ = false;
};

}  // namespace

NumberList::NumberList(std::vector<std::string> items, std::istream* input) : items_(std::move(items)), input_(input) {}

bool NumberList::IsRange(const std::string& text, std::int64_t* from, std::int64_t* to) {
    const auto dash = text.find('-');
    if (dash == std::string::npos || dash == 0) return false;
    const auto a = Decimal(text.substr(0, dash)), b = Decimal(text.substr(dash + 1));
    if (!a || !b) return false;
    if (from) *from = *a;
    if (to) *to = *b;
    return true;
}

bool NumberList::Next(Item& item) {
    for (;;) {
        if (inRange_) {
            item.text = std::to_string(next_);
            item.place = "item " + std::to_string(item_) + " of the list";
            if (next_ == last_) inRange_ = false;
            else next_ += next_ < last_ ? 1 : -1;
            return true;
        }
        if (reading_) {
            std::string line;
            if (input_ && std::getline(*input_, line)) {
                ++line_;
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (line.empty()) continue;
                item.text = line;
                item.place = "line " + std::to_string(line_) + " of standard input";
                return true;
            }
            reading_ = false;
        }
        if (item_ >= items_.size()) return false;
        const std::string& text = items_[item_++];
        if (text == "-") {
            reading_ = true;
            continue;
        }
        if (IsRange(text, &next_, &last_)) {
            inRange_ = true;
            continue;
        }
        item.text = text;
        item.place = "item " + std::to_string(item_) + " of the list";
        return true;
    }
}

std::optional<long long> NumberList::Count() const {
    long long count = 0;
    for (const auto& text : items_) {
        std::int64_t from = 0, to = 0;
        if (text == "-") return std::nullopt;
        count += IsRange(text, &from, &to) ? (from > to ? from - to : to - from) + 1 : 1;
    }
    return count;
}

bool NumberList::Many() const {
    const auto count = Count();
    return !count || *count > 1;
}

std::optional<std::vector<int>> ParseDisplayList(const std::string& text) {
    if (text == "all") return std::vector<int>{1, 2, 3, 4, 5, 6};
    std::vector<int> displays;
    std::size_t start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        std::int64_t from = 0, to = 0;
        if (const auto one = Decimal(part)) from = to = *one;
        else if (!NumberList::IsRange(part, &from, &to)) return std::nullopt;
        if (std::min(from, to) < 1 || std::max(from, to) > kDisplayCount) return std::nullopt;
        for (std::int64_t d = from;; d += from <= to ? 1 : -1) {
            displays.push_back(static_cast<int>(d));
            if (d == to) break;
        }
        if (comma == std::string::npos) return displays;
        start = comma + 1;
    }
}

bool HasField(const std::string& pattern, const std::string& field) {
    return pattern.find("{" + field + "}") != std::string::npos;
}

std::string FillPattern(const std::string& pattern, std::int32_t N, int display) {
    std::string name;
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern.compare(i, 3, "{n}") == 0) {
            name += std::to_string(N);
            i += 3;
        } else if (pattern.compare(i, 9, "{display}") == 0) {
            name += std::to_string(display);
            i += 9;
        } else {
            name += pattern[i++];
        }
    }
    return name;
}

std::string BatchNamingProblem(const BatchOptions& options) {
    const bool manyN = NumberList(options.numbers, nullptr).Many();
    const bool manyDisplays = options.displays.size() > 1;
    for (const auto& [option, name] : {std::pair{"--out", options.out}, std::pair{"--trace", options.trace}}) {
        if (!name) continue;
        if (*name == "-" && (manyN || manyDisplays))
            return std::string(option) + " - writes one trace; give a file name with {n} and {display} instead";
        if (manyN && !HasField(*name, "n"))
            return std::string(option) + " " + *name + " names one file for many N; put {n} in it";
        if (manyDisplays && !HasField(*name, "display"))
            return std::string(option) + " " + *name + " names one file for many displays; put {display} in it";
    }
    return "";
}

int RunBatch(const BatchOptions& options, std::ostream& out, std::ostream& err) {
    return Engine(options, out, err).Run();
}

}  // namespace hasse
