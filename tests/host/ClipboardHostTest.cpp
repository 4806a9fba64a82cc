#include <gtest/gtest.h>

#include "PluginHost.h"

// Two instances of the built bundle in one host process, each with its window open on a real
// X server, driven by the pointer as a musician would: a slot copied in the first instance's
// A/B menu is pasted into slot B of the second, and the second's saved project holds it.
//
// The host and the plug-in each run their own copy of JUCE, so the plug-in's components are
// out of the host's reach: the test moves the real pointer and presses its buttons through the
// X server's test extension, at fixed places of the plug-in's fixed 848 x 640 window.

#if JUCE_LINUX

#include <dlfcn.h>
#include <map>

namespace
{
/** An X connection of the test's own, for interning the window-manager atoms that a bare
    server lacks (before JUCE starts) and for faking pointer input. libX11 and libXtst are
    opened at run time, as JUCE opens libX11. */
struct ClipboardPointer
{
    using Display = void;

    ClipboardPointer()
    {
        // It moves the real pointer: only on the throw-away server that the test run starts.
        if (juce::SystemStats::getEnvironmentVariable ("ORVANEL_HOST_DISPLAY_TESTS", {}) != "1")
            return;

        auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        auto* xtst = dlopen ("libXtst.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (x11 == nullptr || xtst == nullptr)
            return;

        auto open = reinterpret_cast<Display* (*) (const char*)> (dlsym (x11, "XOpenDisplay"));
        intern = reinterpret_cast<unsigned long (*) (Display*, const char*, int)> (dlsym (x11, "XInternAtom"));
        flush = reinterpret_cast<int (*) (Display*)> (dlsym (x11, "XFlush"));
        motion = reinterpret_cast<int (*) (Display*, int, int, int, unsigned long)> (dlsym (xtst, "XTestFakeMotionEvent"));
        button = reinterpret_cast<int (*) (Display*, unsigned, int, unsigned long)> (dlsym (xtst, "XTestFakeButtonEvent"));

        if (open != nullptr && intern != nullptr && flush != nullptr && motion != nullptr && button != nullptr)
            display = open (nullptr);

        if (display != nullptr)
        {
            for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE" })
                intern (display, name, 0);
            flush (display);
        }
    }

    static ClipboardPointer& get()
    {
        static ClipboardPointer pointer;
        return pointer;
    }

    bool ready() const noexcept { return display != nullptr; }

    void moveTo (juce::Point<int> screen)
    {
        motion (display, -1, screen.x, screen.y, 0);
        flush (display);
    }

    void press (unsigned buttonNumber, bool down)
    {
        button (display, buttonNumber, down ? 1 : 0, 0);
        flush (display);
    }

    Display* display = nullptr;
    unsigned long (*intern) (Display*, const char*, int) = nullptr;
    int (*flush) (Display*) = nullptr;
    int (*motion) (Display*, int, int, int, unsigned long) = nullptr;
    int (*button) (Display*, unsigned, int, unsigned long) = nullptr;
};

// Before main: JUCE reads the atoms when its X11 layer starts.
const bool xReady = ClipboardPointer::get().ready();

constexpr unsigned leftButton = 1, rightButton = 3;

/** The plug-in's window in a top-level window of the host at the top-left of the screen. */
class OpenWindow
{
public:
    explicit OpenWindow (juce::AudioPluginInstance& instance)
        : editor (instance.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;

        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        host::pump (600);  // the plug-in attaches its view and paints
    }

    ~OpenWindow()
    {
        if (editor != nullptr)
        {
            editor->setVisible (false);
            delete editor;
            host::pump (100);
        }
    }

    bool isOpen() const noexcept { return editor != nullptr; }

