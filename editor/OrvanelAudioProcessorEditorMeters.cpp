/*
 * Implements the two meter components. Each one joins the shared ticker in its constructor and
 * leaves it in its destructor. On each tick it reads the processor's atomics and repaints only
 * when its ballistics model reports a change. resized recomputes the fixed geometry and resets the
 * model with the current block counter, so metering starts again from rest. paint draws every LED
 * or segment in its off colour and then overlays the lit colour, with an alpha taken from the
 * model's brightness.
 */
#include "editor/OrvanelAudioProcessorEditorMeters.h"

namespace
{
    // LED bar geometry at full size (165 px tall), scaled down for smaller bars.
    constexpr float ledDesignHeight = 165.0f;
    constexpr float ledSize = 17.0f;
    constexpr float ledGap = 1.5f;
    constexpr float ledInset = 0.08f;
    constexpr juce::uint8 ledOffAlpha = 0xE6;
    constexpr float visibleBrightness = 0.001f;

    constexpr float segmentWidthFraction = 0.7f;

    // Maps brightness 0..1 to an alpha of 0..255, clamping first and then rounding. For example,
    // 0.5 gives 127.5, which rounds to 128.
    juce::uint8 alphaOf (float brightness)
    {
        return (juce::uint8) juce::roundToInt (255.0f * juce::jlimit (0.0f, 1.0f, brightness));
    }
}

//==============================================================================
OrvanelAudioProcessorEditor::OrvanelLEDBar::OrvanelLEDBar (OrvanelAudioProcessor& p) : processor (p)
{
    resetMeter();
    TovUiTicker::getInstance().addClient (this);
}

OrvanelAudioProcessorEditor::OrvanelLEDBar::~OrvanelLEDBar()
{
    TovUiTicker::getInstance().removeClient (this);
}

void OrvanelAudioProcessorEditor::OrvanelLEDBar::resetMeter()
{
    model.reset (processor.meterBlockCounter.load());
}

juce::Colour OrvanelAudioProcessorEditor::OrvanelLEDBar::ledColour (int led) noexcept
{
    // LED 0 is the lowest. LEDs 0 to 4 share one colour, 5 to 7 a second, and any higher index a
    // third.
    if (led <= 4) return juce::Colour (0xFF64C6B1);
    if (led <= 7) return juce::Colour (0xFFF5C043);
    return juce::Colour (0xFFC92451);
}

void OrvanelAudioProcessorEditor::OrvanelLEDBar::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // A bar lower than its frame has empty LEDs, not negative ones.
    const auto s = juce::jlimit (0.0f, 1.0f, (h - 2.0f) / ledDesignHeight);
    // For example, at a height of 84 the scale is 82 / 165 ≈ 0.497, which gives LEDs about 8.45 px
    // wide with gaps of about 0.75 px.
    const auto d = ledSize * s, g = ledGap * s, pitch = d + g;
    // Both columns of width d, with the gap g between them, are centred inside the 1 px frame.
    const auto leftX = (w - 2.0f - (2.0f * d + g)) / 2.0f + 1.0f;
    const auto rightX = leftX + d + g;
    // The 9 and 8 count nine LEDs and eight gaps, centred vertically inside the frame.
    const auto top = (h - 2.0f - (8.0f * g + 9.0f * d)) / 2.0f + 1.0f;

    for (int i = 0; i < numLeds; ++i)
    {
        // Index 0 lands at the bottom row and the highest index at the top.
        const auto y = top + (float) (numLeds - 1 - i) * pitch;
        ledBounds[0][(size_t) i] = { leftX, y, d, d };
        ledBounds[1][(size_t) i] = { rightX, y, d, d };
    }

    resetMeter();
}

