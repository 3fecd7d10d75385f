#include "CommandError.h"
#include "FailureText.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

TEST(FailureText, FullStop) {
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
        {"code 7", "code 7."},
        {"failed (disk)", "failed (disk)"},
        {"a/", "a/."},
        {"caf\xc3\xa9", "caf\xc3\xa9."},
        {"/", "/."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithFullStop(c.message), c.shown) << c.message;
}

TEST(FailureText, FittedFailureText) {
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
        // Here the end's cut, not only the start's, would fall inside a character.
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 9, Charset::Utf8,
         "\xc3\xa9...\xc3\xa9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FittedFailureText(c.text, c.maxBytes, c.charset), c.shown) << c.text;
}

// The Windows box's case: a pasted file name of tens of thousands of characters keeps the
// message's wording, the start and end of the path and the full stop, within the limit.
TEST(FailureText, FittedFailureTextOfLongPaths) {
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
TEST(FailureText, FittedFailureTextByRoom) {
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

TEST(FailureText, StartupFailureText) {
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
    EXPECT_EQ(StartupFailureText("std::runtime_error", "scenario-composer", 0x1a2b, "no layout"),
              "Exception std::runtime_error in module scenario-composer at 00001A2B.\nno layout.");
}

// The start-up text has a full-stop rule of its own: only a final "." keeps the stop away.
// The commands' rule (a stop after a code above the full stop's) gives a different text for
// every message below, so a start-up text built with it fails here.
TEST(FailureText, StartupFullStopIsNotTheCommandsRule) {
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

TEST(FailureText, FailureMessagesAndTypeNames) {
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
TEST(FailureText, RunShowingFailureShowsWhatACommandRaised) {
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
