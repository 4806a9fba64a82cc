// Draws the editor's pictures: the window background at twice the window's resolution, the three
// knob caps, the two slider thumbs and the small white knob. The output is committed under
// resources/images and compiled into the plug-in; run this only to change the artwork:
//
//     cmake --build build --target orvanel_artwork && build/tools/orvanel_artwork resources/images
//
// Everything is drawn from the fixed window layout below, so the panels sit where the editor
// places its controls.

#include <juce_graphics/juce_graphics.h>

#include <cstdio>
#include <map>

namespace
{
    // The editor window in its own pixels; the background is drawn at scale 2.
    constexpr int windowWidth = 848;
    constexpr int windowHeight = 640;
    constexpr float backgroundScale = 2.0f;

    const juce::Colour night { 0xff0d1522 };
    const juce::Colour deepNavy { 0xff111c2d };
    const juce::Colour panelNavy { 0xff17263b };
    const juce::Colour panelEdge { 0xff2a3f5c };
    const juce::Colour grooveDark { 0xff0a111c };
    const juce::Colour grooveLight { 0xff33506f };
    const juce::Colour mistTop { 0xffdce6f2 };
    const juce::Colour mistBottom { 0xffbccde2 };
    const juce::Colour mistEdge { 0xff9fb6d1 };
    // The window's caption colours: the big knobs' names on the light column, and the light
    // blue of the captions on the navy panels.
    const juce::Colour columnCaption { 0xff244f8d };
    const juce::Colour navyCaption { 0xffa3c1e2 };

    // Where the window puts its controls (its fixed layout), so the outlines frame them.
    constexpr float topBarY = 15.0f, topBarHeight = 34.0f;
    constexpr float presetBarLeft = 172.0f, presetBarRight = 612.0f;   // "<", the preset name, ">"
    constexpr float frameMargin = 4.0f;
    constexpr float columnKnobLeft = 352.0f, columnKnobRight = 432.0f, columnKnobSize = 64.0f;
    constexpr float columnKnobRows[] { 288.0f, 400.0f, 512.0f };
    // A big knob's name sits this far below the knob's top, centred in an 80 x 24 box, as the
    // window's LEVEL and MIX labels do.
    constexpr float knobCaptionDrop = 75.0f, knobCaptionWidth = 80.0f, knobCaptionHeight = 24.0f;
    constexpr float knobCaptionFontHeight = 20.0f;
    // The top-left area the settings hit-box covers.
    const juce::Rectangle<float> settingsArea { 32.0f, 0.0f, 128.0f, 64.0f };
    constexpr float wordmarkFontHeight = 27.0f;

    juce::Typeface::Ptr loadTypeface (const char* fileName)
    {
        juce::MemoryBlock data;
        if (! juce::File (ORVANEL_FONT_DIR).getChildFile (fileName).loadFileAsData (data) || data.isEmpty())
            return nullptr;

        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }

    juce::Font fontFrom (const char* fileName, float height)
    {
        static std::map<juce::String, juce::Typeface::Ptr> loaded;
        auto& typeface = loaded[fileName];
        if (typeface == nullptr)
            typeface = loadTypeface (fileName);

        return typeface != nullptr ? juce::Font (typeface).withHeight (height) : juce::Font (height);
    }

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        if (! out.openedOk())
            return false;

