/*
 * Pins down two keyboard rules without creating a window: what a key press leads to, and which
 * control Tab reaches next. The first runs a table of cases through ActionForKey, which gets the
 * key, the held modifiers, the kind of focused control and whether its list is open. The second
 * follows NextInTabOrder from control to control and compares the names it meets with
 * ExpectedTabOrder.
 */
#include "ExpectedControls.h"
#include "KeyRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct KeyCase {
    const char* what;
    Key key;
    Modifiers held;
    FocusKind focus;
    // True for an open list; only ComboBox rows set it. It decides between otherwise equal rows:
    // Enter in a selector is swallowed while the list is closed but passed on while it is open.
    bool dropped;
    KeyAction expected;
};

constexpr Modifiers None{};
// The members are set by position, in the order shift, control, alt, so reordering them in
// Modifiers would silently change what the rows below test.
constexpr Modifiers Shift{true, false, false};
constexpr Modifiers Ctrl{false, true, false};
constexpr Modifiers Alt{false, false, true};

TEST(KeyRules, WindowTakesTabEnterEscapeAndModifiedSpace) {
    const KeyCase cases[] = {
        {"Tab leaves the text area", Key::Tab, None, FocusKind::Memo, false,
         KeyAction::NextControl},
        {"Shift+Tab goes back", Key::Tab, Shift, FocusKind::Edit, false,
         KeyAction::PreviousControl},
        {"Tab from a button", Key::Tab, None, FocusKind::Button, false, KeyAction::NextControl},
        {"Tab leaves an open list", Key::Tab, None, FocusKind::ComboBox, true,
         KeyAction::NextControl},
        {"Ctrl+Tab is the control's", Key::Tab, Ctrl, FocusKind::Memo, false, KeyAction::Pass},
        {"Enter clicks a button", Key::Enter, None, FocusKind::Button, false,
         KeyAction::ClickButton},
        {"Shift+Enter on a button", Key::Enter, Shift, FocusKind::Button, false,
         KeyAction::Swallow},
        {"Ctrl+Enter on a button", Key::Enter, Ctrl, FocusKind::Button, false, KeyAction::Swallow},
        {"Alt+Enter on a button", Key::Enter, Alt, FocusKind::Button, false, KeyAction::Swallow},
        {"Enter in an edit box", Key::Enter, None, FocusKind::Edit, false, KeyAction::Swallow},
        {"Enter in a closed selector", Key::Enter, None, FocusKind::ComboBox, false,
         KeyAction::Swallow},
        {"Enter picks from an open list", Key::Enter, None, FocusKind::ComboBox, true,
         KeyAction::Pass},
        {"Enter breaks a line in the text", Key::Enter, None, FocusKind::Memo, false,
         KeyAction::Pass},
        {"Enter reaches the pad field, which refuses it", Key::Enter, None, FocusKind::Pad, false,
         KeyAction::Pass},
        {"Enter with nothing focused", Key::Enter, None, FocusKind::Other, false,
         KeyAction::Swallow},
        {"Escape on a button", Key::Escape, None, FocusKind::Button, false, KeyAction::Swallow},
        {"Escape in the text", Key::Escape, None, FocusKind::Memo, false, KeyAction::Swallow},
        {"Escape closes an open list", Key::Escape, None, FocusKind::ComboBox, true,
         KeyAction::Pass},
        {"Escape in a closed selector", Key::Escape, None, FocusKind::ComboBox, false,
         KeyAction::Swallow},
        {"Space on a button is the button's", Key::Space, None, FocusKind::Button, false,
         KeyAction::Pass},
        {"Shift+Space on a button", Key::Space, Shift, FocusKind::Button, false,
         KeyAction::Swallow},
        {"Ctrl+Space on a button", Key::Space, Ctrl, FocusKind::Button, false, KeyAction::Swallow},
        {"Space in an edit box types", Key::Space, Shift, FocusKind::Edit, false, KeyAction::Pass},
        {"other keys", Key::Other, Ctrl, FocusKind::Button, false, KeyAction::Pass},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(ActionForKey(c.key, c.held, c.focus, c.dropped), c.expected) << c.what;
}

TEST(KeyRules, TabWalksTheTableOrderBothWaysAndWraps) {
    std::vector<std::string> expected = ExpectedTabOrder();
    // Repeating the first name closes the circle: an order A, B, C becomes A, B, C, A, so the last
    // step of the walk has to wrap. The order must not be empty, or front() is undefined.
    expected.push_back(expected.front());
    // The walk has to start at the first name of the expected order, since this name is compared
    // too.
    const ControlSpec* at = &Control("Memo1");
    std::vector<std::string> forwards{at->name};
    for (std::size_t i = 1; i < expected.size(); ++i) {
        at = NextInTabOrder(at, false);
        forwards.push_back(at->name);
    }
    EXPECT_EQ(forwards, expected);

    // The control is not reset: the forward walk has wrapped to its start, so the first step back
    // must wrap to the end of the order. A, B, C, A reversed is A, C, B, A.
    std::vector<std::string> backwards{at->name};
    for (std::size_t i = 1; i < expected.size(); ++i) {
        at = NextInTabOrder(at, true);
        backwards.push_back(at->name);
    }
    EXPECT_EQ(backwards, std::vector<std::string>(expected.rbegin(), expected.rend()));

    // From a control that takes no focus, the first or the last of the order.
    EXPECT_STREQ(NextInTabOrder(&Control("Label12"), false)->name, "Memo1");
    // A null control stands for no starting point; going backwards from there gives the last of
    // the order.
    EXPECT_STREQ(NextInTabOrder(nullptr, true)->name, "filename");
}

} // namespace
