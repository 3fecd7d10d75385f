/*
 * Reads and writes whole files, lists and removes whole folder trees, and runs the save probe as a
 * child process. The tree walks go down by folder descriptor and one name at a time, so no call
 * below the root is given a long path. InstallProbe has to run before RunProbe: it lays out bin
 * and the homes in one scratch folder, and ProbeHome later finds a home from the probe's path
 * alone. RunProbe collects the child's output through a pipe, then its exit status; a result left
 * at its defaults means that no child was started.
 */
#include "SaveSupport.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// All that is left to read from the descriptor, which is closed; nothing on a read error.
std::optional<std::string> ReadAndClose(int fd) {
    std::string content;
    char buffer[65536];
    ssize_t n;
    // Ends with n at 0 at the end of the data or below 0 on an error; n is looked at again after
    // the close, and an error drops what was read so far.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    if (n < 0)
        return std::nullopt;
    return content;
}

} // namespace

std::optional<std::string> ReadFile(const std::string& path) {
    // O_NONBLOCK lets the open of a pipe that has no writer return at once instead of waiting for
    // one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    return ReadAndClose(fd);
}

bool WriteFile(const std::string& path, const std::string& bytes, mode_t mode) {
    // The mode given here counts only for a new file and is cut by the umask, so the chmod at the
    // end sets it for both cases: with umask 022, 0666 first gives 0644.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    // A write may take fewer bytes than asked, so each round goes on from `done`. Empty `bytes`
    // skips the loop and leaves an empty file.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    // The close comes first so that it also happens after a short write; the mode is set only when
    // every byte went out.
    return ::close(fd) == 0 && done == bytes.size() && ::chmod(path.c_str(), mode) == 0;
}

struct stat LstatOf(const std::string& path) {
    struct stat st {};
    // With st_mode 0 the S_ISREG, S_ISDIR and S_ISLNK tests are all false, so a caller can ask for
    // the kind without checking first that the entry exists.
    if (::lstat(path.c_str(), &st) != 0)
        st.st_mode = 0;
    return st;
}

namespace {

std::string ReadAt(int folder, const char* name) {
    const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return "<unreadable>";
    return ReadAndClose(fd).value_or("<unreadable>");
}

// A file of user and group 1000 with mode 0640, one link and the content "old" gives "file
// 1000:1000 640 links 1: old". Inode and times are left out, so a file replaced by an equal one
// compares equal.
std::string Describe(int folder, const char* name, const struct stat& st) {
    char mode[16];
    std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(st.st_mode & 07777));
    const std::string owner =
        " " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " + mode;
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        // readlinkat puts no null at the end, so the length it returns bounds the string; a
        // failure gives an empty target.
        const ssize_t n = ::readlinkat(folder, name, target, sizeof target);
        return "link -> " + std::string(target, n < 0 ? 0 : static_cast<std::size_t>(n));
    }
    if (S_ISDIR(st.st_mode))
        return "folder" + owner;
    if (S_ISREG(st.st_mode))
        return "file" + owner + " links " + std::to_string(st.st_nlink) + ": " +
               ReadAt(folder, name);
    if (S_ISFIFO(st.st_mode))
        return "fifo" + owner;
    if (S_ISCHR(st.st_mode))
        return "char device " + std::to_string(major(st.st_rdev)) + "," +
               std::to_string(minor(st.st_rdev));
    return "other";
}

// The names in a folder reached by its descriptor, "." and ".." left out.
std::vector<std::string> EntryNames(int folder) {
    std::vector<std::string> names;
    // A second descriptor for the same folder: fdopendir takes it over and closedir closes it,
    // while the caller's own stays open for the calls that follow.
    const int listFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return names;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return names;
    }
    // The names are gathered in full before the caller acts on them, so RemoveInside doesn't
    // delete entries from a folder that is still being read.
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

void ListInto(int folder, const std::string& prefix, Listing& entries) {
    for (const std::string& name : EntryNames(folder)) {
        struct stat st {};
        // An entry that went away since the names were read is left out.
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const std::string path = prefix + name;
        entries[path] = Describe(folder, name.c_str(), st);
        // The stat above did not follow links, so a link to a folder is listed as a link and not
        // entered; a loop of links cannot trap the walk.
        if (S_ISDIR(st.st_mode)) {
            const int sub = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (sub >= 0) {
                ListInto(sub, path + "/", entries);
                ::close(sub);
            }
        }
    }
}

// Empties a folder depth first, since AT_REMOVEDIR takes only an empty folder. A link is unlinked
// itself and what it points to stays. Failures are not reported.
void RemoveInside(int folder) {
    for (const std::string& name : EntryNames(folder)) {
        struct stat st {};
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
            // Best effort: a folder that stays closed only leaves its entries behind.
            (void)!::fchmodat(folder, name.c_str(), 0700, 0);
            const int sub = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (sub >= 0) {
                RemoveInside(sub);
                ::close(sub);
            }
            ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(folder, name.c_str(), 0);
        }
    }
}

} // namespace

// The root itself gets no line. A root that is missing or cannot be opened gives an empty listing,
// the same as an empty folder.
Listing ListTree(const std::string& root) {
    Listing entries;
    const int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ListInto(folder, "", entries);
        ::close(folder);
    }
    return entries;
}

