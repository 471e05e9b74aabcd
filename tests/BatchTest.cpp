// SPDX-License-Identifier: MIT
// Many pictures in one run: the same files as one run a picture, on several
// threads at once; bad N reported in their place while the rest is drawn;
// names that would not tell the pictures apart refused.
#include <gtest/gtest.h>

#include "GuiApplication.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "batch/Batch.h"
#include "batch/Memory.h"
#include "batch/Progress.h"
#include "cli/Render.h"
#include "support/Files.h"
#include "support/ProcessMemory.h"
#include "support/RenderRun.h"

namespace hasse {
namespace {

namespace fs = std::filesystem;
using test_support::kSanitized;
using test_support::Lines;
using test_support::Render;
using test_support::RenderRun;

std::string ReadAll(const fs::path& path) { return fs::exists(path) ? test_support::ReadFile(path) : "<missing>"; }

class BatchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_support::EnsureGuiApplication(); }
    void SetUp() override {
        fs::create_directories(dir / "single");
        fs::create_directories(dir / "batch");
    }
    test_support::TempDir temp;
    const fs::path dir = temp.path();
};

// Every format, plain and lit, a level-row, diamond and lattice N, a
// negative one and the largest picture; drawn on three threads, so that
// pictures of one N and of different N are drawn at the same time.
TEST_F(BatchTest, SameFilesAsSingleRuns) {
    const std::vector<std::string> numbers = {"1", "6", "72", "210", "-12", "9261000", "2095133040"};
    struct Look {
        std::vector<std::string> options;
        std::string extension;
    } const looks[] = {
        {{}, ".png"},
        {{"--color", "none"}, ".png"},
        {{"--size", "300x200", "--color", "12c07e"}, ".svg"},
        {{}, ".pdf"},
        {{}, ".tex"},
        {{}, ".dot"},
        {{"--highlight", "1"}, ".png"},
    };
    for (const Look& look : looks) {
        std::vector<std::string> batch = look.options;
        const std::string pattern = (dir / "batch" / "{n}-d{display}").string() + look.extension;
        const std::string tracePattern = (dir / "batch" / "{n}-d{display}.trace").string();
        batch.insert(batch.end(), {"--display", "all", "--jobs", "3", "--out", pattern, "--trace", tracePattern, "--"});
        batch.insert(batch.end(), numbers.begin(), numbers.end());
        const RenderRun run = Render(batch);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "");
        for (const std::string& N : numbers)
            for (int display = 1; display <= 6; ++display) {
                const fs::path single = dir / "single" / ("picture" + look.extension),
                               trace = dir / "single" / "picture.trace";
                std::vector<std::string> args = look.options;
                args.insert(args.end(), {"--display", std::to_string(display), "--out", single.string(), "--trace",
                                         trace.string(), "--", N});
                ASSERT_EQ(Render(args).status, 0);
                const std::string name = N + "-d" + std::to_string(display);
                const std::string what = name + look.extension;
                // Every format byte for byte: a PDF carries no date of its own.
                EXPECT_TRUE(ReadAll(dir / "batch" / (name + look.extension)) == ReadAll(single)) << what;
                EXPECT_TRUE(ReadAll(dir / "batch" / (name + ".trace")) == ReadAll(trace)) << what;
            }
    }
}

TEST_F(BatchTest, BadNumbersAreReportedInPlaceAndTheRestDrawn) {
    const std::string pattern = (dir / "batch" / "h-{n}-{display}.png").string();
    const RenderRun run =
        Render({"--display", "2,5", "--jobs", "4", "--out", pattern, "6", "abc", "10-12", "-", "2147483648", "7"},
               "30\n12 \n\n0x1f\r\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Lines(run.err), (std::vector<std::string>{
                                  "hasse-render: item 2 of the list: 'abc' is not a valid integer value",
                                  "hasse-render: line 2 of standard input: '12 ' is not a valid integer value",
                                  "hasse-render: item 5 of the list: '2147483648' is not a valid integer value",
                                  "hasse-render: 6 of 20 pictures failed",
                              }));
    for (const int N : {6, 10, 11, 12, 30, 31, 7})
        for (const int display : {2, 5})
            EXPECT_TRUE(fs::exists(dir / "batch" / ("h-" + std::to_string(N) + "-" + std::to_string(display) + ".png")))
                << N << " display " << display;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "batch"), fs::directory_iterator()), 14);
}

