/*
 * Gives tests static accessors that return references to ToneStages' private smoothers, filter
 * pairs and idle-skipping switch, so a test can read or change the live state of a stages object
 * it holds. The per-stage idle flags are pointers to members, used on an object as
 * stages.*ToneStagesProbe::satIdle. A returned reference stays valid only while that object lives.
 */
#pragma once

#include "engine/ToneStages.h"

/** The tests' way into ToneStages' private state (the stages name it their friend). */
struct ToneStagesProbe
{
    using T = ToneStages;
    using IdleFlag = bool T::*;

    static T::Smoother& hpfOn (T& t) { return t.hpfOn; }
    static T::Smoother& hpfHz (T& t) { return t.hpfHz; }
    static T::Smoother& width (T& t) { return t.width; }
    static T::Smoother& vintageAmount (T& t) { return t.vintageAmount; }
    /* Returns the whole two-element array by reference, so [0] and [1] reach the very filters the
       stages run. */
    static Biquad (&vintageLowShelf (T& t))[2] { return t.vintageLowShelf; }
    static Biquad (&vintageHighShelf (T& t))[2] { return t.vintageHighShelf; }
    static T::SvFilter (&highPassFilter (T& t))[2] { return t.highPassFilter; }
    static T::SvFilter (&lowPassFilter (T& t))[2] { return t.lowPassFilter; }
    static bool& idleSkipping (T& t) { return t.idleSkipping; }

    static constexpr IdleFlag depthIdle = &T::depthIdle;
    static constexpr IdleFlag tiltIdle = &T::tiltIdle;
    static constexpr IdleFlag vintageIdle = &T::vintageIdle;
    static constexpr IdleFlag vintageColourIdle = &T::vintageColourIdle;
    static constexpr IdleFlag satIdle = &T::satIdle;
    static constexpr IdleFlag hpfIdle = &T::hpfIdle;
    static constexpr IdleFlag lpfIdle = &T::lpfIdle;
};
