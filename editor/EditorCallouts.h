#pragma once

#include "editor/DeferredCalls.h"
#include "editor/TopBar.h"
#include "ui/OrvanelLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

/** The window's call-outs: the boxes of the preset browser and of the A/B menu (the waveform
    menu's box is launched here too but not remembered), the borderless look they share, how
    they close (the A/B menu with a fade, the browser at once), and the hover lock that keeps
    the top bar's navigation buttons lit while the browser hangs from them. Closing may be asked
    from any thread: it then reposts itself to the message thread. Everything else runs on the
    message thread. */
class EditorCallouts : private juce::ComponentListener
{
public:
    /** closing is the window's flag, set while it is being destroyed; restack re-establishes the
        window's layers after a box opened. */
    EditorCallouts (juce::Component& window, TopBar& topBar, DeferredCalls& deferredCalls,
                    const std::atomic<bool>& closing, std::function<void()> restack);
    ~EditorCallouts() override;

    /** Shows a menu in a call-out anchored at a control (the box owns the content); the A/B
        menu's box is remembered as the menu call-out. Returns the box, or null. */
    juce::CallOutBox* launchMenuCallout (std::unique_ptr<juce::Component> content, juce::Component& anchor,
                                         bool rememberAsMenuCallout);
    /** Shows the preset browser's content in a borderless call-out over area (in the window's
        coordinates) and remembers it as the preset call-out. */
    juce::CallOutBox& launchPresetCallout (std::unique_ptr<juce::Component> content, juce::Rectangle<int> area);

    /** Fades out and dismisses the A/B menu (at once while the window closes). */
    void dismissCallout();
    /** Dismisses the preset browser at once and lets the navigation buttons go. */
    void closePresetBrowser();
    /** Lets the navigation buttons go unless the preset browser is still showing. */
    void releaseMenuHoverLock();
    /** Closes every call-out box of the window at once, tracked or not (the waveform menu, a
        menu still fading), so that none outlives the call-out look. */
    void sweepCalloutBoxes();

    /** The open boxes in front of the window's other layers. */
    void bringToFront();

    juce::Component* getPresetCallout() const noexcept { return presetCallout.getComponent(); }
    juce::Component* getMenuCallout() const noexcept { return menuCallout.getComponent(); }

private:
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;

    juce::Component& window;
    TopBar& topBar;
    DeferredCalls& deferredCalls;
    const std::atomic<bool>& closing;
    std::function<void()> restack;

    TransparentCalloutLaf_Global calloutLookAndFeel;
    juce::Component::SafePointer<juce::Component> presetCallout;
    juce::Component::SafePointer<juce::Component> menuCallout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorCallouts)
};
