#include "ui/SoftenBackgroundLayer.h"
#include "ui/UiClock.h"

SoftenBackgroundLayer::SoftenBackgroundLayer()
{
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
}

SoftenBackgroundLayer::~SoftenBackgroundLayer()
{
    stopTimer();
    baseImage = {};
    overlayImage = {};
    baseAtUnitScale = {};
}

void SoftenBackgroundLayer::setImages (juce::Image base, juce::Image overlay, juce::Image renderedBase)
{
    baseImage = std::move (base);
    overlayImage = std::move (overlay);
    baseAtUnitScale = std::move (renderedBase);
    repaint();
}

juce::Image SoftenBackgroundLayer::renderBase (const juce::Image& base, juce::Rectangle<int> size)
{
    juce::Image rendered (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
    juce::Graphics g (rendered);
    g.drawImage (base, rendered.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    return rendered;
}

// At a scale of 1 the window's pixels are the layer's own, so a copy of the base drawn once at
// this size over a clear image gives what drawing the base over the whole layer would (a repaint
// of a part alone used to start each line's resampling afresh, a step or two off at its left
// edge; the copy has no such seams). Any other scale (a high-density display, a host's zoom)
// resamples the base itself, as before.
bool SoftenBackgroundLayer::canCopyBaseAtUnitScale (juce::Graphics& g) const
{
    return baseAtUnitScale.isValid()
        && baseAtUnitScale.getBounds() == getLocalBounds()
        && juce::approximatelyEqual (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f);
}

void SoftenBackgroundLayer::resetFade()
{
    stopTimer();
    overlayOpacity = 0.0f;
    repaint();
}

void SoftenBackgroundLayer::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    if (baseImage.isValid() && canCopyBaseAtUnitScale (g))
        g.drawImageAt (baseAtUnitScale, 0, 0);
    else if (baseImage.isValid())
        g.drawImage (baseImage, bounds, juce::RectanglePlacement::stretchToFit);
    else
        g.fillAll (juce::Colour (emptyFillArgb));

    if (overlayImage.isValid() && overlayOpacity > 0.001f)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (juce::jlimit (0.0f, 1.0f, overlayOpacity));
        g.drawImage (overlayImage, bounds, juce::RectanglePlacement::stretchToFit);
    }
}

void SoftenBackgroundLayer::timerCallback()
{
    const auto elapsed = (float) (tovrin::ui::UiClock::millisecondCounter() - fadeStartMs);
    const auto t = juce::jlimit (0.0f, 1.0f, elapsed / (float) juce::jmax (fadeDurationMs, 1));
    overlayOpacity = fadeFrom + (fadeTo - fadeFrom) * t;

    if (t >= 1.0f)
        stopTimer();

    repaint();
}
