#pragma once

#include "editor/DeferredCalls.h"
#include "parameters/ParameterIds.h"
#include "parameters/ParameterReferences.h"
#include "ui/AnimatedOrvanelTextButton.h"
#include "editor/SliderRef.h"
#include "ui/InteractiveSlider.h"
#include "ui/OrvanelButtonLAF.h"
#include "ui/PictureLookAndFeels.h"
#include "ui/VoskBpmAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

/** One engine's controls, built from the engine's parameter group: its six linear sliders and
    their captions, its pan and level knobs and their captions, its five buttons, their looks,
    the attachments that bind them, and what the rate knob, the time switch and the waveform
    button do. The window holds one per engine; the controls are children of the window, so
    that its stacking order stays one list, and the section places them itself.

    Message thread only, except showsParameter. */
class EngineControls : private juce::Button::Listener
{
public:
    /** Held space and swirl knobs report it: (isSpace, held). */
    using KnobHeldAction = std::function<void (bool isSpace, bool held)>;
    /** Shows a menu in a call-out anchored at a control of the window. */
    using MenuLauncher = std::function<void (std::unique_ptr<juce::Component> menu, juce::Component& anchor)>;

    /** Builds and binds the controls; addTo puts them into the window. deferredCalls are the
        window's: they go with it. */
    EngineControls (const EngineParameterReferences& parameters, DeferredCalls& deferredCalls,
                    KnobHeldAction setKnobHeld, MenuLauncher launchMenu);
    /** Lets go of everything it registered: callbacks, drags in progress (so the host is never
        left inside a gesture), attachments and looks. */
    ~EngineControls() override;

    /** Buttons, then sliders, then captions, as visible children of the window. */
    void addTo (juce::Component& window);
    /** Places the controls at the engine's columns of the fixed layout. */
    void layOut();

    int getIndex() const noexcept { return index; }
    juce::String parameterId (ID::EngineParam param) const { return ID::engine (param, index); }

    /** True for the ids whose changes the window shows on this engine's buttons. Any thread:
        compares with constant ids and allocates nothing. */
    bool showsParameter (const juce::String& id) const noexcept
    {
        return id == ID::engineId (ID::EngineParam::time, index) || id == ID::engineId (ID::EngineParam::waveform, index);
    }

    /** rate, depth, detune, weave, space, swirl, pan, level, with the parameter each controls
        (the rate knob's hertz id, whichever parameter it is attached to now). */
    std::vector<SliderRef> sliders();
    std::array<InteractiveSlider*, 6> linearSliders();
    std::array<InteractiveSlider*, 2> knobs();
    /** power, phase, time, waveform, vosk. */
    std::array<AnimatedOrvanelTextButton*, 5> buttons();
    std::array<juce::Label*, 6> sliderCaptions();
    std::array<juce::Label*, 2> knobCaptions();

    /** Installs the knobs' own value-to-text and text-to-value functions (again after every
        attachment, which puts its parameter's own texts into its slider). */
    void installKnobTexts();

    //==============================================================================
    // What the window's parameter updates ask of one engine.
    /** Attaches the rate knob to its hertz or note-division parameter, as the time switch says. */
    void rebuildRateAttachment();
    /** The time button reads "BPM" or "Hz" as its parameter says. */
    void showTimeSwitch();
    /** The waveform button shows its parameter's waveform. */
    void showWaveform();
    /** The next waveform, after the last the first, as one gesture. */
    void cycleWaveform();

    /** The waveform menu, anchored at the waveform button, with the current waveform marked. */
    void openWaveformMenu();
    /** A pick of the waveform menu: the waveform parameter set to index as one gesture. */
    void setWaveformParameter (int index);

    juce::Button& getWaveformButton() noexcept { return waveformButton; }
    InteractiveSlider& getRateSlider() noexcept { return rateSlider; }

    /** Clears the button's text and shows the icon of waveform round (value), clamped to the waveforms. */
    static void setWaveformIcon (juce::Button& button, float value);

    /** The waveform menu of a waveform parameter, anchored at its button; nothing without the
        parameter. */
    static void openWaveformMenu (juce::Button& anchor, juce::RangedAudioParameter* waveform, const MenuLauncher& launch);
    /** Sets a waveform parameter to index as one gesture; nothing without the parameter. */
    static void setWaveformParameter (juce::RangedAudioParameter* waveform, int index);

private:
    void buttonClicked (juce::Button*) override;

    void setUpButtons();
    void applyButtonColours();
    void attachButtons();
    void setUpSliders (KnobHeldAction setKnobHeld);
    void attachSliders();
    void setUpCaptions();
    bool isTimeSynced() const;

    const EngineParameterReferences& parameters;
    const int index;
    DeferredCalls& deferredCalls;
    MenuLauncher launchMenu;

    // The looks first, so that they outlive the controls that use them.
    OrvanelButtonLAF buttonLook;
    OrvanelHorizontalDotLAF sliderLook;
    OrvanelKnobLAF knobLook;

    InteractiveSlider rateSlider, depthSlider, detuneSlider, weaveSlider, spaceSlider, swirlSlider;
    InteractiveSlider panSlider, levelSlider;

    AnimatedOrvanelTextButton powerButton, phaseButton, timeButton, waveformButton, voskButton;

    juce::Label rateCaption, depthCaption, detuneCaption, weaveCaption, spaceCaption, swirlCaption;
    juce::Label panCaption, levelCaption;

    std::vector<std::unique_ptr<juce::ButtonParameterAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> sliderAttachments;
    std::unique_ptr<juce::SliderParameterAttachment> rateSliderAttachment;
    std::unique_ptr<VoskBpmAttachment> rateBpmAttachment;
    juce::String attachedRateId;

    friend struct EditorInspector;   // tests read the children through it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EngineControls)
};
