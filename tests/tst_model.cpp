// A long random mix of commands and hand edits, run on a real text area and on a plain string
// model of the text rules. After every step the saved bytes and the counters must agree.
#include "MemoEdit.h"
#include "ScenarioBlocks.h"
#include "ScenarioText.h"
#include "Vessels.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

namespace {

// The window's text area, at a width of the test's choosing.
class Memo : public MemoEdit {
public:
    // The width decides where lines wrap, and wrapping must never show up as a break in the text
    // read back.
    explicit Memo(int width) { resize(width, 200); }
};

// Any of CR LF, a lone CR or a lone LF is one line break.
QString oneBreakEach(const QString& s) {
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A CR becomes a break at once and swallows an LF right after it. So CR LF gives one
        // break, while LF CR and CR CR LF give two each.
        if (s[i] == u'\r') {
            out += u'\n';
            if (i + 1 < s.size() && s[i + 1] == u'\n')
                ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The text as a plain string with '\n' between lines; saved as UTF-8 with CR LF.
struct Model {
    // Holds no CR, as replace() converts whatever comes in. A break is then one unit, as it is in
    // the document, so an index into this string is also a cursor position in the text area.
    QString text;
    std::int32_t glider = 1;
    std::int32_t shuttle = 1;

    QByteArray bytes() const {
        QByteArray b = text.toUtf8();
        // Sound only because the text has no CR of its own; otherwise a break would come out as CR
        // CR LF.
        b.replace("\n", "\r\n");
        return b;
    }
    void appendLine(const QString& line) {
        // On an empty or ended text the break follows the line; on an open one it comes before and
        // the text stays open. "x" and then "END" gives "x", a break, "END".
        if (text.isEmpty() || text.endsWith(u'\n'))
            text += line + u'\n';
        else
            text += u'\n' + line;
    }
    // Needs from <= to, with neither one inside an emoji. The pieces are converted after they were
    // joined, so a CR piece followed by an LF piece counts as one break.
    void replace(qsizetype from, qsizetype to, const QString& typed) {
        text.replace(from, to - from, oneBreakEach(typed));
    }
    // An emoji is two code units; the caret never stands between them.
    qsizetype charBefore(qsizetype pos) const {
        // Gives 1 at the very start too, so callers check first that there is something before the
        // caret.
        return pos >= 2 && text[pos - 1].isLowSurrogate() ? 2 : 1;
    }
    qsizetype charAfter(qsizetype pos) const {
        // At the end of the text this also gives 1, so callers must rule that position out.
        return pos + 1 < text.size() && text[pos].isHighSurrogate() ? 2 : 1;
    }
    void entry(const char* prefix, std::int32_t& counter, const char* cls, const QString& base,
               int pad) {
        appendLine(QString("%1%2:%3").arg(QLatin1String(prefix)).arg(counter).arg(cls));
        appendLine("  STATUS Landed Earth");
        // Raised once the call sign is written: the counter holds the number of the next ship, and
        // the reference updates the model's own field.
        ++counter;
        // The second arg() would fill a %1 that came in with the base, so the field pieces must
        // stay without percent signs.
        appendLine(QString("  BASE %1:%2").arg(base).arg(pad));
        appendLine("  HEADING 150.00");
        appendLine("END");
    }
};

// Pad field texts and the pad number each one stands for.
const std::vector<std::pair<QString, int>> padTexts{
    {"1", 1},
    {"3", 3},
    {"5", 5},
    {"9", 5},
    {"0", 1},
    {"-3", 1},
    {"", 1},
    {"2.5", 1},
    {"  4", 4},
    {"+2", 2},
    {"$3", 3},
    {"0x4", 4},
    {"X2", 2},
    {"4 ", 1},
    {"-", 1},
    {"abc", 1},
    {"99999999999", 1},
    {"2147483647", 5},
    {"-2147483648", 1},
    {"2147483648", 1},
    {"-$2", 1},
    {"\u00a03", 1},
    {"\u0663", 1},
};

// The two real names stand twice, so that 4 of the 13 entries add a vessel. The last one has a
// non-breaking space and must not match.
const QStringList shipTexts{
    "Delta Glider",      "Shuttle Alpha",  "Delta Glider",
    "Shuttle Alpha",     "Choose ship...", "",
    "delta glider",      "DELTA GLIDER",   "Delta Glider ",
    " Shuttle Alpha",    "Delta Glider 2", "Shuttle Alph",
    "Delta\u00a0Glider",
};

// What a single-line field may hold, and what a hand edit may bring in.
const QStringList fieldPieces{"a",      "Z",      "7",          " ",
                              ".",      ":",      "\u00e9",     "\u00fc",
                              "\u6f22", "\u00a0", "\U0001F680", "Cape Canaveral",
                              "Habana"};
// The only break here is LF, which typeKeys() turns into the Return key. No emoji either, since
// typeKeys() sends one code unit per key and would split it.
const QStringList typedPieces{"a",      "Z",      "7",      " ",      "-",
                              "\u00e9", "\u00fc", "\u6f22", "\u00a0", "\n"};
// Joined at random, these also form breaks across pieces: CR followed by LF is one break, LF
// followed by CR two.
const QStringList pastedPieces{"b",      "Q",          " ",      "\t",     "\r",
                               "\n",     "\r\n",       "\n\r",   "\u00e9", "\u00fc",
                               "\u6f22", "\U0001F600", "\u00a0", "END",    "BEGIN_SHIPS"};

// Breaks, tabs and non-breaking spaces made visible in a failure message.
QString visible(const QByteArray& bytes) {
    QString s = QString::fromUtf8(bytes);
    s.replace(u'\r', "\\r").replace(u'\n', "\\n").replace(u'\t', "\\t");
    s.replace(QChar::Nbsp, "<nbsp>");
    return s;
}

} // namespace

class TestModel : public QObject {
    Q_OBJECT

private slots:
    void randomSession_data();
    void randomSession();
};

void TestModel::randomSession_data() {
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("width");  // a narrow area wraps nearly every line
    QTest::addColumn<int>("filler"); // characters pasted at the start and after each clear

    // The columns are seed, steps, width and filler.
    QTest::newRow("wide area") << 20261215u << 15000 << 600 << 0;
    QTest::newRow("narrow area") << 7u << 15000 << 40 << 0;
    // Long texts are read back in pieces; emoji and breaks land on every piece boundary.
    QTest::newRow("text over 64K characters") << 99u << 1500 << 600 << 65530;
}

void TestModel::randomSession() {
    QFETCH(unsigned, seed);
    QFETCH(int, steps);
    QFETCH(int, width);
    QFETCH(int, filler);
    // Another seed can be tried without a rebuild.
    bool given = false;
    // If the variable is unset or no number, the flag stays false and the row keeps its seed. A
    // given seed replaces that of every row.
    const unsigned envSeed = qEnvironmentVariableIntValue("MODEL_SEED", &given);
    if (given)
        seed = envSeed;

    // Every choice draws from this one generator, so a seed replays a session only while the order
    // of the draws stays the same. The distribution's results may also differ between standard
    // libraries.
    std::mt19937 rng(seed);
    // Gives 0 to n - 1 and needs n of at least 1. Callers that want the end of the text as well
    // pass its size plus one.
    auto below = [&rng](qsizetype n) {
        return std::uniform_int_distribution<qsizetype>(0, n - 1)(rng);
    };
    auto pick = [&](const QStringList& from, int minPieces, int maxPieces) {
        QString s;
        for (qsizetype n = minPieces + below(maxPieces - minPieces + 1); n > 0; --n)
            s += from[below(from.size())];
        return s;
    };

    Memo memo(width);
    memo.show();
    memo.setFocus();
    ScenarioText text(memo);
    VesselCounters counters;
    Model model;

    auto caretAt = [&](qsizetype anchor, qsizetype pos) {
        QTextCursor c = memo.textCursor();
        // The anchor goes first and the second move keeps it, so a selection can run backwards;
        // equal positions give a bare caret.
        c.setPosition(int(anchor));
        c.setPosition(int(pos), QTextCursor::KeepAnchor);
        memo.setTextCursor(c);
    };
    auto randomPos = [&] {
        qsizetype pos = below(model.text.size() + 1);
        // A draw between the halves of an emoji moves to its start: in "a" plus an emoji, three
        // units long, 2 becomes 1.
        if (pos > 0 && pos < model.text.size() && model.text[pos].isLowSurrogate())
            --pos;
        return pos;
    };
    auto typeKeys = [&](const QString& typed) {
        // Return is pressed between the parts, so "a", LF, "b" becomes three keys, and an empty
        // text presses none.
        const QStringList lines = typed.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(&memo, Qt::Key_Return);
            for (const QChar c : lines[i]) {
                // The test's own ASCII keys; other characters come as a key with their text.
                if (c.unicode() < 0x80)
                    QTest::keyClick(&memo, char(c.unicode()));
                else
                    QTest::sendKeyEvent(QTest::Click, &memo, Qt::Key(c.toUpper().unicode()),
                                        QString(c), Qt::NoModifier);
            }
        }
    };

    const QString pattern = QString::fromUtf8("ab\U0001F600 \u00e9\u00a0\n");
    auto fill = [&] {
        if (filler == 0)
            return;
        // The pattern is 8 units long, so a filler of 65530 gives 8192 copies, 65536 units, before
        // the cut. A cut at 65531 would end in half an emoji, which is dropped and leaves 65530.
        QString s = pattern.repeated(filler / pattern.size() + 1).left(filler + below(16));
        if (s.back().isHighSurrogate())
            s.chop(1);
        // Goes in at the caret, while the model inserts at 0. The two agree because fill() is
        // called only on an empty text.
        memo.insertPlainText(s);
        model.replace(0, 0, s);
    };
    fill();

    for (int step = 0; step < steps; ++step) {
        QString action;
        bool appended = false;
        // Clearing now and then, and always once the text is long, keeps the steps quick.
        const int kind = below(80) == 0 || model.text.size() > filler + 6000 ? 14 : int(below(14));
        // One step in 80 clears, as does any step that finds the text more than 6000 units past
        // the filler; the others are spread evenly over kinds 0 to 13.
        switch (kind) {
        case 0: {
            const QString d = pick(fieldPieces, 0, 4);
            action = "AddDescription " + d;
            AddDescription(text, d);
            // The model gets the block line by line from here and not from the program's commands,
            // so a change in what they write shows as a mismatch.
            model.appendLine("BEGIN_DESC");
            model.appendLine(d);
            model.appendLine("END_DESC");
            model.appendLine("");
            appended = true;
            break;
        }
        case 1: {
            const QString d = pick(fieldPieces, 0, 3);
            action = "SetMjd " + d;
            SetMjd(text, d);
            model.appendLine("BEGIN_ENVIRONMENT");
            model.appendLine("  System Sol");
            model.appendLine("  Date MJD " + d);
            model.appendLine("END_ENVIRONMENT");
            model.appendLine("");
            appended = true;
            break;
        }
        case 2:
            action = "BeginShips";
            BeginShips(text);
            model.appendLine("BEGIN_SHIPS");
            appended = true;
            break;
        case 3:
            action = "EndShips";
            EndShips(text);
            model.appendLine("END_SHIPS");
            model.appendLine("");
            appended = true;
            break;
        case 4:
        case 5: {
            const QString ship = shipTexts[below(shipTexts.size())];
            const QString base = pick(fieldPieces, 0, 2);
            const auto& [pad, padNumber] = padTexts[below(padTexts.size())];
            action = QString("AddVessel '%1' '%2' '%3'").arg(ship, base, pad);
            AddVessel(text, counters, ship, base, pad);
            // Any other ship leaves the model untouched, so the checks after the step prove that
            // nothing was added and no number used up.
            if (ship == "Delta Glider")
                model.entry("GL-0", model.glider, "DeltaGlider", base, padNumber);
            else if (ship == "Shuttle Alpha")
                model.entry("SH-0", model.shuttle, "ShuttleA", base, padNumber);
            appended = ship == "Delta Glider" || ship == "Shuttle Alpha";
            break;
        }
        case 6:
        case 7: {
            const qsizetype pos = randomPos();
            const QString typed = pick(typedPieces, 0, 6);
            action = QString("type at %1: %2").arg(pos).arg(typed);
            caretAt(pos, pos);
            typeKeys(typed);
            model.replace(pos, pos, typed);
            break;
        }
        case 8: {
            // Now and then from an empty clipboard, which must change nothing.
            const qsizetype pos = randomPos();
            const QString pasted = below(10) == 0 ? QString() : pick(pastedPieces, 1, 8);
            action = QString("paste at %1: %2").arg(pos).arg(pasted);
            caretAt(pos, pos);
            if (pasted.isEmpty())
                QGuiApplication::clipboard()->clear();
            else
                QGuiApplication::clipboard()->setText(pasted);
            QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
            model.replace(pos, pos, pasted);
            break;
        }
        // The same pieces as in a paste, but without the clipboard, so the text area's own
        // handling of breaks is tested too.
        case 9: {
            const qsizetype pos = randomPos();
            const QString pasted = pick(pastedPieces, 1, 8);
            action = QString("insert at %1: %2").arg(pos).arg(pasted);
            caretAt(pos, pos);
            memo.insertPlainText(pasted);
            model.replace(pos, pos, pasted);
            break;
        }
        case 10:
        case 11: {
            // A selection, either way round, typed or pasted over.
            const qsizetype a = randomPos();
            const qsizetype b = randomPos();
            const bool paste = kind == 11;
            // At least one piece, because typing nothing would leave the selection standing while
            // the model removes it.
            const QString in = paste ? pick(pastedPieces, 1, 4) : pick(typedPieces, 1, 3);
            action =
                QString("%1 over %2..%3: %4").arg(paste ? "paste" : "type").arg(a).arg(b).arg(in);
            caretAt(a, b);
            if (paste) {
                QGuiApplication::clipboard()->setText(in);
                QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
            } else {
                typeKeys(in);
            }
            model.replace(std::min(a, b), std::max(a, b), in);
            break;
        }
        case 12: {
            const qsizetype a = randomPos();
            const qsizetype b = randomPos();
            const bool back = below(2) == 0;
            action = QString("%1 %2..%3").arg(back ? "backspace" : "delete").arg(a).arg(b);
            caretAt(a, b);
            QTest::keyClick(&memo, back ? Qt::Key_Backspace : Qt::Key_Delete);
            qsizetype from = std::min(a, b);
            qsizetype to = std::max(a, b);
            // Either key removes a selection whole. Without one, a single character goes, both
            // halves of an emoji together, and at the start or the end of the text nothing does.
            if (from == to && back && from > 0)
                from -= model.charBefore(from);
            else if (from == to && !back && to < model.text.size())
                to += model.charAfter(to);
            model.replace(from, to, QString());
            break;
        }
        case 13: {
            // Cut a range and paste it back elsewhere: what the user moves arrives unchanged.
            const qsizetype a = randomPos();
            qsizetype b = randomPos();
            if (a == b && b < model.text.size())
                b += model.charAfter(b); // cutting nothing would leave the clipboard as it was
            // Still equal only when both positions are at the end of the text. Nothing has changed
            // by then, so the checks can be skipped for this step.
            if (a == b)
                continue;
            caretAt(a, b);
            // Taken before the model loses the range, as it is needed again for the paste.
            const QString moved = model.text.mid(std::min(a, b), std::abs(b - a));
            QTest::keyClick(&memo, Qt::Key_X, Qt::ControlModifier);
            model.replace(std::min(a, b), std::max(a, b), QString());
            // Drawn only after the cut, since the position must lie within the shortened text.
            const qsizetype pos = randomPos();
            action = QString("cut %1..%2, paste at %3: %4").arg(a).arg(b).arg(pos).arg(moved);
            caretAt(pos, pos);
            QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
            model.replace(pos, pos, moved);
            break;
        }
        default:
            action = "ClearScenario";
            ClearScenario(text);
            // The counters stay as they are, because clearing the scenario does not restart the
            // numbering.
            model.text.clear();
            fill();
            break;
        }

        const QByteArray got = text.FullText();
        const QByteArray want = model.bytes();
        const QString where =
            QString("seed %1, step %2, %3").arg(seed).arg(step).arg(visible(action.toUtf8()));
        // The message names the seed, the step and the action, which is enough to replay a failure
        // through MODEL_SEED.
        QVERIFY2(got == want, qPrintable(where + "\n got:      " + visible(got) +
                                         "\n expected: " + visible(want)));
        QVERIFY2(counters.GliderCounter == model.glider, qPrintable(where));
        QVERIFY2(counters.ShuttleCounter == model.shuttle, qPrintable(where));
        // An append drops the selection and leaves the caret at the very end.
        if (appended) {
            const QTextCursor caret = memo.textCursor();
            QVERIFY2(!caret.hasSelection(), qPrintable(where));
            // The character count includes the separator that ends the last block, so an empty
            // document counts 1 and its last caret position is 0.
            QVERIFY2(caret.position() == memo.document()->characterCount() - 1, qPrintable(where));
        }
    }
}

// Sets up the QApplication that the text area, the clipboard and the key events need before the
// session starts.
QTEST_MAIN(TestModel)
#include "tst_model.moc"
