// Call-outs (the preset browser, the A/B and waveform menus) and the stack of in-window dialogs.

#include "editor/OrvanelAudioProcessorEditor.h"

#include "ui/EmbeddedDialogHost.h"

namespace
{
constexpr int calloutFadeMs = 250;
constexpr int menuAnchorLift = 12;          // a menu opens this far above its button's top
constexpr int settleDelayMs = 1;            // re-check after JUCE has finished its own moves

/** True on the message thread; false when there is none or this is another thread. */
bool onMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}

/** Closes a call-out box at once: out of its modal state and hidden now; JUCE deletes it with its
    content on the next message. */
void closeCalloutBoxNow (juce::CallOutBox& box)
{
    box.setLookAndFeel (nullptr);

    box.exitModalState (0);
    box.setVisible (false);
}

/** Call-outs may be closed from any thread. Off the message thread this reposts `operation`
    there (while the window still exists) unless the window is closing, and returns true: the
    caller returns at once. On the message thread it returns false. */
template <typename Operation>
bool repostOffMessageThread (juce::Component& window, bool windowClosing, Operation operation)
{
    if (onMessageThread())
        return false;

    if (! windowClosing)
        juce::MessageManager::callAsync ([safeWindow = juce::Component::SafePointer<juce::Component> (&window), operation]
        {
            if (safeWindow != nullptr)
                operation();
        });

    return true;
}

juce::CallOutBox* asCalloutBox (const juce::Component::SafePointer<juce::Component>& pointer)
{
    return dynamic_cast<juce::CallOutBox*> (pointer.getComponent());
}
} // namespace

//==============================================================================
juce::CallOutBox* OrvanelAudioProcessorEditor::launchMenuCallout (std::unique_ptr<juce::Component> content,
                                                                  juce::Component& anchor,
                                                                  bool rememberAsMenuCallout)
{
    if (isClosing || content == nullptr)
        return nullptr;

    const auto anchorArea = getLocalArea (anchor.getParentComponent(), anchor.getBounds())
                                .translated (0, -menuAnchorLift);

    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), anchorArea, this);

    if (calloutLookAndFeel != nullptr)
        box.setLookAndFeel (calloutLookAndFeel.get());

    box.setArrowSize (0.0f);
    box.addComponentListener (this);
    box.setAlpha (0.0f);
    box.toFront (true);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, calloutFadeMs);

    if (rememberAsMenuCallout)
        menuCallout = &box;

    refreshOverlayOrder();
    return &box;
}

void OrvanelAudioProcessorEditor::dismissCallout()
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    if (repostOffMessageThread (*this, isClosing, [this] { dismissCallout(); }))
        return;

    if (auto* box = asCalloutBox (menuCallout))
    {
        auto& desktopAnimator = juce::Desktop::getInstance().getAnimator();
        desktopAnimator.cancelAnimation (box, false);
        box->removeComponentListener (this);
        box->setInterceptsMouseClicks (false, false);

        if (isClosing)
        {
            closeCalloutBoxNow (*box);
        }
        else
        {
            // What the user sees: the box goes at once and a picture of it fades out. The box
            // itself leaves when the fade is over, unless a click outside closed it earlier.
            desktopAnimator.fadeOut (box, calloutFadeMs);

            juce::Component::SafePointer<juce::Component> fadingBox (box);
            deferredCalls.callAfter (calloutFadeMs, [fadingBox]
            {
                if (auto* faded = dynamic_cast<juce::CallOutBox*> (fadingBox.getComponent()))
                    closeCalloutBoxNow (*faded);
            });
        }
    }

    menuCallout = nullptr;
}

void OrvanelAudioProcessorEditor::closePresetBrowser()
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    if (repostOffMessageThread (*this, isClosing, [this] { closePresetBrowser(); }))
        return;

    if (auto* box = asCalloutBox (presetCallout))
    {
        juce::Desktop::getInstance().getAnimator().cancelAnimation (box, true);
        box->removeComponentListener (this);
        closeCalloutBoxNow (*box);
    }

    presetCallout = nullptr;

    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
        button->getProperties().set ("menuHoverLock", false);

    if (isClosing)
    {
        prevPresetButton.repaint();
        presetDisplay.repaint();
        nextPresetButton.repaint();
    }
    else
    {
        resetNavButtonHover();
    }
}

void OrvanelAudioProcessorEditor::sweepCalloutBoxes()
{
    // Menus that are not tracked (the waveform menu, a box still fading) use the call-out
    // look-and-feel too; none may outlive it holding a pointer to it.
    for (int i = getNumChildComponents(); --i >= 0;)
    {
        if (auto* box = dynamic_cast<juce::CallOutBox*> (getChildComponent (i)))
        {
            juce::Desktop::getInstance().getAnimator().cancelAnimation (box, false);
            box->removeComponentListener (this);
            closeCalloutBoxNow (*box);
            removeChildComponent (box);
        }
    }
}

void OrvanelAudioProcessorEditor::releaseMenuHoverLock()
{
    if (auto* box = asCalloutBox (presetCallout))
        if (box->isShowing())
            return;

    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
        button->getProperties().set ("menuHoverLock", false);

    resetNavButtonHover();
}

void OrvanelAudioProcessorEditor::resetNavButtonHover()
{
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();

    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
        if (! button->getScreenBounds().contains (mouse))
            button->fadeOutHover();
}

void OrvanelAudioProcessorEditor::componentVisibilityChanged (juce::Component& component)
{
    if (isClosing || dynamic_cast<juce::CallOutBox*> (&component) == nullptr)
        return;

    deferredCalls.callAfter (settleDelayMs, [this] { releaseMenuHoverLock(); });
}

void OrvanelAudioProcessorEditor::componentBeingDeleted (juce::Component& component)
{
    if (isClosing)
        return;

    if (presetCallout.getComponent() == &component)
        presetCallout = nullptr;

    if (menuCallout.getComponent() == &component)
        menuCallout = nullptr;

    releaseMenuHoverLock();
}

//==============================================================================
juce::Component* OrvanelAudioProcessorEditor::pushModalDialog (std::unique_ptr<juce::Component> host)
{
    if (host == nullptr)
        return nullptr;

    if (presetCallout != nullptr)
        closePresetBrowser();

    auto* raw = host.get();
    dialogStack.push_back (std::move (host));
    raw->setVisible (true);
    addChildComponent (raw);
    raw->setBounds (getLocalBounds());

    topDialog = raw;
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

    if (host == nullptr || found == dialogStack.end())
        return;

    host->setLookAndFeel (nullptr);

    if (auto* dialogHost = dynamic_cast<TovDialog::EmbeddedDialogHost*> (host))
        dialogHost->setOnResult ({});

    removeChildComponent (host);
    dialogStack.erase (found);

    if (dialogCount.fetch_sub (1) <= 1)
        dialogCount.store (0);

    topDialog = dialogStack.empty() ? nullptr : dialogStack.back().get();

    syncBypassOverlay();
}
