/*
 * Draws the engine buttons as a rounded fill plus either a stroked vector icon or a fitted text
 * label. A button whose properties carry a non-empty "orvanelIcon" name gets its icon from
 * makeOrvanelIcon, built inside the middle 60 percent of its bounds, with "waveformIndex" choosing
 * the wave shape. Any other button, and any unknown icon name, falls back to text. Colours come
 * from an AnimatedOrvanelTextButton's own current colours when the button is one. Otherwise they
 * come from plainFillColour and plainTextColour, which also count the mouse being over the button
 * as highlighted.
 */
#include "ui/OrvanelButtonLAF.h"
#include "ui/AnimatedOrvanelTextButton.h"
#include "ui/Palette.h"
#include "ui/Typefaces.h"

#include "parameters/ParameterTable.h"

std::optional<OrvanelIcon> makeOrvanelIcon (const juce::String& name, int waveformIndex,
                                            juce::Rectangle<float> b)
{
    const auto w = b.getWidth(), h = b.getHeight();
    // The drawing box is the middle 60 percent of the bounds: a 40 by 40 button gives a 24 by 24
    // box starting 8 pixels in.
    const auto bw = 0.6f * w, bh = 0.6f * h;
    const auto L = b.getX() + 0.2f * w, T = b.getY() + 0.2f * h;
    const auto cx = L + bw / 2.0f, cy = T + bh / 2.0f;
    // Thin strokes scale at 6.5 percent of the width but never drop under 1.4 px, and thick ones
    // are at least 2.7 px: width 40 gives t1 2.6 and t2 2.7.
    const auto t1 = juce::jmax (0.065f * w, 1.4f);
    const auto t2 = juce::jmax (t1, 2.7f);
    const auto pi = juce::MathConstants<float>::pi;

    OrvanelIcon icon;

    if (name == "power")
    {
        const auto r = 0.43f * juce::jmin (bw, bh);
        // JUCE arc angles start at twelve o'clock and run clockwise, so 0.22π to 1.78π leaves a
        // gap at the top for the vertical stroke from T down to the centre.
        icon.path.addCentredArc (cx, cy + 0.08f * r, r, r, 0.0f, 0.22f * pi, 1.78f * pi, true);
        icon.path.startNewSubPath (cx, T);
        icon.path.lineTo (cx, cy);
        icon.strokeWidth = t2;
        return icon;
    }

    if (name == "phase")
    {
        const auto r = 0.42f * juce::jmin (bw, bh);
        icon.path.addEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
        // The slash overshoots the circle by 12 percent of the radius at each end.
        icon.path.startNewSubPath (cx - 1.12f * r, cy + 1.12f * r);
        icon.path.lineTo (cx + 1.12f * r, cy - 1.12f * r);
        icon.strokeWidth = t2;
        return icon;
    }

    if (name == "vosk")
    {
        // Four circles of diameter d whose centres sit half a diameter from the middle, so
        // neighbouring circles just touch.
        const auto d = 0.42f * juce::jmin (bw, bh);

        for (auto dy : { -0.5f, 0.5f })
            for (auto dx : { -0.5f, 0.5f })
                icon.path.addEllipse (cx + dx * d - d / 2.0f, cy + dy * d - d / 2.0f, d, d);

        icon.strokeWidth = t1;
        return icon;
    }

    if (name == "wave")
    {
        // Each wave swings 35 percent of the box height above and below the centre line.
        const auto A = 0.35f * bh;
        const auto R = L + bw;
        const auto M = (L + R) / 2.0f;
        auto& p = icon.path;

        // An index past the end shows the last waveform, as the waveform menu marks it; a
        // negative one shows the random wave.
        const auto wave = waveformIndex < 0 ? ParameterTable::randomWave
                                            : static_cast<ParameterTable::Waveform> (
                                                  juce::jmin (waveformIndex, ParameterTable::numWaveforms - 1));

        switch (wave)
        {
            case ParameterTable::sineWave:
                p.startNewSubPath (L, cy);
                // Twenty-four segments cover one full sine period; subtracting from cy makes the
                // first half rise, since y grows downward.
                for (int i = 1; i <= 24; ++i)
                    p.lineTo (L + (float) i * bw / 24.0f, cy - std::sin (2.0f * pi * (float) i / 24.0f) * A);
                break;

            case ParameterTable::triangleWave:
                p.startNewSubPath (L, cy + A);
                p.lineTo (M, cy - A);
                p.lineTo (R, cy + A);
                break;

            case ParameterTable::sawWave:
                p.startNewSubPath (L, cy + A);
                p.lineTo (R, cy - A);
                p.startNewSubPath (R, cy - A);
                p.lineTo (R, cy + A);
                break;

            case ParameterTable::squareWave:
                p.startNewSubPath (L, cy + A);
                p.lineTo (L, cy - A);
                p.lineTo (M, cy - A);
                p.lineTo (M, cy + A);
                p.lineTo (R, cy + A);
                break;

            case ParameterTable::randomWave:
                // Three held levels, stepping like a sample-and-hold trace.
                p.startNewSubPath (L, cy - 0.75f * A);
                p.lineTo (L + 0.28f * bw, cy - 0.75f * A);
                p.lineTo (L + 0.28f * bw, cy + 0.2f * A);
                p.lineTo (L + 0.62f * bw, cy + 0.2f * A);
                p.lineTo (L + 0.62f * bw, cy - 0.2f * A);
                p.lineTo (R, cy - 0.2f * A);
                break;
        }

        icon.strokeWidth = t1;
        return icon;
    }

    // An empty or unknown name gives no icon, and drawButtonText then draws the text.
    return std::nullopt;
}

