// A long random mix of commands and hand edits, run on the program's text area and on the
// core's string-backed one. After every step the saved bytes, the caret and the counters agree.
#include "CaretSpots.h"
#include "MemoEdit.h"
#include "MemoTextArea.h"
#include "ScenarioBlocks.h"
#include "ScenarioText.h"
#include "StringTextArea.h"
#include "Vessels.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The window's text area, at a width of the test's choosing.
class Memo : public MemoEdit {
public:
    explicit Memo(int width) { resize(width, 200); }
};

std::string utf8(const QString& s) {
    return s.toStdString();
}

// Pad field texts: numbers in and out of range, and texts that are no number.
const QStringList padTexts{
    "1",           "3",          "5",           "9",          "0",   "-3",      "",      "2.5",
    "  4",         "+2",         "$3",          "0x4",        "X2",  "4 ",      "-",     "abc",
    "99999999999", "2147483647", "-2147483648", "2147483648", "-$2", "\u00a03", "\u0663"};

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
const QStringList typedPieces{"a",      "Z",      "7",      " ",      "-",
                              "\u00e9", "\u00fc", "\u6f22", "\u00a0", "\n"};
const QStringList pastedPieces{"b",      "Q",    " ",           "\t",     "\r",     "\n",
                               "\r\n",   "\n\r", "\u00e9",      "\u00fc", "\u6f22", "\U0001F600",
                               "\u00a0", "END",  "BEGIN_SHIPS", "\u2028", "\u2029"};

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
    const unsigned envSeed = qEnvironmentVariableIntValue("MODEL_SEED", &given);
    if (given)
        seed = envSeed;

    std::mt19937 rng(seed);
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
    MemoTextArea area(memo);
    ScenarioText text(area);
    VesselCounters counters;
    // The model: the same rules over a string, its hand edits made with Type().
    StringTextArea modelArea;
    ScenarioText model(modelArea);
    VesselCounters modelCounters;
    std::int32_t vessels[2] = {0, 0}; // entries added, per catalogue row
    std::vector<CaretSpot> spots = CaretSpotsOf(modelArea.Text());

    auto caretAt = [&](const CaretSpot& anchor, const CaretSpot& pos) {
        QTextCursor c = memo.textCursor();
        c.setPosition(int(anchor.unit));
        c.setPosition(int(pos.unit), QTextCursor::KeepAnchor);
        memo.setTextCursor(c);
        modelArea.Select(anchor.byte, pos.byte);
    };
    // A caret position that does not split a character.
    auto randomSpot = [&] { return spots[below(qsizetype(spots.size()))]; };
    auto typeKeys = [&](const QString& typed) {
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
        modelArea.Type(utf8(typed));
    };
    auto paste = [&](const QString& pasted) {
        if (pasted.isEmpty())
            QGuiApplication::clipboard()->clear();
        else
            QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
        modelArea.Type(utf8(pasted));
    };

    const QString pattern = QString::fromUtf8("ab\U0001F600 \u00e9\u00a0\n");
    auto fill = [&] {
        if (filler == 0)
            return;
        QString s = pattern.repeated(filler / pattern.size() + 1).left(filler + below(16));
        if (s.back().isHighSurrogate())
            s.chop(1);
        memo.insertPlainText(s);
        modelArea.Type(utf8(s));
    };
    fill();

    for (int step = 0; step < steps; ++step) {
        QString action;
        bool appended = false;
        // Clearing now and then, and always once the text is long, keeps the steps quick.
        const int kind =
            below(80) == 0 || spots.size() > std::size_t(filler) + 6000 ? 14 : int(below(14));
        switch (kind) {
        case 0: {
            const std::string d = utf8(pick(fieldPieces, 0, 4));
            action = QString::fromStdString("AddDescription " + d);
            AddDescription(text, d);
            AddDescription(model, d);
            appended = true;
            break;
        }
        case 1: {
            const std::string d = utf8(pick(fieldPieces, 0, 3));
            action = QString::fromStdString("SetMjd " + d);
            SetMjd(text, d);
            SetMjd(model, d);
            appended = true;
            break;
        }
        case 2:
            action = "BeginShips";
            BeginShips(text);
            BeginShips(model);
            appended = true;
            break;
        case 3:
            action = "EndShips";
            EndShips(text);
            EndShips(model);
            appended = true;
            break;
        case 4:
        case 5: {
            const std::string ship = utf8(shipTexts[below(shipTexts.size())]);
            const std::string base = utf8(pick(fieldPieces, 0, 2));
            const std::string pad = utf8(padTexts[below(padTexts.size())]);
            action =
                QString::fromStdString("AddVessel '" + ship + "' '" + base + "' '" + pad + "'");
            AddVessel(text, counters, ship, base, pad);
            AddVessel(model, modelCounters, ship, base, pad);
            appended = ship == "Delta Glider" || ship == "Shuttle Alpha";
            if (appended)
                ++vessels[ship == "Delta Glider" ? 0 : 1];
            break;
        }
        case 6:
        case 7: {
            const CaretSpot pos = randomSpot();
            const QString typed = pick(typedPieces, 0, 6);
            action = QString("type at %1: %2").arg(pos.unit).arg(typed);
            caretAt(pos, pos);
            typeKeys(typed);
            break;
        }
        case 8: {
            // Now and then from an empty clipboard, which must change nothing.
            const CaretSpot pos = randomSpot();
            const QString pasted = below(10) == 0 ? QString() : pick(pastedPieces, 1, 8);
            action = QString("paste at %1: %2").arg(pos.unit).arg(pasted);
            caretAt(pos, pos);
            paste(pasted);
            break;
        }
        case 9: {
            const CaretSpot pos = randomSpot();
            const QString pasted = pick(pastedPieces, 1, 8);
            action = QString("insert at %1: %2").arg(pos.unit).arg(pasted);
            caretAt(pos, pos);
            memo.insertPlainText(pasted);
            modelArea.Type(utf8(pasted));
            break;
        }
        case 10:
        case 11: {
            // A selection, either way round, typed or pasted over.
            const CaretSpot a = randomSpot();
            const CaretSpot b = randomSpot();
            const bool pasting = kind == 11;
            const QString in = pasting ? pick(pastedPieces, 1, 4) : pick(typedPieces, 1, 3);
            action = QString("%1 over %2..%3: %4")
                         .arg(pasting ? "paste" : "type")
                         .arg(a.unit)
                         .arg(b.unit)
                         .arg(in);
            caretAt(a, b);
            if (pasting)
                paste(in);
            else
                typeKeys(in);
            break;
        }
        case 12: {
            const qsizetype ia = below(qsizetype(spots.size()));
            const qsizetype ib = below(qsizetype(spots.size()));
            const bool back = below(2) == 0;
            action = QString("%1 %2..%3")
                         .arg(back ? "backspace" : "delete")
                         .arg(spots[ia].unit)
                         .arg(spots[ib].unit);
            caretAt(spots[ia], spots[ib]);
            QTest::keyClick(&memo, back ? Qt::Key_Backspace : Qt::Key_Delete);
            // With nothing selected, the character before or after the caret goes.
            qsizetype from = std::min(ia, ib);
            qsizetype to = std::max(ia, ib);
            if (from == to && back && from > 0)
                --from;
            else if (from == to && !back && to + 1 < qsizetype(spots.size()))
                ++to;
            modelArea.Select(spots[from].byte, spots[to].byte);
            modelArea.Type("");
            break;
        }
        case 13: {
            // Cut a range and paste it back elsewhere: what the user moves arrives unchanged.
            const qsizetype ia = below(qsizetype(spots.size()));
            qsizetype ib = below(qsizetype(spots.size()));
            if (ia == ib && ib + 1 < qsizetype(spots.size()))
                ++ib; // cutting nothing would leave the clipboard as it was
            if (ia == ib)
                continue;
            const CaretSpot a = spots[ia];
            const CaretSpot b = spots[ib];
            const std::size_t from = std::min(a.byte, b.byte);
            const std::string moved =
                modelArea.Text().substr(from, std::max(a.byte, b.byte) - from);
            caretAt(a, b);
            QTest::keyClick(&memo, Qt::Key_X, Qt::ControlModifier);
            modelArea.Type("");
            spots = CaretSpotsOf(modelArea.Text());
            const CaretSpot pos = randomSpot();
            action = QString("cut %1..%2, paste at %3: %4")
                         .arg(a.unit)
                         .arg(b.unit)
                         .arg(pos.unit)
                         .arg(QString::fromStdString(moved));
            caretAt(pos, pos);
            QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
            modelArea.Type(moved);
            break;
        }
        default:
            action = "ClearScenario";
            ClearScenario(text);
            ClearScenario(model);
            fill();
            break;
        }

        const std::string got = text.FullText();
        const std::string want = model.FullText();
        spots = CaretSpotsOf(want);
        const QString where =
            QString("seed %1, step %2, %3").arg(seed).arg(step).arg(visible(action.toUtf8()));
        QVERIFY2(got == want,
                 qPrintable(where + "\n got:      " + visible(QByteArray::fromStdString(got)) +
                            "\n expected: " + visible(QByteArray::fromStdString(want))));
        QVERIFY2(counters.GliderCounter == 1 + vessels[0], qPrintable(where));
        QVERIFY2(counters.ShuttleCounter == 1 + vessels[1], qPrintable(where));
        // The caret stands where the model's does; after an append at the very end, with
        // nothing selected.
        const QTextCursor caret = memo.textCursor();
        QVERIFY2(CaretSpotAt(spots, caret.position()).byte == modelArea.Caret(), qPrintable(where));
        if (appended) {
            QVERIFY2(!caret.hasSelection(), qPrintable(where));
            QVERIFY2(caret.position() == memo.document()->characterCount() - 1, qPrintable(where));
        }
    }
}

QTEST_MAIN(TestModel)
#include "tst_model.moc"
