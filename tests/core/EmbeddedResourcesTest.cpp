/*
 * Checks the embedded resources and what they hold: table names derived from file names, unique
 * and non-empty lookups, the preset table's order and categories, the factory default byte for
 * byte, the fonts and PNG pictures by their headers and sizes, and the layout, parameter order and
 * values of every shipped preset. presetText rebuilds a preset's exact bytes from the rows that
 * rowsOf reads back from the parsed XML. Comparing the stored bytes with that rebuilt text
 * therefore checks both the values and the formatting. expectedParameterOrder supplies the id
 * order that both preset tests hold the stored rows against.
 */
#include <gtest/gtest.h>

#include "PresetTestSupport.h"
#include "core/EmbeddedResources.h"
#include "core/ParameterTrees.h"

#include <juce_graphics/juce_graphics.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace
{
    // Letters, digits and underscores are kept, spaces and dots become underscores, and every
    // other character is dropped; for example "Bass Micro Shift.tov" gives "Bass_Micro_Shift_tov"
    // and "Default.tov" gives "Default_tov".
    juce::String resourceNameFor (const juce::String& fileName)
    {
        juce::String name;
        for (auto c : fileName)
            if (juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == ' ' || c == '.')
                name << (c == ' ' || c == '.' ? juce::juce_wchar ('_') : c);
        return name;
    }

    // The factory default exactly as the first release shipped it, row by row as the file lists it.
    const char* const factoryDefaultRows[][2] {
        { "bypassOn", "0.0" }, { "powerOne", "1.0" }, { "phaseOne", "0.0" }, { "timeOne", "0.0" },
        { "waveformOne", "0" }, { "voskOne", "1.0" }, { "rateOne", "0.1" }, { "rateBpmOne", "0.666667" },
        { "depthOne", "1.0000" }, { "detuneOne", "0.5" }, { "reactOne", "0.0" }, { "spaceOne", "5.0" },
        { "swirlOne", "0.1000" }, { "panOne", "0.0" }, { "levelOne", "0.0" }, { "powerTwo", "1.0" },
        { "phaseTwo", "0.0" }, { "timeTwo", "0.0" }, { "waveformTwo", "1" }, { "voskTwo", "0.0" },
        { "rateTwo", "0.460940" }, { "rateBpmTwo", "0.666667" }, { "depthTwo", "1.0000" },
        { "detuneTwo", "0.5" }, { "reactTwo", "0.0" }, { "spaceTwo", "16.0" }, { "swirlTwo", "0.2300" },
        { "panTwo", "0.0" }, { "levelTwo", "0.0" }, { "level", "0.0" }, { "mix", "1.0" },
        { "depth", "0.0" }, { "tilt", "0.0" }, { "sat", "0.0" }, { "width", "1.0" }, { "hpf", "0.0" },
        { "lpf", "20001.0" }, { "vintage", "0.0" }, { "safeLimiterMode", "1" },
    };

    using Row = std::pair<juce::String, juce::String>;

    /** A shipped preset's bytes by the layout of the stored files: the declaration, an empty line
        in the factory default only, the root, one line per parameter indented by two blanks, the
        closing tag; every line ended by a single LF. */
    juce::String presetText (const std::vector<Row>& rows, bool blankLineAfterDeclaration)
    {
        // Every line ends in a lone LF, so a stored file saved with CRLF endings would fail the
        // byte comparisons that use this text.
        juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        if (blankLineAfterDeclaration)
            text << "\n";
        text << "<OrvanelParams>\n";
        for (const auto& [id, value] : rows)
            text << "  <PARAM id=\"" << id << "\" value=\"" << value << "\"/>\n";
        return text + "</OrvanelParams>\n";
    }

    /** The rows a parsed preset holds, its value texts as they are written. */
    std::vector<Row> rowsOf (const juce::XmlElement& xml)
    {
        std::vector<Row> rows;
        // Every child counts in document order, whatever its tag; a child without id or value
        // attributes yields empty strings in its row.
        for (auto* child : xml.getChildIterator())
            rows.emplace_back (child->getStringAttribute ("id"), child->getStringAttribute ("value"));
        return rows;
    }

    /** Value texts are plain decimals of at most eight characters: "-0.5", "20001.0", "0.666667". */
    bool isPlainDecimal (const juce::String& text)
    {
        // All leading minus signs are stripped for the digit checks, and the last clause then
        // allows one minus only at position 0 ("--1" has its last '-' at 1). One dot at most,
        // never first or last: "0." and ".5" fail, "1e5" fails the character set, and "7" passes.
        const auto digits = text.trimCharactersAtStart ("-");
        return text.isNotEmpty() && text.length() <= 8 && digits.containsOnly ("0123456789.")
            && digits.indexOfChar ('.') == digits.lastIndexOfChar ('.') && ! digits.startsWithChar ('.')
            && ! digits.endsWithChar ('.') && text.lastIndexOfChar ('-') <= 0;
    }

    // bypassOn comes first, then each id of slotParameterIds in its listed order.
    juce::StringArray expectedParameterOrder()
    {
        juce::StringArray ids ("bypassOn");
        for (const auto* id : slotParameterIds)
            ids.add (id);
        return ids;
    }
}

