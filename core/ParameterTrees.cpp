/*
 * Repairs parameter trees so every stored or applied tree holds legal values. legalValueFor is the
 * core step: it parses, clamps, snaps and round-trips one stored value through the parameter's
 * range. repairParamTree picks the route by use: slot and fullState rebuild a fresh canonical tree
 * in table order, while preset edits the given tree in place. Both routes follow the rule that the
 * first entry for an id wins, and both keep unknown PARAMs only within a size budget. Slot states
 * travel as binary XML; normaliseSlotState decodes one, repairs it and re-encodes it. The
 * modified-mask helpers read and write the 38-bit mask as decimal text.
 */
#include "core/ParameterTrees.h"

#include "parameters/NumberText.h"
#include "parameters/ParameterLayout.h"
#include "core/StateChunk.h"
#include "core/XmlReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_set>
#include <vector>

namespace
{
    const juce::Identifier paramType { "PARAM" };
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };

    // Only string ids are looked up, so an id stored as a number never matches a parameter, even
    // when its text would.
    juce::RangedAudioParameter* findParameter (juce::AudioProcessorValueTreeState& state, const juce::var& id)
    {
        if (! id.isString())
            return nullptr;

        return state.getParameter (id.toString());
    }

    /** The legal real value for what a tree holds, or nothing when it cannot be repaired. */
    std::optional<double> legalValueFor (const juce::RangedAudioParameter& parameter, const juce::var& stored)
    {
        // The steps are: read the stored value as a double, replace non-finite values with the
        // default, clamp to the range, snap, convert to 0..1, clamp again, convert back and snap.
        // For example, "1.23456" on a 0..1 range with a 0.001 step clamps to 1.0, and 0.12345
        // snaps to 0.123.
        const auto& range = parameter.getNormalisableRange();

        // The words "nan" and "inf" stand for no value: the default. A number, however large,
        // stands for the nearer end of the range (limited in double precision: as a float it
        // would already be infinite).
        auto t = stored.isString() ? NumberText::toDouble (stored.toString()) : static_cast<double> (stored);
        // For text, only words such as "nan" or "inf" count as no value; a numeric string that
        // overflows is clamped to an end by jlimit. For a non-string, any non-finite double takes
        // the default.
        const auto namesNoNumber = stored.isString() ? NumberText::namesNonFinite (stored.toString()) : ! std::isfinite (t);
        t = namesNoNumber ? defaultRealValue (parameter) : juce::jlimit ((double) range.start, (double) range.end, t);

        // The round trip through the normalised position catches a NaN that the range conversions
        // might produce, and that NaN falls back to the default position.
        auto n = static_cast<double> (range.convertTo0to1 (range.snapToLegalValue (static_cast<float> (t))));
        if (! std::isfinite (n))
            n = parameter.getDefaultValue();

        // Clamping the position to 0..1 keeps the converted value inside the range even when a
        // conversion overshoots.
        const auto v = range.snapToLegalValue (range.convertFrom0to1 (static_cast<float> (juce::jlimit (0.0, 1.0, n))));

        // An empty result leaves the stored value untouched in sanitiseChildren and gives the
        // default in canonicalTree.
        if (! std::isfinite (v))
            return std::nullopt;

        return static_cast<double> (v);
    }

    void sanitiseChildren (juce::AudioProcessorValueTreeState& state, juce::ValueTree& tree)
    {
        // ValueTree is a shared handle, so setting a property on the loop's copy changes the tree
        // itself.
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

            // Every child is searched to any depth, whether or not it matched a parameter.
            sanitiseChildren (state, child);
        }
    }

    /** Keeps only the first direct child for each parameter id: the one the parameter state
        reads. */
    void removeDuplicateParamChildren (juce::AudioProcessorValueTreeState& state, juce::ValueTree& tree)
    {
        // Only ids that name a parameter are recorded, so repeated unknown ids all survive this
        // pass.
        std::unordered_set<juce::String> seen;

        // The index advances only when nothing was removed, because a removal shifts the later
        // children down onto i.
        for (auto i = 0; i < tree.getNumChildren();)
        {
            const auto& id = tree.getChild (i).getProperty (idProperty);

            if (findParameter (state, id) != nullptr && ! seen.insert (id.toString()).second)
            {
                tree.removeChild (i, nullptr);
                continue;
            }

            ++i;
        }
    }

    /** The first direct child carrying this id, as the parameter state finds it. */
    juce::ValueTree entryFor (const juce::ValueTree& tree, const char* id)
    {
        // Only string ids match, the same rule findParameter uses.
        for (const auto& child : tree)
            if (const auto& stored = child.getProperty (idProperty); stored.isString() && stored.toString() == id)
                return child;

        return {};
    }

    /** A PARAM whose id names no parameter: a newer version's, or one a preset brought. */
    bool isUnknownParam (juce::AudioProcessorValueTreeState& state, const juce::ValueTree& child)
    {
        // Only PARAM elements with an id count as unknown, so other elements are never dropped by
        // the budget here; in the preset use they stay, and the canonical rebuild leaves them out.
        return child.hasType (paramType) && child.hasProperty (idProperty)
            && findParameter (state, child.getProperty (idProperty)) == nullptr;
    }

    // How much of what this version does not know a tree carries along. Every tree written
    // with it must read back through XmlReader: a slot state travels in the state chunk as
    // base-64 text, a third larger than itself, and one element's text may hold 64 KB; a tree
    // holds at most 256 children, 39 of them the known entries.
    constexpr int maxCarriedElements = 64;
    constexpr size_t maxCarriedBytes = XmlReader::Limits::maxTextBytesPerElement / 4;

    int countElements (const juce::ValueTree& tree)
    {
        // Counts the element and all of its descendants, so a PARAM with two children counts 3.
        int n = 1;
        for (const auto& child : tree)
            n += countElements (child);
        return n;
    }

    /** The unknown PARAMs among the direct children, in order, as many as the budget holds. */
    std::vector<juce::ValueTree> carriedUnknownParams (juce::AudioProcessorValueTreeState& state, const juce::ValueTree& tree)
    {
        std::vector<juce::ValueTree> carried;
        int elements = 0;
        size_t bytes = 0;

        for (const auto& child : tree)
        {
            if (! isUnknownParam (state, child))
                continue;

            const auto xml = child.createXml();
            // A child that yields no XML is neither counted nor carried, so
            // dropUncarriedUnknownParams later removes it.
            if (xml == nullptr)
                continue;

            elements += countElements (child);
            // Bytes are measured as single-line XML without a header, the same form each time, and
            // summed over the carried entries.
            bytes += (size_t) xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).getNumBytesAsUTF8();

            // The loop stops instead of skipping, so once one entry breaks the budget, every later
            // unknown PARAM is dropped too, even small ones; the carried set is always a prefix in
            // tree order.
            if (elements > maxCarriedElements || bytes > maxCarriedBytes)
                break;

            carried.push_back (child);
        }

        return carried;
    }

    /** Removes the unknown PARAMs that the budget does not carry. */
    void dropUncarriedUnknownParams (juce::AudioProcessorValueTreeState& state, juce::ValueTree& tree)
    {
        const auto carried = carriedUnknownParams (state, tree);

        // Walking backwards keeps the indices still to visit valid after a removal.
        for (auto i = tree.getNumChildren(); --i >= 0;)
        {
            const auto child = tree.getChild (i);
            // The find compares ValueTree handles, so it matches the very children collected
            // above, not merely equal copies.
            if (isUnknownParam (state, child) && std::find (carried.begin(), carried.end(), child) == carried.end())
                tree.removeChild (i, nullptr);
        }
    }

    /** A fresh tree of the given entries, each the legal value of the first entry for its id
        in the source (or the default), followed by copies of the source's carried unknown
        PARAMs. */
    juce::ValueTree canonicalTree (juce::AudioProcessorValueTreeState& state, const juce::ValueTree& source,
                                   bool withBypass)
    {
        // The root takes the parameter state's type so decodeSlotState accepts the encoded result.
        juce::ValueTree result (state.state.getType());

        auto addEntry = [&] (const char* id)
        {
            // Ids the parameter state does not know get no entry at all.
            auto* parameter = state.getParameter (id);
            if (parameter == nullptr)
                return;

            // The default stands unless the first entry for the id has a value that legalValueFor
            // can repair.
            auto value = defaultRealValue (*parameter);
            if (const auto entry = entryFor (source, id); entry.hasProperty (valueProperty))
                if (const auto legal = legalValueFor (*parameter, entry.getProperty (valueProperty)))
                    value = *legal;

            result.appendChild (juce::ValueTree (paramType, { { idProperty, juce::String (id) }, { valueProperty, value } }), nullptr);
        };

        // Only the fullState use puts bypassOn first; slot trees leave it out.
        if (withBypass)
            addEntry (ID::bypassOn);

        for (const auto* id : slotParameterIds)
            addEntry (id);

        // Deep copies, so the result shares no children with the source.
        for (const auto& unknown : carriedUnknownParams (state, source))
            result.appendChild (unknown.createCopy(), nullptr);

        return result;
    }
}

