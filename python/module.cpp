// SPDX-License-Identifier: MIT
// _hasse: the drawing of one picture for Python, through the same layouts and
// writers as the window and hasse-render, and the checks of a request that
// hasse-render's arguments go through. The Pythonic surface (keywords,
// notebook representations) is the package around it, hasse/__init__.py.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <clocale>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "batch/Batch.h"
#include "cli/RenderArgs.h"
#include "diagram/Display.h"
#include "diagram/Highlight.h"
#include "diagram/Picture.h"
#include "diagram/PictureMap.h"
#include "formats/Formats.h"
#include "lattice/Arithmetic.h"
#include "lattice/DivisorLevels.h"
#include "outputs/StagedOutputs.h"
#include "vcl/QtCanvas.h"
#include "vcl/RecordingCanvas.h"
#include "vcl/SysUtils.h"

namespace py = pybind11;

namespace {

// Fonts and images need a Qt GUI application. A host that runs Qt already
// (a PyQt or PySide program) has one, which is used as it is; otherwise one is
// made on the offscreen platform, whatever QT_QPA_PLATFORM says: the module
// never shows a window, and a platform without its screen (xcb with no
// DISPLAY) would abort the interpreter, a notebook's kernel.
void EnsureGuiApplication() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (!qobject_cast<QGuiApplication*>(app))
            throw std::runtime_error(
                "hasse draws with Qt's fonts and needs a QGuiApplication, not the "
                "QCoreApplication this process has made");
        return;
    }
    // -platform outranks QT_QPA_PLATFORM.
    static int argc = 3;
    static char name[] = "hasse", platform[] = "-platform", offscreen[] = "offscreen";
    static char* argv[] = {name, platform, offscreen, nullptr};
    // Qt warns on standard error, which a notebook shows, when the process
    // has no session runtime folder (a kernel started by a service).
    static std::optional<QTemporaryDir> runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtimeDir.emplace();
        if (runtimeDir->isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
    }
    // The same font rules as hasse-render's files, so the same pixels.
    vcl::UseFileFontConfig();
    // Qt takes the user's locale for the whole process; the interpreter and
    // other extensions keep the one they had.
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    new QGuiApplication(argc, argv);  // lives as long as the process
    std::setlocale(LC_ALL, locale.c_str());
}

// The drawings under way, which the interpreter's exit waits for: past it the
// process's statics (Qt's among them) are destroyed under a drawing thread.
// Never destroyed itself, as a thread may wait on it to the very end.
struct Drawings {
    std::mutex lock;
    std::condition_variable changed;
    int running = 0;
    bool exiting = false;
    std::thread::id exitingThread;
};
Drawings& Underway() {
    static auto* drawings = new Drawings;
    return *drawings;
}

// Runs `work` with the GIL let go. It is taken back by a plain call, never by a
// destructor: at the interpreter's exit a daemon thread that takes it back ends
// there in a forced unwind (pthread_exit), which aborts the process where it
// meets a noexcept frame, as every destructor is. Once the exit has begun, the
// work of any other thread never starts: the thread waits for the process to end.
template <class Work>
void WithoutGil(Work&& work) {
    Drawings& drawings = Underway();
    PyThreadState* const state = PyEval_SaveThread();
    {
        std::unique_lock hold(drawings.lock);
        drawings.changed.wait(
            hold, [&drawings] { return !drawings.exiting || drawings.exitingThread == std::this_thread::get_id(); });
        ++drawings.running;
    }
    const auto done = [&drawings] {
        const std::lock_guard hold(drawings.lock);
        --drawings.running;
        drawings.changed.notify_all();
    };
    try {
        work();
    } catch (...) {
        done();
        PyEval_RestoreThread(state);
        throw;
    }
    done();
    PyEval_RestoreThread(state);
}

// At the interpreter's exit (an atexit function, run while every thread still
// runs): the drawings under way are finished, and no other starts.
void FinishDrawings() {
    Drawings& drawings = Underway();
    PyThreadState* const state = PyEval_SaveThread();
    {
        std::unique_lock hold(drawings.lock);
        drawings.exiting = true;
        drawings.exitingThread = std::this_thread::get_id();
        drawings.changed.wait(hold, [&drawings] { return drawings.running == 0; });
    }
    PyEval_RestoreThread(state);
}

