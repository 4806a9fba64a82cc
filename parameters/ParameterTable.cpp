/*
 * Resolves whole ids to table rows, and turns a row's choice list and its defaults into the values
 * the layout needs.
 */
#include "parameters/ParameterTable.h"

namespace ParameterTable
{
    Found find (const juce::String& id) noexcept
    {
        // Engine ids are each base id combined with each engine; the build checks keep them apart
        // from the global ids, so the search order never decides a match.
        for (int param = 0; param < numEngineRows; ++param)
            for (int engine = 0; engine < ID::numEngines; ++engine)
                if (id == ID::engineId ((ID::EngineParam) param, engine))
                    return { &engineRow ((ID::EngineParam) param), engine };

        for (const auto& row : all)
            if (row.scope == Scope::global && id == row.id)
                return { &row, -1 };

        return {};
    }

    juce::StringArray choiceNames (const Description& row)
    {
        return juce::StringArray (row.choices.names, row.choices.count);
    }

    float valueOf (const Default& d) noexcept
    {
        return d.inRateHz ? rateHzToNormalised (d.value) : d.value;
    }
}
