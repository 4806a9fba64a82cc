/*
 * Implements the preset browser call-out: a list box that tracks which row the mouse is over, and
 * the component that is both that list's parent and its model. The constructor records every
 * header as open unless the expansion map already knows it, then derives visibleRows from allRows.
 * Each fold or unfold runs rebuildVisibleRows, which refilters the rows, resizes the call-out and
 * reselects the current preset. Clicks go through listBoxItemClicked to the chosen, save or delete
 * callback and then to onClose. Each step is guarded by a SafePointer, since a callback may
 * destroy the component.
 */
#include "editor/PresetCalloutContent.h"

#include "core/PresetStore.h"
#include "ui/SoftPanel.h"
#include "ui/Typefaces.h"

namespace TovDialog
{

//==============================================================================
HoverListBox::~HoverListBox()
{
    // Removes the listener that resized() added to the viewed content, so the content stops
    // calling into this list once it is destroyed.
    if (listeningToContent)
        if (auto* content = getViewport()->getViewedComponent())
            content->removeMouseListener (this);
}

void HoverListBox::resized()
{
    juce::ListBox::resized();

    // Rows are components of their own: listening to the viewport's content is what makes the
    // list see the mouse move over them.
    if (! listeningToContent)
        if (auto* content = getViewport()->getViewedComponent())
        {
            // Registered only once, and with true so that events from the row components nested
            // inside the content also arrive here.
            content->addMouseListener (this, true);
            listeningToContent = true;
        }
}

void HoverListBox::updateHoveredRow (const juce::MouseEvent& event)
{
    // Events may come from the content or from a row component, so the position is first converted
    // into list coordinates.
    const auto e = event.getEventRelativeTo (this);
    int row = -1;

    // Outside the list's width, or with no row height, the mouse counts as over no row (-1).
    if (e.x >= 0 && e.x < getWidth() && getRowHeight() > 0)
    {
        auto* view = getViewport();
        // Adds the scroll offset and removes the viewport's own top, so y counts from the first
        // row. With 28 px rows, a viewport at y 0 scrolled by 28 and the mouse at y 70 give 98,
        // which is row 3.
        const auto y = e.y + view->getViewPositionY() - view->getY();
        row = y >= 0 ? y / getRowHeight() : -1;

        // Rows past the model's count, such as empty space under a short list, count as no row.
        if (getModel() == nullptr || row >= getModel()->getNumRows())
            row = -1;
    }

    // An unchanged row needs no repaint.
    if (row == hoveredRow)
        return;

    const auto previous = hoveredRow;
    hoveredRow = row;

    // The old row and the new row both repaint, so the old hover fill is cleared and the new one
    // is drawn.
    if (previous >= 0)
        repaintRow (previous);
    if (row >= 0)
        repaintRow (row);
}

void HoverListBox::mouseMove (const juce::MouseEvent& e)    { updateHoveredRow (e); }
void HoverListBox::mouseDrag (const juce::MouseEvent& e)    { updateHoveredRow (e); }

void HoverListBox::mouseExit (const juce::MouseEvent&)
{
    // Leaving clears the hover and repaints only the row that had it.
    if (hoveredRow != -1)
    {
        const auto previous = hoveredRow;
        hoveredRow = -1;
        repaintRow (previous);
    }
}

void HoverListBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The viewport already scrolls for wheel events over its content; taking them here as well
    // (we listen to the content) would scroll twice.
    if (auto* content = getViewport()->getViewedComponent())
        if (e.eventComponent == content || content->isParentOf (e.eventComponent))
            return;

    // Wheel events on the list outside its viewed content still scroll in the usual way.
    juce::ListBox::mouseWheelMove (e, wheel);
}

//==============================================================================
const juce::String PresetCalloutContent::shippedPresetsNotice (
    "Some factory presets couldn't be updated. If this continues, contact support.");

