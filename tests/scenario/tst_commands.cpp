// The block and vessel commands and the pad number, on a text area without a window.
#include "PadNumber.h"
#include "ScenarioBlocks.h"
#include "ScenarioText.h"
#include "StringTextArea.h"
#include "Vessels.h"
#include "WorkedExample.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// A text area with its scenario text and the run's counters, as the window holds them.
struct Fixture {
    // Declared before text, which is built on it: members are initialised in the order they are
    // declared, so swapping the two would hand ScenarioText an area that does not exist yet.
    StringTextArea area;
    ScenarioText text{area};
    // Both counts start at 1 and hold the number the next vessel will get, not the number of
    // vessels added so far.
    VesselCounters counters;

    // Typed text may use a bare \n. The full text read back has \r\n, as the case "end after
    // begin" in Blocks shows.
    explicit Fixture(std::string_view typed = "") { area.Type(typed); }

    std::string glider(std::string_view base = "Cape Canaveral", std::string_view pad = "1") {
        return vessel("Delta Glider", base, pad);
    }
    // Clears the text first, so the result holds this one entry and its call sign stands at the
    // very start, where startsWith looks for it. The counters are not reset, so each call with a
    // known ship uses up a number.
    std::string vessel(std::string_view ship, std::string_view base = "Habana",
                       std::string_view pad = "1") {
        ClearScenario(text);
        AddVessel(text, counters, ship, base, pad);
        return text.FullText();
    }
};

