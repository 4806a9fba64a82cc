/*
 * Draws a flat bar button in one of three looks (filled, ghost or plain), with an animated hover
 * amount that tints its fill or outline. The setters store a style, colour or font and repaint.
 * Mouse enter, exit, press and hide events set the hover target, and tick advances it. paintButton
 * works out the fill and text colours from the style flags and the hover value every time it
 * draws. Three free functions return ready colour sets for pink, teal and three-state toggles.
 */
#include "ui/BarButton.h"
#include "ui/Palette.h"

BarButton::BarButton (const juce::String& buttonText, const juce::Font& f)
    : juce::Button (buttonText), font (f)
{
    setButtonText (buttonText);
}

BarButton::~BarButton()
{
    hover.stop (*this);
}

void BarButton::setBrightText (bool b)                  { brightText = b; repaint(); }
void BarButton::setFont (const juce::Font& f)           { font = f; repaint(); }
void BarButton::setTextJustification (int justificationFlags) { textJustification = justificationFlags; repaint(); }
void BarButton::setGhostStyle()                         { ghostStyle = true; repaint(); }
void BarButton::setFilledStyle()                        { filledStyle = true; repaint(); }
void BarButton::setBorderVisible (bool b)               { borderVisible = b; repaint(); }
// No repaint here: the flag only changes the filled-style hover blend, so it shows at the next
// paint.
void BarButton::setDangerHover (bool b)                 { dangerHover = b; }
void BarButton::setHoverOutline (bool b)                { hoverOutline = b; repaint(); }
void BarButton::setTextInset (int px)                   { textInset = px; repaint(); }

void BarButton::setCornerStyle (float radius, bool tl, bool tr, bool bl, bool br)
{
    corners = { radius, tl, tr, bl, br };
    repaint();
}

void BarButton::setCornerRadius (float radius)
{
    corners = CornerStyle::uniform (radius);
    repaint();
}

void BarButton::setSelected (bool b)
{
    if (selected != b)
    {
        selected = b;
        repaint();
    }
}

void BarButton::setCustomColours (juce::Colour fill, juce::Colour textColour)
{
    customFill = fill;
    customText = textColour;
    hasCustomColours = true;
    repaint();
}

void BarButton::setCustomHoverColour (juce::Colour c)
{
    customHover = c;
    hasCustomHover = true;
    repaint();
}

void BarButton::animateHoverTo (float target)
{
    // Targets outside 0..1 are clamped before the animation starts.
    hover.start (juce::jlimit (0.0f, 1.0f, target), *this);
}

void BarButton::fadeOutHover()
{
    hover.start (0.0f, *this);
}

void BarButton::tick()
{
    // Repaints only when advance returns true, so a button whose hover is at rest draws nothing on
    // a tick.
    if (hover.advance (*this))
        repaint();
}

void BarButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    animateHoverTo (1.0f);
}

void BarButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);

    // While this button's menu is open it stays lit.
    if (! (bool) getProperties().getWithDefault ("menuHoverLock", false))
        animateHoverTo (0.0f);
}

void BarButton::mouseDown (const juce::MouseEvent& e)
{
    if (rightPress.startPress (e))
    {
        animateHoverTo (1.0f);

        // Last: the callback may open a menu that replaces or deletes this button.
        if (onRightClick)
            onRightClick (e);

        return;
    }

    // A left press lets the base class handle the click first, then lights the button.
    juce::Button::mouseDown (e);
    animateHoverTo (1.0f);
}

void BarButton::mouseDrag (const juce::MouseEvent& e)
{
    if (rightPress.ignoresDrag())
        return;

    juce::Button::mouseDrag (e);
}

void BarButton::mouseUp (const juce::MouseEvent& e)
{
    if (rightPress.endPress (*this))
        return;

    juce::Button::mouseUp (e);
}

void BarButton::visibilityChanged()
{
    juce::Button::visibilityChanged();

    // A button hidden under the pointer may never hear the pointer leave: shown again later,
    // it must not come back lit.
    if (! isVisible())
    {
        hover.reset (*this);
        // Also clears any right press still in progress, so the next gesture starts with a fresh
        // filter.
        rightPress = {};
    }
}

bool BarButton::isEnabledWithParents() const
{
    // Component::isEnabled is already false when any parent is disabled.
    return isEnabled();
}

