/*
 * Builds the seven buttons of the top bar, styles them and lays them out from the window's right
 * edge, then turns their clicks into work. The bar listens to every button: each click of a button
 * other than the preset display is flashed first. "A" and "B" then switch the processor's slot,
 * "<", ">" and the display call the window's std::function actions, "+" flips its text through its
 * onClick, and "BYP" is driven only by its parameter attachment. The buttons are children of the
 * window, not of the bar, so addTo must run before bringToFront has anything to raise. The
 * destructor drops the callbacks and listeners before any button is destroyed.
 */
#include "editor/TopBar.h"

#include "core/OrvanelAudioProcessor.h"
#include "editor/ParameterAttachments.h"

/** The bar is built from the right: BYP, +, B, A, >, then the display up to ">". */
namespace TopBarLayout
{
    constexpr float cornerRadius = 12.0f;
    constexpr int y = 15;
    constexpr int height = 34;
    constexpr int buttonWidth = 34;
    constexpr int bypassButtonWidth = 50;
    // "BYP" is 50 wide, so its right edge sits 48 from the window's right edge.
    constexpr int bypassRightInset = 98;
    // That is 34 for the button and a gap of 12.
    constexpr int stride = 46;          // a button and the gap after it
    constexpr int prevPresetX = 172;
    // That is 206: the display starts exactly at the right edge of "<", so the two join.
    constexpr int presetDisplayX = prevPresetX + buttonWidth;
}

TopBar::TopBar (OrvanelAudioProcessor& owner, const BoolReference& bypassOn, ClickFlash& flash)
    : processor (owner), clickFlash (flash)
{
    using namespace TopBarLayout;

    // The attachment sets the button's state with a synchronous click: made before the bar
    // listens to the button, so opening a bypassed project does not flash "BYP".
    bypassAttachment = ParameterAttachments::attach (bypassOn, bypassButton);

    for (auto* b : { &prevPresetButton, &nextPresetButton })
    {
        b->addListener (this);
        b->setBrightText (true);
        b->setWantsKeyboardFocus (false);
    }

    presetDisplay.addListener (this);
    presetDisplay.setTextJustification (juce::Justification::centred);
    presetDisplay.setBrightText (true);
    // The display acts on the press, not on the release.
    presetDisplay.setTriggeredOnMouseDown (true);
    presetDisplay.getProperties().set ("isPresetDisplay", true);

    for (auto* b : { &presetDisplay, &slotAButton, &slotBButton, &infoButton, &bypassButton })
        b->setWantsKeyboardFocus (false);

    // Clicking does not toggle "A" and "B": their selected look is set only by switchToSlot and
    // showActiveSlot.
    for (auto* b : { &slotAButton, &slotBButton })
        b->addListener (this);

    slotAButton.onRightClick = [this] (const juce::MouseEvent&) { if (onSlotMenu != nullptr) onSlotMenu (0, slotAButton); };
    slotBButton.onRightClick = [this] (const juce::MouseEvent&) { if (onSlotMenu != nullptr) onSlotMenu (1, slotBButton); };
    // This lights the slot that is already live when the editor opens.
    showActiveSlot();

    // "+" and "BYP" flip their own toggle state on a click. "BYP" also gets the listener, only so
    // that its click is flashed.
    for (auto* b : { &infoButton, &bypassButton })
    {
        b->addListener (this);
        b->setClickingTogglesState (true);
    }

    for (auto* b : { &prevPresetButton, &presetDisplay, &nextPresetButton, &slotAButton, &slotBButton,
                     &infoButton, &bypassButton })
    {
        b->setBorderVisible (false);
        b->setGhostStyle();
        b->setCornerRadius (cornerRadius);
    }

    // "<", the display and ">" read as one joined bar, "A" with "B" as one joined pair.
    prevPresetButton.setCornerStyle (cornerRadius, true, false, true, false);
    slotAButton.setCornerStyle (cornerRadius, true, false, true, false);
    nextPresetButton.setCornerStyle (cornerRadius, false, true, false, true);
    slotBButton.setCornerStyle (cornerRadius, false, true, false, true);
    presetDisplay.setCornerRadius (0.0f);

    // With clicking toggling its state, the new state is already set when onClick runs, so
    // toggleInfoPanel reads it directly.
    infoButton.onClick = [this] { toggleInfoPanel(); };
}

// The lambdas capture this, so they are cleared and the listeners removed while every button still
// exists.
TopBar::~TopBar()
{
    slotAButton.onRightClick = nullptr;
    slotBButton.onRightClick = nullptr;
    infoButton.onClick = nullptr;

    for (auto* b : { &prevPresetButton, &presetDisplay, &nextPresetButton, &slotAButton, &slotBButton, &infoButton,
                     &bypassButton })
        b->removeListener (this);

    // This releases the parameter binding of "BYP" before the member buttons are torn down.
    bypassAttachment.reset();
}

void TopBar::addTo (juce::Component& window)
{
    for (auto* b : { &prevPresetButton, &nextPresetButton, &presetDisplay, &slotAButton, &slotBButton,
                     &infoButton, &bypassButton })
        window.addAndMakeVisible (*b);
}

