#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The opaque, click-through bottom layer of the window: the background picture stretched over
    the bounds, with an optional second picture over it at an adjustable opacity. */
class SoftenBackgroundLayer : public juce::Component,
                              public juce::Timer
{
public:
    SoftenBackgroundLayer();
    ~SoftenBackgroundLayer() override;

    /** Both pictures share their pixel data with the caller's. baseAtUnitScale, if given, is
        renderBase (base, the layer's size), made ahead of time: at a display scale of 1 the
        layer copies it rather than resampling the base on every paint, with the same result. */
    void setImages (juce::Image base, juce::Image overlay, juce::Image baseAtUnitScale = {});

    /** The base picture as the layer paints it over bounds of this size at a display scale of
        1. Only draws into a new image, so it may run on any thread. */
    static juce::Image renderBase (const juce::Image& base, juce::Rectangle<int> size);

    /** Stops any overlay fade and shows the base picture alone. */
    void resetFade();

    float getOverlayOpacity() const noexcept { return overlayOpacity; }

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    /** Shown where no base picture is set. */
    static constexpr juce::uint32 emptyFillArgb = 0xFF1C1C1C;

private:
    bool canCopyBaseAtUnitScale (juce::Graphics& g) const;

    juce::Image baseImage, overlayImage, baseAtUnitScale;
    float overlayOpacity = 0.0f;
    float fadeFrom = 0.0f, fadeTo = 0.0f;
    juce::uint32 fadeStartMs = 0;
    int fadeDurationMs = 250;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoftenBackgroundLayer)
};
