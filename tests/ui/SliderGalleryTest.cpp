// Renders the interactive slider, the division knob and the range control in their main states
// into build/gallery, for reviewers' eyes. The assertions only check that pictures were written.

#include "Gallery.h"
#include "MouseEvents.h"
#include "ParameterHost.h"
#include "ui/InteractiveSlider.h"
#include "ui/KnobTexts.h"
#include "ui/OrvanelWidthRangeSlider.h"
#include "ui/PictureLookAndFeels.h"
#include "ui/Typefaces.h"
#include "ui/UiClock.h"
#include "ui/VoskBpmAttachment.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

using tovrin::ui::UiClock;

namespace
{
// Decodes embedded image bytes and rescales them to w × h with high-quality resampling; if
// decoding fails the invalid image is returned as is rather than rescaled.
juce::Image sliderPicture (const char* data, int size, int w, int h)
{
    auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
    return image.isValid() ? image.rescaled (w, h, juce::Graphics::highResamplingQuality) : image;
}

/** A knob with its name under it, on the window's dark backdrop. */
struct KnobCell : gallery::Stage
{
    // The knob picture is scaled to 96 × 96 to match the slider's bounds. When withCaption is
    // false the caption is still set up but never added or linked to the slider.
    explicit KnobCell (bool withCaption)
        : knobLook (sliderPicture (BinaryData::orvanel_KNOB_BLUE_png, BinaryData::orvanel_KNOB_BLUE_pngSize, 96, 96))
    {
        setSize (140, 150);
        addAndMakeVisible (slider);
        slider.setLookAndFeel (&knobLook);
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        // The knob turns from 1.25π to 2.75π, a 1.5π sweep, and stops at both ends instead of
        // wrapping.
        slider.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
        slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
        slider.setBounds (22, 8, 96, 96);

        caption.setFont (montserratBoldFontStrict (15.0f));
        caption.setJustificationType (juce::Justification::centred);
        caption.setColour (juce::Label::textColourId, juce::Colour (0xFFF2F0E9));
        caption.setText ("DEPTH", juce::dontSendNotification);
        caption.setBounds (20, 112, 100, 26);

        // Linking the caption and turning off drawValueInside is what the caption-name and
        // caption-value pictures depend on.
        if (withCaption)
        {
            addAndMakeVisible (caption);
            slider.setCaptionLabel (&caption);
            slider.drawValueInside = false;
        }
    }

    // Closes any open inline editor and clears the slider's pointer to knobLook before the members
    // are destroyed.
    ~KnobCell() override
    {
        slider.closeInlineEditor();
        slider.setLookAndFeel (nullptr);
    }

    // All three gestures hit (48, 48), the centre of the 96 × 96 knob.
    void press()    { slider.mouseDown (testmouse::event (slider, { 48.0f, 48.0f }, testmouse::leftButton())); }
    void release()  { slider.mouseUp (testmouse::event (slider, { 48.0f, 48.0f }, testmouse::leftButton())); }
    void doubleClick() { testmouse::doubleClickOffScreen (slider, testmouse::event (slider, { 48.0f, 48.0f }, testmouse::leftButton())); }

    OrvanelKnobLAF knobLook;
    InteractiveSlider slider;
    juce::Label caption;
};

class SliderGalleryTest : public ::testing::Test
{
protected:
    // Each picture joins the contact sheet even if saving it failed; the failure message names
    // component and state.
    void expectSaved (const juce::String& component, const juce::String& state, const juce::Image& image)
    {
        EXPECT_TRUE (gallery::save (component, state, image)) << component << "-" << state;
        sheet.add (image);
    }

    // Advances the manual clock and then calls the timer callback directly, so each animation
    // moves by exactly ms with no real timer running.
    void step (InteractiveSlider& slider, double ms)
    {
        clock.advance (ms);
        slider.timerCallback();
    }

    // Starts from 10000 on the same millisecond scale that step and advance use.
    UiClock::ManualClock clock { 10000 };
    juce::Array<juce::Image> sheet;
};
} // namespace

TEST_F (SliderGalleryTest, InteractiveKnob)
{
    {
        KnobCell cell (false);
        cell.slider.setRange (0.0, 1.0, 0.001);
        cell.slider.percentByDefault = true;
        cell.slider.setValue (0.42, juce::dontSendNotification);
        expectSaved ("interactiveslider", "idle", gallery::render (cell));

        cell.press();
        cell.release();
        expectSaved ("interactiveslider", "value-inside", gallery::render (cell));

        // After press and release, 2500 ms and then 250 ms more are meant to land the picture
        // partway through the value's fade.
        step (cell.slider, 2500);
        step (cell.slider, 250);
        expectSaved ("interactiveslider", "value-inside-fading", gallery::render (cell));

        // The extra 300 ms precede the double-click, which opens the edit label that is then given
        // the text 42.
        step (cell.slider, 300);
        cell.doubleClick();
        cell.slider.getEditLabel()->getCurrentTextEditor()->setText ("42", false);
        expectSaved ("interactiveslider", "edit-label", gallery::render (cell));
    }

    {
        KnobCell cell (true);
        cell.slider.setRange (0.0, 1.0, 0.001);
        cell.slider.percentByDefault = true;
        cell.slider.setValue (0.42, juce::dontSendNotification);
        expectSaved ("interactiveslider", "caption-name", gallery::render (cell));

        // Three 50 ms steps during a press go from the caption's name, through a fade, to the
        // value shown in the caption.
        cell.press();
        step (cell.slider, 50);
        expectSaved ("interactiveslider", "caption-name-fading", gallery::render (cell));
        step (cell.slider, 50);
        step (cell.slider, 50);
        expectSaved ("interactiveslider", "caption-value", gallery::render (cell));
        cell.release();

        // With a caption linked, the double-click is expected to open the capsule; it is checked
        // before use, then given 60 ms and one timer tick before rendering.
        cell.doubleClick();
        auto* capsule = cell.slider.getCapsule();
        ASSERT_NE (capsule, nullptr);
        capsule->getTextEditor().setText ("60", false);
        clock.advance (60);
        capsule->timerCallback();
        expectSaved ("interactiveslider", "capsule", gallery::render (cell));
    }

    // Combines every picture saved above, in saving order, into one sheet.
    expectSaved ("interactiveslider", "all", gallery::sheet (sheet, 4));
}