// Worked example for a width of 800: BYP at 702, "+" at 656, B at 610, A at 576 (touching B), ">"
// at 530, and the display runs from 206 to 530, which is 324 wide.
void TopBar::layOut (int windowWidth)
{
    using namespace TopBarLayout;
    const auto bypassX = windowWidth - bypassRightInset;
    const auto infoX = bypassX - stride;
    const auto slotBX = infoX - stride;
    const auto slotAX = slotBX - buttonWidth;   // A and B touch: one joined pair
    const auto nextX = slotAX - stride;
    const juce::Rectangle<int> button (0, y, buttonWidth, height);

    prevPresetButton.setBounds (button.withX (prevPresetX));
    bypassButton.setBounds (bypassX, y, bypassButtonWidth, height);
    infoButton.setBounds (button.withX (infoX));
    slotBButton.setBounds (button.withX (slotBX));
    slotAButton.setBounds (button.withX (slotAX));
    nextPresetButton.setBounds (button.withX (nextX));
    presetDisplay.setBounds (presetDisplayX, y, nextX - presetDisplayX, height);
}

// Buttons that are not yet children are skipped. Raising them in list order leaves "BYP" topmost,
// and toFront (false) takes no keyboard focus.
void TopBar::bringToFront()
{
    for (auto* b : { &prevPresetButton, &presetDisplay, &nextPresetButton, &slotAButton, &slotBButton,
                     &infoButton, &bypassButton })
        if (b->getParentComponent() != nullptr)
            b->toFront (false);
}

//==============================================================================
void TopBar::buttonClicked (juce::Button* button)
{
    // Every bar button but the preset display confirms the click with a short white flash.
    if (auto* bar = dynamic_cast<BarButton*> (button); bar != nullptr && bar != &presetDisplay)
        clickFlash.flashOver (*bar);

    // "+" and "BYP" match no branch here: after the flash, their work comes from onClick and from
    // the attachment.
    if (button == &slotAButton || button == &slotBButton)
    {
        switchToSlot (button == &slotAButton ? 0 : 1);
    }
    else if (button == &prevPresetButton || button == &nextPresetButton)
    {
        // Only ">" gives +1. Every other button reaching this branch gives -1.
        if (onPresetStep != nullptr)
            onPresetStep (button == &nextPresetButton ? 1 : -1);
    }
    else if (button == &presetDisplay)
    {
        if (onPresetDisplay != nullptr)
            onPresetDisplay();
    }
}

// Any slot other than 0 goes to B. The processor switches first, so onSlotSwitched sees the new
// live slot.
void TopBar::switchToSlot (int slot)
{
    const auto toA = slot == 0;
    if (toA)
        processor.switchToSlotA();
    else
        processor.switchToSlotB();

    slotAButton.setSelected (toA);
    slotBButton.setSelected (! toA);

    if (onSlotSwitched != nullptr)
        onSlotSwitched();
}

// Any non-zero active slot lights "B".
void TopBar::showActiveSlot()
{
    const auto slotBActive = processor.getActiveSlot() != 0;
    slotAButton.setSelected (! slotBActive);
    slotBButton.setSelected (slotBActive);
}

void TopBar::toggleInfo()
{
    // A synchronous click: the flash over "+" and the button's own panel toggle.
    infoButton.setToggleState (! infoButton.getToggleState(), juce::sendNotificationSync);
}

// Going through buttonClicked gives a keyboard step the same flash and the same callback as a
// click. A direction of 0 counts as ">".
void TopBar::pressPresetStep (int direction)
{
    buttonClicked (direction < 0 ? &prevPresetButton : &nextPresetButton);
}

// "-" means the panel is shown, "+" means it is hidden. The window hears the new state through
// onInfoToggled.
void TopBar::toggleInfoPanel()
{
    const auto on = infoButton.getToggleState();
    infoButton.setButtonText (on ? "-" : "+");

    if (onInfoToggled != nullptr)
        onInfoToggled (on);
}

//==============================================================================
void TopBar::showPresetName (const juce::String& text)
{
    presetDisplay.setButtonText (text);
}

// No notification is sent, so no click happens: there is no flash and nothing is written back to
// the parameter.
void TopBar::showBypass (bool on)
{
    bypassButton.setToggleState (on, juce::dontSendNotification);
}

// With a width of 800 this spans from x 172 to 564, where ">" ends, so it is 392 wide.
juce::Rectangle<int> TopBar::getPresetBarBounds() const
{
    const auto x = prevPresetButton.getX();
    return { x, presetDisplay.getY(), nextPresetButton.getRight() - x, presetDisplay.getHeight() };
}

// The property stays set until unlockNavigationHover clears it.
void TopBar::lockNavigationHover()
{
    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
    {
        button->getProperties().set ("menuHoverLock", true);
        button->animateHoverTo (1.0f);
    }
}

void TopBar::unlockNavigationHover (bool windowClosing)
{
    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
        button->getProperties().set ("menuHoverLock", false);

    // While the window closes, the three buttons only repaint: no mouse position is read and no
    // fade is started.
    if (windowClosing)
    {
        prevPresetButton.repaint();
        presetDisplay.repaint();
        nextPresetButton.repaint();
    }
    else
    {
        resetNavButtonHover();
    }
}

void TopBar::resetNavButtonHover()
{
    // The position is rounded so it can be compared with the integer screen bounds of each button.
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();

    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
        if (! button->getScreenBounds().contains (mouse))
            button->fadeOutHover();
}
