// The in-process figures of the benchmark, each measured side by side with its floor in the
// same run. Every row goes to stdout as
//   ROW|figure|value|floor name|floor value|unit|budget
// and scripts/bench.sh turns the rows into the table. A budget of 0 marks a row shown for
// comparison only.
//
//   sc-bench append        how an append's cost grows from an empty text to 100,000 lines,
//                          against the toolkit's own appendPlainText
//   sc-bench compose       20,000 vessel entries against the toolkit's own appends
//   sc-bench save DIR      saving a 20 MB text against reading it out of the text area the
//                          toolkit's fastest way plus a plain write, fsync and rename, in DIR
//   sc-bench save-memory DIR   the peak memory that one save adds, in a fresh process
//   sc-bench long-line [KiB]   pasting one line of 0.25, 1 and 4 MB without a break into the area,
//                          a command after it and a repaint, against the toolkit's own
//                          QPlainTextEdit given the same line; the largest size can be limited
//   sc-bench field-line [KiB]  the same lines pasted into the window's description field, a key
//                          typed at their end and one idle second with the caret in the field,
//                          against the toolkit's own QLineEdit given the same text
//
// Everything runs on the program's own text area: MemoEdit through MemoTextArea. Appending and
// composing are timed in processor time of the thread, so that other programs on the machine
// do not blur them; saving waits for the disk and is timed by the clock.

#include "MemoEdit.h"
#include "MemoTextArea.h"
#include "SaveScenario.h"
#include "ScenarioText.h"
#include "Unit1.h"
#include "Vessels.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time of this thread, which other programs on the machine do not add to. Everything
// an append does, layout and painting on the offscreen platform included, runs on this thread.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void row(const std::string& figure, double value, const std::string& floorName, double floorValue,
         const char* unit, double budget) {
    std::printf("ROW|%s|%.6g|%s|%.6g|%s|%.6g\n", figure.c_str(), value, floorName.c_str(),
                floorValue, unit, budget);
    std::fflush(stdout);
}

// The program's text area at the main window's size, shown, so that layout and painting cost
// what they cost in the program; with the rules over it as the window holds them.
struct Area {
    MemoEdit memo;
    MemoTextArea adapter{memo};
    ScenarioText text{adapter};
};

std::unique_ptr<Area> makeArea() {
    auto area = std::make_unique<Area>();
    area->memo.resize(257, 321);
    area->memo.show();
    QCoreApplication::processEvents();
    return area;
}

// The lines of one vessel entry, as the vessel command writes them.
const char* const entryLines[] = {"GL-01:DeltaGlider", "  STATUS Landed Earth",
                                  "  BASE Cape Canaveral:1", "  HEADING 150.00", "END"};

// Text of whole vessel entries with at least `lines` lines, every line ended by a break.
QString entriesText(int lines) {
    QString out;
    for (int i = 0; i < lines; ++i) {
        out += QLatin1String(entryLines[i % 5]);
        out += u'\n';
    }
    return out;
}