        juce::PNGImageFormat png;
        return png.writeImageToStream (image, out) && out.getStatus().wasOk();
    }

    /** A soft shadow under a shape: the shape drawn a few times, each larger and fainter. */
    void drawSoftShadow (juce::Graphics& g, const juce::Path& shape, float spread, juce::Point<float> offset, float alpha)
    {
        constexpr int layers = 8;
        const auto bounds = shape.getBounds();

        for (int i = layers; i > 0; --i)
        {
            const auto grow = spread * (float) i / (float) layers;
            const auto sx = (bounds.getWidth() + 2.0f * grow) / bounds.getWidth();
            const auto sy = (bounds.getHeight() + 2.0f * grow) / bounds.getHeight();
            auto layer = shape;
            layer.applyTransform (juce::AffineTransform::scale (sx, sy, bounds.getCentreX(), bounds.getCentreY())
                                      .translated (offset));
            g.setColour (juce::Colours::black.withAlpha (alpha / (float) layers));
            g.fillPath (layer);
        }
    }

    void drawRaisedPanel (juce::Graphics& g, juce::Rectangle<float> area, float radius,
                          juce::Colour top, juce::Colour bottom, juce::Colour edge)
    {
        juce::Path shape;
        shape.addRoundedRectangle (area, radius);

        drawSoftShadow (g, shape, 12.0f, { 0.0f, 6.0f }, 0.5f);

        g.setGradientFill (juce::ColourGradient (top, area.getX(), area.getY(),
                                                 bottom, area.getX(), area.getBottom(), false));
        g.fillPath (shape);

        g.setColour (edge);
        g.strokePath (shape, juce::PathStrokeType (1.0f));

        // A thin highlight along the top edge sells the raised look.
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.drawHorizontalLine (juce::roundToInt (area.getY() + 1.0f), area.getX() + radius, area.getRight() - radius);
    }

    void drawGroove (juce::Graphics& g, juce::Rectangle<float> groove, juce::Colour fill, juce::Colour rim)
    {
        const auto radius = juce::jmin (groove.getWidth(), groove.getHeight()) * 0.5f;
        g.setColour (fill);
        g.fillRoundedRectangle (groove, radius);
        g.setColour (rim);
        g.drawRoundedRectangle (groove, radius, 1.0f);
    }

    void drawSocket (juce::Graphics& g, juce::Rectangle<float> area)
    {
        // The dark well a knob or round button sits in.
        const auto well = area.expanded (4.0f);
        g.setGradientFill (juce::ColourGradient (grooveDark, well.getCentreX(), well.getY(),
                                                 panelEdge, well.getCentreX(), well.getBottom(), false));
        g.fillEllipse (well);
    }

    /** A big knob's name under it, as the window's LEVEL and MIX labels are drawn. */
    void drawKnobCaption (juce::Graphics& g, const char* text, float knobX, float knobY)
    {
        const juce::Rectangle<float> box { knobX + (columnKnobSize - knobCaptionWidth) * 0.5f, knobY + knobCaptionDrop,
                                           knobCaptionWidth, knobCaptionHeight };
        g.setColour (columnCaption);
        g.setFont (fontFrom ("MontserratBold.ttf", knobCaptionFontHeight));
        g.drawText (text, box, juce::Justification::centred, false);
    }

    /** The product's name where the settings open: light letters pressed into the top bar. */
    void drawWordmark (juce::Graphics& g)
    {
        g.setFont (fontFrom ("MontserratLight.ttf", wordmarkFontHeight));
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawText ("orvanel", settingsArea.translated (0.0f, 1.0f), juce::Justification::centred, false);
        g.setColour (navyCaption.withAlpha (0.85f));
        g.drawText ("orvanel", settingsArea, juce::Justification::centred, false);
    }

    juce::Image drawBackground()
    {
        const auto width = juce::roundToInt (windowWidth * backgroundScale);
        const auto height = juce::roundToInt (windowHeight * backgroundScale);
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (backgroundScale));

        // Base: a deep vertical gradient with a soft glow behind the centre column.
        g.setGradientFill (juce::ColourGradient (deepNavy, 0, 0, night, 0, (float) windowHeight, false));
        g.fillAll();
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1d3352).withAlpha (0.55f), 424.0f, 340.0f,
                                                 juce::Colours::transparentBlack, 424.0f, 40.0f, true));
        g.fillRect (0, 0, windowWidth, windowHeight);

        // Top bar behind the preset and slot buttons.
        g.setColour (night.darker (0.35f));
        g.fillRect (0, 0, windowWidth, 64);
        g.setColour (panelEdge);
        g.drawHorizontalLine (63, 0.0f, (float) windowWidth);
        // The preset bar's outline frames "<", the preset name and ">" (not the slot buttons
        // beside them).
        drawGroove (g, juce::Rectangle<float>::leftTopRightBottom (presetBarLeft, topBarY, presetBarRight, topBarY + topBarHeight)
                           .expanded (frameMargin),
                    grooveDark, panelEdge.withAlpha (0.7f));
        drawWordmark (g);

        // The two engine panels and the light global column between them (down to the panels'
        // bottom, so the filter knobs' names sit on it too).
        drawRaisedPanel (g, { 8.0f, 80.0f, 328.0f, 540.0f }, 18.0f, panelNavy, deepNavy, panelEdge);
        drawRaisedPanel (g, { 512.0f, 80.0f, 328.0f, 540.0f }, 18.0f, panelNavy, deepNavy, panelEdge);
        drawRaisedPanel (g, { 344.0f, 80.0f, 160.0f, 540.0f }, 22.0f, mistTop, mistBottom, mistEdge);

        // Engine panels: sockets of the pan and level knobs, grooves of the six sliders of each
        // engine and a divider between the modulation rows and the space/swirl rows. Engine Two
        // mirrors engine One: its knobs sit 512 px to the right, its sliders 448 px.
        struct EngineColumns { float knobShift, sliderShift, panelX; };
        for (const auto& e : { EngineColumns { 0.0f, 0.0f, 8.0f }, EngineColumns { 512.0f, 448.0f, 512.0f } })
        {
            drawSocket (g, { 96.0f + e.knobShift, 112.0f, 64.0f, 64.0f });
            drawSocket (g, { 176.0f + e.knobShift, 112.0f, 64.0f, 64.0f });

            for (auto y : { 203.0f, 251.0f, 299.0f, 427.0f, 475.0f, 523.0f })
                drawGroove (g, { 104.0f + e.sliderShift, y + 21.0f, 208.0f, 6.0f }, grooveDark, grooveLight);

            g.setColour (panelEdge.withAlpha (0.6f));
            g.drawHorizontalLine (416, e.panelX + 16.0f, e.panelX + 312.0f);
        }

        // Global column: the saturation and width grooves and the six knob sockets.
        for (auto x : { 384.0f, 464.0f })
            drawGroove (g, { x - 4.0f, 112.0f, 8.0f, 136.0f }, mistEdge, mistEdge.darker (0.3f));

        for (auto y : columnKnobRows)
            for (auto x : { columnKnobLeft, columnKnobRight })
            {
                const juce::Rectangle<float> socket { x, y, columnKnobSize, columnKnobSize };
                g.setGradientFill (juce::ColourGradient (mistEdge.darker (0.25f), socket.getCentreX(), socket.getY(),
                                                         mistTop, socket.getCentreX(), socket.getBottom(), false));
                g.fillEllipse (socket.expanded (4.0f));
            }

        // The filter knobs have no label of their own: their names are part of the picture.
        const auto filterRow = columnKnobRows[2];
        drawKnobCaption (g, "HPF", columnKnobLeft, filterRow);
        drawKnobCaption (g, "LPF", columnKnobRight, filterRow);

        return image;
    }

    juce::Image drawKnob (juce::Colour body, juce::Colour pointer)
    {
        constexpr int size = 128;
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);

        const juce::Rectangle<float> area { 4.0f, 4.0f, size - 8.0f, size - 8.0f };
        const auto centre = area.getCentre();

        // Body: a dome lit from above, a darker rim and a soft inner highlight.
        g.setGradientFill (juce::ColourGradient (body.brighter (0.55f), centre.x, area.getY(),
                                                 body.darker (0.55f), centre.x, area.getBottom(), false));
        g.fillEllipse (area);

        const auto face = area.reduced (9.0f);
        g.setGradientFill (juce::ColourGradient (body.brighter (0.25f), centre.x, face.getY(),
                                                 body.darker (0.2f), centre.x, face.getBottom(), false));
        g.fillEllipse (face);

        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.35f), centre.x, face.getY(),
                                                 juce::Colours::transparentWhite, centre.x, centre.y, false));
        g.fillEllipse (face.reduced (6.0f).withTrimmedBottom (face.getHeight() * 0.35f));

        g.setColour (body.darker (0.8f).withAlpha (0.8f));
        g.drawEllipse (area.reduced (0.5f), 1.5f);

        // Pointer straight up: the look-and-feel rotates the whole picture.
        juce::Path mark;
        mark.addRoundedRectangle (centre.x - 4.0f, face.getY() + 4.0f, 8.0f, 34.0f, 4.0f);
        g.setColour (pointer);
        g.fillPath (mark);

        return image;
    }

    juce::Image drawThumb (juce::Colour body)
    {
        constexpr int size = 80;
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);

        const juce::Rectangle<float> area { 6.0f, 6.0f, size - 12.0f, size - 12.0f };
        const auto centre = area.getCentre();

        juce::Path disc;
        disc.addEllipse (area);
        drawSoftShadow (g, disc, 4.0f, { 0.0f, 2.0f }, 0.6f);

        g.setGradientFill (juce::ColourGradient (body.brighter (0.5f), centre.x, area.getY(),
                                                 body.darker (0.45f), centre.x, area.getBottom(), false));
        g.fillEllipse (area);

        g.setColour (juce::Colours::white.withAlpha (0.85f));
        g.fillEllipse (juce::Rectangle<float> (16.0f, 16.0f).withCentre (centre));

        g.setColour (body.darker (0.7f));
        g.drawEllipse (area.reduced (0.5f), 1.5f);
        return image;
    }
}

