// A save killed at random moments, counted per kind of save: the file holds its complete
// earlier or its complete new content (a new name does not exist or holds the complete text),
// or, killed inside a write in place, its earlier content is whole in a backup. What else is
// left is what docs/saving.md says: a temporary ".scn-tmp-XXXXXXXX", or, after a kill during a
// save in place, a backup holding the complete earlier content: ".scn-backup-XXXXXXXX"
// beside the file, or "t.scn.backup-XXXXXXXX" in the user's state folder where the file's
// folder may not be written to.
#include "SaveSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A new name; a file replaced whole; a file with a second hard link, written in place with a
// backup beside it; a file in a folder its user may not write to, written in place with a
// backup in the user's state folder (saved as "nobody" when the test runs as root).
enum class Kind { NewName, Replace, InPlace, InPlaceNoWriteRight };

constexpr std::size_t EarlierSize = 8 << 20;
constexpr std::size_t TextSize = 20 << 20;
constexpr int Trials = 20;

std::string KindName(Kind kind) {
    switch (kind) {
    case Kind::NewName:
        return "NewName";
    case Kind::Replace:
        return "Replace";
    case Kind::InPlace:
        return "InPlace";
    case Kind::InPlaceNoWriteRight:
        return "InPlaceNoWriteRight";
    }
    return "";
}

// A folder holding the earlier file for the kind, the saving user's.
void Prepare(Kind kind, const std::string& folder) {
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    if (kind == Kind::NewName)
        return;
    ASSERT_TRUE(WriteFile(folder + "/t.scn", std::string(EarlierSize, 'O')));
    if (kind == Kind::InPlace) {
        ASSERT_EQ(::link((folder + "/t.scn").c_str(), (folder + "/t.link").c_str()), 0);
    }
    if (kind == Kind::InPlaceNoWriteRight) {
        const User user = Nobody();
        ASSERT_EQ(::chown((folder + "/t.scn").c_str(), user.uid, user.gid), 0);
        ASSERT_EQ(::chown(folder.c_str(), user.uid, user.gid), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    }
}

// The probe's environment. A probe killed at a random moment may be in the sanitizer's leak
// check at its exit, which then reports the thread it could no longer stop: leaks are for the
// other save tests to find, where the probe ends by itself.
std::vector<std::string> KilledProbeEnvironment(const std::string& home) {
    std::vector<std::string> environment;
    for (const std::string& entry : ProbeEnvironment(home, ""))
        if (entry.compare(0, 13, "ASAN_OPTIONS=") != 0)
            environment.push_back(entry);
    const char* asan = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                          "detect_leaks=0");
    return environment;
}

// Starts the probe and returns once it is about to save, so that the kills fall in the save
// itself rather than in the probe's start.
pid_t StartSave(const std::string& probe, const std::string& folder, bool asNobody) {
    // Made before the fork: the child may only call what is safe after it.
    std::vector<std::string> args = {probe, "--announce", "t", "--fill", std::to_string(TextSize),
                                     "N"};
    std::vector<std::string> environment = KilledProbeEnvironment(ProbeHome(probe, asNobody));
    const User user = Nobody();
    const bool switchUser = asNobody && RunningAsRoot();
    std::vector<char*> argv, envp;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    int announced[2];
    if (::pipe2(announced, O_CLOEXEC) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(announced[1], 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        if (switchUser &&
            (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0))
            ::_exit(125);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(announced[1]);
    char line[8];
    while (::read(announced[0], line, sizeof line) < 0 && errno == EINTR) {
    }
    ::close(announced[0]);
    return child;
}

bool AllOf(const std::string& content, std::size_t size, char c) {
    return content.size() == size && content.find_first_not_of(c) == std::string::npos;
}

// The names in a folder; the contents are looked at only where they matter, as they are large.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

// One of the program's own names: the prefix and eight hexadecimal digits.
bool OwnName(const std::string& name, const std::string& prefix) {
    return name.size() == prefix.size() + 8 && name.compare(0, prefix.size(), prefix) == 0 &&
           name.find_first_not_of("0123456789abcdef", prefix.size()) == std::string::npos;
}

// What a killed save left: the old state whole (no file for a new name), the new text whole,
// or a part-written file whose earlier content a backup holds.
enum class State { Old, New, Recoverable, Lost };

// The backups that a kill left, each checked for the complete earlier content: beside the
// file, or for a folder without write right, in the user's state folder.
int Backups(const std::string& folder, const std::string& prefix) {
    int backups = 0;
    for (const std::string& name : Names(folder)) {
        if (!OwnName(name, prefix))
            continue;
        ++backups;
        EXPECT_TRUE(AllOf(ReadFile(folder + "/" + name).value_or(""), EarlierSize, 'O'))
            << "a backup without the complete earlier content: " << name;
    }
    return backups;
}

// What one killed save left; fails the test when it is anything the README does not allow.
State Check(Kind kind, const std::string& folder, const std::string& state) {
    for (const std::string& name : Names(folder)) {
        if (name == "t.scn" || (name == "t.link" && kind == Kind::InPlace) ||
            OwnName(name, ".scn-tmp-") || (kind == Kind::InPlace && OwnName(name, ".scn-backup-")))
            continue;
        ADD_FAILURE() << "left behind: " << name;
    }
    for (const std::string& name : Names(state))
        if (kind != Kind::InPlaceNoWriteRight || !OwnName(name, "t.scn.backup-"))
            ADD_FAILURE() << "left in the state folder: " << name;
    const int backups = kind == Kind::InPlace               ? Backups(folder, ".scn-backup-")
                        : kind == Kind::InPlaceNoWriteRight ? Backups(state, "t.scn.backup-")
                                                            : 0;
    const std::optional<std::string> content = ReadFile(folder + "/t.scn");
    if (kind == Kind::InPlace) {
        EXPECT_EQ(LstatOf(folder + "/t.scn").st_ino, LstatOf(folder + "/t.link").st_ino);
    }
    if (!content) {
        EXPECT_EQ(kind, Kind::NewName) << "the file is gone";
        return kind == Kind::NewName ? State::Old : State::Lost;
    }
    if (AllOf(*content, TextSize, 'N'))
        return State::New;
    if (kind != Kind::NewName && AllOf(*content, EarlierSize, 'O'))
        return State::Old;
    EXPECT_GT(backups, 0) << "a part-written file of " << content->size()
                          << " bytes with no backup";
    return backups > 0 ? State::Recoverable : State::Lost;
}

// Returns once a write in place has got past byte `at` of the file, or the probe has ended
// (it is not reaped). Polled: the write is one system call that only its progress shows.
void WaitForTheWritePast(const std::string& file, std::size_t at, pid_t child) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (;;) {
        char c = 0;
        struct stat st {};
        if (at < EarlierSize ? ::pread(fd, &c, 1, static_cast<off_t>(at)) == 1 && c == 'N'
                             : ::fstat(fd, &st) == 0 && st.st_size > static_cast<off_t>(at))
            break;
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == child)
            break;
    }
    ::close(fd);
}

