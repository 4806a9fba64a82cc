/*
 * Builds and drives the settings panel. The constructor styles the hit box and the three panel
 * buttons and wires the dismiss layer to toggleSettingsPanel. addTo places panel, layer and hit
 * box as siblings in the window. toggleSettingsPanel is the one path that shows or hides the
 * panel; it moves the layer with it and then calls restack. Button clicks flash the button, then
 * open a page or flip the processor's shortcut switch.
 */
#include "editor/SettingsPanelSection.h"

#include "core/OrvanelAudioProcessor.h"
#include "editor/ControlStyle.h"
#include "editor/EditorLinks.h"
#include "ui/DialogLaunchers.h"

namespace
{
    // The same duration is used for the fade-in and the fade-out.
    constexpr int settingsPanelFadeMs = 250;
}

SettingsPanelSection::SettingsPanelSection (OrvanelAudioProcessor& owner, ClickFlash& flash,
                                            juce::ComponentAnimator& panelAnimator, const std::atomic<bool>& windowClosing,
                                            std::function<void()> restackWindow)
    : processor (owner), clickFlash (flash), animator (panelAnimator), closing (windowClosing),
      restack (std::move (restackWindow))
{
    setOpaque (false);
    // The panel starts hidden; only toggleSettingsPanel shows it.
    setVisible (false);

    settingsDismissLayer.setVisible (false);
    settingsDismissLayer.setPanel (this);
    settingsDismissLayer.setOnDismiss ([this]
    {
        // Dismissal only closes an open panel and does nothing once the window is being destroyed.
        if (! closing && isVisible())
            toggleSettingsPanel();
    });

    settingsToggle.setButtonText ({});

    // All four colours are transparent, so the button paints nothing itself; the hover shade comes
    // from hitboxLook.
    for (auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                     juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        settingsToggle.setColour (id, juce::Colours::transparentBlack);

    settingsToggle.setWantsKeyboardFocus (false);
    settingsToggle.setLookAndFeel (&hitboxLook);
    settingsToggle.onClick = [this] { toggleSettingsPanel(); };

    for (auto* b : { &manualButton, &websiteButton, &shortcutsButton })
    {
        b->setWantsKeyboardFocus (false);
        addAndMakeVisible (*b);
        b->addListener (this);
        ControlStyle::stylePanelButton (*b);
        b->setBrightText (false);
    }

    const auto linkColours = pinkToggleColours (false);

    for (auto* b : { &manualButton, &websiteButton })
        ControlStyle::setBarButtonColours (*b, linkColours.fill, linkColours.text, linkColours.hover);

    // The initial look matches the processor's current shortcut state.
    updateShortcutsButton();
}

SettingsPanelSection::~SettingsPanelSection()
{
    // Callbacks and listeners are cut first, so no late click calls into the section while its
    // members are being destroyed.
    settingsToggle.onClick = nullptr;
    settingsDismissLayer.setOnDismiss (nullptr);

    for (auto* b : { &manualButton, &websiteButton, &shortcutsButton })
        b->removeListener (this);

    // The hit box drops its look-and-feel pointer before hitboxLook is destroyed.
    settingsToggle.setLookAndFeel (nullptr);
}

void SettingsPanelSection::addTo (juce::Component& window)
{
    // The layer is added after the panel and so sits above it until the panel is brought to the
    // front on opening.
    window.addChildComponent (*this);
    window.addChildComponent (settingsDismissLayer);
    window.addAndMakeVisible (settingsToggle);
}

void SettingsPanelSection::resized()
{
    manualButton.setBounds (ControlStyle::panelButtonBounds (56, 152));
    websiteButton.setBounds (ControlStyle::panelButtonBounds (56, 192));
    shortcutsButton.setBounds (ControlStyle::panelButtonBounds (56, 232));
}

void SettingsPanelSection::toggleSettingsPanel()
{
    if (closing)
        return;

    if (! isVisible())
    {
        // The layer is sized on each opening, so it follows the window's current size from (0, 0).
        if (auto* window = getParentComponent())
            settingsDismissLayer.setBounds (window->getLocalBounds());

        settingsDismissLayer.setVisible (true);
        // Lifts the panel above the layer, which was added after it, without taking keyboard
        // focus.
        toFront (false);

        // The animator makes the panel visible from alpha 0; it would skip a panel that is
        // already visible at full alpha, so the panel is not made visible here first.
        animator.fadeIn (this, settingsPanelFadeMs);
    }
    else
    {
        // A picture of the panel fades; the panel itself goes at once, so a second click on
        // the hit box during the fade-in closes it without waiting.
        if (isShowing())
            animator.fadeOut (this, settingsPanelFadeMs);

        // The panel and its layer are hidden at once, whether or not a fade-out picture was
        // started.
        setVisible (false);
        settingsDismissLayer.setVisible (false);
    }

    // Runs after both showing and hiding.
    if (restack != nullptr)
        restack();
}

void SettingsPanelSection::updateShortcutsButton()
{
    // The state is read back from the processor each time, so the button follows changes made
    // elsewhere.
    const auto on = processor.areUiShortcutsEnabled();
    const auto c = pinkToggleColours (on);
    shortcutsButton.setCustomColours (c.fill, c.text);
    shortcutsButton.setCustomHoverColour (c.hover);
    shortcutsButton.setHoverOutline (false);
    // Set without notification, so styling the button does not count as a click.
    shortcutsButton.setToggleState (on, juce::dontSendNotification);
    shortcutsButton.repaint();
}

void SettingsPanelSection::buttonClicked (juce::Button* button)
{
    // All three panel buttons are BarButtons, so each click is flashed before its action.
    if (auto* bar = dynamic_cast<BarButton*> (button))
        clickFlash.flashOver (*bar);

    if (button == &manualButton || button == &websiteButton)
    {
        const auto manual = button == &manualButton;

        // The panel stays open; the window's notice tells why nothing else happened.
        if ((manual ? EditorLinks::openManual() : EditorLinks::openWebsite()) == EditorLinks::Outcome::noOpener)
            TovDialog::showConfirmDialog (getParentComponent(), EditorLinks::noBrowserTitle,
                                          EditorLinks::noBrowserMessage (manual), "OK", {}, nullptr);
    }
    else if (button == &shortcutsButton)
    {
        // Flips the processor's value, then restyles from what the processor now reports.
        processor.setUiShortcutsEnabled (! processor.areUiShortcutsEnabled());
        updateShortcutsButton();
    }
}
