/*
 * Builds one engine's controls from its parameter group and keeps them bound to it. The
 * constructor styles the buttons, listens to them, and then attaches them. It then styles and
 * attaches the sliders, and last puts back the knob texts that the attachments replaced. The
 * window calls addTo and then layOut, which places every control from this engine's row of the
 * column table. A time-button click defers rebuilding the rate attachment until the time switch
 * has been written. The waveform button cycles on a click and opens a menu on a right click. The
 * destructor ends drags and drops callbacks and attachments before the looks are cleared.
 */
#include "editor/EngineControls.h"

#include "editor/ControlStyle.h"
#include "editor/EditorPictures.h"
#include "editor/KnobTextFunctions.h"
#include "editor/ParameterAttachments.h"
#include "editor/SliderDragEnd.h"
#include "editor/WaveformMenu.h"
#include "parameters/ParameterTable.h"

#include <cmath>

namespace
{
    using P = ID::EngineParam;

    // Taken from the parameter table, so cycling and clamping agree with the parameter's range.
    constexpr int numWaveforms = ParameterTable::numWaveforms;
    constexpr float buttonFontHeight = 18.0f;
    constexpr float timeButtonFontHeight = 20.0f;

    const juce::Colour buttonDark { 0xFF231F20 };
    const juce::Colour buttonPale { 0xFFA3C1E2 };
    const juce::Colour buttonOffText { 0xFF6A9BD1 };
    const juce::Colour buttonHoverFill { 0xFFC5D4E5 };
}

/** Where one engine's controls stand in the window: the sliders one row per control, 224 x 48,
    their captions 7 px above the row beside them. Engine Two's columns mirror engine One's about
    the sliders' own axis, so both keep the same gap between caption and slider. */
namespace EngineControlsLayout
{
    // One row per linear slider, in linearSliders order. Rows step by 48, with a larger gap
    // between 299 and 427.
    constexpr int sliderRows[] { 203, 251, 299, 427, 475, 523 };
    constexpr int engineOneSliderX = 96;
    constexpr int engineTwoSliderX = 544;
    constexpr int sliderWidth = 224;
    constexpr int sliderHeight = 48;

    constexpr int captionRaise = 7;
    constexpr int engineOneCaptionX = 16;
    constexpr int sliderCaptionWidth = 80;
    // 96 - (16 + 80) = 0: engine One's captions touch their sliders.
    constexpr int captionToSliderGap = engineOneSliderX - (engineOneCaptionX + sliderCaptionWidth);
    // 544 + 224 + 0 = 768: engine Two's captions start at their sliders' right edge.
    constexpr int engineTwoCaptionX = engineTwoSliderX + sliderWidth + captionToSliderGap;

    constexpr int smallButtonSize = 32;
    constexpr int bigButtonSize = 48;
    constexpr int buttonRowY = 128;
    constexpr int bigButtonRowY = 360;
    constexpr int knobSize = 64;
    constexpr int knobRowY = 112;
    constexpr int knobCaptionY = 180;
    constexpr int knobCaptionWidth = 64;
    constexpr int knobCaptionHeight = 24;

    /** Left edges in the window. */
    struct Columns { int power, phase, time, waveform, vosk, sliders, captions, pan, level; };
    // Indexed by index, which is 0 or 1. The field order follows Columns.
    constexpr Columns columns[ID::numEngines] {
        { 48, 256, 112, 176, 240, engineOneSliderX, engineOneCaptionX, 96, 176 },
        { 560, 768, 560, 624, 688, engineTwoSliderX, engineTwoCaptionX, 608, 688 },
    };

    juce::Rectangle<int> sliderCaption (juce::Rectangle<int> slider, int x)
    {
        // For a slider 48 high, the centring term is 0, so a slider at y 203 gets its caption at y
        // 196. A taller slider moves the caption down by half the difference.
        return { x, slider.getY() - captionRaise + (slider.getHeight() - sliderHeight) / 2, sliderCaptionWidth, sliderHeight };
    }

