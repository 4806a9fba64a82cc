/*
 * Draws a Label's text through its own cached TextLayout, centred and wrapped on character
 * boundaries, keeping the right-hand scrollBarGutter pixels clear for a vertical scroll bar.
 * resized rebuilds that layout at the current width and fits the bar's range to the text height.
 * paint only draws the cached layout: centred when it fits, otherwise offset by the bar's
 * position. Text changes, colour changes and updateLayout all go through resized, while the mouse
 * wheel and the bar's listener move the bar and repaint.
 */
#include "ui/ModalMessageLabel.h"

namespace tovrin::ui
{

ModalMessageLabel::ModalMessageLabel()
    : juce::Label ({}, {})
{
    setMinimumHorizontalScale (1.0f);
    setEditable (false, false, false);

    addChildComponent (scrollBar);
    scrollBar.setAutoHide (true);
    scrollBar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0x80ffffff));
    scrollBar.setColour (juce::ScrollBar::trackColourId, juce::Colour (0x00000000));
    scrollBar.setSingleStepSize (20.0);
    scrollBar.addListener (this);
}

ModalMessageLabel::~ModalMessageLabel()
{
    scrollBar.removeListener (this);
}

juce::TextLayout ModalMessageLabel::makeLayout (int width) const
{
    juce::AttributedString text;
    text.append (getText(), getFont(), findColour (juce::Label::textColourId));
    text.setJustification (juce::Justification::centred);
    text.setLineSpacing (0.0f);
    text.setWordWrap (juce::AttributedString::byChar);

    juce::TextLayout result;
    // Wraps at the width minus the gutter, floored at 1 so a zero-width label still lays out:
    // width 100 wraps at 86.
    result.createLayout (text, (float) juce::jmax (width - scrollBarGutter, 1));
    return result;
}

int ModalMessageLabel::getTextHeightForWidth (int width) const
{
    // The 4 extra pixels match the margin resized adds to needed, so a label given this height
    // shows no scroll bar.
    return (int) std::ceil (makeLayout (width).getHeight()) + 4;
}

void ModalMessageLabel::updateLayout()
{
    resized();
    repaint();
}

void ModalMessageLabel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    layout = makeLayout (w);
    scrollBar.setBounds (w - scrollBarWidth, 0, scrollBarWidth, h);

    const auto needed = (double) layout.getHeight() + 4.0;
    // The previous scroll offset survives a relayout; setCurrentRange fits it into the new limits.
    const auto start = scrollBar.getCurrentRangeStart();
    scrollBar.setRangeLimits (0.0, juce::jmax (needed, (double) h), juce::dontSendNotification);
    scrollBar.setCurrentRange (start, (double) h, juce::dontSendNotification);
    scrollBar.setVisible (needed > (double) h);
}

void ModalMessageLabel::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto textHeight = layout.getHeight();

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (0, 0, juce::jmax (w - scrollBarGutter, 0), h);

    // Scrolled text moves up by the bar's start; fitting text is centred: height 100 with text 60
    // gives y 20.
    const auto y = scrollBar.isVisible() ? (float) -scrollBar.getCurrentRangeStart()
                                         : juce::jmax (((float) h - textHeight) / 2.0f, 0.0f);
    layout.draw (g, { 0.0f, y, (float) juce::jmax (w - scrollBarGutter, 1), textHeight });
}

void ModalMessageLabel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Deliberately not passed on: a scrolling message must not scroll whatever lies behind it.
    if (! scrollBar.isVisible())
        return;

    // deltaY is a fraction, scaled to pixels here; a positive deltaY lowers the start and so moves
    // the text down.
    const auto step = wheel.isSmooth ? 512.0 : 140.0;
    const auto range = scrollBar.getCurrentRange();
    const auto newStart = range.getStart() - (double) wheel.deltaY * step;
    // The synchronous notification reaches scrollBarMoved, which repaints.
    scrollBar.setCurrentRange (newStart, range.getLength(), juce::sendNotificationSync);
}

void ModalMessageLabel::textWasChanged()
{
    // New text always starts scrolled to the top.
    scrollBar.setCurrentRange (0.0, scrollBar.getCurrentRange().getLength(), juce::dontSendNotification);
    resized();
    repaint();
}

void ModalMessageLabel::colourChanged()
{
    resized();
    repaint();
}

void ModalMessageLabel::scrollBarMoved (juce::ScrollBar*, double)
{
    repaint();
}

} // namespace tovrin::ui