// Puts text into the area at its end, in one go; much faster than line by line.
void fill(MemoEdit& memo, const QString& text) {
    QTextCursor cursor(memo.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    memo.document()->clearUndoRedoStacks();
    memo.moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
}

using Op = std::function<void(Area&)>;

// Per-operation cost of `program` and of `floor` on areas holding 0, 10,000 and 100,000 lines,
// measured in interleaved batches so that load from elsewhere on the machine hits all of them
// alike, in processor time of the thread. Each batch is timed with the event processing that
// follows it, as a click would be; the lines a batch added are taken off again, untimed, so every
// batch sees the same length. Gives the median microseconds per operation, [op][size].
std::vector<std::vector<double>> appendCosts(const std::vector<std::pair<Op, int>>& ops) {
    const int sizes[] = {0, 10000, 100000};
    std::vector<std::vector<std::unique_ptr<Area>>> areas(ops.size());
    for (auto& forOp : areas)
        for (int size : sizes) {
            forOp.push_back(makeArea());
            if (size > 0)
                fill(forOp.back()->memo, entriesText(size));
        }
    const int batches = 101;
    std::vector<std::vector<std::vector<double>>> samples(
        ops.size(), std::vector<std::vector<double>>(std::size(sizes)));
    for (int b = 0; b < batches + 1; ++b) {
        for (std::size_t i = 0; i < std::size(sizes); ++i) {
            for (std::size_t o = 0; o < ops.size(); ++o) {
                Area& area = *areas[o][i];
                QTextDocument* doc = area.memo.document();
                const int end = doc->characterCount() - 1;
                const auto& [op, perBatch] = ops[o];
                const double start = threadSeconds();
                for (int k = 0; k < perBatch; ++k)
                    op(area);
                QCoreApplication::processEvents();
                const double took = threadSeconds() - start;
                if (b > 0) // the first round only warms up
                    samples[o][i].push_back(took / perBatch * 1e6);

                if (sizes[i] == 0) {
                    area.memo.clear();
                } else {
                    QTextCursor cut(doc);
                    cut.setPosition(end);
                    cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
                    cut.removeSelectedText();
                    doc->clearUndoRedoStacks();
                }
                QCoreApplication::processEvents();
            }
        }
    }
    std::vector<std::vector<double>> medians(ops.size());
    for (std::size_t o = 0; o < ops.size(); ++o)
        for (const auto& s : samples[o])
            medians[o].push_back(median(s));
    return medians;
}

int benchAppend() {
    const std::string line = "  STATUS Landed Earth";
    const QString qline = QString::fromStdString(line);
    VesselCounters counters;
    const char* const ships[] = {"Delta Glider", "Shuttle Alpha"};
    int n = 0;
    // The floor: the toolkit's own append to the same text area, not undoable either.
    const Op toolkit = [&qline](Area& area) {
        area.memo.document()->setUndoRedoEnabled(false);
        area.memo.appendPlainText(qline);
        area.memo.document()->setUndoRedoEnabled(true);
    };
    const auto cost = appendCosts({
        {[&line](Area& area) { area.text.AppendLine(line); }, 100},
        {[&](Area& area) { AddVessel(area.text, counters, ships[n++ % 2], "Cape Canaveral", "3"); },
         20},
        {toolkit, 100},
    });
    const double floorGrowth = cost[2][2] / cost[2][0];
    const char* const names[] = {"AppendLine", "AddVessel"};
    for (int o = 0; o < 2; ++o) {
        row(std::string(names[o]) + " growth, empty text to 100,000 lines", cost[o][2] / cost[o][0],
            "toolkit appendPlainText growth, same range", floorGrowth, "x", 1.1);
        // For comparison only: the costs themselves.
        row(std::string(names[o]) + ", 100,000 lines", cost[o][2],
            std::string(names[o]) + ", empty text", cost[o][0], "us", 0);
        row(std::string(names[o]) + ", 10,000 lines", cost[o][1],
            std::string(names[o]) + ", empty text", cost[o][0], "us", 0);
    }
    row("toolkit appendPlainText, 100,000 lines", cost[2][2], "toolkit appendPlainText, empty text",
        cost[2][0], "us", 0);
    return 0;
}

int benchCompose() {
    const int entries = 20000;
    const char* const ships[] = {"Delta Glider", "Shuttle Alpha"};

    // The floor gets the same lines ready-made, and adds them at the end the toolkit's way.
    QStringList lines;
    {
        auto area = makeArea();
        VesselCounters counters;
        for (int i = 0; i < entries; ++i)
            AddVessel(area->text, counters, ships[i % 2], "Cape Canaveral", "3");
        lines = area->memo.toPlainText().split(u'\n');
        lines.removeLast(); // after the last break
    }
    if (lines.size() != entries * 5) {
        std::fprintf(stderr, "compose: expected %d lines, got %lld\n", entries * 5,
                     static_cast<long long>(lines.size()));
        return 1;
    }

    // The floor is the toolkit's own append to the same text area, which like the program keeps
    // the end in view; bare insertion through a cursor, with no view to follow, is shown too.
    // The three take turns in chunks, so that load from elsewhere on the machine hits them
    // alike, and each has its events processed after every chunk; in processor time.
    std::vector<double> program, bare, inserted;
    const int chunk = 500; // entries
    for (int run = 0; run < 3; ++run) {
        auto programArea = makeArea();
        VesselCounters counters;
        auto bareArea = makeArea();
        bareArea->memo.document()->setUndoRedoEnabled(false); // appends are not undoable
        auto insertArea = makeArea();
        QTextDocument* insertDoc = insertArea->memo.document();
        insertDoc->setUndoRedoEnabled(false);
        QTextCursor cursor(insertDoc);
        double programMs = 0, bareMs = 0, insertedMs = 0;
        for (int first = 0; first < entries; first += chunk) {
            double start = threadSeconds();
            for (int i = first; i < first + chunk; ++i)
                AddVessel(programArea->text, counters, ships[i % 2], "Cape Canaveral", "3");
            QCoreApplication::processEvents();
            programMs += (threadSeconds() - start) * 1e3;

            start = threadSeconds();
            for (int k = first * 5; k < (first + chunk) * 5; ++k)
                bareArea->memo.appendPlainText(lines[k]);
            QCoreApplication::processEvents();
            bareMs += (threadSeconds() - start) * 1e3;

            start = threadSeconds();
            for (int k = first * 5; k < (first + chunk) * 5; ++k) {
                cursor.movePosition(QTextCursor::End);
                cursor.insertText(lines[k]);
                cursor.insertBlock();
            }
            insertArea->memo.setTextCursor(cursor);
            QCoreApplication::processEvents();
            insertedMs += (threadSeconds() - start) * 1e3;
        }
        if (bareArea->memo.document()->blockCount() != entries * 5 ||
            insertDoc->blockCount() != entries * 5 + 1 ||
            programArea->memo.document()->blockCount() != entries * 5 + 1)
            return 1;
        program.push_back(programMs);
        bare.push_back(bareMs);
        inserted.push_back(insertedMs);
    }
    row("Compose 20,000 vessel entries", median(program),
        "toolkit appendPlainText, same 100,000 lines", median(bare), "ms", 1.3);
    row("Compose 20,000 vessel entries", median(program),
        "cursor inserts without following the end", median(inserted), "ms", 0);
    return 0;
}

// Fills the area with a little over 20 MB of vessel entries and gives that text as saved.
std::string twentyMegabytes(Area& area) {
    const int lines = 20000000 / 18 + 5; // the entry lines average 18 bytes with CR LF
    fill(area.memo, entriesText(lines - lines % 5));
    return area.text.FullText();
}

long procStatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == key) {
            long kb = 0;
            status >> kb;
            return kb;
        }
    return -1;
}

