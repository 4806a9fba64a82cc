/*
 * Shows one row per LFO waveform and marks the current one twice: with the selected look and with
 * a pink dot drawn over the rows. A click on a row goes through choose, which runs onChoice and
 * then closes the menu, either through onDismiss or, when none is set, through the CallOutBox
 * found among its parents. Each step checks that the menu still exists, because the choice may
 * delete it.
 */
#include "editor/WaveformMenu.h"

#include "editor/MenuRow.h"
#include "ui/Palette.h"

namespace TovDialog
{
// The index is clamped so that it always names a real row: -1 becomes 0, and anything past the end
// becomes the last waveform. getMarkArea relies on this.
WaveformMenu::WaveformMenu (int currentWaveform, std::function<void (int)> choiceAction, std::function<void()> dismissAction)
    : currentIndex (juce::jlimit (0, numWaveforms - 1, currentWaveform)),
      onChoice (std::move (choiceAction)),
      onDismiss (std::move (dismissAction))
{
    for (int i = 0; i < numWaveforms; ++i)
    {
        auto entry = MenuRow::make (waveformNames[(size_t) i]);
        addAndMakeVisible (*entry);
        MenuRow::style (*entry, i == 0, i == numWaveforms - 1);
        entry->setSelected (i == currentIndex);
        // Each row captures its own index by value. The SafePointer ignores a click that arrives
        // after the menu is gone.
        entry->onClick = [safeThis = juce::Component::SafePointer<WaveformMenu> (this), i]
        {
            if (safeThis != nullptr)
                safeThis->choose (i);
        };
        entryButtons.push_back (std::move (entry));
    }
}

WaveformMenu::~WaveformMenu() = default;

void WaveformMenu::choose (int index)
{
    // This is taken before the choice runs, so it can tell afterwards whether the menu survived.
    const juce::Component::SafePointer<WaveformMenu> safeThis (this);

    // The choice may delete the menu and this very handler with it.
    if (auto choice = onChoice)
        choice (index);

    if (safeThis == nullptr)
        return;

    // The handler is copied to a local, so it stays valid even if dismissing deletes the menu.
    if (auto dismiss = onDismiss)
    {
        dismiss();
        return;
    }

    // No fade: the pick is made, the box goes.
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
    {
        if (auto* box = dynamic_cast<juce::CallOutBox*> (parent))
        {
            box->dismiss();
            return;
        }
    }
}

juce::Rectangle<float> WaveformMenu::getMarkArea() const
{
    // Example: a row whose right edge is 160 and whose centre Y is 16 gives an 8 by 8 dot centred
    // at (140, 16), that is, from 136 to 144 across.
    constexpr float diameter = 8.0f, rightInset = 20.0f;
    const auto row = entryButtons[(size_t) currentIndex]->getBounds().toFloat();
    return juce::Rectangle<float> (diameter, diameter).withCentre ({ row.getRight() - rightInset, row.getCentreY() });
}

void WaveformMenu::paintOverChildren (juce::Graphics& g)
{
    g.setColour (Palette::accentPink);
    g.fillEllipse (getMarkArea());
}

void WaveformMenu::resized()
{
    // MenuRow::layOut takes raw pointers, so the owned rows are lent to it here.
    std::vector<BarButton*> rows;
    for (auto& entry : entryButtons)
        rows.push_back (entry.get());

    MenuRow::layOut (rows, getLocalBounds());
}
} // namespace TovDialog
