// Helpers of the save tests on POSIX: scratch folders, whole-tree listings and running the
// save probe as another user, under limits.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

std::optional<std::string> ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::string& bytes, mode_t mode = 0644);
// lstat, with st_mode 0 for a missing entry.
struct stat LstatOf(const std::string& path);

// Every entry below a folder, by relative path, as a comparable line: its kind, mode bits,
// owner and, for a regular file, its content. Works on paths longer than the system's limit.
using Listing = std::map<std::string, std::string>;
Listing ListTree(const std::string& root);

// Removes a tree, folders without write right and paths beyond the system's limit included.
void RemoveTree(const std::string& path);

// A fresh folder under /tmp, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The unprivileged user that rights-dependent cases run as when the tests run as root.
struct User {
    uid_t uid;
    gid_t gid;
};
bool RunningAsRoot();
User Nobody();
// A user id that is neither root nor nobody, for files of "someone else".
constexpr uid_t OtherUid = 4242;
constexpr gid_t OtherGid = 4242;

struct ProbeRun {
    std::vector<std::string> args; // after the probe's own path
    std::string folder;            // the working folder
    bool asNobody = false;         // only when running as root
    std::string stateHome;         // XDG_STATE_HOME; "": unset
    long fileSizeLimit = 0;        // RLIMIT_FSIZE, with SIGXFSZ ignored; 0: none
    int timeoutSeconds = 120;      // a hang fails the case instead of the suite
};
struct ProbeResult {
    int exitCode = -1; // -1: did not end normally
    bool timedOut = false;
    std::string output; // stdout and stderr
};
// Copies the probe where any user can run it (below `scratch`) and returns that path. Beside
// it go the home folders that the probe gets as HOME, one for each user it runs as, so that
// a backup the save keeps in the user's state folder never lands in a real home.
std::string InstallProbe(const std::string& scratch);
// The probe's HOME when run as that user, and the state folder the save keeps backups in when
// XDG_STATE_HOME is unset.
std::string ProbeHome(const std::string& probe, bool asNobody);
std::string ProbeStateFolder(const std::string& probe, bool asNobody);
// The environment of a probe: this one's, with HOME set and XDG_STATE_HOME unset or set.
std::vector<std::string> ProbeEnvironment(const std::string& home, const std::string& stateHome);
ProbeResult RunProbe(const std::string& probe, const ProbeRun& run);
