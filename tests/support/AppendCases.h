#pragma once

#include <string>
#include <vector>

// An append after what the user left in the text area: the text before, the lines given to
// AppendLine one after another, and the whole text after. Each line break is CR LF, and every
// byte is one that each text area keeps as it is (ASCII, or UTF-8 that reads as the same bytes
// in the Windows code page), so that one table holds for all of them.
struct AppendCase {
    const char* name;
    std::string before;
    std::vector<std::string> lines;
    std::string expected;
};

// The cases that every TextArea passes; each one's own test runs them: the string one in
// tests/scenario, the Qt one and the Windows one beside their windows' tests.
inline const std::vector<AppendCase>& AppendCases() {
    static const std::vector<AppendCase> cases = [] {
        // Longer than the area is wide, so that the windows wrap it at a blank and at no blank.
        const std::string longLine =
            "many short words that wrap at the width of the area, " + std::string(5000, 'w');
        const std::vector<std::string> desc{"BEGIN_DESC", "test", "END_DESC", ""};
        return std::vector<AppendCase>{
            {"empty, one line", "", {"BEGIN_SHIPS"}, "BEGIN_SHIPS\r\n"},
            {"empty, empty line", "", {""}, "\r\n"},
            {"empty, two empty lines", "", {"", ""}, "\r\n\r\n"},
            {"terminated line", "x\r\n", {"END"}, "x\r\nEND\r\n"},
            // After a line without a break: the break comes first, and none after the line.
            {"open line", "x", {"BEGIN_SHIPS"}, "x\r\nBEGIN_SHIPS"},
            {"open line, two appends", "x", {"BEGIN_SHIPS", "END"}, "x\r\nBEGIN_SHIPS\r\nEND"},
            {"open line, empty append", "x", {""}, "x\r\n"},
            {"blank-only open line", "   ", {""}, "   \r\n"},
            {"trailing blanks kept", "x  ", {"END"}, "x  \r\nEND"},
            {"description on empty", "", desc, "BEGIN_DESC\r\ntest\r\nEND_DESC\r\n\r\n"},
            {"description after open line", "x", desc, "x\r\nBEGIN_DESC\r\ntest\r\nEND_DESC\r\n"},
            {"empty line kept", "x\r\n\r\n", {"END"}, "x\r\n\r\nEND\r\n"},
            {"long open line", longLine, {"END"}, longLine + "\r\nEND"},
            {"long terminated line", longLine + "\r\n", {"END"}, longLine + "\r\nEND\r\n"},
            {"break inside the line", "", {"a\r\nb"}, "a\r\nb\r\n"},
            {"non-breaking space and accents kept",
             "a\xc2\xa0"
             "b \xc3\xa9",
             {""},
             "a\xc2\xa0"
             "b \xc3\xa9\r\n"},
        };
    }();
    return cases;
}
