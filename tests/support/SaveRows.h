// The saves every platform's file calls must take the same way, and the sequence over files in
// memory too: each leaves exactly the text under the name, under a second link as well, and
// nothing else beside it.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct SaveRow {
    const char* name;
    std::optional<std::string> earlier; // at the name before the save; none: no file
    bool secondLink;                    // the earlier file has a second name, "other.scn"
    std::string text;
};

inline std::string EveryByteValue() {
    std::string text = "BEGIN_DESC\r\nline\rlone\nend";
    for (int byte = 0; byte < 256; ++byte)
        text += static_cast<char>(byte);
    return text + "\r\n";
}

inline const std::vector<SaveRow>& SaveRows() {
    static const std::vector<SaveRow> rows = {
        {"NewName", std::nullopt, false, "BEGIN_DESC\r\ntest\r\nEND_DESC\r\n\r\n"},
        {"NewNameEmpty", std::nullopt, false, ""},
        {"EveryByteValue", std::nullopt, false, EveryByteValue()},
        {"OverAShorterFile", "x\r\n", false, "BEGIN_SHIPS\r\nEND_SHIPS\r\n\r\n"},
        {"OverALongerFile", std::string(5000, 'o'), false, "END\r\n"},
        {"OverAFileWithNothing", "earlier\r\n", false, ""},
        {"HardLinkedLonger", "E\r\n", true, "BEGIN_SHIPS\r\nEND_SHIPS\r\n\r\n"},
        {"HardLinkedShorter", std::string(5000, 'o'), true, "END\r\n"},
    };
    return rows;
}