// Takes ownership of the rows and callbacks. expansionToUse may be null, and then the component's
// own map is used.
PresetCalloutContent::PresetCalloutContent (std::vector<PresetCalloutRow> rows,
                                            std::function<void (const juce::String&)> presetChosen,
                                            std::function<void()> save,
                                            std::function<void()> remove,
                                            bool deleteAllowed,
                                            PresetExpansionMap* expansionToUse,
                                            std::function<void()> close)
    : allRows (std::move (rows)),
      expansion (expansionToUse),
      onClose (std::move (close)),
      onPresetChosen (std::move (presetChosen)),
      onSave (std::move (save)),
      onDelete (std::move (remove)),
      canDeleteCurrent (deleteAllowed)
{
    // The height and scroll arithmetic elsewhere also uses PresetCalloutMetrics::rowHeight, so the
    // list must use the same value.
    list.setRowHeight (PresetCalloutMetrics::rowHeight);
    list.setMultipleSelectionEnabled (false);
    // The transparent background and outline let the raised panel drawn by paint() show through
    // the list.
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    list.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (Colours::scrollThumb));
    list.getVerticalScrollBar().setColour (juce::ScrollBar::trackColourId, juce::Colour (Colours::scrollTrack));
    addAndMakeVisible (list);
    setOpaque (false);
    setWantsKeyboardFocus (true);

    // Headers not yet in the map are stored as open. Headers already there keep their stored
    // state, so a shared map keeps any earlier folding.
    auto& map = expansionMap();
    for (const auto& row : allRows)
        if (row.kind == PresetRowKind::header && map.find (row.key()) == map.end())
            map[row.key()] = true;

    rebuildVisibleRows();

    // The current preset is selected at once. selectCurrentOnLayout then asks resized() to select
    // it again and scroll to it once the list has its real size.
    if (const auto current = firstCurrentPresetRow (visibleRows); current >= 0)
    {
        list.selectRow (current, true, true);
        selectCurrentOnLayout = true;
    }
}

PresetCalloutContent::~PresetCalloutContent()
{
    // Clears the list's pointer to this component, its model, before destruction goes on.
    list.setModel (nullptr);
}

PresetExpansionMap& PresetCalloutContent::expansionMap() const
{
    // Falls back to ownExpansion, which is mutable so that this const accessor can hand it out for
    // writing.
    return expansion != nullptr ? *expansion : ownExpansion;
}

bool PresetCalloutContent::isExpanded (const PresetCalloutRow& row) const
{
    return isRowExpanded (row, expansionMap());
}

void PresetCalloutContent::selectFirstCurrentRow()
{
    // When no current preset is visible (none is marked, or its category is folded), any old
    // selection is cleared.
    if (const auto current = firstCurrentPresetRow (visibleRows); current >= 0)
        list.selectRow (current, true, true);
    else
        list.deselectAllRows();
}

void PresetCalloutContent::rebuildVisibleRows()
{
    auto* viewport = list.getViewport();
    // updateContent and sizeToFit can move the view, so the scroll position is saved here and
    // restored afterwards.
    const auto scrollPosition = viewport->getViewPosition();

    visibleRows = visiblePresetCalloutRows (allRows, expansionMap());
    list.updateContent();
    sizeToFit();
    viewport->setViewPosition (scrollPosition);

    selectFirstCurrentRow();
    repaint();
}

void PresetCalloutContent::setFixedTopLeft (juce::Point<int> topLeft)
{
    fixedTopLeft = topLeft;
    hasFixedTopLeft = true;
}

void PresetCalloutContent::sizeToFit()
{
    // The height follows the visible row count, capped at 14 rows: 20 rows give 28 * 14 + 8 = 400
    // px. The width is preferredWidth when set, else the current width.
    const auto h = presetCalloutHeight ((int) visibleRows.size());
    const auto w = preferredWidth > 0 ? preferredWidth : getWidth();

    auto* box = findParentComponentOfClass<juce::CallOutBox>();

    // Until the content sits inside a call-out box, only its own size changes.
    if (box == nullptr)
    {
        setSize (w, h);
        return;
    }

    // Without a fixed top-left, the box's current position is the one kept.
    const auto target = hasFixedTopLeft ? fixedTopLeft : box->getPosition();

    // Sizes are only set when they differ, so an unchanged size causes no extra resize.
    if (getWidth() != w || getHeight() != h)
        setSize (w, h);
    if (box->getWidth() != w || box->getHeight() != h)
        box->setSize (w, h);

    // The box re-centres itself on its target whenever the content changes size; it must stay
    // put under the top bar instead, now and once more after that settles.
    box->setTopLeftPosition (target);

    // The deferred call holds a SafePointer, so it does nothing if the box has been deleted by
    // then.
    juce::Component::SafePointer<juce::CallOutBox> safeBox (box);
    deferredCalls.callAfter (1, [safeBox, target]
    {
        if (safeBox != nullptr)
            safeBox->setTopLeftPosition (target);
    });
}

