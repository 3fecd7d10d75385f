// A save killed at random moments: the file holds its complete earlier or its complete new
// content (a new name does not exist or holds the complete text), and what else is left is
// what the README says: a temporary ".scn-tmp-XXXXXXXX", or, after a kill during a save in
// place, a backup ".scn-backup-XXXXXXXX" holding the complete earlier content.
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
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Kind { NewName, Replace, InPlace };

constexpr std::size_t kEarlierSize = 8 << 20;
constexpr std::size_t kTextSize = 20 << 20;
constexpr int kTrials = 12;

std::string KindName(Kind kind) {
    switch (kind) {
    case Kind::NewName:
        return "NewName";
    case Kind::Replace:
        return "Replace";
    case Kind::InPlace:
        return "InPlace";
    }
    return "";
}

// A folder holding the earlier file for the kind; a second hard link sends the save in place.
void Prepare(Kind kind, const std::string& folder) {
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    if (kind == Kind::NewName)
        return;
    ASSERT_TRUE(WriteFile(folder + "/t.scn", std::string(kEarlierSize, 'O')));
    if (kind == Kind::InPlace) {
        ASSERT_EQ(::link((folder + "/t.scn").c_str(), (folder + "/t.link").c_str()), 0);
    }
}

// The probe's environment. A probe killed at a random moment may be in the sanitizer's leak
// check at its exit, which then reports the thread it could no longer stop: leaks are for the
// other save tests to find, where the probe ends by itself.
std::vector<std::string> ProbeEnvironment() {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "ASAN_OPTIONS=", 13) != 0)
            environment.emplace_back(*entry);
    const char* asan = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                          "detect_leaks=0");
    return environment;
}

// Starts the probe and returns once it is about to save, so that the kills fall in the save
// itself rather than in the probe's start.
pid_t StartSave(const std::string& probe, const std::string& folder) {
    // Made before the fork: the child may only call what is safe after it.
    std::vector<std::string> args = {probe, "--announce", "t", "--fill", std::to_string(kTextSize),
                                     "N"};
    std::vector<std::string> environment = ProbeEnvironment();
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

enum class State { Earlier, New, Missing, Recoverable };

// What one killed save left; fails the test when it is anything the README does not allow.
State Check(Kind kind, const std::string& folder) {
    int backups = 0;
    for (const std::string& name : Names(folder)) {
        if (name == "t.scn" || (name == "t.link" && kind == Kind::InPlace) ||
            OwnName(name, ".scn-tmp-"))
            continue;
        if (kind == Kind::InPlace && OwnName(name, ".scn-backup-")) {
            ++backups;
            EXPECT_TRUE(AllOf(ReadFile(folder + "/" + name).value_or(""), kEarlierSize, 'O'))
                << "a backup without the complete earlier content: " << name;
            continue;
        }
        ADD_FAILURE() << "left behind: " << name;
    }
    const std::optional<std::string> content = ReadFile(folder + "/t.scn");
    if (kind == Kind::InPlace) {
        EXPECT_EQ(LstatOf(folder + "/t.scn").st_ino, LstatOf(folder + "/t.link").st_ino);
    }
    if (!content) {
        EXPECT_EQ(kind, Kind::NewName) << "the file is gone";
        return State::Missing;
    }
    if (AllOf(*content, kTextSize, 'N'))
        return State::New;
    if (kind != Kind::NewName && AllOf(*content, kEarlierSize, 'O'))
        return State::Earlier;
    EXPECT_GT(backups, 0) << "a part-written file of " << content->size()
                          << " bytes with no backup";
    return State::Recoverable;
}

class KilledSave : public ::testing::TestWithParam<Kind> {};

TEST_P(KilledSave, LeavesACompleteFileOrWhatTheReadmeSays) {
    ScratchFolder scratch;
    const std::string probe = InstallProbe(scratch.path());

    // One save run to its end gives the span over which the kills are spread.
    const std::string timed = scratch.path() + "/timed";
    Prepare(GetParam(), timed);
    const pid_t saving = StartSave(probe, timed);
    ASSERT_GT(saving, 0);
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    ::waitpid(saving, &status, 0);
    const auto span = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Check(GetParam(), timed), State::New);
    RemoveTree(timed);

    std::mt19937 random(20261215u + static_cast<unsigned>(GetParam()));
    std::uniform_int_distribution<long long> delay(
        0, std::chrono::duration_cast<std::chrono::microseconds>(span).count() * 11 / 10);
    int states[4] = {};
    for (int trial = 0; trial < kTrials; ++trial) {
        const std::string folder = scratch.path() + "/trial" + std::to_string(trial);
        Prepare(GetParam(), folder);
        const pid_t child = StartSave(probe, folder);
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        SCOPED_TRACE("trial " + std::to_string(trial));
        ++states[static_cast<int>(Check(GetParam(), folder))];
        RemoveTree(folder);
    }
    std::printf("%s: earlier %d, new %d, missing %d, recoverable from the backup %d\n",
                KindName(GetParam()).c_str(), states[0], states[1], states[2], states[3]);
}

INSTANTIATE_TEST_SUITE_P(Save, KilledSave,
                         ::testing::Values(Kind::NewName, Kind::Replace, Kind::InPlace),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return KindName(info.param);
                         });

} // namespace
