#include "editor/SliderDragEnd.h"

#include "ui/InteractiveSlider.h"

void endSliderDragInProgress (InteractiveSlider& slider)
{
    if (! slider.isDragging() && slider.getThumbBeingDragged() < 0)
        return;

    const auto position = slider.getMouseXYRelative().toFloat();
    const auto now = juce::Time::getCurrentTime();
    slider.mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                                      juce::ModifierKeys::currentModifiers.withoutMouseButtons(),
                                      juce::MouseInputSource::defaultPressure,
                                      juce::MouseInputSource::defaultOrientation,
                                      juce::MouseInputSource::defaultRotation,
                                      juce::MouseInputSource::defaultTiltX,
                                      juce::MouseInputSource::defaultTiltY,
                                      &slider, &slider, now, position, now, 1, true));
}
