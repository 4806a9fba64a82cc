#pragma once

class InteractiveSlider;

/** Ends a drag in progress on a slider the way a mouse-up would: the attachment bound to it
    closes its host gesture and the slider's drag-end action runs. For a knob whose binding is
    about to change or go away, so the host is never left inside a gesture. The rest of that
    press no longer forms a gesture, and its real release ends nothing twice. */
void endSliderDragInProgress (InteractiveSlider& slider);