TEST (EmbeddedResources, TablesNameEveryResourceInShippedOrder)
{
    std::set<std::string> names;

    for (int i = 0; i < numEmbeddedResources; ++i)
    {
        // resourceNames and resourceFileNames are parallel arrays with the same index.
        const juce::String name (resourceNames[i]), fileName (resourceFileNames[i]);
        EXPECT_EQ (name, resourceNameFor (fileName)) << fileName;
        // The insert reports false for a name it already holds, which marks a duplicate.
        EXPECT_TRUE (names.insert (name.toStdString()).second) << "duplicate " << name;

        // The size starts at -1, so a lookup that never writes it also fails the greater-than-zero
        // check.
        int size = -1;
        EXPECT_NE (getNamedResource (resourceNames[i], size), nullptr) << name;
        EXPECT_GT (size, 0) << name;
    }

    // The presets take the first numShippedPresets slots of resourceNames, in the same order as
    // shippedPresetTable. The file name after the last '/' of each path must match that slot's
    // file name.
    for (int i = 0; i < numShippedPresets; ++i)
    {
        const juce::String path (shippedPresetTable[(size_t) i].relativePath);
        EXPECT_STREQ (shippedPresetTable[(size_t) i].resourceName, resourceNames[i]);
        EXPECT_EQ (path.fromLastOccurrenceOf ("/", false, false), resourceFileNames[i]);
        EXPECT_TRUE (path.endsWith (".tov")) << path;
    }

    EXPECT_STREQ (shippedPresetTable.front().relativePath, "Bass/Bass Micro Shift.tov");
    EXPECT_STREQ (shippedPresetTable.back().relativePath, "Factory/Default.tov");
    // The background picture is the first resource after the presets, and the white knob is the
    // last resource.
    EXPECT_STREQ (resourceNames[numShippedPresets], "orvanel_BG_png");
    EXPECT_STREQ (resourceNames[numEmbeddedResources - 1], "Klem_KNOB_WHITE_png");

    // A category is the path up to its first '/'; exactly these fourteen names must appear, with
    // none missing and none extra.
    std::set<std::string> categories;
    for (const auto& shipped : shippedPresetTable)
        categories.insert (juce::String (shipped.relativePath).upToFirstOccurrenceOf ("/", false, false).toStdString());
    EXPECT_EQ (categories, (std::set<std::string> { "Bass", "Classic Chorus", "Creative FX", "Drums", "Factory",
                                                   "Feedbackers", "Guitar", "Keys & Synths", "Mix Tools", "Rhythmic BPM",
                                                   "Space & Width", "Studio Doublers", "Vintage & LoFi", "Vocals" }));
}

TEST (EmbeddedResources, LookupRejectsUnknownEmptyAndNullNames)
{
    // "default_tov" differs from the real "Default_tov" only in case, so lookups must be
    // case-sensitive. The null pointer must also give nullptr.
    for (const char* name : { "no_such_resource", "", static_cast<const char*> (nullptr), "default_tov" })
    {
        // The size starts at 123, so the checks show that a failed lookup writes 0.
        int size = 123;
        EXPECT_EQ (getNamedResource (name, size), nullptr) << (name == nullptr ? "null" : name);
        EXPECT_EQ (size, 0);
    }
}

