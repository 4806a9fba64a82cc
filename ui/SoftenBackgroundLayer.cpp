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
}

void SoftenBackgroundLayer::setImages (juce::Image base, juce::Image overlay)
{
    baseImage = std::move (base);
    overlayImage = std::move (overlay);
    repaint();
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

    if (baseImage.isValid())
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