void PresetCalloutContent::toggleCategory (const PresetCalloutRow& header)
{
    // Flips the stored state; a missing key counts as open, so the first click folds. It then
    // refilters and scrolls the clicked header to the top.
    const auto key = header.key();
    expansionMap()[key] = ! isExpanded (header);
    rebuildVisibleRows();
    scrollToHeader (key);
}

void PresetCalloutContent::scrollToHeader (const juce::String& key)
{
    if (key.isEmpty() || visibleRows.empty())
        return;

    for (size_t i = 0; i < visibleRows.size(); ++i)
    {
        const auto& row = visibleRows[i];

        if (row.kind == PresetRowKind::header && row.key() == key)
        {
            auto* viewport = list.getViewport();
            // Puts the header at the top of the view: with 28 px rows, the header at index 3 goes
            // to y 84.
            viewport->setViewPosition (viewport->getViewPositionX(), (int) i * PresetCalloutMetrics::rowHeight);
            return;
        }
    }
}

void PresetCalloutContent::closeCallout()
{
    juce::Component::SafePointer<PresetCalloutContent> self (this);

    if (self != nullptr && onClose != nullptr)
    {
        // A copy of onClose is called, so the function object stays alive even if the call
        // destroys this component and its members.
        auto close = onClose;
        close();
    }
}

//==============================================================================
void PresetCalloutContent::paint (juce::Graphics& g)
{
    // The whole background is one raised panel with rounded corners. The rows draw on top of it
    // through the transparent list.
    auto style = PanelStyle::fromBaseColour (juce::Colour (Colours::panelBase));
    style.cornerRadius = panelCornerRadius;
    drawRaisedPanel (g, getLocalBounds().toFloat(), style);
}

void PresetCalloutContent::resized()
{
    // Half the metrics padding goes on each side, 4 px, so content 300 px wide gives a list 292 px
    // wide.
    const auto padding = PresetCalloutMetrics::padding / 2;
    const auto innerWidth = juce::jmax (getWidth() - 2 * padding, 0);
    const auto innerHeight = juce::jmax (getHeight() - 2 * padding, 0);

    // When the shipped presets failed to update, a notice takes the top of the panel, at most half
    // the inner height, and the list gets the rest.
    if (shippedPresetsFailed.load())
    {
        // The label is added lazily, the first time the notice is needed.
        if (noticeLabel.getParentComponent() != this)
            addAndMakeVisible (noticeLabel);

        noticeLabel.setVisible (true);
        noticeLabel.setFont (montserratMediumFont ((float) noticeFontHeight));
        noticeLabel.setColour (juce::Label::textColourId, juce::Colour (Colours::text));
        noticeLabel.setText (shippedPresetsNotice, juce::dontSendNotification);

        const auto noticeHeight = juce::jmin (noticeLabel.getTextHeightForWidth (innerWidth), innerHeight / 2);
        noticeLabel.setBounds (padding, padding, innerWidth, noticeHeight);
        noticeLabel.updateLayout();
        list.setBounds (padding, padding + noticeHeight, innerWidth, innerHeight - noticeHeight);
    }
    else
    {
        noticeLabel.setVisible (false);
        list.setBounds (padding, padding, innerWidth, innerHeight);
    }

    // This runs once, on the first layout after construction, when the list finally has its real
    // size.
    if (selectCurrentOnLayout)
    {
        selectCurrentOnLayout = false;

        if (const auto current = firstCurrentPresetRow (visibleRows); current >= 0)
        {
            list.selectRow (current, true, true);
            // The current preset shows as the second row, with its neighbour above for context.
            auto* viewport = list.getViewport();
            // For example, a current preset at row 5 scrolls the view to 112 px, so row 4 shows
            // first. At row 0 the view stays at the top.
            viewport->setViewPosition (viewport->getViewPositionX(),
                                       juce::jmax (current - 1, 0) * PresetCalloutMetrics::rowHeight);
        }
    }
}

