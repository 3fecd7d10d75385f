// The window rules that do not depend on a toolkit, and the control table.
#include "CommandError.h"
#include "ControlTable.h"
#include "ExpectedControls.h"
#include "FailureText.h"
#include "PadRules.h"
#include "Title.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

TEST(WindowRules, FullStop) {
    const struct {
        std::string message;
        std::string shown;
    } cases[] = {
        {"Stream write error", "Stream write error."},
        {"Cannot create file a.scn", "Cannot create file a.scn."},
        {"done.", "done."},
        {"wow!", "wow!"},
        {"(x)", "(x)"},
        {"a,", "a,"},
        {"a-", "a-"},
        {"a ", "a "},
        {"why?", "why?."},
        {"ratio:", "ratio:."},
        {"9", "9."},
        {"caf\xc3\xa9", "caf\xc3\xa9."},
        {"/", "/."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithFullStop(c.message), c.shown) << c.message;
}

TEST(WindowRules, FittedFailureText) {
    const struct {
        std::string text;
        std::size_t maxBytes;
        Charset charset;
        std::string shown;
    } cases[] = {
        {"Stream write error.", 19, Charset::Ansi, "Stream write error."},
        {"", 5, Charset::Utf8, ""},
        {"abcdefghijk", 10, Charset::Ansi, "abcd...ijk"},
        {"abcdefghijkl", 10, Charset::Utf8, "abcd...jkl"},
        {"Cannot create file C:\\one\\two\\three\\four.scn.", 30, Charset::Ansi,
         "Cannot create ...ree\\four.scn."},
        // Bytes of an 8-bit code page are whole characters; UTF-8 ones are not cut.
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 8, Charset::Ansi,
         "\xc3\xa9\xc3...\xc3\xa9"},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 8, Charset::Utf8,
         "\xc3\xa9...\xc3\xa9"},
        {"\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac", 10, Charset::Utf8,
         "\xe2\x82\xac...\xe2\x82\xac"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FittedFailureText(c.text, c.maxBytes, c.charset), c.shown) << c.text;
}

// The Windows box's case: a pasted file name of tens of thousands of characters keeps the
// message's wording, the start and end of the path and the full stop, within the limit.
TEST(WindowRules, FittedFailureTextOfLongPaths) {
    constexpr std::size_t limit = 32766;
    for (const std::size_t nameLength : {32742u, 32743u, 32767u, 40000u, 100000u}) {
        const std::string name = "start" + std::string(nameLength - 8, 'x') + "end";
        const std::string text = "Cannot create file " + name + ".scn.";
        const std::string shown = FittedFailureText(text, limit, Charset::Ansi);
        if (text.size() <= limit) {
            EXPECT_EQ(shown, text) << nameLength;
            continue;
        }
        EXPECT_EQ(shown.size(), limit) << nameLength;
        EXPECT_EQ(shown.rfind("Cannot create file startxx", 0), 0u) << nameLength;
        EXPECT_EQ(shown.substr(shown.size() - 10), "xxend.scn.") << nameLength;
        EXPECT_EQ(shown.find("..."), limit / 2 - 1) << nameLength;
    }
}

// Where the room depends on the screen, the longest text that fits is taken.
TEST(WindowRules, FittedFailureTextByRoom) {
    const std::string text = "Cannot create file /home/user/" + std::string(500, 'x') + "/end.scn.";
    // Lines of 40 bytes at most, broken after a slash only, 8 lines in all.
    const auto fits = [](const std::string& t) {
        std::size_t lines = 1;
        std::size_t run = 0;
        for (const char c : t) {
            if (++run > 40)
                return false;
            if (c == '/' || c == ' ')
                run = 0, ++lines;
        }
        return lines <= 8;
    };
    EXPECT_EQ(FittedFailureText("Cannot create file /a/b.scn.", 100, Charset::Utf8, fits),
              "Cannot create file /a/b.scn.");
    const std::string shown = FittedFailureText(text, 1000, Charset::Utf8, fits);
    EXPECT_TRUE(fits(shown)) << shown;
    EXPECT_EQ(shown.rfind("Cannot create file /home/user/x", 0), 0u) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 10), "x/end.scn.") << shown;
    // The longest that fits: one byte more does not.
    EXPECT_FALSE(fits(FittedFailureText(text, shown.size() + 1, Charset::Utf8))) << shown;
    // Nor longer than the limit, however much room there is.
    EXPECT_EQ(FittedFailureText(text, 20, Charset::Utf8, [](const std::string&) { return true; }),
              FittedFailureText(text, 20, Charset::Utf8));
}

