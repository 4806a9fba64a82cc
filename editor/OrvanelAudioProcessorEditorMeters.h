#pragma once

#include "editor/MeterBallistics.h"
#include "editor/OrvanelAudioProcessorEditor.h"
#include "ui/TovUiTicker.h"

/** A stereo peak meter: two columns of nine round LEDs (-40 dB at the bottom, -0.5 dB at the
    top). It polls the processor's published peaks on every tick of the shared ticker for its
    whole life and repaints only when a brightness changed visibly. Reads, never writes. */
class OrvanelAudioProcessorEditor::OrvanelLEDBar : public juce::Component,
                                                   public TovUiTicker::Client
{
public:
    explicit OrvanelLEDBar (OrvanelAudioProcessor& processor);
    ~OrvanelLEDBar() override;

    /** Displayed levels to rest, all LEDs dark, the current block counter taken as seen. */
    void resetMeter();

    void resized() override;
    void paint (juce::Graphics&) override;
    void tick() override;

    static constexpr int numLeds = MeterBallistics::LedMeterModel::numLeds;

    const MeterBallistics::LedMeterModel& getModel() const noexcept { return model; }
    juce::Rectangle<float> getLedBounds (int side, int led) const noexcept { return ledBounds[(size_t) side][(size_t) led]; }
    static juce::Colour ledColour (int led) noexcept;

    static constexpr juce::uint32 offColourArgb = 0xFF2D2D2D;

private:
    OrvanelAudioProcessor& processor;
    MeterBallistics::LedMeterModel model;
    std::array<std::array<juce::Rectangle<float>, numLeds>, 2> ledBounds {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvanelLEDBar)
};

/** A gain-reduction meter: one column of fifteen segments, -0.5 dB at the top growing down to
    -24 dB. Source 0 shows the limiter's reduction, 1 and 2 the processor's auxiliary values. */
class OrvanelAudioProcessorEditor::OrvanelGRBar : public juce::Component,
                                                  public TovUiTicker::Client
{
public:
    OrvanelGRBar (OrvanelAudioProcessor& processor, int source);
    ~OrvanelGRBar() override;

    void resetMeter();

    void resized() override;
    void paint (juce::Graphics&) override;
    void tick() override;

    static constexpr int numSegments = MeterBallistics::ReductionMeterModel::numSegments;
    static constexpr float segmentHeight = 9.6f;

    const MeterBallistics::ReductionMeterModel& getModel() const noexcept { return model; }
    juce::Rectangle<float> getSegmentBounds (int segment) const noexcept { return segmentBounds[(size_t) segment]; }

    static constexpr juce::uint32 offColourArgb = 0xFF414042;

private:
    OrvanelAudioProcessor& processor;
    int source = 0;
    MeterBallistics::ReductionMeterModel model;
    std::array<juce::Rectangle<float>, numSegments> segmentBounds {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvanelGRBar)
};
