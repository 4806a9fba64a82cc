/*
 * Builds and runs the info panel's column of four bar buttons and its version label. The
 * constructor styles every button and listens to it, shows each state from the parameters and the
 * preset store, and attaches VINTAGE last. buttonClicked then flashes the clicked button and acts
 * on it, and the update methods restyle each button from a value. LOCK and RANDO act on the
 * processor, VINTAGE follows its attachment, and the limiter mode steps its parameter directly.
 */
#include "editor/InfoPanelSection.h"

#include "core/OrvanelAudioProcessor.h"
#include "editor/ControlStyle.h"
#include "editor/ParameterAttachments.h"

namespace
{
    constexpr int infoPanelFadeMs = 250;
    // The limiter mode takes values 0 to 2, and stepping wraps at this count.
    constexpr int numLimiterModes = 3;   // off, safe, aggro
    const char* const versionText = "1.0.0";
}

InfoPanelSection::InfoPanelSection (OrvanelAudioProcessor& owner, const GlobalParameterReferences& parameterGroup,
                                    ClickFlash& flash, juce::ComponentAnimator& panelAnimator)
    : processor (owner), parameters (parameterGroup), clickFlash (flash), animator (panelAnimator)
{
    setOpaque (false);
    setVisible (false);

    // Neither VINTAGE nor the limiter button takes keyboard focus when clicked.
    for (auto* b : { &vintageButton, &limiterModeButton })
        b->setWantsKeyboardFocus (false);

    // All four buttons get the panel look and this panel as their listener; the destructor removes
    // the listener from the same four.
    for (auto* b : { &lockButton, &randomiseButton, &vintageButton, &limiterModeButton })
    {
        addAndMakeVisible (*b);
        b->addListener (this);
        ControlStyle::stylePanelButton (*b);
    }

    // A click toggles VINTAGE itself and its attachment writes the parameter from that state;
    // the click handler only restyles it.
    vintageButton.setClickingTogglesState (true);

    // Each button first shows the state as it stands: the lock from the store, then VINTAGE and
    // the limiter mode from their parameters.
    updateLockButton();
    updateVintageButton (parameters.vintage.get() ? 1 : 0);
    updateLimiterModeButton ((int) parameters.safeLimiterMode.raw());

    versionLabel.setText (juce::String ("orvanel v") + versionText, juce::dontSendNotification);
    versionLabel.setFont (montserratBoldFontStrict (16.0f));
    versionLabel.setColour (juce::Label::textColourId, ControlStyle::captionColour);
    versionLabel.setJustificationType (juce::Justification::centred);
    // The label takes no clicks, so clicks on it reach the panel behind it.
    versionLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (versionLabel);

    // Made after the panel listens to the button: a project with VINTAGE on opens with the
    // button's click, which restyles it.
    vintageAttachment = ParameterAttachments::attach (parameters.vintage, vintageButton);
}

InfoPanelSection::~InfoPanelSection()
{
    // The panel stops listening first, so nothing that happens to the buttons during teardown
    // reaches buttonClicked.
    for (auto* b : { &lockButton, &randomiseButton, &vintageButton, &limiterModeButton })
        b->removeListener (this);

    vintageAttachment.reset();
}

void InfoPanelSection::resized()
{
    // One column at x 48, each button 40 px below the last (y 20, 60, 100, 140), with the version
    // line under them at y 184.
    lockButton.setBounds (ControlStyle::panelButtonBounds (48, 20));
    randomiseButton.setBounds (ControlStyle::panelButtonBounds (48, 60));
    vintageButton.setBounds (ControlStyle::panelButtonBounds (48, 100));
    limiterModeButton.setBounds (ControlStyle::panelButtonBounds (48, 140));
    versionLabel.setBounds (16, 184, 192, 16);
}

void InfoPanelSection::setShown (bool shown)
{
    if (shown)
    {
        // The animator shows the panel from alpha 0; it would skip a panel that is already
        // visible at full alpha, so the panel is not made visible here first.
        toFront (false);
        animator.fadeIn (this, infoPanelFadeMs);
    }
    else
    {
        animator.fadeOut (this, infoPanelFadeMs);
        setVisible (false);
    }
}

