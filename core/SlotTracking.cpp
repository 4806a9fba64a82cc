/*
 * Keeps, per slot, a baseline of display-rounded parameter values and a 64-bit mask of the
 * parameters that now read differently from it, plus a time window during which parameter changes
 * are not tracked. captureSlotBaseline records the baseline and clears the mask, parameterChanged
 * updates one bit per change, and refreshModifiedMask recomputes every bit. All three compare
 * values only after quantising them to each parameter's display resolution. The window's deadline
 * lives in trackingDeadlineMs and is read through the clock set by setMillisecondClock, with 0
 * meaning no window. Mask, baseline and path changes are reported through notifyStateChanged.
 */
#include "core/SlotBank.h"

#include "core/DisplayResolution.h"

// Modified marks: each slot's 64-bit mask has bit i set while slotParameterIds[i] reads
// differently on screen from the slot's baseline. parameterChanged runs on whichever thread
// changed the parameter, the audio thread included under host automation, so it only reads
// atomics, compares numbers and swaps the mask; it never allocates or locks.

namespace
{
    /** Windows longer than this are never asked for; bounding them lets a deadline be read
        correctly across the 49.7-day wrap of the 32-bit millisecond counter. */
    constexpr juce::uint32 longestSuppressionMs = 2000;

    /** Milliseconds from now until the deadline, or 0 when it is not ahead (0 means "none"). */
    juce::uint32 remainingMs (juce::uint32 deadline, juce::uint32 now) noexcept
    {
        if (deadline == 0)
            return 0;
        // Example: a deadline of 100 was set just before the counter wrapped, and now is
        // 4294967000. 100 − now wraps to 396, which is within 2000, so 396 ms remain. With a
        // deadline of 1000 and now at 1500, the difference wraps to about 4.29 billion and gives
        // 0.
        const auto remaining = deadline - now;  // modulo 2^32
        return remaining <= longestSuppressionMs ? remaining : 0;
    }
}

//==============================================================================
void SlotBank::parameterChanged (const juce::String& parameterID, float)
{
    {
        const auto now = nowMs();
        auto deadline = trackingDeadlineMs.load();
        // A change inside the window is ignored, and the mask keeps its previous bit.
        if (remainingMs (deadline, now) > 0)
            return;
        // An expired deadline is cleared so that, about 49.7 days later, the counter approaching
        // it again would not make it look ahead. If another thread has already stored a new
        // deadline, the exchange fails and leaves that deadline in place.
        if (deadline != 0)
            trackingDeadlineMs.compare_exchange_strong (deadline, 0);  // retire it before the counter wraps
    }

    const auto i = slotParameterIndexOf (parameterID);
    if (i < 0)
        return;

    const auto slot = (size_t) getActiveSlot();
    // Without a baseline there is nothing to compare against, so the mask stays as it is.
    if (! baselineValid[slot].load())
        return;

    const auto* parameter = slotParameters[(size_t) i];
    if (parameter == nullptr)
        return;

    const auto resolution = displayResolutionOfSlotIndex (i);
    const auto current = quantiseToDisplayResolution (*parameter, resolution, parameter->getValue());
    const bool same = isSameAtDisplayResolution (*parameter, resolution, current, slotBaseline[slot][(size_t) i].load());

    const auto bit = std::uint64_t (1) << i;
    // Each retry recomputes from the latest old value, so bits set or cleared by other threads
    // between the load and the exchange are kept.
    auto old = modifiedMask[slot].load();
    std::uint64_t updated;
    do
    {
        updated = same ? (old & ~bit) : (old | bit);
    } while (! modifiedMask[slot].compare_exchange_weak (old, updated));

    // Only a change between no marks and some marks is reported, so editing an already modified
    // slot further does not notify.
    if ((old == 0) != (updated == 0))
        notifyStateChanged();
}

//==============================================================================
void SlotBank::setMillisecondClock (MillisecondClock clock) noexcept
{
    millisecondClock = clock != nullptr ? clock : &juce::Time::getMillisecondCounter;
}

