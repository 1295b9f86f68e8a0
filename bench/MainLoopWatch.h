#pragma once
// A watchdog on the GUI thread's main loop: the longest time the thread spent away from it,
// from the moment one loop iteration's poll returned to the moment the next iteration began.
// A synchronous wait inside a handler (the web engine waiting for a frame, a blocking call)
// shows up in it whole.
//
// On a busy machine a stretch away from the loop is also made of time spent waiting for a
// CPU, which says nothing about the program. The thread's own schedstat splits each stretch:
// time on a CPU, time runnable but waiting for one, and the rest, time asleep. A wait inside
// the program (for another process, a lock, a pipe) is time asleep; the figure to read on a
// loaded machine is the longest asleep.
//
// The watch is a source that never dispatches: its prepare runs at the start of every
// iteration and its check right after the poll. It has the highest priority, so the loop
// always prepares and checks it first (the loop stops preparing lower priorities once a
// higher one is ready). Nested loops (a modal dialog) count as coming back.

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace bench {

class MainLoopWatch {
public:
    MainLoopWatch() {
        static GSourceFuncs funcs = {&Prepare, &Check, &Dispatch, nullptr, nullptr, nullptr};
        FSource = g_source_new(&funcs, sizeof(TSource));
        reinterpret_cast<TSource *>(FSource)->Self = this;
        g_source_set_priority(FSource, G_PRIORITY_HIGH - 1000);
        g_source_set_name(FSource, "main-loop watch");
        g_source_attach(FSource, nullptr);
        Reset();
    }
    ~MainLoopWatch() {
        g_source_destroy(FSource);
        g_source_unref(FSource);
    }
    MainLoopWatch(const MainLoopWatch &) = delete;
    MainLoopWatch &operator=(const MainLoopWatch &) = delete;

    // Starts a new reading: the thread counts as being in the loop now.
    void Reset() {
        FBack = Now();
        FLongest = FLongestAsleep = 0;
    }
    // The longest stretch away from the loop since Reset, in milliseconds.
    double LongestMs() const { return double(FLongest) / 1e6; }
    // The longest time asleep within one such stretch, in milliseconds.
    double LongestAsleepMs() const { return double(FLongestAsleep) / 1e6; }

    // One stretch away from the loop: when it began and ended on the monotonic clock (the
    // clock of g_get_monotonic_time and std::chrono::steady_clock), and how long of it the
    // thread was asleep, all in microseconds.
    struct Stretch {
        gint64 Begin = 0, End = 0, Asleep = 0;
    };
    // Told of every stretch of at least `atLeastUs`.
    void Report(gint64 atLeastUs, std::function<void(const Stretch &)> to) {
        FReportAtLeast = atLeastUs * 1000;
        FReport = std::move(to);
    }

private:
    struct TSource {
        GSource Base;
        MainLoopWatch *Self;
    };
    struct TStamp {
        gint64 Wall = 0, OnCpu = 0, Queued = 0; // nanoseconds
    };
    static TStamp Now() {
        TStamp t;
        t.Wall = g_get_monotonic_time() * 1000;
        if (FILE *f = std::fopen("/proc/thread-self/schedstat", "r")) {
            long long run = 0, wait = 0;
            if (std::fscanf(f, "%lld %lld", &run, &wait) == 2)
                t.OnCpu = run, t.Queued = wait;
            std::fclose(f);
        }
        return t;
    }
    static gboolean Prepare(GSource *s, gint *timeout) {
        MainLoopWatch *self = reinterpret_cast<TSource *>(s)->Self;
        const TStamp now = Now();
        const gint64 away = now.Wall - self->FBack.Wall;
        const gint64 asleep =
            away - (now.OnCpu - self->FBack.OnCpu) - (now.Queued - self->FBack.Queued);
        self->FLongest = std::max(self->FLongest, away);
        self->FLongestAsleep = std::max(self->FLongestAsleep, asleep);
        if (self->FReport && away >= self->FReportAtLeast)
            self->FReport({self->FBack.Wall / 1000, now.Wall / 1000, asleep / 1000});
        *timeout = -1;
        return FALSE;
    }
    static gboolean Check(GSource *s) {
        reinterpret_cast<TSource *>(s)->Self->FBack = Now();
        return FALSE;
    }
    static gboolean Dispatch(GSource *, GSourceFunc, gpointer) { return G_SOURCE_CONTINUE; }

    GSource *FSource = nullptr;
    TStamp FBack;        // when the loop last handed the thread out
    gint64 FLongest = 0; // nanoseconds
    gint64 FLongestAsleep = 0;
    gint64 FReportAtLeast = 0;
    std::function<void(const Stretch &)> FReport;
};

} // namespace bench
