// Start-up figures: starts a program on the X display, waits until its window is mapped, asks
// it to close as a window manager would (WM_DELETE_WINDOW) and waits for it to exit. The close
// request is queued behind the window's first expose, so the time covers start, window shown,
// event loop reached and shutdown. Runs the program, the bare window and the bare window with a
// line of text (which loads the fonts, as any window with text must) in turn and prints
//   ROW|figure|value|floor name|floor value|unit|budget
// with the medians of the time and of the peak memory from wait4.
//
//   sc-bench-startup RUNS PROGRAM BARE_WINDOW

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    bool ok = false;
    double ms = 0;
    double peakMb = 0;
};

long windowPid(Display* display, Window window) {
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data && format == 32 && items == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

void askToClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

bool exited(pid_t pid, rusage& usage, int& status) {
    return wait4(pid, &status, WNOHANG, &usage) == pid;
}

// Runs `program`, with `argument` unless it is null.
Run runOnce(Display* display, const char* program, const char* argument) {
    Run result;
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True);

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program, program, argument, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0)
        return result;

    rusage usage{};
    int status = 0;
    bool closeSent = false, done = false;
    const auto deadline = start + std::chrono::seconds(60);
    while (!done && Clock::now() < deadline) {
        while (!closeSent && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && windowPid(display, event.xmap.window) == pid) {
                askToClose(display, event.xmap.window);
                closeSent = true;
            }
        }
        done = exited(pid, usage, status);
        if (!done)
            usleep(200);
    }
    const double ms = std::chrono::duration<double>(Clock::now() - start).count() * 1e3;
    XSelectInput(display, root, NoEventMask);
    XSync(display, True);
    if (!done) {
        kill(pid, SIGKILL);
        wait4(pid, &status, 0, &usage);
        std::fprintf(stderr, "%s: no window closed within 60 s\n", program);
        return result;
    }
    if (!closeSent || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s: ended without a closed window (status %d)\n", program, status);
        return result;
    }
    result.ok = true;
    result.ms = ms;
    result.peakMb = usage.ru_maxrss * 1024.0 / 1e6;
    return result;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: sc-bench-startup RUNS PROGRAM BARE_WINDOW\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "sc-bench-startup: cannot open the display\n");
        return 1;
    }
    // The program, the bare window, the bare window with text.
    const char* const programs[] = {argv[2], argv[3], argv[3]};
    const char* const arguments[] = {nullptr, nullptr, "--text"};
    std::vector<double> time[3], peak[3];
    // One unmeasured round first, so that all start with the libraries in the page cache.
    for (int round = -1; round < runs; ++round) {
        for (int which = 0; which < 3; ++which) {
            const Run run = runOnce(display, programs[which], arguments[which]);
            if (!run.ok)
                return 1;
            if (round >= 0) {
                time[which].push_back(run.ms);
                peak[which].push_back(run.peakMb);
            }
        }
    }
    XCloseDisplay(display);
    std::printf(
        "ROW|Start-up to shown window, then closed|%.6g|bare Qt window, same size|%.6g|ms|1.25\n",
        median(time[0]), median(time[1]));
    std::printf("ROW|Start-up peak memory|%.6g|bare Qt window, same size|%.6g|MB|1.25\n",
                median(peak[0]), median(peak[1]));
    std::printf("ROW|Start-up to shown window, then closed|%.6g|bare Qt window with a line of "
                "text, same size|%.6g|ms|0\n",
                median(time[0]), median(time[2]));
    std::printf("ROW|Start-up peak memory|%.6g|bare Qt window with a line of text, same "
                "size|%.6g|MB|0\n",
                median(peak[0]), median(peak[2]));
    return 0;
}