juce::Colour BarButton::getCurrentFillColour() const
{
    const auto enabled = isEnabledWithParents();

    // Filled is checked first, so a button given both filled and ghost styles draws as filled, and
    // the filled fill ignores the enabled state. The hover blend goes to the custom hover colour
    // if one is set, otherwise to dangerRed with setDangerHover, otherwise nowhere. At hover 0.5
    // with danger on, the fill is halfway from its base to dangerRed.
    if (filledStyle)
    {
        const auto base = hasCustomColours ? customFill : Palette::panelFill;
        const auto a = juce::jlimit (0.0f, 1.0f, hover.getValue());

        if (a > 0.001f && (hasCustomHover || dangerHover))
            return base.interpolatedWith (hasCustomHover ? customHover : Palette::dangerRed, a);

        return base;
    }

    if (ghostStyle)
    {
        // A disabled ghost button keeps the plain ghost fill however far the hover animation has
        // run.
        const auto a = enabled ? juce::jlimit (0.0f, 1.0f, hover.getValue()) : 0.0f;
        return Palette::ghostFill.interpolatedWith (Palette::raisedFill, a);
    }

    return Palette::panelFill;
}

juce::Colour BarButton::getCurrentTextColour() const
{
    const auto enabled = isEnabledWithParents();

    if (filledStyle)
    {
        // In filled style, bright text wins over custom text colours.
        if (brightText)
            return juce::Colours::white;

        if (hasCustomColours)
            return customText;

        return enabled ? juce::Colours::white : Palette::mutedText;
    }

    if (ghostStyle)
    {
        // Ghost text is cream only while the button is enabled and also bright, toggled on or
        // selected; otherwise it takes the background colour.
        if (enabled && (brightText || getToggleState() || selected))
            return Palette::creamText;

        return Palette::background;
    }

    return juce::Colours::white;
}

void BarButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = getWidth(), h = getHeight();
    const auto area = juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h);

    g.setColour (getCurrentFillColour());
    fillCornerRect (g, area, corners);

    g.setColour (getCurrentTextColour());
    g.setFont (font);

    auto inset = textInset;
    auto justification = juce::Justification (textJustification);
    const auto label = getButtonText();

    // Text width is measured only for buttons tagged with the isPresetDisplay property.
    if ((bool) getProperties().getWithDefault ("isPresetDisplay", false))
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, label, 0.0f, 0.0f);
        const auto textWidth = (int) std::ceil (glyphs.getBoundingBox (0, -1, true).getWidth());

        // A long preset name is centred with a margin so that its ellipsis stays clear of the
        // rounded ends.
        if (textWidth > w + 4)
        {
            inset = juce::jmax (inset, 8);
            justification = juce::Justification::centred;
        }
    }

    // The text box loses the inset on both sides and never goes below zero width: w 100 and inset
    // 8 give x 8 and width 84. The final true lets drawText end text that does not fit with an
    // ellipsis.
    g.drawText (label, juce::Rectangle<int> (inset, 0, juce::jmax (0, juce::jmax (0, w - inset) - inset), h),
                justification, true);

    if (borderVisible)
    {
        auto border = corners;
        // The 2 px border is stroked one pixel in, with a radius one smaller (floored at zero), so
        // it follows the inside of the fill's rounded edge.
        border.radius = juce::jmax (0.0f, corners.radius - 1.0f);
        g.setColour (Palette::background);
        strokeCornerRect (g, area.reduced (1.0f), border, 2.0f);
    }

    // Only the plain style gets the white hover outline, and its alpha follows the hover value.
    if (! filledStyle && ! ghostStyle && hoverOutline && hover.getValue() > 0.001f)
    {
        auto outline = corners;
        outline.radius = juce::jmax (0.0f, corners.radius - 0.5f);
        g.setColour (juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, hover.getValue())));
        strokeCornerRect (g, area.reduced (0.5f), outline, 1.0f);
    }
}

// Each helper returns three colours for a state. The off set (panel, white, raised) is the same in
// all three helpers.
BarButtonColours pinkToggleColours (bool on)
{
    if (on)
        return { Palette::accentPink, juce::Colours::white, Palette::pinkHover };

    return { Palette::panelFill, juce::Colours::white, Palette::raisedFill };
}

BarButtonColours tealToggleColours (bool on)
{
    if (on)
        return { Palette::tealOn, juce::Colours::white, Palette::tealHover };

    return { Palette::panelFill, juce::Colours::white, Palette::raisedFill };
}

BarButtonColours threeStateColours (int state)
{
    // Any state other than 1 or 2 falls back to the off colours; state 2 swaps the white and teal
    // of state 1 and uses the pale teal hover.
    switch (state)
    {
        case 1:  return { Palette::tealOn, juce::Colours::white, Palette::tealHover };
        case 2:  return { juce::Colours::white, Palette::tealOn, Palette::tealHoverPale };
        default: return { Palette::panelFill, juce::Colours::white, Palette::raisedFill };
    }
}
