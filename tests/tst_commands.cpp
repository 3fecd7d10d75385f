/*
 * Checks the exact bytes that the scenario commands leave in a QPlainTextEdit, read back through
 * FullText() with CR LF breaks. Tests that need a text area build their own Fixture, so they start
 * with an empty text and both counters at 1. Within one test the counters run on, while the
 * vessel() helper clears the text before each entry. Whether the text ends in an open line decides
 * where the breaks fall, so several cases start from hand-typed text. The pad number rules are
 * tested alone and again through the BASE line.
 */
#include "PadNumber.h"
#include "ScenarioBlocks.h"
#include "ScenarioText.h"
#include "Vessels.h"
#include "WorkedExample.h"

#include <QPlainTextEdit>
#include <QTest>

#include <climits>

namespace {

// A text area with its scenario text and the run's counters, as the window holds them.
struct Fixture {
    // Must stay declared before the scenario text, which is built on it: members are initialised
    // in the order of their declaration.
    QPlainTextEdit memo;
    ScenarioText text{memo};
    VesselCounters counters;

    // Goes through vessel(), so each call clears the text and takes the next glider number.
    QByteArray glider(const QString& base = "Cape Canaveral", const QString& pad = "1") {
        return vessel("Delta Glider", base, pad);
    }
    QByteArray vessel(const QString& ship, const QString& base = "Habana",
                      const QString& pad = "1") {
        // Clearing first makes the result hold this entry alone, so that callers can test how it
        // starts. The counters are left as they are, which callSigns() relies on to reach later
        // numbers.
        ClearScenario(text);
        AddVessel(text, counters, ship, base, pad);
        return text.FullText();
    }
};

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once for every
// row added there.
class TestCommands : public QObject {
    Q_OBJECT

private slots:
    void workedExample();
    void blocks_data();
    void blocks();
    void vesselEntry();
    void callSigns_data();
    void callSigns();
    void countersAreIndependentAndSurviveClear();
    void unknownShipsAddNothing_data();
    void unknownShipsAddNothing();
    void counterWrapsAtInt32Max();
    void baseLine_data();
    void baseLine();
    void parsePadNumber_data();
    void parsePadNumber();
    void clampPad_data();
    void clampPad();
};

// The order of the calls is the order of the blocks in the file. Each kind of ship has its own
// counter, so both vessels get number 1: GL-01 and SH-01.
void TestCommands::workedExample() {
    Fixture f;
    AddDescription(f.text, "test");
    SetMjd(f.text, "51981.6008");
    BeginShips(f.text);
    AddVessel(f.text, f.counters, "Delta Glider", "Cape Canaveral", "1");
    AddVessel(f.text, f.counters, "Shuttle Alpha", "Habana", "2");
    EndShips(f.text);

    QCOMPARE(f.text.FullText(), WorkedExample);
}

// The text before is written with plain LF, which the text area takes as its line breaks; the
// expected bytes have CR LF throughout.
void TestCommands::blocks_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("description, blanks kept")
        << ""
        << "desc"
        << "  two ends  " << QByteArray("BEGIN_DESC\r\n  two ends  \r\nEND_DESC\r\n\r\n");
    QTest::newRow("description, empty field")
        << ""
        << "desc"
        << "" << QByteArray("BEGIN_DESC\r\n\r\nEND_DESC\r\n\r\n");
    // The first block ends with an empty line, so the second one starts on a fresh line and no
    // break is added between them.
    QTest::newRow("description twice")
        << "BEGIN_DESC\nd\nEND_DESC\n\n"
        << "desc"
        << "d"
        << QByteArray("BEGIN_DESC\r\nd\r\nEND_DESC\r\n\r\nBEGIN_DESC\r\nd\r\nEND_DESC\r\n\r\n");
    QTest::newRow("date, empty field")
        << ""
        << "mjd"
        << ""
        << QByteArray(
               "BEGIN_ENVIRONMENT\r\n  System Sol\r\n  Date MJD \r\nEND_ENVIRONMENT\r\n\r\n");
    QTest::newRow("date, not a number")
        << ""
        << "mjd"
        << "tomorrow"
        << QByteArray("BEGIN_ENVIRONMENT\r\n  System Sol\r\n  Date MJD tomorrow\r\n"
                      "END_ENVIRONMENT\r\n\r\n");
    QTest::newRow("begin ships") << ""
                                 << "begin"
                                 << "" << QByteArray("BEGIN_SHIPS\r\n");
    QTest::newRow("end after begin") << "BEGIN_SHIPS\n"
                                     << "end"
                                     << "" << QByteArray("BEGIN_SHIPS\r\nEND_SHIPS\r\n\r\n");
    QTest::newRow("end on empty") << ""
                                  << "end"
                                  << "" << QByteArray("END_SHIPS\r\n\r\n");
    // One break fewer than on an empty text. After the open line "x", END_SHIPS is written with
    // its break in front and stays open itself, so the empty line that follows only ends it.
    QTest::newRow("end after open line") << "x"
                                         << "end"
                                         << "" << QByteArray("x\r\nEND_SHIPS\r\n");
    QTest::newRow("clear on empty") << ""
                                    << "clear"
                                    << "" << QByteArray();
    QTest::newRow("clear hand-typed text") << "a\nb"
                                           << "clear"
                                           << "" << QByteArray();
}

