#pragma once

#include "editor/ClickFlash.h"
#include "editor/SettingsPanelDismissLayer.h"
#include "editor/SettingsPanelToggleButton.h"
#include "ui/BarButton.h"
#include "ui/InfoPanel.h"
#include "ui/OrvanelLookAndFeel.h"
#include "ui/Typefaces.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

class OrvanelAudioProcessor;

/** The settings panel at the window's top left: MANUAL, WEBSITE and SHORTCUTS, the invisible
    hit box over the corner that shows and hides it, and the transparent layer behind it that
    closes it on any click outside. The hit box and the layer are children of the window, like
    the panel; the section owns all three, their looks and their actions. Message thread only. */
class SettingsPanelSection : public InfoPanel,
                             private juce::Button::Listener
{
public:
    /** closing is the window's flag, set while it is being destroyed; restack re-establishes the
        window's layers after the panel shows or hides. */
    SettingsPanelSection (OrvanelAudioProcessor& processor, ClickFlash& clickFlash, juce::ComponentAnimator& animator,
                          const std::atomic<bool>& closing, std::function<void()> restack);
    ~SettingsPanelSection() override;

    /** The panel and the layer hidden, the hit box visible. */
    void addTo (juce::Component& window);
    void resized() override;

    /** Shows the panel when it is hidden (fading in), hides it when it is visible. */
    void toggleSettingsPanel();
    /** SHORTCUTS in the look of the processor's shortcut switch. */
    void updateShortcutsButton();

    SettingsPanelDismissLayer& getDismissLayer() noexcept { return settingsDismissLayer; }
    SettingsPanelToggleButton& getToggle() noexcept { return settingsToggle; }

private:
    void buttonClicked (juce::Button*) override;

    OrvanelAudioProcessor& processor;
    ClickFlash& clickFlash;
    juce::ComponentAnimator& animator;
    const std::atomic<bool>& closing;
    std::function<void()> restack;

    BarButton manualButton { "MANUAL", montserratMediumFontStrict (15.0f) };
    BarButton websiteButton { "WEBSITE", montserratMediumFontStrict (15.0f) };
    BarButton shortcutsButton { "SHORTCUTS", montserratMediumFontStrict (15.0f) };

    TovrinHitboxLNF hitboxLook;   // before the hit box, so that it outlives it
    SettingsPanelDismissLayer settingsDismissLayer;
    SettingsPanelToggleButton settingsToggle { "settingsToggle" };

    friend struct EditorInspector;   // tests read the children through it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPanelSection)
};
