// Renders every toolkit widget of this folder in its main states into build/gallery, for
// reviewers' eyes. The assertions only check that the pictures were written.

#include "Gallery.h"
#include "ui/AnimatedOrvanelTextButton.h"
#include "ui/BarButton.h"
#include "ui/EphemeralOverlay.h"
#include "ui/InfoPanel.h"
#include "ui/OrvanelButtonLAF.h"
#include "ui/Palette.h"
#include "ui/PictureLookAndFeels.h"
#include "ui/SoftPanel.h"
#include "ui/SoftenBackgroundLayer.h"
#include "ui/Typefaces.h"
#include "ui/UiClock.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

using tovrin::ui::UiClock;

namespace
{
// Loads an embedded image from its bytes and, only when a positive width is given and decoding
// worked, rescales it with medium quality; e.g. picture (data, size, 64, 64) yields a 64x64 image,
// while a failed decode comes back as an invalid image that later fails gallery::save.
juce::Image picture (const char* data, int size, int w = 0, int h = 0)
{
    auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);

    if (w > 0 && image.isValid())
        image = image.rescaled (w, h, juce::Graphics::mediumResamplingQuality);

    return image;
}

// The backdrop picture is decoded once, on first call, and the same image is shared by every test
// that draws on a stage.
juce::Image background()
{
    static const auto image = picture (BinaryData::orvanel_BG_png, BinaryData::orvanel_BG_pngSize);
    return image;
}

/** Finishes every running hover or colour fade. */
void settleAnimations (UiClock::ManualClock& clock)
{
    // Three rounds of 300 ms give 900 ms of manual time, each round driving the shared ticker's
    // callback once directly, so no real timer or message loop is needed.
    for (int i = 0; i < 3; ++i)
    {
        clock.advance (300);
        TovUiTicker::getInstance().timerCallback();
    }
}

// gtest builds a fresh fixture for each test, so every test starts with its own manual clock.
class GalleryTest : public ::testing::Test
{
protected:
    // Checks both the return of save and that the file really exists; the streamed component-state
    // pair names the failing picture in the gtest message.
    void expectSaved (const juce::String& component, const juce::String& state, const juce::Image& image)
    {
        EXPECT_TRUE (gallery::save (component, state, image)) << component << "-" << state;
        EXPECT_TRUE (gallery::file (component, state).existsAsFile());
    }

    // Takes scale before margin, the reverse of gallery::saveOnStage, and defaults the margin to
    // 12 rather than the gallery's 16.
    void expectSavedOnStage (const juce::String& component, const juce::String& state, juce::Component& c,
                             float scale = 1.0f, int margin = 12)
    {
        EXPECT_TRUE (gallery::saveOnStage (component, state, c, margin, scale)) << component << "-" << state;
    }

    // The manual clock that settleAnimations advances; widgets built in these tests read time
    // through it rather than the wall clock.
    UiClock::ManualClock clock { 10000 };
};
} // namespace

