// What the window's buttons do: the click flash, the dispatch of buttonClicked, the looks of the
// mode buttons, the panel toggles and the preset and waveform steps.

#include "editor/OrvanelAudioProcessorEditor.h"

#include "editor/EditorLinks.h"
#include "parameters/ParameterIds.h"

namespace
{
    constexpr float clickFlashAlpha = 0.4f;
    constexpr int clickFlashInMs = 60;
    constexpr int clickFlashOutMs = 260;
    constexpr int panelFadeMs = 250;
    constexpr int numLimiterModes = 3;   // off, safe, aggro

    const juce::Colour modeOffFill { 0xFF2D2D2D };
    const juce::Colour modeOffHover { 0xFF4C4C4C };
    const juce::Colour tealFill { 0xFF64C6B1 };
    const juce::Colour tealHover { 0xFF81D4C3 };
    const juce::Colour aggroHover { 0xFFA7E3D7 };
    const juce::Colour pinkFill { 0xFFEA7993 };
    const juce::Colour pinkHover { 0xFFE88AA1 };
    const juce::Colour pinkText { 0xFF2D2D2D };
    const juce::Colour engineOffText { 0xFF6D6E71 };
    const juce::Colour engineOffHover { 0x262D2D2D };

    /** Sets a parameter to a real value as one host gesture; false when there is no such parameter. */
    bool setRealValueAsGesture (juce::AudioProcessorValueTreeState& state, const juce::String& id, float realValue)
    {
        auto* parameter = state.getParameter (id);
        if (parameter == nullptr)
            return false;

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
        parameter->endChangeGesture();
        return true;
    }
}

//==============================================================================
void OrvanelAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (isClosing.load() || button == nullptr)
        return;

    if (auto* bar = dynamic_cast<BarButton*> (button); bar != nullptr && bar != &presetDisplay)
        flashClickedBar (*bar);

    if (! handleTopBarClick (*button))
        handlePanelClick (*button);
}

void OrvanelAudioProcessorEditor::flashClickedBar (BarButton& bar)
{
    // Every bar button but the preset display confirms the click with a short white flash laid
    // over it, in whatever parent the button sits.
    const auto& corners = bar.getCornerStyle();
    clickFlashOverlay.setFillColour (juce::Colours::white);
    clickFlashOverlay.setCornerStyle (corners.radius, corners.topLeft, corners.topRight,
                                      corners.bottomLeft, corners.bottomRight);

    if (auto* parent = bar.getParentComponent(); parent != nullptr && clickFlashOverlay.getParentComponent() != parent)
    {
        if (auto* oldParent = clickFlashOverlay.getParentComponent())
            oldParent->removeChildComponent (&clickFlashOverlay);

        clickFlashOverlay.setVisible (true);
        parent->addChildComponent (clickFlashOverlay);
    }

    clickFlashOverlay.setBounds (bar.getBounds());
    clickFlashOverlay.toFront (false);
    clickFlashOverlay.flash (clickFlashAlpha, clickFlashInMs, clickFlashOutMs, 1);
}

bool OrvanelAudioProcessorEditor::handleTopBarClick (juce::Button& button)
{
    if (&button == &slotAButton || &button == &slotBButton)
    {
        const auto toA = &button == &slotAButton;
        if (toA)
            processor.switchToSlotA();
        else
            processor.switchToSlotB();

        slotAButton.setSelected (toA);
        slotBButton.setSelected (! toA);
        updatePresetNameDisplay();
    }
    else if (&button == &prevPresetButton || &button == &nextPresetButton)
    {
        stepPreset (&button == &nextPresetButton ? 1 : -1);
    }
    else if (&button == &presetDisplay)
    {
        togglePresetBrowser();
    }
    else
    {
        return false;
    }

    return true;
}

bool OrvanelAudioProcessorEditor::handlePanelClick (juce::Button& button)
{
    auto& state = processor.getParameterState();

    if (&button == &randomiseButton)
    {
        processor.randomiseParameters (juce::Random::getSystemRandom());
    }
    else if (&button == &lockButton)
    {
        if (presetStore != nullptr)
            presetStore->controlsLocked = ! presetStore->controlsLocked;
        updateLockButton();
    }
    else if (&button == &vintageButton)
    {
        // The button attachment alone writes the parameter; writing it here as well would undo
        // host automation that reaches the button (the attachment clicks it synchronously).
        updateVintageButton (vintageButton.getToggleState() ? 1 : 0);
    }
    else if (&button == &limiterModeButton)
    {
        if (state.getParameter (ID::safeLimiterMode) != nullptr)
        {
            const auto next = ((int) rawParameterValue (ID::safeLimiterMode) + 1) % numLimiterModes;
            setRealValueAsGesture (state, ID::safeLimiterMode, (float) next);
            updateLimiterModeButton ((int) rawParameterValue (ID::safeLimiterMode));
        }
    }
    else if (&button == &engineOneModeButton || &button == &engineTwoModeButton)
    {
        setEngineModeButton (static_cast<BarButton&> (button), &button == &engineOneModeButton ? "ONE" : "TWO", 1);
    }
    else if (&button == &filterModeButton)
    {
        updateFilterModeButton();
    }
    else if (&button == &manualButton)
    {
        EditorLinks::openManual();
    }
    else if (&button == &websiteButton)
    {
        EditorLinks::openWebsite();
    }
    else if (&button == &shortcutsButton)
    {
        processor.setUiShortcutsEnabled (! processor.areUiShortcutsEnabled());
        updateShortcutsButton();
    }
    else
    {
        return false;
    }

    return true;
}

