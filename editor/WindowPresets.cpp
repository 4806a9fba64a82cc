/*
 * Runs the editor's preset work: the browser callout, stepping with "<" and ">", loading, saving
 * and deleting. It keeps a cached list of preset entries read from the store, which is filled on
 * first need and read again only after a save or a delete. Every load goes through tryLoadPreset.
 * It closes the browser, pauses modified tracking, loads the file, puts the live bypass back,
 * flashes the display, records the path on the slot that was live and refreshes the display text.
 * Dialog and row callbacks check the window through a SafePointer, and the closing flag stops new
 * browsers and dialogs from opening while the window goes.
 */
#include "editor/WindowPresets.h"

#include "core/OrvanelAudioProcessor.h"
#include "editor/PresetActionRules.h"
#include "editor/PresetCalloutContent.h"
#include "editor/WhileAlive.h"
#include "parameters/ParameterIds.h"
#include "ui/DialogLaunchers.h"
#include "ui/UiClock.h"

#include <set>

namespace
{
/** How the preset display flashes when a preset has loaded. */
struct PresetFlash
{
    static constexpr float peakAlpha = 0.4f;
    // The flash fades in over 50 ms and out over 300 ms, peaking at 40% white.
    static constexpr int inMs = 50;
    static constexpr int outMs = 300;
};

// This is passed to the processor's suppressModifiedTracking before each load.
constexpr int loadTrackingPauseMs = 250;
constexpr int browserFadeMs = 250;
// The browser is pinned to its place once more, 1 ms after it opens.
constexpr int browserSettleDelayMs = 1;

const juce::String deleteTitle ("Delete Preset");
} // namespace

//==============================================================================
WindowPresets::WindowPresets (OrvanelAudioProcessor& owner, juce::Component& parent, TopBar& bar, EditorCallouts& windowCallouts,
                              DeferredCalls& calls, const std::atomic<bool>& windowClosing, std::function<void()> restackWindow,
                              std::function<void()> afterLoading)
    : processor (owner),
      presetStore (&owner.getPresetStore()),
      window (parent),
      topBar (bar),
      callouts (windowCallouts),
      deferredCalls (calls),
      closing (windowClosing),
      restack (std::move (restackWindow)),
      onLoaded (std::move (afterLoading))
{
    // The overlay stays hidden until a load flashes it.
    presetFlashOverlay.setVisible (false);
    presetFlashOverlay.setFillColour (juce::Colours::white);
    presetFlashOverlay.setCornerRadius (0.0f);
}

void WindowPresets::addTo (juce::Component& parent)
{
    parent.addChildComponent (presetFlashOverlay);
}

//==============================================================================
// The cached list and its orders: the disk is read only here.
void WindowPresets::refreshPresetList()
{
    if (presetStore == nullptr)
        return;

    // The list counts as valid even when it is empty, and it stays valid until the next explicit
    // refresh.
    presetEntries = PresetListOrdering::makeEntryList (presetStore->listPresets());
    presetListValid = true;
}

bool WindowPresets::isFactoryPreset (const juce::String& presetPath)
{
    return PresetListOrdering::isFactoryPreset (presetPath);
}

bool WindowPresets::splitPresetCategory (const juce::String& presetPath, juce::String& category, juce::String& name)
{
    return PresetListOrdering::splitPresetCategory (presetPath, category, name);
}

WindowPresets::PresetSections WindowPresets::buildPresetCategoryMap() const
{
    return PresetListOrdering::buildSections (presetEntries);
}

std::vector<juce::String> WindowPresets::buildPresetMenuOrder() const
{
    return PresetListOrdering::buildMenuOrder (presetEntries);
}

//==============================================================================
void WindowPresets::togglePresetBrowser()
{
    if (closing)
        return;

    // A second press closes the open browser and blocks reopening for a short time, so the press
    // that closed it cannot open it again straight away.
    if (callouts.getPresetCallout() != nullptr)
    {
        callouts.closePresetBrowser();
        blockMenuReopen();
        return;
    }

    if (! isMenuReopenBlocked())
        openPresetBrowser();
}