void TestCommands::blocks() {
    QFETCH(QString, before);
    QFETCH(QString, command);
    QFETCH(QString, input);
    QFETCH(QByteArray, expected);

    Fixture f;
    f.memo.setPlainText(before);
    // The command is picked by its word in the table; any word not named here falls to the last
    // branch and clears.
    if (command == "desc")
        AddDescription(f.text, input);
    else if (command == "mjd")
        SetMjd(f.text, input);
    else if (command == "begin")
        BeginShips(f.text);
    else if (command == "end")
        EndShips(f.text);
    else
        ClearScenario(f.text);
    QCOMPARE(f.text.FullText(), expected);
}

void TestCommands::vesselEntry() {
    Fixture f;
    // Without a final break the text stays open through all ten appended lines: each one puts its
    // break in front, so the last END has none after it.
    f.memo.setPlainText("x");
    AddVessel(f.text, f.counters, "Delta Glider", "Test Site", "3");
    AddVessel(f.text, f.counters, "Delta Glider", "Test Site", "3");
    // Two entries stand on consecutive lines; an open last line is ended first.
    QCOMPARE(f.text.FullText(), QByteArray("x\r\n"
                                           "GL-01:DeltaGlider\r\n"
                                           "  STATUS Landed Earth\r\n"
                                           "  BASE Test Site:3\r\n"
                                           "  HEADING 150.00\r\n"
                                           "END\r\n"
                                           "GL-02:DeltaGlider\r\n"
                                           "  STATUS Landed Earth\r\n"
                                           "  BASE Test Site:3\r\n"
                                           "  HEADING 150.00\r\n"
                                           "END"));
}

// The zero is a fixed part of the prefix and not padding to a width, so the tenth glider is GL-010
// and not GL-10.
void TestCommands::callSigns_data() {
    QTest::addColumn<int>("earlier"); // gliders added before
    QTest::addColumn<QByteArray>("firstLine");
    QTest::newRow("first") << 0 << QByteArray("GL-01:DeltaGlider");
    QTest::newRow("ninth") << 8 << QByteArray("GL-09:DeltaGlider");
    QTest::newRow("tenth") << 9 << QByteArray("GL-010:DeltaGlider");
    QTest::newRow("hundredth") << 99 << QByteArray("GL-0100:DeltaGlider");
}

void TestCommands::callSigns() {
    QFETCH(int, earlier);
    QFETCH(QByteArray, firstLine);
    Fixture f;
    for (int i = 0; i < earlier; ++i)
        f.glider();
    // The break is part of the comparison, so the first line must match as a whole and not just in
    // its opening characters.
    QVERIFY(f.glider().startsWith(firstLine + "\r\n"));
}

