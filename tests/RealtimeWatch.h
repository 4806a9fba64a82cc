#pragma once

#include <atomic>

/** Counts what one thread allocates, frees and locks while a Watch lives on it.

    A program that links RealtimeWatch.cpp has its C allocator, operator new/delete and
    pthread_mutex_lock replaced by forwarders to glibc's own that count on the watched thread
    only; everywhere else they just forward. The program's definitions are also what a plug-in
    module it loads calls, so the module's audio path is counted the same way. glibc only. */
namespace realtimewatch
{
    extern std::atomic<long> allocations;
    extern std::atomic<long> frees;
    extern std::atomic<long> locks;

    /** Sets the counts to zero and counts this thread's calls until it is destroyed. */
    struct Watch
    {
        Watch() noexcept;
        ~Watch();

        Watch (const Watch&) = delete;
        Watch& operator= (const Watch&) = delete;
    };
}
