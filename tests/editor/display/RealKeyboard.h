#pragma once

// A real keyboard for display tests: keys typed through the X server's test extension reach the
// window that holds the X input focus, and there the component that holds JUCE's keyboard focus,
// exactly as a user's keys do. libXtst is opened at run time, as JUCE opens libX11.

#include "../../ui/display/BareXServer.h"

#include <dlfcn.h>

namespace real_keyboard
{
struct TestExtension
{
    using KeysymToKeycodeFn = unsigned char (*) (void*, unsigned long);
    using FakeKeyFn = int (*) (void*, unsigned, int, unsigned long);

    TestExtension()
    {
        auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        auto* xtst = dlopen ("libXtst.so.6", RTLD_LAZY | RTLD_LOCAL);

        if (x11 != nullptr && xtst != nullptr)
        {
            keysymToKeycode = reinterpret_cast<KeysymToKeycodeFn> (dlsym (x11, "XKeysymToKeycode"));
            fakeKey = reinterpret_cast<FakeKeyFn> (dlsym (xtst, "XTestFakeKeyEvent"));
        }
    }

    static TestExtension& get()
    {
        static TestExtension t;
        return t;
    }

    KeysymToKeycodeFn keysymToKeycode = nullptr;
    FakeKeyFn fakeKey = nullptr;
};

inline bool available()
{
    auto& t = TestExtension::get();
    return t.keysymToKeycode != nullptr && t.fakeKey != nullptr && bare_x_server::Connection::get().display != nullptr;
}

// X key symbols of the keys the tests type.
constexpr unsigned long tabKey = 0xff09, returnKey = 0xff0d, escapeKey = 0xff1b, rightKey = 0xff53, shiftKey = 0xffe1;

/** Presses and releases one key, given by its X key symbol (a lower-case letter or a digit is
    its own character code). */
inline void type (unsigned long keysym)
{
    if (! available())
        return;

    auto& t = TestExtension::get();
    auto& c = bare_x_server::Connection::get();
    const auto code = t.keysymToKeycode (c.display, keysym);
    t.fakeKey (c.display, code, 1, 0);
    t.fakeKey (c.display, code, 0, 0);
    c.flush (c.display);
}

/** Presses and releases one key while Shift is held down. */
inline void typeWithShift (unsigned long keysym)
{
    if (! available())
        return;

    auto& t = TestExtension::get();
    auto& c = bare_x_server::Connection::get();
    const auto shift = t.keysymToKeycode (c.display, shiftKey);
    t.fakeKey (c.display, shift, 1, 0);
    type (keysym);
    t.fakeKey (c.display, shift, 0, 0);
    c.flush (c.display);
}

inline void type (const char* text)
{
    for (auto* p = text; *p != 0; ++p)
        type ((unsigned long) (unsigned char) *p);
}
} // namespace real_keyboard