int main (int argc, char* argv[])
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "resources/images");
    if (! folder.createDirectory())
    {
        std::fprintf (stderr, "cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    const juce::Colour blue { 0xff1d4e89 };
    const juce::Colour azure { 0xff3a78c9 };
    const juce::Colour skyBlue { 0xff6a9bd1 };
    const juce::Colour cream { 0xfff2f0e9 };

    const std::pair<const char*, juce::Image> pictures[] = {
        { "orvanel_BG.png", drawBackground() },
        { "orvanel_KNOB_BLUE.png", drawKnob (blue, juce::Colour (0xffa3c1e0)) },
        { "orvanel_KNOB_AZZURRO.png", drawKnob (azure, cream) },
        { "orvanel_KNOB_SKYBLUE.png", drawKnob (skyBlue, juce::Colour (0xff1c1c1c)) },
        { "orvanel_SLIDER_AZZURRO.png", drawThumb (azure) },
        { "orvanel_SLIDER_SKYBLUE.png", drawThumb (skyBlue) },
        { "Klem_KNOB_WHITE.png", drawKnob (cream, juce::Colour (0xff1c1c1c)) },
    };

    for (const auto& [name, image] : pictures)
    {
        const auto file = folder.getChildFile (name);
        if (! writePng (image, file))
        {
            std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }
        std::printf ("%s  %d x %d  %lld bytes\n", name, image.getWidth(), image.getHeight(), (long long) file.getSize());
    }
    return 0;
}