void SlotBank::suppressModifiedTracking (int ms) noexcept
{
    const auto now = nowMs();
    // The request is clamped to 0–2000 ms. A request of 0 never extends anything, since the loop
    // condition cannot hold.
    const auto window = (juce::uint32) juce::jlimit (0, (int) longestSuppressionMs, ms);
    auto target = now + window;
    if (target == 0)
        target = 1;  // 0 stands for "no deadline"

    auto current = trackingDeadlineMs.load();
    // This only lengthens a window. With 1500 ms still left, a request for 800 ms leaves the
    // deadline alone, while a request for 1800 ms replaces it. A failed exchange reloads current,
    // and the loop compares again.
    while (window > remainingMs (current, now))
        if (trackingDeadlineMs.compare_exchange_weak (current, target))
            break;
}

bool SlotBank::isModifiedTrackingSuppressed() const noexcept
{
    return remainingMs (trackingDeadlineMs.load(), nowMs()) > 0;
}

//==============================================================================
void SlotBank::captureSlotBaseline (int slot)
{
    slot = clampSlot (slot);

    for (size_t i = 0; i < (size_t) numSlotParameters; ++i)
        if (const auto* parameter = slotParameters[i])
            slotBaseline[(size_t) slot][i] = quantiseToDisplayResolution (*parameter, displayResolutionOfSlotIndex ((int) i),
                                                                          parameter->getValue());

    // The mask is cleared because every parameter now equals its freshly stored baseline.
    baselineValid[(size_t) slot] = true;
    modifiedMask[(size_t) slot] = 0;
    notifyStateChanged();
}

void SlotBank::refreshModifiedMask (int slot)
{
    slot = clampSlot (slot);

    if (! baselineValid[(size_t) slot].load())
    {
        modifiedMask[(size_t) slot] = 0;
        return;
    }

    std::uint64_t mask = 0;
    for (size_t i = 0; i < (size_t) numSlotParameters; ++i)
    {
        if (const auto* parameter = slotParameters[i])
        {
            const auto resolution = displayResolutionOfSlotIndex ((int) i);
            const auto current = quantiseToDisplayResolution (*parameter, resolution, parameter->getValue());
            if (! isSameAtDisplayResolution (*parameter, resolution, current, slotBaseline[(size_t) slot][i].load()))
                mask |= std::uint64_t (1) << i;
        }
    }

    // exchange installs the whole mask at once, and notification happens only if any bit differs
    // from before.
    if (modifiedMask[(size_t) slot].exchange (mask) != mask)
        notifyStateChanged();
}

void SlotBank::ensureSlotBaseline (int slot)
{
    slot = clampSlot (slot);

    if (baselineValid[(size_t) slot].load())
        return;

    // The path chosen here is the default preset if it resolves to a file, else the first listed
    // preset, else the default name anyway. The baseline itself still comes from the current
    // parameter values.
    auto& path = slotPresetPath[(size_t) slot];
    if (path.isEmpty())
    {
        if (presetFileExists (defaultPresetPath))
            path = defaultPresetPath;
        else if (const auto listed = presets.listPresets(); ! listed.isEmpty())
            path = listed[0];
        else
            path = defaultPresetPath;
    }

    captureSlotBaseline (slot);
}

std::uint64_t SlotBank::getModifiedMask (int slot) const noexcept
{
    return modifiedMask[(size_t) clampSlot (slot)].load();
}

//==============================================================================
juce::String SlotBank::getSlotPresetPath (int slot) const
{
    return slotPresetPath[(size_t) clampSlot (slot)];
}

void SlotBank::setSlotPresetPath (int slot, const juce::String& presetPath)
{
    auto& stored = slotPresetPath[(size_t) clampSlot (slot)];
    // The path is stored trimmed, so " a " after "a" counts as no change and raises no
    // notification.
    const auto trimmed = presetPath.trim();

    if (trimmed != stored)
    {
        stored = trimmed;
        notifyStateChanged();
    }
}

void SlotBank::notePresetLoaded (int slot, const juce::String& presetPath)
{
    setSlotPresetPath (slot, presetPath);
    captureSlotBaseline (slot);
}

bool SlotBank::presetFileExists (const juce::String& presetPath) const
{
    const auto file = presets.resolvePresetFile (presetPath);
    // An unresolved path comes back as a default File and is counted as missing.
    return file != juce::File() && file.existsAsFile();
}

//==============================================================================
void SlotBank::notifyStateChanged() noexcept
{
    // The counter goes up before the owner is told.
    stateChangeCounter.fetch_add (1);
    owner.slotsChanged();
}
