#pragma once

/** The bench program runs itself as a child to time a window's first opening in a fresh
    process; this flag selects that mode, which prints one line of figures and exits. */
namespace FirstOpening
{
    inline constexpr const char* childFlag = "--orvanel-first-opening-child";

    /** The child's work: a processor as a host makes it, then the window opened twice. */
    int runChild();
}
