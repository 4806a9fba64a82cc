#include "editor/EngineControls.h"

#include "editor/ControlStyle.h"
#include "editor/KnobTextFunctions.h"
#include "editor/SliderDragEnd.h"
#include "parameters/ParameterTable.h"

#include <cmath>

namespace
{
    using P = ID::EngineParam;

    constexpr int numWaveforms = ParameterTable::numWaveforms;
    constexpr float buttonFontHeight = 18.0f;
    constexpr float timeButtonFontHeight = 20.0f;

    const juce::Colour buttonDark { 0xFF231F20 };
    const juce::Colour buttonPale { 0xFFA3C1E2 };
    const juce::Colour buttonOffText { 0xFF6A9BD1 };
    const juce::Colour buttonHoverFill { 0xFFC5D4E5 };

    void install (InteractiveSlider& slider, const KnobTextFunctions& texts)
    {
        slider.setTextFromValueFunction (texts.valueToText);
        slider.setValueFromTextFunction (texts.textToValue);
        if (texts.decimals.has_value())
            slider.decimals = *texts.decimals;
    }

    /** Sets a parameter to a real value as one host gesture. */
    void setRealValueAsGesture (juce::RangedAudioParameter& parameter, float realValue)
    {
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (realValue));
        parameter.endChangeGesture();
    }
}

//==============================================================================
EngineControls::EngineControls (int engineIndex, juce::AudioProcessorValueTreeState& parameterState)
    : index (engineIndex == 0 ? 0 : 1),
      state (parameterState),
      timeId (ID::engine (P::time, index)),
      waveformId (ID::engine (P::waveform, index)),
      powerButton (ID::engine (P::power, index)),
      phaseButton (ID::engine (P::phase, index)),
      timeButton (timeId),
      waveformButton (waveformId),
      voskButton (ID::engine (P::vosk, index))
{
}

EngineControls::~EngineControls() = default;

std::vector<EngineControls::SliderRef> EngineControls::sliders()
{
    return { { &rateSlider, parameterId (P::rate) }, { &depthSlider, parameterId (P::depth) },
             { &detuneSlider, parameterId (P::detune) }, { &weaveSlider, parameterId (P::react) },
             { &spaceSlider, parameterId (P::space) }, { &swirlSlider, parameterId (P::swirl) },
             { &panSlider, parameterId (P::pan) }, { &levelSlider, parameterId (P::level) } };
}

std::array<InteractiveSlider*, 6> EngineControls::linearSliders()
{
    return { &rateSlider, &depthSlider, &detuneSlider, &weaveSlider, &spaceSlider, &swirlSlider };
}

std::array<InteractiveSlider*, 2> EngineControls::knobs()
{
    return { &panSlider, &levelSlider };
}

std::array<AnimatedOrvanelTextButton*, 5> EngineControls::buttons()
{
    return { &powerButton, &phaseButton, &timeButton, &waveformButton, &voskButton };
}

std::array<juce::Label*, 6> EngineControls::sliderCaptions()
{
    return { &rateCaption, &depthCaption, &detuneCaption, &weaveCaption, &spaceCaption, &swirlCaption };
}

std::array<juce::Label*, 2> EngineControls::knobCaptions()
{
    return { &panCaption, &levelCaption };
}

//==============================================================================
void EngineControls::setUpButtons (juce::LookAndFeel& buttonLook, WaveformMenuOpener openMenu)
{
    for (auto* b : buttons())
    {
        b->setClickingTogglesState (b != &waveformButton);
        b->setLookAndFeel (&buttonLook);
        b->setFontHeight (buttonFontHeight);
        b->setWantsKeyboardFocus (false);
    }

    for (auto* b : { &powerButton, &phaseButton, &voskButton })
        b->setButtonText ({});

    powerButton.getProperties().set ("orvanelIcon", "power");
    phaseButton.getProperties().set ("orvanelIcon", "phase");
    voskButton.getProperties().set ("orvanelIcon", "vosk");
    waveformButton.getProperties().set ("orvanelIcon", "wave");

    applyButtonColours();
    timeButton.setFontHeight (timeButtonFontHeight);
    timeButton.setButtonText (isTimeSynced() ? "BPM" : "Hz");
    setWaveformIcon (waveformButton, rawValue (waveformId));

    waveformButton.onRightClick = [this, openMenu = std::move (openMenu)] (const juce::MouseEvent&)
    {
        if (openMenu != nullptr)
            openMenu (waveformButton, waveformId);
    };
}

void EngineControls::applyButtonColours()
{
    for (auto* b : buttons())
    {
        b->setColours (buttonDark, buttonPale, buttonOffText, buttonPale);
        b->setHoverColours (buttonDark, buttonHoverFill, buttonOffText, buttonHoverFill);
    }

    // The time and waveform buttons keep dark text in every state.
    for (auto* b : { &timeButton, &waveformButton })
    {
        b->setColours (buttonDark, buttonPale, buttonDark, buttonPale);
        b->setHoverColours (buttonDark, buttonHoverFill, buttonDark, buttonHoverFill);
    }
}

void EngineControls::attachButtons()
{
    const std::pair<juce::Button*, P> bound[] {
        { &powerButton, P::power }, { &phaseButton, P::phase }, { &timeButton, P::time }, { &voskButton, P::vosk },
    };

    for (auto& [button, param] : bound)
        buttonAttachments.push_back (std::make_unique<ButtonAttachment> (state, parameterId (param), *button));
}

