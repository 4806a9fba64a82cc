#pragma once

/** The plug-in window's fixed size in pixels: what the window sets and what its pictures are
    drawn for. */
namespace WindowSize
{
    inline constexpr int width = 848;
    inline constexpr int height = 640;
}
