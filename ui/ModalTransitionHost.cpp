#include "ui/ModalTransitionHost.h"

#include "ui/UiClock.h"

namespace tovrin::ui
{

ModalTransitionHost::ModalTransitionHost (juce::Component* contentToOwn)
    : content (contentToOwn)
{
    setOpaque (false);
    setMouseClickGrabsKeyboardFocus (false);
    // The host itself takes every click that misses the dialog, so nothing beneath reacts.
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (true);

    if (content != nullptr)
    {
        content->setVisible (true);
        addAndMakeVisible (*content);
        content->setAlpha (0.0f);
    }
}

ModalTransitionHost::~ModalTransitionHost()
{
    stopTimer();
    // The look-and-feel usually lives inside the content: let go of it before the content dies.
    setLookAndFeel (nullptr);
    onFadeOutComplete = nullptr;
    content.reset();
}

double ModalTransitionHost::now()
{
    return UiClock::highResolutionMs();
}

void ModalTransitionHost::fadeIn()
{
    if (closing)
        return;

    if (auto* parent = getParentComponent())
    {
        for (auto* child : parent->getChildren())
        {
            auto* other = dynamic_cast<ModalTransitionHost*> (child);

            if (other != nullptr && other != this && other->ownsBackdrop)
            {
                // Continue the backdrop from where the other host left it: no second darkening.
                backdropFrom = other->backdropLevel;
                other->ownsBackdrop = false;
                other->repaint();
            }
        }
    }

    backdropLevel = backdropFrom;
    fadeStartMs = now();
    startTimer (timerIntervalMs);
}

void ModalTransitionHost::fadeOut (std::function<void()> completion)
{
    if (closing)
        return;

    closing = true;
    onFadeOutComplete = std::move (completion);
    contentAlphaAtFadeOut = content != nullptr ? content->getAlpha() : 0.0f;
    backdropFrom = backdropLevel;

    if (ownsBackdrop)
    {
        if (auto* parent = getParentComponent())
        {
            for (int i = parent->getNumChildComponents(); --i >= 0;)
            {
                auto* other = dynamic_cast<ModalTransitionHost*> (parent->getChildComponent (i));

                if (other != nullptr && other != this && ! other->closing)
                {
                    // The dialog beneath stays open: it keeps the window dimmed at today's level.
                    other->ownsBackdrop = true;
                    other->backdropLevel = backdropLevel;
                    other->backdropFrom = backdropLevel;
                    other->repaint();
                    ownsBackdrop = false;
                    break;
                }
            }
        }
    }

    if (content != nullptr)
        content->setEnabled (false);

    fadeStartMs = now();
    startTimer (timerIntervalMs);
}

void ModalTransitionHost::timerCallback()
{
    const auto t = (float) juce::jlimit (0.0, 1.0, (now() - fadeStartMs) / fadeDurationMs);
    const auto s = smoothstep (t);

    if (content != nullptr)
    {
        // Component::setAlpha stores a byte and notifies only when that byte changes.
        content->setAlpha (closing ? (1.0f - s) * contentAlphaAtFadeOut : s);
    }

    backdropLevel = closing ? (1.0f - s) * backdropFrom
                            : backdropFrom + (1.0f - backdropFrom) * s;
    repaint();

    if (t >= 1.0f)
    {
        stopTimer();

        if (closing)
        {
            auto completion = std::move (onFadeOutComplete);
            onFadeOutComplete = nullptr;

            // The completion may delete this host: nothing of it is touched afterwards.
            if (completion != nullptr)
                completion();
        }
    }
}

void ModalTransitionHost::paint (juce::Graphics& g)
{
    if (! ownsBackdrop)
        return;

    const auto a = backdropLevel * backdropOpacity;
    const auto alpha = a <= 0.0f ? 0 : (a >= 1.0f ? 255 : juce::roundToInt (a * 255.0f));
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) alpha));
}

} // namespace tovrin::ui
