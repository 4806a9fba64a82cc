#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

#if defined (__SSE2__) || defined (_M_X64)
 #include <emmintrin.h>
 #define ORVANEL_RAMP_SSE2 1
#else
 #define ORVANEL_RAMP_SSE2 0
#endif

/** A linear value smoother that steps exactly as juce::SmoothedValue<float, Linear> does: the
    same operations in the same order, so the same bits. Its state is open so that
    LinearRampLanes can run four of them side by side. */
class LinearRamp
{
public:
    LinearRamp() noexcept = default;
    explicit LinearRamp (float initialValue) noexcept : current (initialValue), target (initialValue) {}

    /** A new ramp length in seconds at a sample rate: floor (seconds x rate) steps. */
    void reset (double sampleRate, double rampLengthInSeconds) noexcept
    {
        jassert (sampleRate > 0 && rampLengthInSeconds >= 0);
        reset ((int) std::floor (rampLengthInSeconds * sampleRate));
    }

    /** A new ramp length in samples; stops a ramp under way at its target. */
    void reset (int numSteps) noexcept
    {
        stepsToTarget = numSteps;
        setCurrentAndTargetValue (target);
    }

    void setCurrentAndTargetValue (float newValue) noexcept
    {
        target = current = newValue;
        countdown = 0;
    }

    void setTargetValue (float newValue) noexcept
    {
        if (newValue == target)
            return;

        if (stepsToTarget <= 0)
        {
            setCurrentAndTargetValue (newValue);
            return;
        }

        target = newValue;
        countdown = stepsToTarget;
        step = (target - current) / (float) countdown;
    }

    float getNextValue() noexcept
    {
        if (! isSmoothing())
            return target;

        --countdown;

        if (isSmoothing())
            current += step;
        else
            current = target;

        return current;
    }

    bool isSmoothing() const noexcept { return countdown > 0; }
    float getCurrentValue() const noexcept { return current; }
    float getTargetValue() const noexcept { return target; }

private:
    friend struct LinearRampLanes;

    float current = 0.0f, target = 0.0f, step = 0.0f;
    int countdown = 0, stepsToTarget = 0;
};

/** Four LinearRamps side by side, each taking a new target and handing out its next value in
    one step: setTargetValue then getNextValue of each, lane for lane. IEEE subtraction, division
    and addition round each lane as the scalar operation does, so the lanes give the ramps' own
    bits while the four divisions cost one. */
struct LinearRampLanes
{
    static constexpr int numLanes = 4;
    /** The activeLanes mask of next() for every lane. */
    static constexpr int allLanes = (1 << numLanes) - 1;
    using Ramps = LinearRamp* const[numLanes];

   #if ORVANEL_RAMP_SSE2
    /** Takes the ramps' state into the lanes. */
    void load (const Ramps& ramps) noexcept
    {
        alignas (16) float cur[numLanes], tgt[numLanes], stp[numLanes], div[numLanes];
        alignas (16) int cd[numLanes], steps[numLanes];

        for (int k = 0; k < numLanes; ++k)
        {
            const auto& r = *ramps[k];
            cur[k] = r.current;
            tgt[k] = r.target;
            stp[k] = r.step;
            cd[k] = r.countdown;
            steps[k] = r.stepsToTarget;
            // A lane without a ramp takes its targets at once and never divides: any divisor does.
            div[k] = r.stepsToTarget > 0 ? (float) r.stepsToTarget : 1.0f;
        }

        current = _mm_load_ps (cur);
        target = _mm_load_ps (tgt);
        step = _mm_load_ps (stp);
        divisor = _mm_load_ps (div);
        countdown = _mm_load_si128 (reinterpret_cast<const __m128i*> (cd));
        stepsToTarget = _mm_load_si128 (reinterpret_cast<const __m128i*> (steps));
        stepsLeftAfterRestart = _mm_sub_epi32 (stepsToTarget, _mm_set1_epi32 (1));
        const auto longRampLanes = _mm_movemask_ps (_mm_castsi128_ps (_mm_cmpgt_epi32 (stepsLeftAfterRestart,
                                                                                       _mm_setzero_si128())));
        allRampsLong = longRampLanes == allLanes;
    }

    /** Hands the lanes' state back to the ramps. */
    void store (const Ramps& ramps) const noexcept
    {
        alignas (16) float cur[numLanes], tgt[numLanes], stp[numLanes];
        alignas (16) int cd[numLanes];
        _mm_store_ps (cur, current);
        _mm_store_ps (tgt, target);
        _mm_store_ps (stp, step);
        _mm_store_si128 (reinterpret_cast<__m128i*> (cd), countdown);

        for (int k = 0; k < numLanes; ++k)
        {
            auto& r = *ramps[k];
            r.current = cur[k];
            r.target = tgt[k];
            r.step = stp[k];
            r.countdown = cd[k];
        }
    }