    /** Clicks with a button at a point of the plug-in's window, as a hand on the mouse would. */
    void click (juce::Point<int> inWindow, unsigned buttonNumber)
    {
        auto& pointer = ClipboardPointer::get();
        const auto screen = editor->getScreenPosition() + inWindow;
        pointer.moveTo (screen + juce::Point<int> (-30, 40));
        host::pump (60);
        pointer.moveTo (screen);
        host::pump (60);
        pointer.press (buttonNumber, true);
        host::pump (60);
        pointer.press (buttonNumber, false);
        host::pump (400);  // menus fade in and out over 250 ms
    }

private:
    juce::AudioProcessorEditor* editor = nullptr;
};

// Places in the plug-in's window: the centres of the "A" and "B" buttons of the top bar, and
// the centres of rows of the menu that opens below each (160 px wide and centred on its
// button, from y = 53 in rows of 32 px: copy to the other slot, copy state, paste state, reset).
const juce::Point<int> slotAButton { 641, 32 };
const juce::Point<int> slotBButton { 675, 32 };
const juce::Point<int> copyStateRowUnderA { 641, 101 };
const juce::Point<int> pasteStateRowUnderB { 675, 133 };

std::unique_ptr<juce::XmlElement> orvanelStateOf (juce::AudioPluginInstance& instance)
{
    // The host's chunk wraps the plug-in's own bytes, followed by JUCE's private trailer,
    // which the binary XML reader stops before.
    juce::MemoryBlock chunk;
    instance.getStateInformation (chunk);
    auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    if (xml == nullptr)
        return {};

    juce::MemoryBlock component;
    if (auto* element = xml->getChildByName ("IComponent"))
        component.fromBase64Encoding (element->getAllSubText());
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
}

/** The parameter values of a slot state that the saved project holds (child STATE_A or STATE_B). */
std::map<juce::String, juce::String> slotValues (const juce::XmlElement& project, const char* child)
{
    std::map<juce::String, juce::String> values;
    juce::MemoryBlock block;
    if (auto* element = project.getChildByName (child))
        block.fromBase64Encoding (element->getAllSubText());
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
        for (auto* param : xml->getChildIterator())
            values[param->getStringAttribute ("id")] = param->getStringAttribute ("value");
    return values;
}

void set (juce::AudioPluginInstance& instance, const juce::String& name, float normalised)
{
    auto* p = host::findParameter (instance, name);
    ASSERT_NE (p, nullptr) << name;
    p->beginChangeGesture();
    p->setValueNotifyingHost (normalised);
    p->endChangeGesture();
}
} // namespace

TEST (HostDisplayClipboard, ASlotCopiedInOneInstancePastesIntoSlotBOfAnother)
{
    if (! xReady)
        GTEST_SKIP() << "runs as host.display, on a server of its own (xvfb-run, ORVANEL_HOST_DISPLAY_TESTS=1)";

    auto first = host::createInstance();
    auto second = host::createInstance();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    // A sound of its own in the first instance's live slot A, marked as modified.
    set (*first, "Mix", 0.37f);
    set (*first, "Two Waveform", 0.75f);
    set (*first, "Width", 0.2f);
    host::pump (300);  // past the new instance's quiet window, so the changes count as edits
    set (*first, "One Depth", 0.61f);

    const auto firstProject = orvanelStateOf (*first);
    ASSERT_NE (firstProject, nullptr);
    const auto copied = slotValues (*firstProject, "STATE_A");
    ASSERT_FALSE (copied.empty());

    const auto secondBefore = orvanelStateOf (*second);
    ASSERT_NE (secondBefore, nullptr);
    ASSERT_NE (slotValues (*secondBefore, "STATE_B"), copied);
    const auto secondSlotA = slotValues (*secondBefore, "STATE_A");

    {
        OpenWindow window (*first);
        ASSERT_TRUE (window.isOpen());
        window.click (slotAButton, rightButton);
        window.click (copyStateRowUnderA, leftButton);
    }

    {
        OpenWindow window (*second);
        ASSERT_TRUE (window.isOpen());
        window.click (slotBButton, rightButton);
        window.click (pasteStateRowUnderB, leftButton);
    }

    const auto secondAfter = orvanelStateOf (*second);
    ASSERT_NE (secondAfter, nullptr);
    EXPECT_EQ (slotValues (*secondAfter, "STATE_B"), copied);
    EXPECT_EQ (slotValues (*secondAfter, "STATE_A"), secondSlotA);  // the live slot is untouched
    EXPECT_EQ (secondAfter->getStringAttribute ("isStateA"), "1");
    EXPECT_EQ (secondAfter->getStringAttribute ("presetBPath"), firstProject->getStringAttribute ("presetAPath"));
    EXPECT_EQ (secondAfter->getStringAttribute ("dirtyMaskB64"), firstProject->getStringAttribute ("dirtyMaskA64"));
    EXPECT_NE (secondAfter->getStringAttribute ("dirtyMaskB64"), "0");
    EXPECT_EQ (secondAfter->getChildByName ("BASELINE_B")->getAllSubText(),
               firstProject->getChildByName ("BASELINE_A")->getAllSubText());
}

#endif