void TestCommands::countersAreIndependentAndSurviveClear() {
    Fixture f;
    // Gliders 1 to 3 leave the counter at 4. The shuttle then still gets 1, and the glider added
    // after the clear gets 4, which leaves 5 and 2 as the next numbers.
    for (int i = 0; i < 3; ++i)
        f.glider();
    QVERIFY(f.vessel("Shuttle Alpha").startsWith("SH-01:ShuttleA\r\n"));
    ClearScenario(f.text);
    AddVessel(f.text, f.counters, "Delta Glider", "Habana", "1");
    QVERIFY(f.text.FullText().startsWith("GL-04:DeltaGlider\r\n"));
    QCOMPARE(f.counters.GliderCounter, 5);
    QCOMPARE(f.counters.ShuttleCounter, 2);
}

// A ship is matched by its exact text: another case, a blank at either end, a longer name or a
// mere beginning is no match.
void TestCommands::unknownShipsAddNothing_data() {
    QTest::addColumn<QString>("ship");
    QTest::newRow("prompt") << "Choose ship...";
    QTest::newRow("empty") << "";
    QTest::newRow("lower case") << "delta glider";
    QTest::newRow("upper case") << "DELTA GLIDER";
    QTest::newRow("trailing blank") << "Delta Glider ";
    QTest::newRow("leading blank") << " Shuttle Alpha";
    QTest::newRow("longer") << "Delta Glider 2";
    QTest::newRow("prefix") << "Shuttle";
}

void TestCommands::unknownShipsAddNothing() {
    QFETCH(QString, ship);
    Fixture f;
    // An open line shows a stray append at once, as even an empty one would add a break after it.
    // The counters must stay too, or the next real ship would skip a number.
    f.memo.setPlainText("kept");
    AddVessel(f.text, f.counters, ship, "Habana", "2");
    QCOMPARE(f.text.FullText(), QByteArray("kept"));
    QCOMPARE(f.counters.GliderCounter, 1);
    QCOMPARE(f.counters.ShuttleCounter, 1);
}

// A counter holds the number of the next ship and wraps from the largest 32-bit value to the
// smallest. The number is printed with its sign after the fixed zero, hence "SH-0-2147483648".
void TestCommands::counterWrapsAtInt32Max() {
    QCOMPARE(NextCount(INT_MAX), INT_MIN);
    QCOMPARE(NextCount(-1), 0);
    Fixture f;
    f.counters.ShuttleCounter = INT_MAX;
    QVERIFY(f.vessel("Shuttle Alpha").startsWith("SH-02147483647:ShuttleA\r\n"));
    QVERIFY(f.vessel("Shuttle Alpha").startsWith("SH-0-2147483648:ShuttleA\r\n"));
}

// The base goes into the line just as it stands, even when empty or still the prompt. The pad is
// limited to 1 to 5, and a text that is no number gives 1.
void TestCommands::baseLine_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("pad");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("untouched selector") << "Choose base"
                                        << "1" << QByteArray("  BASE Choose base:1");
    QTest::newRow("typed base") << "Test Site"
                                << "3" << QByteArray("  BASE Test Site:3");
    QTest::newRow("empty base") << ""
                                << "5" << QByteArray("  BASE :5");
    QTest::newRow("pad above range") << "Habana"
                                     << "9" << QByteArray("  BASE Habana:5");
    QTest::newRow("pad zero") << "Habana"
                              << "0" << QByteArray("  BASE Habana:1");
    QTest::newRow("pad empty") << "Habana"
                               << "" << QByteArray("  BASE Habana:1");
    QTest::newRow("pad decimal") << "Habana"
                                 << "2.5" << QByteArray("  BASE Habana:1");
    // This is 2 to the 32nd plus 3. Cut to 32 bits it would pass as pad 3, so the expected 1 shows
    // that it is refused as a whole.
    QTest::newRow("pad beyond 32 bits") << "Habana"
                                        << "4294967299" << QByteArray("  BASE Habana:1");
    QTest::newRow("pad hex") << "Habana"
                             << "$4" << QByteArray("  BASE Habana:4");
}

void TestCommands::baseLine() {
    QFETCH(QString, base);
    QFETCH(QString, pad);
    QFETCH(QByteArray, line);
    Fixture f;
    // The five lines of an entry each end in CR LF, so a split at LF gives six pieces, the last
    // one empty. The BASE line is the third and keeps its CR.
    const QList<QByteArray> lines = f.vessel("Shuttle Alpha", base, pad).split('\n');
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[2], line + "\r");
}