    juce::Rectangle<int> knobCaption (juce::Rectangle<int> knob)
    {
        // Centres the caption under the knob. A 64-wide knob gives the caption the knob's x, at a
        // fixed y of 180, below the knob row's bottom at 176.
        return { knob.getX() + (int) ((knob.getWidth() - knobCaptionWidth) * 0.5), knobCaptionY, knobCaptionWidth, knobCaptionHeight };
    }
}

//==============================================================================
EngineControls::EngineControls (const EngineParameterReferences& parameterGroup, DeferredCalls& calls,
                                KnobHeldAction setKnobHeld, MenuLauncher menuLauncher)
    : parameters (parameterGroup),
      index (parameterGroup.engineIndex == 0 ? 0 : 1),
      deferredCalls (calls),
      launchMenu (std::move (menuLauncher)),
      sliderLook (EditorPictures::get().skyBlueSliderDot),
      knobLook (EditorPictures::get().skyBlueKnob),
      powerButton (ID::engine (P::power, index)),
      phaseButton (ID::engine (P::phase, index)),
      timeButton (ID::engine (P::time, index)),
      waveformButton (ID::engine (P::waveform, index)),
      voskButton (ID::engine (P::vosk, index))
{
    // Styles before any listener or attachment exists. The waveform button gets no attachment; its
    // state comes from cycleWaveform and showWaveform.
    setUpButtons();

    // The window hears the buttons before their attachments exist: an attachment's first
    // update is a click on a switch that is on.
    for (auto* b : buttons())
        b->addListener (this);

    attachButtons();

    // The attachments have just set the toggle states: show their colours at once, so that
    // opening the window does not fade the buttons in from their off colours.
    applyButtonColours();

    // setKnobHeld is copied into the space and swirl drag callbacks.
    setUpSliders (std::move (setKnobHeld));
    attachSliders();

    // A slider attachment replaces the slider's text functions with its parameter's own: the
    // knobs' own texts go in again last.
    installKnobTexts();
    setUpCaptions();
}

EngineControls::~EngineControls()
{
    // The right-click lambda captures this, so it is cleared before anything else goes.
    waveformButton.onRightClick = nullptr;

    for (auto* s : { &spaceSlider, &swirlSlider })
    {
        s->setOnDragStart (nullptr);
        s->setOnDragEnd (nullptr);
    }

    for (auto* b : buttons())
        b->removeListener (this);

    // Drags are ended while the attachments still exist, so each open gesture is closed on its
    // parameter.
    for (auto* s : linearSliders())
        endSliderDragAtClose (*s);

    for (auto* s : knobs())
        endSliderDragAtClose (*s);

    // Attachments go before the sliders and buttons they hold.
    rateSliderAttachment.reset();
    rateBpmAttachment.reset();
    sliderAttachments.clear();
    buttonAttachments.clear();

    for (auto& ref : sliders())
    {
        // The captions are declared after the sliders, so they are destroyed first. The sliders
        // must not keep pointers to them.
        ref.slider->closeInlineEditorWithWindow();
        ref.slider->setCaptionLabel (nullptr);
    }

    // The looks are declared first and so outlive the controls, but each control drops its pointer
    // anyway.
    for (auto* b : buttons())
        b->setLookAndFeel (nullptr);

    for (auto& ref : sliders())
        ref.slider->setLookAndFeel (nullptr);
}

void EngineControls::addTo (juce::Component& window)
{
    // The order sets stacking: later children lie on top, so captions lie over sliders.
    for (auto* b : buttons())
        window.addAndMakeVisible (*b);

    for (auto& ref : sliders())
        window.addAndMakeVisible (*ref.slider);

    for (auto* l : sliderCaptions())
        window.addAndMakeVisible (*l);

    for (auto* l : knobCaptions())
        window.addAndMakeVisible (*l);
}

