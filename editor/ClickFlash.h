#pragma once

#include "ui/BarButton.h"
#include "ui/EphemeralOverlay.h"

/** The white flash that confirms a click on a bar button: one overlay for the whole window,
    laid over the button in whatever parent the button sits (the window or a panel). The
    sections flash through it before they act on a click. Message thread only. */
class ClickFlash
{
public:
    ClickFlash() = default;

    /** One short pulse over a clicked button. */
    void flashOver (BarButton& button);

    /** Two pulses over a slot button: an A/B action succeeded. */
    void toastOver (BarButton& button);

    EphemeralOverlay& getOverlay() noexcept { return overlay; }

private:
    void pulseOver (BarButton& button, int pulses);

    EphemeralOverlay overlay;

    JUCE_DECLARE_NON_COPYABLE (ClickFlash)
};