// Blanks may come before the number but not after it. A sign goes with decimal digits only, and
// hex needs a digit after its prefix. For invalid texts the value column is a filler that is not
// compared.
void TestCommands::parsePadNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("digit") << "3" << true << 3;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("leading blanks") << "   4" << true << 4;
    QTest::newRow("plus") << "+2" << true << 2;
    QTest::newRow("minus") << "-3" << true << -3;
    QTest::newRow("blanks then sign") << "  -12" << true << -12;
    QTest::newRow("max") << "2147483647" << true << INT_MAX;
    QTest::newRow("min") << "-2147483648" << true << INT_MIN;
    QTest::newRow("dollar hex") << "$1F" << true << 31;
    QTest::newRow("x hex") << "x10" << true << 16;
    QTest::newRow("X hex") << "Xff" << true << 255;
    QTest::newRow("0x hex") << "0x5" << true << 5;
    QTest::newRow("0X hex") << "0XA" << true << 10;
    QTest::newRow("blanks then hex") << " $2" << true << 2;
    QTest::newRow("hex max") << "$7FFFFFFF" << true << INT_MAX;
    QTest::newRow("zero") << "0" << true << 0;

    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blanks only") << "   " << false << 0;
    QTest::newRow("lone plus") << "+" << false << 0;
    QTest::newRow("lone minus") << "-" << false << 0;
    QTest::newRow("two signs") << "--1" << false << 0;
    QTest::newRow("blank after sign") << "- 1" << false << 0;
    QTest::newRow("decimal") << "2.5" << false << 0;
    QTest::newRow("comma") << "2,5" << false << 0;
    QTest::newRow("trailing blank") << "3 " << false << 0;
    QTest::newRow("leading tab") << "\t3" << false << 0;
    QTest::newRow("above max") << "2147483648" << false << 0;
    QTest::newRow("below min") << "-2147483649" << false << 0;
    QTest::newRow("far beyond") << "99999999999999999999999" << false << 0;
    // One above the largest value. It must be refused and not wrap round to the smallest one.
    QTest::newRow("hex beyond") << "$80000000" << false << 0;
    QTest::newRow("signed hex") << "-$1" << false << 0;
    QTest::newRow("plus hex") << "+0x1" << false << 0;
    QTest::newRow("bare dollar") << "$" << false << 0;
    QTest::newRow("bare 0x") << "0x" << false << 0;
    QTest::newRow("hex digit in decimal") << "1A" << false << 0;
    QTest::newRow("bad hex digit") << "$1G" << false << 0;
    // QChar::isDigit() holds for this character and the next, so a parser built on it would let
    // them through; only ASCII digits count.
    QTest::newRow("arabic-indic digit") << QString::fromUtf8("\u0663") << false << 0;
    QTest::newRow("fullwidth digit") << QString::fromUtf8("\uff13") << false << 0;
}

void TestCommands::parsePadNumber() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const std::optional<std::int32_t> parsed = ParsePadNumber(text);
    // QCOMPARE leaves the function on a mismatch, so the value below is read only when there is
    // one.
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);
    // PadValue() joins both steps. "007" parses to 7 and is limited to 5; "-3" is a valid number
    // limited to 1, while "2.5" gives 1 because it does not parse.
    QCOMPARE(PadValue(text), valid ? ClampPad(value) : 1);
}

// The range is 1 to 5 with both ends included, and the extreme integers must land on its ends.
void TestCommands::clampPad_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("clamped");
    QTest::newRow("min int") << INT_MIN << 1;
    QTest::newRow("negative") << -3 << 1;
    QTest::newRow("zero") << 0 << 1;
    QTest::newRow("lower bound") << 1 << 1;
    QTest::newRow("inside") << 3 << 3;
    QTest::newRow("upper bound") << 5 << 5;
    QTest::newRow("above") << 9 << 5;
    QTest::newRow("max int") << INT_MAX << 5;
}

void TestCommands::clampPad() {
    QFETCH(int, value);
    QFETCH(int, clamped);
    QCOMPARE(ClampPad(value), clamped);
}

// Creates the QApplication before the tests run, without which no QPlainTextEdit can be built. The
// moc file is included after it because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