    /** One step of every lane whose bit is set in activeLanes (bit k: lane k): the new targets
        (lane 0 first) in, the next values out. Lanes left out keep their state; their output is undefined. */
    forcedinline void next (float t0, float t1, float t2, float t3, int activeLanes, float (&out)[numLanes]) noexcept
    {
        // Put together in registers: four narrow stores read back as one wide load would stall.
        const auto v = _mm_setr_ps (t0, t1, t2, t3);
        const auto differs = _mm_cmpneq_ps (v, target);

        // The usual case, every lane restarted on a ramp longer than one step: the division's
        // chain alone, without the selections of the general case below.
        if (activeLanes == allLanes && allRampsLong && _mm_movemask_ps (differs) == allLanes)
        {
            target = v;
            step = _mm_div_ps (_mm_sub_ps (v, current), divisor);
            countdown = stepsLeftAfterRestart;
            current = _mm_add_ps (current, step);
            _mm_storeu_ps (out, current);
            return;
        }

        const auto zero = _mm_setzero_si128();
        const auto active = laneMask (activeLanes);
        const auto activeF = _mm_castsi128_ps (active);

        // setTargetValue: a changed target restarts the ramp (or, without one, jumps there).
        const auto changed = _mm_and_ps (differs, activeF);
        const auto ramped = _mm_castsi128_ps (_mm_cmpgt_epi32 (stepsToTarget, zero));
        const auto restart = _mm_and_ps (changed, ramped);
        const auto jump = _mm_andnot_ps (ramped, changed);
        target = select (changed, v, target);
        current = select (jump, v, current);
        step = select (restart, _mm_div_ps (_mm_sub_ps (target, current), divisor), step);
        countdown = select (_mm_castps_si128 (restart), stepsToTarget,
                            select (_mm_castps_si128 (jump), zero, countdown));

        // getNextValue: step on while the countdown runs, land on the target when it ends.
        const auto smoothing = _mm_and_si128 (_mm_cmpgt_epi32 (countdown, zero), active);
        countdown = _mm_sub_epi32 (countdown, _mm_and_si128 (smoothing, _mm_set1_epi32 (1)));
        const auto stillSmoothing = _mm_castsi128_ps (_mm_and_si128 (_mm_cmpgt_epi32 (countdown, zero), smoothing));
        const auto landed = _mm_andnot_ps (stillSmoothing, _mm_castsi128_ps (smoothing));
        current = select (stillSmoothing, _mm_add_ps (current, step), select (landed, target, current));

        _mm_storeu_ps (out, select (_mm_castsi128_ps (smoothing), current, target));
    }

private:
    static __m128 select (__m128 mask, __m128 a, __m128 b) noexcept
    {
        return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
    }

    static __m128i select (__m128i mask, __m128i a, __m128i b) noexcept
    {
        return _mm_or_si128 (_mm_and_si128 (mask, a), _mm_andnot_si128 (mask, b));
    }

    static __m128i laneMask (int activeLanes) noexcept
    {
        const auto laneBits = _mm_setr_epi32 (1, 2, 4, 8);
        return _mm_cmpeq_epi32 (_mm_and_si128 (_mm_set1_epi32 (activeLanes), laneBits), laneBits);
    }

    __m128 current, target, step, divisor;
    __m128i countdown, stepsToTarget, stepsLeftAfterRestart;
    bool allRampsLong = false;
   #else
    void load (const Ramps& ramps) noexcept
    {
        for (int k = 0; k < numLanes; ++k)
            lanes[k] = *ramps[k];
    }

    void store (const Ramps& ramps) const noexcept
    {
        for (int k = 0; k < numLanes; ++k)
            *ramps[k] = lanes[k];
    }

    void next (float t0, float t1, float t2, float t3, int activeLanes, float (&out)[numLanes]) noexcept
    {
        const float newTargets[] = { t0, t1, t2, t3 };

        for (int k = 0; k < numLanes; ++k)
        {
            if ((activeLanes & (1 << k)) != 0)
            {
                lanes[k].setTargetValue (newTargets[k]);
                out[k] = lanes[k].getNextValue();
            }
        }
    }

private:
    LinearRamp lanes[numLanes];
   #endif
};