void OrvanelAudioProcessorEditor::OrvanelLEDBar::paint (juce::Graphics& g)
{
    for (size_t side = 0; side < 2; ++side)
    {
        for (int i = 0; i < numLeds; ++i)
        {
            const auto square = ledBounds[side][(size_t) i];
            // The jmax calls keep the circle's size at zero or above on very small LEDs.
            const auto circle = square.reduced (ledInset).withSize (juce::jmax (0.0f, square.getWidth() - 2.0f * ledInset),
                                                                    juce::jmax (0.0f, square.getHeight() - 2.0f * ledInset));
            g.setColour (juce::Colour (offColourArgb).withAlpha (ledOffAlpha));
            g.fillEllipse (circle);

            const auto b = juce::jlimit (0.0f, 1.0f, model.brightness[side][(size_t) i]);

            // An LED at or below this brightness shows only its off colour, and the second fill is
            // skipped.
            if (b > visibleBrightness)
            {
                g.setColour (ledColour (i).withAlpha (alphaOf (b)));
                g.fillEllipse (circle);
            }
        }
    }
}

void OrvanelAudioProcessorEditor::OrvanelLEDBar::tick()
{
    // The model also gets the block counter and the output channel count, and returns whether
    // anything visible changed.
    if (model.tick (processor.outputPeakDb[0].load(), processor.outputPeakDb[1].load(),
                    processor.meterBlockCounter.load(), processor.getTotalNumOutputChannels()))
        repaint();
}

//==============================================================================
OrvanelAudioProcessorEditor::OrvanelGRBar::OrvanelGRBar (OrvanelAudioProcessor& p, int meterSource)
    : processor (p), source (meterSource)
{
    resetMeter();
    TovUiTicker::getInstance().addClient (this);
}

OrvanelAudioProcessorEditor::OrvanelGRBar::~OrvanelGRBar()
{
    TovUiTicker::getInstance().removeClient (this);
}

void OrvanelAudioProcessorEditor::OrvanelGRBar::resetMeter()
{
    model.reset (processor.meterBlockCounter.load());
}

void OrvanelAudioProcessorEditor::OrvanelGRBar::resized()
{
    const auto innerWidth = juce::jmax ((float) getWidth() - 2.0f, 0.0f);
    // The inner height is split into numSegments equal rows, with segment 0 at the top. Each 9.6
    // px segment is centred vertically in its row.
    const auto rowPitch = juce::jmax ((float) getHeight() - 2.0f, 0.0f) / (float) numSegments;
    // The segment is 70% of the inner width and centred. For example, a width of 20 gives an inner
    // width of 18, a segment 12.6 wide and x = 9 + 1 − 6.3 = 3.7.
    const auto x = innerWidth / 2.0f + 1.0f - innerWidth * segmentWidthFraction / 2.0f;

    for (int i = 0; i < numSegments; ++i)
        segmentBounds[(size_t) i] = { x, (float) i * rowPitch + 1.0f + (rowPitch - segmentHeight) / 2.0f,
                                      innerWidth * segmentWidthFraction, segmentHeight };

    resetMeter();
}

void OrvanelAudioProcessorEditor::OrvanelGRBar::paint (juce::Graphics& g)
{
    const auto corner = segmentHeight / 2.0f;

    for (int i = 0; i < numSegments; ++i)
    {
        const auto r = segmentBounds[(size_t) i];
        g.setColour (juce::Colour (offColourArgb));
        g.fillRoundedRectangle (r, corner);

        // A single column shows the brighter of the model's two sides.
        const auto b = juce::jlimit (0.0f, 1.0f, juce::jmax (model.brightness[0][(size_t) i], model.brightness[1][(size_t) i]));

        if (b > visibleBrightness)
        {
            g.setColour (juce::Colours::white.withAlpha (alphaOf (b)));
            g.fillRoundedRectangle (r, corner);
        }
    }
}

void OrvanelAudioProcessorEditor::OrvanelGRBar::tick()
{
    float left = 0.0f, right = 0.0f;

    // A source of 0 or below reads the limiter's two sides. Source 1 reads auxiliary value 0, and
    // any source of 2 or more reads auxiliary value 1.
    if (source <= 0)
    {
        left = processor.limiterReductionDb[0].load();
        right = processor.limiterReductionDb[1].load();
    }
    else
    {
        // Each auxiliary value stands for both sides.
        left = right = processor.auxMeterValues[(size_t) juce::jmin (source, 2) - 1].load();
    }

    if (model.tick (left, right, processor.meterBlockCounter.load(), processor.getTotalNumOutputChannels()))
        repaint();
}
