// The platform-independent part of saving, over an in-memory file system: the path it asks
// for, when it fetches the text, and which message each outcome gives.
#include "FileSystem.h"
#include "SaveScenario.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// Records every call in order, so that a test sees whether the text was fetched before the
// file was created.
struct MemoryFileSystem : FileSystem {
    // Makes Create return null; the call is still recorded, so a test can check the path that was
    // asked for.
    bool refuseCreate = false;
    // The result that every Commit reports. Commit stores the text only when this is Saved, so a
    // test can have the commit fail after the text has been fetched.
    CommitResult commit = CommitResult::Saved;
    std::vector<std::string> calls;
    // Committed text by path. Create adds nothing here, so an empty map means that no commit
    // succeeded.
    std::map<std::string, std::string> files;

    // Keeps a reference to the file system that made it and writes to its call list even when
    // destroyed, so it must not outlive that file system.
    struct Target : SaveTarget {
        MemoryFileSystem& fs;
        std::string path;
        Target(MemoryFileSystem& owner, std::string p) : fs(owner), path(std::move(p)) {}
        // Recorded on destruction, with or without a commit, so the call list also shows when the
        // target was let go.
        ~Target() override { fs.calls.push_back("close"); }
        CommitResult Commit(std::string_view text) override {
            fs.calls.push_back("commit " + std::string(text));
            if (fs.commit == CommitResult::Saved)
                fs.files[path] = std::string(text);
            return fs.commit;
        }
    };

    std::unique_ptr<SaveTarget> Create(const std::string& path) override {
        calls.push_back("create " + path);
        if (refuseCreate)
            return nullptr;
        return std::make_unique<Target>(*this, path);
    }
};

struct Result {
    std::string message; // empty: saved
    int fetches = 0;
};

// Runs one save and turns a CommandError into its message. Other exceptions pass through to the
// test. The result is declared outside the try block, so the fetch count survives a failed save.
Result Save(MemoryFileSystem& fs, const std::string& filenameText, const std::string& text) {
    Result result;
    try {
        SaveScenario(
            filenameText,
            [&] {
                ++result.fetches;
                fs.calls.push_back("fetch");
                return text;
            },
            fs);
    } catch (const CommandError& e) {
        result.message = e.message();
    }
    return result;
}

struct Case {
    const char* name;
    bool refuseCreate;
    CommitResult commit;
    std::string filenameText;
    std::string message;
    std::vector<std::string> calls;
};

class SaveCommon : public ::testing::TestWithParam<Case> {};

TEST_P(SaveCommon, CallsAndMessage) {
    const Case& c = GetParam();
    MemoryFileSystem fs;
    fs.refuseCreate = c.refuseCreate;
    fs.commit = c.commit;
    // The text holds a CR LF pair, so a translated line break would show up in the recorded
    // commit.
    const Result result = Save(fs, c.filenameText, "A\r\nB");
    EXPECT_EQ(result.message, c.message);
    // Comparing the whole list checks the order and also fails on a missing or an extra call.
    EXPECT_EQ(fs.calls, c.calls);
}

// The length is given because a string built from the bare literal would end at the NUL and hold
// only "x".
const std::string NulInside("x\0y", 3);

// The extension is added to the name exactly as typed, with no trimming and no check for one
// already there: " ../b.scn " gives " ../b.scn .scn", and an empty name gives ".scn". A refused
// commit gives the same message as a refused create, but only after the fetch.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, SaveCommon,
    ::testing::Values(Case{"Saved",
                           false,
                           CommitResult::Saved,
                           "a",
                           "",
                           {"create a.scn", "fetch", "commit A\r\nB", "close"}},
                      Case{"CreateRefusedNothingFetched",
                           true,
                           CommitResult::Saved,
                           "dir/a",
                           "Cannot create file dir/a.scn",
                           {"create dir/a.scn"}},
                      Case{"WriteFails",
                           false,
                           CommitResult::WriteFailed,
                           "a",
                           "Stream write error",
                           {"create a.scn", "fetch", "commit A\r\nB", "close"}},
                      Case{"ReplaceRefused",
                           false,
                           CommitResult::Refused,
                           "a",
                           "Cannot create file a.scn",
                           {"create a.scn", "fetch", "commit A\r\nB", "close"}},
                      Case{"EmptyBox",
                           false,
                           CommitResult::Saved,
                           "",
                           "",
                           {"create .scn", "fetch", "commit A\r\nB", "close"}},
                      Case{"PathAsTyped",
                           false,
                           CommitResult::Saved,
                           " ../b.scn ",
                           "",
                           {"create  ../b.scn .scn", "fetch", "commit A\r\nB", "close"}},
                      Case{"MessageKeepsEveryByte",
                           true,
                           CommitResult::Saved,
                           NulInside + "\xE9",
                           "Cannot create file " + NulInside + "\xE9.scn",
                           {"create " + NulInside + "\xE9.scn"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(SaveCommonText, FetchedOnceAndPassedWhole) {
    MemoryFileSystem fs;
    // The 30 characters are 14 of words, 4 of line breaks, the NUL, 10 more of words and the
    // literal's own terminator, so the text has a NUL inside and another at its end. A changed
    // literal needs a new length.
    const std::string text = std::string("no final break\r\n\r\n\0 and a NUL", 30);
    const Result result = Save(fs, "t", text);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(result.fetches, 1);
    EXPECT_EQ(fs.files["t.scn"], text);
}

TEST(SaveCommonText, EmptyTextIsCommittedAsEmpty) {
    MemoryFileSystem fs;
    EXPECT_EQ(Save(fs, "e", "").message, "");
    // Checked first because operator[] adds an empty string for a missing key, which would let the
    // next comparison pass with nothing committed.
    ASSERT_EQ(fs.files.count("e.scn"), 1u);
    EXPECT_EQ(fs.files["e.scn"], "");
}

// Memory running out while the text is fetched ends the save before anything is committed;
// the target is let go without a commit, which leaves the file as it was.
TEST(SaveCommonText, FetchFailureCommitsNothing) {
    MemoryFileSystem fs;
    // Calls SaveScenario directly, as the fetch has to throw. This fetch records nothing, so
    // "fetch" is absent from the expected calls although it ran between "create" and "close".
    EXPECT_THROW(SaveScenario(
                     "m", []() -> std::string { throw std::bad_alloc(); }, fs),
                 std::bad_alloc);
    EXPECT_EQ(fs.calls, (std::vector<std::string>{"create m.scn", "close"}));
    EXPECT_TRUE(fs.files.empty());
}

} // namespace
