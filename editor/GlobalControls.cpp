/*
 * Builds and places the centre section: eight sliders in their looks, each bound to a parameter of
 * the global group, six captions, and a grey cover over the width slider. The constructor styles
 * the sliders, attaches them, puts the knob texts back in over the attachments' own, and then
 * styles the captions. The destructor ends drags, then drops the attachments, then the inline
 * editors, caption links and looks. The owning window calls addTo and then layOut, which sets
 * every bound from the fixed numbers below. widthDimmed is the only state that changes:
 * updateWidthControlState fades the cover only when it flips, and both it and layOut keep a
 * showing cover in front.
 */
#include "editor/GlobalControls.h"

#include "editor/ControlStyle.h"
#include "editor/EditorPictures.h"
#include "editor/KnobTextFunctions.h"
#include "editor/ParameterAttachments.h"
#include "editor/SliderDragEnd.h"
#include "ui/Typefaces.h"

#include <array>

/** The looks and the fixed places of the centre section: two vertical sliders, then three rows
    of knob pairs. */
namespace GlobalControlsLook
{
    const juce::Colour captionColour { 0xFF244F8D };
    const juce::Colour letterColour { 0xFF1D4E89 };
    const juce::Colour dimmedLetterColour { 0xFF6A9BD1 };
    const juce::Colour bigKnobValueColour { 0xFFA3C1E0 };
    const juce::Colour widthCoverColour { 0xFF808080 };
    constexpr float dimmedLetterAlpha = 0.7f;
    constexpr float widthCoverAlpha = 0.38f;
    // Side in pixels of the square that the slider dot picture is drawn in, for both vertical
    // sliders.
    constexpr int thumbSide = 40;

    // Both vertical sliders share top, width and height; only their x differs (sat at 360, width
    // at 440).
    constexpr int verticalSliderY = 96;
    constexpr int verticalSliderWidth = 48;
    constexpr int verticalSliderHeight = 168;
    constexpr int satX = 360;
    constexpr int widthX = 440;
    constexpr int letterCaptionY = 248;        // "S" and "W" overlap the bottoms of their sliders
    constexpr int knobSize = 64;
    constexpr int leftKnobX = 352;
    constexpr int rightKnobX = 432;
    constexpr int captionWidth = 80;
    constexpr int captionHeight = 24;
    // One entry per row of layOut, top to bottom; the third row's captionY of 0 is never read
    // because hpf and lpf have no captions.
    constexpr struct { int knobY, captionY; } knobRows[] { { 288, 363 }, { 400, 475 }, { 512, 0 } };

    juce::Rectangle<int> captionUnder (juce::Rectangle<int> control, int y)
    {
        // Centres an 80-wide caption on the control: a 64 px knob at x 352 gives 352 + (int) (-16
        // * 0.5) = 344, so the caption overhangs the knob by 8 px on each side.
        return { control.getX() + (int) ((control.getWidth() - captionWidth) * 0.5), y, captionWidth, captionHeight };
    }
}

//==============================================================================
GlobalControls::GlobalControls (const GlobalParameterReferences& parameterGroup)
    : parameters (parameterGroup),
      thumbLook (EditorPictures::get().azureSliderDot,
                 juce::Rectangle<int> (0, 0, GlobalControlsLook::thumbSide, GlobalControlsLook::thumbSide)),
      azureKnobLook (EditorPictures::get().azureKnob),
      blueKnobLook (EditorPictures::get().blueKnob)
{
    // The cover starts hidden at alpha 0; only updateWidthControlState brings it up.
    widthCoverOverlay.setFillColour (GlobalControlsLook::widthCoverColour);
    widthCoverOverlay.setVisible (false);
    widthCoverOverlay.setAlpha (0.0f);

    setUpSliders();
    attachSliders();

    // A slider attachment replaces the slider's text functions with its parameter's own: the
    // knobs' own texts go in again last.
    installKnobTexts();
    setUpCaptions();
}

// Drags are ended while the attachments still exist, so each open gesture can still be closed
// through them.
GlobalControls::~GlobalControls()
{
    for (auto& ref : sliders())
        endSliderDragAtClose (*ref.slider);

    sliderAttachments.clear();

    // Each slider lets go of its inline editor, its caption label and its look once the
    // attachments are gone.
    for (auto& ref : sliders())
    {
        ref.slider->closeInlineEditorWithWindow();
        ref.slider->setCaptionLabel (nullptr);
        ref.slider->setLookAndFeel (nullptr);
    }
}