bool WindowPresets::isMenuReopenBlocked() const
{
    return tovrin::ui::UiClock::millisecondCounter() < reopenBlockedUntilMs;
}

void WindowPresets::blockMenuReopen()
{
    reopenBlockedUntilMs = tovrin::ui::UiClock::millisecondCounter() + (juce::uint32) TovDialog::PresetCalloutMetrics::reopenBlockMs;
}

void WindowPresets::openPresetBrowser()
{
    using namespace TovDialog;

    if (closing)
        return;

    // Any other callout is closed before the browser opens.
    callouts.dismissCallout();

    if (! presetListValid)
        refreshPresetList();

    const auto activePath = processor.getSlotPresetPath (processor.getActiveSlot());
    auto rows = buildPresetCalloutRows (buildPresetCategoryMap(), activePath);
    const auto canDeleteCurrent = ! isFactoryPreset (activePath);
    // The height counts only the rows that are visible under the current expansion. The content
    // gets a pointer to categoryExpanded, so expanding a category carries over to the next
    // opening.
    const auto height = presetCalloutHeight ((int) visiblePresetCalloutRows (rows, categoryExpanded).size());

    // The browser's actions first close the browser, then open their dialog; every row's
    // action checks that the window still exists.
    const auto afterClosingTheBrowser = [this] (void (WindowPresets::*openDialog)())
    {
        return whileAlive (window, [this, openDialog]
        {
            if (callouts.getPresetCallout() != nullptr)
                callouts.closePresetBrowser();
            (this->*openDialog)();
        });
    };

    auto content = std::make_unique<PresetCalloutContent> (
        std::move (rows),
        [this, safeWindow = juce::Component::SafePointer<juce::Component> (&window)] (const juce::String& presetPath)
        {
            if (safeWindow != nullptr)
                loadPresetById (presetPath);
        },
        afterClosingTheBrowser (&WindowPresets::showSavePresetDialog),
        afterClosingTheBrowser (&WindowPresets::confirmDeletePreset),
        canDeleteCurrent,
        &categoryExpanded,
        whileAlive (window, [this] { callouts.closePresetBrowser(); }));

    // The three navigation buttons stay lit while the browser hangs from them.
    topBar.lockNavigationHover();

    const auto bar = topBar.getPresetBarBounds();
    const auto x = bar.getX();
    const auto y = bar.getBottom() + PresetCalloutMetrics::gapBelowTopBar;
    const auto width = bar.getWidth();

    content->setSize (width, height);
    auto* contentComponent = content.get();

    // The box is anchored on a rectangle 1 pixel high, just under the bar, and is then given its
    // exact size and position.
    auto& box = callouts.launchPresetCallout (std::move (content), { x, y, width, 1 });
    contentComponent->setPreferredWidth (juce::jmax (width, 1));

    // The point is moved into the coordinates of the box's parent, or into screen coordinates when
    // the box sits on the desktop.
    const auto topLeft = box.getParentComponent() != nullptr
                       ? box.getParentComponent()->getLocalPoint (&window, juce::Point<int> (x, y))
                       : window.localPointToGlobal (juce::Point<int> (x, y));
    box.setSize (width, height);
    box.setTopLeftPosition (topLeft);
    contentComponent->setFixedTopLeft (topLeft);
    pinAndFadeInPresetBrowser (box, topLeft);

    if (restack != nullptr)
        restack();
}

void WindowPresets::pinAndFadeInPresetBrowser (juce::CallOutBox& box, juce::Point<int> topLeft)
{
    juce::Component::SafePointer<juce::Component> safeBox (&box);
    // The box is pinned again after it settles and fades in from fully transparent. The delayed
    // call does nothing if the box is gone by then.
    deferredCalls.callAfter (browserSettleDelayMs, [safeBox, topLeft]
    {
        if (safeBox != nullptr)
            safeBox->setTopLeftPosition (topLeft);
    });

    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, browserFadeMs);
}

