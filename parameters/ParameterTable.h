#pragma once

#include "parameters/ParameterIds.h"
#include "parameters/ParameterLaws.h"

#include <array>
#include <cstddef>

/** How a parameter's value is rounded for display. Modified marks rest on what the user sees:
    two values of a parameter count as equal when they print alike at this resolution. */
enum class DisplayResolution
{
    wholeNumber,   // switches and choices: the nearest integer
    highPass,      // whole hertz, "Off" at 0
    lowPass,       // whole hertz, "Off" at 20001
    fourDecimals,  // rates: multiples of 0.0001
    twoDecimals,   // levels in dB: multiples of 0.01
    oneDecimal,    // space in ms, global depth and tilt in dB: multiples of 0.1
    percent,       // fractions shown as percent with one decimal: multiples of 0.001
    other          // not compared (bypassOn, unknown ids): two decimals, not rounded first
};

/** Every parameter of the plug-in, described once: one row per global parameter and one per
    engine parameter, which both engines share. The layout, the display resolutions modified
    marks compare at, the window's knob texts, the waveform menu and every count derive from
    these rows. A row takes every column (a missing one does not compile), and the checks at
    the end of this file fail the build when an engine row is missing, extra or out of order,
    or an id is taken twice. */
namespace ParameterTable
{
    enum class Scope { global, perEngine };

    enum class Kind { toggle, choice, number };

    /** How a number's range maps the control's travel: even steps on an interval (linear or
        skewed), or one of the two filter laws with their Off zones (ParameterLaws.h). */
    enum class Law { stepped, highPass, lowPass };

    struct Range
    {
        Law law;
        float start, end, interval, skew;
    };

    /** A default in the parameter's own units, or in hertz on the rate law (converted when the
        layout is built: the law is no constant expression). */
    struct Default
    {
        float value;
        bool inRateHz;
    };

    struct Defaults
    {
        Default one, two;   // engine One's and engine Two's; a global parameter has one default
    };

    /** The texts a host shows and reads back (ValueTexts.h); choices show their names. */
    enum class ValueText
    {
        onOff, syncMode, choiceNames, unitPercent, widthPercent, panPercent,
        rateHz, division, spaceMs, levelDb, toneDb, hpfHz, lpfHz
    };

    /** What the window's knob of the parameter shows and takes, in the window's own units. */
    struct KnobText
    {
        enum class Style
        {
            none,      // no knob (switches, choices)
            rate,      // hertz or note divisions, as the engine's time switch says
            filter,    // whole hertz with its "OFF" zone, the slider's own
            percent,   // 100 times the value, one decimal, "%"
            number     // the value with `decimals` decimals, then `unit`
        };

        Style style;
        int decimals;
        const char* unit;
    };

    struct Choices
    {
        const char* const* names;
        int count;
    };

    /** The LFO waveforms, in the order of the waveform parameters' choices. */
    inline constexpr std::array waveformNames { "Sine", "Triangle", "Saw", "Square", "Random" };
    inline constexpr int numWaveforms = (int) waveformNames.size();

    /** The waveforms by name, in the order of waveformNames, for the engine's shapes and the
        window's icons. Code that tells the waveforms apart switches over this enum with a case
        for each and no default: a waveform added here and forgotten there is a -Wswitch
        warning, which fails the build. Any int converts (the underlying type is fixed), so an
        index from outside can be switched over; it matches no case. */
    enum Waveform : int
    {
        sineWave, triangleWave, sawWave, squareWave, randomWave
    };

    static_assert (randomWave == numWaveforms - 1, "one Waveform per name in waveformNames, in the same order");

    inline constexpr std::array limiterModeNames { "Off", "Safe", "Aggro" };

    struct Description
    {
        // Every column has to be given: a row that leaves one out does not compile.
        constexpr Description (const char* idText, Scope scopeOf, const char* nameText, Kind kindOf, Range rangeOf,
                               Defaults defaultsOf, int version, ValueText text, DisplayResolution resolutionOf,
                               KnobText knobOf, Choices choicesOf, bool slot)
            : id (idText), scope (scopeOf), name (nameText), kind (kindOf), range (rangeOf), defaults (defaultsOf),
              versionHint (version), valueText (text), resolution (resolutionOf), knob (knobOf), choices (choicesOf),
              inSlot (slot)
        {
        }

