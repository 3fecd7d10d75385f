// Saving on POSIX: where the file lands, what it holds, and what a failed save leaves behind.
// Every case compares the whole scratch folder before and after, so that a stray temporary or
// a touched neighbour fails it as surely as a wrong target. Cases where rights matter run the
// save in a probe process as the unprivileged user "nobody" when the tests run as root.
#include "SaveRows.h"
#include "SaveScenario.h"
#include "SaveSupport.h"
#include "ScenarioText.h"
#include "StringTextArea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The text producer handed to the save, counting how often it is asked.
struct Producer {
    std::string text;
    int calls = 0;
    std::function<std::string()> fn() {
        return [this] {
            ++calls;
            return text;
        };
    }
};

// Saves and returns the failure message, or "" on success.
std::string TrySave(const std::string& filenameText, Producer& producer) {
    try {
        SaveScenario(filenameText, producer.fn());
    } catch (const CommandError& e) {
        return e.message();
    }
    return "";
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

std::string Repeated(char c, std::size_t n) {
    return std::string(n, c);
}

// What a pipe's reader got, once its writers are gone; "" without a reader.
std::string DrainAndClose(int reader) {
    std::string received;
    if (reader < 0)
        return received;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(reader, buffer, sizeof buffer)) > 0)
        received.append(buffer, static_cast<std::size_t>(n));
    ::close(reader);
    return received;
}

std::vector<std::string> FolderNames(const char* folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder)) {
        while (const dirent* entry = ::readdir(dir))
            names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Each case runs in a fresh folder, made the current one, with a subfolder and a bystander
// file that no save may touch.
class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(home_, 0);
        scratch_ = std::make_unique<ScratchFolder>();
        // A backup that an in-process save keeps in the user's state folder goes there.
        stateHome_ = std::make_unique<ScratchFolder>();
        ASSERT_EQ(::setenv("XDG_STATE_HOME", stateHome_->path().c_str(), 1), 0);
        ASSERT_EQ(::mkdir(at("sub").c_str(), 0755), 0);
        ASSERT_TRUE(WriteFile(at("bystander.txt"), "untouched\r\n"));
        ASSERT_EQ(::chdir(root().c_str()), 0);
    }
    void TearDown() override {
        if (home_ >= 0) {
            EXPECT_EQ(::fchdir(home_), 0);
            ::close(home_);
        }
        scratch_.reset();
        if (stateHome_) {
            EXPECT_EQ(ListTree(stateHome_->path()), Listing()) << "a save left a backup";
        }
        stateHome_.reset();
    }

    const std::string& root() const { return scratch_->path(); }
    std::string at(const std::string& relative) const { return root() + "/" + relative; }
    // '@' in a table stands for the scratch folder.
    std::string WithRoot(std::string text) const {
        for (std::size_t i = text.find('@'); i != std::string::npos; i = text.find('@', i))
            text.replace(i, 1, root());
        return text;
    }

    int home_ = -1;
    std::unique_ptr<ScratchFolder> scratch_;
    std::unique_ptr<ScratchFolder> stateHome_;
};

template <typename Row>
class SaveTable : public SaveTest, public ::testing::WithParamInterface<Row> {};

template <typename Row> std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

// ---------------------------------------------------------------------------------------------
struct NamedFileRow {
    const char* name;
    std::string filenameText;
    std::string expectedFile; // relative to the scratch folder
    std::optional<std::string> earlier;
    std::string text;
};
using SavesTextToNamedFile = SaveTable<NamedFileRow>;
void PrintTo(const NamedFileRow& row, std::ostream* os) {
    *os << row.name;
}

TEST_P(SavesTextToNamedFile, WritesExactlyTheText) {
    const NamedFileRow& row = GetParam();
    if (row.earlier) {
        ASSERT_TRUE(WriteFile(at(row.expectedFile), *row.earlier));
    }
    Listing expected = ListTree(root());
    expected.erase(row.expectedFile);

    Producer producer{row.text};
    EXPECT_EQ(TrySave(WithRoot(row.filenameText), producer), "");
    EXPECT_EQ(producer.calls, 1);

    Listing after = ListTree(root());
    ASSERT_EQ(after.count(row.expectedFile), 1u);
    EXPECT_TRUE(S_ISREG(LstatOf(at(row.expectedFile)).st_mode));
    EXPECT_EQ(ReadFile(at(row.expectedFile)), row.text);
    after.erase(row.expectedFile);
    EXPECT_EQ(after, expected);
}

const std::string DescriptionBlock = "BEGIN_DESC\r\nA test\r\nEND_DESC\r\n";

INSTANTIATE_TEST_SUITE_P(
    Save, SavesTextToNamedFile,
    ::testing::Values(
        NamedFileRow{
            "InitialBoxText", "enter_filename...", "enter_filename....scn", {}, DescriptionBlock},
        NamedFileRow{"EmptyBox", "", ".scn", {}, DescriptionBlock},
        NamedFileRow{"AlreadyEndsInScn", "a.scn", "a.scn.scn", {}, DescriptionBlock},
        NamedFileRow{"OtherExtensionKept", "b.txt", "b.txt.scn", {}, DescriptionBlock},
        NamedFileRow{"BlanksAtBothEndsKept", "  c d  ", "  c d  .scn", {}, DescriptionBlock},
        NamedFileRow{"FolderBelowCurrent", "sub/e", "sub/e.scn", {}, DescriptionBlock},
        NamedFileRow{"AbsolutePath", "@/sub/f", "sub/f.scn", {}, DescriptionBlock},
        NamedFileRow{"NameAtTheLengthLimit",
                     Repeated('g', 251),
                     Repeated('g', 251) + ".scn",
                     {},
                     DescriptionBlock},
        NamedFileRow{"NameAtTheLengthLimitOverAFile", Repeated('G', 251),
                     Repeated('G', 251) + ".scn", Repeated('o', 300), DescriptionBlock},
        NamedFileRow{"NonAsciiNameAndText",
                     "\xC3\x9Cn\xC3\xAF"
                     "code \xE2\x9C\x93",
                     "\xC3\x9Cn\xC3\xAF"
                     "code \xE2\x9C\x93.scn",
                     {},
                     "Caf\xC3\xA9\xC2\xA0\xE2\x9C\x93\r\n\r\n  trailing blanks  \r\n"},
        NamedFileRow{"NoFinalLineEnd", "h", "h.scn", {}, "A\r\nB"},
        NamedFileRow{"EmptyTextNewFile", "i", "i.scn", {}, ""},
        NamedFileRow{"EmptyTextEmptiesAFile", "j", "j.scn", DescriptionBlock, ""},
        NamedFileRow{"OverwrittenWithoutQuestion", "k", "k.scn", Repeated('o', 5000), "short"},
        NamedFileRow{"TextLargerThanAnyBuffer", "l", "l.scn", DescriptionBlock,
                     Repeated('x', 3 * 1024 * 1024 + 7)}),
    RowName<NamedFileRow>);

// The text area's own text goes out exactly, and the save leaves it as it was.
// The saves that every platform's file calls take the same way.
class SharedSaveRows : public SaveTest, public ::testing::WithParamInterface<SaveRow> {};