double defaultRealValue (const juce::RangedAudioParameter& parameter)
{
    // The default position is clamped to 0..1 before conversion, so the result always lies within
    // the range.
    return static_cast<double> (parameter.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getDefaultValue())));
}

void sanitiseParamTree (juce::AudioProcessorValueTreeState& state, juce::ValueTree& tree)
{
    sanitiseChildren (state, tree);
}

// Compares the text of any id var, so unlike findParameter, a numeric id whose text equals the
// string matches.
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
    // Removing first means the destination is left without an entry for the id when the source has
    // none.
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

void addMissingParam (juce::AudioProcessorValueTreeState& state, juce::ValueTree& tree, const juce::String& id)
{
    // Any existing child with the id prevents the append, even one whose value is bad; sanitising
    // deals with that entry.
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
    addMissingParam (state, tree, ID::bypassOn);

    for (const auto* id : slotParameterIds)
        addMissingParam (state, tree, id);
}

//==============================================================================
juce::ValueTree repairParamTree (juce::AudioProcessorValueTreeState& state, juce::ValueTree tree, ParamTreeUse use)
{
    if (! tree.isValid())
        return {};

    // slot and fullState return a fresh canonical tree; only the preset use changes and returns
    // the tree it was given.
    if (use != ParamTreeUse::preset)
        return canonicalTree (state, tree, use == ParamTreeUse::fullState);

    tree.removeProperty ("isStateA", nullptr);
    // Duplicates are removed before anything else, so later steps see only the first entry for
    // each id.
    removeDuplicateParamChildren (state, tree);
    dropUncarriedUnknownParams (state, tree);
    ensureSlotParams (state, tree);
    // Sanitising runs last, so both the repaired entries and the appended defaults leave as legal
    // values.
    sanitiseParamTree (state, tree);
    return tree;
}

