#pragma once

class InteractiveSlider;

/** Ends a drag in progress on a slider the way a mouse-up would: the attachment bound to it
    closes its host gesture and the slider's drag-end action runs. For a knob whose binding is
    about to change or go away, so the host is never left inside a gesture. The rest of that
    press no longer forms a gesture, and its real release ends nothing twice. */
void endSliderDragInProgress (InteractiveSlider& slider);

/** Ends a drag in progress on a slider of a window that is closing: JUCE's own release, so that
    the attachment still bound to it closes its host gesture before it goes. The slider's own
    drag-end action runs only if it is still set. */
void endSliderDragAtClose (InteractiveSlider& slider);
