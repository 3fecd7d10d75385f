// Saving on Windows through the file seam, on real files in a scratch folder of the test's own.
// Run under Wine; where Wine differs from Windows, the case says what it does about it.
#include "SaveRows.h"
#include "SaveScenario.h"
#include "win32/FileCalls.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

std::optional<std::string> ReadBytes(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(h);
    return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    ASSERT_TRUE(ok && written == bytes.size()) << path;
}

// Names in `folder`, sorted, without "." and "..".
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileA(h, &found));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

void RemoveTree(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        for (const std::string& name : Entries(path))
            RemoveTree(path + "\\" + name);
        RemoveDirectoryA(path.c_str());
    } else {
        DeleteFileA(path.c_str());
    }
}

// CommitFailed is a failed write; CommitRefused a refusal that came only with the commit.
enum class Outcome { Saved, CreateRefused, CommitFailed, CommitRefused };

Outcome Commit(SaveTarget& target, const std::string& text) {
    switch (target.Commit(text)) {
    case CommitResult::Saved:
        return Outcome::Saved;
    case CommitResult::Refused:
        return Outcome::CommitRefused;
    case CommitResult::WriteFailed:
        break;
    }
    return Outcome::CommitFailed;
}

// The file calls as they go on Windows: an existing file of one link is replaced, under Wine
// too, where the program itself would write it in place.
FileSystem& AsOnWindows() {
    static const std::unique_ptr<FileSystem> files = MakeWin32FileSystem(true);
    return *files;
}

Outcome Save(const std::string& path, const std::string& text) {
    std::unique_ptr<SaveTarget> target = AsOnWindows().Create(path);
    return target ? Commit(*target, text) : Outcome::CreateRefused;
}

// Every byte value, CR LF and lone CR and LF: nothing is converted on the way.
std::string RawText() {
    std::string text = "BEGIN_DESC\r\nline\rlone\nend";
    for (int byte = 0; byte < 256; ++byte)
        text += static_cast<char>(byte);
    return text + "\r\n";
}

class Win32Save : public ::testing::Test {
protected:
    void SetUp() override {
        char buffer[MAX_PATH];
        ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, buffer), 0u);
        earlierFolder_ = buffer;
        // Under the folder the test starts in (the build tree): Wine keeps the hidden and
        // system attributes only where the file system takes extended attributes, which a
        // temporary folder on tmpfs may not.
        static int count = 0;
        dir_ = earlierFolder_ + "\\sc-save-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(++count);
        RemoveTree(dir_); // left by a run that was killed: Wine reuses its process ids
        ASSERT_TRUE(CreateDirectoryA(dir_.c_str(), nullptr)) << dir_;
        // Relative paths resolve against the scratch folder.
        ASSERT_TRUE(SetCurrentDirectoryA(dir_.c_str()));
    }
    void TearDown() override {
        SetCurrentDirectoryA(earlierFolder_.c_str());
        RemoveTree(dir_);
    }
    std::string At(const std::string& name) const { return dir_ + "\\" + name; }

    std::string dir_;
    std::string earlierFolder_;
};