        const char* id;          // a global parameter's id; an engine parameter's base id ("rate")
        Scope scope;
        const char* name;        // a global display name; for an engine the word after "One"/"Two"
        Kind kind;
        Range range;             // numbers only; switches and choices run 0..1 and 0..count-1
        Defaults defaults;       // switches 0/1, choices their index
        int versionHint;
        ValueText valueText;
        DisplayResolution resolution;
        KnobText knob;
        Choices choices;         // choices only
        bool inSlot;             // belongs to the A/B slots (all but bypassOn)
    };

    //==============================================================================
    namespace rows
    {
        using P = ID::EngineParam;
        using R = DisplayResolution;
        using V = ValueText;
        using S = KnobText::Style;

        constexpr auto global = Scope::global;
        constexpr auto perEngine = Scope::perEngine;
        constexpr auto toggle = Kind::toggle;
        constexpr auto choice = Kind::choice;
        constexpr auto number = Kind::number;

        /** Version hints: bypassOn and the limiter mode kept the one they were first published with. */
        constexpr int firstVersion = 0;
        constexpr int currentVersion = 1;

        constexpr bool inSlot = true;
        constexpr bool notInSlot = false;

        constexpr const char* base (P param) { return ID::engineParamNames[(size_t) param]; }

        constexpr Range noRange { Law::stepped, 0.0f, 1.0f, 1.0f, 1.0f };
        constexpr Range linear (float start, float end, float interval) { return { Law::stepped, start, end, interval, 1.0f }; }
        constexpr Range skewed (float start, float end, float interval, float skew) { return { Law::stepped, start, end, interval, skew }; }
        constexpr Range highPassLaw { Law::highPass, ParameterLaws::hpfOff, ParameterLaws::filterHighestHz, 0.0f, 1.0f };
        constexpr Range lowPassLaw { Law::lowPass, ParameterLaws::filterLowestHz, ParameterLaws::lpfOff, 0.0f, 1.0f };

        constexpr Default plain (float value) { return { value, false }; }
        constexpr Default hertzOnRateLaw (float hz) { return { hz, true }; }
        constexpr Defaults same (float value) { return { plain (value), plain (value) }; }
        constexpr Defaults byEngine (float one, float two) { return { plain (one), plain (two) }; }

        constexpr KnobText noKnob { S::none, 0, "" };
        constexpr KnobText rateKnob { S::rate, 0, "" };
        constexpr KnobText filterKnob { S::filter, 0, "" };
        constexpr KnobText percentKnob { S::percent, 1, "" };
        constexpr KnobText numberKnob (int decimals, const char* unit) { return { S::number, decimals, unit }; }

        constexpr Choices noChoices { nullptr, 0 };
        template <size_t n>
        constexpr Choices choicesOf (const std::array<const char*, n>& names) { return { names.data(), (int) n }; }

        // The division a rateBpm parameter starts on: "1/4" (single precision, as stored).
        constexpr float quarterNote = 12.0f / 18.0f;