TEST_P(SharedSaveRows, LeaveExactlyTheText) {
    const SaveRow& row = GetParam();
    ASSERT_EQ(::mkdir(at("f").c_str(), 0755), 0);
    if (row.earlier) {
        ASSERT_TRUE(WriteFile(at("f/t.scn"), *row.earlier));
        if (row.secondLink) {
            ASSERT_EQ(::link(at("f/t.scn").c_str(), at("f/other.scn").c_str()), 0);
        }
    }
    Producer producer{row.text};
    EXPECT_EQ(TrySave("f/t", producer), "");
    EXPECT_EQ(ReadFile(at("f/t.scn")), row.text);
    if (row.secondLink) {
        EXPECT_EQ(ReadFile(at("f/other.scn")), row.text);
        EXPECT_EQ(LstatOf(at("f/other.scn")).st_ino, LstatOf(at("f/t.scn")).st_ino);
    }
    Listing beside = ListTree(at("f"));
    EXPECT_EQ(beside.erase("t.scn"), 1u);
    EXPECT_EQ(beside.erase("other.scn"), row.secondLink ? 1u : 0u);
    EXPECT_EQ(beside, Listing());
}

INSTANTIATE_TEST_SUITE_P(Save, SharedSaveRows, ::testing::ValuesIn(SaveRows()),
                         [](const ::testing::TestParamInfo<SaveRow>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SaveTest, SavesTheTextAreasText) {
    StringTextArea area;
    ScenarioText text(area);
    area.Type("typed\xC2\xA0"
              "by hand \xE2\x9C\x93\n\nsecond\n");
    text.AppendLine("BEGIN_SHIPS");
    text.AppendLine("");
    const std::string expected = "typed\xC2\xA0"
                                 "by hand \xE2\x9C\x93\r\n\r\nsecond\r\nBEGIN_SHIPS\r\n\r\n";
    ASSERT_EQ(text.FullText(), expected);

    EXPECT_NO_THROW(SaveScenario("m", [&text] { return text.FullText(); }));
    EXPECT_EQ(ReadFile(at("m.scn")), expected);
    EXPECT_EQ(text.FullText(), expected);
}

TEST_F(SaveTest, SecondSaveReplacesFirst) {
    Producer first{"first text, the longer one\r\n"};
    Producer second{"second"};
    EXPECT_EQ(TrySave("n", first), "");
    EXPECT_EQ(TrySave("n", second), "");
    EXPECT_EQ(ReadFile(at("n.scn")), "second");
}

// ---------------------------------------------------------------------------------------------
struct ModeRow {
    const char* name;
    int earlierMode; // -1: no file before
    int expectedMode;
};
using ReplacesFileKeepingItsMode = SaveTable<ModeRow>;
void PrintTo(const ModeRow& row, std::ostream* os) {
    *os << row.name;
}

// A regular file is replaced by a new one, not rewritten, so that a failure part-way leaves
// the old one whole; its mode must come along.
TEST_P(ReplacesFileKeepingItsMode, NewInodeSameMode) {
    const ModeRow& row = GetParam();
    const int expectedMode = row.expectedMode < 0 ? int(0666 & ~CurrentUmask()) : row.expectedMode;
    ino_t earlierInode = 0;
    if (row.earlierMode >= 0) {
        ASSERT_TRUE(WriteFile(at("p.scn"), "old", mode_t(row.earlierMode)));
        earlierInode = LstatOf(at("p.scn")).st_ino;
    }
    Producer producer{"new"};
    EXPECT_EQ(TrySave("p", producer), "");
    const struct stat st = LstatOf(at("p.scn"));
    EXPECT_EQ(int(st.st_mode & 07777), expectedMode);
    EXPECT_NE(st.st_ino, earlierInode);
    EXPECT_EQ(ReadFile(at("p.scn")), "new");
}

INSTANTIATE_TEST_SUITE_P(Save, ReplacesFileKeepingItsMode,
                         ::testing::Values(ModeRow{"NewFile", -1, -1},
                                           ModeRow{"Mode0640Stays", 0640, 0640},
                                           ModeRow{"Mode0600Stays", 0600, 0600},
                                           ModeRow{"Mode0755Stays", 0755, 0755}),
                         RowName<ModeRow>);

// ---------------------------------------------------------------------------------------------
struct LinkRow {
    const char* name;
    const char* linkTarget; // as stored in the link "q.scn"
    const char* reached;    // the file it leads to, from the scratch folder
    bool reachedExists;
};
using FollowsSymbolicLink = SaveTable<LinkRow>;
void PrintTo(const LinkRow& row, std::ostream* os) {
    *os << row.name;
}

TEST_P(FollowsSymbolicLink, ReplacesTheFileReachedAndKeepsTheLink) {
    const LinkRow& row = GetParam();
    if (row.reachedExists) {
        ASSERT_TRUE(WriteFile(at(row.reached), "earlier content\r\n"));
    }
    ASSERT_EQ(::symlink("real.txt", at("chain").c_str()), 0);
    ASSERT_EQ(::symlink(row.linkTarget, at("q.scn").c_str()), 0);
    Listing expected = ListTree(root());

    Producer producer{"through the link\r\n"};
    EXPECT_EQ(TrySave("q", producer), "");

    EXPECT_EQ(ReadFile(at(row.reached)), producer.text);
    expected[row.reached] = ListTree(root())[row.reached];
    EXPECT_EQ(ListTree(root()), expected); // the links themselves unchanged
    EXPECT_TRUE(S_ISLNK(LstatOf(at("q.scn")).st_mode));
}

INSTANTIATE_TEST_SUITE_P(
    Save, FollowsSymbolicLink,
    ::testing::Values(LinkRow{"FileBesideIt", "real.txt", "real.txt", true},
                      LinkRow{"FileInASubfolder", "sub/real.txt", "sub/real.txt", true},
                      LinkRow{"DanglingLink", "sub/new.txt", "sub/new.txt", false},
                      LinkRow{"LinkToALink", "chain", "real.txt", true}),
    RowName<LinkRow>);

// ---------------------------------------------------------------------------------------------
struct RefusalRow {
    const char* name;
    std::string filenameText;
    const char* folderToMake; // "": none
    std::string message;
};
using RefusesToCreate = SaveTable<RefusalRow>;
void PrintTo(const RefusalRow& row, std::ostream* os) {
    *os << row.name;
}

// The file cannot be made: the message names the path as built, the text is never fetched,
// and nothing at all changes.
TEST_P(RefusesToCreate, NamesThePathAndChangesNothing) {
    const RefusalRow& row = GetParam();
    if (*row.folderToMake) {
        ASSERT_EQ(::mkdir(at(row.folderToMake).c_str(), 0755), 0);
    }
    const Listing before = ListTree(root());

    Producer producer{"never fetched"};
    EXPECT_EQ(TrySave(WithRoot(row.filenameText), producer), WithRoot(row.message));
    EXPECT_EQ(producer.calls, 0);
    EXPECT_EQ(ListTree(root()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Save, RefusesToCreate,
    ::testing::Values(RefusalRow{"MissingFolder", "nofolder/r", "",
                                 "Cannot create file nofolder/r.scn"},
                      RefusalRow{"MissingFolderAbsolute", "@/sub/nofolder/r", "",
                                 "Cannot create file @/sub/nofolder/r.scn"},
                      RefusalRow{"FolderOfTheSameName", "r", "r.scn", "Cannot create file r.scn"},
                      RefusalRow{"FileInPlaceOfAFolder", "bystander.txt/r", "",
                                 "Cannot create file bystander.txt/r.scn"},
                      // Plus ".scn": one byte over the limit.
                      RefusalRow{"NameTooLong", Repeated('s', 252), "",
                                 "Cannot create file " + Repeated('s', 252) + ".scn"}),
    RowName<RefusalRow>);

// ---------------------------------------------------------------------------------------------
struct SpecialRow {
    const char* name;
    const char* kind;
    const char* message; // "": success
};
using WritesSpecialFileInPlace = SaveTable<SpecialRow>;
void PrintTo(const SpecialRow& row, std::ostream* os) {
    *os << row.name;
}

// A character device for the special-file cases: made in the scratch folder where this user
// may make one, so that a save that wrongly renames over it cannot touch the system's own.
std::string DeviceFor(const std::string& folder, const char* name, unsigned minorNumber) {
    const std::string own = folder + "/" + name;
    if (::mknod(own.c_str(), S_IFCHR | 0666, makedev(1, minorNumber)) == 0)
        return own;
    return std::string("/dev/") + name;
}

// Devices and pipes are written where they are: a rename over one would replace the special
// file itself with a plain file.
TEST_P(WritesSpecialFileInPlace, LeavesTheSpecialFile) {
    const SpecialRow& row = GetParam();
    const std::string kind = row.kind;
    int reader = -1;
    if (kind == "fifo") {
        ASSERT_EQ(::mkfifo(at("t.scn").c_str(), 0644), 0);
        // Open before the save so that the written bytes have a reader to wait for.
        reader = ::open(at("t.scn").c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
    } else {
        const std::string device =
            DeviceFor(root(), kind == "null" ? "null" : "full", kind == "null" ? 3 : 7);
        ASSERT_EQ(::symlink(device.c_str(), at("t.scn").c_str()), 0);
    }
    const Listing before = ListTree(root());
    const std::vector<std::string> devBefore = FolderNames("/dev");

    Producer producer{"LINE ONE\r\nsecond \xC3\xA9 line"};
    const std::string result = TrySave("t", producer);

    const std::string received = DrainAndClose(reader);
    EXPECT_EQ(result, row.message);
    EXPECT_EQ(producer.calls, 1);
    EXPECT_EQ(ListTree(root()), before);
    EXPECT_EQ(FolderNames("/dev"), devBefore);
    EXPECT_TRUE(S_ISCHR(LstatOf("/dev/null").st_mode));
    EXPECT_TRUE(S_ISCHR(LstatOf("/dev/full").st_mode));
    if (kind == "fifo") {
        EXPECT_EQ(received, producer.text);
    }
}

INSTANTIATE_TEST_SUITE_P(Save, WritesSpecialFileInPlace,
                         ::testing::Values(SpecialRow{"LinkToTheNullDevice", "null", ""},
                                           SpecialRow{"LinkToTheFullDevice", "full",
                                                      "Stream write error"},
                                           SpecialRow{"Fifo", "fifo", ""}),
                         RowName<SpecialRow>);

// ---------------------------------------------------------------------------------------------
// Saves run by the probe, as "nobody" when the tests run as root (who would ignore every
// permission), and under a real file-size limit with SIGXFSZ ignored, so that the write itself
// fails as it does on a full disk.
enum class Folder { Writable, NoWriteRight, Sticky };
enum class Owner { User, Other, Root };
enum class Identity { Replaced, Same };

struct UserRow {
    const char* name;
    Folder folder;
    std::optional<std::string> earlier; // none: no file before
    mode_t earlierMode;
    Owner owner;
    bool hardLink; // a second name "t.link" for the earlier file
    std::string filenameText;
    long sizeLimit; // 0: none
    std::string text;
    std::optional<std::string> message;  // none: success
    std::optional<std::string> expected; // the file afterwards; none: no file
    Identity identity;                   // of the earlier file, when one remains
};
// With each row: whether temporaries are named, as on a file system without unnamed files.
using SavesAsOtherUserOrUnderSizeLimit = SaveTable<std::tuple<UserRow, bool>>;
void PrintTo(const UserRow& row, std::ostream* os) {
    *os << row.name;
}

TEST_P(SavesAsOtherUserOrUnderSizeLimit, KeepsTheFileAsItWasOrSavesIt) {
    const UserRow& row = std::get<0>(GetParam());
    const bool namedTemporaries = std::get<1>(GetParam());
    if (row.owner != Owner::User && !RunningAsRoot())
        GTEST_SKIP() << "needs root to make a file of another user";
    const User user = Nobody();
    const uid_t ownerUid = row.owner == Owner::Other  ? OtherUid
                           : row.owner == Owner::Root ? 0
                                                      : user.uid;
    const gid_t ownerGid = row.owner == Owner::Other  ? OtherGid
                           : row.owner == Owner::Root ? 0
                                                      : user.gid;

    // The probe and its input sit where that user can reach and read them.
    ASSERT_EQ(::chmod(root().c_str(), 0755), 0);
    const std::string probe = InstallProbe(root());
    ASSERT_TRUE(WriteFile(at("bin/text"), row.text, 0644));

    const std::string work = at("work");
    ASSERT_EQ(::mkdir(work.c_str(), 0755), 0);
    const std::string targetName = row.filenameText + ".scn";
    const std::string target = work + "/" + targetName;
    const std::string link = work + "/t.link";
    ino_t earlierInode = 0;
    if (row.earlier) {
        ASSERT_TRUE(WriteFile(target, *row.earlier));
        ASSERT_EQ(::chown(target.c_str(), ownerUid, ownerGid), 0);
        ASSERT_EQ(::chmod(target.c_str(), row.earlierMode), 0);
        earlierInode = LstatOf(target).st_ino;
        if (row.hardLink) {
            ASSERT_EQ(::link(target.c_str(), link.c_str()), 0);
        }
    }
    if (row.folder == Folder::Sticky) {
        ASSERT_EQ(::chmod(work.c_str(), 01777), 0);
    } else {
        ASSERT_EQ(::chown(work.c_str(), user.uid, user.gid), 0);
        ASSERT_EQ(::chmod(work.c_str(), row.folder == Folder::Writable ? 0755 : 0555), 0);
    }
    Listing expectedListing = ListTree(work);
    expectedListing.erase(targetName);
    expectedListing.erase("t.link");

    ProbeRun run;
    run.args = {row.filenameText, at("bin/text")};
    if (namedTemporaries)
        run.args.insert(run.args.begin(), "--named-temporaries");
    run.folder = work;
    run.asNobody = true;
    run.fileSizeLimit = row.sizeLimit;
    const ProbeResult result = RunProbe(probe, run);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, row.message ? 1 : 0) << result.output;
    EXPECT_EQ(result.output, row.message.value_or(""));

    Listing after = ListTree(work);
    const struct stat st = LstatOf(target);
    if (!row.expected) {
        EXPECT_EQ(after.count(targetName), 0u);
    } else {
        // A write-only file is readable to the test only as root; its mode was taken above.
        if (!RunningAsRoot() && (st.st_mode & 0400) == 0)
            ::chmod(target.c_str(), st.st_mode | 0400);
        EXPECT_EQ(ReadFile(target), *row.expected);
        if (row.earlier) {
            EXPECT_EQ(st.st_uid, ownerUid);
            EXPECT_EQ(st.st_gid, ownerGid);
            EXPECT_EQ(st.st_mode & 07777, row.earlierMode);
            if (row.identity == Identity::Same) {
                EXPECT_EQ(st.st_ino, earlierInode);
            } else
                EXPECT_NE(st.st_ino, earlierInode);
        }
        if (row.hardLink) {
            EXPECT_EQ(LstatOf(link).st_ino, st.st_ino);
            EXPECT_EQ(st.st_nlink, 2u);
        }
    }
    after.erase(targetName);
    after.erase("t.link");
    EXPECT_EQ(after, expectedListing);

    // In a folder without write right the backup went to the user's state folder, which is
    // private to the user and empty again afterwards.
    const std::string state = ProbeStateFolder(probe, true);
    if (row.folder == Folder::NoWriteRight && row.earlier) {
        const struct stat stateSt = LstatOf(state);
        EXPECT_TRUE(S_ISDIR(stateSt.st_mode)) << "no state folder";
        EXPECT_EQ(stateSt.st_mode & 07777, 0700u);
        EXPECT_EQ(stateSt.st_uid, user.uid);
    }
    EXPECT_EQ(ListTree(state), Listing());
}

const std::string EarlierText = "EARLIER CONTENT\r\nkept whole\r\n";
const std::string NewText = "NEW TEXT\r\n";
const std::string StreamWriteError = "Stream write error";
const std::string CannotCreate = "Cannot create file t.scn";
const std::optional<std::string> NoFile;

INSTANTIATE_TEST_SUITE_P(
    Save, SavesAsOtherUserOrUnderSizeLimit,
    ::testing::Combine(
        ::testing::Values(
            UserRow{"WritableFolderNewFile", Folder::Writable, NoFile, 0644, Owner::User, false,
                    "t", 0, NewText, NoFile, NewText, Identity::Replaced},
            UserRow{"ReadOnlyFile", Folder::Writable, EarlierText, 0444, Owner::User, false, "t", 0,
                    NewText, CannotCreate, EarlierText, Identity::Same},
            UserRow{"FolderWithoutWriteRightNewFile", Folder::NoWriteRight, NoFile, 0644,
                    Owner::User, false, "t", 0, NewText, CannotCreate, NoFile, Identity::Same},
            UserRow{"FolderWithoutWriteRightWritableFile", Folder::NoWriteRight, EarlierText, 0644,
                    Owner::User, false, "t", 0, NewText, NoFile, NewText, Identity::Same},
            UserRow{"SizeLimitSmallTextOverAFile", Folder::Writable, EarlierText, 0644, Owner::User,
                    false, "t", 4, NewText, StreamWriteError, EarlierText, Identity::Same},
            UserRow{"SizeLimitLargeTextOverAFile", Folder::Writable, EarlierText, 0644, Owner::User,
                    false, "t", 100 * 1024, Repeated('L', 200 * 1024), StreamWriteError,
                    EarlierText, Identity::Same},
            UserRow{"SizeLimitNewFile", Folder::Writable, NoFile, 0644, Owner::User, false, "t", 4,
                    NewText, StreamWriteError, NoFile, Identity::Same},
            // Written in place, and on failure put back as it was.
            UserRow{"SizeLimitFileInFolderWithoutWriteRight", Folder::NoWriteRight, EarlierText,
                    0644, Owner::User, false, "t", 4, NewText, StreamWriteError, EarlierText,
                    Identity::Same},
            UserRow{"SizeLimitLongerTextInFolderWithoutWriteRight", Folder::NoWriteRight,
                    EarlierText, 0644, Owner::User, false, "t", long(EarlierText.size()) + 10,
                    Repeated('N', 200), StreamWriteError, EarlierText, Identity::Same},
            UserRow{"ShorterTextInFolderWithoutWriteRight", Folder::NoWriteRight, EarlierText, 0644,
                    Owner::User, false, "t", 0, "NEW", NoFile, std::string("NEW"), Identity::Same},
            // The file must open for reading as well as writing.
            UserRow{"WriteOnlyFile", Folder::Writable, EarlierText, 0200, Owner::User, false, "t",
                    0, NewText, CannotCreate, EarlierText, Identity::Same},
            // The shared folder's owner's file that this user may write, where only its owner
            // may rename it: written in place, keeping its owner.
            UserRow{"StickyFolderFolderOwnersFile", Folder::Sticky, EarlierText, 0666, Owner::Root,
                    false, "t", 0, NewText, NoFile, NewText, Identity::Same},
            UserRow{"StickyFolderFolderOwnersFileSizeLimit", Folder::Sticky, EarlierText, 0666,
                    Owner::Root, false, "t", 4, NewText, StreamWriteError, EarlierText,
                    Identity::Same},
            // A third user's file there is not opened at all, as the kernel would not.
            UserRow{"StickyFolderOtherUsersFile", Folder::Sticky, EarlierText, 0666, Owner::Other,
                    false, "t", 0, NewText, CannotCreate, EarlierText, Identity::Same},
            UserRow{"StickyFolderOwnFile", Folder::Sticky, EarlierText, 0640, Owner::User, false,
                    "t", 0, NewText, NoFile, NewText, Identity::Replaced},
            UserRow{"OtherUsersFileInOwnFolder", Folder::Writable, EarlierText, 0666, Owner::Other,
                    false, "t", 0, NewText, NoFile, NewText, Identity::Same},
            // Both names keep showing one file.
            UserRow{"HardLinks", Folder::Writable, EarlierText, 0640, Owner::User, true, "t", 0,
                    NewText, NoFile, NewText, Identity::Same},
            UserRow{"HardLinksSizeLimit", Folder::Writable, EarlierText, 0640, Owner::User, true,
                    "t", 4, NewText, StreamWriteError, EarlierText, Identity::Same},
            UserRow{"HardLinksFolderWithoutWriteRight", Folder::NoWriteRight, EarlierText, 0640,
                    Owner::User, true, "t", 0, NewText, NoFile, NewText, Identity::Same},
            // 255 bytes with ".scn": no temporary may be named after it.
            UserRow{"LongNameOverAFile", Folder::Writable, EarlierText, 0640, Owner::User, false,
                    Repeated('G', 251), 0, NewText, NoFile, NewText, Identity::Replaced},
            UserRow{"LongNameNewFileSizeLimit", Folder::Writable, NoFile, 0644, Owner::User, false,
                    Repeated('g', 251), 4, NewText, StreamWriteError, NoFile, Identity::Same},
            UserRow{"LongNameFolderWithoutWriteRight", Folder::NoWriteRight, EarlierText, 0644,
                    Owner::User, false, Repeated('h', 251), 0, NewText, NoFile, NewText,
                    Identity::Same}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<UserRow, bool>>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "NamedTemporaries" : "");
    });

// ---------------------------------------------------------------------------------------------
// A sticky shared folder (such as /tmp) where one user plants a link, a file or a pipe under
// the name another user will save to. The save walks the last links itself, so it applies the
// kernel's own protection, whatever the machine's setting: a link there is followed only when
// it belongs to the saving user or to the folder's owner, and an existing file or pipe is
// opened only when it belongs to one of them. Root is no exception.
enum class Who { Root, Nobody, Other };
enum class Planted { LinkToFile, LinkToNewName, File, Fifo };

struct PlantedRow {
    const char* name;
    Who saver;
    Who folderOwner;
    mode_t folderMode;
    Planted planted;
    Who plantedBy;
    bool refused;
};
using PlantedInSharedFolder = SaveTable<PlantedRow>;
void PrintTo(const PlantedRow& row, std::ostream* os) {
    *os << row.name;
}

User UserOf(Who who) {
    switch (who) {
    case Who::Root:
        return {0, 0};
    case Who::Nobody:
        return Nobody();
    case Who::Other:
        return {OtherUid, OtherGid};
    }
    return {0, 0};
}

TEST_P(PlantedInSharedFolder, FollowsOrOpensOnlyWhatTheKernelWould) {
    const PlantedRow& row = GetParam();
    if (!RunningAsRoot())
        GTEST_SKIP() << "needs root to plant files of other users";
    ASSERT_EQ(::chmod(root().c_str(), 0755), 0);
    const std::string probe = InstallProbe(root());
    ASSERT_TRUE(WriteFile(at("bin/text"), "PLANTED FOR\r\n", 0644));

    // What a followed link would reach: a file of the saving user's own, in a private folder.
    const User saver = UserOf(row.saver);
    const std::string victim = at("victim");
    ASSERT_EQ(::mkdir(victim.c_str(), 0700), 0);
    ASSERT_TRUE(WriteFile(victim + "/own.txt", "the saver's own file\r\n", 0600));
    ASSERT_EQ(::chown((victim + "/own.txt").c_str(), saver.uid, saver.gid), 0);
    ASSERT_EQ(::chown(victim.c_str(), saver.uid, saver.gid), 0);

    const std::string shared = at("shared");
    ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
    const std::string planted = shared + "/t.scn";
    switch (row.planted) {
    case Planted::LinkToFile:
        ASSERT_EQ(::symlink((victim + "/own.txt").c_str(), planted.c_str()), 0);
        break;
    case Planted::LinkToNewName:
        ASSERT_EQ(::symlink((victim + "/new.txt").c_str(), planted.c_str()), 0);
        break;
    case Planted::File:
        ASSERT_TRUE(WriteFile(planted, "planted file\r\n", 0666));
        break;
    case Planted::Fifo:
        ASSERT_EQ(::mkfifo(planted.c_str(), 0666), 0);
        ASSERT_EQ(::chmod(planted.c_str(), 0666), 0); // past the umask
        break;
    }
    const User planter = UserOf(row.plantedBy);
    ASSERT_EQ(::lchown(planted.c_str(), planter.uid, planter.gid), 0);
    // The group is the unprivileged user's, so that a group-writable folder is writable to it.
    ASSERT_EQ(::chown(shared.c_str(), UserOf(row.folderOwner).uid, Nobody().gid), 0);
    ASSERT_EQ(::chmod(shared.c_str(), row.folderMode), 0);
    // A pipe with a reader, so that only the rule can refuse it.
    const int reader = row.planted == Planted::Fifo
                           ? ::open(planted.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)
                           : -1;
    const Listing before = ListTree(root());

    ProbeRun run;
    run.args = {"t", at("bin/text")};
    run.folder = shared;
    run.asNobody = row.saver == Who::Nobody;
    const ProbeResult result = RunProbe(probe, run);
    const std::string received = DrainAndClose(reader);
    ASSERT_FALSE(result.timedOut);
    const Listing after = ListTree(root());
    if (row.refused) {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.output, CannotCreate);
        EXPECT_EQ(received, "");
        EXPECT_EQ(after, before);
        return;
    }
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const std::string reached = row.planted == Planted::LinkToFile      ? "victim/own.txt"
                                : row.planted == Planted::LinkToNewName ? "victim/new.txt"
                                                                        : "shared/t.scn";
    if (row.planted == Planted::Fifo) {
        EXPECT_EQ(received, "PLANTED FOR\r\n");
    } else {
        EXPECT_EQ(ReadFile(at(reached)), "PLANTED FOR\r\n");
    }
    Listing expected = before;
    expected[reached] = after.count(reached) ? after.at(reached) : "";
    EXPECT_EQ(after, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Save, PlantedInSharedFolder,
    ::testing::Values(
        // Root's save, in a world-writable sticky folder of another user's, of what the
        // unprivileged user planted: a link to a root-only file, a link to a new name in a
        // root-only folder, a file and a pipe.
        PlantedRow{"RootLinkToOwnFile", Who::Root, Who::Other, 01777, Planted::LinkToFile,
                   Who::Nobody, true},
        PlantedRow{"RootLinkToNewName", Who::Root, Who::Other, 01777, Planted::LinkToNewName,
                   Who::Nobody, true},
        PlantedRow{"RootFile", Who::Root, Who::Other, 01777, Planted::File, Who::Nobody, true},
        PlantedRow{"RootFifo", Who::Root, Who::Other, 01777, Planted::Fifo, Who::Nobody, true},
        // An ordinary user's save, in root's sticky folder (as /tmp), of what a third user
        // planted.
        PlantedRow{"UserLinkToOwnFile", Who::Nobody, Who::Root, 01777, Planted::LinkToFile,
                   Who::Other, true},
        PlantedRow{"UserLinkToNewName", Who::Nobody, Who::Root, 01777, Planted::LinkToNewName,
                   Who::Other, true},
        PlantedRow{"UserFile", Who::Nobody, Who::Root, 01777, Planted::File, Who::Other, true},
        PlantedRow{"UserFifo", Who::Nobody, Who::Root, 01777, Planted::Fifo, Who::Other, true},
        // Files and pipes are refused in a group-writable sticky folder too; links are not.
        PlantedRow{"GroupWritableFile", Who::Nobody, Who::Root, 01770, Planted::File, Who::Other,
                   true},
        PlantedRow{"GroupWritableFifo", Who::Nobody, Who::Root, 01770, Planted::Fifo, Who::Other,
                   true},
        PlantedRow{"GroupWritableLink", Who::Nobody, Who::Root, 01770, Planted::LinkToFile,
                   Who::Other, false},
        // What the saving user or the folder's owner put there is used.
        PlantedRow{"OwnLink", Who::Nobody, Who::Root, 01777, Planted::LinkToFile, Who::Nobody,
                   false},
        PlantedRow{"FolderOwnersLink", Who::Nobody, Who::Root, 01777, Planted::LinkToNewName,
                   Who::Root, false},
        PlantedRow{"FolderOwnersFile", Who::Nobody, Who::Root, 01777, Planted::File, Who::Root,
                   false},
        PlantedRow{"FolderOwnersFifo", Who::Nobody, Who::Root, 01777, Planted::Fifo, Who::Root,
                   false},
        PlantedRow{"RootOwnFile", Who::Root, Who::Other, 01777, Planted::File, Who::Root, false},
        // Without the sticky bit, anyone may replace the name anyway: nothing to protect.
        PlantedRow{"NotStickyLink", Who::Nobody, Who::Root, 0777, Planted::LinkToFile, Who::Other,
                   false}),
    RowName<PlantedRow>);

// ---------------------------------------------------------------------------------------------
// The backup of a file written in place in a folder without write right goes to the user's
// state folder, made private where it is missing or readable by others. One that is not a
// real folder of the user's own, closed to others, or one that another user could move aside
// or redirect on the way to it, is not used; the file is then not written at all, since a kill
// part-way would lose its earlier content.
enum class StateSetup {
    Missing,
    FromXdgStateHome,
    Private,
    ReadableByOthers,
    LinkToOwnFolder,
    OtherUsers,
    Open,
    InOtherUsersOpenFolder,
    ThroughOtherUsersLinkInStickyFolder,
    HomeOfOtherUser,
};

struct StateRow {
    const char* name;
    StateSetup setup;
    bool used;
};
using KeepsTheBackupInTheStateFolder = SaveTable<StateRow>;
void PrintTo(const StateRow& row, std::ostream* os) {
    *os << row.name;
}

TEST_P(KeepsTheBackupInTheStateFolder, OnlyInAPrivateFolderOfTheUsersOwn) {
    const StateRow& row = GetParam();
    if (!RunningAsRoot() &&
        (row.setup == StateSetup::OtherUsers || row.setup == StateSetup::InOtherUsersOpenFolder ||
         row.setup == StateSetup::ThroughOtherUsersLinkInStickyFolder ||
         row.setup == StateSetup::HomeOfOtherUser))
        GTEST_SKIP() << "needs root to make a folder of another user";
    const User user = Nobody();
    ASSERT_EQ(::chmod(root().c_str(), 0755), 0);
    const std::string probe = InstallProbe(root());
    ASSERT_TRUE(WriteFile(at("bin/text"), NewText, 0644));
    const std::string home = ProbeHome(probe, true);
    const auto folderOf = [](const std::string& path, mode_t mode, uid_t uid, gid_t gid) {
        ASSERT_EQ(::mkdir(path.c_str(), mode), 0);
        ASSERT_EQ(::chown(path.c_str(), uid, gid), 0);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    };
    std::string stateHome;
    std::string state = ProbeStateFolder(probe, true);
    if (row.setup == StateSetup::FromXdgStateHome) {
        stateHome = home + "/xdg";
        state = stateHome + "/scenario-composer";
    } else if (row.setup == StateSetup::InOtherUsersOpenFolder) {
        folderOf(at("open"), 0777, OtherUid, OtherGid);
        stateHome = at("open/state");
        state = stateHome + "/scenario-composer";
    } else if (row.setup == StateSetup::ThroughOtherUsersLinkInStickyFolder) {
        // The user's own folder, but the link to it is another user's, who may point it
        // elsewhere at any time.
        folderOf(at("sticky"), 01777, 0, 0);
        folderOf(home + "/elsewhere", 0700, user.uid, user.gid);
        ASSERT_EQ(::symlink((home + "/elsewhere").c_str(), at("sticky/state").c_str()), 0);
        ASSERT_EQ(::lchown(at("sticky/state").c_str(), OtherUid, OtherGid), 0);
        stateHome = at("sticky/state");
        state = stateHome + "/scenario-composer";
    } else if (row.setup != StateSetup::Missing) {
        folderOf(home + "/.local", 0700, user.uid, user.gid);
        folderOf(home + "/.local/state", 0700, user.uid, user.gid);
    }
    switch (row.setup) {
    case StateSetup::Private:
        folderOf(state, 0700, user.uid, user.gid);
        break;
    case StateSetup::ReadableByOthers:
        folderOf(state, 0755, user.uid, user.gid);
        break;
    case StateSetup::HomeOfOtherUser:
        // The folders below it are the user's; the home itself another user's to rearrange.
        ASSERT_EQ(::chown(home.c_str(), OtherUid, OtherGid), 0);
        ASSERT_EQ(::chmod(home.c_str(), 0755), 0);
        break;
    case StateSetup::LinkToOwnFolder:
        folderOf(home + "/elsewhere", 0700, user.uid, user.gid);
        ASSERT_EQ(::symlink((home + "/elsewhere").c_str(), state.c_str()), 0);
        ASSERT_EQ(::lchown(state.c_str(), user.uid, user.gid), 0);
        break;
    case StateSetup::OtherUsers:
        folderOf(state, 0700, OtherUid, OtherGid);
        break;
    case StateSetup::Open:
        folderOf(state, 0777, user.uid, user.gid);
        break;
    default:
        break;
    }
    const std::string work = at("work");
    ASSERT_EQ(::mkdir(work.c_str(), 0755), 0);
    ASSERT_TRUE(WriteFile(work + "/t.scn", EarlierText, 0644));
    ASSERT_EQ(::chown((work + "/t.scn").c_str(), user.uid, user.gid), 0);
    ASSERT_EQ(::chown(work.c_str(), user.uid, user.gid), 0);
    ASSERT_EQ(::chmod(work.c_str(), 0555), 0);
    const Listing before = ListTree(root());

    ProbeRun run;
    run.args = {"t", at("bin/text")};
    run.folder = work;
    run.asNobody = true;
    run.stateHome = stateHome;
    const ProbeResult result = RunProbe(probe, run);
    ASSERT_FALSE(result.timedOut);
    if (!row.used) {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.output, StreamWriteError);
        EXPECT_EQ(ListTree(root()), before); // nothing written, no backup anywhere
        return;
    }
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(ReadFile(work + "/t.scn"), NewText);
    // Every folder made on the way is private to the user; the backup is gone again.
    for (std::string folder = state; folder.size() > home.size();
         folder = folder.substr(0, folder.rfind('/'))) {
        const struct stat st = LstatOf(folder);
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << folder;
        EXPECT_EQ(st.st_mode & 07777, 0700u) << folder;
        EXPECT_EQ(st.st_uid, user.uid) << folder;
    }
    EXPECT_EQ(ListTree(state), Listing());
}

INSTANTIATE_TEST_SUITE_P(
    Save, KeepsTheBackupInTheStateFolder,
    ::testing::Values(
        StateRow{"MadeWhereMissing", StateSetup::Missing, true},
        StateRow{"MadeInXdgStateHome", StateSetup::FromXdgStateHome, true},
        StateRow{"Existing", StateSetup::Private, true},
        StateRow{"ExistingReadableByOthersMadePrivate", StateSetup::ReadableByOthers, true},
        StateRow{"LinkInItsPlace", StateSetup::LinkToOwnFolder, false},
        StateRow{"AnotherUsersFolder", StateSetup::OtherUsers, false},
        StateRow{"FolderOpenToOthers", StateSetup::Open, false},
        StateRow{"InsideAnotherUsersOpenFolder", StateSetup::InOtherUsersOpenFolder, false},
        StateRow{"ThroughAnotherUsersLinkInAStickyFolder",
                 StateSetup::ThroughOtherUsersLinkInStickyFolder, false},
        StateRow{"HomeOwnedByAnotherUser", StateSetup::HomeOfOtherUser, false}),
    RowName<StateRow>);

// ---------------------------------------------------------------------------------------------
// Root saving over another user's file: the replacement is given the file's owner, group and
// mode (set-id bits included), so that its owner can still use it.
TEST_F(SaveTest, RootKeepsOtherUsersOwnerGroupAndMode) {
    if (!RunningAsRoot())
        GTEST_SKIP() << "needs root to save over another user's file";
    ASSERT_TRUE(WriteFile(at("o.scn"), "theirs"));
    ASSERT_EQ(::chown(at("o.scn").c_str(), OtherUid, OtherGid), 0);
    ASSERT_EQ(::chmod(at("o.scn").c_str(), 02640), 0);
    const ino_t earlierInode = LstatOf(at("o.scn")).st_ino;

    Producer producer{"root's text\r\n"};
    EXPECT_EQ(TrySave("o", producer), "");
    const struct stat st = LstatOf(at("o.scn"));
    EXPECT_EQ(ReadFile(at("o.scn")), producer.text);
    EXPECT_EQ(st.st_uid, OtherUid);
    EXPECT_EQ(st.st_gid, OtherGid);
    EXPECT_EQ(st.st_mode & 07777, 02640u);
    EXPECT_NE(st.st_ino, earlierInode); // still replaced whole
}

// A file that cannot be renamed over (here a mount point) is written in place once the text
// is in hand, and no backup stays after a save that went through.
TEST_F(SaveTest, RenameRefusedWritesInPlace) {
    if (!RunningAsRoot())
        GTEST_SKIP() << "needs root to make a mount point";
    ASSERT_TRUE(WriteFile(at("sub/source"), "mounted content, longer than the text\r\n"));
    ASSERT_TRUE(WriteFile(at("u.scn"), "under the mount"));
    if (::mount(at("sub/source").c_str(), at("u.scn").c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "bind mount not allowed here: " << std::strerror(errno);
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{at("u.scn")};
    Listing expected = ListTree(root());

    Producer producer{"in place\r\n"};
    EXPECT_EQ(TrySave("u", producer), "");
    EXPECT_EQ(ReadFile(at("u.scn")), producer.text);
    EXPECT_EQ(ReadFile(at("sub/source")), producer.text); // the same file
    expected["u.scn"] = ListTree(root())["u.scn"];
    expected["sub/source"] = ListTree(root())["sub/source"];
    EXPECT_EQ(ListTree(root()), expected);
}

// ---------------------------------------------------------------------------------------------
// The path is resolved once, by the create step: what is renamed or swapped for a link on it
// while the text is fetched cannot send the text anywhere else.
TEST_F(SaveTest, FileSwappedForALinkDuringTheSave) {
    ASSERT_TRUE(WriteFile(at("t.scn"), "earlier"));
    ASSERT_TRUE(WriteFile(at("elsewhere.txt"), "not to be touched"));
    const std::string text = "the text\r\n";
    EXPECT_NO_THROW(SaveScenario("t", [&] {
        EXPECT_EQ(::rename(at("t.scn").c_str(), at("t.moved").c_str()), 0);
        EXPECT_EQ(::symlink("elsewhere.txt", at("t.scn").c_str()), 0);
        return text;
    }));
    EXPECT_EQ(ReadFile(at("elsewhere.txt")), "not to be touched");
    EXPECT_TRUE(S_ISREG(LstatOf(at("t.scn")).st_mode));
    EXPECT_EQ(ReadFile(at("t.scn")), text);
}

// Another program makes the file between the create step and the end of the save: it is
// overwritten without a question, as a file that was there before would be, and keeps its
// links when it has more than one.
TEST_F(SaveTest, NameTakenDuringTheSaveIsOverwritten) {
    for (const bool secondLink : {false, true}) {
        SCOPED_TRACE(secondLink ? "with a second link" : "one link");
        ::unlink(at("t.scn").c_str());
        ::unlink(at("t.link").c_str());
        const Listing before = ListTree(root());
        const std::string text = "the text\r\n";
        EXPECT_NO_THROW(SaveScenario("t", [&] {
            EXPECT_TRUE(WriteFile(at("t.scn"), "another program's file, longer", 0640));
            if (secondLink) {
                EXPECT_EQ(::link(at("t.scn").c_str(), at("t.link").c_str()), 0);
            }
            return text;
        }));
        EXPECT_EQ(ReadFile(at("t.scn")), text);
        EXPECT_EQ(LstatOf(at("t.scn")).st_mode & 07777, 0640u);
        Listing after = ListTree(root());
        after.erase("t.scn");
        if (secondLink) {
            EXPECT_EQ(ReadFile(at("t.link")), text);
            after.erase("t.link");
        }
        EXPECT_EQ(after, before);
    }
}

TEST_F(SaveTest, FolderSwappedForALinkDuringTheSave) {
    ASSERT_TRUE(WriteFile(at("sub/t.scn"), "earlier"));
    ASSERT_EQ(::mkdir(at("other").c_str(), 0755), 0);
    const std::string text = "the text\r\n";
    EXPECT_NO_THROW(SaveScenario("sub/t", [&] {
        EXPECT_EQ(::rename(at("sub").c_str(), at("sub.moved").c_str()), 0);
        EXPECT_EQ(::symlink("other", at("sub").c_str()), 0);
        return text;
    }));
    EXPECT_EQ(ReadFile(at("sub.moved/t.scn")), text);
    EXPECT_EQ(ListTree(at("other")), Listing());
}

// ---------------------------------------------------------------------------------------------
// Paths the system accepts although their absolute form is longer than its limit: nothing
// may build the absolute path.
int MakeFolderChain(int base, const std::string& name, int count) {
    int folder = ::dup(base);
    for (int i = 0; i < count && folder >= 0; ++i) {
        ::mkdirat(folder, name.c_str(), 0755);
        const int next = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        folder = next;
    }
    return folder;
}

TEST_F(SaveTest, RelativePathLongerThanTheLimitInAbsoluteForm) {
    const std::string folderName = Repeated('d', 200);
    const int folders = 20;
    const int base = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(base, 0);
    const int deepest = MakeFolderChain(base, folderName, folders);
    ::close(base);
    ASSERT_GE(deepest, 0);
    ::close(deepest);

    std::string relative;
    for (int i = 0; i < folders; ++i)
        relative += folderName + "/";
    relative += Repeated('x', PATH_MAX - 6 - relative.size()); // with ".scn": PATH_MAX - 2
    ASSERT_GT(root().size() + 1 + relative.size() + 4, std::size_t(PATH_MAX));

    for (const std::string text : {"first\r\n", "second, over it\r\n"}) {
        Producer producer{text};
        EXPECT_EQ(TrySave(relative, producer), "");
        EXPECT_EQ(ReadFile(relative + ".scn"), text);
    }
}

TEST_F(SaveTest, CurrentFolderLongerThanTheLimit) {
    const std::string folderName = Repeated('c', 250);
    const int base = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(base, 0);
    const int deepest = MakeFolderChain(base, folderName, PATH_MAX / 250 + 1);
    ::close(base);
    ASSERT_GE(deepest, 0);
    ASSERT_EQ(::fchdir(deepest), 0); // the fixture goes back by descriptor
    ::close(deepest);
    char cwd[PATH_MAX];
    ASSERT_EQ(::getcwd(cwd, sizeof cwd), nullptr); // too long to be named absolutely

    for (const std::string text : {"first\r\n", "second, over it\r\n"}) {
        Producer producer{text};
        EXPECT_EQ(TrySave("deep", producer), "");
        EXPECT_EQ(ReadFile("deep.scn"), text);
    }
    Producer producer{"into a subfolder\r\n"};
    ASSERT_EQ(::mkdir("below", 0755), 0);
    EXPECT_EQ(TrySave("below/x", producer), "");
    EXPECT_EQ(ReadFile("below/x.scn"), producer.text);
}

// ---------------------------------------------------------------------------------------------
// A pipe is written only to a reader. With none the save is refused at once; a reader that
// stops reading takes no more than the pipe's buffer, and the save gives up with the write
// failure after its deadline instead of holding the window. The probe runs it so that a hang
// fails this case instead of stalling the suite.
TEST_F(SaveTest, PipeWithoutAWorkingReader) {
    ASSERT_EQ(::chmod(root().c_str(), 0755), 0);
    const std::string probe = InstallProbe(root());
    ASSERT_EQ(::mkfifo(at("t.scn").c_str(), 0666), 0);
    const Listing before = ListTree(root());

    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "a reader that never reads" : "no reader");
        const int idle = reader ? ::open(at("t.scn").c_str(), O_RDONLY | O_NONBLOCK) : -1;
        ProbeRun run;
        run.args = {"t", "--fill", std::to_string(4 * 1024 * 1024), "P"};
        run.folder = root();
        run.timeoutSeconds = 60;
        const ProbeResult result = RunProbe(probe, run);
        if (idle >= 0)
            ::close(idle);
        ASSERT_FALSE(result.timedOut) << "the save hung on the pipe";
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.output, reader ? StreamWriteError : "Cannot create file t.scn");
        EXPECT_EQ(ListTree(root()), before);
    }
}

// A reader that goes away in the middle gives the write failure; the program goes on.
TEST_F(SaveTest, PipeWhoseReaderLeaves) {
    ASSERT_EQ(::mkfifo(at("t.scn").c_str(), 0666), 0);
    const int reader = ::open(at("t.scn").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::thread leaving([reader] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::close(reader);
    });
    Producer producer{Repeated('P', 1024 * 1024)};
    const std::string result = TrySave(at("t"), producer);
    leaving.join();
    EXPECT_EQ(result, StreamWriteError);
    sigset_t pending;
    ASSERT_EQ(::sigpending(&pending), 0);
    EXPECT_EQ(::sigismember(&pending, SIGPIPE), 0) << "a SIGPIPE was left pending";
}

// ---------------------------------------------------------------------------------------------
// Each way a save can go, set up in a folder of its own for the unprivileged user.
enum class Kind { NewName, Replace, InPlaceBackupBeside, InPlaceBackupAtHome };

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::NewName:
        return "NewName";
    case Kind::Replace:
        return "Replace";
    case Kind::InPlaceBackupBeside:
        return "InPlaceBackupBeside";
    case Kind::InPlaceBackupAtHome:
        return "InPlaceBackupAtHome";
    }
    return "";
}