TEST_F(BatchTest, HighlightOfANumberThatDoesNotDivideIsOnePictureFailed) {
    const std::string pattern = (dir / "batch" / "{n}.trace").string();
    const RenderRun run = Render({"--highlight", "3", "--trace", pattern, "--", "6", "0", "-12", "10", "12"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Lines(run.err), (std::vector<std::string>{
                                  "hasse-render: item 2 of the list: --highlight: only 1 is drawn for N = 0",
                                  "hasse-render: item 3 of the list: --highlight: only 1 is drawn for N = -12",
                                  "hasse-render: item 4 of the list: --highlight: 3 does not divide N = 10",
                                  "hasse-render: 3 of 5 pictures failed",
                              }));
    EXPECT_TRUE(fs::exists(dir / "batch" / "6.trace"));
    EXPECT_TRUE(fs::exists(dir / "batch" / "12.trace"));
    EXPECT_FALSE(fs::exists(dir / "batch" / "10.trace"));
}

// Files that cannot be written are reported in the order of the list, whichever thread finishes first.
TEST_F(BatchTest, MessagesComeInTheOrderOfTheList) {
    const std::string pattern = (dir / "batch" / "{n}" / "d{display}.svg").string();
    std::vector<std::string> args = {"--display", "1,2", "--jobs", "4", "--out", pattern, "2095133040"};
    for (int i = 0; i < 8; ++i) args.push_back(std::to_string(2 + i));
    const RenderRun run = Render(args);
    EXPECT_EQ(run.status, 1);
    const auto lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 19u) << run.err;
    std::size_t at = 0;
    for (const std::string N : {"2095133040", "2", "3", "4", "5", "6", "7", "8", "9"})
        for (const std::string display : {"1", "2"}) {
            const std::string name = (dir / "batch" / N / ("d" + display + ".svg")).string();
            EXPECT_EQ(lines[at++].rfind("hasse-render: cannot write " + name + ": ", 0), 0u) << lines[at - 1];
        }
    EXPECT_EQ(lines.back(), "hasse-render: 18 of 18 pictures failed");
}

TEST_F(BatchTest, NamesThatDoNotTellThePicturesApartAreUsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"--out", "x.png", "1-3"},
        {"--out", "x.png", "6", "12"},
        {"--out", "x.png", "-"},
        {"--out", "{display}.png", "6", "12"},
        {"--display", "all", "--out", "{n}.png", "6"},
        {"--display", "all", "--out", "{n}-{display}.png", "--trace", "{n}.trace", "6"},
        {"--trace", "-", "210", "211"},
        {"--display", "1,2", "--trace", "-", "210"},
        {"--display", "0-3", "--out", "{n}-{display}.png", "6"},
        {"--display", "2,,3", "--out", "{n}-{display}.png", "6"},
        {"--jobs", "0", "--out", "{n}.png", "1-3"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args) joined += a + ' ';
        const RenderRun run = Render(args, "6\n12\n");
        EXPECT_EQ(run.status, 2) << joined;
        EXPECT_NE(run.err.find("usage: hasse-render"), std::string::npos) << joined;
        EXPECT_TRUE(run.out.empty()) << joined;
    }
    EXPECT_FALSE(fs::exists("x.png"));
}

TEST_F(BatchTest, OnePictureOfAListWritesItsTraceToStandardOutput) {
    const RenderRun single = Render({"--display", "4", "--trace", "-", "210"});
    const RenderRun list = Render({"--display", "4-4", "--trace", "-", "210-210"});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, single.out);
    // Standard input may hold any number of N.
    EXPECT_EQ(Render({"--trace", "-", "-"}, "210\n").status, 2);
}