        /** The rows: engine parameters in ID::EngineParam order (the order each engine's group is
            created in), then the global ones in creation order. Slot order (and with it the bits of
            a modified mask) is engine One's rows, engine Two's rows, then the global rows, each
            where it stands here. */
        inline constexpr Description table[] {
            // Engine parameters; the host's name is the engine's name followed by the word.
            { base (P::power), perEngine, " Power", toggle, noRange, same (1.0f),
              currentVersion, V::onOff, R::wholeNumber, noKnob, noChoices, inSlot },
            { base (P::phase), perEngine, " Phase", toggle, noRange, same (0.0f),
              currentVersion, V::onOff, R::wholeNumber, noKnob, noChoices, inSlot },
            { base (P::time), perEngine, " BPM", toggle, noRange, same (0.0f),
              currentVersion, V::syncMode, R::wholeNumber, noKnob, noChoices, inSlot },
            { base (P::waveform), perEngine, " Waveform", choice, noRange, byEngine (0.0f, 1.0f),
              currentVersion, V::choiceNames, R::wholeNumber, noKnob, choicesOf (waveformNames), inSlot },
            { base (P::vosk), perEngine, " Vosk", toggle, noRange, byEngine (1.0f, 0.0f),
              currentVersion, V::onOff, R::wholeNumber, noKnob, noChoices, inSlot },
            { base (P::rate), perEngine, " Rate", number, linear (0.0f, 1.0f, 0.0001f),
              { plain (0.1f), hertzOnRateLaw (0.23f) },
              currentVersion, V::rateHz, R::fourDecimals, rateKnob, noChoices, inSlot },
            { base (P::rateBpm), perEngine, " BPM Subdivision", number, linear (0.0f, 1.0f, 0.0001f),
              same (quarterNote),
              currentVersion, V::division, R::fourDecimals, rateKnob, noChoices, inSlot },
            { base (P::depth), perEngine, " Depth", number, linear (0.0f, 1.0f, 0.001f), same (1.0f),
              currentVersion, V::unitPercent, R::percent, percentKnob, noChoices, inSlot },
            { base (P::detune), perEngine, " Detune", number, linear (0.0f, 1.0f, 0.001f), same (0.5f),
              currentVersion, V::unitPercent, R::percent, percentKnob, noChoices, inSlot },
            { base (P::react), perEngine, " Weave", number, linear (0.0f, 1.0f, 0.001f), same (0.0f),
              currentVersion, V::unitPercent, R::percent, percentKnob, noChoices, inSlot },
            { base (P::space), perEngine, " Space", number, skewed (0.0f, 500.0f, 0.1f, 0.35f),
              byEngine (5.0f, 16.0f),
              currentVersion, V::spaceMs, R::oneDecimal, numberKnob (1, " ms"), noChoices, inSlot },
            { base (P::swirl), perEngine, " Swirl", number, linear (0.0f, 1.0f, 0.001f),
              byEngine (0.1f, 0.23f),
              currentVersion, V::unitPercent, R::percent, percentKnob, noChoices, inSlot },
            { base (P::pan), perEngine, " Pan", number, linear (-1.0f, 1.0f, 0.001f), same (0.0f),
              currentVersion, V::panPercent, R::percent, percentKnob, noChoices, inSlot },
            { base (P::level), perEngine, " Level", number, linear (-24.0f, 24.0f, 0.01f), same (0.0f),
              currentVersion, V::levelDb, R::twoDecimals, numberKnob (2, ""), noChoices, inSlot },

            // Global parameters.
            { ID::bypassOn, global, "Bypass", toggle, noRange, same (0.0f),
              firstVersion, V::onOff, R::other, noKnob, noChoices, notInSlot },
            { ID::level, global, "Level", number, linear (-24.0f, 24.0f, 0.01f), same (0.0f),
              currentVersion, V::levelDb, R::twoDecimals, numberKnob (2, ""), noChoices, inSlot },
            { ID::mix, global, "Mix", number, linear (0.0f, 1.0f, 0.001f), same (1.0f),
              currentVersion, V::unitPercent, R::percent, percentKnob, noChoices, inSlot },
            { ID::depth, global, "Depth", number, linear (-12.0f, 12.0f, 0.01f), same (0.0f),
              currentVersion, V::toneDb, R::oneDecimal, numberKnob (1, ""), noChoices, inSlot },
            { ID::tilt, global, "Tilt", number, linear (-12.0f, 12.0f, 0.01f), same (0.0f),
              currentVersion, V::toneDb, R::oneDecimal, numberKnob (1, ""), noChoices, inSlot },
            { ID::sat, global, "Saturation", number, linear (0.0f, 1.0f, 0.001f), same (0.0f),
              currentVersion, V::unitPercent, R::percent, percentKnob, noChoices, inSlot },
            { ID::width, global, "Width", number, linear (0.0f, 2.0f, 0.001f), same (1.0f),
              currentVersion, V::widthPercent, R::percent, percentKnob, noChoices, inSlot },
            { ID::hpf, global, "HPF", number, highPassLaw, same (ParameterLaws::hpfOff),
              currentVersion, V::hpfHz, R::highPass, filterKnob, noChoices, inSlot },
            { ID::lpf, global, "LPF", number, lowPassLaw, same (ParameterLaws::lpfOff),
              currentVersion, V::lpfHz, R::lowPass, filterKnob, noChoices, inSlot },
            { ID::vintage, global, "Vintage", toggle, noRange, same (0.0f),
              currentVersion, V::onOff, R::wholeNumber, noKnob, noChoices, inSlot },
            { ID::safeLimiterMode, global, "Limiter Mode", choice, noRange, same (1.0f),
              firstVersion, V::choiceNames, R::wholeNumber, noKnob, choicesOf (limiterModeNames),
              inSlot },
        };
    }

