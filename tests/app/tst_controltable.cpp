/*
 * Compares the control table with a separately written list of expected controls: names, kinds,
 * places, texts, items, tab order and the window's own frame. It also checks which label belongs
 * to which control and how a label's rectangle grows for wider text. A change to the table
 * therefore needs the same change in the expected list.
 */
#include "ControlTable.h"
#include "ExpectedControls.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

// Each input control is named by the label beside it; buttons and labels name themselves.
TEST(ControlTable, LabelsNameTheInputs) {
    for (const ExpectedControl& e : ExpectedControls()) {
        SCOPED_TRACE(e.name);
        const ControlSpec* label = LabelOf(Control(e.name));
        // An empty expected label means that the control has none, so LabelOf must give null.
        if (!*e.label) {
            EXPECT_EQ(label, nullptr);
            continue;
        }
        // ASSERT ends the test here, since the lines below dereference the pointer.
        ASSERT_NE(label, nullptr);
        EXPECT_STREQ(label->name, e.label);
        EXPECT_EQ(label->kind, ControlKind::Label);
        EXPECT_STREQ(label->text, ExpectedControlNamed(e.label)->text);
    }
}

TEST(ControlTable, LabelGrowth) {
    // Wider text grows to the right; where that passes the client area, to the left.
    const Rect grown = GrownLabel({8, 16, 71, 13}, 80, 14, 684);
    // 8 + 80 = 88 is well within 684, so the left edge stays. The extra parentheses keep the macro
    // from splitting at the commas inside the braces.
    EXPECT_EQ((std::array{grown.left, grown.top, grown.width, grown.height}),
              (std::array{8, 16, 80, 14}));
    const Rect left = GrownLabel({496, 384, 182, 13}, 200, 13, 684);
    // 496 + 200 = 696 would pass 684, so the right edge stays at 496 + 182 = 678 and the left
    // moves to 678 - 200 = 478.
    EXPECT_EQ((std::array{left.left, left.width}), (std::array{478, 200}));
    const Rect same = GrownLabel({144, 88, 9, 13}, 5, 10, 684);
    // Text smaller than the label, 5 by 10 against 9 by 13, never shrinks it.
    EXPECT_EQ((std::array{same.left, same.width, same.height}), (std::array{144, 9, 13}));
}

// The window's controls as they must stand, written out independently of the table.
TEST(ControlTable, MatchesTheWindowsLayout) {
    const std::vector<ExpectedControl>& expected = ExpectedControls();
    // The loop indexes both lists by i, so unequal lengths must stop the test first.
    ASSERT_EQ(Controls().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ExpectedControl& e = expected[i];
        const ControlSpec& c = Controls()[i];
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(c.name, e.name);
        EXPECT_STREQ(KindName(c.kind), e.kind);
        EXPECT_EQ((std::array{c.rect.left, c.rect.top, c.rect.width, c.rect.height}),
                  (std::array{e.left, e.top, e.width, e.height}));
        EXPECT_EQ(c.tabOrder, e.tab);
        EXPECT_STREQ(c.text, e.text);
        // Items are joined with '|' to compare as one string; null slots are skipped and add no
        // separator.
        std::string items;
        for (const char* item : c.items)
            if (item)
                items += (items.empty() ? "" : "|") + std::string(item);
        EXPECT_EQ(items, e.items);
        EXPECT_EQ(c.grey, e.grey);
        // Compares addresses: the lookup by name must return the table's own row, not a copy or
        // another row of the same name.
        EXPECT_EQ(&Control(e.name), &c);
    }
    EXPECT_THROW(Control("SaveDialog1"), std::out_of_range);

    std::vector<std::string> order;
    for (const ControlSpec* c : TabOrder())
        order.emplace_back(c->name);
    EXPECT_EQ(order, ExpectedTabOrder());
    EXPECT_EQ(
        (std::array{MainWindow.frame.left, MainWindow.frame.top, MainWindow.frame.width,
                    MainWindow.frame.height, MainWindow.clientWidth, MainWindow.clientHeight}),
        (std::array{ExpectedWindow.left, ExpectedWindow.top, ExpectedWindow.width,
                    ExpectedWindow.height, ExpectedWindow.clientWidth,
                    ExpectedWindow.clientHeight}));
}
