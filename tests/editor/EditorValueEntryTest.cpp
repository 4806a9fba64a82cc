// What a user sees and gets when typing a value into the window's sliders and knobs, and where a
// knob shows its value.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "HostGestureLog.h"
#include "../ui/MouseEvents.h"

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
    int captioned = 0;

    for (auto& ref : I::sliders (e))
    {
        auto& slider = *ref.slider;
        if (slider.getCaptionLabel() == nullptr)
            continue;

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

    EXPECT_EQ (captioned, 14) << "the twelve engine sliders, saturation and width";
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
