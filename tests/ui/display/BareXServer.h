#pragma once

// Helpers for display tests on a bare Xvfb server (no window manager).
//
// 1. Such a server has never interned the ICCCM atoms that JUCE's X11 windows look up with
//    "only if exists"; JUCE then sets a property named by atom 0 and the process dies with
//    BadAtom. JUCE reads the atoms once, when its X11 layer starts, so intern them from a
//    static initialiser in the test file:
//        static const bool xReady = bare_x_server::prepare();
// 2. Moving the real pointer with juce::Desktop::setMousePosition and reading it back makes
//    Xlib pull the crossing events into JUCE's queue without waking JUCE's event loop, so the
//    window never hears of them. movePointer warps through a connection of its own instead.
// 3. The same happens to a real key or click when JUCE, between two turns of its loop, waits
//    for the answer to some request of its own (a repaint, a pointer query): Xlib reads the input
//    event into JUCE's queue, the connection has nothing left to read, and JUCE's loop, which
//    wakes only on new data there, leaves the event until the next one arrives. On a quiet
//    server that can take seconds. wakeWindow sends such data: a message no window acts on.
//
// libX11 is opened at run time, as JUCE does, so the tests need no extra link step. The
// connection stays open for the life of the process: when its last client disconnects, the
// server resets and forgets the atoms.

#include <dlfcn.h>
#include <initializer_list>

namespace bare_x_server
{
struct Connection
{
    using Display = void;
    using OpenFn = Display* (*) (const char*);
    using InternFn = unsigned long (*) (Display*, const char*, int);
    using WarpFn = int (*) (Display*, unsigned long, unsigned long, int, int, unsigned, unsigned, int, int);
    using FlushFn = int (*) (Display*);
    using RootFn = unsigned long (*) (Display*);
    using SendFn = int (*) (Display*, unsigned long, int, long, void*);

    Connection()
    {
        if (auto* lib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL))
        {
            auto open = reinterpret_cast<OpenFn> (dlsym (lib, "XOpenDisplay"));
            intern = reinterpret_cast<InternFn> (dlsym (lib, "XInternAtom"));
            warp = reinterpret_cast<WarpFn> (dlsym (lib, "XWarpPointer"));
            flush = reinterpret_cast<FlushFn> (dlsym (lib, "XFlush"));
            root = reinterpret_cast<RootFn> (dlsym (lib, "XDefaultRootWindow"));
            send = reinterpret_cast<SendFn> (dlsym (lib, "XSendEvent"));

            if (open != nullptr && intern != nullptr && warp != nullptr && flush != nullptr && root != nullptr && send != nullptr)
                display = open (nullptr);
        }
    }

    static Connection& get()
    {
        static Connection c;
        return c;
    }

    Display* display = nullptr;
    InternFn intern = nullptr;
    WarpFn warp = nullptr;
    FlushFn flush = nullptr;
    RootFn root = nullptr;
    SendFn send = nullptr;
};

/** Interns the window-manager atoms; call before JUCE starts. False without an X server. */
inline bool prepare()
{
    auto& c = Connection::get();

    if (c.display == nullptr)
        return false;

    for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE" })
        c.intern (c.display, name, 0);

    c.flush (c.display);
    return true;
}

/** Moves the real pointer to (x, y) in screen pixels; the windows under it hear of it. */
inline bool movePointer (int x, int y)
{
    auto& c = Connection::get();

    if (c.display == nullptr)
        return false;

    c.warp (c.display, 0, c.root (c.display), 0, 0, 0, 0, x, y);
    c.flush (c.display);
    return true;
}
/** Sends the X window a client message of a type nobody acts on, so that the client that made the
    window finds new data on its connection and reads what its queue holds (see 3 above). */
inline bool wakeWindow (unsigned long window)
{
    auto& c = Connection::get();

    if (c.display == nullptr || window == 0)
        return false;

    // Xlib's XClientMessageEvent, inside the 24 longs every XEvent takes.
    struct ClientMessage
    {
        int type;
        unsigned long serial;
        int sendEvent;
        void* display;
        unsigned long window;
        unsigned long messageType;
        int format;
        long data[5];
    };
    union { ClientMessage message; long pad[24]; } event {};
    constexpr int clientMessageType = 33;

    event.message.type = clientMessageType;
    event.message.window = window;
    event.message.messageType = c.intern (c.display, "ORVANEL_TEST_WAKE", 0);
    event.message.format = 32;
    c.send (c.display, window, 0, 0, &event);
    c.flush (c.display);
    return true;
}
} // namespace bare_x_server
