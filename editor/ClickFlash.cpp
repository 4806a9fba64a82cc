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
    const auto& corners = button.getCornerStyle();
    overlay.setFillColour (juce::Colours::white);
    overlay.setCornerStyle (corners.radius, corners.topLeft, corners.topRight, corners.bottomLeft, corners.bottomRight);

    if (auto* parent = button.getParentComponent(); parent != nullptr && overlay.getParentComponent() != parent)
    {
        if (auto* oldParent = overlay.getParentComponent())
            oldParent->removeChildComponent (&overlay);

        overlay.setVisible (true);
        parent->addChildComponent (overlay);
    }

    overlay.setBounds (button.getBounds());
    overlay.toFront (false);
    overlay.flash (clickFlashAlpha, clickFlashInMs, clickFlashOutMs, 1);
}

void ClickFlash::toastOver (BarButton& button)
{
    const auto& corners = button.getCornerStyle();
    overlay.setFillColour (juce::Colours::white);
    overlay.setCornerStyle (corners.radius, corners.topLeft, corners.topRight, corners.bottomLeft, corners.bottomRight);
    overlay.repaint();

    // A click flash over another button may have moved the overlay into a panel; the toast
    // belongs over the slot button, so it follows that button's parent.
    auto* parent = button.getParentComponent();
    if (parent != nullptr && overlay.getParentComponent() != parent)
    {
        if (auto* previous = overlay.getParentComponent())
            previous->removeChildComponent (&overlay);

        overlay.setVisible (true);
        parent->addAndMakeVisible (overlay);
    }

    overlay.setBounds (button.getBounds());
    overlay.toFront (false);
    overlay.flash (clickFlashAlpha, clickFlashInMs, clickFlashOutMs, slotToastPulses);
}