void EngineControls::layOut()
{
    using namespace EngineControlsLayout;
    const auto& at = columns[index];
    const juce::Rectangle<int> small (0, buttonRowY, smallButtonSize, smallButtonSize);
    const juce::Rectangle<int> big (0, bigButtonRowY, bigButtonSize, bigButtonSize);

    powerButton.setBounds (small.withX (at.power));
    phaseButton.setBounds (small.withX (at.phase));
    timeButton.setBounds (big.withX (at.time));
    waveformButton.setBounds (big.withX (at.waveform));
    voskButton.setBounds (big.withX (at.vosk));

    const auto linear = linearSliders();
    const auto captions = sliderCaptions();

    // sliderRows, linearSliders and sliderCaptions each hold six entries in the same order.
    for (size_t row = 0; row < std::size (sliderRows); ++row)
    {
        const juce::Rectangle<int> slider (at.sliders, sliderRows[row], sliderWidth, sliderHeight);
        linear[row]->setBounds (slider);
        captions[row]->setBounds (sliderCaption (slider, at.captions));
    }

    const auto rotary = knobs();             // pan, level
    const auto rotaryCaptions = knobCaptions();
    // In the same order as knobs(): pan, then level.
    const int knobX[] { at.pan, at.level };

    for (size_t k = 0; k < rotary.size(); ++k)
    {
        const juce::Rectangle<int> knob (knobX[k], knobRowY, knobSize, knobSize);
        rotary[k]->setBounds (knob);
        rotaryCaptions[k]->setBounds (knobCaption (knob));
    }
}

// A fresh vector on each call. Rate is paired with its hertz id even while attached to the BPM
// parameter.
std::vector<SliderRef> EngineControls::sliders()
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
void EngineControls::setUpButtons()
{
    for (auto* b : buttons())
    {
        // The waveform button does not toggle: a click steps its value instead.
        b->setClickingTogglesState (b != &waveformButton);
        b->setLookAndFeel (&buttonLook);
        b->setFontHeight (buttonFontHeight);
        b->setWantsKeyboardFocus (false);
    }

    // These three draw icons named by orvanelIcon, so their text is cleared.
    for (auto* b : { &powerButton, &phaseButton, &voskButton })
        b->setButtonText ({});

    powerButton.getProperties().set ("orvanelIcon", "power");
    phaseButton.getProperties().set ("orvanelIcon", "phase");
    voskButton.getProperties().set ("orvanelIcon", "vosk");
    waveformButton.getProperties().set ("orvanelIcon", "wave");

    // Called here and again once the attachments have set the toggle states.
    applyButtonColours();
    timeButton.setFontHeight (timeButtonFontHeight);
    // Set once from the time switch; showTimeSwitch updates it later.
    timeButton.setButtonText (isTimeSynced() ? "BPM" : "Hz");
    setWaveformIcon (waveformButton, parameters.waveform.raw());

    // Captures this; the destructor clears it first.
    waveformButton.onRightClick = [this] (const juce::MouseEvent&) { openWaveformMenu(); };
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
        // Replaces only the off-state text colour set by the loop above.
        b->setColours (buttonDark, buttonPale, buttonDark, buttonPale);
        b->setHoverColours (buttonDark, buttonHoverFill, buttonDark, buttonHoverFill);
    }
}

void EngineControls::attachButtons()
{
    // Four attachments: the waveform button is left out.
    buttonAttachments.push_back (ParameterAttachments::attach (parameters.power, powerButton));
    buttonAttachments.push_back (ParameterAttachments::attach (parameters.phase, phaseButton));
    buttonAttachments.push_back (ParameterAttachments::attach (parameters.time, timeButton));
    buttonAttachments.push_back (ParameterAttachments::attach (parameters.vosk, voskButton));
}

