#pragma once

#include <chrono>
#include <ctime>

#include <juce_core/juce_core.h>

/** CPU time of the calling thread in seconds: blocks timed with it leave out the time the
    scheduler gave to other processes, which on a busy machine would swamp a single block.
    Elsewhere than Linux and macOS, wall-clock time. */
inline double threadCpuSeconds() noexcept
{
   #if JUCE_LINUX || JUCE_MAC
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
   #else
    return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
   #endif
}
