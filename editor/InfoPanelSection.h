#pragma once

#include "editor/ClickFlash.h"
#include "parameters/ParameterReferences.h"
#include "ui/BarButton.h"
#include "ui/InfoPanel.h"
#include "ui/Typefaces.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class OrvanelAudioProcessor;

/** The info panel behind "+": the preset lock, the randomiser, the vintage switch, the limiter
    mode and the version. It owns its buttons, their looks and the vintage attachment, and
    answers their clicks (after the click flash). The limiter mode has no attachment: the
    button steps the parameter itself. Message thread only. */
class InfoPanelSection : public InfoPanel,
                         private juce::Button::Listener
{
public:
    InfoPanelSection (OrvanelAudioProcessor& processor, const GlobalParameterReferences& parameters,
                      ClickFlash& clickFlash, juce::ComponentAnimator& animator);
    ~InfoPanelSection() override;

    void resized() override;

    /** Fades the panel in (in front of its siblings) or out over 250 ms. */
    void setShown (bool shown);

    /** The lock button mirrors the preset store's lock; RANDO keeps its dark look. */
    void updateLockButton();
    /** VINTAGE off (0) or on (1). */
    void updateVintageButton (int on);
    /** OFF (0), SAFE (1) or AGGRO (2). */
    void updateLimiterModeButton (int mode);
    /** VINTAGE and the limiter mode as their parameters stand. */
    void showParameters();

    /** What a click on RANDO does: the flash, then a randomisation (the N key). */
    void pressRandomise();

private:
    void buttonClicked (juce::Button*) override;

    OrvanelAudioProcessor& processor;
    const GlobalParameterReferences& parameters;
    ClickFlash& clickFlash;
    juce::ComponentAnimator& animator;

    BarButton lockButton { "LOCK ON", montserratMediumFontStrict (15.0f) };
    BarButton randomiseButton { "RANDO", montserratMediumFontStrict (15.0f) };
    BarButton vintageButton { "VINTAGE", montserratMediumFontStrict (15.0f) };
    BarButton limiterModeButton { "SAFE", montserratMediumFontStrict (15.0f) };
    juce::Label versionLabel;

    std::unique_ptr<juce::ButtonParameterAttachment> vintageAttachment;

    friend struct EditorInspector;   // tests read the children through it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPanelSection)
};