void EngineControls::setUpSliders (KnobHeldAction setKnobHeld)
{
    for (auto& ref : sliders())
        ControlStyle::styleSlider (*ref.slider);

    for (auto* s : linearSliders())
    {
        s->setSliderStyle (juce::Slider::LinearHorizontal);
        s->setLookAndFeel (&sliderLook);
        ControlStyle::styleLinearValue (*s);
    }

    for (auto* s : knobs())
        ControlStyle::styleKnob (*s, knobLook);

    // Rate, space, pan and level are not shown as percentages.
    for (auto* s : { &depthSlider, &detuneSlider, &weaveSlider, &swirlSlider })
        ControlStyle::stylePercent (*s);

    for (auto* knob : { &spaceSlider, &swirlSlider })
    {
        const auto isSpace = knob == &spaceSlider;
        // isSpace tells the caller which of the two knobs is held.
        knob->setOnDragStart ([setKnobHeld, isSpace] { setKnobHeld (isSpace, true); });
        knob->setOnDragEnd ([setKnobHeld, isSpace] { setKnobHeld (isSpace, false); });
    }

    // Installed here and again in the constructor after attachSliders, which overwrites them.
    installKnobTexts();
}

void EngineControls::attachSliders()
{
    // Rate goes through rebuildRateAttachment, which picks its parameter from the time switch.
    rebuildRateAttachment();

    const std::pair<const FloatReference*, InteractiveSlider*> bound[] {
        { &parameters.depth, &depthSlider }, { &parameters.detune, &detuneSlider }, { &parameters.react, &weaveSlider },
        { &parameters.space, &spaceSlider }, { &parameters.swirl, &swirlSlider }, { &parameters.pan, &panSlider },
        { &parameters.level, &levelSlider },
    };

    for (auto& [reference, slider] : bound)
        sliderAttachments.push_back (ParameterAttachments::attach (*reference, *slider));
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

    // The linear sliders show their value in their caption while dragged; the knobs draw it.
    const auto linear = linearSliders();

    // captions[i] belongs to linear[i]: both arrays follow the same order.
    for (size_t i = 0; i < linear.size(); ++i)
        linear[i]->setCaptionLabel (captions[i]);
}

void EngineControls::installKnobTexts()
{
    // Asked every time: the rate knob follows its time switch even before it is re-attached.
    ParameterAttachments::installTexts (rateSlider, rateKnobTextFunctions ([&time = parameters.time] { return time.get(); }));

    // Rate is skipped because its texts follow the time switch. A slider whose id has no knob
    // texts keeps its attachment's texts.
    for (auto& ref : sliders())
        if (ref.slider != &rateSlider)
            if (const auto texts = knobTextFunctionsFor (ref.parameterId))
                ParameterAttachments::installTexts (*ref.slider, *texts);
}

//==============================================================================
void EngineControls::buttonClicked (juce::Button* button)
{
    if (button == &waveformButton)
    {
        cycleWaveform();
    }
    else if (button == &timeButton)
    {
        // After the click: the attachment writes the time switch first.
        deferredCalls.callAfter (1, [this]
        {
            // The button text first, then the attachment, both reading the switch as now written.
            showTimeSwitch();
            rebuildRateAttachment();
        });
    }
}

void EngineControls::rebuildRateAttachment()
{
    const auto divisionMode = isTimeSynced();
    const auto target = parameterId (divisionMode ? P::rateBpm : P::rate);

    // Repeated calls for the same target do nothing. With both attachments null, the call goes on
    // and retries.
    if ((rateSliderAttachment != nullptr || rateBpmAttachment != nullptr) && attachedRateId == target)
        return;

    // The inline editor is closed before its slider changes parameter.
    if (rateSlider.isEditing())
        rateSlider.closeInlineEditor();

    // A knob that changes its parameter under the hand lets go of the old one first, so the
    // host never stays inside a gesture.
    endSliderDragInProgress (rateSlider);

    rateSliderAttachment.reset();
    rateBpmAttachment.reset();
    // The id is recorded even if the BPM parameter is missing. Both attachments then stay null, so
    // the next call tries again.
    attachedRateId = target;

    if (divisionMode)
    {
        if (auto* parameter = parameters.rateBpm.parameter())
            rateBpmAttachment = makeVoskBpmAttachment (*parameter, rateSlider);
    }
    else
    {
        rateSliderAttachment = ParameterAttachments::attach (parameters.rate, rateSlider);
    }

    // The attachment has just put the parameter's own texts into the slider.
    ParameterAttachments::installTexts (rateSlider, rateKnobTextFunctions (divisionMode));

    // Only while the caption shows a value (value alpha above 0) and no edit is open: it gets the
    // new parameter's text for the same value.
    if (! rateSlider.isEditing() && rateSlider.getCaptionLabel() != nullptr && rateSlider.getValueAlpha() > 0.0f)
        rateSlider.getCaptionLabel()->setText (rateSlider.getTextFromValue (rateSlider.getValue()), juce::dontSendNotification);

    rateSlider.repaint();
}

