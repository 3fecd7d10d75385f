/*
 * Checks the pad field's text rules as plain string functions: what may be typed, what a step
 * makes of the text, and what replaces it on leaving.
 */
#include "PadRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(PadRules, Keys) {
    for (const char* typed : {"0", "9", "+", "-", ".", "12", ""})
        EXPECT_TRUE(PadTakesTyped(typed, ".")) << typed;
    for (const char* typed : {"a", " ", ",", "x", "\xc3\xa9", "1a"})
        EXPECT_FALSE(PadTakesTyped(typed, ".")) << typed;
    // The second argument is the decimal separator, and only that one is taken.
    EXPECT_TRUE(PadTakesTyped(",", ","));
    EXPECT_FALSE(PadTakesTyped(".", ","));
}

TEST(PadRules, StepsAndLeaving) {
    const struct {
        const char* text;
        // The text is brought into 1 to 5 before the step: "9" down gives 4, not 5. Text that is
        // no whole number counts as 1, and the extreme steps must not overflow.
        int steps;
        const char* stepped;
    } steps[] = {{"1", 1, "2"},
                 {"5", 1, "5"},
                 {"1", -1, "1"},
                 {"3", -1, "2"},
                 {"", 1, "2"},
                 {"2.5", 1, "2"},
                 {"abc", -1, "1"},
                 {"9", -1, "4"},
                 {"0", 1, "2"},
                 {"4", 2147483647, "5"},
                 {"2", -2147483647 - 1, "1"}};
    for (const auto& c : steps)
        EXPECT_EQ(PadStepped(c.text, c.steps), c.stepped) << c.text << " " << c.steps;

    const struct {
        const char* text;
        const char* after; // nullptr: left as it is
    } leaving[] = {{"9", "5"},
                   {"0", "1"},
                   {"-3", "1"},
                   {"3", nullptr},
                   {"", nullptr},
                   {"2.5", nullptr},
                   {"99999999999", nullptr},
                   {"$A", "5"}};
    for (const auto& c : leaving) {
        const std::optional<std::string> after = PadTextOnLeave(c.text);
        EXPECT_EQ(after.has_value(), c.after != nullptr) << c.text;
        // Skips rows without a replacement, where both the optional and the pointer are empty and
        // must not be read.
        if (after && c.after) {
            EXPECT_EQ(*after, c.after);
        }
    }
}
