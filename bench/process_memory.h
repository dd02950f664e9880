// The process's memory: on the heap, and as Linux tells it, resident now and
// the peak since the last reset. Zero where the system does not say.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

inline double ResidentMegabytes()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * 4096.0 / (1024.0 * 1024.0);
}

// VmHWM: the most the process held resident since it started or since ResetPeakResident.
inline double PeakResidentMegabytes()
{
    double peak = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r"))
    {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "VmHWM:", 6) == 0)
                peak = std::atof(line + 6) / 1024.0;
        std::fclose(status);
    }
    return peak;
}

// Bytes the program holds on the heap; 0 where the C library does not say.
inline double HeapBytes()
{
#if defined(__GLIBC__)
    return static_cast<double>(mallinfo2().uordblks);
#else
    return 0;
#endif
}

// Hands freed memory back to the system and starts the peak afresh from what is resident now.
inline void ResetPeakResident()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w"))
    {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}