void WindowPresets::stepPreset (int direction)
{
    if (! presetListValid)
        refreshPresetList();

    if (presetStore == nullptr || presetEntries.empty())
        return;

    const auto order = buildPresetMenuOrder();
    if (order.empty())
        return;

    // A blank path is looked up as "Factory/Default".
    auto current = processor.getSlotPresetPath (processor.getActiveSlot()).trim();
    if (current.isEmpty())
        current = "Factory/Default";

    const auto n = (int) order.size();
    int i = -1;
    // If a path appears twice in the list, its last position is used.
    for (int k = 0; k < n; ++k)
        if (order[(size_t) k] == current)
            i = k;

    // A path that is not in the list steps as if from the first entry.
    const auto step = direction < 0 ? -1 : 1;
    const auto from = std::max (i, 0);
    // The index wraps in both directions. With 5 entries, at (5) gives entry 0 and at (-1) gives
    // entry 4.
    const auto at = [&order, n] (int index) -> const juce::String& { return order[(size_t) (((index % n) + n) % n)]; };

    // A preset that does not load is passed over: the step goes on in its direction, wrapping,
    // to the next one that does, reading each file at most once. Only when none loads does the
    // load's own fallback decide, told which presets have failed already.
    std::set<juce::String> failed;

    // With k up to n, every entry is tried once, and the current entry itself comes last. Example:
    // from 4 of 5 stepping forward tries 0, 1, 2, 3, then 4.
    for (int k = 1; k <= n; ++k)
    {
        const auto& candidate = at (from + k * step);

        if (tryLoadPreset (candidate))
            return;

        failed.insert (candidate);
    }

    // The fallback starts from the first neighbour tried and already knows that every tried path
    // failed.
    loadWithFallbacks (at (from + step), std::move (failed));
}

//==============================================================================
std::vector<juce::String> WindowPresets::listedPresetIds()
{
    if (! presetListValid)
        refreshPresetList();

    std::vector<juce::String> ids;
    ids.reserve (presetEntries.size());
    for (const auto& entry : presetEntries)
        ids.push_back (entry.id);
    return ids;
}

juce::String WindowPresets::currentPresetPath() const
{
    return processor.getSlotPresetPath (processor.getActiveSlot()).trim();
}

void WindowPresets::loadPresetById (const juce::String& presetPath)
{
    loadWithFallbacks (presetPath, {});
}

void WindowPresets::loadWithFallbacks (const juce::String& presetPath, std::set<juce::String> failed)
{
    if (presetStore == nullptr)
        return;

    // A file that exists but does not load (unreadable, not a preset, hostile) is passed over like
    // a missing one, so the slot never names a preset that is not what it plays.
    const auto isUsable = [this, &failed] (const juce::String& path)
    {
        return failed.count (path) == 0 && PresetActionRules::isUsablePreset (presetStore, path);
    };

    std::vector<juce::String> listed;

    // Each failed load adds its path to failed, which isUsable then rejects, so a path that failed
    // is never tried again.
    for (;;)
    {
        auto path = PresetActionRules::choosePresetToLoad (presetPath, isUsable, {});

        // The first choice uses no list. The listed ids are read from disk only when that choice
        // finds nothing, and then only once.
        if (path.isEmpty())
        {
            if (listed.empty())
                listed = listedPresetIds();
            path = PresetActionRules::choosePresetToLoad (presetPath, isUsable, listed);
        }

        if (path.isEmpty())
        {
            // When no preset is usable, the slot is only given the fallback path: nothing is
            // loaded.
            processor.notePresetLoaded (processor.getActiveSlot(), PresetActionRules::fallbackPresetPath (isUsable, listedPresetIds()));
            updatePresetNameDisplay();
            return;
        }

        if (tryLoadPreset (path))
            return;

        failed.insert (path);
    }
}

