// The field focus over real controls, driven by the messages that the system sends them.
#include "FieldFocus.h"
#include "TestWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class FieldFocusTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(window_.get() && outside_.get());
        edit_ = window_.Child("EDIT", ES_AUTOHSCROLL, 102);
        memo_ = window_.Child("EDIT", ES_MULTILINE, 100, 0, 40);
        other_ = window_.Child("BUTTON", BS_PUSHBUTTON, 101, 0, 80);
        ASSERT_TRUE(edit_ && memo_ && other_);
        outsideWindow_ = outside_.get();
        SetWindowTextA(edit_, "test");
        SetWindowTextA(memo_, "some text");
        editFocus_ = std::make_unique<FieldFocus>(edit_, FocusKind::Edit, window_.get(), lastFocus_,
                                                  failures_.Box());
        memoFocus_ = std::make_unique<FieldFocus>(memo_, FocusKind::Memo, window_.get(), lastFocus_,
                                                  failures_.Box());
    }
    void TearDown() override { EXPECT_TRUE(failures_.messages.empty()); }

    TestWindow window_{300, 200};
    TestWindow outside_{100, 100};
    HWND edit_ = nullptr;
    HWND memo_ = nullptr;
    HWND other_ = nullptr;
    HWND outsideWindow_ = nullptr;
    HWND lastFocus_ = nullptr;
    ShownFailures failures_;
    std::unique_ptr<FieldFocus> editFocus_;
    std::unique_ptr<FieldFocus> memoFocus_;
};

// A one-line field selects its whole text when the focus comes from the window or another of
// its controls, not from another window or none; the text area never does. Either way the
// window learns where the focus went.
TEST_F(FieldFocusTest, SelectsAllWhenTheFocusComesFromTheWindow) {
    const struct {
        const char* what;
        HWND FieldFocusTest::*field;
        HWND FieldFocusTest::*from; // null: from no window
        bool selectsAll;
    } cases[] = {
        {"edit, from another control", &FieldFocusTest::edit_, &FieldFocusTest::other_, true},
        {"edit, from the text area", &FieldFocusTest::edit_, &FieldFocusTest::memo_, true},
        {"edit, from another window", &FieldFocusTest::edit_, &FieldFocusTest::outsideWindow_,
         false},
        {"edit, from none", &FieldFocusTest::edit_, nullptr, false},
        {"text area, from another control", &FieldFocusTest::memo_, &FieldFocusTest::other_, false},
    };
    for (const auto& c : cases) {
        const HWND field = this->*c.field;
        SendMessageA(field, EM_SETSEL, 1, 1);
        lastFocus_ = nullptr;
        SendMessageA(field, WM_SETFOCUS, reinterpret_cast<WPARAM>(c.from ? this->*c.from : nullptr),
                     0);
        const DWORD length = static_cast<DWORD>(GetWindowTextLengthA(field));
        EXPECT_EQ(SelectionOf(field) == std::make_pair(DWORD{0}, length), c.selectsAll) << c.what;
        EXPECT_EQ(lastFocus_, field) << c.what;
        SendMessageA(field, WM_KILLFOCUS, 0, 0);
    }
}

// A mouse press puts the caret where it was pressed, even when it brings the focus from
// another control.
TEST_F(FieldFocusTest, AMousePressSelectsNothing) {
    SetFocus(other_);
    ASSERT_EQ(GetFocus(), other_);
    SendMessageA(edit_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 5));
    SendMessageA(edit_, WM_LBUTTONUP, 0, MAKELPARAM(2, 5));
    EXPECT_EQ(GetFocus(), edit_);
    const auto [from, to] = SelectionOf(edit_);
    EXPECT_EQ(from, to);
    EXPECT_EQ(lastFocus_, edit_);
    // The next focus by the keyboard selects again.
    SetFocus(other_);
    SetFocus(edit_);
    EXPECT_EQ(SelectionOf(edit_), std::make_pair(DWORD{0}, DWORD{4}));
}

} // namespace