void EngineControls::setUpSliders (juce::LookAndFeel& linearLook, juce::LookAndFeel& knobLook)
{
    for (auto* s : linearSliders())
    {
        s->setSliderStyle (juce::Slider::LinearHorizontal);
        s->setLookAndFeel (&linearLook);
        ControlStyle::styleLinearValue (*s);
    }

    for (auto* s : knobs())
        ControlStyle::styleKnob (*s, knobLook);

    for (auto* s : { &depthSlider, &detuneSlider, &weaveSlider, &swirlSlider })
        ControlStyle::stylePercent (*s);
}

void EngineControls::attachSliders()
{
    rebuildRateAttachment();

    for (auto& ref : sliders())
        if (ref.slider != &rateSlider)
            sliderAttachments.push_back (std::make_unique<SliderAttachment> (state, ref.parameterId, *ref.slider));
}

void EngineControls::setUpCaptions()
{
    // Engine One's captions stand left of its sliders and lean against them; Two's stand right.
    const auto sideways = index == 0 ? juce::Justification::centredRight : juce::Justification::centredLeft;
    const char* const sliderTexts[] { "rate", "depth", "detune", "weave", "space", "swirl" };
    const auto captions = sliderCaptions();

    for (size_t i = 0; i < captions.size(); ++i)
        ControlStyle::styleCaption (*captions[i], sliderTexts[i], sideways);

    ControlStyle::styleCaption (panCaption, "pan", juce::Justification::centred);
    ControlStyle::styleCaption (levelCaption, "level", juce::Justification::centred);
}

void EngineControls::installKnobHeldActions (std::function<void (bool isSpace, bool held)> setHeld)
{
    for (auto* knob : { &spaceSlider, &swirlSlider })
    {
        const auto isSpace = knob == &spaceSlider;
        knob->setOnDragStart ([setHeld, isSpace] { setHeld (isSpace, true); });
        knob->setOnDragEnd ([setHeld, isSpace] { setHeld (isSpace, false); });
    }
}

void EngineControls::installKnobTexts()
{
    // Asked every time: the rate knob follows its time switch even before it is re-attached.
    install (rateSlider, rateKnobTextFunctions ([&parameters = state, id = timeId]
    {
        auto* raw = parameters.getRawParameterValue (id);
        return raw != nullptr && raw->load() > 0.5f;
    }));

    for (auto& ref : sliders())
        if (ref.slider != &rateSlider)
            if (const auto texts = knobTextFunctionsFor (ref.parameterId))
                install (*ref.slider, *texts);
}

//==============================================================================
EngineControls::Click EngineControls::clickOn (const juce::Button* button) const noexcept
{
    if (button == &timeButton)
        return Click::time;

    if (button == &waveformButton)
        return Click::waveform;

    return Click::none;
}

void EngineControls::rebuildRateAttachment()
{
    const auto target = parameterId (isTimeSynced() ? P::rateBpm : P::rate);

    if ((rateSliderAttachment != nullptr || rateBpmAttachment != nullptr) && attachedRateId == target)
        return;

    if (rateSlider.isEditing())
        rateSlider.closeInlineEditor();

    // A knob that changes its parameter under the hand lets go of the old one first, so the
    // host never stays inside a gesture.
    endSliderDragInProgress (rateSlider);

    rateSliderAttachment.reset();
    rateBpmAttachment.reset();
    attachedRateId = target;

    const auto divisionMode = target == parameterId (P::rateBpm);

    if (auto* parameter = state.getParameter (target))
    {
        if (divisionMode)
            rateBpmAttachment = makeVoskBpmAttachment (*parameter, rateSlider);
        else
            rateSliderAttachment = std::make_unique<SliderAttachment> (state, target, rateSlider);
    }

    // The attachment has just put the parameter's own texts into the slider.
    install (rateSlider, rateKnobTextFunctions (divisionMode));

    if (! rateSlider.isEditing() && rateSlider.getCaptionLabel() != nullptr && rateSlider.getValueAlpha() > 0.0f)
        rateSlider.getCaptionLabel()->setText (rateSlider.getTextFromValue (rateSlider.getValue()), juce::dontSendNotification);

    rateSlider.repaint();
}

void EngineControls::showTimeSwitch()
{
    if (state.getParameter (timeId) != nullptr)
        timeButton.setButtonText (isTimeSynced() ? "BPM" : "Hz");
}

void EngineControls::showWaveform()
{
    if (state.getParameter (waveformId) != nullptr)
        setWaveformIcon (waveformButton, rawValue (waveformId));
}

void EngineControls::cycleWaveform()
{
    auto* parameter = state.getParameter (waveformId);
    if (parameter == nullptr)
        return;

    const auto current = juce::jlimit (0, numWaveforms - 1, juce::roundToInt (rawValue (waveformId)));
    setRealValueAsGesture (*parameter, (float) ((current + 1) % numWaveforms));
}

//==============================================================================
void EngineControls::clearCallbacks()
{
    waveformButton.onRightClick = nullptr;

    for (auto* s : { &spaceSlider, &swirlSlider })
    {
        s->setOnDragStart (nullptr);
        s->setOnDragEnd (nullptr);
    }
}

void EngineControls::destroyAttachments()
{
    rateSliderAttachment.reset();
    rateBpmAttachment.reset();
    sliderAttachments.clear();
    buttonAttachments.clear();
}

void EngineControls::setWaveformIcon (juce::Button& button, float value)
{
    button.setButtonText ({});
    const auto index = juce::jlimit (0, numWaveforms - 1, (int) std::lround (std::isfinite (value) ? value : 0.0f));
    button.getProperties().set ("waveformIndex", index);
    button.repaint();
}

//==============================================================================
float EngineControls::rawValue (const juce::String& id, float fallback) const
{
    if (auto* raw = state.getRawParameterValue (id))
        return raw->load();

    return fallback;
}

bool EngineControls::isTimeSynced() const
{
    return rawValue (timeId) > 0.5f;
}
