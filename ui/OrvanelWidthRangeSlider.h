#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** Track position (0..1) of a cut-off: two logarithmic halves, 10 Hz .. 2 kHz .. 20 kHz. */
double rangeHzToPosition (double hz) noexcept;

/** The inverse of rangeHzToPosition; positions are clamped to 0..1. */
double rangePositionToHz (double position) noexcept;

/** "4.5kHz", "10kHz", "1.23kHz", "250Hz": two decimals at most above 1 kHz, whole hertz below. */
juce::String formatRangeHz (double hz);

/** A horizontal two-handle control over a pair of cut-off parameters (a low one such as "hpf"
    and a high one such as "lpf"). The left handle moves the low frequency, the right handle the
    high one, and dragging between them moves both. It writes the parameters directly (no
    attachments), keeps the high frequency at least 10 % (20 Hz) above the low one, follows
    parameter changes from any thread, and can show the range in a linked caption label.
    Alt-click returns both parameters to their defaults. Message thread only, except
    parameterChanged. */
class OrvanelWidthRangeSlider : public juce::Component,
                                public juce::AudioProcessorValueTreeState::Listener,
                                public juce::AsyncUpdater,
                                public juce::Timer
{
public:
    enum DragMode { none = 0, lowHandle = 1, highHandle = 2, bothHandles = 3 };

    static constexpr float minimumLowHz = 10.0f;
    static constexpr float maximumHighHz = 20000.0f;
    static constexpr float grabDistancePx = 18.0f;

    OrvanelWidthRangeSlider (juce::AudioProcessorValueTreeState& state,
                             const juce::String& lowParamId,
                             const juce::String& highParamId);
    ~OrvanelWidthRangeSlider() override;

    /** Links the label that shows the range while the control is used; the label's current
        text is what it returns to afterwards. The label is not owned. */
    void setCaptionLabel (juce::Label* label);

    /** Pictures of the handles, drawn unscaled and centred on the handle points; without one a
        handle is half of a white 48 px circle. */
    void setHandleImages (const juce::Image& lowPicture, const juce::Image& highPicture);

    /** An optional white line along the track, offset vertically from the handle centres. */
    bool showCentreLine = false;
    int centreLineOffset = 0;

    float getLowHz() const noexcept        { return lowHz; }
    float getHighHz() const noexcept       { return highHz; }
    int getDragMode() const noexcept       { return dragMode; }
    bool isDragging() const noexcept       { return dragging; }
    bool isRangeShown() const noexcept     { return valueShown; }
    int getDisplayState() const noexcept   { return displayState; }

    /** The track in component coordinates and the handle centres on it. */
    juce::Rectangle<int> getTrackBounds() const;
    float getHandleX (float hz) const;
    float getHandleY() const;

    /** The range as the caption shows it, e.g. "4.5kHz to 9.5kHz". */
    juce::String getRangeText() const;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** Any thread: only schedules a refresh on the message thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** The caption animation step (16 ms while a display runs); public so tests can step it. */
    void timerCallback() override;

    /** Message thread: refreshes from the parameters and the caption. */
    void handleAsyncUpdate() override;

private:
    void syncFromParameters();
    void setParameterHz (const juce::String& paramId, float hz);
    void resetToDefaults();
    void beginGesture (const juce::String& paramId);
    void endGesture (const juce::String& paramId);
    bool modeMovesLow() const noexcept     { return dragMode == lowHandle || dragMode == bothHandles; }
    bool modeMovesHigh() const noexcept    { return dragMode == highHandle || dragMode == bothHandles; }

    void showRangeValue (bool restart);
    void holdRangeValue();
    void setDisplayState (int newState);
    void drawHandle (juce::Graphics&, const juce::Image&, float x, float y, bool leftHalf) const;

    juce::AudioProcessorValueTreeState& state;
    const juce::String lowParamId, highParamId;

    float lowHz = 4500.0f, highHz = 9500.0f;
    int dragMode = none;
    float dragStartLowHz = 4500.0f, dragStartHighHz = 9500.0f;
    int dragStartX = 0;

    juce::Component::SafePointer<juce::Label> captionLabel;
    juce::String captionText;
    int displayState = 0;
    juce::uint32 displayStateStartMs = 0;
    bool valueShown = false;
    bool dragging = false;

    juce::Image lowHandleImage, highHandleImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvanelWidthRangeSlider)
};
