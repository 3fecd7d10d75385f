// The state folder's checks, called in this process for a user other than the caller: run as
// root, who may open and write every folder, so that only the checks refuse one.
#include "SaveSupport.h"
#include "posix/Backup.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Who { User, Other, Root };

// One way to a state folder and whether it may be used. `name` becomes part of the test's name, so
// it must be unique and made of letters and digits.
struct StateFolderRow {
    const char* name;
    // Made in the scratch folder, in order: a folder "path:mode:who" or a link
    // "path->target:who"; '@' in a target stands for the scratch folder.
    std::vector<std::string> setup;
    std::string path; // below the scratch folder
    // False expects no folder back and also nothing changed in the scratch folder.
    bool used;
};
// googletest finds this by the row's type, so it must stay in the same namespace; failures then
// show the row's name instead of its bytes.
void PrintTo(const StateFolderRow& row, std::ostream* os) {
    *os << row.name;
}

class OpensTheStateFolder : public ::testing::TestWithParam<StateFolderRow> {};

// Builds the row's entries as root, asks for the state folder on behalf of the unprivileged user,
// then checks either that the tree is untouched or that the folder handed back is the right one.
TEST_P(OpensTheStateFolder, OnlyWhereNoOtherUserControlsTheWay) {
    const StateFolderRow& row = GetParam();
    if (!RunningAsRoot())
        GTEST_SKIP() << "needs root to make folders of other users";
    const User user = Nobody();
    // Any word other than "user" and "other" means root, a misspelt one included.
    const auto idOf = [&](const std::string& who) -> std::pair<uid_t, gid_t> {
        if (who == "user")
            return {user.uid, user.gid};
        if (who == "other")
            return {OtherUid, OtherGid};
        return {0, 0};
    };
    ScratchFolder scratch;
    // The scratch folder is root's and with 0755 writable by nobody else, so a refusal comes from
    // the row's own entries.
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    // mkdir makes one level at a time, so a row has to name a parent before what lies in it.
    for (const std::string& entry : row.setup) {
        // Fields are cut from the right. In "home/s:700:user" the last colon is at 10 and the one
        // before at 6, which gives "home/s", octal 700 and "user".
        const std::size_t whoAt = entry.rfind(':');
        const auto [uid, gid] = idOf(entry.substr(whoAt + 1));
        const std::size_t arrow = entry.find("->");
        if (arrow != std::string::npos) {
            // For "l->@/home/real:user" the arrow is at 1 and the colon at 14, so 11 characters
            // from 3 on are taken: "@/home/real".
            std::string target = entry.substr(arrow + 2, whoAt - arrow - 2);
            // A target without '@', such as "../home/real", is stored as it is and so resolves
            // from the folder that holds the link.
            if (target[0] == '@')
                target.replace(0, 1, scratch.path());
            const std::string link = scratch.path() + "/" + entry.substr(0, arrow);
            ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << entry;
            // lchown gives away the link itself; chown would change the folder it points to.
            ASSERT_EQ(::lchown(link.c_str(), uid, gid), 0) << entry;
            continue;
        }
        const std::size_t modeAt = entry.rfind(':', whoAt - 1);
        const std::string folder = scratch.path() + "/" + entry.substr(0, modeAt);
        const mode_t mode = std::stoul(entry.substr(modeAt + 1, whoAt - modeAt - 1), nullptr, 8);
        // The mode is set by chmod at the end because mkdir's is cut by the umask: 022 would turn
        // 777 into 755, and the row would no longer test a folder open to others.
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0) << entry;
        ASSERT_EQ(::chown(folder.c_str(), uid, gid), 0) << entry;
        ASSERT_EQ(::chmod(folder.c_str(), mode), 0) << entry;
    }
    const std::string path = scratch.path() + "/" + row.path;
    // The listing holds modes and owners too, so a refused folder that was merely made private
    // also shows up as a change.
    const Listing before = ListTree(scratch.path());

    const filesave::Fd folder = filesave::OpenStateFolder(path, user.uid);
    EXPECT_EQ(static_cast<bool>(folder), row.used);
    if (!row.used) {
        EXPECT_EQ(ListTree(scratch.path()), before) << "changed on a refused way";
        return;
    }
    // The folder given back is the one at the path, and private to the user.
    struct stat got {};
    // fstat describes the folder behind the descriptor, while stat resolves the path afresh; equal
    // inodes show that both lead to the same folder.
    struct stat there {};
    ASSERT_EQ(::fstat(folder.get(), &got), 0);
    ASSERT_EQ(::stat(path.c_str(), &there), 0);
    EXPECT_EQ(got.st_ino, there.st_ino);
    // Also covers the row that starts at 755, which must come back closed to others.
    EXPECT_EQ(got.st_mode & 07777, 0700u);
    EXPECT_EQ(got.st_uid, user.uid);
}

