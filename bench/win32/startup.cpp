// Starts a Windows program and its floors in turns, each until its window shows, and prints
// the medians as benchmark rows, a time row and a memory row per floor:
//   ROW|figure|value|floor name|floor value|unit|budget
// Usage: startup RUNS PROGRAM.exe [FLOOR_NAME FLOOR.exe BUDGET]...
// A budget of 0 shows the floor for comparison only. The time runs from the process's
// creation to its first visible top-level window; the memory is the process's peak working
// set at that moment. Each run is then closed.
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

struct Floor {
    const char* name;
    const char* program;
    const char* budget;
    std::vector<double> ms, mb;
};

int main(int argc, char** argv) {
    if (argc < 3 || (argc - 3) % 3 != 0) {
        std::fprintf(stderr, "usage: startup RUNS PROGRAM [FLOOR_NAME FLOOR BUDGET]...\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    std::vector<Floor> floors;
    for (int i = 3; i + 2 < argc; i += 3)
        floors.push_back({argv[i], argv[i + 1], argv[i + 2], {}, {}});
    std::vector<double> programMs, programMb;
    // One warm-up of each, then in turns, so that all see the same state of the system.
    Run run{};
    bool warm = RunOnce(argv[2], run);
    for (const Floor& floor : floors)
        warm = warm && RunOnce(floor.program, run);
    if (!warm) {
        std::fprintf(stderr, "a program did not show its window\n");
        return 1;
    }
    for (int i = 0; i < runs; ++i) {
        if (!RunOnce(argv[2], run))
            return 1;
        programMs.push_back(run.ms);
        programMb.push_back(run.mb);
        for (Floor& floor : floors) {
            if (!RunOnce(floor.program, run))
                return 1;
            floor.ms.push_back(run.ms);
            floor.mb.push_back(run.mb);
        }
    }
    for (const Floor& floor : floors)
        std::printf("ROW|Windows start-up to shown window, then closed|%.6g|%s|%.6g|ms|%s\n",
                    Median(programMs), floor.name, Median(floor.ms), floor.budget);
    for (const Floor& floor : floors)
        std::printf("ROW|Windows start-up peak memory|%.6g|%s|%.6g|MB|%s\n", Median(programMb),
                    floor.name, Median(floor.mb), floor.budget);
    return 0;
}
