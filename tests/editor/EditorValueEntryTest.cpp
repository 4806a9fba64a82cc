// What a user sees and gets when typing a value into the window's sliders and knobs, and where a
// knob shows its value.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "HostGestureLog.h"
#include "../ui/MouseEvents.h"
#include "parameters/ParameterLaws.h"

#include <cmath>

namespace
{
    using I = EditorInspector;

    /** WCAG relative luminance of an opaque colour. */
    double luminance (juce::Colour c)
    {
        const auto channel = [] (juce::uint8 v)
        {
            const auto x = v / 255.0;
            return x <= 0.03928 ? x / 12.92 : std::pow ((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
    }

    double contrast (juce::Colour a, juce::Colour b)
    {
        const auto la = luminance (a), lb = luminance (b);
        return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
    }

    /** The mean colour of an area of an image. */
    juce::Colour meanColour (const juce::Image& image, juce::Rectangle<int> area)
    {
        double r = 0, g = 0, b = 0;
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                r += c.getRed(); g += c.getGreen(); b += c.getBlue();
                ++n;
            }
        n = std::max (n, 1);
        return juce::Colour ((juce::uint8) (r / n), (juce::uint8) (g / n), (juce::uint8) (b / n));
    }

    void doubleClick (InteractiveSlider& slider)
    {
        testmouse::doubleClickOffScreen (slider, testmouse::at (slider, testmouse::leftButton()));
    }

    /** The id of the parameter a slider controls right now (a rate knob in division mode
        controls its division parameter). */
    juce::String controlledId (OrvanelAudioProcessorEditor& e, const char* id)
    {
        for (int engine = 0; engine < 2; ++engine)
            if (juce::String (id) == (engine == 0 ? "rateOne" : "rateTwo"))
                return I::attachedRateId (e, engine);

        return id;
    }

    /** Types text into the slider's inline entry (the field over its caption, or the one inside
        a knob) and presses Return. */
    void typeIntoSlider (InteractiveSlider& slider, const juce::String& text)
    {
        doubleClick (slider);

        if (auto* capsule = slider.getCapsule())
        {
            capsule->getTextEditor().setText (text, false);
            capsule->close();
        }
        else if (auto* label = slider.getEditLabel())
        {
            auto* field = label->getCurrentTextEditor();
            ASSERT_NE (field, nullptr);
            field->setText (text, false);
            label->textEditorReturnKeyPressed (*field);
        }
        else
        {
            FAIL() << "no inline entry opened";
        }
    }
}

TEST (EditorValueEntry, TypedTextReadsOnTheGroundItIsTypedOn)
{
    OrvanelAudioProcessor processor;
    OpenEditor editor (processor);
    auto& e = *editor;
    size_t captioned = 0, knobs = 0;

    for (auto& ref : I::sliders (e))
    {
        auto& slider = *ref.slider;
        // A knob opens its field inside itself; every other slider over its caption.
        EXPECT_EQ (slider.getCaptionLabel() == nullptr, slider.isRotary()) << ref.parameterId;
        if (slider.getCaptionLabel() == nullptr)
        {
            knobs += slider.isRotary() ? 1 : 0;
            continue;
        }

        SCOPED_TRACE (ref.parameterId);
        ++captioned;
        doubleClick (slider);
        auto* capsule = slider.getCapsule();
        ASSERT_NE (capsule, nullptr);
        auto& field = capsule->getTextEditor();
        const auto text = field.findColour (juce::TextEditor::textColourId);
        EXPECT_EQ (field.findColour (juce::CaretComponent::caretColourId), text);

        // The ground under the field, as the window draws it (the caption is hidden meanwhile).
        capsule->setVisible (false);
        const auto area = field.getBounds() + capsule->getPosition();
        const auto ground = meanColour (e.createComponentSnapshot (area), { 0, 0, area.getWidth(), area.getHeight() });
        EXPECT_GE (contrast (text, ground), 4.5) << "text " << text.toDisplayString (true)
                                                 << " on " << ground.toDisplayString (false);
        slider.closeInlineEditor();
    }

    EXPECT_EQ (captioned, sliderIdsFromTable().size() - knobs) << "every slider of the table but the knobs";
}

TEST (EditorValueEntry, TextThatDoesNotParseLeavesTheValueWithoutAGesture)
{
    OrvanelAudioProcessor processor;
    setParameter (processor, "timeTwo", 1.0f);   // engine Two's rate in note divisions
    setParameter (processor, "rateBpmTwo", 9.0f / 18.0f);
    OpenEditor editor (processor);
    runMessageLoop (40);
    auto& e = *editor;
    HostGestureLog host (processor);

    struct Case { const char* slider; const char* typed; };
    const Case cases[] = {
        { "spaceOne", "abc" }, { "rateTwo", "1/3" },  { "rateTwo", "fast" }, { "rateOne", "abc" },
        { "rateOne", "Hz" },   { "depthOne", "abc" }, { "panTwo", "-" },     { "sat", "%" },
        { "width", "wide" },   { "level", "abc" },    { "mix", "1/2" },      { "hpf", "low" },
        { "lpf", "12abc" },    { "tilt", "nan" },     { "levelOne", "1e" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.slider) + " <- '" + c.typed + "'");
        auto& slider = I::slider (e, c.slider);
        const auto id = controlledId (e, c.slider);
        auto* parameter = processor.getParameterState().getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        const auto before = parameter->getValue();
        const auto shownBefore = slider.getTextFromValue (slider.getValue());

        typeIntoSlider (slider, c.typed);
        runMessageLoop (10);

        EXPECT_EQ (parameter->getValue(), before);
        EXPECT_EQ (slider.getTextFromValue (slider.getValue()), shownBefore);
        EXPECT_TRUE (host.eventsOf (id).empty()) << "no gesture reaches the host";
        slider.closeInlineEditor();
    }

    EXPECT_TRUE (host.touchedIds().isEmpty());

    // Text that does parse still sets the value, as one gesture.
    typeIntoSlider (I::slider (e, "rateTwo"), "1/4");
    EXPECT_EQ (host.eventsOf ("rateBpmTwo"), (std::vector<juce::String> { "begin", "set", "end" }));
}

TEST (EditorValueEntry, KnobValuesStayClearOfThePointer)
{
    OrvanelAudioProcessor processor;
    OpenEditor editor (processor);
    auto& e = *editor;

    // Each knob's pointer colour (the pictures' pointer marks).
    struct Knob { const char* name; juce::uint32 pointerArgb; };
    const Knob knobs[] = {
        { "panOne", 0xff1c1c1c }, { "levelOne", 0xff1c1c1c }, { "panTwo", 0xff1c1c1c }, { "levelTwo", 0xff1c1c1c },
        { "level", 0xffa3c1e0 },  { "mix", 0xffa3c1e0 },      { "depth", 0xfff2f0e9 },   { "tilt", 0xfff2f0e9 },
        { "hpf", 0xfff2f0e9 },    { "lpf", 0xfff2f0e9 },
    };

    const auto near = [] (juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance && a.getAlpha() > 240;
    };

    for (const auto& knob : knobs)
    {
        auto& slider = I::slider (e, knob.name);

        for (const auto proportion : { 0.0, 0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9, 1.0 })
        {
            SCOPED_TRACE (juce::String (knob.name) + " at " + juce::String (proportion));
            slider.setValue (slider.proportionOfLengthToValue (proportion), juce::sendNotificationSync);

            slider.closeInlineEditor();    // no value shown
            const auto plain = slider.createComponentSnapshot (slider.getLocalBounds());
            slider.mouseDown (testmouse::at (slider, testmouse::leftButton()));
            slider.mouseUp (testmouse::at (slider, testmouse::leftButton()));
            ASSERT_GT (slider.getValueAlpha(), 0.99f);
            const auto shown = slider.createComponentSnapshot (slider.getLocalBounds());

            int textPixels = 0, touching = 0;
            for (int y = 0; y < plain.getHeight(); ++y)
                for (int x = 0; x < plain.getWidth(); ++x)
                {
                    const auto a = plain.getPixelAt (x, y), b = shown.getPixelAt (x, y);
                    const auto differs = std::abs (a.getRed() - b.getRed()) > 60 || std::abs (a.getGreen() - b.getGreen()) > 60
                                      || std::abs (a.getBlue() - b.getBlue()) > 60 || std::abs (a.getAlpha() - b.getAlpha()) > 60;
                    if (! differs)
                        continue;

                    ++textPixels;
                    // A text pixel on or right beside the pointer hides part of the text.
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if (near (plain.getPixelAt (x + dx, y + dy), juce::Colour (knob.pointerArgb), 24))
                                ++touching;
                }

            EXPECT_GT (textPixels, 20) << "the value is drawn";
            EXPECT_EQ (touching, 0) << slider.getTextFromValue (slider.getValue());
        }

        slider.closeInlineEditor();
    }
}

namespace
{
    /** A parameter's real value after a text reaches it by one of the three roads a text takes:
        typed into the window's knob, typed into the host (getValueForText), or stored in a
        preset file. */
    enum class Road { typed, host, preset };

