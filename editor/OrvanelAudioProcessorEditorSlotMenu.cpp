// The A/B menu of the top bar: copy a slot to the other one, copy it to the process-wide
// clipboard, paste the clipboard into it, reset it; each success flashes the slot's button.

#include "editor/OrvanelAudioProcessorEditor.h"

#include "editor/StateClipboard.h"
#include "editor/TovStateMenu.h"

namespace
{
// Maps any slot to 0 or 1: -3 and 0 give 0, while 1 and 7 give 1.
int clampSlot (int slot) noexcept { return slot <= 0 ? 0 : 1; }

} // namespace

void OrvanelAudioProcessorEditor::openStateMenu (int slot, juce::Component& anchor)
{
    if (isClosing)
        return;

    slot = clampSlot (slot);

    // An existing menu call-out is dismissed only if it is a CallOutBox that is still showing.
    if (auto* box = dynamic_cast<juce::CallOutBox*> (menuCallout.getComponent()); box != nullptr && box->isShowing())
        dismissCallout();

    if (presetCallout != nullptr)
    {
        // The pointer is cleared as well, so later toggles treat the browser as closed.
        closePresetBrowser();
        presetCallout = nullptr;
    }

    // What the paste row offers is what the clipboard holds now; it is not updated while the
    // menu is open.
    const bool pasteEnabled = StateClipboard::getInstance().holdsSlotState (processor.getParameterState());
    const auto other = 1 - slot;
    const juce::String copyLabel = slot == 0 ? "Copy A to B" : "Copy B to A";
    // Every menu action captures this SafePointer and does nothing once the editor is gone.
    const juce::Component::SafePointer<OrvanelAudioProcessorEditor> self (this);

    // The name display, repaint and toast follow only a successful copy to the other slot.
    auto copyToOther = [self, slot, other]
    {
        if (self != nullptr && self->processor.copySlot (slot, other))
        {
            self->updatePresetNameDisplay();
            self->repaint();
            self->showSlotToast (other);
        }
    };

    auto copy = [self, slot]
    {
        if (self != nullptr && self->copyStateToClipboard (slot))
            self->showSlotToast (slot);
    };

    auto paste = [self, slot]
    {
        if (self != nullptr && self->pasteStateFromClipboard (slot))
            self->showSlotToast (slot);
    };

    auto reset = [self, slot]
    {
        if (self != nullptr && self->processor.resetSlotToDefaults (slot))
        {
            self->updatePresetNameDisplay();
            self->repaint();
            self->showSlotToast (slot);
        }
    };

    auto dismiss = [self]
    {
        if (self != nullptr)
            self->dismissCallout();
    };

    auto menu = std::make_unique<TovDialog::TovStateMenu> (copyLabel, pasteEnabled, std::move (copyToOther), std::move (copy),
                                                           std::move (paste), std::move (reset), std::move (dismiss));
    menu->setSize (TovDialog::TovStateMenu::menuWidth, TovDialog::TovStateMenu::menuHeight);
    launchMenuCallout (std::move (menu), anchor, true);
}

bool OrvanelAudioProcessorEditor::copyStateToClipboard (int slot)
{
    // The slot is clamped to 0 or 1 before the clipboard copies from it.
    return StateClipboard::getInstance().copyFromSlot (processor, clampSlot (slot));
}

bool OrvanelAudioProcessorEditor::pasteStateFromClipboard (int slot)
{
    // On a failed paste, the display and repaint are skipped and false is returned.
    if (! StateClipboard::getInstance().pasteIntoSlot (processor, clampSlot (slot)))
        return false;

    updatePresetNameDisplay();
    repaint();
    return true;
}

void OrvanelAudioProcessorEditor::showSlotToast (int slot)
{
    // Any slot other than 0 or 1 flashes the button of the slot that is not active.
    if (slot != 0 && slot != 1)
        slot = processor.getActiveSlot() == 0 ? 1 : 0;

    clickFlash.toastOver (slot == 0 ? slotAButton : slotBButton);
}

void OrvanelAudioProcessorEditor::refreshAfterSlotCopy()
{
    updatePresetNameDisplay();
    repaint();
}