void RemoveTree(const std::string& path) {
    ::chmod(path.c_str(), 0700);
    // O_NOFOLLOW makes the open fail on a link, which then goes to the unlink below like a plain
    // file, so the folder behind it is not emptied.
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (folder >= 0) {
        RemoveInside(folder);
        ::close(folder);
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

ScratchFolder::ScratchFolder() {
    // mkdtemp writes the final name over the X's, so this must be a writable array. The folder is
    // made with mode 0700; a test whose probe runs as another user has to open it up.
    char templ[] = "/tmp/tst_save-XXXXXX";
    if (!::mkdtemp(templ))
        throw std::runtime_error("no scratch folder");
    path_ = templ;
}

ScratchFolder::~ScratchFolder() {
    RemoveTree(path_);
}

bool RunningAsRoot() {
    return ::geteuid() == 0;
}

// Without root these are the caller's own ids, so a chown to them changes nothing and the same
// test code works either way.
User Nobody() {
    if (!RunningAsRoot())
        return {::geteuid(), ::getegid()};
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        throw std::runtime_error("no user nobody");
    return {nobody->pw_uid, nobody->pw_gid};
}

std::string InstallProbe(const std::string& scratch) {
    // The chmod after mkdir undoes the umask: with 077 the folder would come out as 0700 and
    // another user could not reach the probe.
    const std::string bin = scratch + "/bin";
    ::mkdir(bin.c_str(), 0755);
    ::chmod(bin.c_str(), 0755);
    const std::string probe = bin + "/save_probe";
    const std::optional<std::string> bytes = ReadFile(SAVE_PROBE);
    if (!bytes || !WriteFile(probe, *bytes, 0755))
        throw std::runtime_error("cannot copy the probe");
    ::mkdir((scratch + "/home").c_str(), 0755);
    const User nobody = Nobody();
    // Without root both rounds name home/self; the second mkdir then fails on the existing folder,
    // which is ignored.
    for (const bool asNobody : {false, true}) {
        const std::string home = ProbeHome(probe, asNobody);
        ::mkdir(home.c_str(), 0700);
        if (asNobody && ::chown(home.c_str(), nobody.uid, nobody.gid) != 0)
            throw std::runtime_error("cannot make the probe's home");
    }
    return probe;
}

std::string ProbeHome(const std::string& probe, bool asNobody) {
    // "/tmp/x/bin/save_probe" gives "/tmp/x". The last "/bin/" is taken, so one earlier in the
    // scratch path does no harm.
    const std::string scratch = probe.substr(0, probe.rfind("/bin/"));
    return scratch + (asNobody && RunningAsRoot() ? "/home/nobody" : "/home/self");
}

std::string ProbeStateFolder(const std::string& probe, bool asNobody) {
    return ProbeHome(probe, asNobody) + "/.local/state/scenario-composer";
}

std::vector<std::string> ProbeEnvironment(const std::string& home, const std::string& stateHome) {
    std::vector<std::string> environment;
    // The inherited values are dropped before the new ones are added, so neither name appears
    // twice. The lengths 5 and 15 include the "=", so longer names that start alike are kept.
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "HOME=", 5) != 0 &&
            std::strncmp(*entry, "XDG_STATE_HOME=", 15) != 0)
            environment.emplace_back(*entry);
    environment.push_back("HOME=" + home);
    if (!stateHome.empty())
        environment.push_back("XDG_STATE_HOME=" + stateHome);
    return environment;
}

ProbeResult RunProbe(const std::string& probe, const ProbeRun& run) {
    ProbeResult result;
    // A pipe, not a file: the probe's file-size limit must not cut its own message short.
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return result;

    std::vector<std::string> argv;
    // setpriv turns into the probe by exec, keeping the process id, so the kill and the wait below
    // reach the probe itself.
    if (run.asNobody && RunningAsRoot())
        argv = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    argv.push_back(probe);
    argv.insert(argv.end(), run.args.begin(), run.args.end());
    // These pointers lead into the strings of `argv`, which must not change or go away before the
    // exec; the same holds for `envp` and `environment`.
    std::vector<char*> cargv;
    for (std::string& arg : argv)
        cargv.push_back(arg.data());
    cargv.push_back(nullptr);
    std::vector<std::string> environment =
        ProbeEnvironment(ProbeHome(probe, run.asNobody), run.stateHome);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    const pid_t child = ::fork();
    // The strings and arrays were built before the fork, so the child needs no allocation of its
    // own here. Descriptors 1 and 2 stay open over the exec, while both pipe ends close. Exit
    // codes 125 to 127 tell a failed set-up from the probe's own 0 to 3.
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        if (::chdir(run.folder.c_str()) != 0)
            ::_exit(126);
        // Both the ignored signal and the limit survive the exec, so a write past the limit
        // returns an error to the probe instead of killing it.
        if (run.fileSizeLimit > 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t(run.fileSizeLimit), rlim_t(run.fileSizeLimit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(125);
        }
        ::execvpe(cargv[0], cargv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    if (child < 0) {
        ::close(out[0]);
        return result;
    }
    // Polled rather than blocking, so that a save that hangs fails the case after the guard
    // time instead of holding the whole suite.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(run.timeoutSeconds);
    pollfd reading{out[0], POLLIN, 0};
    char buffer[4096];
    // read returns 0 only once no write end is open, which is why the parent closed its own above.
    // A poll that finds nothing within 50 ms leads on to the guard check.
    for (;;) {
        if (::poll(&reading, 1, 50) > 0) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n > 0) {
                result.output.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n == 0)
                break; // the probe and everything it started are done writing
        }
        if (std::chrono::steady_clock::now() > guard) {
            result.timedOut = true;
            ::kill(child, SIGKILL);
            break;
        }
    }
    ::close(out[0]);
    // Waited for after a kill too, so that no zombie stays behind. A probe ended by a signal keeps
    // exitCode -1.
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!result.timedOut && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}
