/*
 * A two-handle range control over a pair of frequency parameters in an
 * AudioProcessorValueTreeState, drawn on a log scale with 10 Hz at the left end, 2 kHz in the
 * middle and 20 kHz at the right. The parameters are the only store: each paint, mouse press and
 * async update re-reads lowHz and highHz through syncFromParameters. Drags write the values back
 * through setParameterHz, inside begin and end change gestures. Parameter listener calls only
 * trigger an async update. An optional caption label shows the range text, which a timer-driven
 * state machine fades in, holds and fades out before restoring the label's own text.
 */
#include "ui/OrvanelWidthRangeSlider.h"

#include "ui/UiClock.h"

#include <cmath>

namespace
{
    // Each half of the track spans one log range: 10 to 2000 Hz on the left, 2000 to 20000 Hz on
    // the right.
    constexpr double lowestHz = 10.0, pivotHz = 2000.0, highestHz = 20000.0;
    constexpr int captionFadeInMs = 50;
    constexpr int captionHoldMs = 2500;
    constexpr int captionFadeOutMs = 100;
    constexpr int rangeAnimationIntervalMs = 16;
    constexpr float defaultHandleHalfWidth = 24.0f;

    /** The smallest gap the high frequency keeps above the low one. */
    float minimumDistanceAbove (float hz) noexcept
    {
        // Ten percent of hz, but never under 20 Hz: 100 Hz needs high at 120 Hz or more, and 1 kHz
        // needs 1.1 kHz.
        return std::max (0.1f * hz, 20.0f);
    }

    /** The highest low frequency that still keeps the minimum distance below high. */
    float highestLowBelow (float high) noexcept
    {
        // Inverse of minimumDistanceAbove. At 220 Hz and above the 10 percent rule applies, so
        // 1100 gives 1000; below it the 20 Hz floor does, so 150 gives 130.
        return high >= 220.0f ? high / 1.1f : high - 20.0f;
    }

    juce::uint32 rangeSliderNowMs()
    {
        return tovrin::ui::UiClock::millisecondCounter();
    }
}

double rangeHzToPosition (double hz) noexcept
{
    // Out-of-range values clamp to the ends, and NaN or infinity go to 10 Hz. 200 Hz gives log 20
    // / log 200 × 0.5 ≈ 0.283; 5 kHz gives 0.5 + log 2.5 / log 10 × 0.5 ≈ 0.699.
    const auto f = std::isfinite (hz) ? juce::jlimit (lowestHz, highestHz, hz) : lowestHz;

    if (f <= pivotHz)
        return std::log (f / lowestHz) * 0.5 / std::log (pivotHz / lowestHz);

    return 0.5 + std::log (f / pivotHz) * 0.5 / std::log (highestHz / pivotHz);
}

double rangePositionToHz (double position) noexcept
{
    const auto p = std::isfinite (position) ? juce::jlimit (0.0, 1.0, position) : 0.0;

    // Inverse of rangeHzToPosition: position 0.25 gives 10 × 200^0.5 ≈ 141 Hz.
    if (p <= 0.5)
        return lowestHz * std::pow (pivotHz / lowestHz, 2.0 * p);

    return pivotHz * std::pow (highestHz / pivotHz, 2.0 * (p - 0.5));
}

juce::String formatRangeHz (double hz)
{
    if (! std::isfinite (hz))
        hz = lowestHz;

    if (hz >= 1000.0)
    {
        // Kilohertz with at most two decimals and trailing zeros dropped: 1500 gives "1.5kHz",
        // 2000 gives "2kHz" and 12340 gives "12.34kHz".
        auto text = juce::String (hz / 1000.0, 2);

        if (text.containsChar ('.'))
        {
            while (text.endsWithChar ('0'))
                text = text.dropLastCharacters (1);

            if (text.endsWithChar ('.'))
                text = text.dropLastCharacters (1);
        }

        return text + "kHz";
    }

    // Below 1 kHz the value shows as rounded whole hertz: 440.6 gives "441Hz".
    return juce::String (juce::roundToInt (hz)) + "Hz";
}