TEST_F(Win32Save, NewNameAppearsWithTheWholeTextAndNothingBeside) {
    struct Case {
        std::string typed; // the path as the save builds it
        std::string folder;
        std::string name;
    };
    ASSERT_TRUE(CreateDirectoryA(At("sub").c_str(), nullptr));
    const std::vector<Case> cases = {
        {"plain.scn", "", "plain.scn"},
        {"sub/slash.scn", "sub", "slash.scn"},
        {"sub\\backslash.scn", "sub", "backslash.scn"},
        {".\\sub/mixed.scn", "sub", "mixed.scn"},
        {"enter_filename....scn", "", "enter_filename....scn"},
    };
    for (const Case& c : cases) {
        for (const std::string& typed : {c.typed, At(c.typed)}) {
            SCOPED_TRACE(typed);
            const std::string folder = c.folder.empty() ? dir_ : At(c.folder);
            RemoveTree(folder + "\\" + c.name);
            const std::vector<std::string> before = Entries(folder);
            std::unique_ptr<SaveTarget> target = AsOnWindows().Create(typed);
            ASSERT_TRUE(target);
            // Until the text is complete, only a temporary beside it shows, not the name.
            const std::vector<std::string> during = Entries(folder);
            EXPECT_EQ(std::count(during.begin(), during.end(), c.name), 0);
            EXPECT_EQ(during.size(), before.size() + 1);
            ASSERT_EQ(target->Commit(RawText()), CommitResult::Saved);
            target.reset();
            EXPECT_EQ(ReadBytes(folder + "\\" + c.name), RawText());
        }
    }
    EXPECT_EQ(Entries(dir_),
              (std::vector<std::string>{"enter_filename....scn", "plain.scn", "sub"}));
    EXPECT_EQ(Entries(At("sub")),
              (std::vector<std::string>{"backslash.scn", "mixed.scn", "slash.scn"}));
}

TEST_F(Win32Save, OverwriteAndEmptyTextLeaveExactlyTheNewText) {
    struct Case {
        std::optional<std::string> earlier;
        std::string text;
    };
    const std::vector<Case> cases = {
        {std::nullopt, ""},
        {"an earlier and much longer text\r\n", "short\r\n"},
        {"x", RawText()},
        {"earlier\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.earlier.value_or("(new)") + " <- " + std::to_string(c.text.size()));
        RemoveTree(At("target.scn"));
        if (c.earlier)
            WriteBytes(At("target.scn"), *c.earlier);
        EXPECT_EQ(Save("target.scn", c.text), Outcome::Saved);
        EXPECT_EQ(ReadBytes(At("target.scn")), c.text);
        EXPECT_EQ(Entries(dir_), std::vector<std::string>{"target.scn"});
    }
}

// Near the ANSI path limit a temporary of the usual name would not fit beside the target; the
// save still goes through a temporary and leaves none.
TEST_F(Win32Save, TargetJustWithinThePathLimitIsSavedTheSameWay) {
    // A folder may be at most MAX_PATH - 12 characters long; the file's name fills the rest,
    // wherever the build tree stands.
    constexpr size_t FolderLimit = MAX_PATH - 13;
    std::string folder = dir_;
    while (folder.size() + 1 + 40 <= FolderLimit) {
        folder += "\\" + std::string(40, 'd');
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
    }
    const std::string name = std::string(MAX_PATH - 1 - folder.size() - 1 - 4, 'n') + ".scn";
    const std::string target = folder + "\\" + name;
    ASSERT_EQ(target.size(), static_cast<size_t>(MAX_PATH - 1));
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    for (const std::string& path : {target, name, target}) {
        SCOPED_TRACE(path);
        const std::vector<std::string> before = Entries(folder);
        std::unique_ptr<SaveTarget> save = AsOnWindows().Create(path);
        ASSERT_TRUE(save);
        const std::vector<std::string> during = Entries(folder);
        EXPECT_EQ(during.size(), before.size() + 1) << "a temporary beside the target";
        EXPECT_EQ(std::count(during.begin(), during.end(), name),
                  std::count(before.begin(), before.end(), name));
        ASSERT_EQ(save->Commit(path), CommitResult::Saved);
        save.reset();
        EXPECT_EQ(ReadBytes(target), path);
        EXPECT_EQ(Entries(folder), std::vector<std::string>{name});
    }
}

// The saves that every platform's file calls take the same way.
class SharedSaveRows : public Win32Save, public ::testing::WithParamInterface<SaveRow> {};

TEST_P(SharedSaveRows, LeaveExactlyTheText) {
    const SaveRow& row = GetParam();
    if (row.earlier) {
        WriteBytes(At("t.scn"), *row.earlier);
        if (row.secondLink) {
            ASSERT_TRUE(CreateHardLinkA(At("other.scn").c_str(), At("t.scn").c_str(), nullptr));
        }
    }
    EXPECT_EQ(Save("t.scn", row.text), Outcome::Saved);
    EXPECT_EQ(ReadBytes(At("t.scn")), row.text);
    if (row.secondLink) {
        EXPECT_EQ(ReadBytes(At("other.scn")), row.text);
        EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"other.scn", "t.scn"}));
    } else {
        EXPECT_EQ(Entries(dir_), std::vector<std::string>{"t.scn"});
    }
}