TEST_F (GalleryTest, BarButtons)
{
    // Each state pairs an output name with a setup applied after sizing, plus the label text and
    // width in pixels; every button is 34 px high.
    struct State { const char* name; std::function<void (BarButton&)> setUp; const char* text; int width; };

    // Seventeen states; with five per row the combined sheet comes out as 5 columns by (17 + 4) /
    // 5 = 4 rows.
    const State states[] = {
        { "plain-idle", [] (BarButton&) {}, "BYP", 64 },
        { "plain-hover", [] (BarButton& b) { b.animateHoverTo (1.0f); }, "BYP", 64 },
        { "filled-idle", [] (BarButton& b) { b.setFilledStyle(); }, "SAVE", 110 },
        { "filled-danger-hover", [] (BarButton& b) { b.setFilledStyle(); b.setDangerHover (true); b.animateHoverTo (1.0f); }, "DELETE", 110 },
        { "filled-pink-on", [] (BarButton& b) { b.setFilledStyle(); auto c = pinkToggleColours (true);
                                                 // The pink toggle colours, passed true, set the
                                                 // fill, text and hover colours together, so hover
                                                 // renders in the custom colour.
                                                 b.setCustomColours (c.fill, c.text); b.setCustomHoverColour (c.hover); }, "SHORTCUTS", 130 },
        { "filled-pink-on-hover", [] (BarButton& b) { b.setFilledStyle(); auto c = pinkToggleColours (true);
                                                       b.setCustomColours (c.fill, c.text); b.setCustomHoverColour (c.hover);
                                                       b.animateHoverTo (1.0f); }, "SHORTCUTS", 130 },
        { "filled-three-state-2", [] (BarButton& b) { b.setFilledStyle(); auto c = threeStateColours (2);
                                                       b.setCustomColours (c.fill, c.text); }, "AGGRO", 110 },
        { "filled-disabled", [] (BarButton& b) { b.setFilledStyle(); b.setEnabled (false); }, "RANDO", 110 },
        { "ghost-idle", [] (BarButton& b) { b.setGhostStyle(); }, "A", 40 },
        { "ghost-hover", [] (BarButton& b) { b.setGhostStyle(); b.animateHoverTo (1.0f); }, "A", 40 },
        { "ghost-selected", [] (BarButton& b) { b.setGhostStyle(); b.setSelected (true); }, "B", 40 },
        { "ghost-disabled", [] (BarButton& b) { b.setGhostStyle(); b.setSelected (true); b.setEnabled (false); }, "B", 40 },
        { "border", [] (BarButton& b) { b.setFilledStyle(); b.setBorderVisible (true); }, "LOCK ON", 110 },
        { "left-rounded", [] (BarButton& b) { b.setCornerStyle (12.0f, true, false, true, false); }, "<", 36 },
        { "square", [] (BarButton& b) { b.setCornerRadius (0.0f); }, ">", 36 },
        { "menu-entry", [] (BarButton& b) { b.setFilledStyle(); b.setTextJustification (33); b.setTextInset (16); }, "Copy A to B", 180 },
        { "preset-display-long", [] (BarButton& b) { b.getProperties().set ("isPresetDisplay", true);
                                                      // The isPresetDisplay property is set next to a
                                                      // smaller font, and the 200 px width is narrower
                                                      // than the long label.
                                                      b.setFont (montserratMediumFontStrict (17.0f)); },
          "An Unusually Long Preset Name For The Display", 200 },
    };

    juce::Array<juce::Image> sheet;

    for (const auto& s : states)
    {
        // A new button for each state keeps styles, selection and enabled flags from leaking
        // between pictures.
        BarButton button (s.text, montserratMediumFontStrict (18.0f));
        button.setSize (s.width, 34);
        button.setVisible (true);
        s.setUp (button);
        // Settling runs after setUp so that hover fades started by animateHoverTo have advanced
        // before the snapshot.
        settleAnimations (clock);

        expectSavedOnStage ("barbutton", s.name, button);
        // The same button is rendered a second time with an 8 px margin for the combined sheet,
        // apart from its own 12 px picture.
        sheet.add (gallery::renderOnStage (button, 8));

        // Only these two states also get a double-scale picture, written with a -2x suffix.
        if (juce::String (s.name) == "ghost-hover" || juce::String (s.name) == "filled-pink-on")
            expectSavedOnStage ("barbutton", juce::String (s.name) + "-2x", button, 2.0f);
    }

    expectSaved ("barbutton", "all", gallery::sheet (sheet, 5));
}

TEST_F (GalleryTest, EngineButtons)
{
    // One look-and-feel serves every button; it is declared before the loop so that it outlives
    // each button using it.
    OrvanelButtonLAF lf;

    // icon and wave go into component properties, on sets the toggle state, and hovered puts the
    // button in its buttonDown state.
    struct State { const char* name; const char* icon; int wave; const char* text; bool on; bool hovered; };
    const State states[] = {
        { "power-on", "power", 0, "", true, false },
        { "power-off", "power", 0, "", false, false },
        { "power-hover-off", "power", 0, "", false, true },
        { "phase-on", "phase", 0, "", true, false },
        { "vosk-on", "vosk", 0, "", true, false },
        { "vosk-hover-on", "vosk", 0, "", true, true },
        { "wave-sine", "wave", 0, "", true, false },
        { "wave-triangle", "wave", 1, "", true, false },
        { "wave-saw", "wave", 2, "", true, false },
        { "wave-square", "wave", 3, "", true, false },
        { "wave-random", "wave", 4, "", true, false },
        { "text-hz-off", "", 0, "Hz", false, false },
        { "text-bpm-on", "", 0, "BPM", true, false },
        { "text-unknown-icon", "nonsense", 0, "ONE", true, false },
    };

    juce::Array<juce::Image> sheet;

    for (const auto& s : states)
    {
        AnimatedOrvanelTextButton button ("engineButton");
        button.setLookAndFeel (&lf);
        button.setButtonText (s.text);
        // Labels longer than two characters get 64 px, others 44 px: "BPM" and "ONE" are 64 wide,
        // "Hz" and the icon-only buttons 44.
        button.setSize (juce::String (s.text).length() > 2 ? 64 : 44, 36);
        button.setVisible (true);
        button.getProperties().set ("orvanelIcon", s.icon);
        button.getProperties().set ("waveformIndex", s.wave);
        button.setToggleState (s.on, juce::dontSendNotification);

        if (s.hovered)
            button.setState (juce::Button::buttonDown);

        settleAnimations (clock);
        expectSavedOnStage ("enginebutton", s.name, button);
        sheet.add (gallery::renderOnStage (button, 6));

        if (juce::String (s.name) == "power-on" || juce::String (s.name) == "wave-sine")
            expectSavedOnStage ("enginebutton", juce::String (s.name) + "-2x", button, 2.0f);

        // Detaches the shared look-and-feel before the button goes out of scope at the end of the
        // iteration.
        button.setLookAndFeel (nullptr);
    }

    // Fourteen states at seven per row give a sheet of two rows.
    expectSaved ("enginebutton", "all", gallery::sheet (sheet, 7));
}

