#include "core/ParameterTrees.h"

#include "core/ParameterLayout.h"

#include <cmath>
#include <optional>

namespace
{
    const juce::Identifier paramType { "PARAM" };
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };

    juce::RangedAudioParameter* findParameter (juce::AudioProcessorValueTreeState& state, const juce::var& id)
    {
        if (! id.isString())
            return nullptr;

        return state.getParameter (id.toString());
    }

    /** The legal real value for what a tree holds, or nothing when it cannot be repaired. */
    std::optional<double> legalValueFor (const juce::RangedAudioParameter& parameter, const juce::var& stored)
    {
        const auto& range = parameter.getNormalisableRange();

        auto t = static_cast<double> (stored);
        if (! std::isfinite (t))
            t = defaultRealValue (parameter);

        auto n = static_cast<double> (range.convertTo0to1 (range.snapToLegalValue (static_cast<float> (t))));
        if (! std::isfinite (n))
            n = parameter.getDefaultValue();

        const auto v = range.snapToLegalValue (range.convertFrom0to1 (static_cast<float> (juce::jlimit (0.0, 1.0, n))));

        if (! std::isfinite (v))
            return std::nullopt;

        return static_cast<double> (v);
    }

    void sanitiseChildren (juce::AudioProcessorValueTreeState& state, juce::ValueTree& tree)
    {
        for (auto child : tree)
        {
            if (child.hasProperty (valueProperty))
            {
                if (auto* parameter = findParameter (state, child.getProperty (idProperty)))
                {
                    const auto& stored = child.getProperty (valueProperty);

                    if (const auto legal = legalValueFor (*parameter, stored))
                    {
                        // Only touch the tree when something changes: listeners of a live tree
                        // would otherwise hear a change for every entry.
                        if (! (stored.isDouble() && static_cast<double> (stored) == *legal))
                            child.setProperty (valueProperty, *legal, nullptr);
                    }
                }
            }

            sanitiseChildren (state, child);
        }
    }
}

double defaultRealValue (const juce::RangedAudioParameter& parameter)
{
    return static_cast<double> (parameter.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getDefaultValue())));
}

void sanitiseParamTree (juce::AudioProcessorValueTreeState& state, juce::ValueTree& tree)
{
    sanitiseChildren (state, tree);
}

bool hasParamChild (const juce::ValueTree& tree, const juce::String& id)
{
    for (const auto& child : tree)
        if (child.hasProperty (idProperty) && child.getProperty (idProperty).toString() == id)
            return true;

    return false;
}

void removeParamChildren (juce::ValueTree& tree, const juce::String& id)
{
    for (auto i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);

        if (child.hasProperty (idProperty) && child.getProperty (idProperty).toString() == id)
            tree.removeChild (i, nullptr);
    }
}

bool copyParamChild (const juce::ValueTree& source, juce::ValueTree& destination, const juce::String& id)
{
    removeParamChildren (destination, id);

    for (const auto& child : source)
    {
        if (child.hasProperty (idProperty) && child.getProperty (idProperty).toString() == id)
        {
            destination.appendChild (child.createCopy(), nullptr);
            return true;
        }
    }

    return false;
}

void removeDuplicateParamChildren (juce::AudioProcessorValueTreeState& state, juce::ValueTree& tree)
{
    juce::StringArray seen;

    for (auto i = 0; i < tree.getNumChildren();)
    {
        const auto child = tree.getChild (i);
        const auto& id = child.getProperty (idProperty);

        if (findParameter (state, id) != nullptr)
        {
            if (seen.contains (id.toString()))
            {
                tree.removeChild (i, nullptr);
                continue;
            }

            seen.add (id.toString());
        }

        ++i;
    }
}

void addMissingParam (juce::AudioProcessorValueTreeState& state, juce::ValueTree& tree, const juce::String& id)
{
    if (! tree.isValid() || hasParamChild (tree, id))
        return;

    if (auto* parameter = state.getParameter (id))
    {
        juce::ValueTree param (paramType);
        param.setProperty (idProperty, id, nullptr);
        param.setProperty (valueProperty, defaultRealValue (*parameter), nullptr);
        tree.appendChild (param, nullptr);
    }
}

void ensureSlotParams (juce::AudioProcessorValueTreeState& state, juce::ValueTree& tree)
{
    addMissingParam (state, tree, "bypassOn");

    for (const auto* id : slotParameterIds)
        addMissingParam (state, tree, id);
}
