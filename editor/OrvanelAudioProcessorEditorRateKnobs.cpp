// The rate knobs' switching between hertz and note divisions, the knobs' own value texts, and
// the knob-held flags of the space and swirl knobs.

#include "editor/OrvanelAudioProcessorEditor.h"

#include "editor/KnobTextFunctions.h"
#include "editor/SliderDragEnd.h"

namespace
{
    const char* const timeIds[] = { "timeOne", "timeTwo" };
    const char* const hertzRateIds[] = { "rateOne", "rateTwo" };
    const char* const divisionRateIds[] = { "rateBpmOne", "rateBpmTwo" };

    void install (InteractiveSlider& slider, const KnobTextFunctions& texts)
    {
        slider.setTextFromValueFunction (texts.valueToText);
        slider.setValueFromTextFunction (texts.textToValue);
        if (texts.decimals.has_value())
            slider.decimals = *texts.decimals;
    }
}

//==============================================================================
void OrvanelAudioProcessorEditor::rebuildRateAttachment (int engine)
{
    const auto e = (size_t) juce::jlimit (0, 1, engine);
    auto& slider = e == 0 ? rateOneSlider : rateTwoSlider;
    auto& state = processor.getParameterState();

    const auto sync = rawParameterValue (timeIds[e]) > 0.5f;
    const juce::String target (sync ? divisionRateIds[e] : hertzRateIds[e]);

    if ((rateSliderAttachment[e] != nullptr || rateBpmAttachment[e] != nullptr) && attachedRateId[e] == target)
        return;

    if (slider.isEditing())
        slider.closeInlineEditor();

    // A knob that changes its parameter under the hand lets go of the old one first, so the
    // host never stays inside a gesture.
    endSliderDragInProgress (slider);

    rateSliderAttachment[e].reset();
    rateBpmAttachment[e].reset();
    attachedRateId[e] = target;

    const auto divisionMode = target.startsWith ("rateBpm");

    if (auto* parameter = state.getParameter (target))
    {
        if (divisionMode)
            rateBpmAttachment[e] = makeVoskBpmAttachment (*parameter, slider);
        else
            rateSliderAttachment[e] = std::make_unique<SliderAttachment> (state, target, slider);
    }

    // The attachment has just put the parameter's own texts into the slider.
    install (slider, rateKnobTextFunctions (divisionMode));

    if (! slider.isEditing() && slider.getCaptionLabel() != nullptr && slider.getValueAlpha() > 0.0f)
        slider.getCaptionLabel()->setText (slider.getTextFromValue (slider.getValue()), juce::dontSendNotification);

    slider.repaint();
}

void OrvanelAudioProcessorEditor::runKnobFormatterSetup()
{
    juce::Component::SafePointer<OrvanelAudioProcessorEditor> self (this);

    for (const auto& ref : allSliders())
    {
        if (ref.slider == nullptr)
            continue;

        const juce::String id (ref.parameterId);

        if (id == "rateOne" || id == "rateTwo")
        {
            // Asked every time: the knob follows its time switch even before it is re-attached.
            const auto timeId = juce::String (id == "rateOne" ? timeIds[0] : timeIds[1]);
            install (*ref.slider, rateKnobTextFunctions ([self, timeId]
            {
                return self != nullptr && self->rawParameterValue (timeId) > 0.5f;
            }));
        }
        else if (const auto texts = knobTextFunctionsFor (id))
        {
            install (*ref.slider, *texts);
        }
    }
}

void OrvanelAudioProcessorEditor::installKnobHeldActions()
{
    struct HeldKnob { InteractiveSlider& slider; bool space; int engine; };

    for (auto knob : { HeldKnob { spaceOneSlider, true, 0 }, HeldKnob { spaceTwoSlider, true, 1 },
                       HeldKnob { swirlOneSlider, false, 0 }, HeldKnob { swirlTwoSlider, false, 1 } })
    {
        auto* owner = &processor;
        const auto space = knob.space;
        const auto engine = knob.engine;
        const auto set = [owner, space, engine] (bool held)
        {
            if (space)
                owner->setSpaceGestureActive (engine, held);
            else
                owner->setSwirlGestureActive (engine, held);
        };

        knob.slider.setOnDragStart ([set] { set (true); });
        knob.slider.setOnDragEnd ([set] { set (false); });
    }
}

//==============================================================================
void OrvanelAudioProcessorEditor::TimeButtonHandler::operator()() const
{
    auto* e = editor.getComponent();
    if (e == nullptr || e->isClosing.load())
        return;

    auto& button = engineOne ? e->timeOneButton : e->timeTwoButton;
    if (e->processor.getParameterState().getParameter (timeParameterId) != nullptr)
        button.setButtonText (e->rawParameterValue (timeParameterId) > 0.5f ? "BPM" : "Hz");

    e->rebuildRateAttachment (engineOne ? 0 : 1);
}