TEST_F (SliderGalleryTest, FilterAndDivisionKnobs)
{
    testparams::ParameterHost host;

    KnobCell hpfKnob (true);
    hpfKnob.caption.setText ("HPF", juce::dontSendNotification);
    hpfKnob.slider.setRange (0.0, 20000.0, 1.0);
    // The filterParam property marks the knob as the hpf filter; with a value of 4 on 0 to 20000
    // the picture is saved as hpf-off.
    hpfKnob.slider.getProperties().set ("filterParam", "hpf");
    hpfKnob.slider.setWholeNumberDisplay();
    hpfKnob.slider.setValue (4.0, juce::dontSendNotification);
    hpfKnob.press();
    step (hpfKnob.slider, 100);
    step (hpfKnob.slider, 50);
    expectSaved ("interactiveslider", "hpf-off", gallery::render (hpfKnob));
    hpfKnob.release();

    KnobCell rateKnob (true);
    rateKnob.caption.setText ("RATE", juce::dontSendNotification);
    // The attachment binds the knob to rateBpmOne and must stay alive for the rest of the test;
    // the text functions pass true to both rate conversions.
    auto attachment = makeVoskBpmAttachment (host.parameter ("rateBpmOne"), rateKnob.slider);
    rateKnob.slider.setTextFromValueFunction ([] (double v) { return rateValueToText (v, true); });
    rateKnob.slider.setValueFromTextFunction ([] (const juce::String& t) { return rateTextToValue (t, true); });
    rateKnob.press();
    step (rateKnob.slider, 100);
    step (rateKnob.slider, 50);
    expectSaved ("divisionknob", "quarter", gallery::render (rateKnob));
    rateKnob.release();

    host.setRealValue ("rateBpmOne", 1.0f); // moves the knob and, at the next step, its caption
    // One 16 ms step lets the caption catch up with the value the host just set.
    step (rateKnob.slider, 16);
    expectSaved ("divisionknob", "two-bars", gallery::render (rateKnob));
}

TEST_F (SliderGalleryTest, RangeSlider)
{
    testparams::ParameterHost host;
    // The filter values are set before the range slider is built, so it starts at 4500 and 9500.
    host.setRealValue ("hpf", 4500.0f);
    host.setRealValue ("lpf", 9500.0f);

    gallery::Stage stage;
    stage.setSize (480, 110);
    juce::Label caption ({}, "FILTER RANGE");
    caption.setFont (montserratBoldFontStrict (15.0f));
    caption.setJustificationType (juce::Justification::centred);
    caption.setColour (juce::Label::textColourId, juce::Colour (0xFFF2F0E9));
    caption.setBounds (140, 76, 200, 26);
    stage.addAndMakeVisible (caption);

    OrvanelWidthRangeSlider range (host.state, "hpf", "lpf");
    range.setBounds (16, 10, 448, 60);
    stage.addAndMakeVisible (range);
    expectSaved ("rangeslider", "plain", gallery::render (stage));

    range.setCaptionLabel (&caption);
    range.showCentreLine = true;
    const auto dot = sliderPicture (BinaryData::orvanel_SLIDER_SKYBLUE_png, BinaryData::orvanel_SLIDER_SKYBLUE_pngSize, 40, 40);
    // The same 40 × 40 dot picture is used for both handles.
    range.setHandleImages (dot, dot);
    // Presses on the hpf handle at its computed x; y 30 is the middle of the slider's 60-pixel
    // height.
    range.mouseDown (testmouse::event (range, { range.getHandleX (4500.0f), 30.0f }, testmouse::leftButton()));
    clock.advance (60);
    range.timerCallback();
    expectSaved ("rangeslider", "pictures-caption", gallery::render (stage));
    range.mouseUp (testmouse::event (range, { range.getHandleX (4500.0f), 30.0f }, testmouse::leftButton()));

    host.setRealValue ("hpf", 0.0f);
    host.setRealValue ("lpf", 20001.0f);
    // Forces any pending update through at once, so the picture shows the values just set on the
    // host.
    range.handleUpdateNowIfNeeded();
    expectSaved ("rangeslider", "full-range", gallery::render (stage));
}