INSTANTIATE_TEST_SUITE_P(Save, SharedSaveRows, ::testing::ValuesIn(SaveRows()),
                         [](const ::testing::TestParamInfo<SaveRow>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Win32Save, OverwriteKeepsTheFilesAttributes) {
    WriteBytes(At("kept.scn"), "earlier");
    const DWORD attribute = FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    ASSERT_TRUE(SetFileAttributesA(At("kept.scn").c_str(), attribute));
    if (!(GetFileAttributesA(At("kept.scn").c_str()) & attribute))
        GTEST_SKIP() << "Wine keeps no such attribute; on Windows this checks the replace";
    EXPECT_EQ(Save("kept.scn", "new"), Outcome::Saved);
    EXPECT_EQ(ReadBytes(At("kept.scn")), "new");
    EXPECT_TRUE(GetFileAttributesA(At("kept.scn").c_str()) & attribute);
}

std::string AccessRights(const std::string& path) {
    PSECURITY_DESCRIPTOR described = nullptr;
    if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, nullptr, nullptr, &described) != ERROR_SUCCESS)
        return "(none)";
    char* text = nullptr;
    std::string rights = "(none)";
    if (ConvertSecurityDescriptorToStringSecurityDescriptorA(
            described, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr))
        rights = text;
    LocalFree(text);
    LocalFree(described);
    return rights;
}

TEST_F(Win32Save, OverwriteKeepsTheFilesAccessRights) {
    WriteBytes(At("rights.scn"), "earlier");
    // Protected rights of their own, unlike anything the folder would give a new file.
    PSECURITY_DESCRIPTOR wanted = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(
        "D:P(A;;FA;;;WD)(A;;FR;;;BU)", SDDL_REVISION_1, &wanted, nullptr));
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(wanted, &present, &dacl, &defaulted));
    const DWORD set =
        SetNamedSecurityInfoA(const_cast<char*>(At("rights.scn").c_str()), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, dacl, nullptr);
    LocalFree(wanted);
    const std::string before = AccessRights(At("rights.scn"));
    if (set != ERROR_SUCCESS || before.rfind("D:P", 0) != 0)
        GTEST_SKIP() << "Wine kept no access rights of their own here: " << before;
    EXPECT_EQ(Save("rights.scn", "new"), Outcome::Saved);
    EXPECT_EQ(ReadBytes(At("rights.scn")), "new");
    EXPECT_EQ(AccessRights(At("rights.scn")), before);
}

// The file's identity: a replaced file is another file under the same name.
std::optional<std::pair<DWORD, DWORD>> FileIndex(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL known = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!known)
        return std::nullopt;
    return std::make_pair(info.nFileIndexHigh, info.nFileIndexLow);
}

// Windows replaces a file of one link by a complete temporary; Wine cannot give a replacement
// the file's Linux mode, so there the program writes the file itself, behind a backup that
// goes again. Either way the folder holds just the file with the new text.
TEST_F(Win32Save, ExistingFileIsReplacedOnWindowsAndKeptUnderWine) {
    WriteBytes(At("own.scn"), "earlier text");
    const auto before = FileIndex(At("own.scn"));
    ASSERT_TRUE(before);
    std::unique_ptr<SaveTarget> target = PlatformFileSystem().Create("own.scn");
    ASSERT_TRUE(target);
    EXPECT_EQ(Commit(*target, "new"), Outcome::Saved);
    target.reset();
    EXPECT_EQ(ReadBytes(At("own.scn")), "new");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"own.scn"});
    const bool kept = FileIndex(At("own.scn")) == before;
    EXPECT_EQ(kept, !ReplacementKeepsTheMode());
    // This suite runs under Wine; a run on Windows checks the replace.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll && GetProcAddress(ntdll, "wine_get_version")) {
        EXPECT_FALSE(ReplacementKeepsTheMode());
    }
}

