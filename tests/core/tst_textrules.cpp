// The scenario text's rules and the line-break rule, on the string-backed text area.
#include "LineBreaks.h"
#include "ScenarioBlocks.h"
#include "ScenarioText.h"
#include "StringTextArea.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// An append looks at how the text ends. If it is empty or ends in a break, the line goes in with a
// break after it; if its last line is open, the break goes before the line and none follows. So
// "x" with BEGIN_SHIPS and END gives "x", break, BEGIN_SHIPS, break, END, and the text stays open
// after every append.
TEST(TextRules, Append) {
    const std::string longLine(5000, 'w');
    // The empty last element shows both outcomes: on an empty area it leaves a blank line after
    // END_DESC, while after an open "x" it only closes the END_DESC line.
    const std::vector<std::string> desc{"BEGIN_DESC", "test", "END_DESC", ""};
    const struct {
        const char* name;
        // Goes in through Type, so a lone CR, a lone LF or a line separator here is expected back
        // as CR LF.
        std::string before; // what the user left in the area
        std::vector<std::string> lines;
        std::string expected;
    } cases[] = {
        {"empty", "", {"BEGIN_SHIPS"}, "BEGIN_SHIPS\r\n"},
        {"empty, empty line", "", {""}, "\r\n"},
        {"empty, two empty lines", "", {"", ""}, "\r\n\r\n"},
        {"terminated line", "x\r\n", {"END"}, "x\r\nEND\r\n"},
        {"open line", "x", {"BEGIN_SHIPS"}, "x\r\nBEGIN_SHIPS"},
        {"open line, two appends", "x", {"BEGIN_SHIPS", "END"}, "x\r\nBEGIN_SHIPS\r\nEND"},
        {"open line, empty append", "x", {""}, "x\r\n"},
        {"description on empty", "", desc, "BEGIN_DESC\r\ntest\r\nEND_DESC\r\n\r\n"},
        {"description after open line", "x", desc, "x\r\nBEGIN_DESC\r\ntest\r\nEND_DESC\r\n"},
        {"empty line kept", "x\r\n\r\n", {"END"}, "x\r\n\r\nEND\r\n"},
        {"trailing blanks kept", "x  ", {"END"}, "x  \r\nEND"},
        {"long line", longLine, {"END"}, longLine + "\r\nEND"},
        {"long terminated line", longLine + "\n", {"END"}, longLine + "\r\nEND\r\n"},
        {"break inside the line", "", {"a\r\nb"}, "a\r\nb\r\n"},
        {"non-breaking space and accents kept",
         "a\xc2\xa0"
         "b \xc3\xa9",
         {""},
         "a\xc2\xa0"
         "b \xc3\xa9\r\n"},
        {"blank-only open line", "   ", {""}, "   \r\n"},
        {"after a lone CR typed", "a\r", {"END"}, "a\r\nEND\r\n"},
        {"after a line separator typed", "a\xe2\x80\xa8", {"END"}, "a\r\nEND\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new area for each case, since the outcome depends on what the text already holds.
        StringTextArea area;
        area.Type(c.before);
        ScenarioText text(area);
        for (const std::string& line : c.lines)
            text.AppendLine(line);
        EXPECT_EQ(text.FullText(), c.expected);
    }
}

TEST(TextRules, AppendDropsSelectionAndIsNotUndoable) {
    StringTextArea area;
    area.Type("first\nsecond\n");
    // Selects "first", which must survive: the append goes to the end and does not replace the
    // selection.
    area.Select(0, 5);
    ScenarioText text(area);
    BeginShips(text);
    EXPECT_EQ(text.FullText(), "first\r\nsecond\r\nBEGIN_SHIPS\r\n");
    EXPECT_FALSE(area.HasSelection());
    EXPECT_EQ(area.Caret(), text.FullText().size());
    EXPECT_EQ(area.ScrolledTo(), area.Caret());
    EXPECT_FALSE(area.CanUndo());
    // Undo with nothing to undo must leave both the typed lines and the appended one in place.
    area.Undo();
    EXPECT_EQ(text.FullText(), "first\r\nsecond\r\nBEGIN_SHIPS\r\n");
}

TEST(TextRules, ClearEmptiesTextAndHistory) {
    StringTextArea area;
    area.Type("hand typed");
    ScenarioText text(area);
    EndShips(text);
    // Typing after the append gives the area an undo step again, so the check after the clear has
    // something to lose.
    area.Type("more");
    ASSERT_TRUE(area.CanUndo());

    ClearScenario(text);
    EXPECT_EQ(text.FullText(), "");
    EXPECT_FALSE(area.CanUndo());
    EXPECT_EQ(area.Caret(), 0u);
    // The cleared text counts as empty, not as an open line, so the break comes after END.
    text.AppendLine("END");
    EXPECT_EQ(text.FullText(), "END\r\n");
}

TEST(TextRules, FullTextChangesNothing) {
    StringTextArea area;
    area.Type("abc\ndef");
    // A backward selection, from the start of "def" at 5 (CR LF counts as two) to the caret at 2;
    // reading the text must not turn it round or drop it.
    area.Select(5, 2);
    ScenarioText text(area);
    EXPECT_EQ(text.FullText(), "abc\r\ndef");
    EXPECT_EQ(text.FullText(), "abc\r\ndef");
    EXPECT_EQ(area.Caret(), 2u);
    EXPECT_TRUE(area.HasSelection());
}

// The charset decides only about the separators: E2 80 A8 and E2 80 A9 are one break each in
// UTF-8, but plain characters to be kept in a code page. CR LF is paired from the left, so CR CR
// LF is a lone CR and then a pair.
TEST(LineBreaks, EveryBreakBecomesCrLf) {
    const struct {
        const char* name;
        std::string in;
        std::string utf8;
        std::string ansi;
    } cases[] = {
        {"none", "abc", "abc", "abc"},
        {"empty", "", "", ""},
        {"CR LF", "a\r\nb", "a\r\nb", "a\r\nb"},
        {"lone CR", "a\rb", "a\r\nb", "a\r\nb"},
        {"lone LF", "a\nb", "a\r\nb", "a\r\nb"},
        {"LF CR is two", "a\n\rb", "a\r\n\r\nb", "a\r\n\r\nb"},
        {"CR CR LF is two", "\r\r\n", "\r\n\r\n", "\r\n\r\n"},
        {"trailing CR", "a\r", "a\r\n", "a\r\n"},
        {"line separator",
         "a\xe2\x80\xa8"
         "b",
         "a\r\nb",
         "a\xe2\x80\xa8"
         "b"},
        {"paragraph separator", "a\xe2\x80\xa9", "a\r\n", "a\xe2\x80\xa9"},
        {"separator then LF is two", "\xe2\x80\xa9\n", "\r\n\r\n", "\xe2\x80\xa9\r\n"},
        {"other E2 characters stay", "\xe2\x82\xac\xe2\x80\xa6\xe2\x80",
         "\xe2\x82\xac\xe2\x80\xa6\xe2\x80", "\xe2\x82\xac\xe2\x80\xa6\xe2\x80"},
        {"NUL stays", std::string("a\0b", 3), std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WithCrLfBreaks(c.in, Charset::Utf8), c.utf8);
        EXPECT_EQ(WithCrLfBreaks(c.in, Charset::Ansi), c.ansi);
    }
}

// The writer has to carry a CR over from one Write to the next: the LF opening the second piece
// completes the first break, while the CR ending that piece is followed by "x" and stands as a
// break of its own.
TEST(LineBreaks, ACrLfSplitBetweenPiecesIsOneBreak) {
    std::string out;
    CrLfWriter writer(out, Charset::Utf8);
    writer.Write("a\r");
    writer.Write("\nb\r");
    writer.Write("x\n");
    EXPECT_EQ(out, "a\r\nb\r\nx\r\n");
}

// Only empty text or a full CR LF at the end counts, so text must already have its breaks
// converted before it is asked about.
TEST(LineBreaks, EndsAtLineStart) {
    EXPECT_TRUE(EndsAtLineStart(""));
    EXPECT_TRUE(EndsAtLineStart("\r\n"));
    EXPECT_TRUE(EndsAtLineStart("x\r\n"));
    EXPECT_FALSE(EndsAtLineStart("x"));
    EXPECT_FALSE(EndsAtLineStart("\n"));
    EXPECT_FALSE(EndsAtLineStart("\r"));
    EXPECT_FALSE(EndsAtLineStart("\n\r"));
}