// The order of adding sets the stacking: captions come after the sliders and so lie above them;
// the cover comes last but stays hidden until it is faded in.
void GlobalControls::addTo (juce::Component& window)
{
    for (auto& ref : sliders())
        window.addAndMakeVisible (*ref.slider);

    for (auto* l : captions())
        window.addAndMakeVisible (*l);

    window.addChildComponent (widthCoverOverlay);
}

void GlobalControls::layOut()
{
    using namespace GlobalControlsLook;
    // The width slider's box spans 440 to 488 across and 96 to 264 down; sat uses the same box
    // moved to x 360.
    const juce::Rectangle<int> width (widthX, verticalSliderY, verticalSliderWidth, verticalSliderHeight);
    const auto sat = width.withX (satX);

    satSlider.setBounds (sat);
    widthSlider.setBounds (width);
    widthCoverOverlay.setBounds (width);
    // The letters sit at y 248, 16 px above the sliders' bottom edge at 264, which is why they are
    // raised to the front at the end.
    satCaption.setBounds (captionUnder (sat, letterCaptionY));
    widthCaption.setBounds (captionUnder (width, letterCaptionY));

    // Rows of knob pairs, each with its captions below (the filter knobs have none).
    const std::array<juce::Component*, 4> rows[] {
        { &levelSlider, &mixSlider, &levelCaption, &mixCaption },
        { &depthSlider, &tiltSlider, &depthCaption, &tiltCaption },
        { &hpfSlider, &lpfSlider, nullptr, nullptr },
    };

    // Each row places its left and right knob at x 352 and 432, and places a caption at the row's
    // captionY wherever one is given.
    for (size_t row = 0; row < std::size (rows); ++row)
    {
        const auto y = knobRows[row].knobY;
        const juce::Rectangle<int> knobs[] { { leftKnobX, y, knobSize, knobSize }, { rightKnobX, y, knobSize, knobSize } };

        for (size_t side = 0; side < 2; ++side)
        {
            rows[row][side]->setBounds (knobs[side]);

            if (auto* caption = rows[row][side + 2])
                caption->setBounds (captionUnder (knobs[side], knobRows[row].captionY));
        }
    }

    // Half of the 48 px width, 24, makes the cover's ends half circles.
    widthCoverOverlay.setCornerRadius ((float) widthSlider.getWidth() / 2.0f);

    // A showing cover is raised above the width slider; the letters are raised after it, so "W"
    // stays above the cover.
    if (widthCoverOverlay.isVisible())
        widthCoverOverlay.toFront (false);

    // "S" and "W" overlap the bottoms of their sliders and are drawn over them.
    for (auto* letter : { &satCaption, &widthCaption })
    {
        letter->setColour (juce::Label::textColourId, letterColour);
        letter->toFront (false);
    }
}

void GlobalControls::updateWidthControlState (bool mono)
{
    using namespace GlobalControlsLook;
    // entering is true only on the first call that goes into mono; later mono calls find
    // widthDimmed already true and leave the editor alone.
    const auto entering = mono && ! widthDimmed;

    // Closing the inline editor resets the caption's look, so it goes before the caption is
    // dimmed.
    if (entering)
        widthSlider.closeInlineEditor();

    // In mono, the slider stops working and neither it nor its children take clicks.
    widthSlider.setEnabled (! mono);
    widthSlider.setInterceptsMouseClicks (! mono, false);
    widthSlider.drawValueInside = false;
    widthSlider.setAlpha (1.0f);

    // The letter's look is set on every call, mono or not, and its text goes back to "W" in case
    // it is showing a dragged value.
    widthCaption.setAlpha (mono ? dimmedLetterAlpha : 1.0f);
    widthCaption.setText ("W", juce::dontSendNotification);
    widthCaption.setColour (juce::Label::textColourId, mono ? dimmedLetterColour : letterColour);

    // Only a change of state starts a fade; repeated calls with the same mono value leave the
    // cover's fade alone.
    if (mono != widthDimmed)
    {
        widthDimmed = mono;

        if (mono)
            widthCoverOverlay.fadeIn (widthCoverAlpha);
        else
            widthCoverOverlay.fadeOut();
    }

    if (widthCoverOverlay.isVisible())
        widthCoverOverlay.toFront (false);
}

// Builds a new list on each call, in a fixed order that setUpSliders, installKnobTexts, addTo and
// the destructor all walk.
std::vector<SliderRef> GlobalControls::sliders()
{
    return { { &levelSlider, ID::level }, { &mixSlider, ID::mix }, { &depthSlider, ID::depth }, { &tiltSlider, ID::tilt },
             { &satSlider, ID::sat }, { &widthSlider, ID::width }, { &hpfSlider, ID::hpf }, { &lpfSlider, ID::lpf } };
}

