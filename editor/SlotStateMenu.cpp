/*
 * Opens the A/B slot menu in a callout and carries out its four actions on the processor's slots.
 * openStateMenu first closes any showing menu callout and the preset browser, then builds the menu
 * from callbacks wrapped with whileAlive on the window. A successful action that changes a slot
 * runs onSlotChanged and repaints the window; every success toasts the slot's button. Clipboard
 * work goes through the process-wide StateClipboard.
 */
#include "editor/SlotStateMenu.h"

#include "core/OrvanelAudioProcessor.h"
#include "editor/StateClipboard.h"
#include "editor/TovStateMenu.h"
#include "editor/WhileAlive.h"

namespace
{
// Any slot of 0 or less is A and anything else is B: -3 gives 0, 7 gives 1.
int clampSlot (int slot) noexcept { return slot <= 0 ? 0 : 1; }
} // namespace

SlotStateMenu::SlotStateMenu (OrvanelAudioProcessor& owner, juce::Component& parent, TopBar& bar, EditorCallouts& windowCallouts,
                              ClickFlash& flash, const std::atomic<bool>& windowClosing, std::function<void()> afterSlotChange)
    : processor (owner), window (parent), topBar (bar), callouts (windowCallouts), clickFlash (flash),
      closing (windowClosing), onSlotChanged (std::move (afterSlotChange))
{
}

void SlotStateMenu::openStateMenu (int slot, juce::Component& anchor)
{
    // Nothing opens while the window is being destroyed.
    if (closing)
        return;

    slot = clampSlot (slot);

    // Only a menu callout that is showing is dismissed.
    if (auto* box = dynamic_cast<juce::CallOutBox*> (callouts.getMenuCallout()); box != nullptr && box->isShowing())
        callouts.dismissCallout();

    if (callouts.getPresetCallout() != nullptr)
        callouts.closePresetBrowser();

    // What the paste row offers is what the clipboard holds now; it is not updated while the
    // menu is open.
    const bool pasteEnabled = StateClipboard::getInstance().holdsSlotState (processor.getParameterState());
    // With the slot clamped, the other slot is the remaining one: 0 gives 1, 1 gives 0.
    const auto other = 1 - slot;
    const juce::String copyLabel = slot == 0 ? "Copy A to B" : "Copy B to A";

    auto copyToOther = whileAlive (window, [this, slot, other]
    {
        // The refresh and toast happen only when the processor reports the copy succeeded.
        if (processor.copySlot (slot, other))
        {
            onSlotChanged();
            window.repaint();
            showSlotToast (other);
        }
    });

    auto copy = whileAlive (window, [this, slot]
    {
        if (copyStateToClipboard (slot))
            showSlotToast (slot);
    });

    auto paste = whileAlive (window, [this, slot]
    {
        if (pasteStateFromClipboard (slot))
            showSlotToast (slot);
    });

    auto reset = whileAlive (window, [this, slot]
    {
        if (processor.resetSlotToDefaults (slot))
        {
            onSlotChanged();
            window.repaint();
            showSlotToast (slot);
        }
    });

    auto dismiss = whileAlive (window, [this] { callouts.dismissCallout(); });

    auto menu = std::make_unique<TovDialog::TovStateMenu> (copyLabel, pasteEnabled, std::move (copyToOther), std::move (copy),
                                                           std::move (paste), std::move (reset), std::move (dismiss));
    menu->setSize (TovDialog::TovStateMenu::menuWidth, TovDialog::TovStateMenu::menuHeight);
    // The callout helper takes ownership of the menu.
    callouts.launchMenuCallout (std::move (menu), anchor, true);
}

bool SlotStateMenu::copyStateToClipboard (int slot)
{
    // Clamped again because this is public and callers may pass any slot.
    return StateClipboard::getInstance().copyFromSlot (processor, clampSlot (slot));
}

bool SlotStateMenu::pasteStateFromClipboard (int slot)
{
    // On failure nothing is refreshed or repainted.
    if (! StateClipboard::getInstance().pasteIntoSlot (processor, clampSlot (slot)))
        return false;

    onSlotChanged();
    window.repaint();
    return true;
}

void SlotStateMenu::showSlotToast (int slot)
{
    // Unlike the other methods this one does not clamp: -1 while A is live toasts B.
    if (slot != 0 && slot != 1)
        slot = processor.getActiveSlot() == 0 ? 1 : 0;

    clickFlash.toastOver (topBar.getSlotButton (slot));
}

void SlotStateMenu::refreshAfterSlotCopy()
{
    // The same refresh as after a successful copy from the menu, without the toast.
    onSlotChanged();
    window.repaint();
}