juce::Colour OrvanelButtonLAF::plainFillColour (const juce::Button& button, bool highlighted, bool down)
{
    // isMouseOver (true) also counts the mouse over child components, so hover shows white even
    // when highlighted is passed as false.
    if (highlighted || down || button.isMouseOver (true))
        return juce::Colours::white;

    return button.getToggleState() ? Palette::tealOn : Palette::engineOffFill;
}

juce::Colour OrvanelButtonLAF::plainTextColour (const juce::Button& button, bool highlighted, bool down)
{
    // Toggled on: white text on teal, or teal text on white when active. Toggled off:
    // engineOffText on grey, or the background colour on white when active.
    const auto active = highlighted || down || button.isMouseOver (true)
                        || button.getState() == juce::Button::buttonDown;

    if (button.getToggleState())
        return active ? Palette::tealOn : juce::Colours::white;

    return active ? Palette::background : Palette::engineOffText;
}

juce::Font OrvanelButtonLAF::textFontFor (const juce::String& text, float height)
{
    // Only the exact strings match; "hz" or "BPM " get Montserrat.
    if (text == "Hz" || text == "BPM")
        return jostBlackFont (height);

    return montserratMediumFontStrict (height);
}

void OrvanelButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool highlighted, bool down)
{
    // The fill is inset by one pixel on each side, with sizes clamped at zero for buttons under 2
    // pixels.
    const auto area = juce::Rectangle<float> (1.0f, 1.0f,
                                              (float) juce::jmax (0, button.getWidth() - 2),
                                              (float) juce::jmax (0, button.getHeight() - 2));

    // An animated button's own current colour replaces the state-based one.
    if (auto* animated = dynamic_cast<const AnimatedOrvanelTextButton*> (&button))
        g.setColour (animated->getCurrentFillColour());
    else
        g.setColour (plainFillColour (button, highlighted, down));

    g.fillRoundedRectangle (area, 12.0f);
}

void OrvanelButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const auto* animated = dynamic_cast<const AnimatedOrvanelTextButton*> (&button);
    const auto colour = animated != nullptr ? animated->getCurrentTextColour()
                                            : plainTextColour (button, highlighted, down);

    const auto& props = button.getProperties();
    const auto iconName = props.getWithDefault ("orvanelIcon", juce::String()).toString();

    if (iconName.isNotEmpty())
    {
        // A missing "waveformIndex" property reads as 0.
        const auto waveform = (int) props.getWithDefault ("waveformIndex", 0);

        // The icon is sized against the full button bounds.
        if (auto icon = makeOrvanelIcon (iconName, waveform, button.getLocalBounds().toFloat()))
        {
            g.setColour (colour);
            g.strokePath (icon->path, juce::PathStrokeType (icon->strokeWidth, juce::PathStrokeType::curved,
                                                            juce::PathStrokeType::rounded));
            return;
        }
    }

    // Buttons that are not animated use 18 px text.
    const auto height = animated != nullptr ? animated->getFontHeight() : 18.0f;
    const auto text = button.getButtonText();

    g.setColour (colour);
    g.setFont (textFontFor (text, height));
    // Leaves 6 px side margins, 1 px at the top and 3 px at the bottom, and fits the text onto one
    // line.
    g.drawFittedText (text, 6, 1, juce::jmax (0, button.getWidth() - 12), juce::jmax (0, button.getHeight() - 4),
                      juce::Justification::centred, 1);
}
