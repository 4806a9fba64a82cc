/*
 * Gives the tests reference access to a ChorusEngine's private LFO, swirl, space and delay-time
 * state, so a test can read it after any block or overwrite it before the next. Every accessor but
 * the last returns a reference into the engine passed in; the resting flag comes back by value and
 * can only be read.
 */
#pragma once

#include "engine/ChorusEngine.h"

/** The tests' way into a ChorusEngine's private state (the engine names it its friend). */
struct ChorusEngineProbe
{
    using E = ChorusEngine;

    static int& currentWaveform (E& e) { return e.currentWaveform; }
    static int& previousWaveform (E& e) { return e.previousWaveform; }
    static int& targetWaveform (E& e) { return e.targetWaveform; }
    static bool& waveformMorphing (E& e) { return e.waveformMorphing; }
    static E::Smoother& lfoRateHz (E& e) { return e.lfoRateHz; }
    static std::array<LfoVoice, LfoShapes::numVoices>& lfoVoices (E& e) { return e.lfoVoices; }
    static CoreDelayInputs& lfoOutputs (E& e) { return e.lfoOutputs; }
    static float& swirlSettled (E& e) { return e.swirlSettled; }
    static bool& swirlCrossfading (E& e) { return e.swirlCrossfading; }
    static E::Smoother& spaceJumpDip (E& e) { return e.spaceJumpDip; }
    static E::Smoother& stereoOffset (E& e) { return e.stereoOffset; }
    static E::Smoother& delayTimeLeft (E& e) { return e.delayTimeLeft; }
    static E::Smoother& delayTimeRight (E& e) { return e.delayTimeRight; }
    static bool& voskIdleSkipping (E& e) { return e.voskIdleSkipping; }
    /* Setting this false keeps the engine on the sample-by-sample core, which the resting-core
       test uses as its reference. */
    static bool& restingCoreAllowed (E& e) { return e.restingCoreAllowed; }
    static bool voskResting (const E& e) { return e.voskResting; }
};