// The earlier file for `kind` (none for a new name), owned by the user; a second hard link
// makes the save go in place with a backup beside, a folder without write right in place
// with a backup in the user's state folder.
void PrepareKind(Kind kind, const std::string& work, const std::string& earlier) {
    const User user = Nobody();
    ASSERT_EQ(::mkdir(work.c_str(), 0755), 0);
    if (kind != Kind::NewName) {
        ASSERT_TRUE(WriteFile(work + "/t.scn", earlier));
        ASSERT_EQ(::chown((work + "/t.scn").c_str(), user.uid, user.gid), 0);
    }
    if (kind == Kind::InPlaceBackupBeside) {
        ASSERT_EQ(::link((work + "/t.scn").c_str(), (work + "/t.link").c_str()), 0);
    }
    ASSERT_EQ(::chown(work.c_str(), user.uid, user.gid), 0);
    ASSERT_EQ(::chmod(work.c_str(), kind == Kind::InPlaceBackupAtHome ? 0555 : 0755), 0);
}

class FullDisk : public SaveTest, public ::testing::WithParamInterface<Kind> {
protected:
    void TearDown() override {
        if (mounted_)
            ::umount2(at("disk").c_str(), MNT_DETACH);
        SaveTest::TearDown();
    }
    bool mounted_ = false;
};