//==============================================================================
OrvanelWidthRangeSlider::OrvanelWidthRangeSlider (juce::AudioProcessorValueTreeState& s,
                                                  const juce::String& lowId,
                                                  const juce::String& highId)
    : state (s), lowParamId (lowId), highParamId (highId)
{
    // Reads the values before listening, so the first paint already has them.
    syncFromParameters();
    state.addParameterListener (lowParamId, this);
    state.addParameterListener (highParamId, this);
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

OrvanelWidthRangeSlider::~OrvanelWidthRangeSlider()
{
    state.removeParameterListener (lowParamId, this);
    state.removeParameterListener (highParamId, this);
    // Runs after the listeners are removed, so no queued update or caption tick reaches a
    // component being destroyed.
    cancelPendingUpdate();
    stopTimer();
}

void OrvanelWidthRangeSlider::setCaptionLabel (juce::Label* label)
{
    captionLabel = label;

    // The label's text from the first call is kept as the caption that returns after the value
    // display; later calls keep it.
    if (label != nullptr && captionText.isEmpty())
        captionText = label->getText();
}

void OrvanelWidthRangeSlider::setHandleImages (const juce::Image& lowPicture, const juce::Image& highPicture)
{
    lowHandleImage = lowPicture;
    highHandleImage = highPicture;
    repaint();
}

//==============================================================================
void OrvanelWidthRangeSlider::syncFromParameters()
{
    // A missing parameter or a non-finite value leaves the field's previous value.
    const auto read = [this] (const juce::String& id, float& target)
    {
        if (auto* p = state.getParameter (id))
        {
            const auto v = p->convertFrom0to1 (p->getValue());
            if (std::isfinite (v))
                target = v;
        }
    };

    read (lowParamId, lowHz);
    read (highParamId, highHz);

    // Keeps low within [minimumLowHz, maximumHighHz] and high at least the minimum gap above low;
    // when both cannot hold, the maximumHighHz cap wins.
    lowHz = juce::jlimit (minimumLowHz, maximumHighHz, lowHz);
    highHz = std::min (std::max (highHz, lowHz + minimumDistanceAbove (lowHz)), maximumHighHz);
}

void OrvanelWidthRangeSlider::setParameterHz (const juce::String& paramId, float hz)
{
    auto* p = state.getParameter (paramId);
    if (p == nullptr || ! std::isfinite (hz))
        return;

    const auto& range = p->getNormalisableRange();
    // Snaps to a legal value before normalising, then re-reads so the fields show what the
    // parameter actually holds.
    p->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (hz)));

    syncFromParameters();
    repaint();
}

void OrvanelWidthRangeSlider::beginGesture (const juce::String& paramId)
{
    if (auto* p = state.getParameter (paramId))
        p->beginChangeGesture();
}

void OrvanelWidthRangeSlider::endGesture (const juce::String& paramId)
{
    if (auto* p = state.getParameter (paramId))
        p->endChangeGesture();
}

void OrvanelWidthRangeSlider::resetToDefaults()
{
    // Each parameter returns to its default within its own gesture.
    for (const auto& id : { lowParamId, highParamId })
    {
        if (auto* p = state.getParameter (id))
        {
            p->beginChangeGesture();
            p->setValueNotifyingHost (p->getDefaultValue());
            p->endChangeGesture();
        }
    }
}

//==============================================================================
juce::Rectangle<int> OrvanelWidthRangeSlider::getTrackBounds() const
{
    const auto halfWidth = [] (const juce::Image& image)
    {
        // A handle without an image counts as 48 px wide.
        return image.isValid() ? (float) image.getWidth() / 2.0f : defaultHandleHalfWidth;
    };

    const auto a = halfWidth (lowHandleImage);
    const auto b = halfWidth (highHandleImage);
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    // The track runs from one handle's half-width to the width minus the other's, 4 px tall and
    // centred vertically: width 300 with 24 px half-widths gives x 24 and width 252.
    return { juce::roundToInt (a), juce::roundToInt (h / 2.0f - 2.0f),
             juce::roundToInt (std::max (w - a - b, 1.0f)), 4 };
}

float OrvanelWidthRangeSlider::getHandleX (float hz) const
{
    const auto track = getTrackBounds();
    // Handle centres are rounded to whole pixels along the track.
    return (float) (track.getX() + juce::roundToInt (rangeHzToPosition (hz) * track.getWidth()));
}

float OrvanelWidthRangeSlider::getHandleY() const
{
    const auto track = getTrackBounds();
    return (float) track.getY() + (float) track.getHeight() / 2.0f;
}

juce::String OrvanelWidthRangeSlider::getRangeText() const
{
    return formatRangeHz (lowHz) + " to " + formatRangeHz (highHz);
}