bool WindowPresets::tryLoadPreset (const juce::String& path)
{
    // The slot and the bypass state are read before the load, so the path is noted on the slot
    // that was live and the bypass can be compared afterwards.
    const auto slot = processor.getActiveSlot();
    const auto bypass = processor.getParameterState().getParameter (ID::bypassOn);
    const auto bypassWasOn = bypass != nullptr && bypass->getValue() > 0.5f;

    if (callouts.getPresetCallout() != nullptr)
        callouts.closePresetBrowser();

    processor.suppressModifiedTracking (loadTrackingPauseMs);

    // On false, nothing below runs: there is no flash, no path noted and no display update.
    if (! presetStore->loadPresetFile (presetStore->resolvePresetFile (path)))
        return false;

    // The store keeps the live bypass; should a load ever change it, it goes back, as a
    // gesture the host can see.
    if (bypass != nullptr && (bypass->getValue() > 0.5f) != bypassWasOn)
    {
        bypass->beginChangeGesture();
        bypass->setValueNotifyingHost (bypassWasOn ? 1.0f : 0.0f);
        bypass->endChangeGesture();
    }

    // The overlay covers the preset display and flashes once. restack then puts the window's
    // stacking order back.
    presetFlashOverlay.setBounds (topBar.getPresetDisplay().getBounds());
    presetFlashOverlay.toFront (false);
    presetFlashOverlay.flash (PresetFlash::peakAlpha, PresetFlash::inMs, PresetFlash::outMs, 1);
    if (restack != nullptr)
        restack();

    processor.notePresetLoaded (slot, path);

    if (onLoaded != nullptr)
        onLoaded();

    topBar.getPresetDisplay().fadeOutHover();
    updatePresetNameDisplay();
    return true;
}

juce::String WindowPresets::findFallbackPresetId()
{
    // The default preset is preferred whenever it is usable. Otherwise the first usable fallback
    // drawn from the listed ids is used.
    const auto isUsable = [this] (const juce::String& path) { return PresetActionRules::isUsablePreset (presetStore, path); };

    if (isUsable (PresetActionRules::defaultPresetPath))
        return PresetActionRules::defaultPresetPath;

    return PresetActionRules::fallbackPresetPath (isUsable, listedPresetIds());
}

void WindowPresets::updatePresetNameDisplay()
{
    // These ids come from the cached entries only, so updating the display never reads the disk,
    // unlike listedPresetIds.
    std::vector<juce::String> ids;
    ids.reserve (presetEntries.size());
    for (const auto& entry : presetEntries)
        ids.push_back (entry.id);

    const auto text = PresetActionRules::presetDisplayText (
        currentPresetPath(), presetListValid, ids, processor.isSlotModified (processor.getActiveSlot()));

    topBar.showPresetName (text);
}

//==============================================================================
void WindowPresets::showSavePresetDialog()
{
    if (closing)
        return;

    if (! presetListValid)
        refreshPresetList();

    TovDialog::showPresetNameDialog (&window, "Save Preset", "Enter a name for the new preset",
                                     PresetActionRules::initialSaveName (currentPresetPath()),
                                     [this, safeWindow = juce::Component::SafePointer<juce::Component> (&window)]
                                     (int result, const juce::String& text)
                                     {
                                         if (safeWindow != nullptr)
                                             trySavePreset (result, text);
                                     });
}

void WindowPresets::trySavePreset (int result, const juce::String& text)
{
    // Any answer other than confirm only repaints the window.
    if (result != TovDialog::confirmResult)
    {
        window.repaint();
        return;
    }

    juce::String cleanName, error;

    // A name that already belongs to a user preset file asks before it is overwritten. The
    // overwrite runs only if the window still exists and the answer is confirm.
    if (presetStore != nullptr && sanitisePresetName (text, cleanName, error))
    {
        if (presetStore->userPresetFile (cleanName).existsAsFile())
        {
            TovDialog::showConfirmDialog (&window, "Overwrite Preset",
                                          "\"" + cleanName + "\" already exists. Overwrite it?",
                                          "OVERWRITE", "CANCEL",
                                          [this, safeWindow = juce::Component::SafePointer<juce::Component> (&window), cleanName]
                                          (int answer)
                                          {
                                              if (safeWindow == nullptr || answer != TovDialog::confirmResult)
                                                  return;
                                              savePresetAs (cleanName);
                                              window.repaint();
                                          });
            return;
        }

        savePresetAs (cleanName);
        window.repaint();
        return;
    }

    // This also appears when there is no store, or when the name is refused without a message.
    TovDialog::showConfirmDialog (&window, "Invalid Name",
                                  error.isNotEmpty() ? error
                                                     : juce::String ("This preset name can't be used. Please choose another name."),
                                  "OK", {}, nullptr);
    window.repaint();
}