TEST (EmbeddedResources, FactoryDefaultIsByteForByteAsShipped)
{
    int size = 0;
    const auto* data = getNamedResource ("Default_tov", size);
    ASSERT_NE (data, nullptr);
    const auto xml = juce::parseXML (juce::String::fromUTF8 (data, size));
    ASSERT_NE (xml, nullptr);

    // The first release's rows as it shipped them (1,517 bytes); a parameter added since then
    // follows them at its default.
    std::vector<Row> expectedRows;
    for (const auto& row : factoryDefaultRows)
        expectedRows.emplace_back (row[0], row[1]);
    // Guards the row table itself: the first release's rows, with the blank line after the
    // declaration, must come to exactly 1,517 bytes.
    EXPECT_EQ (presetText (expectedRows, true).getNumBytesAsUTF8(), 1517u);

    presettest::ParameterHost host;
    const auto order = expectedParameterOrder();
    const auto stored = rowsOf (*xml);
    // Each parameter must have exactly one stored row.
    ASSERT_EQ (stored.size(), (size_t) order.size());
    // This walks only the rows added after the first release. Each must sit in expected order and
    // hold its default within half an interval (0.5 when the range has no interval; 0.005 for a
    // 0.01 step). It is then appended so the final comparison covers it too.
    for (auto i = expectedRows.size(); i < stored.size(); ++i)
    {
        const auto& [id, value] = stored[i];
        EXPECT_EQ (id, order[(int) i]);
        auto* parameter = host.state.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        const auto& range = parameter->getNormalisableRange();
        // The default is normalised, so it is converted to the parameter's real range before the
        // stored text is compared with it.
        EXPECT_NEAR (value.getDoubleValue(), range.convertFrom0to1 (parameter->getDefaultValue()),
                     range.interval > 0.0f ? range.interval * 0.5 : 0.5) << id;
        expectedRows.emplace_back (id, value);
    }

    const auto expected = presetText (expectedRows, true);
    // The sizes must match first, so that memcmp never reads past either buffer.
    ASSERT_EQ ((size_t) size, expected.getNumBytesAsUTF8());
    EXPECT_EQ (std::memcmp (data, expected.toRawUTF8(), (size_t) size), 0);
}

TEST (EmbeddedResources, FontsAreTheOpenTypefacesAtTheirSizes)
{
    struct Font { const char* name; int size; const char* family; const char* style; };
    for (const auto& f : { Font { "JostBlack_ttf", 61692, "Jost", "Black" },
                           Font { "MontserratBold_ttf", 335788, "Montserrat", "Bold" },
                           Font { "MontserratLight_ttf", 330888, "Montserrat", "Light" },
                           Font { "MontserratMedium_ttf", 330872, "Montserrat", "Medium" } })
    {
        int size = 0;
        const auto* data = getNamedResource (f.name, size);
        ASSERT_NE (data, nullptr) << f.name;
        EXPECT_EQ (size, f.size) << f.name;

        // Builds a typeface straight from the embedded bytes; the name and style it reports
        // identify the face.
        const auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        ASSERT_NE (typeface, nullptr) << f.name;
       #if JUCE_WINDOWS
        // JUCE's GDI typefaces (DirectWrite is off in the MinGW build) carry the full face name
        // and no style of their own.
        EXPECT_EQ (typeface->getName(), juce::String (f.family) + " " + f.style);
       #else
        // On other platforms the family and the style are reported separately.
        EXPECT_EQ (typeface->getName(), f.family);
        EXPECT_EQ (typeface->getStyle(), f.style);
       #endif
    }
}

