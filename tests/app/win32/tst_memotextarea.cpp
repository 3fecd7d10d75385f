// The scenario text's rules on the Windows text area: a real multi-line EDIT control, set up
// as the window sets up Memo1 (wrapping at its width, CR LF as its break).
#include "AppendCases.h"
#include "MemoTextArea.h"
#include "ScenarioText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class EditFixture : public ::testing::Test {
protected:
    void SetUp() override {
        parent_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 400, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        ASSERT_TRUE(parent_);
        edit_ = CreateWindowExA(
            0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, 0,
            0, 257, 321, parent_, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_TRUE(edit_);
        SendMessageA(edit_, EM_LIMITTEXT, 0, 0);
    }
    void TearDown() override { DestroyWindow(parent_); }

    void Type(const std::string& text) {
        SetWindowTextA(edit_, text.c_str());
        SendMessageA(edit_, EM_SETSEL, 0, 0);
    }

    HWND parent_ = nullptr;
    HWND edit_ = nullptr;
};

} // namespace

// The append cases of every text area, then what only this one is given: bytes of the code
// page that are no UTF-8.
TEST_F(EditFixture, AppendRules) {
    std::vector<AppendCase> cases = AppendCases();
    cases.push_back({"code-page bytes kept", "caf\xe9", {"\xe9t\xe9"}, "caf\xe9\r\n\xe9t\xe9"});
    for (const AppendCase& c : cases) {
        SCOPED_TRACE(c.name);
        Type(c.before);
        MemoTextArea area(edit_);
        ScenarioText text(area);
        for (const std::string& line : c.lines)
            text.AppendLine(line);
        EXPECT_EQ(text.FullText(), c.expected);
    }
}

// The tail read from the last line alone must be the end of the whole text.
TEST_F(EditFixture, TailIsTheEndOfTheText) {
    const std::string wrapped = "a few words to wrap " + std::string(600, 'q') + " end";
    for (const std::string& text :
         {std::string(), std::string("x"), std::string("xy"), std::string("\r\n"),
          std::string("x\r\n"), std::string("x\r\ny"), std::string("x\r\n\r\n"), wrapped,
          wrapped + "\r\n", wrapped + "\r\nz", std::string("   ")}) {
        Type(text);
        MemoTextArea area(edit_);
        for (std::size_t count : {0u, 1u, 2u, 3u, 10u}) {
            const std::string expected = text.substr(text.size() - std::min(count, text.size()));
            EXPECT_EQ(area.Tail(count), expected) << "text of " << text.size() << ", " << count;
        }
    }
}

TEST_F(EditFixture, AppendDropsSelectionAndHistoryAndClearEmpties) {
    Type("first\r\nsecond\r\n");
    SendMessageA(edit_, EM_SETSEL, 0, 5);
    MemoTextArea area(edit_);
    ScenarioText text(area);
    text.AppendLine("END");
    DWORD from = 0, to = 0;
    SendMessageA(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, to);
    EXPECT_EQ(to, text.FullText().size());
    EXPECT_FALSE(SendMessageA(edit_, EM_CANUNDO, 0, 0));

    text.ClearAll();
    EXPECT_EQ(text.FullText(), "");
    EXPECT_FALSE(SendMessageA(edit_, EM_CANUNDO, 0, 0));
}
