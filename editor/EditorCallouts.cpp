#include "editor/EditorCallouts.h"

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
EditorCallouts::EditorCallouts (juce::Component& owner, TopBar& bar, DeferredCalls& calls,
                                const std::atomic<bool>& windowClosing, std::function<void()> restackWindow)
    : window (owner), topBar (bar), deferredCalls (calls), closing (windowClosing), restack (std::move (restackWindow))
{
}

EditorCallouts::~EditorCallouts() = default;

juce::CallOutBox* EditorCallouts::launchMenuCallout (std::unique_ptr<juce::Component> content, juce::Component& anchor,
                                                     bool rememberAsMenuCallout)
{
    if (closing || content == nullptr)
        return nullptr;

    const auto anchorArea = window.getLocalArea (anchor.getParentComponent(), anchor.getBounds())
                                .translated (0, -menuAnchorLift);

    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), anchorArea, &window);

    box.setLookAndFeel (&calloutLookAndFeel);
    box.setArrowSize (0.0f);
    box.addComponentListener (this);
    box.setAlpha (0.0f);
    box.toFront (true);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, calloutFadeMs);

    if (rememberAsMenuCallout)
        menuCallout = &box;

    if (restack != nullptr)
        restack();

    return &box;
}

juce::CallOutBox& EditorCallouts::launchPresetCallout (std::unique_ptr<juce::Component> content, juce::Rectangle<int> area)
{
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), area, &window);

    box.setLookAndFeel (&calloutLookAndFeel);
    box.setArrowSize (0.0f);
    box.addComponentListener (this);
    presetCallout = &box;
    return box;
}

void EditorCallouts::dismissCallout()
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    if (repostOffMessageThread (window, closing, [this] { dismissCallout(); }))
        return;

    if (auto* box = asCalloutBox (menuCallout))
    {
        auto& desktopAnimator = juce::Desktop::getInstance().getAnimator();
        desktopAnimator.cancelAnimation (box, false);
        box->removeComponentListener (this);
        box->setInterceptsMouseClicks (false, false);

        if (closing)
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

void EditorCallouts::closePresetBrowser()
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    if (repostOffMessageThread (window, closing, [this] { closePresetBrowser(); }))
        return;

    if (auto* box = asCalloutBox (presetCallout))
    {
        juce::Desktop::getInstance().getAnimator().cancelAnimation (box, true);
        box->removeComponentListener (this);
        closeCalloutBoxNow (*box);
    }

    presetCallout = nullptr;
    topBar.unlockNavigationHover (closing);
}

void EditorCallouts::sweepCalloutBoxes()
{
    // Menus that are not tracked (the waveform menu, a box still fading) use the call-out
    // look-and-feel too; none may outlive it holding a pointer to it.
    for (int i = window.getNumChildComponents(); --i >= 0;)
    {
        if (auto* box = dynamic_cast<juce::CallOutBox*> (window.getChildComponent (i)))
        {
            juce::Desktop::getInstance().getAnimator().cancelAnimation (box, false);
            box->removeComponentListener (this);
            closeCalloutBoxNow (*box);
            window.removeChildComponent (box);
        }
    }
}

void EditorCallouts::releaseMenuHoverLock()
{
    if (auto* box = asCalloutBox (presetCallout))
        if (box->isShowing())
            return;

    topBar.unlockNavigationHover (false);
}

void EditorCallouts::bringToFront()
{
    for (auto* callout : { presetCallout.getComponent(), menuCallout.getComponent() })
        if (auto* box = dynamic_cast<juce::CallOutBox*> (callout))
            if (box->isVisible() && box->isShowing())
                box->toFront (false);
}

void EditorCallouts::componentVisibilityChanged (juce::Component& component)
{
    if (closing || dynamic_cast<juce::CallOutBox*> (&component) == nullptr)
        return;

    deferredCalls.callAfter (settleDelayMs, [this] { releaseMenuHoverLock(); });
}

void EditorCallouts::componentBeingDeleted (juce::Component& component)
{
    if (closing)
        return;

    if (presetCallout.getComponent() == &component)
        presetCallout = nullptr;

    if (menuCallout.getComponent() == &component)
        menuCallout = nullptr;

    releaseMenuHoverLock();
}
