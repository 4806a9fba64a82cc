#pragma once

#include <juce_graphics/juce_graphics.h>

/** The same face with glyph fallback: every character the face has is drawn exactly as the face
    draws it, and each character it lacks comes from an installed face that has it (on Linux the
    one fontconfig picks, as for the desktop's own text), so a name in any script reads. Where no
    installed face has the character, the face's own missing-glyph box stays.

    JUCE 7 falls back through one process-wide font for every face, and its FreeType faces never
    ask for it (they draw their own box): the choice is made per face here, so the faces without
    fallback stay as they are. Where JUCE's faces are not its own outline faces (Windows, macOS)
    the face comes back unchanged. */
juce::Typeface::Ptr withGlyphFallback (const juce::Typeface::Ptr& face);
