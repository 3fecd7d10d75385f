// The pad field over a real EDIT control, driven by the messages that the system sends it.
#include "ControlTable.h"
#include "PadField.h"
#include "TestWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

class PadFieldTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(window_.get());
        field_ = window_.Child("EDIT", ES_AUTOHSCROLL, 109);
        sibling_ = window_.Child("EDIT", ES_AUTOHSCROLL, 110, 0, 40);
        ASSERT_TRUE(field_ && sibling_ && outside_.get());
        pad_ = std::make_unique<PadField>(Control(ControlId::SpinEdit1), field_, window_.get(),
                                          GetModuleHandleA(nullptr), 99, failures_.Box());
    }
    void TearDown() override { EXPECT_TRUE(failures_.messages.empty()); }

    void Set(const char* text) { SetWindowTextA(field_, text); }

    TestWindow window_{300, 200};
    TestWindow outside_{100, 100};
    HWND field_ = nullptr;
    HWND sibling_ = nullptr;
    ShownFailures failures_;
    std::unique_ptr<PadField> pad_;
};

// Up and Down, and the arrows' notification, step the number within the bounds and select it.
TEST_F(PadFieldTest, StepsByKeysAndArrows) {
    const struct {
        const char* text;
        bool up;
        const char* stepped;
    } cases[] = {
        {"1", true, "2"},  {"5", true, "5"},   {"3", false, "2"}, {"1", false, "1"},
        {"9", false, "4"}, {"abc", true, "2"}, {"", false, "1"},  {"2.5", true, "2"},
        {"-3", true, "2"}, {"$3", true, "4"},
    };
    for (const auto& c : cases) {
        Set(c.text);
        SendMessageA(field_, WM_KEYDOWN, c.up ? VK_UP : VK_DOWN, 0);
        EXPECT_EQ(TextOf(field_), c.stepped) << c.text << (c.up ? " up" : " down");
        EXPECT_EQ(SelectionOf(field_), std::make_pair(DWORD{0}, DWORD(std::strlen(c.stepped))));

        Set(c.text);
        SetFocus(sibling_);
        NMUPDOWN change{};
        change.hdr.hwndFrom = pad_->Arrows();
        change.hdr.code = UDN_DELTAPOS;
        change.iDelta = c.up ? 1 : -1;
        EXPECT_TRUE(pad_->Notified(change.hdr));
        EXPECT_EQ(TextOf(field_), c.stepped) << c.text << (c.up ? " arrow up" : " arrow down");
        // A click on an arrow takes the focus into the field.
        EXPECT_EQ(GetFocus(), field_);
    }
    // Another control's notification is not the arrows'.
    Set("3");
    NMUPDOWN other{};
    other.hdr.hwndFrom = sibling_;
    other.hdr.code = UDN_DELTAPOS;
    other.iDelta = 1;
    EXPECT_FALSE(pad_->Notified(other.hdr));
    EXPECT_EQ(TextOf(field_), "3");
}

// Digits, signs and the decimal separator go in; any other printable key is refused.
TEST_F(PadFieldTest, TakesOnlyWhatANumberTakes) {
    Set("");
    for (const char typed : std::string("12+-ax /"))
        SendMessageA(field_, WM_CHAR, static_cast<unsigned char>(typed), 0);
    EXPECT_EQ(TextOf(field_), "12+-");
    // Backspace is a control key: the field's own.
    SendMessageA(field_, EM_SETSEL, 4, 4);
    SendMessageA(field_, WM_CHAR, VK_BACK, 0);
    EXPECT_EQ(TextOf(field_), "12+");
}

// Only a move of the focus to another control of the window brings an integer into bounds.
TEST_F(PadFieldTest, LeavingForAnotherControlKeepsIntegersInBounds) {
    const struct {
        const char* what;
        const char* text;
        HWND PadFieldTest::*to; // null: no window
        const char* after;
    } cases[] = {
        {"to a sibling, above", "9", &PadFieldTest::sibling_, "5"},
        {"to a sibling, zero", "0", &PadFieldTest::sibling_, "1"},
        {"to a sibling, negative", "-3", &PadFieldTest::sibling_, "1"},
        {"to a sibling, hexadecimal", "$A", &PadFieldTest::sibling_, "5"},
        {"to a sibling, within", "3", &PadFieldTest::sibling_, "3"},
        {"to a sibling, fraction", "2.5", &PadFieldTest::sibling_, "2.5"},
        {"to a sibling, words", "abc", &PadFieldTest::sibling_, "abc"},
        {"to a sibling, beyond 32 bits", "99999999999", &PadFieldTest::sibling_, "99999999999"},
        {"to nowhere", "9", nullptr, "9"},
    };
    for (const auto& c : cases) {
        Set(c.text);
        const HWND to = c.to ? this->*c.to : nullptr;
        SendMessageA(field_, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
        EXPECT_EQ(TextOf(field_), c.after) << c.what;
    }
    // To the window itself, to the field's own arrows and to another window.
    const std::pair<HWND, const char*> targets[] = {
        {window_.get(), "5"}, {pad_->Arrows(), "9"}, {outside_.get(), "9"}};
    for (const auto& [to, after] : targets) {
        Set("9");
        SendMessageA(field_, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
        EXPECT_EQ(TextOf(field_), after);
    }
}

} // namespace