//==============================================================================
bool OrvanelAudioProcessorEditor::isTextEditorFocused() const
{
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return true;

    return false;
}

void OrvanelAudioProcessorEditor::setBarButtonColours (BarButton& button, juce::Colour fill, juce::Colour text, juce::Colour hoverFill)
{
    button.setCustomColours (fill, text);
    button.setCustomHoverColour (hoverFill);
    button.setHoverOutline (false);
    button.repaint();
}

void OrvanelAudioProcessorEditor::updateLockButton()
{
    const auto locked = presetStore != nullptr && presetStore->controlsLocked;

    lockButton.setSelected (true);
    lockButton.setButtonText (locked ? "LOCK ON" : "LOCK OFF");
    if (locked)
        setBarButtonColours (lockButton, tealFill, juce::Colours::white, tealHover);
    else
        setBarButtonColours (lockButton, modeOffFill, juce::Colours::white, modeOffFill.interpolatedWith (juce::Colours::white, 0.2f));
    lockButton.setToggleState (locked, juce::dontSendNotification);

    randomiseButton.setSelected (true);
    setBarButtonColours (randomiseButton, modeOffFill, juce::Colours::white, modeOffHover);
}

void OrvanelAudioProcessorEditor::updateVintageButton (int on)
{
    const auto isOn = juce::jlimit (0, 1, on) == 1;
    const auto colours = tealToggleColours (isOn);

    vintageButton.setSelected (true);
    vintageButton.setButtonText ("VINTAGE");
    setBarButtonColours (vintageButton, colours.fill, colours.text, colours.hover);
    vintageButton.setToggleState (isOn, juce::dontSendNotification);
}

void OrvanelAudioProcessorEditor::updateLimiterModeButton (int mode)
{
    mode = juce::jlimit (0, 2, mode);
    limiterModeButton.setSelected (true);

    switch (mode)
    {
        case 1:
            limiterModeButton.setButtonText ("SAFE");
            setBarButtonColours (limiterModeButton, tealFill, juce::Colours::white, tealHover);
            break;
        case 2:
            limiterModeButton.setButtonText ("AGGRO");
            setBarButtonColours (limiterModeButton, juce::Colours::white, tealFill, aggroHover);
            break;
        default:
            limiterModeButton.setButtonText ("OFF");
            setBarButtonColours (limiterModeButton, modeOffFill, juce::Colours::white, modeOffHover);
            break;
    }
}

void OrvanelAudioProcessorEditor::setEngineModeButton (BarButton& button, const juce::String& prefix, int mode)
{
    static const char* const modeNames[] = { "OFF", "SOFT", "ROUND" };
    mode = juce::jlimit (0, 2, mode);

    button.setSelected (true);
    button.setButtonText (prefix + " " + modeNames[mode]);

    if (mode == 0)
        setBarButtonColours (button, modeOffFill, engineOffText, engineOffHover);
    else
        setBarButtonColours (button, pinkFill, pinkText, pinkHover);

    button.setToggleState (mode != 0, juce::dontSendNotification);
}

void OrvanelAudioProcessorEditor::updateFilterModeButton()
{
    filterModeButton.setSelected (true);
    filterModeButton.setButtonText ("SV TPT");
    setBarButtonColours (filterModeButton, pinkFill, pinkText, pinkHover);
    filterModeButton.setToggleState (true, juce::dontSendNotification);
}

void OrvanelAudioProcessorEditor::updateAdvancedPanel()
{
    advancedPanel.setVisible (advancedPanelRequested);
    refreshOverlayOrder();
}

void OrvanelAudioProcessorEditor::toggleInfoPanel()
{
    const auto on = infoButton.getToggleState();
    infoButton.setButtonText (on ? "-" : "+");

    if (on)
    {
        // The animator shows the panel from alpha 0; it would skip a panel that is already
        // visible at full alpha, so the panel is not made visible here first.
        infoPanel.toFront (false);
        animator.fadeIn (&infoPanel, panelFadeMs);
    }
    else
    {
        animator.fadeOut (&infoPanel, panelFadeMs);
        infoPanel.setVisible (false);
    }

    refreshOverlayOrder();
}

//==============================================================================
void OrvanelAudioProcessorEditor::stepPreset (int direction)
{
    if (! presetListValid)
        refreshPresetList();

    if (presetStore == nullptr || presetEntries.empty())
        return;

    const auto order = buildPresetMenuOrder();
    if (order.empty())
        return;

    auto current = processor.getSlotPresetPath (processor.getActiveSlot()).trim();
    if (current.isEmpty())
        current = "Factory/Default";

    const auto n = (int) order.size();
    int i = -1;
    for (int k = 0; k < n; ++k)
        if (order[(size_t) k] == current)
            i = k;

    // A path that is not in the list steps as if from the first entry.
    const auto step = direction < 0 ? -1 : 1;
    const auto next = (std::max (i, 0) + step + n) % n;
    loadPresetById (order[(size_t) next]);
}