TEST(WindowRules, StartupFailureText) {
    EXPECT_EQ(StartupFailureText("EOutOfMemory", "Project1.exe", 0x4A2B, "Out of memory"),
              "Exception EOutOfMemory in module Project1.exe at 00004A2B.\nOut of memory.");
    // Only a final full stop keeps the message from getting one; an empty one gets none.
    EXPECT_EQ(StartupFailureText("E", "m", 0, "done."),
              "Exception E in module m at 00000000.\ndone.");
    EXPECT_EQ(StartupFailureText("E", "m", 0, "why?"),
              "Exception E in module m at 00000000.\nwhy?.");
    EXPECT_EQ(StartupFailureText("E", "m", 0, ""), "Exception E in module m at 00000000.\n");
    EXPECT_EQ(StartupFailureText("E", "m", 0x1FFFFFFFFull, "x"),
              "Exception E in module m at FFFFFFFF.\nx.");
}

// The start-up text has a full-stop rule of its own: only a final "." keeps the stop away.
// The commands' rule (a stop after a code above the full stop's) gives a different text for
// every message below, so a start-up text built with it fails here.
TEST(WindowRules, StartupFullStopIsNotTheCommandsRule) {
    const struct {
        std::string message;
        std::string startup; // the message line of the start-up text
        std::string command; // the commands' failure box
    } cases[] = {
        {"wow!", "wow!.", "wow!"}, {"(x)", "(x).", "(x)"}, {"a,", "a,.", "a,"},
        {"a-", "a-.", "a-"},       {"a ", "a .", "a "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StartupFailureText("E", "m", 0, c.message),
                  "Exception E in module m at 00000000.\n" + c.startup)
            << c.message;
        EXPECT_EQ(WithFullStop(c.message), c.command) << c.message;
    }
    // Where both rules agree: a question mark gets a stop, a full stop none.
    for (const std::string message : {"why?", "done."})
        EXPECT_EQ(StartupFailureText("E", "m", 0, message),
                  "Exception E in module m at 00000000.\n" + WithFullStop(message));
}

