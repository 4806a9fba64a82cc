#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tovrin::ui
{

/** A transparent layer over the whole editor that holds one dialog, dims what lies beneath with a
    black backdrop, swallows clicks aimed below it and fades dialog and backdrop in and out over
    250 ms. Hosts stacked in the same parent hand one backdrop between them, so the window is never
    dimmed twice. Message thread only. */
class ModalTransitionHost : public juce::Component,
                            public juce::Timer
{
public:
    static constexpr double fadeDurationMs = 250.0;
    static constexpr int timerIntervalMs = 16;
    /** A full backdrop darkens by this much: black at alpha 140. */
    static constexpr float backdropOpacity = 0.55f;

    /** Takes ownership of content (which may be null). */
    explicit ModalTransitionHost (juce::Component* content);
    ~ModalTransitionHost() override;

    /** Fades content and backdrop in; takes over the backdrop of a host already open in the same
        parent at its current level. Ignored once the host is closing. */
    void fadeIn();

    /** Fades out and then calls completion once. The completion may delete the host. A second call
        is ignored and its completion discarded unseen. */
    void fadeOut (std::function<void()> completion);

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    juce::Component* getContent() const noexcept        { return content.get(); }
    bool isClosing() const noexcept                      { return closing; }
    bool paintsBackdrop() const noexcept                 { return ownsBackdrop; }
    float getBackdropLevel() const noexcept              { return backdropLevel; }

private:
    /** High-resolution milliseconds from the interface clock, which tests can stop and step. */
    static double now();
    static float smoothstep (float t) noexcept           { return t * t * (3.0f - 2.0f * t); }

    std::unique_ptr<juce::Component> content;
    std::function<void()> onFadeOutComplete;
    double fadeStartMs = 0.0;
    float contentAlphaAtFadeOut = 0.0f;
    float backdropFrom = 0.0f;
    float backdropLevel = 0.0f;
    bool closing = false;
    bool ownsBackdrop = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalTransitionHost)
};

} // namespace tovrin::ui