std::vector<juce::Label*> GlobalControls::captions()
{
    return { &levelCaption, &mixCaption, &depthCaption, &tiltCaption, &satCaption, &widthCaption };
}

//==============================================================================
void GlobalControls::setUpSliders()
{
    // The common styling goes first; the group calls below then change the style, look and value
    // text on top of it.
    for (auto& ref : sliders())
        ControlStyle::styleSlider (*ref.slider);

    for (auto* s : { &satSlider, &widthSlider })
    {
        s->setSliderStyle (juce::Slider::LinearVertical);
        s->setLookAndFeel (&thumbLook);
        ControlStyle::styleLinearValue (*s);
    }

    for (auto* s : { &depthSlider, &tiltSlider, &hpfSlider, &lpfSlider })
        ControlStyle::styleKnob (*s, azureKnobLook);

    for (auto* s : { &levelSlider, &mixSlider })
        ControlStyle::styleKnob (*s, blueKnobLook);

    // Only sat gets percent styling; the knob texts installed here are installed again in the
    // constructor after attaching, because the attachments replace them.
    ControlStyle::stylePercent (satSlider);
    installKnobTexts();

    levelSlider.setColour (juce::Slider::textBoxTextColourId, GlobalControlsLook::bigKnobValueColour);
    mixSlider.setColour (juce::Slider::textBoxTextColourId, GlobalControlsLook::bigKnobValueColour);
    // Tags the two filter knobs with their parameter ids under the "filterParam" property.
    hpfSlider.getProperties().set ("filterParam", ID::hpf);
    lpfSlider.getProperties().set ("filterParam", ID::lpf);
    hpfSlider.setWholeNumberDisplay();
    lpfSlider.setWholeNumberDisplay();
}

void GlobalControls::attachSliders()
{
    // Pairs each slider with its parameter reference; the attachments are kept so they live until
    // the destructor clears them.
    const std::pair<const FloatReference*, InteractiveSlider*> bound[] {
        { &parameters.level, &levelSlider }, { &parameters.mix, &mixSlider }, { &parameters.depth, &depthSlider },
        { &parameters.tilt, &tiltSlider }, { &parameters.sat, &satSlider }, { &parameters.width, &widthSlider },
        { &parameters.hpf, &hpfSlider }, { &parameters.lpf, &lpfSlider },
    };

    for (auto& [reference, slider] : bound)
        sliderAttachments.push_back (ParameterAttachments::attach (*reference, *slider));
}

void GlobalControls::installKnobTexts()
{
    for (const auto& ref : sliders())
    {
        // Ids for which knobTextFunctionsFor gives nothing are skipped, and those sliders keep
        // whatever texts they already have.
        if (const auto texts = knobTextFunctionsFor (ref.parameterId))
            ParameterAttachments::installTexts (*ref.slider, *texts);
    }
}

void GlobalControls::setUpCaptions()
{
    const auto centre = juce::Justification::centred;
    const std::pair<juce::Label*, const char*> texts[] {
        { &levelCaption, "LEVEL" }, { &mixCaption, "MIX" }, { &depthCaption, "DEPTH" }, { &tiltCaption, "TILT" },
        { &satCaption, "S" }, { &widthCaption, "W" },
    };

    // styleCaption gives all six captions the shared look; the two loops below then set font and
    // colour by kind, replacing anything it set.
    for (auto& [label, text] : texts)
        ControlStyle::styleCaption (*label, text, centre);

    for (auto* l : { &levelCaption, &mixCaption, &depthCaption, &tiltCaption })
    {
        l->setFont (montserratBoldFontStrict (20.0f));
        l->setColour (juce::Label::textColourId, GlobalControlsLook::captionColour);
    }

    for (auto* l : { &satCaption, &widthCaption })
    {
        l->setFont (jostBlackFont (24.0f));
        l->setColour (juce::Label::textColourId, GlobalControlsLook::letterColour);
    }

    // The vertical sliders' value text takes the shared caption colour, not this section's own.
    satSlider.setColour (juce::Slider::textBoxTextColourId, ControlStyle::captionColour);
    widthSlider.setColour (juce::Slider::textBoxTextColourId, ControlStyle::captionColour);

    // The vertical sliders show their value in their letter while dragged; the knobs draw it.
    satSlider.setCaptionLabel (&satCaption);
    widthSlider.setCaptionLabel (&widthCaption);
}
