/*
 * Checks that a title is the path's last part, cut at its first dot and then passed to the given
 * lower-casing function, and that the caption adds fixed text to it.
 */
#include "Title.h"

#include <gtest/gtest.h>

#include <string>

TEST(Title, FromPathAndCaption) {
    const struct {
        const char* path;
        // Each character separates by itself; with "/" alone, a backslash stays part of the name.
        const char* separators;
        const char* title;
    } cases[] = {
        {"C:\\Tools\\SAMPLE.EXE", "\\/", "Sample"},
        {"my.tool.exe", "\\/", "my"},
        {"C:/Games/Sim/Composer.exe", "\\/", "Composer"},
        {"/usr/bin/scenario-composer", "/", "scenario-composer"},
        {"/opt/odd\\NAME", "/", "odd\\name"},
        {"/opt/x/.hidden", "/", ""},
        {"/opt/x/A", "/", "A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TitleFromPath(c.path, c.separators, AsciiLowerAfterFirst), c.title) << c.path;
    // The platform's own lower-casing is used.
    EXPECT_EQ(
        TitleFromPath("/x/ABC.d", "/", [](std::string_view n) { return std::string(n) + "!"; }),
        "ABC!");
    EXPECT_EQ(WindowCaption("Sample"),
              "Sample                              Build 1, Launchpad Works, Kestrel, 2026");
}
