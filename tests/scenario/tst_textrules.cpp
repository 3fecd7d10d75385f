// The scenario text's rules and the line-break rule, on the string-backed text area.
#include "AppendCases.h"
#include "LineBreaks.h"
#include "ScenarioBlocks.h"
#include "ScenarioText.h"
#include "StringTextArea.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The append cases of every text area, then what only the string one is given: text typed
// with a break that is not CR LF, which it stores as CR LF as the windows do.
TEST(TextRules, Append) {
    // A copy, since AppendCases() hands out one shared const table and the two extra cases must
    // not reach it.
    std::vector<AppendCase> cases = AppendCases();
    // Typing stores both of these breaks as CR LF, so the area ends at a line start and END gets
    // its break after it, not before.
    cases.push_back({"after a lone CR typed", "a\r", {"END"}, "a\r\nEND\r\n"});
    cases.push_back({"after a line separator typed", "a\xe2\x80\xa8", {"END"}, "a\r\nEND\r\n"});
    for (const AppendCase& c : cases) {
        SCOPED_TRACE(c.name);
        StringTextArea area;
        area.Type(c.before);
        ScenarioText text(area);
        for (const std::string& line : c.lines)
            text.AppendLine(line);
        EXPECT_EQ(text.FullText(), c.expected);
    }
}

// The stored text is 15 bytes and the selection covers "first", yet the line must land at the end
// and replace nothing: 15 + 13 bytes put the caret at 28. Type() had made an undo possible; the
// append ends it, so the Undo() below must leave the text alone.
TEST(TextRules, AppendDropsSelectionAndIsNotUndoable) {
    StringTextArea area;
    area.Type("first\nsecond\n");
    area.Select(0, 5);
    ScenarioText text(area);
    BeginShips(text);
    EXPECT_EQ(text.FullText(), "first\r\nsecond\r\nBEGIN_SHIPS\r\n");
    EXPECT_FALSE(area.HasSelection());
    EXPECT_EQ(area.Caret(), text.FullText().size());
    EXPECT_EQ(area.ScrolledTo(), area.Caret());
    EXPECT_FALSE(area.CanUndo());
    area.Undo();
    EXPECT_EQ(text.FullText(), "first\r\nsecond\r\nBEGIN_SHIPS\r\n");
}

TEST(TextRules, ClearEmptiesTextAndHistory) {
    StringTextArea area;
    area.Type("hand typed");
    ScenarioText text(area);
    EndShips(text);
    // EndShips() has just ended the undo history, so something must be typed again for the clear
    // to have a history to drop.
    area.Type("more");
    ASSERT_TRUE(area.CanUndo());

    ClearScenario(text);
    EXPECT_EQ(text.FullText(), "");
    EXPECT_FALSE(area.CanUndo());
    EXPECT_EQ(area.Caret(), 0u);
    text.AppendLine("END");
    EXPECT_EQ(text.FullText(), "END\r\n");
}

TEST(TextRules, FullTextChangesNothing) {
    StringTextArea area;
    area.Type("abc\ndef");
    // A backward selection, anchor 5 and caret 2, to show that reading moves neither end. The
    // second read shows that the first one left the text as it was.
    area.Select(5, 2);
    ScenarioText text(area);
    EXPECT_EQ(text.FullText(), "abc\r\ndef");
    EXPECT_EQ(text.FullText(), "abc\r\ndef");
    EXPECT_EQ(area.Caret(), 2u);
    EXPECT_TRUE(area.HasSelection());
}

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
    // Both charsets get the same input. They differ only for the E2 80 A8 and E2 80 A9 sequences,
    // which are breaks in UTF-8 and plain bytes in the code page.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WithCrLfBreaks(c.in, Charset::Utf8), c.utf8);
        EXPECT_EQ(WithCrLfBreaks(c.in, Charset::Ansi), c.ansi);
    }
}

// The writer has to remember a CR across calls: the LF that opens the second piece belongs to the
// CR before it and adds nothing, while the CR before "x" stands alone and is a full break.
TEST(LineBreaks, ACrLfSplitBetweenPiecesIsOneBreak) {
    std::string out;
    CrLfWriter writer(out, Charset::Utf8);
    writer.Write("a\r");
    writer.Write("\nb\r");
    writer.Write("x\n");
    EXPECT_EQ(out, "a\r\nb\r\nx\r\n");
}

// Only an empty text or a final CR LF counts. A lone CR or LF does not, as stored text holds
// neither.
TEST(LineBreaks, EndsAtLineStart) {
    EXPECT_TRUE(EndsAtLineStart(""));
    EXPECT_TRUE(EndsAtLineStart("\r\n"));
    EXPECT_TRUE(EndsAtLineStart("x\r\n"));
    EXPECT_FALSE(EndsAtLineStart("x"));
    EXPECT_FALSE(EndsAtLineStart("\n"));
    EXPECT_FALSE(EndsAtLineStart("\r"));
    EXPECT_FALSE(EndsAtLineStart("\n\r"));
}
