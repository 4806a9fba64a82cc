/*
 * Ends a slider drag early by sending the slider a made-up mouse-up stamped with the current time.
 * endSliderDragInProgress uses the slider's own mouseUp, with the mouse's current position and
 * modifiers minus the buttons. endSliderDragAtClose calls juce::Slider's mouseUp directly, at the
 * slider's centre with no modifiers.
 */
#include "editor/SliderDragEnd.h"

#include "ui/InteractiveSlider.h"

void endSliderDragInProgress (InteractiveSlider& slider)
{
    // Goes on if either a drag is running or a thumb is held; with neither, there is nothing to
    // end.
    if (! slider.isDragging() && slider.getThumbBeingDragged() < 0)
        return;

    const auto position = slider.getMouseXYRelative().toFloat();
    const auto now = juce::Time::getCurrentTime();
    // The event comes from the main mouse source, with the slider as both component and
    // originator, one click, the press time equal to now, and the mouse marked as dragged.
    slider.mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                                      juce::ModifierKeys::currentModifiers.withoutMouseButtons(),
                                      juce::MouseInputSource::defaultPressure,
                                      juce::MouseInputSource::defaultOrientation,
                                      juce::MouseInputSource::defaultRotation,
                                      juce::MouseInputSource::defaultTiltX,
                                      juce::MouseInputSource::defaultTiltY,
                                      &slider, &slider, now, position, now, 1, true));
}

void endSliderDragAtClose (InteractiveSlider& slider)
{
    // A slider attachment ends its change gesture only when the drag ends; destroyed in the
    // middle of one it would leave the host inside the gesture (writing automation) for good.
    if (! slider.isDragging())
        return;

    const auto now = juce::Time::getCurrentTime();
    const auto centre = slider.getLocalBounds().getCentre().toFloat();
    const juce::MouseEvent release (juce::Desktop::getInstance().getMainMouseSource(), centre, {},
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                    juce::MouseInputSource::defaultTiltY, &slider, &slider, now, centre, now, 1, true);
    // The qualified call runs juce::Slider's handler, not any override in InteractiveSlider.
    slider.juce::Slider::mouseUp (release);
}