    inline constexpr const auto& all = rows::table;

    inline constexpr int numRows = (int) std::size (all);

    //==============================================================================
    // Counts and lists derived from the rows.
    namespace detail
    {
        constexpr bool sameText (const char* a, const char* b)
        {
            if (a == nullptr || b == nullptr)
                return a == b;
            for (; *a != 0 && *a == *b; ++a, ++b) {}
            return *a == *b;
        }

        constexpr int countRows (Scope scope, bool slotOnly)
        {
            int n = 0;
            for (const auto& row : all)
                n += row.scope == scope && (row.inSlot || ! slotOnly) ? 1 : 0;
            return n;
        }
    }

    inline constexpr int numEngineRows = detail::countRows (Scope::perEngine, false);
    inline constexpr int numGlobalRows = detail::countRows (Scope::global, false);

    /** Every parameter the host sees: each engine row twice, each global row once. */
    inline constexpr int numParameters = ID::numEngines * numEngineRows + numGlobalRows;

    /** The parameters of one A/B slot: all but bypassOn. */
    inline constexpr int numSlotParameters = ID::numEngines * detail::countRows (Scope::perEngine, true)
                                           + detail::countRows (Scope::global, true);

    namespace detail
    {
        /** The row of the i-th engine parameter (ID::EngineParam order). */
        constexpr int engineRowIndex (int param)
        {
            for (int r = 0, n = 0; r < numRows; ++r)
                if (all[r].scope == Scope::perEngine && n++ == param)
                    return r;
            return -1;
        }

        constexpr std::array<const char*, numGlobalRows> makeGlobalIds()
        {
            std::array<const char*, numGlobalRows> ids {};
            size_t n = 0;
            for (const auto& row : all)
                if (row.scope == Scope::global)
                    ids[n++] = row.id;
            return ids;
        }

        /** Slot index -> row index, in slot order. */
        constexpr std::array<int, numSlotParameters> makeSlotRows()
        {
            std::array<int, numSlotParameters> slotRows {};
            size_t n = 0;
            for (int engine = 0; engine < ID::numEngines; ++engine)
                for (int param = 0; param < numEngineRows; ++param)
                    if (all[engineRowIndex (param)].inSlot)
                        slotRows[n++] = engineRowIndex (param);
            for (int r = 0; r < numRows; ++r)
                if (all[r].scope == Scope::global && all[r].inSlot)
                    slotRows[n++] = r;
            return slotRows;
        }

        inline constexpr auto slotRows = makeSlotRows();

        constexpr std::array<const char*, numSlotParameters> makeSlotIds()
        {
            std::array<const char*, numSlotParameters> ids {};
            size_t n = 0;
            for (int engine = 0; engine < ID::numEngines; ++engine)
                for (int param = 0; param < numEngineRows; ++param)
                    if (all[engineRowIndex (param)].inSlot)
                        ids[n++] = ID::engineId ((ID::EngineParam) param, engine);
            for (const auto& row : all)
                if (row.scope == Scope::global && row.inSlot)
                    ids[n++] = row.id;
            return ids;
        }

        constexpr std::array<DisplayResolution, numSlotParameters> makeSlotResolutions()
        {
            std::array<DisplayResolution, numSlotParameters> resolutions {};
            for (size_t i = 0; i < resolutions.size(); ++i)
                resolutions[i] = all[slotRows[i]].resolution;
            return resolutions;
        }