    float realValueAfter (OrvanelAudioProcessor& processor, OrvanelAudioProcessorEditor& e, Road road,
                          const juce::String& id, const juce::String& text)
    {
        auto* parameter = processor.getParameterState().getParameter (id);

        switch (road)
        {
            case Road::typed:
                typeIntoSlider (EditorInspector::slider (e, id), text);
                EditorInspector::slider (e, id).closeInlineEditor();
                break;

            case Road::host:
                parameter->setValueNotifyingHost (parameter->getValueForText (text));
                break;

            case Road::preset:
            {
                juce::TemporaryFile file (".tov");
                file.getFile().replaceWithText ("<OrvanelParams><PARAM id=\"" + id + "\" value=\"" + text + "\"/></OrvanelParams>");
                processor.getPresetStore().loadPresetFile (file.getFile());
                break;
            }
        }

        return parameter->convertFrom0to1 (parameter->getValue());
    }

    const char* roadName (Road road)
    {
        return road == Road::typed ? "typed" : (road == Road::host ? "host" : "preset");
    }
}

// Extreme numbers never turn a filter nearly silent or a knob to an arbitrary end: infinities and
// numbers of any size go to the nearer end of the range, "nan" names no value (typed: the value
// stays; stored: the default, as "inf" does there).
TEST (EditorValueEntry, ExtremeNumbersOnEveryRoad)
{
    OrvanelAudioProcessor processor;
    processor.getPresetStore().controlsLocked = false;
    OpenEditor editor (processor);
    auto& e = *editor;

    enum Outcome { top, bottom, kept, byDefault };
    struct Case { const char* text; Outcome typed, host, preset; };
    const Case cases[] {
        { "inf",    top,    top,    byDefault },
        { "-inf",   bottom, bottom, byDefault },
        { "nan",    kept,   kept,   byDefault },
        { "1e39",   top,    top,    top },
        { "-1e999", bottom, bottom, bottom },
        { "100000000000000000000000000000000000000000000000", top, top, top },
    };

    // Each starts away from its default and its ends; the limiter mode has no knob to type into.
    struct Parameter { const char* id; float start; bool hasKnob; };
    const Parameter parameters[] {
        { "lpf", 5000.0f, true },     { "hpf", 200.0f, true },      { "rateOne", 0.5f, true },
        { "spaceTwo", 100.0f, true }, { "levelOne", -6.0f, true },  { "safeLimiterMode", 1.0f, false },
    };

    for (const auto& c : cases)
    {
        for (const auto& p : parameters)
        {
            auto* parameter = processor.getParameterState().getParameter (p.id);
            const auto& range = parameter->getNormalisableRange();
            const auto defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());

            for (const auto road : { Road::typed, Road::host, Road::preset })
            {
                if (road == Road::typed && ! p.hasKnob)
                    continue;

                SCOPED_TRACE (juce::String (p.id) + " <- '" + c.text + "' " + roadName (road));
                setParameter (processor, p.id, p.start);
                const auto outcome = road == Road::typed ? c.typed : (road == Road::host ? c.host : c.preset);
                const auto expected = outcome == top ? range.end : outcome == bottom ? range.start
                                    : outcome == kept ? p.start : defaultValue;

                EXPECT_NEAR (realValueAfter (processor, e, road, p.id, c.text), expected, 1.0e-4f);
            }
        }
    }
}

