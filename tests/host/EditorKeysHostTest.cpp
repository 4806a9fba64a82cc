// A key typed into the plug-in's window, as a DAW user types it: the X server delivers it to the
// plug-in's own X window, which holds the keyboard focus. The host hears the bypass toggle as
// one change gesture, and nothing at all when the project switched the shortcuts off.

#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

#if JUCE_LINUX
 #include "../ui/display/BareXServer.h"
 #include <X11/Xlib.h>
 #include <X11/keysym.h>

// Before main: JUCE reads the window-manager atoms when its X11 layer starts.
static const bool xReadyForKeys = std::getenv ("DISPLAY") != nullptr && bare_x_server::prepare();
#endif

#if JUCE_LINUX
namespace
{
// Runs the message loop in 10 ms slices until the condition holds or the rounds run out (200
// rounds, about 2 s). The condition is checked once more at the end, so a change that lands during
// the last slice still counts.
template <typename Condition>
bool pumpUntil (Condition condition, int rounds = 200)
{
    for (int i = 0; i < rounds && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    return condition();
}

/** What the host hears about one parameter: "begin", "set", "end" in order. */
class HostEars : private juce::AudioProcessorListener
{
public:
    // Listens to the whole instance but keeps only the watched parameter's events. Listening
    // starts here and stops in the destructor, so only what happens while this object lives is
    // recorded.
    HostEars (juce::AudioPluginInstance& i, juce::AudioProcessorParameter* watched) : instance (i), parameter (watched)
    {
        instance.addListener (this);
    }

    ~HostEars() override { instance.removeListener (this); }

    // Returns a copy taken under the lock, so the caller can compare it while callbacks keep
    // appending.
    std::vector<juce::String> events() const
    {
        std::lock_guard<std::mutex> lock (mutex);
        return heard;
    }

private:
    void add (int index, const char* what)
    {
        // With no parameter to watch, nothing is recorded and events() stays empty.
        if (parameter == nullptr || index != parameter->getParameterIndex())
            return;

        std::lock_guard<std::mutex> lock (mutex);
        heard.push_back (what);
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override  { add (index, "set"); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { add (index, "begin"); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override   { add (index, "end"); }
    // Other change notices from the processor are not part of the record.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioPluginInstance& instance;
    juce::AudioProcessorParameter* parameter;
    mutable std::mutex mutex;
    std::vector<juce::String> heard;
};

/** The X calls the test makes through a connection of its own (libX11 and libXtst opened at run
    time, as JUCE opens libX11). */
struct XKeyboard
{
    using QueryTreeFn = Status (*) (Display*, Window, Window*, Window*, Window**, unsigned*);
    using GetGeometryFn = Status (*) (Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);
    using FreeFn = int (*) (void*);
    using SetFocusFn = int (*) (Display*, Window, int, Time);
    using KeysymToKeycodeFn = KeyCode (*) (Display*, KeySym);
    using FakeKeyFn = int (*) (Display*, unsigned, Bool, unsigned long);

    // If either library fails to open, every function pointer stays null and isAvailable() reports
    // false. The display belongs to bare_x_server's shared connection and is not closed here.
    XKeyboard()
    {
        auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        auto* xtst = dlopen ("libXtst.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (x11 == nullptr || xtst == nullptr)
            return;

        queryTree = reinterpret_cast<QueryTreeFn> (dlsym (x11, "XQueryTree"));
        getGeometry = reinterpret_cast<GetGeometryFn> (dlsym (x11, "XGetGeometry"));
        xFree = reinterpret_cast<FreeFn> (dlsym (x11, "XFree"));
        setFocus = reinterpret_cast<SetFocusFn> (dlsym (x11, "XSetInputFocus"));
        keysymToKeycode = reinterpret_cast<KeysymToKeycodeFn> (dlsym (x11, "XKeysymToKeycode"));
        fakeKey = reinterpret_cast<FakeKeyFn> (dlsym (xtst, "XTestFakeKeyEvent"));
        display = static_cast<Display*> (bare_x_server::Connection::get().display);
    }

    bool isAvailable() const
    {
        return display != nullptr && queryTree != nullptr && getGeometry != nullptr && xFree != nullptr
            && setFocus != nullptr && keysymToKeycode != nullptr && fakeKey != nullptr;
    }

    /** The deepest window under parent with the given size: the plug-in's own view. */
    Window findWindowOfSize (Window parent, unsigned width, unsigned height) const
    {
        // Depth-first: each child's subtree is searched before the child's own size is checked, so
        // a nested window of the same size wins over its parent. The start window itself is never
        // a candidate. Returns 0 when nothing matches or the tree query fails.
        Window root = 0, parentOut = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;

        if (queryTree (display, parent, &root, &parentOut, &children, &count) != 0)
        {
            for (unsigned i = 0; i < count && found == 0; ++i)
            {
                found = findWindowOfSize (children[i], width, height);

                Window r = 0;
                int x = 0, y = 0;
                unsigned w = 0, h = 0, border = 0, depth = 0;
                if (found == 0 && getGeometry (display, children[i], &r, &x, &y, &w, &h, &border, &depth) != 0
                    && w == width && h == height)
                    found = children[i];
            }

            // XQueryTree allocates the child list, so it is released with XFree once the loop is
            // done.
            if (children != nullptr)
                xFree (children);
        }

        return found;
    }

    void focus (Window window) const
    {
        // RevertToParent hands the focus to the view's parent if the view goes away. The flush
        // sends the request now instead of waiting for other traffic.
        setFocus (display, window, RevertToParent, CurrentTime);
        bare_x_server::Connection::get().flush (display);
    }

    void type (KeySym key) const
    {
        // A press and then a release of the same key make one keystroke. Both are flushed so the
        // server delivers them at once.
        const auto code = keysymToKeycode (display, key);
        fakeKey (display, code, True, 0);
        fakeKey (display, code, False, 0);
        bare_x_server::Connection::get().flush (display);
    }

    Display* display = nullptr;
    QueryTreeFn queryTree = nullptr;
    GetGeometryFn getGeometry = nullptr;
    FreeFn xFree = nullptr;
    SetFocusFn setFocus = nullptr;
    KeysymToKeycodeFn keysymToKeycode = nullptr;
    FakeKeyFn fakeKey = nullptr;
};

//==============================================================================
// The plug-in's own state inside the host's chunk (JUCE's hosting wraps the component's bytes
// in XML, and JUCE's client appends its private data after the plug-in's bytes).
/** The chunk with the plug-in's shortcut flag switched off. */
juce::MemoryBlock withShortcutsOff (const juce::MemoryBlock& chunk)
{
    // Any step that fails returns an empty block, which the test rejects through ASSERT_GT on its
    // size.
    auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    if (xml == nullptr)
        return {};

    auto* component = xml->getChildByName ("IComponent");
    if (component == nullptr)
        return {};

    juce::MemoryBlock bytes;
    bytes.fromBase64Encoding (component->getAllSubText());

    // The trailer is recognised by the magic at the very end, with its 8-byte payload size just
    // before it. The whole suffix is that payload plus the magic plus 16 bytes. For example, a
    // payload of 40 and a 12-byte magic cut 68 bytes off the end. Without the magic, all the bytes
    // are taken as the plug-in's state.
    const auto magicSize = std::strlen (host::privateDataMagic);
    const auto* data = static_cast<const char*> (bytes.getData());
    auto size = bytes.getSize();
    juce::MemoryBlock suffix;

    if (size >= magicSize + 16 && std::memcmp (data + size - magicSize, host::privateDataMagic, magicSize) == 0)
    {
        juce::int64 privateSize = 0;
        std::memcpy (&privateSize, data + size - magicSize - 8, 8);
        const auto suffixSize = (size_t) privateSize + magicSize + 16;
        // A stored size larger than the data leaves the bytes whole rather than cutting past their
        // start.
        if (suffixSize <= size)
        {
            suffix.append (data + size - suffixSize, suffixSize);
            size -= suffixSize;
        }
    }

    auto state = juce::AudioProcessor::getXmlFromBinary (data, (int) size);
    if (state == nullptr)
        return {};

    state->setAttribute ("uiShortcutsEnabled", "0");
    juce::MemoryBlock stateBytes;
    juce::AudioProcessor::copyXmlToBinary (*state, stateBytes);
    // The trailer goes back unchanged after the rewritten state, so the private data is still
    // found at the end.
    stateBytes.append (suffix.getData(), suffix.getSize());

    // The old base64 text is removed first, so the element holds only the new bytes.
    component->deleteAllTextElements();
    component->addTextElement (stateBytes.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}
} // namespace
#endif

TEST (HostEditorKeys, KeyBTogglesBypassAsOneGestureUnlessTheProjectSwitchedShortcutsOff)
{
   #if ! JUCE_LINUX
    GTEST_SKIP() << "keys are typed through the X server";
   #else
    if (! xReadyForKeys)
        GTEST_SKIP() << "no display: the host cannot show the plug-in's window";

    XKeyboard keyboard;
    ASSERT_TRUE (keyboard.isAvailable()) << "libX11 and libXtst are needed to type into the window";

    struct Case { const char* name; bool shortcutsOff; std::vector<juce::String> heard; float bypassAfter; };

    // With shortcuts on, the key flips Bypass from 0 to 1 in one gesture. With them off, the host
    // hears nothing and Bypass stays at 0.
    for (const auto& c : { Case { "shortcuts on", false, { "begin", "set", "end" }, 1.0f },
                           Case { "shortcuts off in the project", true, {}, 0.0f } })
    {
        SCOPED_TRACE (c.name);
        auto instance = host::createInstance();
        ASSERT_NE (instance, nullptr);
        auto* bypass = host::findParameter (*instance, "Bypass");   // bypassOn
        ASSERT_NE (bypass, nullptr);

        // The state is replaced before the window is created, so the window opens with the
        // project's flag already off.
        if (c.shortcutsOff)
        {
            juce::MemoryBlock chunk;
            instance->getStateInformation (chunk);
            const auto changed = withShortcutsOff (chunk);
            ASSERT_GT (changed.getSize(), 0u);
            instance->setStateInformation (changed.getData(), (int) changed.getSize());
        }

        std::unique_ptr<juce::AudioProcessorEditor> window (instance->createEditorIfNeeded());
        ASSERT_NE (window, nullptr);
        window->setTopLeftPosition (0, 0);
        window->addToDesktop (0);
        window->setVisible (true);
        ASSERT_TRUE (pumpUntil ([&] { return window->isShowing() && window->getPeer() != nullptr; }));

        // The plug-in's view is an X window of its own inside the host's; it takes the focus as
        // it does when the user clicks into it.
        Window view = 0;
        // The view is found by the window's fixed size inside the host's peer. The search is
        // retried while the loop runs, because the view may not exist yet when the peer does.
        pumpUntil ([&]
        {
            view = keyboard.findWindowOfSize ((Window) (juce::pointer_sized_uint) window->getPeer()->getNativeHandle(), 848, 640);
            return view != 0;
        });
        ASSERT_NE (view, 0u) << "the plug-in's view window was not found";
        // The pauses before and after focusing let the server and the plug-in settle, so the key
        // lands in a focused view.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        keyboard.focus (view);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

        // Listening starts only after the window is open and focused, so setup changes are not
        // recorded.
        HostEars ears (*instance, bypass);
        keyboard.type (XK_b);

        // When silence is expected there is no event to wait for, so a fixed 500 ms gives any
        // stray event time to arrive. Otherwise the wait ends once as many events as expected have
        // come in.
        if (c.heard.empty())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
        else
            pumpUntil ([&] { return ears.events().size() >= c.heard.size(); });

        EXPECT_EQ (ears.events(), c.heard);
        EXPECT_FLOAT_EQ (bypass->getValue(), c.bypassAfter);

        // The window is closed and the loop run before the next case makes a new instance.
        window.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
   #endif
}