// A small file system of the test's own, filled up: whatever the kind of save, the earlier
// file stays exactly as it was and nothing is left beside it.
TEST_P(FullDisk, LeavesTheEarlierFileIntact) {
    if (!RunningAsRoot())
        GTEST_SKIP() << "needs root to mount a small tmpfs as a full disk";
    ASSERT_EQ(::chmod(root().c_str(), 0755), 0);
    const std::string probe = InstallProbe(root());
    const std::string disk = at("disk");
    ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=512k,mode=0755") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    mounted_ = true;
    const std::string work = disk + "/work";
    PrepareKind(GetParam(), work, Repeated('O', 8192));
    // Fill what is left, so that not even a folder entry finds room.
    const int filler = ::open((disk + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(filler, 0);
    const std::string block(4096, 'F');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    ASSERT_EQ(errno, ENOSPC);
    ::close(filler);
    const Listing before = ListTree(disk);

    ProbeRun run;
    run.args = {"t", "--fill", std::to_string(64 * 1024), "N"};
    run.folder = work;
    run.asNobody = true;
    const ProbeResult result = RunProbe(probe, run);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_EQ(result.output, StreamWriteError);
    EXPECT_EQ(ListTree(disk), before);
}

INSTANTIATE_TEST_SUITE_P(Save, FullDisk,
                         ::testing::Values(Kind::NewName, Kind::Replace, Kind::InPlaceBackupBeside,
                                           Kind::InPlaceBackupAtHome),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(KindName(info.param));
                         });

// ---------------------------------------------------------------------------------------------
struct MemoryRow {
    Kind kind;
    bool whileKeepingEarlier; // the text is in hand; keeping the earlier content runs out
};
using MemoryExhaustion = SaveTable<MemoryRow>;

// The address space runs out in the probe, while the text is fetched or while the earlier
// content is kept for an in-place save: the save ends with nothing changed.
TEST_P(MemoryExhaustion, LeavesTheEarlierFileIntact) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit allows";
#else
    const MemoryRow& row = GetParam();
    const std::size_t textSize = 16 << 20;
    const std::size_t earlierSize = 16 << 20;
    ASSERT_EQ(::chmod(root().c_str(), 0755), 0);
    const std::string probe = InstallProbe(root());
    const std::string work = at("work");
    PrepareKind(row.kind, work, Repeated('O', earlierSize));
    const Listing before = ListTree(work);

    const std::size_t spare = row.whileKeepingEarlier ? textSize + earlierSize / 2 : textSize / 2;
    ProbeRun run;
    run.args = {"--spare-memory", std::to_string(spare),    "t",
                "--fill",         std::to_string(textSize), "N"};
    run.folder = work;
    run.asNobody = true;
    const ProbeResult result = RunProbe(probe, run);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 3) << result.output;
    EXPECT_EQ(result.output, "Out of memory");
    EXPECT_EQ(ListTree(work), before);
#endif
}

INSTANTIATE_TEST_SUITE_P(Save, MemoryExhaustion,
                         ::testing::Values(MemoryRow{Kind::NewName, false},
                                           MemoryRow{Kind::Replace, false},
                                           MemoryRow{Kind::InPlaceBackupBeside, false},
                                           MemoryRow{Kind::InPlaceBackupAtHome, false},
                                           MemoryRow{Kind::InPlaceBackupBeside, true},
                                           MemoryRow{Kind::InPlaceBackupAtHome, true}),
                         [](const ::testing::TestParamInfo<MemoryRow>& info) {
                             return std::string(KindName(info.param.kind)) +
                                    (info.param.whileKeepingEarlier ? "KeepingEarlier"
                                                                    : "FetchingText");
                         });

} // namespace
