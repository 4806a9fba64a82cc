#pragma once

#include <juce_graphics/juce_graphics.h>

/** The window's pictures, decoded from the embedded resources once per process and shared by
    every window (none of them draws into its pictures). Decoding the background takes longer
    than building the rest of the window, so the first window starts it on a worker thread
    before it builds its components and takes the result when it sets up its pictures. Both
    calls belong to the message thread. */
struct EditorPictures
{
    juce::Image background;                        // as stored: the window at twice its size
    juce::Image backgroundAtWindowSize;            // as the background layer draws it at scale 1
    juce::Image azureSliderDot, skyBlueSliderDot;  // 40 x 40
    juce::Image blueKnob, azureKnob, skyBlueKnob;  // 64 x 64

    /** Starts decoding on a worker thread unless it has started already. */
    static void prefetch();

    /** The pictures, waiting for the worker thread if it is still decoding (or decoding here
        if nothing started it). */
    static const EditorPictures& get();
};