TEST_F(Win32Save, TargetIsLockedWhileTheSaveRuns) {
    WriteBytes(At("locked.scn"), "earlier");
    std::unique_ptr<SaveTarget> target = AsOnWindows().Create("locked.scn");
    ASSERT_TRUE(target);
    const DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE other = CreateFileA(At("locked.scn").c_str(), GENERIC_READ, shareAll, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (other != INVALID_HANDLE_VALUE)
        CloseHandle(other);
    EXPECT_FALSE(DeleteFileA(At("locked.scn").c_str()));
    ASSERT_EQ(target->Commit("new"), CommitResult::Saved);
    target.reset();
    EXPECT_EQ(ReadBytes(At("locked.scn")), "new");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"locked.scn"});
}

// Another program makes the file between the create step and the commit: it is saved over like
// any existing file, or left untouched when the create step would have refused it.
TEST_F(Win32Save, NameMadeByAnotherProgramDuringTheSave) {
    struct Case {
        const char* label;
        DWORD attributes;
        bool heldOpen;
        Outcome outcome;
    };
    const std::vector<Case> cases = {
        {"plain", 0, false, Outcome::Saved},
        {"read-only", FILE_ATTRIBUTE_READONLY, false, Outcome::CommitRefused},
        {"held open", 0, true, Outcome::CommitRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RemoveTree(At("appeared.scn"));
        std::unique_ptr<SaveTarget> target = AsOnWindows().Create("appeared.scn");
        ASSERT_TRUE(target);
        WriteBytes(At("appeared.scn"), "theirs");
        if (c.attributes) {
            ASSERT_TRUE(SetFileAttributesA(At("appeared.scn").c_str(), c.attributes));
        }
        HANDLE holder = c.heldOpen ? CreateFileA(At("appeared.scn").c_str(), GENERIC_READ, 0,
                                                 nullptr, OPEN_EXISTING, 0, nullptr)
                                   : INVALID_HANDLE_VALUE;
        EXPECT_EQ(Commit(*target, "ours"), c.outcome);
        target.reset();
        if (holder != INVALID_HANDLE_VALUE)
            CloseHandle(holder);
        EXPECT_EQ(ReadBytes(At("appeared.scn")), c.outcome == Outcome::Saved ? "ours" : "theirs");
        EXPECT_EQ(Entries(dir_), std::vector<std::string>{"appeared.scn"});
    }
}

TEST_F(Win32Save, DroppedWithoutCommitLeavesEverythingAsItWas) {
    WriteBytes(At("kept.scn"), "earlier");
    AsOnWindows().Create("kept.scn").reset();
    AsOnWindows().Create("never.scn").reset();
    EXPECT_EQ(ReadBytes(At("kept.scn")), "earlier");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"kept.scn"});
}

// The other side of the case below: a process that opens a save of SC_SAVE_HELD, says so
// through the event named in SC_SAVE_HELD_EVENT, and is ended from outside before it commits.
TEST(Win32SaveHeld, OpensASaveAndWaitsToBeEnded) {
    const char* path = std::getenv("SC_SAVE_HELD");
    const char* event = std::getenv("SC_SAVE_HELD_EVENT");
    if (!path || !event)
        GTEST_SKIP() << "run as a child by SaveEndedFromOutsideLeavesNothingBeside";
    std::unique_ptr<SaveTarget> target = AsOnWindows().Create(path);
    ASSERT_TRUE(target);
    HANDLE opened = OpenEventA(EVENT_MODIFY_STATE, FALSE, event);
    ASSERT_NE(opened, nullptr);
    SetEvent(opened);
    Sleep(INFINITE);
}

