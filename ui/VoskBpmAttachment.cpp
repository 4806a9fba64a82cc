/*
 * Keeps a 19-detent knob and a division parameter in step through a juce::ParameterAttachment.
 * Parameter changes reach setKnobFromParameter, which maps the 0..1 value to a knob position; knob
 * moves reach sliderValueChanged, which maps the position back through divisionOrder. The drag
 * callbacks set gestureActive so that values sent during a drag share one gesture.
 */
#include "ui/VoskBpmAttachment.h"

#include "ui/InteractiveSlider.h"
#include "ui/KnobTexts.h"

#include <cmath>

namespace
{
    constexpr double lastKnobPosition = 18.0;

    /** The knob position of a 0..1 parameter value, the fallback when it has none. */
    int positionOfParameterValue (float value) noexcept
    {
        // Non-finite or huge values take the fallback position, which also keeps the int cast
        // below in range.
        if (! std::isfinite (value) || std::abs (value) > 1.0e6f)
            return fallbackDivisionPosition;

        // For example, 0.5 scales to 9, and index 9 is then mapped to its knob position.
        return divisionPositionOfIndex ((int) std::round (lastKnobPosition * (double) value));
    }
}

VoskBpmAttachment::VoskBpmAttachment (juce::RangedAudioParameter& divisionParameter, InteractiveSlider& s)
    : slider (s),
      attachment (divisionParameter, [this] (float value) { setKnobFromParameter (value); }, nullptr)
{
    // A step of 1/18 gives 19 detents: 0, 1/18, up to 1.
    slider.setRange (0.0, 1.0, 1.0 / lastKnobPosition);

    const auto defaultPosition = positionOfParameterValue (divisionParameter.getDefaultValue());
    slider.setDoubleClickReturnValue (true, defaultPosition / lastKnobPosition, juce::ModifierKeys::altModifier);

    attachment.sendInitialUpdate();
    slider.addListener (this);
}

VoskBpmAttachment::~VoskBpmAttachment()
{
    slider.removeListener (this);

    // Unbinding in the middle of a drag must not leave the host inside a gesture.
    if (gestureActive)
        attachment.endGesture();
}

void VoskBpmAttachment::sliderValueChanged (juce::Slider*)
{
    const auto position = divisionPositionOfKnobValue (slider.getValue());
    // The position picks an entry of divisionOrder; an entry of 9 sends 9/18 = 0.5.
    const auto value = (float) divisionOrder[(size_t) position] / (float) lastKnobPosition;

    if (gestureActive)
        attachment.setValueAsPartOfGesture (value);
    else
        attachment.setValueAsCompleteGesture (value);
}

void VoskBpmAttachment::sliderDragStarted (juce::Slider*)
{
    gestureActive = true;
    attachment.beginGesture();
}

void VoskBpmAttachment::sliderDragEnded (juce::Slider*)
{
    gestureActive = false;
    attachment.endGesture();
}

void VoskBpmAttachment::setKnobFromParameter (float value)
{
    // The knob moves without notifying, so a parameter change does not come back through
    // sliderValueChanged as a new edit.
    slider.setValue (positionOfParameterValue (value) / lastKnobPosition, juce::dontSendNotification);
}

std::unique_ptr<VoskBpmAttachment> makeVoskBpmAttachment (juce::RangedAudioParameter& divisionParameter,
                                                          InteractiveSlider& slider)
{
    return std::make_unique<VoskBpmAttachment> (divisionParameter, slider);
}
