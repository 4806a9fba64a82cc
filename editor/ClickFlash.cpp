/*
 * Lays one shared overlay over a clicked bar button and pulses it, once for a click and twice for
 * a slot toast, both through pulseOver.
 */
#include "editor/ClickFlash.h"

namespace
{
    constexpr float clickFlashAlpha = 0.4f;
    constexpr int clickFlashInMs = 60;
    constexpr int clickFlashOutMs = 260;
    constexpr int slotToastPulses = 2;
}

void ClickFlash::flashOver (BarButton& button)
{
    pulseOver (button, 1);
}

void ClickFlash::toastOver (BarButton& button)
{
    pulseOver (button, slotToastPulses);
}

void ClickFlash::pulseOver (BarButton& button, int pulses)
{
    // The overlay copies the button's corner radius and its rounded corners, so the flash has the
    // button's shape.
    const auto& corners = button.getCornerStyle();
    overlay.setFillColour (juce::Colours::white);
    overlay.setCornerStyle (corners.radius, corners.topLeft, corners.topRight, corners.bottomLeft, corners.bottomRight);
    overlay.repaint();

    // The overlay follows the button into whatever parent it sits in (the window or a panel).
    if (auto* parent = button.getParentComponent(); parent != nullptr && overlay.getParentComponent() != parent)
    {
        if (auto* oldParent = overlay.getParentComponent())
            oldParent->removeChildComponent (&overlay);

        // Made visible before it is added, because addChildComponent leaves visibility as it is.
        overlay.setVisible (true);
        parent->addChildComponent (overlay);
    }

    // The button's bounds are in its parent's coordinates, and the overlay now shares that parent.
    overlay.setBounds (button.getBounds());
    overlay.toFront (false);
    overlay.flash (clickFlashAlpha, clickFlashInMs, clickFlashOutMs, pulses);
}