// A process ended from outside runs no destructor: whatever the save made must vanish with
// the process itself.
TEST_F(Win32Save, SaveEndedFromOutsideLeavesNothingBeside) {
    char self[MAX_PATH];
    ASSERT_NE(GetModuleFileNameA(nullptr, self, MAX_PATH), 0u);
    WriteBytes(At("a.scn"), "earlier a");
    WriteBytes(At("linked.scn"), "earlier linked");
    ASSERT_TRUE(CreateHardLinkA(At("other.scn").c_str(), At("linked.scn").c_str(), nullptr));
    // A new name, a file replaced, a file written in place: the first two make a temporary.
    for (const std::string name : {"new.scn", "a.scn", "linked.scn"}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> before = Entries(dir_);
        const std::string eventName =
            "sc-save-held-" + std::to_string(GetCurrentProcessId()) + "-" + name;
        HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
        ASSERT_NE(opened, nullptr);
        ASSERT_TRUE(SetEnvironmentVariableA("SC_SAVE_HELD", At(name).c_str()));
        ASSERT_TRUE(SetEnvironmentVariableA("SC_SAVE_HELD_EVENT", eventName.c_str()));
        std::string command = std::string("\"") + self +
                              "\" --gtest_filter=Win32SaveHeld.OpensASaveAndWaitsToBeEnded";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child{};
        const BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0,
                                            nullptr, nullptr, &startup, &child);
        SetEnvironmentVariableA("SC_SAVE_HELD", nullptr);
        SetEnvironmentVariableA("SC_SAVE_HELD_EVENT", nullptr);
        ASSERT_TRUE(started);
        CloseHandle(child.hThread);
        const HANDLE either[] = {opened, child.hProcess};
        EXPECT_EQ(WaitForMultipleObjects(2, either, FALSE, 60000), WAIT_OBJECT_0)
            << "the child did not open the save";
        CloseHandle(opened);
        const size_t made = name == "linked.scn" ? 0 : 1;
        EXPECT_EQ(Entries(dir_).size(), before.size() + made) << "a temporary while it runs";
        TerminateProcess(child.hProcess, 1);
        WaitForSingleObject(child.hProcess, INFINITE);
        CloseHandle(child.hProcess);
        // Wine deletes the file once its server has seen the process go, a moment later.
        for (int i = 0; i < 50 && Entries(dir_) != before; ++i)
            Sleep(100);
        EXPECT_EQ(Entries(dir_), before);
    }
    EXPECT_EQ(ReadBytes(At("a.scn")), "earlier a");
    EXPECT_EQ(ReadBytes(At("other.scn")), "earlier linked");
}

// Windows refuses these files to a create with normal attributes; Wine run as root would
// overwrite them, so this checks the save's own refusal and holds on Windows as it is.
TEST_F(Win32Save, ReadOnlyHiddenSystemFilesAreRefusedAndUntouched) {
    const std::vector<std::pair<DWORD, const char*>> cases = {
        {FILE_ATTRIBUTE_READONLY, "read-only"},
        {FILE_ATTRIBUTE_HIDDEN, "hidden"},
        {FILE_ATTRIBUTE_SYSTEM, "system"},
        {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, "read-only hidden"},
    };
    std::string untestable;
    for (const auto& [attribute, label] : cases) {
        SCOPED_TRACE(label);
        RemoveTree(At("guarded.scn"));
        WriteBytes(At("guarded.scn"), "earlier\r\n");
        ASSERT_TRUE(SetFileAttributesA(At("guarded.scn").c_str(), attribute));
        const DWORD before = GetFileAttributesA(At("guarded.scn").c_str());
        if ((before & attribute) != attribute) {
            untestable += std::string(" ") + label + ";";
            continue;
        }
        EXPECT_EQ(Save("guarded.scn", "new"), Outcome::CreateRefused);
        EXPECT_EQ(ReadBytes(At("guarded.scn")), "earlier\r\n");
        EXPECT_EQ(GetFileAttributesA(At("guarded.scn").c_str()), before);
        EXPECT_EQ(Entries(dir_), std::vector<std::string>{"guarded.scn"});
    }
    if (!untestable.empty())
        GTEST_SKIP() << "Wine could not give the file these attributes here:" << untestable;
}

