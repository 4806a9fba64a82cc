#pragma once

/** The bench program runs itself as a child to time a window's first opening in a fresh
    process; this flag selects that mode, which prints one line of figures and exits. */
namespace FirstOpening
{
    inline constexpr const char* childFlag = "--orvanel-first-opening-child";

    /** With this second argument the child shows a window of its own before it opens the
        plug-in's, as a host does whose desktop is already up. */
    inline constexpr const char* desktopUpFlag = "--desktop-up";

    /** The child's work: a processor as a host makes it, playing on a paced audio thread, then
        the window opened twice (on screen when there is a display). */
    int runChild (bool desktopUp);
}
