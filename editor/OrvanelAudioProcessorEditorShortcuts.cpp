// The window's keyboard shortcuts and the commands they run.

#include "editor/OrvanelAudioProcessorEditor.h"

#include "editor/EditorKeyTable.h"
#include "parameters/ParameterIds.h"

bool OrvanelAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    const EditorKeyContext context { isTextEditorFocused(), processor.areUiShortcutsEnabled(), hasModalDialog() };
    const auto decision = decideEditorKey (key, context);

    switch (decision.action)
    {
        case EditorKeyDecision::Action::toggleAdvancedPanel:
            advancedPanel.toggleRequested();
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

    return false;
}

void OrvanelAudioProcessorEditor::handleCommandMessage (int commandId)
{
    if (isClosing.load() || isTextEditorFocused())
        return;

    switch (commandId)
    {
        case toggleInfoCommand:
            // A synchronous click: the flash over "+" and the button's own panel toggle.
            infoButton.setToggleState (! infoButton.getToggleState(), juce::sendNotificationSync);

            if (auto* dialog = getTopModalDialog())
                dialog->toFront (true);
            break;

        case switchSlotCommand:
        {
            const auto toB = processor.getActiveSlot() == 0;
            if (toB)
                processor.switchToSlotB();
            else
                processor.switchToSlotA();

            slotAButton.setSelected (! toB);
            slotBButton.setSelected (toB);
            updatePresetNameDisplay();
            break;
        }

        case toggleBypassCommand:
            if (auto* bypass = processor.getParameterState().getParameter (ID::bypassOn))
            {
                bypass->beginChangeGesture();
                bypass->setValueNotifyingHost (bypass->getValue() < 0.5f ? 1.0f : 0.0f);
                bypass->endChangeGesture();
            }
            break;

        case copySlotCommand:
        {
            const auto from = processor.getActiveSlot();
            const auto to = 1 - from;
            if (processor.copySlot (from, to))
                refreshAfterSlotCopy();
            showSlotToast (to);
            break;
        }

        case togglePresetBrowserCommand:
            togglePresetBrowser();
            break;

        case nextPresetCommand:
            buttonClicked (&nextPresetButton);
            break;

        case previousPresetCommand:
            buttonClicked (&prevPresetButton);
            break;

        default:
            break;
    }
}