TEST(WindowRules, Title) {
    const struct {
        const char* path;
        const char* separators;
        const char* title;
    } cases[] = {
        {"C:\\Tools\\SAMPLE.EXE", "\\/", "Sample"},
        {"my.tool.exe", "\\/", "my"},
        {"C:/Games/Sim/Composer.exe", "\\/", "Composer"},
        {"/usr/bin/scenario-composer", "/", "scenario-composer"},
        {"/opt/odd\\NAME", "/", "odd\\name"},
        {"/opt/x/.hidden", "/", ""},
        {"/opt/x/A", "/", "A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TitleFromPath(c.path, c.separators, AsciiLowerAfterFirst), c.title) << c.path;
    // The platform's own lower-casing is used.
    EXPECT_EQ(
        TitleFromPath("/x/ABC.d", "/", [](std::string_view n) { return std::string(n) + "!"; }),
        "ABC!");
    EXPECT_EQ(WindowCaption("Sample"),
              "Sample                              Build 1, Launchpad Works, Kestrel, 2026");
}

TEST(WindowRules, FailureMessagesAndTypeNames) {
    const auto caught = [](auto&& thrower) {
        try {
            thrower();
        } catch (...) {
            return CurrentFailureMessage() + "|" + CurrentFailureTypeName();
        }
        return std::string("nothing thrown");
    };
    EXPECT_EQ(caught([] { throw CommandError("Stream write error"); }),
              "Stream write error|CommandError");
    EXPECT_EQ(caught([] { throw std::bad_alloc(); }), "Out of memory|std::bad_alloc");
    EXPECT_EQ(caught([] { throw std::runtime_error("odd"); }), "odd|std::runtime_error");
    EXPECT_EQ(caught([] { throw 42; }), "Unknown failure|int");
}

// The one catch point of both windows: the message of what a command raised reaches the
// window's box once; a command that succeeds shows nothing; a failing box goes no further.
TEST(WindowRules, RunShowingFailureShowsWhatACommandRaised) {
    struct Case {
        const char* what;
        std::function<void()> command;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"success", [] {}, {}},
        {"a command's error",
         [] { throw CommandError("Cannot create file x.scn"); },
         {"Cannot create file x.scn"}},
        {"memory", [] { throw std::bad_alloc(); }, {"Out of memory"}},
        {"anything else", [] { throw 7; }, {"Unknown failure"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> shown;
        RunShowingFailure(c.command, [&](const std::string& message) { shown.push_back(message); });
        EXPECT_EQ(shown, c.shown) << c.what;
    }
    bool ran = false;
    RunShowingFailure([] { throw std::runtime_error("first"); },
                      [&](const std::string&) {
                          ran = true;
                          throw std::runtime_error("the box failed");
                      });
    EXPECT_TRUE(ran);
}

TEST(PadRules, Keys) {
    for (const char* typed : {"0", "9", "+", "-", ".", "12", ""})
        EXPECT_TRUE(PadTakesTyped(typed, ".")) << typed;
    for (const char* typed : {"a", " ", ",", "x", "\xc3\xa9", "1a"})
        EXPECT_FALSE(PadTakesTyped(typed, ".")) << typed;
    EXPECT_TRUE(PadTakesTyped(",", ","));
    EXPECT_FALSE(PadTakesTyped(".", ","));
}

TEST(PadRules, StepsAndLeaving) {
    const struct {
        const char* text;
        int steps;
        const char* stepped;
    } steps[] = {{"1", 1, "2"},
                 {"5", 1, "5"},
                 {"1", -1, "1"},
                 {"3", -1, "2"},
                 {"", 1, "2"},
                 {"2.5", 1, "2"},
                 {"abc", -1, "1"},
                 {"9", -1, "4"},
                 {"0", 1, "2"},
                 {"4", 2147483647, "5"},
                 {"2", -2147483647 - 1, "1"}};
    for (const auto& c : steps)
        EXPECT_EQ(PadStepped(c.text, c.steps), c.stepped) << c.text << " " << c.steps;

    const struct {
        const char* text;
        const char* after; // nullptr: left as it is
    } leaving[] = {{"9", "5"},
                   {"0", "1"},
                   {"-3", "1"},
                   {"3", nullptr},
                   {"", nullptr},
                   {"2.5", nullptr},
                   {"99999999999", nullptr},
                   {"$A", "5"}};
    for (const auto& c : leaving) {
        const std::optional<std::string> after = PadTextOnLeave(c.text);
        EXPECT_EQ(after.has_value(), c.after != nullptr) << c.text;
        if (after && c.after) {
            EXPECT_EQ(*after, c.after);
        }
    }
}

// Each input control is named by the label beside it; buttons and labels name themselves.
TEST(ControlTable, LabelsNameTheInputs) {
    for (const ExpectedControl& e : ExpectedControls()) {
        SCOPED_TRACE(e.name);
        const ControlSpec* label = LabelOf(Control(e.name));
        if (!*e.label) {
            EXPECT_EQ(label, nullptr);
            continue;
        }
        ASSERT_NE(label, nullptr);
        EXPECT_STREQ(label->name, e.label);
        EXPECT_EQ(label->kind, ControlKind::Label);
        EXPECT_STREQ(label->text, ExpectedControlNamed(e.label)->text);
    }
}

TEST(ControlTable, LabelGrowth) {
    // Wider text grows to the right; where that passes the client area, to the left.
    const Rect grown = GrownLabel({8, 16, 71, 13}, 80, 14, 684);
    EXPECT_EQ((std::array{grown.left, grown.top, grown.width, grown.height}),
              (std::array{8, 16, 80, 14}));
    const Rect left = GrownLabel({496, 384, 182, 13}, 200, 13, 684);
    EXPECT_EQ((std::array{left.left, left.width}), (std::array{478, 200}));
    const Rect same = GrownLabel({144, 88, 9, 13}, 5, 10, 684);
    EXPECT_EQ((std::array{same.left, same.width, same.height}), (std::array{144, 9, 13}));
}

// The window's controls as they must stand, written out independently of the table.
TEST(ControlTable, MatchesTheWindowsLayout) {
    const std::vector<ExpectedControl>& expected = ExpectedControls();
    ASSERT_EQ(Controls().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ExpectedControl& e = expected[i];
        const ControlSpec& c = Controls()[i];
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(c.name, e.name);
        EXPECT_STREQ(KindName(c.kind), e.kind);
        EXPECT_EQ((std::array{c.rect.left, c.rect.top, c.rect.width, c.rect.height}),
                  (std::array{e.left, e.top, e.width, e.height}));
        EXPECT_EQ(c.tabOrder, e.tab);
        EXPECT_STREQ(c.text, e.text);
        std::string items;
        for (const char* item : c.items)
            if (item)
                items += (items.empty() ? "" : "|") + std::string(item);
        EXPECT_EQ(items, e.items);
        EXPECT_EQ(c.grey, e.grey);
        EXPECT_EQ(&Control(e.name), &c);
    }
    EXPECT_THROW(Control("SaveDialog1"), std::out_of_range);

    std::vector<std::string> order;
    for (const ControlSpec* c : TabOrder())
        order.emplace_back(c->name);
    EXPECT_EQ(order, ExpectedTabOrder());
    EXPECT_EQ(
        (std::array{MainWindow.frame.left, MainWindow.frame.top, MainWindow.frame.width,
                    MainWindow.frame.height, MainWindow.clientWidth, MainWindow.clientHeight}),
        (std::array{ExpectedWindow.left, ExpectedWindow.top, ExpectedWindow.width,
                    ExpectedWindow.height, ExpectedWindow.clientWidth,
                    ExpectedWindow.clientHeight}));
}