bool fileHolds(const std::string& path, const std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    const std::string held((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    return held == bytes;
}

// The durable part of the floor: the bytes written to a new file beside the target in one
// write, synced and renamed over it.
bool writeSyncRename(const std::string& temporary, const std::string& target,
                     const std::string& bytes) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                    ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok && ::rename(temporary.c_str(), target.c_str()) == 0;
}

int benchSave(const std::string& dir) {
    auto area = makeArea();
    const std::string bytes = twentyMegabytes(*area);
    const std::string savedName = dir + "/bench-save";
    const std::string floorPath = dir + "/bench-floor.scn";
    const std::string floorTemporary = dir + "/bench-floor.tmp";

    std::vector<double> save, floor, raw, fullText, fileOnly, durable;
    for (int run = 0; run < 11; ++run) {
        // The floor: the toolkit's fastest read of the whole text, then a durable write.
        double rawMs = 0;
        {
            const auto start = Clock::now();
            const QString all = area->memo.document()->toRawText();
            rawMs = secondsSince(start) * 1e3;
            if (all.isEmpty())
                return 1;
        }
        {
            const auto start = Clock::now();
            if (!writeSyncRename(floorTemporary, floorPath, bytes))
                return 1;
            durable.push_back(secondsSince(start) * 1e3);
        }
        raw.push_back(rawMs);
        floor.push_back(rawMs + durable.back());
        {
            const auto start = Clock::now();
            SaveScenario(savedName, [&] { return area->text.FullText(); });
            save.push_back(secondsSince(start) * 1e3);
        }
        {
            const auto start = Clock::now();
            const std::string all = area->text.FullText();
            fullText.push_back(secondsSince(start) * 1e3);
            if (all.size() != bytes.size())
                return 1;
        }
        {
            const auto start = Clock::now();
            SaveScenario(savedName, [&bytes] { return bytes; });
            fileOnly.push_back(secondsSince(start) * 1e3);
        }
    }
    if (!fileHolds(savedName + ".scn", bytes) || !fileHolds(floorPath, bytes)) {
        std::fprintf(stderr, "save: a written file differs from the text\n");
        return 1;
    }
    std::remove((savedName + ".scn").c_str());
    std::remove(floorPath.c_str());
    const std::string figure =
        "Save " + std::to_string(bytes.size() / 1000000) + " MB (FullText + SaveScenario)";
    row(figure, median(save), "toolkit toRawText + write, fsync, rename of the same bytes",
        median(floor), "ms", 1.2);
    // For comparison only: the two halves of the save, and the two halves of the floor.
    row("FullText alone", median(fullText), "toolkit toRawText alone", median(raw), "ms", 0);
    row("SaveScenario of the ready bytes", median(fileOnly),
        "write, fsync, rename of the same bytes", median(durable), "ms", 0);
    return 0;
}

// Run in a process of its own: the text is put in first, the freed heap handed back and the
// peak reset, so the peak that follows is the save's own addition.
int benchSaveMemory(const std::string& dir) {
    auto area = makeArea();
    const std::size_t size = twentyMegabytes(*area).size();
    const std::string savedName = dir + "/bench-save-memory";

    malloc_trim(0);
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
    }
    const long before = procStatusKb("VmRSS:");
    const long peakBefore = procStatusKb("VmHWM:");
    if (peakBefore > before + 1024) {
        std::fprintf(stderr, "save-memory: the peak could not be reset\n");
        return 1;
    }
    SaveScenario(savedName, [&] { return area->text.FullText(); });
    const long after = procStatusKb("VmHWM:");
    std::remove((savedName + ".scn").c_str());

    const double mb = 1024.0 / 1e6;
    row("Peak memory added by the save", (after - before) * mb, "size of the text",
        static_cast<double>(size) / 1e6, "MB", 3.0);
    return 0;
}