// A picture given twice, by a repeated N, overlapping ranges or a display
// listed again, is drawn once; N from standard input are drawn as they come.
TEST_F(BatchTest, APictureGivenTwiceIsDrawnOnce) {
    const std::string pattern = (dir / "batch" / "{n}-{display}.trace").string();
    const RenderRun run = Render({"--display", "1,1,2", "--trace", pattern, "6", "06", "0x6", "1-10", "8-12"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "batch"), fs::directory_iterator()), 24);
    std::istringstream none;
    const BatchOptions counted{{"6", "06", "0x6", "1-10", "8-12", "12-3"}, &none, {1}};
    EXPECT_EQ(NumberList(counted.numbers, nullptr).Count(), 12);
    NumberList list({"5-1", "3", "4-8"}, nullptr);
    std::vector<std::string> texts;
    for (NumberList::Item item; list.Next(item);) texts.push_back(item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"5", "4", "3", "2", "1", "6", "7", "8"}));
}

// {n} and {display} are filled however N comes, one N on the command line too.
TEST_F(BatchTest, FieldsAreFilledForOneNumberToo) {
    const fs::path home = fs::current_path();
    fs::current_path(dir / "batch");
    EXPECT_EQ(Render({"--trace", "a{n}-{display}.txt", "6"}).status, 0);
    EXPECT_EQ(Render({"--trace", "b{n}.txt", "-"}, "7\n").status, 0);
    fs::current_path(home);
    EXPECT_TRUE(fs::exists(dir / "batch" / "a6-1.txt"));
    EXPECT_TRUE(fs::exists(dir / "batch" / "b7.txt"));
}

// The picture of one N and the trace of another may not share a name.
TEST_F(BatchTest, TwoOutputsOnOneNameAreAUsageErrorBeforeAnythingIsDrawn) {
    const std::string out = (dir / "batch" / "x{n}.png").string(), trace = (dir / "batch" / "x{n}1.png").string();
    const RenderRun clash = Render({"--out", out, "--trace", trace, "6", "61"});
    EXPECT_EQ(clash.status, 2);
    EXPECT_EQ(Lines(clash.err).at(0), "hasse-render: --out " + out + " and --trace " + trace + " both name " +
                                          (dir / "batch" / "x61.png").string());
    EXPECT_TRUE(fs::is_empty(dir / "batch"));
    // The same patterns on N that give no shared name draw; on N from standard input they may, and are refused.
    EXPECT_EQ(Render({"--out", out, "--trace", trace, "6", "7"}).status, 0);
    EXPECT_EQ(Render({"--out", out, "--trace", trace, "-"}, "6\n").status, 2);
    EXPECT_EQ(Render({"--out", (dir / "batch" / "{n}.png").string(), "--trace",
                      (dir / "batch" / "." / "{n}.png").string(), "6", "7"})
                  .status,
              2);
    EXPECT_EQ(
        Render({"--out", (dir / "batch" / "{n}.png").string(), "--trace", (dir / "batch" / "{n}.txt").string(), "-"},
               "6\n")
            .status,
        0);
    // Names as typed, relative and through "./", are compared as the files they name.
    const fs::path home = fs::current_path();
    fs::create_directories(dir / "relative");
    fs::current_path(dir / "relative");
    const RenderRun relative = Render({"--out", "x{n}.png", "--trace", "./x{n}1.png", "1-70"});
    fs::current_path(home);
    EXPECT_EQ(relative.status, 2);
    EXPECT_EQ(Lines(relative.err).at(0), "hasse-render: --out x{n}.png and --trace ./x{n}1.png both name x11.png");
    EXPECT_TRUE(fs::is_empty(dir / "relative"));
}

