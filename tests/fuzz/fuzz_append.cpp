// The append rules on a real text area: the input bytes are read as a list of operations
// (append a line, insert text anywhere, delete a range, clear), each checked against a model.
#include "ScenarioText.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <cstdio>
#include <cstdlib>

namespace {

// What the user may bring in; CR, LF and CR LF each make one line break.
const char16_t* const pieces[] = {u"a",      u"Z",    u" ",      u"\r",     u"\n",
                                  u"\r\n",   u"\n\r", u"\u00e9", u"\u6f22", u"\U0001F600",
                                  u"\u00a0", u"END",  u"\t",     u"0"};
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
    QString text(bool breaks) {
        QString s;
        for (unsigned n = byte() % 8; n > 0 && !empty(); --n) {
            const QString piece = QString::fromUtf16(pieces[byte() % pieceCount]);
            if (breaks || !(piece.contains(u'\r') || piece.contains(u'\n')))
                s += piece;
        }
        return s;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

QString oneBreakEach(QString s) {
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

// A position that does not split an emoji.
qsizetype caretPos(const QString& model, unsigned raw) {
    qsizetype pos = static_cast<qsizetype>(raw % (model.size() + 1));
    if (pos > 0 && pos < model.size() && model[pos].isLowSurrogate())
        --pos;
    return pos;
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
    QPlainTextEdit memo;
    ScenarioText text(memo);
    QString model; // '\n' between lines

    Input in(data, size);
    while (!in.empty()) {
        switch (in.byte() % 4) {
        case 0: {
            const QString line = in.text(false);
            text.AppendLine(line);
            if (model.isEmpty() || model.endsWith(u'\n'))
                model += line + u'\n';
            else
                model += u'\n' + line;
            break;
        }
        case 1: {
            const qsizetype pos = caretPos(model, in.word());
            const QString typed = in.text(true);
            QTextCursor c = memo.textCursor();
            c.setPosition(static_cast<int>(pos));
            memo.setTextCursor(c);
            memo.insertPlainText(typed);
            model.insert(pos, oneBreakEach(typed));
            break;
        }
        case 2: {
            const qsizetype a = caretPos(model, in.word());
            const qsizetype b = caretPos(model, in.word());
            QTextCursor c = memo.textCursor();
            c.setPosition(static_cast<int>(a));
            c.setPosition(static_cast<int>(b), QTextCursor::KeepAnchor);
            c.removeSelectedText();
            model.remove(std::min(a, b), std::abs(b - a));
            break;
        }
        default:
            text.ClearAll();
            model.clear();
            break;
        }
        QByteArray want = model.toUtf8();
        want.replace("\n", "\r\n");
        const QByteArray got = text.FullText();
        if (got != want) {
            std::fprintf(stderr, "got:      %s\nexpected: %s\n",
                         got.toPercentEncoding().constData(), want.toPercentEncoding().constData());
            std::abort();
        }
    }
    return 0;
}