bool InPlace(Kind kind) {
    return kind == Kind::InPlace || kind == Kind::InPlaceNoWriteRight;
}

class KilledSave : public ::testing::TestWithParam<Kind> {};

TEST_P(KilledSave, LeavesACompleteFileOrWhatTheReadmeSays) {
    ScratchFolder scratch;
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    const std::string probe = InstallProbe(scratch.path());
    const bool asNobody = GetParam() == Kind::InPlaceNoWriteRight;
    const std::string state = ProbeStateFolder(probe, asNobody);

    // One save run to its end gives the span over which the kills are spread.
    const std::string timed = scratch.path() + "/timed";
    Prepare(GetParam(), timed);
    const pid_t saving = StartSave(probe, timed, asNobody);
    ASSERT_GT(saving, 0);
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    ::waitpid(saving, &status, 0);
    const auto span = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Check(GetParam(), timed, state), State::New);
    RemoveTree(timed);

    std::mt19937 random(20261215u + static_cast<unsigned>(GetParam()));
    std::uniform_int_distribution<long long> delay(
        0, std::chrono::duration_cast<std::chrono::microseconds>(span).count() * 11 / 10);
    // Every other kill of a save in place falls inside its write, at a random byte, since
    // that is where the earlier content is at stake and a random moment seldom hits it.
    std::uniform_int_distribution<std::size_t> byte(0, TextSize - 1);
    int states[4] = {};
    for (int trial = 0; trial < Trials; ++trial) {
        const std::string folder = scratch.path() + "/trial" + std::to_string(trial);
        Prepare(GetParam(), folder);
        const pid_t child = StartSave(probe, folder, asNobody);
        ASSERT_GT(child, 0);
        if (InPlace(GetParam()) && trial % 2 == 1)
            WaitForTheWritePast(folder + "/t.scn", byte(random), child);
        else
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        SCOPED_TRACE("trial " + std::to_string(trial));
        ++states[static_cast<int>(Check(GetParam(), folder, state))];
        RemoveTree(folder);
        RemoveTree(state);
    }
    std::printf("%s: old whole %d, new whole %d, recoverable from the backup %d, lost %d\n",
                KindName(GetParam()).c_str(), states[0], states[1], states[2], states[3]);
    EXPECT_EQ(states[static_cast<int>(State::Lost)], 0);
    if (InPlace(GetParam())) {
        EXPECT_GT(states[static_cast<int>(State::Recoverable)], 0) << "no kill inside the write";
    }
}

INSTANTIATE_TEST_SUITE_P(Save, KilledSave,
                         ::testing::Values(Kind::NewName, Kind::Replace, Kind::InPlace,
                                           Kind::InPlaceNoWriteRight),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return KindName(info.param);
                         });

} // namespace
