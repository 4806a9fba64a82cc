#pragma once

namespace divisiontext
{
    /** The division a knob position stands for, short to long, as the knob shows it. */
    inline const char* const namesByPosition[] = { "1/64", "1/32T", "1/64D", "1/32", "1/16T", "1/32D", "1/16",
                                                   "1/8T", "1/16D", "1/8", "1/4T", "1/8D", "1/4", "1/2T",
                                                   "1/4D", "1/2", "1/2D", "1 Bar", "2 Bars" };
}