TEST_F (GalleryTest, RaisedPanelsAndInfoPanel)
{
    // Paints into a 320x200 logical image scaled by scale; the backdrop is stretched to 848x640,
    // so only its top-left part shows. At scale 2 the image is 640x400 pixels.
    auto drawOn = [] (float scale, std::function<void (juce::Graphics&)> paint)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (320 * scale), juce::roundToInt (200 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.drawImage (background(), { 0.0f, 0.0f, 848.0f, 640.0f }, juce::RectanglePlacement::stretchToFit);
        paint (g);
        return image;
    };

    // The dialog and browser styles differ from the default only through their base fill and a 12
    // px corner radius, which makes the three pictures comparable.
    auto dialogStyle = PanelStyle::defaultStyle();
    dialogStyle.cornerRadius = 12.0f;
    auto browserStyle = PanelStyle::fromBaseColour (Palette::raisedFill);
    browserStyle.cornerRadius = 12.0f;

    // Three styles at two scales write six pictures; the 2x ones carry a -2x suffix.
    for (float scale : { 1.0f, 2.0f })
    {
        const auto suffix = scale > 1.0f ? juce::String ("-2x") : juce::String();
        expectSaved ("raisedpanel", "default" + suffix,
                     drawOn (scale, [] (juce::Graphics& g) { drawRaisedPanel (g, { 30, 30, 260, 140 }, PanelStyle::defaultStyle()); }));
        expectSaved ("raisedpanel", "dialog" + suffix,
                     drawOn (scale, [&] (juce::Graphics& g) { drawRaisedPanel (g, { 30, 30, 260, 140 }, dialogStyle); }));
        expectSaved ("raisedpanel", "browser" + suffix,
                     drawOn (scale, [&] (juce::Graphics& g) { drawRaisedPanel (g, { 30, 30, 260, 140 }, browserStyle); }));
    }

    InfoPanel panel;
    panel.setSize (280, 150);
    // Two filled buttons inside the panel; only lock gets the pink-on colours, so the picture
    // shows an on and an off button side by side.
    BarButton lock ("LOCK ON", montserratMediumFontStrict (15.0f)), rando ("RANDO", montserratMediumFontStrict (15.0f));
    for (auto* b : { &lock, &rando })
    {
        b->setFilledStyle();
        panel.addAndMakeVisible (*b);
    }
    lock.setBounds (20, 20, 110, 30);
    rando.setBounds (150, 20, 110, 30);
    auto c = pinkToggleColours (true);
    lock.setCustomColours (c.fill, c.text);
    panel.setVisible (true);

    // The panel sits on a stage backed by the shared picture so that its transparency shows
    // against the same backdrop as the raised panels.
    gallery::Stage stage;
    stage.backdropImage = background();
    stage.setSize (320, 190);
    stage.addAndMakeVisible (panel);
    panel.setTopLeftPosition (20, 20);
    expectSaved ("infopanel", "with-buttons", stage.createComponentSnapshot (stage.getLocalBounds()));
    expectSaved ("infopanel", "with-buttons-2x", stage.createComponentSnapshot (stage.getLocalBounds(), true, 2.0f));
}

