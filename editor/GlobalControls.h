#pragma once

#include "parameters/ParameterReferences.h"
#include "ui/EphemeralOverlay.h"
#include "editor/SliderRef.h"
#include "ui/InteractiveSlider.h"
#include "ui/PictureLookAndFeels.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** The global controls in the middle of the window, built from the global parameter group: the
    saturation and width sliders with their letters "S" and "W", the level, mix, depth, tilt,
    high-pass and low-pass knobs with their captions, their looks and attachments, and the grey
    cover that dims the width slider while the processor runs mono in and out (width means
    nothing then). The controls are children of the window; the section places them itself.
    Message thread only. */
class GlobalControls
{
public:
    explicit GlobalControls (const GlobalParameterReferences& parameters);
    /** Lets go of drags in progress (so the host is never left inside a gesture), then of the
        attachments and looks. */
    ~GlobalControls();

    /** Sliders, then captions, as visible children of the window, and the width cover, hidden. */
    void addTo (juce::Component& window);
    /** Places the controls at their place in the fixed layout; "S" and "W" are drawn over the
        bottoms of their sliders. */
    void layOut();

    /** Applies the processor's mono layout to the width slider, its letter and its cover. */
    void updateWidthControlState (bool mono);
    bool isWidthDimmed() const noexcept { return widthDimmed; }
    EphemeralOverlay& getWidthCover() noexcept { return widthCoverOverlay; }

    /** level, mix, depth, tilt, sat, width, hpf, lpf with their parameter ids. */
    std::vector<SliderRef> sliders();
    /** LEVEL, MIX, DEPTH, TILT, S, W. */
    std::vector<juce::Label*> captions();

private:
    void setUpSliders();
    void attachSliders();
    void installKnobTexts();
    void setUpCaptions();

    const GlobalParameterReferences& parameters;

    // The looks first, so that they outlive the controls that use them.
    OrvanelThumbLAF thumbLook;
    OrvanelKnobLAF azureKnobLook, blueKnobLook;

    InteractiveSlider levelSlider, mixSlider, depthSlider, tiltSlider, satSlider, widthSlider, hpfSlider, lpfSlider;

    juce::Label levelCaption, mixCaption, depthCaption, tiltCaption;
    juce::Label satCaption, widthCaption;

    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> sliderAttachments;

    EphemeralOverlay widthCoverOverlay;
    bool widthDimmed = false;

    friend struct EditorInspector;   // tests read the children through it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalControls)
};