// One line of `chars` characters with no break and no blank, as a pasted block of data is.
QString unbrokenLine(int chars) {
    static const QLatin1String pattern("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTU");
    QString line;
    line.reserve(chars);
    while (line.size() < chars)
        line += pattern.left(std::min<qsizetype>(pattern.size(), chars - line.size()));
    return line;
}

// The time a paste of the line takes in `edit` with the events that follow it, and the time of
// `command` run on the text that holds it, each with its events; by the clock, which is what a
// user waits, in milliseconds.
template <class Command>
std::pair<double, double> pasteThenCommand(QPlainTextEdit& edit, Command&& command) {
    edit.setFocus();
    QCoreApplication::processEvents();
    auto start = Clock::now();
    edit.paste();
    QCoreApplication::processEvents();
    const double paste = secondsSince(start) * 1e3;
    start = Clock::now();
    command();
    QCoreApplication::processEvents();
    return {paste, secondsSince(start) * 1e3};
}

// The toolkit's own widget at the area's size, as it comes but for the wrap mode.
std::unique_ptr<QPlainTextEdit> plainEdit(QTextOption::WrapMode wrap) {
    auto plain = std::make_unique<QPlainTextEdit>();
    plain->setWordWrapMode(wrap);
    plain->resize(257, 321);
    plain->show();
    QCoreApplication::processEvents();
    return plain;
}

std::pair<double, double> toolkitPasteThenAppend(QPlainTextEdit& plain) {
    return pasteThenCommand(plain, [&plain] {
        plain.document()->setUndoRedoEnabled(false);
        plain.appendPlainText(QStringLiteral("BEGIN_SHIPS"));
        plain.document()->setUndoRedoEnabled(true);
    });
}

// One repaint of the area with the caret in its first paragraph, as the caret's blink or a
// scroll there makes it, median of 11, by the clock in milliseconds.
double repaintTime(QPlainTextEdit& edit) {
    edit.moveCursor(QTextCursor::Start);
    QCoreApplication::processEvents();
    std::vector<double> times;
    for (int i = 0; i < 11; ++i) {
        const auto start = Clock::now();
        edit.viewport()->repaint();
        times.push_back(secondsSince(start) * 1e3);
    }
    return median(times);
}