TEST_F(Win32Save, FileHeldOpenByAnotherHandleIsRefusedAndUntouched) {
    WriteBytes(At("held.scn"), "earlier");
    // No sharing at all, and a holder that shares everything: either way our lock fails.
    for (const DWORD share : {0ul, static_cast<unsigned long>(FILE_SHARE_READ | FILE_SHARE_WRITE |
                                                              FILE_SHARE_DELETE)}) {
        SCOPED_TRACE(share);
        HANDLE holder = CreateFileA(At("held.scn").c_str(), GENERIC_READ, share, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        EXPECT_EQ(Save("held.scn", "new"), Outcome::CreateRefused);
        CloseHandle(holder);
        EXPECT_EQ(ReadBytes(At("held.scn")), "earlier");
        EXPECT_EQ(Entries(dir_), std::vector<std::string>{"held.scn"});
    }
}

TEST_F(Win32Save, MissingFolderOrAFolderNameIsRefusedAndNothingIsMade) {
    ASSERT_TRUE(CreateDirectoryA(At("folder.scn").c_str(), nullptr));
    for (const std::string path : {"missing/x.scn", "missing\\x.scn", "folder.scn",
                                   "folder.scn\\missing\\x.scn", "bad?name.scn"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Save(path, "new"), Outcome::CreateRefused);
        EXPECT_EQ(Entries(dir_), std::vector<std::string>{"folder.scn"});
        EXPECT_TRUE(Entries(At("folder.scn")).empty());
    }
}

TEST_F(Win32Save, DeviceNameIsWrittenInPlaceNeverRenamedOver) {
    HANDLE probe = CreateFileA("NUL.scn", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD type = probe == INVALID_HANDLE_VALUE ? FILE_TYPE_UNKNOWN : GetFileType(probe);
    if (probe != INVALID_HANDLE_VALUE)
        CloseHandle(probe);
    if (type != FILE_TYPE_CHAR)
        GTEST_SKIP() << "this Windows does not take NUL with an extension for the device";
    for (const std::string& text : {std::string(), RawText()}) {
        EXPECT_EQ(Save("NUL.scn", text), Outcome::Saved);
        EXPECT_TRUE(Entries(dir_).empty());
    }
}

// A pipe that a server reads gets the whole text; one whose server never reads makes the
// save fail after a few seconds instead of hanging. Both leave no file anywhere.
TEST_F(Win32Save, PipeIsWrittenInPlaceAndNeverWaitedForEndlessly) {
    const std::string name =
        "\\\\.\\pipe\\sc-save-" + std::to_string(GetCurrentProcessId()) + ".scn";
    const std::string text = RawText() + std::string(4 << 20, 'p');
    for (const bool reading : {true, false}) {
        SCOPED_TRACE(reading ? "read" : "not read");
        HANDLE server = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_DUPLEX,
                                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0, 0, nullptr);
        ASSERT_NE(server, INVALID_HANDLE_VALUE);
        std::string received;
        std::thread reader;
        if (reading)
            reader = std::thread([server, &received] {
                ConnectNamedPipe(server, nullptr);
                char buffer[65536];
                DWORD got = 0;
                while (ReadFile(server, buffer, sizeof buffer, &got, nullptr) && got > 0)
                    received.append(buffer, got);
            });
        EXPECT_EQ(Save(name, text), reading ? Outcome::Saved : Outcome::CommitFailed);
        if (reading) {
            reader.join();
            EXPECT_EQ(received, text);
        }
        CloseHandle(server);
    }
    EXPECT_TRUE(Entries(dir_).empty());
}

TEST_F(Win32Save, HardLinkedFileIsWrittenInPlaceForEveryLink) {
    WriteBytes(At("a.scn"), "an earlier text, longer than the new one\r\n");
    ASSERT_TRUE(CreateHardLinkA(At("b.scn").c_str(), At("a.scn").c_str(), nullptr));
    for (const std::string& text : {std::string("new\r\n"), RawText(), std::string()}) {
        EXPECT_EQ(Save("a.scn", text), Outcome::Saved);
        EXPECT_EQ(ReadBytes(At("a.scn")), text);
        EXPECT_EQ(ReadBytes(At("b.scn")), text);
        EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"a.scn", "b.scn"}));
    }
}