//==============================================================================
void OrvanelWidthRangeSlider::paint (juce::Graphics& g)
{
    // Painting always shows the parameters' current values, not only those read by the last async
    // update.
    syncFromParameters();

    const auto track = getTrackBounds();
    const auto handleY = getHandleY();

    if (showCentreLine)
    {
        g.setColour (juce::Colours::white);
        g.fillRoundedRectangle ((float) track.getX(), handleY + (float) centreLineOffset - 1.0f,
                                (float) track.getWidth(), 2.0f, 1.0f);
    }

    drawHandle (g, lowHandleImage, getHandleX (lowHz), handleY, true);
    drawHandle (g, highHandleImage, getHandleX (highHz), handleY, false);
}

void OrvanelWidthRangeSlider::drawHandle (juce::Graphics& g, const juce::Image& image,
                                          float x, float y, bool leftHalf) const
{
    if (image.isValid())
    {
        g.drawImageAt (image, juce::roundToInt (x - (float) image.getWidth() / 2.0f),
                       juce::roundToInt (y - (float) image.getHeight() / 2.0f));
        return;
    }

    constexpr float radius = 24.0f;
    juce::Graphics::ScopedSaveState saved (g);
    // Without an image, each handle is a white half-disc of radius 24: the left half for low and
    // the right half for high, so the two face apart.
    g.reduceClipRegion (juce::Rectangle<float> (leftHalf ? x - radius : x, y - radius, radius, 2.0f * radius)
                            .getSmallestIntegerContainer());
    g.setColour (juce::Colours::white);
    g.fillEllipse (x - radius, y - radius, 2.0f * radius, 2.0f * radius);
}

//==============================================================================
void OrvanelWidthRangeSlider::mouseDown (const juce::MouseEvent& e)
{
    syncFromParameters();
    dragMode = none;

    // Alt-click resets both parameters and shows the value for the hold period without starting a
    // drag.
    if (e.mods.isAltDown())
    {
        resetToDefaults();
        syncFromParameters();
        repaint();
        showRangeValue (true);
        dragging = false;
        holdRangeValue();
        return;
    }

    dragging = true;
    showRangeValue (true);

    const auto x = e.position.x;
    const auto lowX = getHandleX (lowHz);
    const auto highX = getHandleX (highHz);
    const auto toLow = std::abs (x - lowX);
    const auto toHigh = std::abs (x - highX);

    // A press within grabDistancePx of a handle grabs it, checking low first when both are near. A
    // press between the handles moves both; one outside them takes the nearer handle.
    if (toLow <= grabDistancePx)
        dragMode = lowHandle;
    else if (toHigh <= grabDistancePx)
        dragMode = highHandle;
    else if (x > lowX && x < highX)
        dragMode = bothHandles;
    else
        dragMode = toLow < toHigh ? lowHandle : highHandle;

    dragStartLowHz = lowHz;
    dragStartHighHz = highHz;
    dragStartX = e.x;

    if (modeMovesLow())
        beginGesture (lowParamId);
    if (modeMovesHigh())
        beginGesture (highParamId);
}

void OrvanelWidthRangeSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (dragMode == none)
        return;

    const auto trackWidth = std::max (getTrackBounds().getWidth(), 1);
    // Mouse movement is halved: a drag of the full track width moves the position by 0.5, so 100
    // px on a 200 px track gives dp 0.25.
    const auto dp = (double) (e.x - dragStartX) / (2.0 * trackWidth);

    if (dragMode == lowHandle)
    {
        // Each drag event recomputes from the value at press time plus the total offset.
        auto f = (float) rangePositionToHz (rangeHzToPosition (dragStartLowHz) + dp);
        // The limit follows from the high frequency alone, so the handle stops at the same
        // place however far the mouse overshoots.
        f = f < minimumLowHz ? minimumLowHz : std::min (f, highestLowBelow (highHz));
        setParameterHz (lowParamId, f);
    }
    else if (dragMode == highHandle)
    {
        auto f = (float) rangePositionToHz (rangeHzToPosition (dragStartHighHz) + dp);
        // High stays at least the minimum gap above low and is capped at maximumHighHz.
        f = std::min (std::max (f, lowHz + minimumDistanceAbove (lowHz)), maximumHighHz);
        setParameterHz (highParamId, f);
    }
    else
    {
        auto lowPos = rangeHzToPosition (dragStartLowHz) + dp;
        auto highPos = rangeHzToPosition (dragStartHighHz) + dp;

        // Shifting both ends together keeps the pair's width on the log scale when one end meets
        // the edge: lowPos −0.1 and highPos 0.4 become 0 and 0.5.
        if (lowPos < 0.0)
        {
            highPos -= lowPos;
            lowPos = 0.0;
        }

        if (highPos > 1.0)
        {
            lowPos -= highPos - 1.0;
            highPos = 1.0;
        }

        const auto l = (float) rangePositionToHz (lowPos);
        const auto r = (float) rangePositionToHz (highPos);

        // If the shift would leave too small a gap, this event changes nothing.
        if (r >= l + minimumDistanceAbove (l))
        {
            setParameterHz (lowParamId, l);
            setParameterHz (highParamId, r);
        }
    }

    // Not restarting lets an ongoing fade-in continue while the text updates.
    showRangeValue (false);
}