//==============================================================================
void resetParamsToDefaults (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& state)
{
    // Recurses into every child, so nested entries with known ids are reset as well.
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
    removeParamChildren (tree, ID::bypassOn);
}

bool serialiseParamTree (const juce::ValueTree& tree, juce::MemoryBlock& block)
{
    // Emptied up front, so any failure below returns with an empty block.
    block.reset();

    if (! tree.isValid())
        return false;

    // When createXml gives nothing, the block stays empty and the result is false.
    if (const auto xml = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, block);

    return ! block.isEmpty();
}

namespace
{
    void removeTextElements (juce::XmlElement& element)
    {
        element.deleteAllTextElements();
        for (auto* child : element.getChildIterator())
            removeTextElements (*child);
    }
}

juce::ValueTree valueTreeFromXml (const juce::XmlElement& xml)
{
    // Works on a copy, so the caller's XML keeps its text elements.
    juce::XmlElement copy (xml);
    removeTextElements (copy);
    return juce::ValueTree::fromXml (copy);
}

juce::ValueTree decodeSlotState (const juce::MemoryBlock& block, const juce::AudioProcessorValueTreeState& state)
{
    if (const auto xml = XmlReader::fromBinary (block.getData(), block.getSize()))
    {
        auto tree = valueTreeFromXml (*xml);
        // A tree of any other root type counts as no slot state.
        if (tree.isValid() && tree.hasType (state.state.getType()))
            return tree;
    }

    return {};
}

bool normaliseSlotState (juce::MemoryBlock& block, juce::AudioProcessorValueTreeState& state)
{
    const auto tree = decodeSlotState (block, state);
    if (! tree.isValid())
        return false;

    juce::MemoryBlock encoded;
    // The block is swapped only after a successful encoding, so on failure the caller's block is
    // unchanged.
    if (! serialiseParamTree (repairParamTree (state, tree, ParamTreeUse::slot), encoded))
        return false;

    block.swapWith (encoded);
    return true;
}

//==============================================================================
std::uint64_t readModifiedMask (const juce::XmlElement& element, const juce::String& name64, const juce::String& legacyName)
{
    std::uint64_t mask = 0;

    // The 64-bit attribute wins whenever it is present, even if the legacy one is present too.
    if (element.hasAttribute (name64))
        mask = StateChunk::leadingUint64 (element.getStringAttribute (name64).trim());
    else if (element.hasAttribute (legacyName))
        mask = (std::uint64_t) (juce::uint32) StateChunk::leadingInt (element.getStringAttribute (legacyName));

    // slotMaskBits keeps the low 38 bits, so bits above the slot parameters are cleared from
    // either source.
    return mask & slotMaskBits;
}

juce::String modifiedMaskToText (std::uint64_t mask)
{
    // The cast selects the unsigned 64-bit String constructor, so values above the signed range
    // still print as unsigned decimals.
    return juce::String ((juce::uint64) mask);
}