TEST_F(Win32Save, CommandReportsTheCreateFailureWithThePathAsBuilt) {
    WriteBytes(At("ro.scn"), "earlier");
    ASSERT_TRUE(SetFileAttributesA(At("ro.scn").c_str(), FILE_ATTRIBUTE_READONLY));
    bool fetched = false;
    const auto text = [&fetched] {
        fetched = true;
        return std::string("new");
    };
    for (const std::string typed : {"ro", "missing/x"}) {
        try {
            SaveScenario(typed, text);
            ADD_FAILURE() << typed << " saved";
        } catch (const CommandError& e) {
            EXPECT_EQ(e.message(), "Cannot create file " + typed + ".scn");
        }
    }
    EXPECT_FALSE(fetched);
    EXPECT_EQ(ReadBytes(At("ro.scn")), "earlier");
    SaveScenario("fine", text);
    EXPECT_EQ(ReadBytes(At("fine.scn")), "new");

    // A read-only file made while the text is fetched is refused as the create step would.
    try {
        SaveScenario("late", [this] {
            WriteBytes(At("late.scn"), "theirs");
            SetFileAttributesA(At("late.scn").c_str(), FILE_ATTRIBUTE_READONLY);
            return std::string("new");
        });
        ADD_FAILURE() << "saved over a read-only file";
    } catch (const CommandError& e) {
        EXPECT_EQ(e.message(), "Cannot create file late.scn");
    }
    EXPECT_EQ(ReadBytes(At("late.scn")), "theirs");
    EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"fine.scn", "late.scn", "ro.scn"}));
}

// The cases below need a small drive: full_disk.sh mounts a tmpfs as Q: and names it in
// SC_SMALL_DRIVE.
class Win32SaveFullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        const char* drive = std::getenv("SC_SMALL_DRIVE");
        if (!drive || !*drive)
            GTEST_SKIP() << "no small drive; full_disk.sh runs these cases";
        root_ = drive;
        RemoveTree(root_ + "filler");
        RemoveTree(root_ + "a.scn");
        RemoveTree(root_ + "b.scn");
        RemoveTree(root_ + "new.scn");
    }
    void TearDown() override {
        if (!root_.empty()) {
            RemoveTree(root_ + "filler");
            RemoveTree(root_ + "a.scn");
            RemoveTree(root_ + "b.scn");
        }
    }
    // Fills the drive, leaving less than a page free.
    void Fill() {
        HANDLE h = CreateFileA((root_ + "filler").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        const std::string block(512, 'f');
        DWORD written = 0;
        while (WriteFile(h, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) &&
               written == block.size()) {
        }
        CloseHandle(h);
    }
    // Bigger than the whole drive.
    static std::string BigText() { return std::string(512 * 1024, 'n'); }

    std::string root_;
};

TEST_F(Win32SaveFullDisk, OverwriteFailsWithTheEarlierFileIntact) {
    const std::string earlier = "earlier text\r\n";
    WriteBytes(root_ + "a.scn", earlier);
    Fill();
    EXPECT_EQ(Save(root_ + "a.scn", BigText()), Outcome::CommitFailed);
    EXPECT_EQ(ReadBytes(root_ + "a.scn"), earlier);
    EXPECT_EQ(Entries(root_.substr(0, 2)), (std::vector<std::string>{"a.scn", "filler"}));
}

