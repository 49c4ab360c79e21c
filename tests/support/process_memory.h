// This process's memory as the kernel counts it, for the tests and benches
// that measure what a piece of work takes.
#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

// A field of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:", ...); 0
// when the field is missing.
inline long status_kilobytes(const char *field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

// Starts the peak resident memory (VmHWM) afresh, so that it covers only
// what follows.
inline void reset_peak_memory() { std::ofstream("/proc/self/clear_refs") << "5"; }
