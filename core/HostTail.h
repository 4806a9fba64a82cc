#pragma once

#include <atomic>

/** The tail length the host is told. An engine whose swirl lets its feedback loop ring on by
    itself never falls silent after the input stops, so the tail is infinite while either
    engine's swirl is at or above the sustaining swirl of the engine's feedback law; otherwise
    the loop dies away within a fixed tail. */
class HostTail
{
public:
    static constexpr double finiteSeconds = 2.0;

    /** The swirl values (0..1) of engines One and Two; they outlive this object. */
    HostTail (const std::atomic<float>& swirlOne, const std::atomic<float>& swirlTwo);

    /** Infinite or finiteSeconds. Any thread: reads two atomics, allocates and locks nothing. */
    double seconds() const noexcept;
    bool isInfinite() const noexcept;

    /** True once for each change of the tail since the previous call; the caller tells the
        host. Called from one thread (the message thread). */
    bool takeChange() noexcept;

private:
    const std::atomic<float>& swirlOne;
    const std::atomic<float>& swirlTwo;
    const float sustainingSwirl;
    bool lastTakenInfinite = false;
};