// Two outputs of a run on one file, through a symbolic link, a hard link or a
// linked folder, are refused: the picture that comes second in the list
// fails and the first is drawn, whichever thread finishes first. A repeat on
// standard input writes its own files again, and /dev/null takes any number.
TEST_F(BatchTest, TwoOutputsOnOneFileThroughLinksAreRefused) {
    const fs::path b = dir / "b";
    const struct Case {
        std::string what;
        std::function<void()> make;
        std::vector<std::string> args;
        std::string input;
        std::vector<std::string> err;  // with b/ for the folder
    } cases[] = {
        {"a symbolic link to a new file",
         [&] { fs::create_symlink("a6.png", b / "a7.png"); },
         {"--out", "b/a{n}.png", "6", "7"},
         "",
         {"hasse-render: cannot write b/a7.png: it is the file of b/a6.png, written in this run",
          "hasse-render: 1 of 2 pictures failed"}},
        {"a symbolic link to an old file, the second N first",
         [&] {
             std::ofstream(b / "a6.png") << "old";
             fs::create_symlink("a6.png", b / "a7.png");
         },
         {"--jobs", "4", "--out", "b/a{n}.png", "7", "6"},
         "",
         {"hasse-render: cannot write b/a6.png: it is the file of b/a7.png, written in this run",
          "hasse-render: 1 of 2 pictures failed"}},
        {"a hard link",
         [&] {
             std::ofstream(b / "h6.png") << "old";
             fs::create_hard_link(b / "h6.png", b / "h7.png");
         },
         {"--out", "b/h{n}.png", "6", "7"},
         "",
         {"hasse-render: cannot write b/h7.png: it is the file of b/h6.png, written in this run",
          "hasse-render: 1 of 2 pictures failed"}},
        {"a trace linked to a picture",
         [&] { fs::create_symlink("a6.png", b / "t8.txt"); },
         {"--out", "b/a{n}.png", "--trace", "b/t{n}.txt", "6", "8"},
         "",
         {"hasse-render: cannot write b/t8.txt: it is the file of b/a6.png, written in this run",
          "hasse-render: 1 of 2 pictures failed"}},
        {"a linked folder",
         [&] {
             fs::create_directory(b / "real");
             fs::create_directory_symlink("real", b / "link");
         },
         {"--out", "b/real/p{n}.png", "--trace", "b/link/p{n}1.png", "61", "6"},
         "",
         {"hasse-render: cannot write b/link/p61.png: it is the file of b/real/p61.png, written in this run",
          "hasse-render: 1 of 2 pictures failed"}},
        {"a repeat on standard input", [] {}, {"--out", "b/r{n}.png", "-"}, "6\n6\n", {}},
        {"two links to /dev/null",
         [&] {
             fs::create_symlink("/dev/null", b / "n6.png");
             fs::create_symlink("/dev/null", b / "n7.png");
         },
         {"--out", "b/n{n}.png", "6", "7"},
         "",
         {}},
    };
    const fs::path home = fs::current_path();
    fs::current_path(dir);
    ASSERT_EQ(Render({"--out", "single/6.png", "6"}).status, 0);
    const std::string six = test_support::ReadFile(dir / "single/6.png");
    for (const Case& c : cases) {
        fs::remove_all(b);
        fs::create_directory(b);
        c.make();
        const RenderRun run = Render(c.args, c.input);
        EXPECT_EQ(run.status, c.err.empty() ? 0 : 1) << c.what;
        EXPECT_EQ(Lines(run.err), c.err) << c.what;
    }
    // The first picture of the list is whole: 6's, never 7's.
    fs::remove_all(b);
    fs::create_directory(b);
    fs::create_symlink("a6.png", b / "a7.png");
    EXPECT_EQ(Render({"--jobs", "4", "--out", "b/a{n}.png", "6", "7"}).status, 1);
    EXPECT_TRUE(ReadAll(b / "a6.png") == six) << "a6.png holds 6's picture";
    EXPECT_TRUE(fs::is_symlink(b / "a7.png"));
    fs::current_path(home);
}

