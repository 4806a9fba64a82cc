// The preset browser: the call-out under the top bar that lists the presets by category.

#include "editor/OrvanelAudioProcessorEditor.h"

#include "editor/PresetCalloutContent.h"
#include "ui/UiClock.h"

namespace
{
// Length in milliseconds of the browser box's fade-in on the desktop animator.
constexpr int browserFadeMs = 250;
// Delay in milliseconds before pinAndFadeInPresetBrowser sets the box's top-left a second time.
constexpr int browserSettleDelayMs = 1;

/** A browser action that first closes the browser, then opens its dialog. */
std::function<void()> afterClosingTheBrowser (juce::Component::SafePointer<OrvanelAudioProcessorEditor> self,
                                              void (OrvanelAudioProcessorEditor::*openDialog)())
{
    // The editor is held by SafePointer, so the action does nothing if the editor was deleted
    // while the browser was open.
    return [self, openDialog]
    {
        if (self == nullptr)
            return;
        // The browser is closed only if it is still open, and the dialog opens in either case.
        if (self->getPresetCallout() != nullptr)
            self->closePresetBrowser();
        (self.getComponent()->*openDialog)();
    };
}

/** The browser's list and its actions; each action first checks that the editor still exists. */
std::unique_ptr<TovDialog::PresetCalloutContent> makePresetBrowserContent (OrvanelAudioProcessorEditor& editor,
                                                                           std::vector<TovDialog::PresetCalloutRow> rows,
                                                                           bool canDeleteCurrent,
                                                                           TovDialog::PresetExpansionMap* expansion)
{
    // Each callback checks this SafePointer before it touches the editor, because the content's
    // actions hold no other reference to it.
    juce::Component::SafePointer<OrvanelAudioProcessorEditor> self (&editor);

    return std::make_unique<TovDialog::PresetCalloutContent> (
        std::move (rows),
        [self] (const juce::String& presetPath)
        {
            // A chosen row loads its preset by path, and nothing happens once the editor is gone.
            if (self != nullptr)
                self->loadPresetById (presetPath);
        },
        afterClosingTheBrowser (self, &OrvanelAudioProcessorEditor::showSavePresetDialog),
        afterClosingTheBrowser (self, &OrvanelAudioProcessorEditor::confirmDeletePreset),
        canDeleteCurrent,
        expansion,
        [self]
        {
            // This lets the content ask the editor to close the browser.
            if (self != nullptr)
                self->closePresetBrowser();
        });
}
} // namespace

// If the browser is open, this closes it and blocks reopening. If it is closed, this opens it
// unless that block is still running.
void OrvanelAudioProcessorEditor::togglePresetBrowser()
{
    if (isClosing)
        return;

    if (presetCallout != nullptr)
    {
        closePresetBrowser();
        // For reopenBlockMs after this close, a further toggle does nothing instead of opening the
        // browser again.
        blockMenuReopen();
        return;
    }

    if (! isMenuReopenBlocked())
        openPresetBrowser();
}

bool OrvanelAudioProcessorEditor::isMenuReopenBlocked() const
{
    return tovrin::ui::UiClock::millisecondCounter() < reopenBlockedUntilMs;
}

void OrvanelAudioProcessorEditor::blockMenuReopen()
{
    // The deadline is the current counter plus reopenBlockMs. A counter of 10000 gives 10000 +
    // reopenBlockMs.
    reopenBlockedUntilMs = tovrin::ui::UiClock::millisecondCounter() + (juce::uint32) TovDialog::PresetCalloutMetrics::reopenBlockMs;
}

void OrvanelAudioProcessorEditor::openPresetBrowser()
{
    using namespace TovDialog;

    if (isClosing)
        return;

    // Any current call-out is dismissed before the browser's own box is launched.
    dismissCallout();

    // The disk is read only when the cached list is invalid. Otherwise the cached entries are
    // reused.
    if (! presetListValid)
        refreshPresetList();

    const auto activePath = processor.getSlotPresetPath (processor.getActiveSlot());
    auto rows = buildPresetCalloutRows (buildPresetCategoryMap(), activePath);
    // Delete is offered only when the active slot's preset is not a factory preset.
    const auto canDeleteCurrent = ! isFactoryPreset (activePath);
    // The height counts only the rows visible under the current category expansion, so collapsed
    // categories add no height.
    const auto height = presetCalloutHeight ((int) visiblePresetCalloutRows (rows, categoryExpanded).size());

    // The expansion map is passed by pointer, so categories opened in this browser stay open the
    // next time it opens.
    auto content = makePresetBrowserContent (*this, std::move (rows), canDeleteCurrent, &categoryExpanded);
    lockPresetNavigationHover();

    // The box spans from the left edge of the previous button to the right edge of the next
    // button, and hangs gapBelowTopBar below the preset display.
    const auto x = prevPresetButton.getX();
    const auto y = presetDisplay.getBottom() + PresetCalloutMetrics::gapBelowTopBar;
    const auto width = nextPresetButton.getRight() - x;

    content->setSize (width, height);
    // A raw pointer is kept because ownership of the content moves into the box on the next line.
    auto* contentComponent = content.get();

    // The target area is one pixel tall at y, and the size and position are then set explicitly
    // below.
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), { x, y, width, 1 }, this);

    if (calloutLookAndFeel != nullptr)
        box.setLookAndFeel (calloutLookAndFeel.get());

    box.setArrowSize (0.0f);
    contentComponent->setPreferredWidth (juce::jmax (width, 1));
    box.addComponentListener (this);

    // The top-left is converted into the coordinates of the box's parent, or into screen
    // coordinates when the box has no parent.
    const auto topLeft = box.getParentComponent() != nullptr
                       ? box.getParentComponent()->getLocalPoint (this, juce::Point<int> (x, y))
                       : localPointToGlobal (juce::Point<int> (x, y));
    box.setSize (width, height);
    box.setTopLeftPosition (topLeft);
    contentComponent->setFixedTopLeft (topLeft);
    pinAndFadeInPresetBrowser (box, topLeft);

    // Recording the box lets togglePresetBrowser and openStateMenu see that the browser is open.
    presetCallout = &box;
    refreshOverlayOrder();
}

void OrvanelAudioProcessorEditor::lockPresetNavigationHover()
{
    // The three navigation buttons stay lit while the browser hangs from them.
    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
    {
        button->getProperties().set ("menuHoverLock", true);
        button->animateHoverTo (1.0f);
    }
}

void OrvanelAudioProcessorEditor::pinAndFadeInPresetBrowser (juce::CallOutBox& box, juce::Point<int> topLeft)
{
    juce::Component::SafePointer<juce::Component> safeBox (&box);
    // The position is applied again after the delay, and the SafePointer skips this if the box is
    // gone by then.
    deferredCalls.callAfter (browserSettleDelayMs, [safeBox, topLeft]
    {
        if (safeBox != nullptr)
            safeBox->setTopLeftPosition (topLeft);
    });

    // Starting at alpha 0 lets fadeIn bring the box up from invisible.
    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, browserFadeMs);
}