std::vector<std::string> Extensions() {
    std::vector<std::string> extensions;
    for (const hasse::FormatName& format : hasse::kFormats) extensions.emplace_back(format.extension);
    return extensions;
}

// One picture, its levels built once.
class PythonPicture {
public:
    PythonPicture(int display, std::int32_t N, int width, int height, std::optional<std::uint32_t> rgb, std::int32_t d,
                  std::int32_t e) {
        picture_ = hasse::PictureOf(display, N, width, height);
        picture_.screenColor = rgb ? vcl::RGB(static_cast<int>(*rgb >> 16 & 0xFF), static_cast<int>(*rgb >> 8 & 0xFF),
                                              static_cast<int>(*rgb & 0xFF))
                                   : vcl::clNone;
        picture_.highlight = {d, e};
    }

    const std::vector<std::vector<std::int32_t>>& Levels() const { return picture_.Levels().DivisorTable; }

    // Every cover relation (lower, upper = lower * p) among the divisors drawn, sorted.
    std::vector<std::pair<std::int32_t, std::int32_t>> Covers() const {
        std::vector<std::pair<std::int32_t, std::int32_t>> covers;
        for (const auto& level : Levels())
            for (const std::int32_t upper : level) {
                const hasse::Factorization primes = hasse::Factorize(upper);
                for (int i = 0; i < primes.count; ++i) covers.emplace_back(upper / primes.prime[i], upper);
            }
        std::sort(covers.begin(), covers.end());
        return covers;
    }

    // Each label's centre in the picture, in pixels from its top left corner.
    std::map<std::int32_t, std::pair<int, int>> Places() const {
        EnsureGuiApplication();
        std::map<std::int32_t, std::pair<int, int>> places;
        py::gil_scoped_release unlocked;
        vcl::TQtCanvas measure;
        const hasse::PictureMap map = hasse::MapDisplay(picture_, measure);
        for (const hasse::MapLabel& label : map.Labels()) places[label.value] = {label.CentreX(), label.CentreY()};
        return places;
    }

    std::string Tikz() const {
        EnsureGuiApplication();
        py::gil_scoped_release unlocked;
        return hasse::TikzPicture(picture_);
    }

    std::string Trace() const {
        EnsureGuiApplication();
        std::ostringstream text;
        WithoutGil([&] { vcl::WriteTrace(text, hasse::PictureTrace(picture_)); });
        return std::move(text).str();
    }

    py::bytes Bytes(const std::string& extension) const {
        // A name that is the extension alone names no file.
        const auto format = hasse::PictureFormatOf("picture" + extension);
        if (!format) throw py::value_error("no picture format has the extension " + extension);
        return Draw(*format);
    }

    // Written whole or not at all: the renderer's staged outputs.
    void Save(const std::string& path) const {
        const auto format = hasse::PictureFormatOf(path);
        if (!format) throw py::value_error("the file name must end in " + hasse::ExtensionList(" or ") + ": " + path);
        const std::string bytes = Draw(*format);
        hasse::StagedOutputs outputs;
        std::string error;
        bool written = false;
        WithoutGil([&] { written = outputs.Stage(path, bytes, &error) && outputs.Commit(&error); });
        if (!written) {
            // OSError(errno, reason, path) is the subclass of its errno
            // (FileNotFoundError, PermissionError ...), as open() raises it.
            const auto decoded = [](const std::string& text) {
                return py::reinterpret_steal<py::object>(PyUnicode_DecodeFSDefault(text.c_str()));
            };
            const py::object reason = decoded(outputs.Reason()), file = decoded(path);
            if (!reason || !file) throw py::error_already_set();
            if (outputs.Errno() == 0) throw py::value_error(error);
            const py::object raised = py::handle(PyExc_OSError)(outputs.Errno(), reason, file);
            PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(raised.ptr())), raised.ptr());
            throw py::error_already_set();
        }
    }