//==============================================================================
void InfoPanelSection::buttonClicked (juce::Button* button)
{
    // Every bar button flashes before its action runs, including when the click comes from
    // pressRandomise.
    if (auto* bar = dynamic_cast<BarButton*> (button))
        clickFlash.flashOver (*bar);

    if (button == &randomiseButton)
    {
        processor.randomiseParameters (juce::Random::getSystemRandom());
    }
    else if (button == &lockButton)
    {
        auto& store = processor.getPresetStore();
        // The lock lives in the preset store, not in a parameter, so the button is restyled by
        // hand from the new value.
        store.controlsLocked = ! store.controlsLocked;
        updateLockButton();
    }
    else if (button == &vintageButton)
    {
        // The button attachment alone writes the parameter; writing it here as well would undo
        // host automation that reaches the button (the attachment clicks it synchronously).
        updateVintageButton (vintageButton.getToggleState() ? 1 : 0);
    }
    else if (button == &limiterModeButton)
    {
        if (auto* limiterMode = parameters.safeLimiterMode.parameter())
        {
            // Steps 0 → 1 → 2 → 0: from AGGRO, a raw value of 2 gives (2 + 1) % 3 = 0, OFF.
            // Nothing happens when the parameter is absent.
            const auto next = ((int) parameters.safeLimiterMode.raw() + 1) % numLimiterModes;
            ParameterAttachments::setRealValueAsGesture (*limiterMode, (float) next);
            // Reads the parameter back rather than using next, so the button shows the value the
            // parameter took.
            updateLimiterModeButton ((int) parameters.safeLimiterMode.raw());
        }
    }
}

void InfoPanelSection::pressRandomise()
{
    // Goes through buttonClicked so that the N key gets the same flash as a click.
    buttonClicked (&randomiseButton);
}

void InfoPanelSection::showParameters()
{
    // Each button is refreshed only when its parameter exists.
    if (parameters.vintage.parameter() != nullptr)
        updateVintageButton (parameters.vintage.get() ? 1 : 0);
    if (parameters.safeLimiterMode.parameter() != nullptr)
        updateLimiterModeButton ((int) parameters.safeLimiterMode.raw());
}

//==============================================================================
void InfoPanelSection::updateLockButton()
{
    using namespace ControlStyle;
    const auto locked = processor.getPresetStore().controlsLocked;

    lockButton.setSelected (true);
    lockButton.setButtonText (locked ? "LOCK ON" : "LOCK OFF");
    if (locked)
        setBarButtonColours (lockButton, ModeColours::tealFill, juce::Colours::white, ModeColours::tealHover);
    else
        setBarButtonColours (lockButton, ModeColours::offFill, juce::Colours::white,
                             ModeColours::offFill.interpolatedWith (juce::Colours::white, 0.2f));
    // The state is set without a notification, so restyling never reaches buttonClicked.
    lockButton.setToggleState (locked, juce::dontSendNotification);

    randomiseButton.setSelected (true);
    setBarButtonColours (randomiseButton, ModeColours::offFill, juce::Colours::white, ModeColours::offHover);
}

void InfoPanelSection::updateVintageButton (int on)
{
    // Values above 1 count as on and values below 0 as off: 5 clamps to 1.
    const auto isOn = juce::jlimit (0, 1, on) == 1;
    const auto colours = tealToggleColours (isOn);

    vintageButton.setSelected (true);
    vintageButton.setButtonText ("VINTAGE");
    ControlStyle::setBarButtonColours (vintageButton, colours.fill, colours.text, colours.hover);
    vintageButton.setToggleState (isOn, juce::dontSendNotification);
}

void InfoPanelSection::updateLimiterModeButton (int mode)
{
    using namespace ControlStyle;
    // Out-of-range modes are clamped: -1 shows OFF and 7 shows AGGRO.
    mode = juce::jlimit (0, numLimiterModes - 1, mode);
    limiterModeButton.setSelected (true);

    switch (mode)
    {
        case 1:
            limiterModeButton.setButtonText ("SAFE");
            setBarButtonColours (limiterModeButton, ModeColours::tealFill, juce::Colours::white, ModeColours::tealHover);
            break;
        case 2:
            // AGGRO inverts SAFE's colours, with a white fill and teal text.
            limiterModeButton.setButtonText ("AGGRO");
            setBarButtonColours (limiterModeButton, juce::Colours::white, ModeColours::tealFill, ModeColours::aggroHover);
            break;
        default:
            limiterModeButton.setButtonText ("OFF");
            setBarButtonColours (limiterModeButton, ModeColours::offFill, juce::Colours::white, ModeColours::offHover);
            break;
    }
}