// A picture whose trace cannot be written is not kept either, as in a run of one.
TEST_F(BatchTest, APictureWhoseTraceFailedIsNotKept) {
    const std::string out = (dir / "batch" / "p{n}.png").string(), trace = (dir / "none" / "t{n}.txt").string();
    const RenderRun run = Render({"--out", out, "--trace", trace, "6", "12"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Lines(run.err).back(), "hasse-render: 2 of 2 pictures failed");
    EXPECT_TRUE(fs::is_empty(dir / "batch"));
}

// Standard input as a user's file may hold it: a byte-order mark, a line
// longer than any N (refused without being held), control characters that
// are shown escaped, never sent to the terminal.
TEST_F(BatchTest, StandardInputOfAnyShape) {
    const std::string pattern = (dir / "batch" / "{n}.txt").string();
    const std::string input =
        "\xEF\xBB\xBF"
        "6\n" +
        std::string(5000, '7') + "\n\x1b]0;PWNED\x07\x1b[2J\n1\r2\n8\n";
    const RenderRun run = Render({"--trace", pattern, "-"}, input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Lines(run.err), (std::vector<std::string>{
                                  "hasse-render: line 2 of standard input: a line of more than 4096 characters is no N",
                                  "hasse-render: line 3 of standard input: '\\x1b]0;PWNED\\x07\\x1b[2J' is not a "
                                  "valid integer value",
                                  "hasse-render: line 4 of standard input: '1\\x0d2' is not a valid integer value",
                                  "hasse-render: 3 of 5 pictures failed",
                              }));
    EXPECT_TRUE(fs::exists(dir / "batch" / "6.txt"));
    EXPECT_TRUE(fs::exists(dir / "batch" / "8.txt"));
    const RenderRun one = Render({"--trace", "-", "--", "\x1b[2J\x7f\x9b\xc2\x9b\xc3\xa9"});
    EXPECT_EQ(one.err, "hasse-render: '\\x1b[2J\\x7f\\x9b\\xc2\\x9b\xc3\xa9' is not a valid integer value\n");
}

// The time left, at the rate so far, in minutes and seconds, and past an hour in hours too.
TEST(ProgressLine, TimeLeftInHoursMinutesAndSeconds) {
    struct {
        long long done, total;
        std::string left;
    } const cases[] = {
        {1, 100, "  1:39 left"},
        {1, 3601, "  1:00:00 left"},
        {1, 10000, "  2:46:39 left"},
        {3, 36003, "  10:00:00 left"},
    };
    for (const auto& c : cases) {
        const std::string line = ProgressBar::Line(c.done, c.total, static_cast<double>(c.done), 79);
        EXPECT_TRUE(line.ends_with(c.left)) << line;
    }
}

// A message shows what the text holds: a NUL byte does not end it, and
// characters a terminal shows as nothing or that turn the line around
// (past line 1 too, where a byte-order mark is no longer skipped) are escaped.
TEST_F(BatchTest, InputThatATerminalWouldHideIsShownEscaped) {
    const std::string pattern = (dir / "batch" / "{n}.txt").string();
    const RenderRun run = Render({"--trace", pattern, "-"}, std::string("\0\n", 2) +
                                                                "1\xEF\xBB\xBF"
                                                                "3\n\xEF\xBB\xBF"
                                                                "13\n5\xE2\x80\x8B\n\xE2\x80\xAE"
                                                                "21\n\xC2\xA0"
                                                                "6\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Lines(run.err), (std::vector<std::string>{
                                  "hasse-render: line 1 of standard input: '\\x00' is not a valid integer value",
                                  "hasse-render: line 2 of standard input: '1\\ufeff3' is not a valid integer value",
                                  "hasse-render: line 3 of standard input: '\\ufeff13' is not a valid integer value",
                                  "hasse-render: line 4 of standard input: '5\\u200b' is not a valid integer value",
                                  "hasse-render: line 5 of standard input: '\\u202e21' is not a valid integer value",
                                  "hasse-render: line 6 of standard input: '\\u00a06' is not a valid integer value",
                                  "hasse-render: 6 of 6 pictures failed",
                              }));
    // A list of one picture that is not one N counts it as one.
    EXPECT_EQ(Lines(Render({"--trace", pattern, "-"}, "x\n").err).back(), "hasse-render: 1 of 1 picture failed");
}