TEST_F (GalleryTest, OverlaysAndBackground)
{
    gallery::Stage stage;
    stage.backdropImage = background();
    stage.setSize (300, 120);

    // A plain button under each overlay shows what the overlay covers.
    BarButton under ("BYP", montserratMediumFontStrict (18.0f));
    stage.addAndMakeVisible (under);
    under.setBounds (40, 40, 90, 34);

    struct State { const char* name; std::function<void (EphemeralOverlay&)> setUp; };
    const State states[] = {
        { "flash-peak", [] (EphemeralOverlay& o) { o.flash (0.4f, 60, 260, 1); for (int i = 0; i < 4; ++i) o.timerCallback(); } },
        { "held-veil", [] (EphemeralOverlay& o) { o.setFillColour (juce::Colours::black.withAlpha (0.55f)); o.fadeIn (1.0f);
                                                  for (int i = 0; i < 15; ++i) o.timerCallback(); } },
        { "raised", [] (EphemeralOverlay& o) { o.setRaisedPanelStyle(); o.fadeIn (1.0f); for (int i = 0; i < 15; ++i) o.timerCallback(); } },
        { "left-corners", [] (EphemeralOverlay& o) { o.setCornerStyle (12.0f, true, false, true, false); o.fadeIn (0.6f);
                                                     for (int i = 0; i < 15; ++i) o.timerCallback(); } },
    };

    for (const auto& s : states)
    {
        EphemeralOverlay overlay;
        // Added as a child without being made visible by this code; whatever the overlay's own
        // calls do decides whether it shows.
        stage.addChildComponent (overlay);
        // The raised state is expanded by 20 px each side: the 90x34 button at (40, 40) gives a
        // 130x74 overlay at (20, 20); the others match the button exactly.
        overlay.setBounds (under.getBounds().expanded (juce::String (s.name) == "raised" ? 20 : 0));
        s.setUp (overlay);
        expectSaved ("overlay", s.name, stage.createComponentSnapshot (stage.getLocalBounds()));
        // Removed before the overlay is destroyed at the end of the iteration, so the stage never
        // keeps a pointer to a dead child.
        stage.removeChildComponent (&overlay);
    }

    SoftenBackgroundLayer layer;
    layer.setSize (424, 320);
    layer.setVisible (true);
    // Rendered once with no images, then with the shared picture as both images after resetFade,
    // at 1x and 2x.
    expectSaved ("background", "empty", gallery::render (layer));
    layer.setImages (background(), background());
    layer.resetFade();
    expectSaved ("background", "picture", gallery::render (layer));
    expectSaved ("background", "picture-2x", gallery::render (layer, 2.0f));
}

