// How a failure text is laid out for a box: whole on as many lines as the box holds, and cut in
// the middle only when too long for them.
#include "FailureLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace {

// A box whose font gives every character one column: a UTF-8 character in UTF-8, a byte in an
// 8-bit code page.
FailureBoxRoom columns(std::size_t width, std::size_t lines, Charset charset,
                       std::size_t maxBytes = 32766) {
    FailureBoxRoom room;
    room.lines = lines;
    room.maxBytes = maxBytes;
    room.fitsLine = [width, charset](std::string_view line) {
        EXPECT_EQ(line.find('\n'), std::string_view::npos) << line;
        std::size_t used = 0;
        for (const char c : line)
            if (charset == Charset::Ansi || (static_cast<unsigned char>(c) & 0xC0) != 0x80)
                ++used;
        return used <= width;
    };
    return room;
}

std::string lines(std::string_view shown) {
    std::string text(shown);
    for (char& c : text)
        if (c == '\n')
            c = '|';
    return text;
}

std::string repeated(std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text.append(piece);
    return text;
}

// Whether the box shows the text whole, with no cut of its own.
bool holdsWhole(const std::string& text, Charset charset, const FailureBoxRoom& room) {
    std::string shown = FailureLines(text, charset, room);
    shown.erase(std::remove(shown.begin(), shown.end(), '\n'), shown.end());
    return shown == text;
}

const std::string E = "\xc3\xa9"; // é in UTF-8, two bytes

} // namespace

TEST(FailureLines, WrapsWholeWhereTheLinesHoldIt) {
    const struct {
        std::string text;
        std::size_t width;
        std::size_t lines;
        Charset charset;
        std::string shown; // line breaks as '|'
    } cases[] = {
        {"Stream write error.", 40, 3, Charset::Ansi, "Stream write error."},
        {"", 10, 1, Charset::Utf8, ""},
        // A path breaks after a separator.
        {"Cannot create file /tmp/scenarios/missing/example.scn.", 30, 3, Charset::Utf8,
         "Cannot create file /tmp/|scenarios/missing/example.scn."},
        {"Cannot create file /tmp/scenarios/missing/example.scn.", 20, 3, Charset::Utf8,
         "Cannot create file /|tmp/scenarios/|missing/example.scn."},
        // After a blank the box breaks by itself; the break counts.
        {"Stream write error.", 13, 2, Charset::Ansi, "Stream write error."},
        {"a bb ccc dddd", 6, 3, Charset::Ansi, "a bb ccc dddd"},
        // A part too long for a line breaks anywhere, and starts on the line before it.
        {"Cannot create file " + std::string(25, 'x') + ".scn.", 20, 3, Charset::Ansi,
         "Cannot create file x|" + std::string(20, 'x') + "|xxxx.scn."},
        {"Cannot create file /tmp/" + std::string(25, 'x') + ".scn.", 20, 3, Charset::Ansi,
         "Cannot create file /|tmp/" + std::string(16, 'x') + "|xxxxxxxxx.scn."},
        // A lone separator never takes a line of its own.
        {"/" + std::string(12, 'x'), 5, 3, Charset::Ansi, "/xxxx|xxxxx|xxx"},
        // A UTF-8 character is never broken; an 8-bit code page's bytes are characters.
        {repeated(E, 12), 5, 3, Charset::Utf8,
         repeated(E, 5) + "|" + repeated(E, 5) + "|" + repeated(E, 2)},
        {repeated(E, 4), 3, 3, Charset::Ansi, "\xc3\xa9\xc3|\xa9\xc3\xa9|\xc3\xa9"},
        // Line breaks of the text itself stay, and count.
        {"one\ntwo three", 9, 3, Charset::Ansi, "one|two three"},
        {"a\n\nb", 9, 3, Charset::Ansi, "a||b"},
    };
    for (const auto& c : cases) {
        const std::string shown =
            FailureLines(c.text, c.charset, columns(c.width, c.lines, c.charset));
        EXPECT_EQ(lines(shown), c.shown) << c.text;
        // Nothing but line feeds was put in.
        std::string back = shown;
        std::size_t at = 0;
        for (const char ch : c.text) {
            while (at < back.size() && back[at] == '\n' && ch != '\n')
                back.erase(at, 1);
            ++at;
        }
        EXPECT_EQ(back, c.text) << c.text;
    }
}

