#pragma once

#include "editor/ClickFlash.h"
#include "parameters/ParameterReferences.h"
#include "ui/BarButton.h"
#include "ui/Typefaces.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class OrvanelAudioProcessor;

/** The bar along the top of the window: "<", the preset display and ">" read as one joined bar,
    "A" with "B" as one joined pair, then "+" (the info panel) and "BYP" (bound to bypassOn).
    It owns the seven buttons, their looks and the bypass attachment; a click flashes its
    button (not the preset display) and then runs the bar's action. What the presets, the A/B
    menu and the info panel do is the window's: it sets the actions below. The buttons are
    children of the window, so that its stacking order stays one list. Message thread only. */
class TopBar : private juce::Button::Listener
{
public:
    /** processor: the slots that "A" and "B" switch; bypassOn: the parameter of "BYP". */
    TopBar (OrvanelAudioProcessor& processor, const BoolReference& bypassOn, ClickFlash& clickFlash);
    ~TopBar() override;

    //==============================================================================
    // What the bar asks of the window.
    std::function<void (int direction)> onPresetStep;      // "<" (-1) and ">" (+1)
    std::function<void()> onPresetDisplay;                 // a press on the display
    std::function<void()> onSlotSwitched;                  // after "A" or "B" made its slot live
    std::function<void (int slot, juce::Component& anchor)> onSlotMenu;   // a right click on "A" or "B"
    std::function<void (bool shown)> onInfoToggled;        // "+" became "-" (shown) or back

    /** The seven buttons as visible children of the window. */
    void addTo (juce::Component& window);
    /** Places the bar for a window of the given width, built from its right end. */
    void layOut (int windowWidth);
    /** The bar's buttons in front of everything laid out so far, in their order. */
    void bringToFront();

    //==============================================================================
    /** Makes slot 0 (A) or 1 (B) live and selects its button; then onSlotSwitched. */
    void switchToSlot (int slot);
    /** "A" or "B" lit as the processor's live slot stands, without a click. */
    void showActiveSlot();
    /** The click on "+" as a keyboard command: the flash and the panel toggle. */
    void toggleInfo();
    /** What a click on "<" (-1) or ">" (+1) does: the flash, then the step. */
    void pressPresetStep (int direction);

    /** The preset display's text. */
    void showPresetName (const juce::String& text);
    /** BYP's state as the parameter stands, without a click. */
    void showBypass (bool on);
    /** The slot button of slot 0 (A) or 1 (B), for its flashes. */
    BarButton& getSlotButton (int slot) noexcept { return slot == 0 ? slotAButton : slotBButton; }
    BarButton& getPresetDisplay() noexcept { return presetDisplay; }
    /** From the left edge of "<" to the right edge of ">", the display's height: where the
        preset browser hangs from. */
    juce::Rectangle<int> getPresetBarBounds() const;

    /** While the preset browser hangs from them, "<", the display and ">" stay lit. */
    void lockNavigationHover();
    /** Lets the three go: they fade out unless the mouse is over them (only repaint while the
        window closes). */
    void unlockNavigationHover (bool windowClosing);
    /** Fades the highlight out on each of the three that the mouse is not over. */
    void resetNavButtonHover();

private:
    void buttonClicked (juce::Button*) override;
    void toggleInfoPanel();

    OrvanelAudioProcessor& processor;
    ClickFlash& clickFlash;

    BarButton prevPresetButton { "<", montserratMediumFontStrict (18.0f) };
    BarButton presetDisplay { "Default", montserratMediumFont (17.0f) };   // a preset name, in any script
    BarButton nextPresetButton { ">", montserratMediumFontStrict (18.0f) };
    BarButton slotAButton { "A", montserratMediumFontStrict (18.0f) };
    BarButton slotBButton { "B", montserratMediumFontStrict (18.0f) };
    BarButton infoButton { "+", montserratMediumFontStrict (23.0f) };
    BarButton bypassButton { "BYP", montserratMediumFontStrict (18.0f) };

    std::unique_ptr<juce::ButtonParameterAttachment> bypassAttachment;

    friend struct EditorInspector;   // tests read the children through it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopBar)
};