TEST_F (GalleryTest, KnobsThumbsAndDots)
{
    struct Knob { const char* name; const char* data; int size; };
    const Knob knobs[] = {
        { "blue", BinaryData::orvanel_KNOB_BLUE_png, BinaryData::orvanel_KNOB_BLUE_pngSize },
        { "azure", BinaryData::orvanel_KNOB_AZZURRO_png, BinaryData::orvanel_KNOB_AZZURRO_pngSize },
        { "skyblue", BinaryData::orvanel_KNOB_SKYBLUE_png, BinaryData::orvanel_KNOB_SKYBLUE_pngSize },
    };

    // Three positions across a 0 to 1 range, reused for knobs, thumbs and dots.
    const std::pair<const char*, double> positions[] = { { "min", 0.0 }, { "mid", 0.5 }, { "max", 1.0 } };
    juce::Array<juce::Image> sheet;

    for (const auto& k : knobs)
    {
        // Each knob picture is decoded and scaled to 64x64 to fit the 64x64 slider.
        OrvanelKnobLAF lf (picture (k.data, k.size, 64, 64));

        for (const auto& [posName, value] : positions)
        {
            juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
            slider.setLookAndFeel (&lf);
            slider.setRange (0.0, 1.0);
            slider.setValue (value, juce::dontSendNotification);
            slider.setSize (64, 64);
            slider.setVisible (true);
            const auto image = gallery::renderOnStage (slider, 8);
            expectSaved (juce::String ("knob-") + k.name, posName, image);
            sheet.add (image);
            // Three knobs at three positions give nine pictures; with the small white knob the
            // sheet holds ten at three per row, so four rows.
            slider.setLookAndFeel (nullptr);
        }
    }

    OrvanelSmallWhiteKnobLAF white;
    juce::Slider small (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    small.setLookAndFeel (&white);
    small.setSize (40, 40);
    small.setVisible (true);
    // Computed from the slider's own range rather than a literal, so the value stays at 30 percent
    // whatever that range is.
    small.setValue (small.getMinimum() + 0.3 * (small.getMaximum() - small.getMinimum()));
    const auto smallImage = gallery::renderOnStage (small, 8);
    expectSaved ("knob-smallwhite", "30pct", smallImage);
    sheet.add (smallImage);
    small.setLookAndFeel (nullptr);
    expectSaved ("knob", "all", gallery::sheet (sheet, 3));

    // The thumb picture is scaled to 40x40 and given the matching 0,0,40,40 area.
    OrvanelThumbLAF thumb (picture (BinaryData::orvanel_SLIDER_AZZURRO_png, BinaryData::orvanel_SLIDER_AZZURRO_pngSize, 40, 40),
                           { 0, 0, 40, 40 });
    OrvanelHorizontalDotLAF dot (picture (BinaryData::orvanel_SLIDER_SKYBLUE_png, BinaryData::orvanel_SLIDER_SKYBLUE_pngSize, 40, 40));
    // A dot look-and-feel built with an empty image, written under dot-nopicture.
    OrvanelHorizontalDotLAF bareDot ({});

    for (const auto& [posName, value] : positions)
    {
        juce::Slider vertical (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        vertical.setLookAndFeel (&thumb);
        vertical.setRange (0.0, 1.0);
        vertical.setValue (value, juce::dontSendNotification);
        vertical.setSize (44, 150);
        vertical.setVisible (true);
        expectSavedOnStage ("thumb", posName, vertical);
        vertical.setLookAndFeel (nullptr);

        // For each position, both dot variants are rendered on the same horizontal slider setup;
        // the pointer comparison picks the file name.
        for (auto* lf : { &dot, &bareDot })
        {
            juce::Slider horizontal (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
            horizontal.setLookAndFeel (lf);
            horizontal.setRange (0.0, 1.0);
            horizontal.setValue (value, juce::dontSendNotification);
            horizontal.setSize (180, 50);
            horizontal.setVisible (true);
            expectSavedOnStage (lf == &dot ? "dot" : "dot-nopicture", posName, horizontal);
            horizontal.setLookAndFeel (nullptr);
        }
    }
}

TEST_F (GalleryTest, HitboxAndTypefaces)
{
    TovrinHitboxLNF hitbox;
    juce::TextButton toggle ("settings");
    toggle.setLookAndFeel (&hitbox);
    toggle.setSize (48, 48);
    toggle.setVisible (true);
    // Rendered first in its buttonOver state, then back in buttonNormal, to show both looks of the
    // same button.
    toggle.setState (juce::Button::buttonOver);
    expectSavedOnStage ("hitbox", "highlighted", toggle, 1.0f, 12);
    toggle.setState (juce::Button::buttonNormal);
    expectSavedOnStage ("hitbox", "idle", toggle, 1.0f, 12);
    toggle.setLookAndFeel (nullptr);

    struct Sample { const char* name; juce::Font font; };
    const Sample samples[] = {
        { "Montserrat Bold", montserratBoldFont (22.0f) }, { "Montserrat Medium", montserratMediumFont (22.0f) },
        { "Montserrat Light", montserratLightFont (22.0f) }, { "Jost Black", jostBlackFont (22.0f) },
        { "default font through the rule", juce::Font (22.0f) },
    };

    // Five rows at a 40 px step starting at y = 8 need 8 + 5 * 40 = 208 px; 216 leaves the same 8
    // px below the last row.
    juce::Image sheet (juce::Image::ARGB, 520, 40 * 5 + 16, true);
    {
        juce::Graphics g (sheet);
        g.fillAll (Palette::background);
        int y = 8;

        for (const auto& s : samples)
        {
            g.setColour (Palette::creamText);
            // A font still using the default sans-serif name is drawn through typefaceForFont at
            // 22 px; the others are drawn as given.
            g.setFont (s.font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName()
                           ? juce::Font (typefaceForFont (s.font)).withHeight (22.0f) : s.font);
            // Every row draws the same sample of digits and units after its name, so the typefaces
            // can be compared line by line.
            g.drawText (juce::String (s.name) + "  0.30 Hz  1/4  -12.5 dB", 10, y, 500, 36, juce::Justification::centredLeft);
            y += 40;
        }
    }

    expectSaved ("typefaces", "samples", sheet);
}
