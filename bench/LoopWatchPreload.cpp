// The main-loop watch (MainLoopWatch.h) put into a program that knows nothing of it: bench_compare
// preloads this library into the launcher and the floor when asked (--watch), and each
// program's GUI thread then writes every stretch of 10 ms or more away from its main loop to
// the file named by TARVESSA_LOOP_WATCH, one line each: begin and end on the monotonic clock
// and the time asleep, in microseconds. The bench reads the stretches inside its own windows
// (start-up, hand-off) from there.

#include "bench/MainLoopWatch.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

bench::MainLoopWatch *gWatch = nullptr;
int gFd = -1;

[[gnu::constructor]] void StartWatch() {
    const char *path = std::getenv("TARVESSA_LOOP_WATCH");
    const bool wanted = path && *path;
    if (wanted)
        gFd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // The program's own helpers (the web processes) inherit its environment; only the program
    // the bench started is watched.
    unsetenv("LD_PRELOAD");
    unsetenv("TARVESSA_LOOP_WATCH");
    if (gFd < 0)
        return;
    gWatch = new bench::MainLoopWatch;
    gWatch->Report(10000, [](const bench::MainLoopWatch::Stretch &s) {
        char line[96];
        const int n =
            std::snprintf(line, sizeof line, "%lld %lld %lld\n", static_cast<long long>(s.Begin),
                          static_cast<long long>(s.End), static_cast<long long>(s.Asleep));
        if (n > 0 && write(gFd, line, size_t(n)) < 0)
            return;
    });
}

} // namespace
