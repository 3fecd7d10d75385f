// The append rules on the program's text area: the input bytes are read as a list of operations
// (append a line, insert text anywhere, delete a range, clear), each run on the real widget
// through its adapter and on the core's string-backed text area, whose texts and carets must
// agree after every operation.
#include "CaretSpots.h"
#include "MemoEdit.h"
#include "MemoTextArea.h"
#include "ScenarioText.h"
#include "StringTextArea.h"

#include <QApplication>
#include <QTextCursor>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// What the user may bring in; CR, LF, CR LF and the two separators each make one line break.
const char* const pieces[] = {"a",    "Z",      " ",      "\r",         "\n",     "\r\n",
                              "\n\r", "\u00e9", "\u6f22", "\U0001F600", "\u00a0", "END",
                              "\t",   "0",      "\u2028", "\u2029"};
constexpr std::size_t pieceCount = sizeof(pieces) / sizeof(pieces[0]);

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    unsigned byte() { return pos_ < size_ ? data_[pos_++] : 0u; }
    unsigned word() {
        const unsigned high = byte();
        return high * 256 + byte();
    }
    // A line for AppendLine holds no break; inserted text may.
    std::string text(bool breaks) {
        std::string s;
        for (unsigned n = byte() % 8; n > 0 && !empty(); --n) {
            const std::string piece = pieces[byte() % pieceCount];
            const bool isBreak = piece.find_first_of("\r\n") != std::string::npos ||
                                 piece == "\u2028" || piece == "\u2029";
            if (breaks || !isBreak)
                s += piece;
        }
        return s;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

void fail(const char* what, const std::string& got, const std::string& want) {
    std::fprintf(stderr, "%s\ngot:      %s\nexpected: %s\n", what,
                 QByteArray::fromStdString(got).toPercentEncoding().constData(),
                 QByteArray::fromStdString(want).toPercentEncoding().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static int qtArgc = 1;
    static char* qtArgv[] = {(*argv)[0], nullptr};
    (void)argc;
    // Lives for the whole run; the fuzzer never returns from its loop to tear it down.
    static QApplication app(qtArgc, qtArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoEdit memo;
    MemoTextArea area(memo);
    ScenarioText text(area);
    StringTextArea modelArea;
    ScenarioText model(modelArea);

    Input in(data, size);
    while (!in.empty()) {
        const std::vector<CaretSpot> spots = CaretSpotsOf(modelArea.Text());
        auto spot = [&] { return spots[in.word() % spots.size()]; };
        auto select = [&](const CaretSpot& anchor, const CaretSpot& pos) {
            QTextCursor c = memo.textCursor();
            c.setPosition(static_cast<int>(anchor.unit));
            c.setPosition(static_cast<int>(pos.unit), QTextCursor::KeepAnchor);
            memo.setTextCursor(c);
            modelArea.Select(anchor.byte, pos.byte);
        };
        switch (in.byte() % 4) {
        case 0: {
            const std::string line = in.text(false);
            text.AppendLine(line);
            model.AppendLine(line);
            break;
        }
        case 1: {
            const CaretSpot pos = spot();
            const std::string typed = in.text(true);
            select(pos, pos);
            memo.insertPlainText(QString::fromStdString(typed));
            modelArea.Type(typed);
            break;
        }
        case 2: {
            const CaretSpot a = spot();
            const CaretSpot b = spot();
            select(a, b);
            memo.textCursor().removeSelectedText();
            modelArea.Type("");
            break;
        }
        default:
            text.ClearAll();
            model.ClearAll();
            break;
        }
        const std::string want = model.FullText();
        const std::string got = text.FullText();
        if (got != want)
            fail("text differs", got, want);
        const long long caret = memo.textCursor().position();
        if (CaretSpotAt(CaretSpotsOf(want), caret).byte != modelArea.Caret())
            fail(("caret differs at " + std::to_string(caret)).c_str(), got, want);
        if (area.Tail(2) != modelArea.Tail(2))
            fail("tail differs", area.Tail(2), modelArea.Tail(2));
    }
    return 0;
}
