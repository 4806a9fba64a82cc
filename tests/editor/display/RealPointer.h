#pragma once

// A real pointer for display tests: presses, moves and releases made through the X server's
// test extension, so the window hears them exactly as it hears a user's mouse. libXtst is opened
// at run time, as JUCE opens libX11.

#include "../../ui/display/BareXServer.h"

#include <juce_graphics/juce_graphics.h>

#include <dlfcn.h>

namespace real_pointer
{
struct TestExtension
{
    using ButtonFn = int (*) (void*, unsigned, int, unsigned long);
    using MotionFn = int (*) (void*, int, int, int, unsigned long);

    TestExtension()
    {
        if (auto* lib = dlopen ("libXtst.so.6", RTLD_LAZY | RTLD_LOCAL))
        {
            button = reinterpret_cast<ButtonFn> (dlsym (lib, "XTestFakeButtonEvent"));
            motion = reinterpret_cast<MotionFn> (dlsym (lib, "XTestFakeMotionEvent"));
        }
    }

    static TestExtension& get()
    {
        static TestExtension t;
        return t;
    }

    bool isAvailable() const
    {
        return button != nullptr && motion != nullptr && bare_x_server::Connection::get().display != nullptr;
    }

    ButtonFn button = nullptr;
    MotionFn motion = nullptr;
};

inline bool available() { return TestExtension::get().isAvailable(); }

inline void moveTo (juce::Point<int> screen)
{
    if (! available())
        return;

    auto& c = bare_x_server::Connection::get();
    TestExtension::get().motion (c.display, -1, screen.x, screen.y, 0);
    c.flush (c.display);
}

/** Gives a window the X input focus at once, as a window manager does when the user clicks it. */
inline void focusWindow (void* nativeHandle)
{
    using FocusFn = int (*) (void*, unsigned long, int, unsigned long);
    static auto setFocus = reinterpret_cast<FocusFn> (dlsym (dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL), "XSetInputFocus"));
    auto& c = bare_x_server::Connection::get();

    if (setFocus == nullptr || c.display == nullptr)
        return;

    setFocus (c.display, (unsigned long) (juce::pointer_sized_uint) nativeHandle, 2 /* RevertToParent */, 0 /* CurrentTime */);
    c.flush (c.display);
}

/** One notch of the scroll wheel away from the user (X buttons 4 and 5 are the wheel). */
inline void wheelUp()
{
    if (! available())
        return;

    auto& c = bare_x_server::Connection::get();
    TestExtension::get().button (c.display, 4, 1, 0);
    TestExtension::get().button (c.display, 4, 0, 0);
    c.flush (c.display);
}

inline void leftButton (bool down)
{
    if (! available())
        return;

    auto& c = bare_x_server::Connection::get();
    TestExtension::get().button (c.display, 1, down ? 1 : 0, 0);
    c.flush (c.display);
}
} // namespace real_pointer
