#pragma once

#include "parameters/ParameterIds.h"
#include "ui/AnimatedOrvanelTextButton.h"
#include "ui/InteractiveSlider.h"
#include "ui/VoskBpmAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

/** One engine's controls: its six linear sliders and their captions, its pan and level knobs
    and their captions, its five buttons, the attachments that bind them to the engine's
    parameters, and the rate knob's and waveform button's own logic. The window holds one per
    engine, built from the engine's index and the parameter state.

    The window adds the children itself, kind by kind and engine One before Two, so that its
    stacking order stays one list for the whole window. Message thread only, except
    showsParameter. */
class EngineControls
{
public:
    EngineControls (int engineIndex, juce::AudioProcessorValueTreeState& state);
    ~EngineControls();

    int getIndex() const noexcept { return index; }
    juce::String parameterId (ID::EngineParam param) const { return ID::engine (param, index); }

    /** True for the ids whose changes the window shows on this engine's buttons. Any thread:
        compares with ids made at construction and allocates nothing. */
    bool showsParameter (const juce::String& id) const noexcept { return id == timeId || id == waveformId; }

    struct SliderRef { InteractiveSlider* slider; juce::String parameterId; };
    /** rate, depth, detune, weave, space, swirl, pan, level, with the parameter each controls
        (the rate knob's hertz id, whichever parameter it is attached to now). */
    std::vector<SliderRef> sliders();
    std::array<InteractiveSlider*, 6> linearSliders();
    std::array<InteractiveSlider*, 2> knobs();
    /** power, phase, time, waveform, vosk. */
    std::array<AnimatedOrvanelTextButton*, 5> buttons();
    std::array<juce::Label*, 6> sliderCaptions();
    std::array<juce::Label*, 2> knobCaptions();

    //==============================================================================
    // Construction steps, in the order the window runs them.
    using WaveformMenuOpener = std::function<void (juce::Button& anchor, const juce::String& waveformId)>;
    /** Looks, icons and texts of the buttons; a right click on the waveform button calls openMenu. */
    void setUpButtons (juce::LookAndFeel& buttonLook, WaveformMenuOpener openMenu);
    void applyButtonColours();
    void attachButtons();
    void setUpSliders (juce::LookAndFeel& linearLook, juce::LookAndFeel& knobLook);
    void attachSliders();
    /** Sets the captions' texts and links each linear slider to its caption. */
    void setUpCaptions();
    /** Held space and swirl knobs report it: setHeld (isSpace, held). */
    void installKnobHeldActions (std::function<void (bool isSpace, bool held)> setHeld);
    /** Installs the knobs' own value-to-text and text-to-value functions. */
    void installKnobTexts();

    //==============================================================================
    // What the window's button dispatch and parameter updates ask of one engine.
    enum class Click { none, time, waveform };
    Click clickOn (const juce::Button* button) const noexcept;

    /** Attaches the rate knob to its hertz or note-division parameter, as the time switch says. */
    void rebuildRateAttachment();
    /** The time button reads "BPM" or "Hz" as its parameter says. */
    void showTimeSwitch();
    /** The waveform button shows its parameter's waveform. */
    void showWaveform();
    /** The next waveform, after the last the first, as one gesture. */
    void cycleWaveform();

    juce::Button& getWaveformButton() noexcept { return waveformButton; }
    InteractiveSlider& getRateSlider() noexcept { return rateSlider; }

    //==============================================================================
    // Tear-down steps.
    void clearCallbacks();
    void destroyAttachments();

    /** Clears the button's text and shows the icon of waveform round (value), clamped to the waveforms. */
    static void setWaveformIcon (juce::Button& button, float value);

private:
    float rawValue (const juce::String& id, float fallback = 0.0f) const;
    bool isTimeSynced() const;

    const int index;
    juce::AudioProcessorValueTreeState& state;
    const juce::String timeId, waveformId;

    InteractiveSlider rateSlider, depthSlider, detuneSlider, weaveSlider, spaceSlider, swirlSlider;
    InteractiveSlider panSlider, levelSlider;

    AnimatedOrvanelTextButton powerButton, phaseButton, timeButton, waveformButton, voskButton;

    juce::Label rateCaption, depthCaption, detuneCaption, weaveCaption, spaceCaption, swirlCaption;
    juce::Label panCaption, levelCaption;

    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    std::vector<std::unique_ptr<ButtonAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<SliderAttachment>> sliderAttachments;
    std::unique_ptr<SliderAttachment> rateSliderAttachment;
    std::unique_ptr<VoskBpmAttachment> rateBpmAttachment;
    juce::String attachedRateId;

    friend struct EditorInspector;   // tests read the children through it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EngineControls)
};