void EngineControls::showTimeSwitch()
{
    // Nothing changes when the time parameter is missing.
    if (parameters.time.parameter() != nullptr)
        timeButton.setButtonText (isTimeSynced() ? "BPM" : "Hz");
}

void EngineControls::showWaveform()
{
    if (parameters.waveform.parameter() != nullptr)
        setWaveformIcon (waveformButton, parameters.waveform.raw());
}

void EngineControls::cycleWaveform()
{
    auto* parameter = parameters.waveform.parameter();
    if (parameter == nullptr)
        return;

    // Rounds and clamps first, then wraps: with three waveforms, 2 goes to 0 and a raw 1.6 goes to
    // 2.
    const auto current = juce::jlimit (0, numWaveforms - 1, juce::roundToInt (parameters.waveform.raw()));
    ParameterAttachments::setRealValueAsGesture (*parameter, (float) ((current + 1) % numWaveforms));
}

void EngineControls::openWaveformMenu()
{
    openWaveformMenu (waveformButton, parameters.waveform.parameter(), launchMenu);
}

void EngineControls::setWaveformParameter (int waveformIndex)
{
    setWaveformParameter (parameters.waveform.parameter(), waveformIndex);
}

void EngineControls::setWaveformIcon (juce::Button& button, float value)
{
    button.setButtonText ({});
    // A non-finite value shows waveform 0. A value of 1.5 rounds to 2, then is clamped.
    const auto waveform = juce::jlimit (0, numWaveforms - 1, (int) std::lround (std::isfinite (value) ? value : 0.0f));
    button.getProperties().set ("waveformIndex", waveform);
    button.repaint();
}

void EngineControls::openWaveformMenu (juce::Button& anchor, juce::RangedAudioParameter* waveform, const MenuLauncher& launch)
{
    if (waveform == nullptr || launch == nullptr)
        return;

    // The parameter's real value, not its normalised one, marks the current entry.
    const auto value = waveform->convertFrom0to1 (waveform->getValue());
    const auto current = juce::jlimit (0, TovDialog::WaveformMenu::numWaveforms - 1,
                                       std::isfinite (value) ? (int) std::lround (value) : 0);

    // The pick is written through a safe pointer: the menu may outlive the window's controls.
    auto choose = [safeAnchor = juce::Component::SafePointer<juce::Component> (&anchor), waveform] (int choice)
    {
        // A pick made after the button is gone is dropped.
        if (safeAnchor != nullptr)
            setWaveformParameter (waveform, choice);
    };

    // No dismiss action: a pick closes the box at once, without the fade of the A/B menu.
    auto menu = std::make_unique<TovDialog::WaveformMenu> (current, std::move (choose), std::function<void()>());
    menu->setSize (TovDialog::WaveformMenu::menuWidth, TovDialog::WaveformMenu::menuHeight);
    launch (std::move (menu), anchor);
}

void EngineControls::setWaveformParameter (juce::RangedAudioParameter* waveform, int choice)
{
    if (waveform == nullptr)
        return;

    const auto& range = waveform->getNormalisableRange();
    // The choice is snapped into the parameter's range before normalising, so an out-of-range
    // index becomes the nearest legal value.
    const auto value = waveform->convertTo0to1 (range.snapToLegalValue ((float) choice));

    // Begin and end around the one set, so the host records a single change.
    waveform->beginChangeGesture();
    waveform->setValueNotifyingHost (value);
    waveform->endChangeGesture();
}

//==============================================================================
bool EngineControls::isTimeSynced() const
{
    // Both the button text and the rate attachment read the switch through this.
    return parameters.time.get();
}