// Every knob, and the host's text entry, takes a number followed by the unit the knob shows, in
// any case, with or without a blank; anything else keeps the value.
TEST (EditorValueEntry, NumbersWithTheirUnits)
{
    OrvanelAudioProcessor processor;
    OpenEditor editor (processor);
    auto& e = *editor;

    constexpr float keeps = -1000.0f;
    struct Case { const char* id; float start; const char* text; float value; };
    const Case cases[] {
        { "hpf", 100.0f, "200 Hz", 200.0f },             { "hpf", 100.0f, "300Hz", 300.0f },
        { "hpf", 100.0f, "5 kHz", 5000.0f },             { "hpf", 100.0f, "5k", 5000.0f },
        { "lpf", 9000.0f, "12 KHZ", 12000.0f },          { "lpf", 9000.0f, "2.5 K", 2500.0f },
        { "rateOne", 0.2f, "5 hz", rateHzToNormalised (5.0f) },
        { "levelOne", 0.0f, "-2 dB", -2.0f },            { "tilt", 0.0f, "3DB", 3.0f },
        { "spaceTwo", 16.0f, "40ms", 40.0f },            { "spaceOne", 5.0f, "12.5 MS", 12.5f },
        { "mix", 1.0f, "50 %", 0.5f },                   { "width", 1.0f, "150%", 1.5f },
        { "hpf", 100.0f, "200 Hzz", keeps },             { "lpf", 9000.0f, "5 kHz x", keeps },
        { "rateOne", 0.2f, "fast", keeps },              { "levelOne", -3.0f, "-2 dB dB", keeps },
        { "spaceTwo", 16.0f, "ms", keeps },              { "mix", 0.3f, "%%", keeps },
    };

    for (const auto& c : cases)
    {
        for (const auto road : { Road::typed, Road::host })
        {
            SCOPED_TRACE (juce::String (c.id) + " <- '" + c.text + "' " + roadName (road));
            setParameter (processor, c.id, c.start);
            EXPECT_NEAR (realValueAfter (processor, e, road, c.id, c.text), c.value == keeps ? c.start : c.value, 1.0e-4f);
        }
    }
}
