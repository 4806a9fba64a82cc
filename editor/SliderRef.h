#pragma once

#include "ui/InteractiveSlider.h"

/** A slider of the window and the id of the parameter it controls: the tables the sections and
    tests walk. */
struct SliderRef
{
    InteractiveSlider* slider;
    juce::String parameterId;
};