void OrvanelWidthRangeSlider::mouseUp (const juce::MouseEvent&)
{
    if (modeMovesLow())
        endGesture (lowParamId);
    if (modeMovesHigh())
        endGesture (highParamId);

    dragMode = none;
    dragging = false;
    holdRangeValue();
}

//==============================================================================
void OrvanelWidthRangeSlider::parameterChanged (const juce::String&, float)
{
    // Only schedules work; handleAsyncUpdate does the reading and painting later on the message
    // thread.
    triggerAsyncUpdate();
}

void OrvanelWidthRangeSlider::handleAsyncUpdate()
{
    syncFromParameters();

    // The caption follows outside changes only while the value is on show.
    if (captionLabel != nullptr && valueShown)
        captionLabel->setText (getRangeText(), juce::dontSendNotification);

    repaint();
}

//==============================================================================
void OrvanelWidthRangeSlider::setDisplayState (int newState)
{
    // States: 0 idle, 1 fading in, 2 shown while dragging, 3 holding, 4 fading out.
    displayState = newState;
    displayStateStartMs = rangeSliderNowMs();
}

void OrvanelWidthRangeSlider::showRangeValue (bool restart)
{
    if (captionLabel == nullptr)
        return;

    captionLabel->setText (getRangeText(), juce::dontSendNotification);
    captionLabel->setVisible (true);
    valueShown = true;

    // In states 1 to 3, a call that does not restart keeps the current state and only forces full
    // opacity.
    if (! restart && displayState >= 1 && displayState <= 3)
    {
        captionLabel->setAlpha (1.0f);
        return;
    }

    captionLabel->setAlpha (0.0f);
    setDisplayState (1);
    startTimer (rangeAnimationIntervalMs);
}

void OrvanelWidthRangeSlider::holdRangeValue()
{
    if (captionLabel == nullptr)
        return;

    captionLabel->setText (getRangeText(), juce::dontSendNotification);
    captionLabel->setAlpha (1.0f);
    valueShown = true;
    setDisplayState (3);
    startTimer (rangeAnimationIntervalMs);
}

void OrvanelWidthRangeSlider::timerCallback()
{
    if (captionLabel == nullptr || displayState == 0)
    {
        stopTimer();
        return;
    }

    // Subtracting unsigned counters first keeps elapsed correct across a counter wraparound.
    const auto elapsed = (int) (rangeSliderNowMs() - displayStateStartMs);
    const auto fraction = [elapsed] (int duration)
    {
        return juce::jlimit (0.0f, 1.0f, (float) elapsed / (float) duration);
    };

    switch (displayState)
    {
        case 1:
            captionLabel->setAlpha (fraction (captionFadeInMs));
            if (elapsed >= captionFadeInMs)
                setDisplayState (dragging ? 2 : 3);
            break;

        case 2:
            captionLabel->setAlpha (1.0f);
            break;

        case 3:
            captionLabel->setAlpha (1.0f);
            if (elapsed >= captionHoldMs)
                setDisplayState (4);
            break;

        case 4:
            captionLabel->setAlpha (1.0f - fraction (captionFadeOutMs));
            if (elapsed >= captionFadeOutMs)
            {
                // Restores the caption text kept by setCaptionLabel.
                captionLabel->setText (captionText, juce::dontSendNotification);
                captionLabel->setAlpha (1.0f);
                valueShown = false;
                displayState = 0;
                stopTimer();
            }
            break;

        default:
            stopTimer();
            break;
    }
}