TEST (EmbeddedResources, PicturesAreRgbaPngsOfTheirSizes)
{
    struct Picture { const char* name; int width, height; };
    for (const auto& p : { Picture { "orvanel_BG_png", 1696, 1280 }, Picture { "orvanel_KNOB_BLUE_png", 128, 128 },
                           Picture { "orvanel_KNOB_AZZURRO_png", 128, 128 }, Picture { "orvanel_KNOB_SKYBLUE_png", 128, 128 },
                           Picture { "orvanel_SLIDER_AZZURRO_png", 80, 80 }, Picture { "orvanel_SLIDER_SKYBLUE_png", 80, 80 },
                           Picture { "Klem_KNOB_WHITE_png", 128, 128 } })
    {
        int size = 0;
        const auto* data = getNamedResource (p.name, size);
        ASSERT_NE (data, nullptr) << p.name;

        // PNG signature, then the IHDR chunk: bit depth 8, colour type 6 (RGBA).
        ASSERT_GT (size, 26);
        // The 8-byte signature is followed by the IHDR length and type and by four-byte width and
        // height at offsets 16 to 23. Bit depth therefore sits at offset 24 and colour type at 25,
        // which is why the size must exceed 26.
        const auto* bytes = reinterpret_cast<const unsigned char*> (data);
        EXPECT_EQ (std::memcmp (bytes, "\x89PNG\r\n\x1a\n", 8), 0) << p.name;
        EXPECT_EQ (bytes[24], 8) << p.name;
        EXPECT_EQ (bytes[25], 6) << p.name;

        // A failed decode gives an image of width 0, which fails the size checks below.
        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        EXPECT_EQ (image.getWidth(), p.width) << p.name;
        EXPECT_EQ (image.getHeight(), p.height) << p.name;
    }
}

TEST (EmbeddedResources, EveryPresetIsCompleteAndOnItsIntervals)
{
    presettest::ParameterHost host;
    const auto order = expectedParameterOrder();

    for (int i = 0; i < numShippedPresets; ++i)
    {
        const juce::String path (shippedPresetTable[(size_t) i].relativePath);
        int size = 0;
        const auto* data = getNamedResource (resourceNames[i], size);
        ASSERT_NE (data, nullptr) << path;

        const auto text = juce::String::fromUTF8 (data, size);
        const auto xml = juce::parseXML (text);
        ASSERT_NE (xml, nullptr) << path;
        EXPECT_TRUE (xml->hasTagName ("OrvanelParams")) << path;

        // Laid out as the stored files are, byte for byte, with plain decimal values.
        const auto rows = rowsOf (*xml);
        // Only Factory/Default.tov has the blank line. Equality rules out extra attributes,
        // comments, whitespace or other quoting in any preset.
        EXPECT_EQ (text, presetText (rows, path == "Factory/Default.tov")) << path;
        for (const auto& row : rows)
            EXPECT_TRUE (isPlainDecimal (row.second)) << path << " " << row.first << " = " << row.second;

        auto tree = juce::ValueTree::fromXml (*xml);
        // ValueTree keeps the document order, so each child index maps to one expected id.
        ASSERT_EQ (tree.getNumChildren(), order.size()) << path;
        for (int c = 0; c < tree.getNumChildren(); ++c)
            EXPECT_EQ (tree.getChild (c).getProperty ("id").toString(), order[c]) << path;

        // Loading adds nothing; sanitising moves no value by more than half an interval.
        const auto stored = tree.createCopy();
        // A complete preset must leave ensureSlotParams nothing to add.
        ensureSlotParams (host.state, tree);
        EXPECT_EQ (tree.getNumChildren(), order.size()) << path;

        // Sanitising may snap values, so each value is compared with the copy taken before.
        sanitiseParamTree (host.state, tree);
        for (int c = 0; c < tree.getNumChildren(); ++c)
        {
            const auto id = order[c];
            const auto& range = host.state.getParameter (id)->getNormalisableRange();
            const auto before = static_cast<double> (stored.getChild (c).getProperty ("value"));
            const auto after = static_cast<double> (tree.getChild (c).getProperty ("value"));
            // This allows half an interval plus a relative slack of 1e-6 of the value, floored at
            // 1e-6. For lpf at 20001.0 the slack is about 0.02.
            const auto halfStep = range.interval > 0.0f ? range.interval * 0.5 : 0.5;
            EXPECT_LE (std::abs (after - before), halfStep + 1.0e-6 * std::max (1.0, std::abs (before)))
                << path << " " << id << " " << before << " -> " << after;
        }

        // Only the rhythmic presets run their engines on the host tempo.
        const auto rhythmic = path.startsWith ("Rhythmic BPM/");
        // Both flags are read from the unsanitised copy. They must be exactly 1.0 under Rhythmic
        // BPM/ and 0.0 everywhere else.
        for (const auto* id : { "timeOne", "timeTwo" })
            EXPECT_EQ (static_cast<double> (stored.getChildWithProperty ("id", id).getProperty ("value")), rhythmic ? 1.0 : 0.0)
                << path << " " << id;
    }
}
