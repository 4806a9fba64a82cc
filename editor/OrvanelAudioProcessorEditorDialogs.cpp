// The window's stack of in-window dialogs: the dialog launchers push a host over the whole
// window and pop it when its dialog has faded out.

#include "editor/OrvanelAudioProcessorEditor.h"

#include "ui/EmbeddedDialogHost.h"

#include <algorithm>

// Takes ownership of the host and makes it a child covering the whole window and the top dialog. A
// null host returns null and leaves the stack, the count and the overlays as they were.
juce::Component* OrvanelAudioProcessorEditor::pushModalDialog (std::unique_ptr<juce::Component> host)
{
    if (host == nullptr)
        return nullptr;

    // An open preset browser call-out is closed first, so it cannot stay above the new dialog.
    if (callouts.getPresetCallout() != nullptr)
        callouts.closePresetBrowser();

    auto* raw = host.get();
    dialogStack.push_back (std::move (host));
    raw->setVisible (true);
    addChildComponent (raw);
    raw->setBounds (getLocalBounds());

    topDialog = raw;
    // The count goes up only after topDialog is set, so the syncBypassOverlay call below already
    // sees this dialog recorded.
    dialogCount.fetch_add (1);

    syncBypassOverlay();

    if (raw->isShowing())
        raw->grabKeyboardFocus();

    return raw;
}

void OrvanelAudioProcessorEditor::popModalDialog (juce::Component* host)
{
    const auto found = std::find_if (dialogStack.begin(), dialogStack.end(),
                                     [host] (const auto& h) { return h.get() == host; });

    // A host the stack does not own is ignored, so popping the same host twice does nothing the
    // second time.
    if (host == nullptr || found == dialogStack.end())
        return;

    host->setLookAndFeel (nullptr);

    if (auto* dialogHost = dynamic_cast<TovDialog::EmbeddedDialogHost*> (host))
        dialogHost->setOnResult ({});

    removeChildComponent (host);
    dialogStack.erase (found);

    // fetch_sub returns the value before the decrement. If that was 1 or less, the count is pinned
    // at 0, so it never goes negative.
    if (dialogCount.fetch_sub (1) <= 1)
        dialogCount.store (0);

    // The newest remaining host becomes the top dialog again.
    topDialog = dialogStack.empty() ? nullptr : dialogStack.back().get();

    syncBypassOverlay();
}
