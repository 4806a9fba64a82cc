#pragma once

#include <juce_graphics/juce_graphics.h>

/** The window's pictures, decoded from the embedded resources once per process, on first use,
    and shared by every window (none of them draws into its pictures): reopening the window, or
    opening a second instance's, costs no decoding. Kept until JUCE's GUI shuts down. */
struct EditorPictures
{
    juce::Image background;                        // as stored: the window at twice its size
    juce::Image backgroundAtWindowSize;            // as the background layer draws it at scale 1
    juce::Image azureSliderDot, skyBlueSliderDot;  // 40 x 40
    juce::Image blueKnob, azureKnob, skyBlueKnob;  // 64 x 64

    /** The pictures, decoded on the first call. Message thread. */
    static const EditorPictures& get();

    /** Decodes a fresh set (what the first call of get costs; for benchmarks). */
    static EditorPictures decode();
};