        constexpr bool engineRowsFollowTheIds()
        {
            for (int param = 0; param < numEngineRows; ++param)
                if (! sameText (all[engineRowIndex (param)].id, ID::engineParamNames[(size_t) param]))
                    return false;
            return true;
        }

        /** Every id the host sees: each engine row's id with each engine's suffix, then the
            global ids. */
        constexpr std::array<const char*, numParameters> makeAllIds()
        {
            std::array<const char*, numParameters> ids {};
            size_t n = 0;
            for (int engine = 0; engine < ID::numEngines; ++engine)
                for (int param = 0; param < numEngineRows; ++param)
                    ids[n++] = ID::engineId ((ID::EngineParam) param, engine);
            for (const auto& row : all)
                if (row.scope == Scope::global)
                    ids[n++] = row.id;
            return ids;
        }

        constexpr bool idsAreDistinct()
        {
            const auto ids = makeAllIds();
            for (size_t i = 0; i < ids.size(); ++i)
                for (size_t j = i + 1; j < ids.size(); ++j)
                    if (sameText (ids[i], ids[j]))
                        return false;
            return true;
        }

        constexpr bool choicesOnlyOnChoiceRows()
        {
            for (const auto& row : all)
                if ((row.kind == Kind::choice) != (row.choices.count > 0 && row.choices.names != nullptr))
                    return false;
            return true;
        }

        constexpr bool valueTextsFitTheirKind()
        {
            for (const auto& row : all)
            {
                const auto isSwitchText = row.valueText == ValueText::onOff || row.valueText == ValueText::syncMode;
                const auto isChoiceText = row.valueText == ValueText::choiceNames;
                if (isSwitchText != (row.kind == Kind::toggle) || isChoiceText != (row.kind == Kind::choice))
                    return false;
            }
            return true;
        }

        constexpr bool knobsOnlyOnNumberRows()
        {
            for (const auto& row : all)
                if ((row.knob.style != KnobText::Style::none) != (row.kind == Kind::number))
                    return false;
            return true;
        }
    }

    /** The global ids in creation order, bypassOn first. */
    inline constexpr auto globalIds = detail::makeGlobalIds();

    /** The ids of one slot in fixed order: bit i of a modified mask and value i of a baseline
        belong to entry i. */
    inline constexpr auto slotParameterIds = detail::makeSlotIds();

    /** The display resolution of each slot parameter, in slot order. */
    inline constexpr auto slotResolutions = detail::makeSlotResolutions();

    /** The row of one engine parameter. */
    constexpr const Description& engineRow (ID::EngineParam param) { return all[detail::engineRowIndex ((int) param)]; }

    static_assert (numEngineRows == ID::numEngineParams, "one engine row per ID::EngineParam");
    static_assert (detail::engineRowsFollowTheIds(), "engine rows in ID::EngineParam order, each with its own base id");
    static_assert (detail::idsAreDistinct(), "every id names one parameter");
    static_assert (detail::choicesOnlyOnChoiceRows(), "choice rows, and only they, name their choices");
    static_assert (detail::valueTextsFitTheirKind(), "switches show On/Off or BPM/Hz, choices their names, numbers a number");
    static_assert (detail::knobsOnlyOnNumberRows(), "every number has a knob text, switches and choices none");
    static_assert (engineRow (ID::EngineParam::waveform).choices.names == waveformNames.data(),
                   "the waveform parameters choose among waveformNames");

    //==============================================================================
    /** A row found by a whole id, and the engine it belongs to (-1 for a global one). */
    struct Found
    {
        const Description* row = nullptr;
        int engine = -1;

        explicit operator bool() const noexcept { return row != nullptr; }
    };

    /** The row of a whole id ("rateTwo", "mix"); empty for an id no parameter has. */
    Found find (const juce::String& id) noexcept;

    /** A choice row's names. */
    juce::StringArray choiceNames (const Description& row);

    /** A default in the parameter's own units (one given in hertz converted on the rate law). */
    float valueOf (const Default& d) noexcept;
}