int benchLongLine(int largest) {
    // The toolkit's widget lays a pasted paragraph out twice (for the rows, then again for the
    // caret); the area once, which from a megabyte on, where the layout is nearly all the cost,
    // is under half the time.
    const struct {
        const char* name;
        int chars;
        double pasteBudget;
    } sizes[] = {
        {"0.25 MB", 256 * 1024, 1.0}, {"1 MB", 1024 * 1024, 0.45}, {"4 MB", 4 * 1024 * 1024, 0.45}};
    for (const auto& [name, chars, pasteBudget] : sizes) {
        if (chars > largest)
            break;
        QGuiApplication::clipboard()->setText(unbrokenLine(chars));
        std::vector<double> paste, append, floorPaste, floorAppend, repaint, floorRepaint;
        for (int run = 0; run < 5; ++run) {
            {
                auto area = makeArea();
                const auto [p, a] =
                    pasteThenCommand(area->memo, [&area] { area->text.AppendLine("BEGIN_SHIPS"); });
                if (area->memo.document()->characterCount() != chars + 13) {
                    std::fprintf(stderr, "long-line: the paste or the append went wrong\n");
                    return 1;
                }
                paste.push_back(p);
                append.push_back(a);
                repaint.push_back(repaintTime(area->memo));
            }
            {
                // The floor: the toolkit's widget given the same line, wrapping anywhere, which
                // is the least any wrapping of a line without blanks can cost it.
                auto plain = plainEdit(QTextOption::WrapAnywhere);
                const auto [p, a] = toolkitPasteThenAppend(*plain);
                floorPaste.push_back(p);
                floorAppend.push_back(a);
                floorRepaint.push_back(repaintTime(*plain));
            }
        }
        row(std::string("Paste one ") + name + " line", median(paste),
            "toolkit QPlainTextEdit wrapping anywhere, same paste", median(floorPaste), "ms",
            pasteBudget);
        row(std::string("Append after one ") + name + " line", median(append),
            "toolkit appendPlainText after the same line, wrapping anywhere", median(floorAppend),
            "ms", 1.5);
        // The toolkit's widget finds the whole paragraph's data again for every paint; the area
        // keeps it for the caret's paragraph, so a paint there costs what the rows on screen do.
        row(std::string("Repaint with one ") + name + " line", median(repaint),
            "toolkit QPlainTextEdit repaint, same line, wrapping anywhere", median(floorRepaint),
            "ms", 0.5);
        if (chars == 256 * 1024) {
            // For comparison, once: the toolkit's widget as it comes, wrapping at word
            // boundaries, takes minutes from 1 MB on.
            auto plain = plainEdit(QTextOption::WrapAtWordBoundaryOrAnywhere);
            const auto [p, a] = toolkitPasteThenAppend(*plain);
            row(std::string("Paste one ") + name + " line", median(paste),
                "toolkit QPlainTextEdit as it comes, same paste", p, "ms", 0);
            row(std::string("Append after one ") + name + " line", median(append),
                "toolkit appendPlainText after the same line, as it comes", a, "ms", 0);
        }
    }
    return 0;
}