// A string shorter than the prefix compares unequal and gives false. It is a plain function so
// that EXPECT_PRED2 can call it and print both arguments when it fails.
bool startsWith(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

// Runs the commands in the order a whole scenario needs and compares the full text, so a change to
// any block's layout or line ends shows up here.
TEST(Commands, WorkedExample) {
    Fixture f;
    AddDescription(f.text, "test");
    SetMjd(f.text, "51981.6008");
    BeginShips(f.text);
    AddVessel(f.text, f.counters, "Delta Glider", "Cape Canaveral", "1");
    AddVessel(f.text, f.counters, "Shuttle Alpha", "Habana", "2");
    EndShips(f.text);
    EXPECT_EQ(f.text.FullText(), WorkedExample);
}

TEST(Commands, Blocks) {
    enum Command { Desc, Mjd, Begin, End, Clear };
    struct Case {
        const char* name;
        // Text that is already there must survive: a second description goes after the first
        // instead of replacing it.
        const char* before; // typed by hand first
        Command command;
        // Read for Desc and Mjd alone. It reaches the text unchecked, so "tomorrow" ends up as the
        // date and an empty field leaves "Date MJD " with its trailing blank.
        const char* input;
        const char* expected;
    } cases[] = {
        {"description, blanks kept", "", Desc, "  two ends  ",
         "BEGIN_DESC\r\n  two ends  \r\nEND_DESC\r\n\r\n"},
        {"description, empty field", "", Desc, "", "BEGIN_DESC\r\n\r\nEND_DESC\r\n\r\n"},
        {"description twice", "BEGIN_DESC\nd\nEND_DESC\n\n", Desc, "d",
         "BEGIN_DESC\r\nd\r\nEND_DESC\r\n\r\nBEGIN_DESC\r\nd\r\nEND_DESC\r\n\r\n"},
        {"date, empty field", "", Mjd, "",
         "BEGIN_ENVIRONMENT\r\n  System Sol\r\n  Date MJD \r\nEND_ENVIRONMENT\r\n\r\n"},
        {"date, not a number", "", Mjd, "tomorrow",
         "BEGIN_ENVIRONMENT\r\n  System Sol\r\n  Date MJD tomorrow\r\nEND_ENVIRONMENT\r\n\r\n"},
        {"begin ships", "", Begin, "", "BEGIN_SHIPS\r\n"},
        {"end after begin", "BEGIN_SHIPS\n", End, "", "BEGIN_SHIPS\r\nEND_SHIPS\r\n\r\n"},
        {"end on empty", "", End, "", "END_SHIPS\r\n\r\n"},
        {"clear on empty", "", Clear, "", ""},
        {"clear hand-typed text", "a\nb", Clear, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row, so no text carries over from the row before.
        Fixture f(c.before);
        switch (c.command) {
        case Desc:
            AddDescription(f.text, c.input);
            break;
        case Mjd:
            SetMjd(f.text, c.input);
            break;
        case Begin:
            BeginShips(f.text);
            break;
        case End:
            EndShips(f.text);
            break;
        case Clear:
            ClearScenario(f.text);
            break;
        }
        EXPECT_EQ(f.text.FullText(), c.expected);
    }
}

TEST(Commands, VesselEntriesStandOnConsecutiveLines) {
    Fixture f("x");
    AddVessel(f.text, f.counters, "Delta Glider", "Test Site", "3");
    AddVessel(f.text, f.counters, "Delta Glider", "Test Site", "3");
    // An open last line is ended first, and no blank line comes between or after entries.
    EXPECT_EQ(f.text.FullText(), "x\r\n"
                                 "GL-01:DeltaGlider\r\n"
                                 "  STATUS Landed Earth\r\n"
                                 "  BASE Test Site:3\r\n"
                                 "  HEADING 150.00\r\n"
                                 "END\r\n"
                                 "GL-02:DeltaGlider\r\n"
                                 "  STATUS Landed Earth\r\n"
                                 "  BASE Test Site:3\r\n"
                                 "  HEADING 150.00\r\n"
                                 "END");
}

// The call sign is a fixed 0 followed by the plain number, not a number padded to two digits: 9
// gives GL-09, 10 gives GL-010 and 100 gives GL-0100.
TEST(Commands, CallSignsAreNeverWidened) {
    const struct {
        int earlier; // gliders added before
        const char* firstLine;
    } cases[] = {{0, "GL-01:DeltaGlider\r\n"},
                 {8, "GL-09:DeltaGlider\r\n"},
                 {9, "GL-010:DeltaGlider\r\n"},
                 {99, "GL-0100:DeltaGlider\r\n"}};
    for (const auto& c : cases) {
        Fixture f;
        // These calls matter for the counter alone, as each one wipes the entry before it. After 9
        // of them the next glider is number 10.
        for (int i = 0; i < c.earlier; ++i)
            f.glider();
        EXPECT_PRED2(startsWith, f.glider(), c.firstLine);
    }
}

// Three gliders take 1 to 3 and the shuttle takes its own 1. The glider added after the clear is
// therefore GL-04, which leaves the counters at 5 and 2.
TEST(Commands, CountersAreIndependentAndSurviveClear) {
    Fixture f;
    for (int i = 0; i < 3; ++i)
        f.glider();
    EXPECT_PRED2(startsWith, f.vessel("Shuttle Alpha"), "SH-01:ShuttleA\r\n");
    ClearScenario(f.text);
    AddVessel(f.text, f.counters, "Delta Glider", "Habana", "1");
    EXPECT_PRED2(startsWith, f.text.FullText(), "GL-04:DeltaGlider\r\n");
    EXPECT_EQ(f.counters.GliderCounter, 5);
    EXPECT_EQ(f.counters.ShuttleCounter, 2);
}

// A ship's name has to match exactly, including case and blanks at either end.
TEST(Commands, UnknownShipsAddNothing) {
    for (const char* ship : {"Choose ship...", "", "delta glider", "DELTA GLIDER", "Delta Glider ",
                             " Shuttle Alpha", "Delta Glider 2", "Shuttle"}) {
        SCOPED_TRACE(ship);
        // The line is left open on purpose: an unknown ship must not even end it, let alone use up
        // a number.
        Fixture f("kept");
        AddVessel(f.text, f.counters, ship, "Habana", "2");
        EXPECT_EQ(f.text.FullText(), "kept");
        EXPECT_EQ(f.counters.GliderCounter, 1);
        EXPECT_EQ(f.counters.ShuttleCounter, 1);
    }
}

// Adding 1 to INT_MAX is undefined for a signed int in C++, so the wrap to INT_MIN has to be made
// explicitly. A plain increment in NextCount would not guarantee it.
TEST(Commands, CounterWrapsAtInt32Max) {
    EXPECT_EQ(NextCount(INT_MAX), INT_MIN);
    EXPECT_EQ(NextCount(-1), 0);
    Fixture f;
    f.counters.ShuttleCounter = INT_MAX;
    // The entry is written with the current count before the count moves on, so INT_MAX itself
    // still appears. The next entry shows the wrapped value, its minus sign after the fixed 0.
    EXPECT_PRED2(startsWith, f.vessel("Shuttle Alpha"), "SH-02147483647:ShuttleA\r\n");
    EXPECT_PRED2(startsWith, f.vessel("Shuttle Alpha"), "SH-0-2147483648:ShuttleA\r\n");
}

// The base is copied as it stands, even when empty, very long or not ASCII, while the pad is
// parsed and then forced into 1 to 5. So 9 becomes 5, 0 becomes 1, and text that is no number,
// such as 2.5, becomes 1. 4294967299 is 2^32 + 3: cut to 32 bits it would pass as pad 3, so the
// expected 1 proves that overflow is rejected.
TEST(Commands, BaseLine) {
    const std::string longBase(40000, 'b');
    const struct {
        std::string base;
        std::string pad;
        std::string line;
    } cases[] = {
        {"Choose base", "1", "  BASE Choose base:1"},
        {"Test Site", "3", "  BASE Test Site:3"},
        {"", "5", "  BASE :5"},
        {"Habana", "9", "  BASE Habana:5"},
        {"Habana", "0", "  BASE Habana:1"},
        {"Habana", "", "  BASE Habana:1"},
        {"Habana", "2.5", "  BASE Habana:1"},
        {"Habana", "4294967299", "  BASE Habana:1"},
        {"Habana", "$4", "  BASE Habana:4"},
        {"Habana", std::string(40000, '7'), "  BASE Habana:1"},
        {longBase, "2", "  BASE " + longBase + ":2"},
        {"Caf\xc3\xa9 \xe6\xbc\xa2", "2", "  BASE Caf\xc3\xa9 \xe6\xbc\xa2:2"},
    };
    for (const auto& c : cases) {
        // Cut to 40 characters to keep the 40000-character base out of the failure output.
        SCOPED_TRACE(c.line.substr(0, 40));
        Fixture f;
        const std::string text = f.vessel("Shuttle Alpha", c.base, c.pad);
        // The counter has already moved on when this is evaluated, so the number just used is one
        // less.
        const std::string expected = "SH-0" + std::to_string(f.counters.ShuttleCounter - 1) +
                                     ":ShuttleA\r\n  STATUS Landed Earth\r\n" + c.line +
                                     "\r\n  HEADING 150.00\r\nEND\r\n";
        EXPECT_EQ(text, expected);
    }
}

// Leading blanks are skipped, but a tab or a trailing blank is refused. Decimal numbers may carry
// one sign. Hexadecimal ones start with $, x or 0x in either case, take no sign and stop at
// $7FFFFFFF, so $80000000 fails instead of turning negative.
TEST(PadNumber, Parse) {
    const struct {
        const char* text;
        bool valid;
        // Not looked at in the rows marked invalid.
        int value;
    } cases[] = {
        {"3", true, 3},
        {"007", true, 7},
        {"   4", true, 4},
        {"+2", true, 2},
        {"-3", true, -3},
        {"  -12", true, -12},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"$1F", true, 31},
        {"x10", true, 16},
        {"Xff", true, 255},
        {"0x5", true, 5},
        {"0XA", true, 10},
        {" $2", true, 2},
        {"$7FFFFFFF", true, INT_MAX},
        {"0", true, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"--1", false, 0},
        {"- 1", false, 0},
        {"2.5", false, 0},
        {"2,5", false, 0},
        {"3 ", false, 0},
        {"\t3", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999999", false, 0},
        {"$80000000", false, 0},
        {"-$1", false, 0},
        {"+0x1", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"1A", false, 0},
        {"$1G", false, 0},
        {"\xd9\xa3", false, 0},     // an Arabic-Indic digit
        {"\xef\xbc\x93", false, 0}, // a full-width digit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<std::int32_t> parsed = ParsePadNumber(c.text);
        // An ASSERT, because reading the value of an empty optional below would be undefined. The
        // first mismatch therefore ends the test and the later rows do not run.
        ASSERT_EQ(parsed.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(*parsed, c.value);
        }
        // Unparsable text gives pad 1, and a parsed number is clamped: 007 is 7 and gives 5, -3
        // gives 1.
        EXPECT_EQ(PadValue(c.text), c.valid ? ClampPad(c.value) : 1);
    }
    // A NUL inside the text is a character like any other, not its end.
    EXPECT_FALSE(ParsePadNumber(std::string_view("3\0", 2)).has_value());
}

// Both limits are included, so 1 and 5 stay as they are, and the extremes of int must clamp
// without overflowing.
TEST(PadNumber, Clamp) {
    const struct {
        int value;
        int clamped;
    } cases[] = {{INT_MIN, 1}, {-3, 1}, {0, 1}, {1, 1}, {3, 3}, {5, 5}, {9, 5}, {INT_MAX, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(ClampPad(c.value), c.clamped) << c.value;
}
