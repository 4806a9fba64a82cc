#include "core/ParameterTrees.h"

#include "core/ParameterLayout.h"
#include "core/StateChunk.h"
#include "core/XmlGuard.h"

#include <cmath>
#include <limits>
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

//==============================================================================
void resetParamsToDefaults (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& state)
{
    for (auto child : tree)
    {
        if (auto* parameter = findParameter (state, child.getProperty (idProperty)))
            child.setProperty (valueProperty, defaultRealValue (*parameter), nullptr);

        resetParamsToDefaults (child, state);
    }
}

void stripSlotExtras (juce::ValueTree& tree)
{
    if (! tree.isValid())
        return;

    tree.removeProperty ("isStateA", nullptr);
    tree.removeProperty ("presetName", nullptr);
    removeParamChildren (tree, "bypassOn");
}

bool serialiseParamTree (const juce::ValueTree& tree, juce::MemoryBlock& block)
{
    block.reset();

    if (! tree.isValid())
        return false;

    if (const auto xml = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, block);

    return ! block.isEmpty();
}

juce::ValueTree decodeSlotState (const juce::MemoryBlock& block, const juce::AudioProcessorValueTreeState& state)
{
    if (block.isEmpty() || block.getSize() > (size_t) std::numeric_limits<int>::max())
        return {};

    if (const auto xml = XmlGuard::xmlFromBinary (block.getData(), (int) block.getSize()))
    {
        auto tree = juce::ValueTree::fromXml (*xml);
        if (tree.isValid() && tree.hasType (state.state.getType()))
            return tree;
    }

    return {};
}

bool normaliseSlotState (juce::MemoryBlock& block, juce::AudioProcessorValueTreeState& state)
{
    auto tree = decodeSlotState (block, state);
    if (! tree.isValid())
        return false;

    ensureSlotParams (state, tree);
    removeDuplicateParamChildren (state, tree);
    sanitiseParamTree (state, tree);
    stripSlotExtras (tree);

    juce::MemoryBlock encoded;
    if (! serialiseParamTree (tree, encoded))
        return false;

    block.swapWith (encoded);
    return true;
}

//==============================================================================
std::uint64_t readModifiedMask (const juce::XmlElement& element, const juce::String& name64, const juce::String& legacyName)
{
    std::uint64_t mask = 0;

    if (element.hasAttribute (name64))
        mask = StateChunk::leadingUint64 (element.getStringAttribute (name64).trim());
    else if (element.hasAttribute (legacyName))
        mask = (std::uint64_t) (juce::uint32) StateChunk::leadingInt (element.getStringAttribute (legacyName));

    return mask & slotMaskBits;
}

juce::String modifiedMaskToText (std::uint64_t mask)
{
    return juce::String ((juce::uint64) mask);
}