//==============================================================================
int PresetCalloutContent::getNumRows()
{
    return (int) visibleRows.size();
}

void PresetCalloutContent::paintRowBackground (juce::Graphics& g, const PresetCalloutRow& row, int rowNumber,
                                               int width, int height, bool selected)
{
    const auto kind = row.kind;

    // Headers and separators never get a fill.
    if (kind != PresetRowKind::preset && kind != PresetRowKind::saveAction && kind != PresetRowKind::deleteAction)
        return;

    // The dark fill always marks the current preset, and marks the save or delete row while it is
    // selected. A disabled delete row never turns dark.
    const auto dark = (kind == PresetRowKind::preset && row.current)
                   || (kind == PresetRowKind::saveAction && selected)
                   || (kind == PresetRowKind::deleteAction && selected && canDeleteCurrent);

    juce::Colour fill;
    // Otherwise the row under the mouse, as the list reports it, gets the hover fill, and any
    // other row stays unfilled.
    if (dark)
        fill = juce::Colour (Colours::currentFill);
    else if (list.getHoveredRow() == rowNumber)
        fill = juce::Colour (Colours::hoverFill);
    else
        return;

    g.setColour (fill);
    // The fill is inset 4 px left and right and 2 px top and bottom, clamped at zero for very
    // small rows.
    g.fillRoundedRectangle (juce::Rectangle<int> (4, 2, juce::jmax (width - 8, 0), juce::jmax (height - 4, 0)).toFloat(),
                            rowCornerSize);
}

void PresetCalloutContent::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    // Row numbers outside visibleRows draw nothing.
    if (! juce::isPositiveAndBelow (rowNumber, (int) visibleRows.size()))
        return;

    const auto& row = visibleRows[(size_t) rowNumber];
    paintRowBackground (g, row, rowNumber, width, height, rowIsSelected);

    // Taking 20 px from the row width leaves a 10 px margin on each side.
    const auto textWidth = juce::jmax (width - 20, 0);
    const auto rowHeight = juce::jmax (height, 0);
    const auto left = juce::Justification::centredLeft;

    switch (row.kind)
    {
        case PresetRowKind::header:
        {
            g.setFont (montserratBoldFontStrict ((float) headerFontHeight));
            g.setColour (juce::Colour (Colours::text));
            // The name stops 26 px short so it does not run into the folder icon. The icon is
            // drawn brighter when the category is open.
            g.drawText (row.name, 10, 0, textWidth - juce::jmin (textWidth, 26), rowHeight, left, true);
            drawPresetFolderIcon (g, juce::Rectangle<int> (textWidth - 10, 6, 20, juce::jmax (height - 12, 0)).toFloat(),
                                  isExpanded (row) ? 0.9f : 0.45f);
            break;
        }
        case PresetRowKind::preset:
        {
            g.setFont (montserratMediumFont ((float) presetFontHeight));
            g.setColour (juce::Colour (Colours::text));

            // The current preset gets a tick in the left margin, and its text starts past the
            // tick. Other presets are padded with spaces so their names roughly line up with the
            // ticked one.
            if (row.current)
            {
                const auto tickWidth = juce::jmin (textWidth, 16);
                drawPresetTick (g, juce::Rectangle<int> (12, 6, juce::jmax (tickWidth - 4, 0), juce::jmax (height - 12, 0)).toFloat());
                g.drawText ("  " + row.name, tickWidth + 10, 0, textWidth - tickWidth, rowHeight, left, true);
            }
            else
            {
                g.drawText ("       " + row.name, 10, 0, textWidth, rowHeight, left, true);
            }
            break;
        }
        case PresetRowKind::separator:
            g.setColour (juce::Colour (Colours::separator));
            g.drawLine (8.0f, (float) (height / 2), (float) (width - 8), (float) (height / 2), 1.0f);
            break;

        case PresetRowKind::saveAction:
        case PresetRowKind::deleteAction:
        {
            // Save is always enabled. Delete is enabled only when canDeleteCurrent is set;
            // otherwise it is drawn in disabledText.
            const auto enabled = row.kind == PresetRowKind::saveAction || canDeleteCurrent;
            g.setFont (montserratMediumFont ((float) presetFontHeight));
            g.setColour (juce::Colour (enabled ? Colours::text : Colours::disabledText));
            g.drawText (row.kind == PresetRowKind::saveAction ? "Save Preset" : "Delete Current Preset",
                        10, 0, textWidth, rowHeight, left, true);
            break;
        }
    }
}

