#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

/** The window's own value texts of one knob: how its value reads and how a typed value is
    taken, in the units the window shows (percent, milliseconds, plain decibels). Text that is
    not a number gives notATypedValue (not a number), so the knob keeps its value. */
struct KnobTextFunctions
{
    std::function<juce::String (double)> valueToText;
    std::function<double (const juce::String&)> textToValue;
    std::optional<int> decimals;  // decimals of the knob's default text; empty keeps the knob's own
};

/** The texts of the knob bound to a parameter id, as its row of the parameter table says;
    empty for the filter knobs (they keep their whole-number display) and for ids without a
    knob. The rate knobs take rateKnobTextFunctions. */
std::optional<KnobTextFunctions> knobTextFunctionsFor (const juce::String& parameterId);

/** A rate knob's texts: division names while isDivisionMode() answers true, hertz otherwise.
    The question is asked each time a text is made or read. */
KnobTextFunctions rateKnobTextFunctions (std::function<bool()> isDivisionMode);

/** The same with the mode fixed once. */
KnobTextFunctions rateKnobTextFunctions (bool divisionMode);
