// Prints the parameter table (parameters/ParameterTable.h) as JSON, for the tools that write
// files the plug-in reads, so that they take ids, ranges, defaults and choice names from the
// product itself instead of keeping copies:
//   cmake --build build --target orvanel_parameter_table
//   build/tools/orvanel_parameter_table
// tools/make_presets.py runs it.
//
// Parameters in the order the host sees them, each with its engine (0 = One, 1 = Two; null for
// a global parameter), its kind, range, default in its own units and choice names; then the
// slot order, the tempo divisions, the rate law's constants and the filters' Off values.
// Numbers are written in the shortest text that reads back as the same float.

#include "parameters/ParameterTable.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    using ParameterTable::Description;
    using ParameterTable::Kind;
    using ParameterTable::Law;
    using ParameterTable::ValueText;

    /** The shortest plain decimal that reads back as the value ("0.0001", "20001"), or the
        shortest exponent form for a value that has none within nine decimals. */
    std::string number (float value)
    {
        char text[64] {};
        for (int decimals = 0; decimals <= 9; ++decimals)
        {
            std::snprintf (text, sizeof text, "%.*f", decimals, (double) value);
            if (std::strtof (text, nullptr) == value)
                return text;
        }
        for (int digits = 1; digits <= 9; ++digits)
        {
            std::snprintf (text, sizeof text, "%.*g", digits, (double) value);
            if (std::strtof (text, nullptr) == value)
                break;
        }
        return text;
    }

    std::string quoted (const char* text)
    {
        std::string out ("\"");
        for (auto* c = text; *c != 0; ++c)
        {
            if (*c == '"' || *c == '\\')
                out += '\\';
            out += *c;
        }
        return out + "\"";
    }

    std::string list (const std::vector<std::string>& items)
    {
        std::string out ("[");
        for (size_t i = 0; i < items.size(); ++i)
            out += (i == 0 ? "" : ", ") + items[i];
        return out + "]";
    }

    template <typename Names>
    std::string names (const Names& all)
    {
        std::vector<std::string> items;
        for (const char* name : all)
            items.push_back (quoted (name));
        return list (items);
    }

    const char* kindName (Kind kind)
    {
        switch (kind)
        {
            case Kind::toggle: return "toggle";
            case Kind::choice: return "choice";
            case Kind::number: return "number";
        }
        return "";
    }

    const char* lawName (Law law)
    {
        switch (law)
        {
            case Law::stepped:  return "stepped";
            case Law::highPass: return "highPass";
            case Law::lowPass:  return "lowPass";
        }
        return "";
    }

    const char* valueTextName (ValueText text)
    {
        switch (text)
        {
            case ValueText::onOff:        return "onOff";
            case ValueText::syncMode:     return "syncMode";
            case ValueText::choiceNames:  return "choiceNames";
            case ValueText::unitPercent:  return "unitPercent";
            case ValueText::widthPercent: return "widthPercent";
            case ValueText::panPercent:   return "panPercent";
            case ValueText::rateHz:       return "rateHz";
            case ValueText::division:     return "division";
            case ValueText::spaceMs:      return "spaceMs";
            case ValueText::levelDb:      return "levelDb";
            case ValueText::toneDb:       return "toneDb";
            case ValueText::hpfHz:        return "hpfHz";
            case ValueText::lpfHz:        return "lpfHz";
        }
        return "";
    }

    /** One parameter: a row, under the id and default one engine (or the global scope) gives it. */
    std::string parameter (const Description& row, const char* id, int engine, const ParameterTable::Default& d)
    {
        float start = 0.0f, end = 1.0f, interval = 1.0f, skew = 1.0f;
        if (row.kind == Kind::number)
        {
            start = row.range.start;
            end = row.range.end;
            interval = row.range.interval;
            skew = row.range.skew;
        }
        else if (row.kind == Kind::choice)
        {
            end = (float) (row.choices.count - 1);
        }

        std::vector<std::string> choices;
        for (int i = 0; i < row.choices.count; ++i)
            choices.push_back (quoted (row.choices.names[i]));

        std::string out ("    {");
        out += "\"id\": " + quoted (id);
        out += ", \"base\": " + quoted (row.id);
        out += ", \"engine\": " + (engine < 0 ? std::string ("null") : std::to_string (engine));
        out += ", \"kind\": " + quoted (kindName (row.kind));
        out += ", \"law\": " + quoted (row.kind == Kind::number ? lawName (row.range.law) : "stepped");
        out += ", \"start\": " + number (start) + ", \"end\": " + number (end);
        out += ", \"interval\": " + number (interval) + ", \"skew\": " + number (skew);
        out += ", \"default\": " + number (ParameterTable::valueOf (d));
        out += ", \"valueText\": " + quoted (valueTextName (row.valueText));
        out += ", \"choices\": " + list (choices);
        out += std::string (", \"inSlot\": ") + (row.inSlot ? "true" : "false");
        return out + "}";
    }
}

int main()
{
    std::vector<std::string> parameters;

    for (int engine = 0; engine < ID::numEngines; ++engine)
        for (int param = 0; param < ParameterTable::numEngineRows; ++param)
        {
            const auto& row = ParameterTable::engineRow ((ID::EngineParam) param);
            parameters.push_back (parameter (row, ID::engineId ((ID::EngineParam) param, engine), engine,
                                             engine == 0 ? row.defaults.one : row.defaults.two));
        }

    for (const auto& row : ParameterTable::all)
        if (row.scope == ParameterTable::Scope::global)
            parameters.push_back (parameter (row, row.id, -1, row.defaults.one));

    std::string out ("{\n");
    out += "  \"engineSuffixes\": " + names (ID::engineSuffixes) + ",\n";
    out += "  \"parameters\": [\n";
    for (size_t i = 0; i < parameters.size(); ++i)
        out += parameters[i] + (i + 1 < parameters.size() ? ",\n" : "\n");
    out += "  ],\n";
    out += "  \"slotParameterIds\": " + names (ParameterTable::slotParameterIds) + ",\n";
    out += "  \"rateDivisions\": " + names (ParameterLaws::rateDivisionNames) + ",\n";

    using namespace ParameterLaws;
    out += "  \"rateLaw\": {\"lowestHz\": " + number (rateLowestHz) + ", \"middleHz\": " + number (rateMiddleHz)
         + ", \"highestHz\": " + number (rateHighestHz) + ", \"lowRatio\": " + number (rateLowRatio)
         + ", \"highRatio\": " + number (rateHighRatio) + "},\n";
    out += "  \"filters\": {\"hpfOff\": " + number (hpfOff) + ", \"lpfOff\": " + number (lpfOff)
         + ", \"lowestHz\": " + number (filterLowestHz) + ", \"highestHz\": " + number (filterHighestHz) + "}\n";
    out += "}\n";

    std::fputs (out.c_str(), stdout);
    return std::fflush (stdout) == 0 ? 0 : 1;
}