void PresetCalloutContent::listBoxItemClicked (int rowNumber, const juce::MouseEvent&)
{
    if (! juce::isPositiveAndBelow (rowNumber, (int) visibleRows.size()))
        return;

    // Copies everywhere: each callback may delete this content.
    const auto row = visibleRows[(size_t) rowNumber];

    switch (row.kind)
    {
        // A header click folds or unfolds its category. The selection is cleared so the header
        // does not stay highlighted.
        case PresetRowKind::header:
            toggleCategory (row);
            list.deselectAllRows();
            break;

        case PresetRowKind::separator:
            list.deselectAllRows();
            break;

        case PresetRowKind::preset:
        {
            // Selects the row and reports the preset id. The call-out then closes, but only if the
            // callback left this component alive.
            list.selectRow (rowNumber, true, true);
            juce::Component::SafePointer<PresetCalloutContent> self (this);
            if (auto chosen = onPresetChosen)
                chosen (row.id);
            if (self != nullptr)
                self->closeCallout();
            break;
        }
        case PresetRowKind::saveAction:
        {
            juce::Component::SafePointer<PresetCalloutContent> self (this);
            if (auto save = onSave)
                save();
            if (self != nullptr)
                self->closeCallout();
            break;
        }
        case PresetRowKind::deleteAction:
        {
            juce::Component::SafePointer<PresetCalloutContent> self (this);
            // A disabled delete row still closes the call-out, but onDelete is not called.
            if (canDeleteCurrent)
                if (auto remove = onDelete)
                    remove();
            if (self != nullptr)
                self->closeCallout();
            break;
        }
    }
}

//==============================================================================
void drawPresetTick (juce::Graphics& g, juce::Rectangle<float> box)
{
    // A check mark through three points placed at fractions of the box, so it scales with the box.
    juce::Path tick;
    tick.startNewSubPath (box.getX() + 0.15f * box.getWidth(), box.getY() + 0.55f * box.getHeight());
    tick.lineTo (box.getX() + 0.4f * box.getWidth(), box.getY() + 0.8f * box.getHeight());
    tick.lineTo (box.getX() + 0.85f * box.getWidth(), box.getY() + 0.2f * box.getHeight());

    g.setColour (juce::Colours::white);
    g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawPresetFolderIcon (juce::Graphics& g, juce::Rectangle<float> box, float alpha)
{
    // The icon is a square whose side s is the smaller box dimension, centred in the box. Its
    // corners round by 18% of s, but never more than 3 px.
    const auto s = juce::jmin (box.getWidth(), box.getHeight());
    const auto d = box.getCentreX() - s * 0.5f;
    const auto f = box.getCentreY() - s * 0.5f;
    const auto r = juce::jmin (0.18f * s, 3.0f);
    // The body starts a third of the way down. The tab, drawn below, rises to 18% from the top
    // between 20% and 65% of the width.
    const auto top = f + 0.33f * s;
    const auto bottom = f + s;
    const auto right = d + s;

    juce::Path folder;
    folder.startNewSubPath (d + r, top);
    // The tab rises out of the top edge.
    folder.lineTo (d + 0.1f * s, top);
    folder.lineTo (d + 0.2f * s, f + 0.18f * s);
    folder.lineTo (d + 0.65f * s, f + 0.18f * s);
    folder.lineTo (d + 0.75f * s, top);
    folder.lineTo (right - r, top);
    folder.quadraticTo (right, top, right, top + r);
    folder.lineTo (right, bottom - r);
    folder.quadraticTo (right, bottom, right - r, bottom);
    folder.lineTo (d + r, bottom);
    folder.quadraticTo (d, bottom, d, bottom - r);
    folder.lineTo (d, top + r);
    folder.quadraticTo (d, top, d + r, top);
    folder.closeSubPath();

    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.strokePath (folder, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

} // namespace TovDialog
