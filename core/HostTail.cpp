/*
 * Reports the host tail from the two engines' swirl atomics. It is infinite while either swirl
 * reaches the feedback law's sustaining swirl, otherwise it is finiteSeconds. takeChange compares
 * the current answer with the one it last took, so each flip is reported once.
 */
#include "core/HostTail.h"

#include "engine/FeedbackLaw.h"

#include <limits>

HostTail::HostTail (const std::atomic<float>& one, const std::atomic<float>& two)
    : swirlOne (one), swirlTwo (two), sustainingSwirl (FeedbackLaw::sustainingSwirl())
{
    // Seeding with the current state means the first takeChange reports no change.
    lastTakenInfinite = isInfinite();
}

bool HostTail::isInfinite() const noexcept
{
    return swirlOne.load (std::memory_order_relaxed) >= sustainingSwirl
        || swirlTwo.load (std::memory_order_relaxed) >= sustainingSwirl;
}

double HostTail::seconds() const noexcept
{
    // JUCE's VST 3 client turns infinity into the format's infinite tail.
    return isInfinite() ? std::numeric_limits<double>::infinity() : finiteSeconds;
}

bool HostTail::takeChange() noexcept
{
    const auto infinite = isInfinite();
    const auto changed = infinite != lastTakenInfinite;
    lastTakenInfinite = infinite;
    return changed;
}
