// The window's keyboard shortcuts and the commands they run.

#include "editor/OrvanelAudioProcessorEditor.h"

#include "editor/EditorKeyTable.h"
#include "parameters/ParameterIds.h"

bool OrvanelAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // The decision depends on text-editor focus, the shortcuts setting and any modal dialog, and
    // decideEditorKey turns it into one of four actions.
    const EditorKeyContext context { isTextEditorFocused(), processor.areUiShortcutsEnabled(), hasModalDialog() };
    const auto decision = decideEditorKey (key, context);

    switch (decision.action)
    {
        case EditorKeyDecision::Action::toggleAdvancedPanel:
            advancedPanel.toggleRequested();
            // After the toggle, the panel is updated and the overlay order is refreshed so the
            // panel's stacking follows its new state.
            advancedPanel.updateAdvancedPanel();
            refreshOverlayOrder();
            return true;

        case EditorKeyDecision::Action::randomise:
            infoPanel.pressRandomise();
            return true;

        case EditorKeyDecision::Action::runCommand:
            // Run at once rather than posted, so the key and its effect stay in step.
            handleCommandMessage (decision.command);
            return true;

        case EditorKeyDecision::Action::none:
            break;
    }

    // Returning false leaves the key unhandled, so JUCE can pass it on to parent components.
    return false;
}

void OrvanelAudioProcessorEditor::handleCommandMessage (int commandId)
{
    // Commands are ignored while the editor is closing or a text editor has focus, including
    // commands run directly from keyPressed.
    if (isClosing.load() || isTextEditorFocused())
        return;

    switch (commandId)
    {
        case toggleInfoCommand:
            topBar.toggleInfo();

            // Toggling the info view can cover a modal dialog, so the top dialog is brought back
            // to the front.
            if (auto* dialog = getTopModalDialog())
                dialog->toFront (true);
            break;

        case switchSlotCommand:
            // Slot 0 switches to 1, and any other active slot switches to 0.
            topBar.switchToSlot (processor.getActiveSlot() == 0 ? 1 : 0);
            break;

        case toggleBypassCommand:
            if (juce::RangedAudioParameter* bypass = processor.getParameterReferences().global.bypassOn.parameter())
            {
                bypass->beginChangeGesture();
                // Bypass flips around the midpoint: a normalised value of 0.3 becomes 1.0 and 0.7
                // becomes 0.0. It is wrapped in one gesture for the host.
                bypass->setValueNotifyingHost (bypass->getValue() < 0.5f ? 1.0f : 0.0f);
                bypass->endChangeGesture();
            }
            break;

        case copySlotCommand:
        {
            const auto from = processor.getActiveSlot();
            // The target is the other slot, so 0 copies to 1 and 1 copies to 0.
            const auto to = 1 - from;
            if (processor.copySlot (from, to))
                slotMenu.refreshAfterSlotCopy();
            // The target slot's toast is shown even when the copy fails. Only the refresh depends
            // on success.
            slotMenu.showSlotToast (to);
            break;
        }

        case togglePresetBrowserCommand:
            presets.togglePresetBrowser();
            break;

        case nextPresetCommand:
            topBar.pressPresetStep (1);
            break;

        case previousPresetCommand:
            topBar.pressPresetStep (-1);
            break;

        default:
            break;
    }
}
