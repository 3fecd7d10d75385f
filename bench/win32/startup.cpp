// Starts a Windows program and its floor in turns, each until its window shows, and prints the
// medians as benchmark rows:
//   ROW|figure|value|floor name|floor value|unit|budget
// Usage: startup RUNS PROGRAM.exe BARE.exe
// The time runs from the process's creation to its first visible top-level window; the
// memory is the process's peak working set at that moment. Each run is then closed.
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Search {
    DWORD process;
    HWND found;
};

BOOL CALLBACK FindShown(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner == search->process && IsWindowVisible(hwnd) && !GetWindow(hwnd, GW_OWNER)) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

struct Run {
    double ms;
    double mb;
};

bool RunOnce(const std::string& program, Run& run) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string command = "\"" + program + "\"";
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
        return false;
    Search search{pi.dwProcessId, nullptr};
    for (int i = 0; i < 30000 && !search.found; ++i) {
        EnumWindows(FindShown, reinterpret_cast<LPARAM>(&search));
        if (!search.found)
            Sleep(1);
    }
    QueryPerformanceCounter(&now);
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    const bool measured = GetProcessMemoryInfo(pi.hProcess, &counters, sizeof counters);
    if (search.found)
        PostMessageA(search.found, WM_CLOSE, 0, 0);
    else
        TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, 30000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    run.ms = 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
             static_cast<double>(frequency.QuadPart);
    run.mb = static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
    return search.found && measured;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: startup RUNS PROGRAM BARE\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    std::vector<double> programMs, programMb, bareMs, bareMb;
    // One warm-up of each, then in turns, so that both see the same state of the system.
    Run run{};
    if (!RunOnce(argv[2], run) || !RunOnce(argv[3], run)) {
        std::fprintf(stderr, "a program did not show its window\n");
        return 1;
    }
    for (int i = 0; i < runs; ++i) {
        if (!RunOnce(argv[2], run))
            return 1;
        programMs.push_back(run.ms);
        programMb.push_back(run.mb);
        if (!RunOnce(argv[3], run))
            return 1;
        bareMs.push_back(run.ms);
        bareMb.push_back(run.mb);
    }
    std::printf("ROW|Windows start-up to shown window, then closed|%.6g|bare Win32 window, same "
                "size|%.6g|ms|1.25\n",
                Median(programMs), Median(bareMs));
    std::printf("ROW|Windows start-up peak memory|%.6g|bare Win32 window, same size|%.6g|MB|1.25\n",
                Median(programMb), Median(bareMb));
    return 0;
}