private:
    std::string Draw(hasse::PictureFormat format) const {
        EnsureGuiApplication();
        QByteArray bytes;
        WithoutGil([&] { bytes = hasse::PictureBytes(picture_, format); });
        return bytes.toStdString();
    }

    hasse::Picture picture_;
};

}  // namespace

PYBIND11_MODULE(_hasse, m) {
    m.doc() = "The drawing of the hasse package: use hasse.Diagram.";
    // pybind11's translators take the exception by value.
    py::register_local_exception_translator(
        [](std::exception_ptr thrown) {  // NOLINT(performance-unnecessary-value-param)
            try {
                if (thrown) std::rethrow_exception(thrown);
            } catch (const vcl::EConvertError& error) {
                PyErr_SetString(PyExc_ValueError, error.what());
            } catch (const hasse::RequestError& error) {
                PyErr_SetString(PyExc_ValueError, error.what());
            } catch (const vcl::Exception& error) {
                PyErr_SetString(PyExc_RuntimeError, error.what());
            }
        });

    py::module_::import("atexit").attr("register")(py::cpp_function(&FinishDrawings));

    m.attr("DISPLAY_COUNT") = hasse::kDisplayCount;
    m.attr("MAX_SIDE") = hasse::kMaxSide;
    m.attr("N_MIN") = std::numeric_limits<std::int32_t>::min();
    m.attr("N_MAX") = std::numeric_limits<std::int32_t>::max();
    m.def(
        "str_to_int", [](std::string_view text) { return vcl::StrToInt(text); }, py::arg("text"),
        "N read as the window's input box reads it; ValueError for text that is not an integer.");
    m.def("is_drawn_divisor", &hasse::IsDrawnDivisor, py::arg("n"), py::arg("value"),
          "Whether the displays of N draw the divisor value.");
    // hasse-render's own readers of its values: the same rules, the same words.
    m.def("read_whole", &hasse::ReadWhole, py::arg("text"), py::arg("low"), py::arg("high"), py::arg("what"),
          "Decimal digits from low to high; ValueError in hasse-render's words.");
    m.def(
        "read_color",
        [](const std::string& text, const std::string& what) {
            const vcl::TColor color = hasse::ReadColor(text, what);
            return vcl::Fills(color) ? std::optional<std::string>(vcl::ColorToHexString(color)) : std::nullopt;
        },
        py::arg("text"), py::arg("what"), "RRGGBB (a # allowed) as six lower-case hex digits, or None for none.");
    m.def(
        "read_highlight",
        [](const std::string& text, const std::string& what) {
            const hasse::Highlight highlight = hasse::ReadHighlight(text, what);
            return std::pair(highlight.d, highlight.e);
        },
        py::arg("text"), py::arg("what"), "\"D\" or \"D,E\" as (D, E), E 0 when not given.");
    m.def(
        "highlight_problem",
        [](std::int32_t n, std::int32_t d, std::int32_t e, const std::string& what) {
            return hasse::HighlightProblem(n, {d, e}, what);
        },
        py::arg("n"), py::arg("d"), py::arg("e"), py::arg("what"), "Why N cannot draw the highlight, or \"\".");
    m.def("extensions", &Extensions, "The file name extensions of the picture formats, \".png\" first.");

    py::class_<PythonPicture>(m, "Picture")
        .def(py::init<int, std::int32_t, int, int, std::optional<std::uint32_t>, std::int32_t, std::int32_t>(),
             py::arg("display"), py::arg("n"), py::arg("width"), py::arg("height"), py::arg("rgb"), py::arg("d"),
             py::arg("e"))
        .def_property_readonly("levels", &PythonPicture::Levels)
        .def_property_readonly("covers", &PythonPicture::Covers)
        .def("places", &PythonPicture::Places)
        .def("tikz", &PythonPicture::Tikz)
        .def("trace", &PythonPicture::Trace)
        .def("bytes", &PythonPicture::Bytes, py::arg("extension"))
        .def("save", &PythonPicture::Save, py::arg("path"));
}