// Many rows differ from a neighbour in one point. A folder of the user's own at 755 is used and
// made private, but at 770 it is refused. Below a 1777 folder of root's the way is accepted, below
// one of another user's it is not: the sticky bit stops others from renaming entries, but not the
// folder's owner. A link on the way is accepted when it is the user's or root's and refused when
// it is another user's, even in a folder that only root can write. A good link does not help when
// the folder it leads to is writable by others.
INSTANTIATE_TEST_SUITE_P(
    StateFolder, OpensTheStateFolder,
    ::testing::Values(
        StateFolderRow{"UsersOwn", {"home:755:user", "home/s:700:user"}, "home/s", true},
        StateFolderRow{"UsersOwnReadableByOthersIsMadePrivate",
                       {"home:755:user", "home/s:755:user"},
                       "home/s",
                       true},
        StateFolderRow{
            "UsersOwnWritableByGroup", {"home:755:user", "home/s:770:user"}, "home/s", false},
        StateFolderRow{"AnotherUsers", {"home:755:user", "home/s:700:other"}, "home/s", false},
        StateFolderRow{"Roots", {"home:755:user", "home/s:700:root"}, "home/s", false},
        StateFolderRow{"ALinkToTheUsersOwn",
                       {"home:755:user", "home/real:700:user", "home/s->@/home/real:user"},
                       "home/s",
                       false},
        StateFolderRow{"BelowRootsFolder", {"r:755:root", "r/s:700:user"}, "r/s", true},
        StateFolderRow{"BelowAnotherUsersFolder", {"o:755:other", "o/s:700:user"}, "o/s", false},
        StateFolderRow{
            "BelowAFolderWritableByOthers", {"w:777:root", "w/s:700:user"}, "w/s", false},
        StateFolderRow{"BelowAFolderWritableByGroup", {"w:775:user", "w/s:700:user"}, "w/s", false},
        StateFolderRow{"BelowAStickyFolder", {"t:1777:root", "t/s:700:user"}, "t/s", true},
        StateFolderRow{
            "BelowAnotherUsersStickyFolder", {"t:1777:other", "t/s:700:user"}, "t/s", false},
        StateFolderRow{
            "ThroughTheUsersLinkToAFolder",
            {"home:755:user", "home/real:700:user", "home/real/s:700:user", "l->@/home/real:user"},
            "l/s",
            true},
        StateFolderRow{"ThroughRootsRelativeLink",
                       {"home:755:user", "home/real:700:user", "home/real/s:700:user",
                        "links:755:root", "links/l->../home/real:root"},
                       "links/l/s",
                       true},
        StateFolderRow{"ThroughAnotherUsersLinkInAStickyFolder",
                       {"home:755:user", "home/real:700:user", "home/real/s:700:user",
                        "t:1777:root", "t/l->@/home/real:other"},
                       "t/l/s",
                       false},
        StateFolderRow{"ThroughAnotherUsersLinkInRootsFolder",
                       {"home:755:user", "home/real:700:user", "home/real/s:700:user",
                        "links:755:root", "links/l->@/home/real:other"},
                       "links/l/s",
                       false},
        StateFolderRow{"ThroughALinkToAFolderWritableByOthers",
                       {"w:777:root", "w/s:700:user", "l->@/w:user"},
                       "l/s",
                       false}),
    [](const ::testing::TestParamInfo<StateFolderRow>& info) { return info.param.name; });

} // namespace