void WindowPresets::savePresetAs (const juce::String& cleanedName)
{
    if (presetStore == nullptr)
        return;

    juce::String savedPath;
    const auto result = presetStore->saveUserPreset (cleanedName, savedPath);

    // A code of 0 means success: the list is read again and the saved file is loaded, so the slot
    // now names the new preset.
    if (result.code == 0)
    {
        refreshPresetList();
        loadPresetById (savedPath);
        return;
    }

    // Any other code picks the title and message shown to the user.
    const auto texts = PresetActionRules::saveFailureTexts (result.code);
    TovDialog::showConfirmDialog (&window, texts.title, texts.message, "OK", {}, nullptr);
}

//==============================================================================
void WindowPresets::confirmDeletePreset()
{
    if (closing)
        return;

    if (! presetListValid)
        refreshPresetList();

    const auto current = currentPresetPath();

    // A blank path and a factory path are both turned away with a message before any question is
    // asked.
    if (current.isEmpty())
    {
        TovDialog::showConfirmDialog (&window, deleteTitle, "No preset selected. Select a preset to delete.", "OK", {}, nullptr);
        return;
    }

    if (isFactoryPreset (current))
    {
        TovDialog::showConfirmDialog (&window, deleteTitle, "Factory presets cannot be deleted.", "OK", {}, nullptr);
        return;
    }

    // The answer deletes the preset this question names, even if the slot moves on meanwhile
    // (a host restoring its state, a slot switch).
    TovDialog::showConfirmDialog (&window, deleteTitle, PresetActionRules::deleteQuestion (current), "Delete", "Cancel",
                                  [this, safeWindow = juce::Component::SafePointer<juce::Component> (&window), current] (int result)
                                  {
                                      if (safeWindow != nullptr)
                                          deletePreset (result, current);
                                  });
}

void WindowPresets::deletePreset (int result, const juce::String& askedPresetPath)
{
    if (result != TovDialog::confirmResult)
    {
        window.repaint();
        return;
    }

    const auto reportFailure = [this]
    {
        TovDialog::showConfirmDialog (&window, deleteTitle, "We couldn't delete this preset. Please try again.", "OK", {}, nullptr);
    };

    juce::File file;
    // alreadyGone counts as success. notDeletable only repaints. refused, or a failed file delete,
    // reports the failure and leaves the list as it was.
    switch (PresetActionRules::checkPresetDeletion (presetStore, askedPresetPath, file))
    {
        case PresetActionRules::DeleteVerdict::notDeletable:
            window.repaint();
            return;

        case PresetActionRules::DeleteVerdict::refused:
            reportFailure();
            return;

        case PresetActionRules::DeleteVerdict::deleteFile:
            if (! file.deleteFile())
            {
                reportFailure();
                return;
            }
            break;

        case PresetActionRules::DeleteVerdict::alreadyGone:
            break;
    }

    // The list is read again so the deleted entry leaves both the browser and the stepping order.
    refreshPresetList();

    // The slot falls back to the default only when it still plays the preset just deleted; a
    // slot that has moved on keeps its sound.
    if (currentPresetPath() == askedPresetPath.trim())
        loadPresetById (PresetActionRules::defaultPresetPath);
    else
        updatePresetNameDisplay();

    window.repaint();
}