// Too long for the lines, by a little: the cut as the user sees it.
TEST(FailureLines, CutsShortTexts) {
    const auto shown = [](std::string_view text, std::size_t width, std::size_t lines) {
        return FailureLines(text, Charset::Ansi, columns(width, lines, Charset::Ansi));
    };
    EXPECT_EQ(shown("Stream write error.", 13, 1), "Strea...rror.");
    EXPECT_EQ(shown("Cannot create file /tmp/scenarios/missing/example.scn.", 20, 2),
              "Cannot create fi...ng/example.scn.");
    // No room at all: the ellipsis alone, with the separator.
    EXPECT_EQ(shown("Cannot create file /tmp/x.scn.", 1, 1), ".../...");
}

// Too long for the lines: cut in the middle, the longest that fits, with the start, the end and
// the separator before the file name in view.
TEST(FailureLines, CutsInTheMiddleOnlyWhatTheLinesCannotHold) {
    const std::string twoLongParts =
        "Cannot create file /" + std::string(150, 'a') + "/" + std::string(150, 'b') + ".scn.";
    const std::string longFolder =
        "Cannot create file /home/user/" + std::string(500, 'x') + "/end.scn.";
    const std::string longName = "Cannot create file /tmp/" + std::string(500, 'y') + ".scn.";
    const std::string longUtf8 = "Cannot create file /tmp/" + repeated(E, 300) + ".scn.";
    const struct {
        std::string text;
        Charset charset;
        std::string start;
        std::string end;
        std::string aroundSeparator; // what is seen of the separator's neighbours
        std::size_t cuts;
    } cases[] = {
        {longFolder, Charset::Ansi, "Cannot create file /home/user/xx", "x/end.scn.", "x/end", 1},
        {longName, Charset::Ansi, "Cannot create file /tmp/yy", "yy.scn.", "/tmp/yy", 1},
        // The separator between two long parts stays: one cut on each side of it.
        {twoLongParts, Charset::Ansi, "Cannot create file /aa", "bb.scn.", ".../bbb", 2},
        {longUtf8, Charset::Utf8, "Cannot create file /tmp/" + E, E + ".scn.", "/tmp/" + E, 1},
    };
    for (const auto& c : cases) {
        for (const std::size_t width : {20u, 40u, 60u}) {
            const FailureBoxRoom room = columns(width, 4, c.charset);
            const std::string shown = FailureLines(c.text, c.charset, room);
            const std::string seen = lines(shown);
            std::string joined = shown;
            joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
            SCOPED_TRACE(seen);
            EXPECT_EQ(joined.rfind(c.start.substr(0, width / 2), 0), 0u);
            EXPECT_EQ(joined.substr(joined.size() - c.end.size()), c.end);
            EXPECT_NE(joined.find(c.aroundSeparator), std::string::npos);
            std::size_t cuts = 0;
            for (std::size_t at = joined.find("..."); at != std::string::npos;
                 at = joined.find("...", at + 3))
                ++cuts;
            EXPECT_EQ(cuts, c.cuts);
            // No ellipsis is broken across lines.
            std::size_t whole = 0;
            for (std::size_t at = shown.find("..."); at != std::string::npos;
                 at = shown.find("...", at + 3))
                ++whole;
            EXPECT_EQ(whole, cuts);
            // It fits the lines (each line was measured), and is the longest cut that does.
            EXPECT_LE(std::count(shown.begin(), shown.end(), '\n'), 3);
            if (c.charset == Charset::Ansi) {
                const std::string oneMore =
                    FailureTextCut(c.text, joined.size() - 3 * cuts + 1, c.charset);
                EXPECT_FALSE(holdsWhole(oneMore, c.charset, room)) << oneMore;
            }
            // A UTF-8 character is whole on both sides of every cut.
            if (c.charset == Charset::Utf8)
                for (std::size_t at = joined.find("..."); at != std::string::npos;
                     at = joined.find("...", at + 3)) {
                    EXPECT_NE(static_cast<unsigned char>(joined[at - 1]), 0xC3u);
                    EXPECT_NE(static_cast<unsigned char>(joined[at + 3]) & 0xC0, 0x80u);
                }
        }
    }
}

// The box's limit in bytes holds whatever the lines would hold.
TEST(FailureLines, KeepsWithinTheBoxLimit) {
    const std::string text = "Cannot create file /" + std::string(1000, 'z') + ".scn.";
    const std::string shown =
        FailureLines(text, Charset::Ansi, columns(1000, 1000, Charset::Ansi, 100));
    EXPECT_LE(shown.size(), 100u);
    EXPECT_GE(shown.size(), 97u);
    EXPECT_EQ(shown.rfind("Cannot create file /zz", 0), 0u) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 7), "zz.scn.") << shown;
}
