#pragma once
// Reading a program's processes from /proc, shared by the benchmark programs: who is whose
// parent, the tree below a process, each process's memory (smaps_rollup) and its threads' time
// on a CPU (schedstat, in nanoseconds: /proc/PID/stat's clock ticks are too coarse for an
// idle page).

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace bench {

// The parent of a live process (not a zombie); 0 when it is gone or cannot be read.
inline pid_t ParentOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return 0;
    // The name in parentheses may hold spaces; the fields after its closing one are fixed.
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    long long ppid = 0;
    if (!(rest >> state >> ppid) || state == "Z")
        return 0;
    return pid_t(ppid);
}

inline bool Alive(pid_t pid) {
    return ParentOf(pid) != 0;
}

// Every live process's parent (zombies left out).
inline std::map<pid_t, pid_t> Parents() {
    std::map<pid_t, pid_t> out;
    DIR *d = opendir("/proc");
    if (!d)
        return out;
    while (dirent *e = readdir(d)) {
        char *end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        if (pid <= 0 || !end || *end)
            continue;
        if (const pid_t parent = ParentOf(pid_t(pid)))
            out[pid_t(pid)] = parent;
    }
    closedir(d);
    return out;
}

// The processes below `roots` (and `roots` themselves where still alive).
inline std::set<pid_t> TreeOf(std::set<pid_t> roots, const std::map<pid_t, pid_t> &parents) {
    std::set<pid_t> tree;
    for (pid_t r : roots)
        if (parents.count(r))
            tree.insert(r);
    for (bool grew = true; grew;) {
        grew = false;
        for (auto [pid, parent] : parents)
            if (!tree.count(pid) && (tree.count(parent) || roots.count(parent)))
                tree.insert(pid), grew = true;
    }
    return tree;
}

struct ProcessMemory {
    double PssMb = 0, RssMb = 0;
    bool Read = false; // the process could be read
};

inline ProcessMemory MemoryOf(pid_t pid) {
    ProcessMemory m;
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line, key;
    long long kb = 0;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        if (!(ls >> key >> kb))
            continue;
        if (key == "Rss:")
            m.RssMb += kb / 1024.0, m.Read = true;
        else if (key == "Pss:")
            m.PssMb += kb / 1024.0;
    }
    return m;
}

inline std::string Comm(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// Each thread's time on a CPU so far, in seconds. A thread that has ended takes its time with
// it; an idle page keeps its threads.
inline std::map<pid_t, double> ThreadCpuSeconds(pid_t pid) {
    std::map<pid_t, double> threads;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *d = opendir(tasks.c_str());
    if (!d)
        return threads;
    while (dirent *e = readdir(d)) {
        const long tid = std::strtol(e->d_name, nullptr, 10);
        if (tid <= 0)
            continue;
        std::ifstream in(tasks + "/" + e->d_name + "/schedstat");
        unsigned long long ns = 0;
        if (in >> ns)
            threads[pid_t(tid)] = double(ns) / 1e9;
    }
    closedir(d);
    return threads;
}

} // namespace bench
