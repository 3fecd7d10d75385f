// The in-process figures of the benchmark, each measured side by side with its floor in the
// same run. Every row goes to stdout as
//   ROW|figure|value|floor name|floor value|unit|budget
// and scripts/bench.sh turns the rows into the table.
//
//   sc-bench append        cost of one append on an empty and on a long text
//   sc-bench compose       20,000 vessel entries against a bare text area
//   sc-bench save DIR      saving a 20 MB text against a plain write(2), in DIR
//   sc-bench save-memory DIR   the peak memory that one save adds, in a fresh process

#include "SaveScenario.h"
#include "ScenarioText.h"
#include "Vessels.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void row(const char* figure, double value, const char* floorName, double floorValue,
         const char* unit, double budget) {
    std::printf("ROW|%s|%.6g|%s|%.6g|%s|%.6g\n", figure, value, floorName, floorValue, unit,
                budget);
    std::fflush(stdout);
}

// Set up like the main window's text area: same size, wrapping at its width, no scroll bars,
// shown, so that layout and painting cost what they cost in the program.
std::unique_ptr<QPlainTextEdit> makeArea() {
    auto area = std::make_unique<QPlainTextEdit>();
    area->resize(257, 321);
    area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setTabChangesFocus(true);
    area->show();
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
void fill(QPlainTextEdit& area, const QString& text) {
    QTextCursor cursor(area.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    area.document()->clearUndoRedoStacks();
    area.moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
}

// Per-operation cost of `op` on areas holding 0, 30, 10,000 and 100,000 lines, measured in
// interleaved batches so that load from elsewhere on the machine hits all of them alike. At 30
// lines the view is already full, so every append scrolls it, as on a long text; appends to an
// empty text do not scroll until the view fills up. Each batch is timed with the event
// processing that follows it, as a click would be; the lines a batch added are taken off
// again, untimed, so every batch sees the same length.
void appendFigures(const char* name, int opsPerBatch, double budget,
                   const std::function<void(QPlainTextEdit&, ScenarioText&)>& op) {
    const int sizes[] = {0, 30, 10000, 100000};
    std::vector<std::unique_ptr<QPlainTextEdit>> areas;
    std::vector<std::unique_ptr<ScenarioText>> texts;
    for (int size : sizes) {
        areas.push_back(makeArea());
        if (size > 0)
            fill(*areas.back(), entriesText(size));
        texts.push_back(std::make_unique<ScenarioText>(*areas.back()));
    }
    const int batches = 41;
    std::vector<std::vector<double>> samples(std::size(sizes));
    for (int b = 0; b < batches + 1; ++b) {
        for (std::size_t i = 0; i < std::size(sizes); ++i) {
            QTextDocument* doc = areas[i]->document();
            const int end = doc->characterCount() - 1;
            const auto start = Clock::now();
            for (int k = 0; k < opsPerBatch; ++k)
                op(*areas[i], *texts[i]);
            QCoreApplication::processEvents();
            const double took = secondsSince(start);
            if (b > 0) // the first round only warms up
                samples[i].push_back(took / opsPerBatch * 1e6);

            if (sizes[i] == 0) {
                texts[i]->ClearAll();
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
    const double empty = median(samples[0]);
    const std::string emptyName = std::string(name) + ", empty text";
    row((std::string(name) + ", 10,000 lines").c_str(), median(samples[2]), emptyName.c_str(),
        empty, "us", budget);
    row((std::string(name) + ", 100,000 lines").c_str(), median(samples[3]), emptyName.c_str(),
        empty, "us", budget);
    // For comparison only: the growth once the view scrolls in both.
    row((std::string(name) + ", 100,000 lines").c_str(), median(samples[3]),
        (std::string(name) + ", 30 lines (view full)").c_str(), median(samples[1]), "us", 0);
}

int benchAppend() {
    const QString line = QStringLiteral("  STATUS Landed Earth");
    appendFigures("AppendLine", 100, 1.5,
                  [&line](QPlainTextEdit&, ScenarioText& text) { text.AppendLine(line); });

    VesselCounters counters;
    const QString ships[] = {QStringLiteral("Delta Glider"), QStringLiteral("Shuttle Alpha")};
    const QString base = QStringLiteral("Cape Canaveral");
    const QString pad = QStringLiteral("3");
    int n = 0;
    appendFigures("AddVessel", 20, 1.5, [&](QPlainTextEdit&, ScenarioText& text) {
        AddVessel(text, counters, ships[n++ % 2], base, pad);
    });

    // For comparison only: how the toolkit's own append grows with the text.
    appendFigures("toolkit: appendPlainText", 100, 0, [&line](QPlainTextEdit& area, ScenarioText&) {
        area.document()->setUndoRedoEnabled(false); // as the program's appends
        area.appendPlainText(line);
    });
    return 0;
}

int benchCompose() {
    const int entries = 20000;
    const QString ships[] = {QStringLiteral("Delta Glider"), QStringLiteral("Shuttle Alpha")};
    const QString base = QStringLiteral("Cape Canaveral");
    const QString pad = QStringLiteral("3");

    // The floor gets the same lines ready-made, and adds them at the end the toolkit's way.
    QStringList lines;
    {
        auto area = makeArea();
        ScenarioText text(*area);
        VesselCounters counters;
        for (int i = 0; i < entries; ++i)
            AddVessel(text, counters, ships[i % 2], base, pad);
        lines = area->toPlainText().split(u'\n');
        lines.removeLast(); // after the last break
    }
    if (lines.size() != entries * 5) {
        std::fprintf(stderr, "compose: expected %d lines, got %lld\n", entries * 5,
                     static_cast<long long>(lines.size()));
        return 1;
    }

    // The floor is the toolkit's own append to a bare text area, which like the program keeps
    // the end in view; bare insertion through a cursor, with no view to follow, is shown too.
    // The three take turns in chunks, so that load from elsewhere on the machine hits them
    // alike, and each has its events processed after every chunk.
    std::vector<double> program, bare, inserted;
    const int chunk = 500; // entries
    for (int run = 0; run < 3; ++run) {
        auto programArea = makeArea();
        ScenarioText text(*programArea);
        VesselCounters counters;
        auto bareArea = makeArea();
        bareArea->document()->setUndoRedoEnabled(false); // the program's appends are not undoable
        auto insertArea = makeArea();
        QTextDocument* insertDoc = insertArea->document();
        insertDoc->setUndoRedoEnabled(false);
        QTextCursor cursor(insertDoc);
        double programMs = 0, bareMs = 0, insertedMs = 0;
        for (int first = 0; first < entries; first += chunk) {
            auto start = Clock::now();
            for (int i = first; i < first + chunk; ++i)
                AddVessel(text, counters, ships[i % 2], base, pad);
            QCoreApplication::processEvents();
            programMs += secondsSince(start) * 1e3;

            start = Clock::now();
            for (int k = first * 5; k < (first + chunk) * 5; ++k)
                bareArea->appendPlainText(lines[k]);
            QCoreApplication::processEvents();
            bareMs += secondsSince(start) * 1e3;

            start = Clock::now();
            for (int k = first * 5; k < (first + chunk) * 5; ++k) {
                cursor.movePosition(QTextCursor::End);
                cursor.insertText(lines[k]);
                cursor.insertBlock();
            }
            insertArea->setTextCursor(cursor);
            QCoreApplication::processEvents();
            insertedMs += secondsSince(start) * 1e3;
        }
        if (bareArea->document()->blockCount() != entries * 5 ||
            insertDoc->blockCount() != entries * 5 + 1 ||
            programArea->document()->blockCount() != entries * 5 + 1)
            return 1;
        program.push_back(programMs);
        bare.push_back(bareMs);
        inserted.push_back(insertedMs);
    }
    row("Compose 20,000 vessel entries", median(program),
        "bare text area, appendPlainText, same 100,000 lines", median(bare), "ms", 1.3);
    row("Compose 20,000 vessel entries", median(program),
        "bare text area, cursor inserts without following the end", median(inserted), "ms", 0);
    return 0;
}

// A text area holding a little over 20 MB of vessel entries, and that text as saved.
QByteArray twentyMegabytes(QPlainTextEdit& area) {
    const int lines = 20000000 / 18 + 5; // the entry lines average 18 bytes with CR LF
    fill(area, entriesText(lines - lines % 5));
    return ScenarioText(area).FullText();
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

bool fileHolds(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}

int benchSave(const QString& dir) {
    auto area = makeArea();
    const QByteArray bytes = twentyMegabytes(*area);
    const ScenarioText text(*area);
    const QString savedName = QDir(dir).filePath(QStringLiteral("bench-save"));
    const QByteArray floorPath =
        QDir(dir).filePath(QStringLiteral("bench-floor.scn")).toLocal8Bit();

    std::vector<double> save, plain, raw, fullText, fileOnly;
    for (int run = 0; run < 7; ++run) {
        {
            const auto start = Clock::now();
            const QString all = area->document()->toRawText();
            raw.push_back(secondsSince(start) * 1e3);
            if (all.isEmpty())
                return 1;
        }
        {
            const auto start = Clock::now();
            const QByteArray all = text.FullText();
            fullText.push_back(secondsSince(start) * 1e3);
            if (all.size() != bytes.size())
                return 1;
        }
        {
            const auto start = Clock::now();
            SaveScenario(savedName, [&bytes] { return bytes; });
            fileOnly.push_back(secondsSince(start) * 1e3);
        }
        {
            const auto start = Clock::now();
            SaveScenario(savedName, text);
            save.push_back(secondsSince(start) * 1e3);
        }
        {
            const auto start = Clock::now();
            const int fd = ::open(floorPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::write(fd, bytes.constData(), bytes.size()) != bytes.size())
                return 1;
            ::close(fd);
            plain.push_back(secondsSince(start) * 1e3);
        }
    }
    if (!fileHolds(savedName + QStringLiteral(".scn"), bytes) ||
        !fileHolds(QString::fromLocal8Bit(floorPath), bytes)) {
        std::fprintf(stderr, "save: a written file differs from the text\n");
        return 1;
    }
    QFile::remove(savedName + QStringLiteral(".scn"));
    QFile::remove(QString::fromLocal8Bit(floorPath));
    const std::string figure =
        "Save " + std::to_string(bytes.size() / 1000000) + " MB (FullText + SaveScenario)";
    row(figure.c_str(), median(save), "plain write(2) of the same bytes", median(plain), "ms", 2.0);
    // For comparison only: the two halves of the save, and the toolkit's fastest way to read
    // the whole text out of the text area.
    row("FullText alone", median(fullText), "plain write(2) of the same bytes", median(plain), "ms",
        0);
    row("SaveScenario of the ready bytes", median(fileOnly), "plain write(2) of the same bytes",
        median(plain), "ms", 0);
    row("toolkit: QTextDocument::toRawText", median(raw), "plain write(2) of the same bytes",
        median(plain), "ms", 0);
    return 0;
}

// Run in a process of its own: the text is put in first, the freed heap handed back and the
// peak reset, so the peak that follows is the save's own addition.
int benchSaveMemory(const QString& dir) {
    auto area = makeArea();
    const qsizetype size = twentyMegabytes(*area).size();
    const ScenarioText text(*area);
    const QString savedName = QDir(dir).filePath(QStringLiteral("bench-save-memory"));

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
    SaveScenario(savedName, text);
    const long after = procStatusKb("VmHWM:");
    QFile::remove(savedName + QStringLiteral(".scn"));

    const double mb = 1024.0 / 1e6;
    row("Peak memory added by the save", (after - before) * mb, "size of the text", size / 1e6,
        "MB", 3.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString what = args.value(1);
    const QString dir = args.value(2, QDir::currentPath());
    try {
        if (what == QLatin1String("append"))
            return benchAppend();
        if (what == QLatin1String("compose"))
            return benchCompose();
        if (what == QLatin1String("save"))
            return benchSave(dir);
        if (what == QLatin1String("save-memory"))
            return benchSaveMemory(dir);
    } catch (const CommandError& e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(what), e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: sc-bench append|compose|save DIR|save-memory DIR\n");
    return 2;
}
