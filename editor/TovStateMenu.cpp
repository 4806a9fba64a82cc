/*
 * Builds the four rows of an A/B slot menu as children and gives each row a click that runs its
 * own action and then the dismiss action, provided the menu still exists. The paste row is
 * disabled unless the caller allows paste, and resized lets MenuRow stack the rows.
 */
#include "editor/TovStateMenu.h"

#include "editor/MenuRow.h"
#include "ui/Typefaces.h"

namespace TovDialog
{
TovStateMenu::TovStateMenu (const juce::String& copyLabel, bool pasteEnabled, Action copyToOther, Action copy,
                            Action paste, Action reset, Action dismiss)
    : copyToOtherButton (copyLabel, montserratMediumFontStrict (MenuRow::fontHeight)),
      copyButton ("Copy state", montserratMediumFontStrict (MenuRow::fontHeight)),
      pasteButton ("Paste state", montserratMediumFontStrict (MenuRow::fontHeight)),
      resetButton ("Reset to default", montserratMediumFontStrict (MenuRow::fontHeight)),
      onDismiss (std::move (dismiss))
{
    setOpaque (false);

    // The first and last flags tell MenuRow::style which rows close the top and bottom of the
    // menu.
    wireRow (copyToOtherButton, std::move (copyToOther), true, false);
    wireRow (copyButton, std::move (copy), false, false);
    wireRow (pasteButton, std::move (paste), false, false);
    wireRow (resetButton, std::move (reset), false, true);

    pasteButton.setEnabled (pasteEnabled);
}

TovStateMenu::~TovStateMenu() = default;

void TovStateMenu::wireRow (BarButton& row, Action action, bool isFirst, bool isLast)
{
    addAndMakeVisible (row);
    MenuRow::style (row, isFirst, isLast);

    // A SafePointer captures the menu, so a click that arrives after the menu is deleted does not
    // touch it.
    row.onClick = [safeThis = juce::Component::SafePointer<TovStateMenu> (this), action = std::move (action)]
    {
        // The action may close the window that holds the menu, and with it this very lambda:
        // from here on only locals are touched.
        auto menu = safeThis;
        auto run = action;

        if (run)
            run();

        // The dismiss action runs only if the action left the menu alive. It is copied to a local
        // before the call, for the same reason the action was.
        if (menu != nullptr)
            if (auto dismiss = menu->onDismiss)
                dismiss();
    };
}

void TovStateMenu::resized()
{
    MenuRow::layOut ({ &copyToOtherButton, &copyButton, &pasteButton, &resetButton }, getLocalBounds());
}
} // namespace TovDialog
