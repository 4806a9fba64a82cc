#pragma once

/** Tuning values that the processor holds, saves and restores for development builds.
    Nothing in the signal path reads them. */
struct DeveloperTuning
{
    float attackMs = 1.0f;
    float ratio = 6.0f;
    float kneeDb = 9.0f;
    float rmsBlend = 0.7f;
    float outputTrimDb = 0.0f;
    float tamerAmount = 50.0f;
    float tamerSpeed = 35.0f;
    float tamerSharpness = 50.0f;
    float silkDriveDb = 16.0f;
    float silkMix = 100.0f;
    int silkMode = 0;
    bool silkContain = false;
};