TEST(Printable, EscapesWhatATerminalWouldNotShowAsItIs) {
    const std::pair<std::string, std::string> cases[] = {
        {"abc 12", "abc 12"},
        {"\x1b[2J\x07\x7f", "\\x1b[2J\\x07\\x7f"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\xC2\x9B", "\\xc2\\x9b"},    // C1
        {"\xE9t\xE9", "\\xe9t\\xe9"},  // Latin-1, no UTF-8
        {"\xEF\xBB\xBF", "\\ufeff"},
        {"\xE2\x80\x8B\xE2\x80\x8D", "\\u200b\\u200d"},
        // An override and an isolate left open, spelt in bytes.
        {std::string{'\xE2', '\x80', '\xAE', '\xE2', '\x81', '\xA6'}, "\\u202e\\u2066"},
        {"\xC2\xA0\xE3\x80\x80", "\\u00a0\\u3000"},  // no-break and ideographic spaces
        {"\xE2\x80\xA8", "\\u2028"},
        {"\xC2\xAD", "\\u00ad"},              // soft hyphen
        {"\xF3\xA0\x80\x81", "\\U000e0001"},  // a tag
        {"\xEE\x80\x80", "\\ue000"},          // private use
        {"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xE2\x80\xA6 \xF0\x9F\x98\x80",
         "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xE2\x80\xA6 \xF0\x9F\x98\x80"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(Printable(text), shown) << shown;
}

// The progress line fits the width it is given, dropping the bar, the time
// left, the rate and the word before it cuts a number; too narrow, it is empty.
TEST(ProgressLine, FitsEveryWidthAndNeverCutsANumber) {
    const std::string whole = ProgressBar::Line(12, 100, 2.0, 200);
    EXPECT_EQ(whole, "[###...........................] 12/100 pictures  6/s  0:15 left");
    const std::pair<std::size_t, std::string> cases[] = {
        {80, whole},
        {44, "[#.........] 12/100 pictures  6/s  0:15 left"},
        {43, "12/100 pictures  6/s  0:15 left"},
        {25, "12/100 pictures  6/s"},
        {18, "12/100 pictures"},
        {15, "12/100 pictures"},
        {14, "12/100"},
        {6, "12/100"},
        {5, ""},
        {1, ""},
        {0, ""},
    };
    for (const auto& [width, line] : cases) EXPECT_EQ(ProgressBar::Line(12, 100, 2.0, width), line) << width;
    EXPECT_EQ(ProgressBar::Line(1234, std::nullopt, 2.0, 3), "");
    EXPECT_EQ(ProgressBar::Line(1234, std::nullopt, 2.0, 4), "1234");
}

// One picture and many say the same of a --highlight number that does not
// divide N; one picture calls it a usage error.
TEST_F(BatchTest, OneRunPathForOnePictureAndMany) {
    const RenderRun one = Render({"--highlight", "5", "--trace", "-", "0"});
    EXPECT_EQ(one.status, 2);
    EXPECT_EQ(Lines(one.err).at(0), "hasse-render: --highlight: only 1 is drawn for N = 0");
    const RenderRun many = Render({"--highlight", "5", "--trace", (dir / "batch" / "t{n}").string(), "0", "10"});
    EXPECT_EQ(many.status, 1);
    EXPECT_EQ(Lines(many.err).at(0), "hasse-render: item 1 of the list: --highlight: only 1 is drawn for N = 0");
    EXPECT_EQ(Render({"--display", "ALL", "--trace", (dir / "batch" / "{display}").string(), "6"}).status, 0);
}

// No more pictures are drawn at once than there are cores, whatever --jobs
// says, and no more than the memory left holds: under an address-space
// limit of 300 MB more than the process has mapped, one 16384 x 16384 PNG at
// a time, and one 4090 x 4090 (painted whole, 100 MB); painted in bands,
// several fit in 2 GB.
TEST(Concurrency, BoundedByTheCoresAndTheMemoryFree) {
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    const int cores = CPU_COUNT(&set);
    BatchOptions small;
    small.out = "{n}.png";
    small.jobs = 256;
    EXPECT_LE(ConcurrentPictures(small), cores);
    EXPECT_GE(ConcurrentPictures(small), 1);
    BatchOptions large = small;
    large.jobs = 8;
    large.look.width = large.look.height = 16384;
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit tight = old;
    const auto mapped = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    tight.rlim_cur = mapped + (rlim_t{300} << 20);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    const int concurrent = ConcurrentPictures(large);
    BatchOptions whole = large;  // the largest painted whole, at 5.5 bytes a pixel
    whole.look.width = whole.look.height = 4090;
    const int concurrentWhole = ConcurrentPictures(whole);
    tight.rlim_cur = mapped + (rlim_t{2} << 30);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    const int inTwoGigabytes = ConcurrentPictures(large);
    setrlimit(RLIMIT_AS, &old);
    EXPECT_EQ(concurrent, 1);
    EXPECT_EQ(concurrentWhole, 1);
    if (cores >= 4) {
        EXPECT_GE(inTwoGigabytes, 4);
    }
    BatchOptions trace = large;
    trace.out.reset();
    trace.trace = "{n}.txt";
    EXPECT_EQ(ConcurrentPictures(trace), std::min(8, cores)) << "a trace alone paints nothing";
}

// The memory free is the least of MemAvailable and the room under every
// control group the process is in, its own and each above it, read from a
// made-up /proc and /sys/fs/cgroup.
// A web page paints its still as a PNG does and holds its page besides: what
// it takes at its peak, opaque and transparent, is no more than the batch
// counts for it (not under AddressSanitizer, whose allocator keeps what is
// freed in quarantine).
TEST(PictureMemoryTest, AWebPageTakesNoMoreThanCounted) {
    if (kSanitized) GTEST_SKIP() << "AddressSanitizer's allocator keeps what is freed";
    test_support::EnsureGuiApplication();
    for (const vcl::TColor colour : {vcl::clRed, vcl::clNone}) {
        Picture picture = PictureOf(2, 1745944200, 16384, 16384);
        picture.screenColor = colour;
        const long before = test_support::StatusKilobytes("VmRSS");
        test_support::ResetHighestKilobytes();
        const QByteArray page = PictureBytes(picture, PictureFormat::Html);
        const auto peak = static_cast<std::uint64_t>(test_support::StatusKilobytes("VmHWM") - before) << 10;
        EXPECT_GT(page.size(), 1 << 20);
        EXPECT_LE(peak >> 20, PictureMemory(PictureFormat::Html, 16384, 16384, true) >> 20)
            << (colour == vcl::clNone ? "transparent" : "opaque") << ", in MB";
    }
}

TEST(MemoryFreeTest, LeastOfTheMachineAndEveryControlGroupAbove) {
    constexpr std::uint64_t kMB = std::uint64_t{1} << 20, kAvailable = 8000 * kMB;
    struct Case {
        const char* what;
        std::string cgroupLine;                                  // /proc/self/cgroup
        std::vector<std::pair<std::string, std::string>> files;  // under the cgroup root
        std::uint64_t expected;
    } const cases[] = {
        {"no limit", "0::/user.slice/run.scope\n", {{"user.slice/run.scope/memory.max", "max\n"}}, kAvailable},
        {"v2 limit less usage",
         "0::/app\n",
         {{"app/memory.max", std::to_string(1024 * kMB)}, {"app/memory.current", std::to_string(256 * kMB)}},
         768 * kMB},
        {"v2 limit above the group",
         "0::/jobs.slice/run-7.scope\n",
         {{"jobs.slice/memory.max", std::to_string(600 * kMB)},
          {"jobs.slice/memory.current", std::to_string(100 * kMB)},
          {"jobs.slice/run-7.scope/memory.max", "max"},
          {"jobs.slice/run-7.scope/memory.current", std::to_string(50 * kMB)}},
         500 * kMB},
        {"the tighter of two levels",
         "0::/a/b\n",
         {{"a/memory.max", std::to_string(3000 * kMB)},
          {"a/memory.current", std::to_string(2900 * kMB)},
          {"a/b/memory.max", std::to_string(1000 * kMB)},
          {"a/b/memory.current", std::to_string(10 * kMB)}},
         100 * kMB},
        {"a container's own root",
         "0::/\n",
         {{"memory.max", std::to_string(2048 * kMB)}, {"memory.current", "0"}},
         2048 * kMB},
        {"usage past the limit: half the limit",
         "0::/full\n",
         {{"full/memory.max", std::to_string(400 * kMB)}, {"full/memory.current", std::to_string(500 * kMB)}},
         200 * kMB},
        {"v1 memory controller",
         "12:cpu,cpuacct:/x\n5:memory:/docker/abc\n0::/\n",
         {{"memory/docker/abc/memory.limit_in_bytes", std::to_string(1536 * kMB)},
          {"memory/docker/abc/memory.usage_in_bytes", std::to_string(512 * kMB)},
          {"memory/memory.limit_in_bytes", "9223372036854771712"}},
         1024 * kMB},
        {"a limit above what the machine has free",
         "0::/big\n",
         {{"big/memory.max", std::to_string(64000 * kMB)}, {"big/memory.current", "0"}},
         kAvailable},
        {"unreadable figures", "0::/odd\n", {{"odd/memory.max", "lots"}}, kAvailable},
    };
    for (const Case& c : cases) {
        test_support::TempDir dir;
        const fs::path proc = dir.path() / "proc", cgroup = dir.path() / "cgroup";
        fs::create_directories(proc / "self");
        std::ofstream(proc / "meminfo") << "MemTotal:       16000000 kB\nMemAvailable:    " << kAvailable / 1024
                                        << " kB\n";
        std::ofstream(proc / "self" / "cgroup") << c.cgroupLine;
        for (const auto& [name, text] : c.files) {
            fs::create_directories((cgroup / name).parent_path());
            std::ofstream(cgroup / name) << text;
        }
        EXPECT_EQ(MemoryFree({proc.string(), cgroup.string()}).memory / kMB, c.expected / kMB) << c.what;
    }
}

TEST(DisplayList, ReadsListsRangesAndAll) {
    struct {
        std::string text;
        std::optional<std::vector<int>> displays;
    } const cases[] = {
        {"3", std::vector<int>{3}},
        {"1-6", std::vector<int>{1, 2, 3, 4, 5, 6}},
        {"2,4,6", std::vector<int>{2, 4, 6}},
        {"all", std::vector<int>{1, 2, 3, 4, 5, 6}},
        {"6-4,1", std::vector<int>{6, 5, 4, 1}},
        {"0", std::nullopt},
        {"7", std::nullopt},
        {"1-7", std::nullopt},
        {"", std::nullopt},
        {"2,", std::nullopt},
        {"-3", std::nullopt},
        {"1--3", std::nullopt},
        {"ALL", std::vector<int>{1, 2, 3, 4, 5, 6}},
        {"All", std::vector<int>{1, 2, 3, 4, 5, 6}},
        // A display given again is drawn once.
        {"1,1", std::vector<int>{1}},
        {"2,1-3,2", std::vector<int>{2, 1, 3}},
        {" 2", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseDisplayList(c.text), c.displays) << c.text;
}

TEST(NumberList, CountsRangesAndReadsInputAsItGoes) {
    std::istringstream in("8\n\n9\r\n");
    NumberList list({"3-1", "x", "-", "2147483646-2147483647", "1-2147483648"}, &in);
    std::vector<std::string> texts, places;
    for (NumberList::Item item; list.Next(item);) {
        texts.push_back(item.text);
        places.push_back(item.place);
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"3", "2", "1", "x", "8", "9", "2147483646", "2147483647", "1-2147483648"}));
    EXPECT_EQ(places[3], "item 2 of the list");
    EXPECT_EQ(places[5], "line 3 of standard input");
    EXPECT_EQ(places[8], "item 5 of the list");
    EXPECT_EQ(NumberList({"1-1000", "1005", "1007-1006"}, nullptr).Count(), 1003);
    EXPECT_EQ(NumberList({"1-1000", "-"}, nullptr).Count(), std::nullopt);
    EXPECT_FALSE(NumberList({"5-5"}, nullptr).Many());
    EXPECT_EQ(FillPattern("pics/{n}/hasse-{n}-d{display}{x}.png", -12, 4), "pics/-12/hasse--12-d4{x}.png");
}

}  // namespace
}  // namespace hasse
