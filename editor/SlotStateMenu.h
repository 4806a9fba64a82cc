#pragma once

#include "editor/ClickFlash.h"
#include "editor/EditorCallouts.h"
#include "editor/TopBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

class OrvanelAudioProcessor;

/** The A/B menu that a right click on "A" or "B" opens: copy the slot to the other one, copy it
    to the process-wide state clipboard, paste the clipboard into it, reset it. Each success
    flashes the slot's button twice. The slots themselves are the processor's. Message thread
    only. */
class SlotStateMenu
{
public:
    /** window is repainted after a slot changed; closing is its flag, set while it is being
        destroyed; onSlotChanged runs after a slot's preset path or modified state changed. */
    SlotStateMenu (OrvanelAudioProcessor& processor, juce::Component& window, TopBar& topBar, EditorCallouts& callouts,
                   ClickFlash& clickFlash, const std::atomic<bool>& closing, std::function<void()> onSlotChanged);

    /** Opens the menu of slot 0 (A) or 1 (B) at anchor; an open A/B menu fades out and an open
        preset browser closes first. */
    void openStateMenu (int slot, juce::Component& anchor);
    bool copyStateToClipboard (int slot);
    bool pasteStateFromClipboard (int slot);
    /** Two flashes over the slot's button; a slot other than 0 or 1 means the one not live. */
    void showSlotToast (int slot);
    /** After the live slot was copied to the other one: the display and the window anew. */
    void refreshAfterSlotCopy();

private:
    OrvanelAudioProcessor& processor;
    juce::Component& window;
    TopBar& topBar;
    EditorCallouts& callouts;
    ClickFlash& clickFlash;
    const std::atomic<bool>& closing;
    std::function<void()> onSlotChanged;

    JUCE_DECLARE_NON_COPYABLE (SlotStateMenu)
};