TEST_F(Win32SaveFullDisk, NewNameFailsAndNothingIsLeft) {
    Fill();
    EXPECT_EQ(Save(root_ + "new.scn", BigText()), Outcome::CommitFailed);
    EXPECT_EQ(Entries(root_.substr(0, 2)), std::vector<std::string>{"filler"});
}

// The full drive has no room for the backup either: it goes to the program's own local
// folder, made for it, and is gone once the earlier content is back.
TEST_F(Win32SaveFullDisk, HardLinkedFileGetsItsEarlierContentBack) {
    const std::string earlier = "earlier text\r\n";
    WriteBytes(root_ + "a.scn", earlier);
    ASSERT_TRUE(CreateHardLinkA((root_ + "b.scn").c_str(), (root_ + "a.scn").c_str(), nullptr));
    char cwd[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, cwd), 0u);
    const std::string local =
        std::string(cwd) + "\\sc-local-" + std::to_string(GetCurrentProcessId());
    RemoveTree(local);
    ASSERT_TRUE(CreateDirectoryA(local.c_str(), nullptr));
    char earlierLocal[MAX_PATH] = "";
    GetEnvironmentVariableA("LOCALAPPDATA", earlierLocal, MAX_PATH);
    SetEnvironmentVariableA("LOCALAPPDATA", local.c_str());
    Fill();
    EXPECT_EQ(Save(root_ + "a.scn", BigText()), Outcome::CommitFailed);
    SetEnvironmentVariableA("LOCALAPPDATA", earlierLocal);
    EXPECT_EQ(ReadBytes(root_ + "a.scn"), earlier);
    EXPECT_EQ(ReadBytes(root_ + "b.scn"), earlier);
    EXPECT_EQ(Entries(root_.substr(0, 2)), (std::vector<std::string>{"a.scn", "b.scn", "filler"}));
    EXPECT_EQ(Entries(local), std::vector<std::string>{"scenario-composer"});
    EXPECT_TRUE(Entries(local + "\\scenario-composer").empty());
    RemoveTree(local);
}

// With room for the new text in place but none for a backup anywhere, nothing is written: a
// kill inside the write would otherwise lose the earlier content.
TEST_F(Win32SaveFullDisk, InPlaceSaveWithoutRoomForABackupWritesNothing) {
    const std::string earlier(4096, 'e');
    WriteBytes(root_ + "a.scn", earlier);
    ASSERT_TRUE(CreateHardLinkA((root_ + "b.scn").c_str(), (root_ + "a.scn").c_str(), nullptr));
    Fill();
    char earlierLocal[MAX_PATH] = "";
    GetEnvironmentVariableA("LOCALAPPDATA", earlierLocal, MAX_PATH);
    // A folder that cannot be made: its parent is a file.
    SetEnvironmentVariableA("LOCALAPPDATA", (root_ + "filler\\local").c_str());
    EXPECT_EQ(Save(root_ + "a.scn", "new text\r\n"), Outcome::CommitFailed);
    SetEnvironmentVariableA("LOCALAPPDATA", earlierLocal);
    EXPECT_EQ(ReadBytes(root_ + "a.scn"), earlier);
    EXPECT_EQ(ReadBytes(root_ + "b.scn"), earlier);
    EXPECT_EQ(Entries(root_.substr(0, 2)), (std::vector<std::string>{"a.scn", "b.scn", "filler"}));
}

TEST_F(Win32SaveFullDisk, CommandReportsTheWriteFailure) {
    WriteBytes(root_ + "a.scn", "earlier");
    Fill();
    try {
        SaveScenario(root_ + "a", [] { return BigText(); });
        ADD_FAILURE() << "saved on a full disk";
    } catch (const CommandError& e) {
        EXPECT_EQ(e.message(), "Stream write error");
    }
    EXPECT_EQ(ReadBytes(root_ + "a.scn"), "earlier");
}

} // namespace