// Processor time of the whole process: the toolkit may paint on other threads.
double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A key as the user types it, press and release, delivered to the focused widget with the
// event filters of the window over it, and the events that follow it.
void typeKey(int key, Qt::KeyboardModifiers modifiers, const QString& text = QString()) {
    QWidget* focused = QApplication::focusWidget();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(focused, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(focused, &release);
    QCoreApplication::processEvents();
}

struct FieldFigures {
    double paste = 0; // ms by the clock
    double key = 0;   // ms by the clock
    double idle = 0;  // ms of processor time in one second
};

// The clipboard's text pasted into `field` by Ctrl+V, a key typed at its end, then one second
// of the event loop with the caret in the field.
FieldFigures fieldFigures(QWidget& window, QLineEdit& field) {
    window.show();
    QApplication::setActiveWindow(&window);
    field.setFocus();
    field.selectAll();
    QCoreApplication::processEvents();
    FieldFigures figures;
    auto start = Clock::now();
    typeKey(Qt::Key_V, Qt::ControlModifier);
    figures.paste = secondsSince(start) * 1e3;
    start = Clock::now();
    typeKey(Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    figures.key = secondsSince(start) * 1e3;
    QEventLoop idle;
    QTimer::singleShot(1000, &idle, &QEventLoop::quit);
    const double before = processSeconds();
    idle.exec();
    figures.idle = (processSeconds() - before) * 1e3;
    return figures;
}

int benchFieldLine(int largest) {
    const struct {
        const char* name;
        int chars;
    } sizes[] = {{"0.25 MB", 256 * 1024}, {"1 MB", 1024 * 1024}, {"4 MB", 4 * 1024 * 1024}};
    for (const auto& [name, chars] : sizes) {
        if (chars > largest)
            break;
        const QString line = unbrokenLine(chars);
        QGuiApplication::clipboard()->setText(line);
        std::vector<double> paste, key, idle, floorPaste, floorKey, floorIdle, areaPaste;
        for (int run = 0; run < 3; ++run) {
            {
                TForm1 form;
                const FieldFigures f = fieldFigures(form, *form.Edit1);
                if (form.Edit1->text().size() != chars + 1) {
                    std::fprintf(stderr, "field-line: the paste or the key went wrong\n");
                    return 1;
                }
                paste.push_back(f.paste);
                key.push_back(f.key);
                idle.push_back(f.idle);
            }
            {
                // The floor: the toolkit's line edit as the window's field is, but for the rules
                // of the window over it.
                QWidget window;
                window.resize(684, 399);
                QLineEdit plain(&window);
                plain.setMaxLength(std::numeric_limits<int>::max());
                QFont font(QStringLiteral("Liberation Sans"));
                font.setPixelSize(11);
                window.setFont(font);
                plain.setGeometry(96, 8, 217, 21);
                const FieldFigures f = fieldFigures(window, plain);
                floorPaste.push_back(f.paste);
                floorKey.push_back(f.key);
                floorIdle.push_back(f.idle);
            }
            {
                auto area = makeArea();
                areaPaste.push_back(pasteThenCommand(area->memo, [] {}).first);
            }
        }
        row(std::string("Field: paste one ") + name + " line", median(paste),
            "toolkit QLineEdit, same paste", median(floorPaste), "ms", 1.5);
        // The toolkit's line edit records every character pasted for its undo, lays the whole
        // line out and, to paint it, measures the whole line once more; the field does the two
        // without shaping, which brings a long paste down to what the text area takes for it.
        // Below 4 MB the row is for comparison.
        row(std::string("Field: paste one ") + name + " line", median(paste),
            "the text area, same paste", median(areaPaste), "ms",
            chars == 4 * 1024 * 1024 ? 1.0 : 0);
        row(std::string("Field: a key at the end of one ") + name + " line", median(key),
            "toolkit QLineEdit, same key", median(floorKey), "ms", 1.5);
        // The toolkit's line edit shapes the whole line for every blink of the caret; the
        // field's caret stays steady with a text this long, and the idle window paints nothing.
        row(std::string("Field: one idle second with one ") + name + " line", median(idle),
            "toolkit QLineEdit, same second", median(floorIdle), "ms", 0.2);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::string what = argc > 1 ? argv[1] : "";
    const std::string dir = argc > 2 ? argv[2] : QDir::currentPath().toStdString();
    try {
        if (what == "append")
            return benchAppend();
        if (what == "compose")
            return benchCompose();
        if (what == "save")
            return benchSave(dir);
        if (what == "save-memory")
            return benchSaveMemory(dir);
        if (what == "long-line")
            return benchLongLine(argc > 2 ? std::atoi(argv[2]) * 1024 : 4 * 1024 * 1024);
        if (what == "field-line")
            return benchFieldLine(argc > 2 ? std::atoi(argv[2]) * 1024 : 4 * 1024 * 1024);
    } catch (const CommandError& e) {
        std::fprintf(stderr, "%s: %s\n", what.c_str(), e.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: sc-bench append|compose|save DIR|save-memory DIR|long-line|field-line\n");
    return 2;
}
