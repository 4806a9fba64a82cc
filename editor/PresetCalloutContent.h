/*
 * Declares the preset browser call-out: a list box that knows the hovered row, and the component
 * that is both the list's parent and its model. The component keeps the full row list and the
 * subset the current folding shows. It reads folding from a caller-supplied map or from its own.
 * It reaches the rest of the editor only through the chosen, save, delete and close callbacks, and
 * fixes the colours, font sizes and corner radii its rows use.
 */
#pragma once

#include "editor/DeferredCalls.h"
#include "editor/PresetCalloutRows.h"
#include "ui/ModalMessageLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace TovDialog
{

/** A list box that knows which row the mouse is over, so that rows can draw a hover fill. */
class HoverListBox : public juce::ListBox
{
public:
    using juce::ListBox::ListBox;
    // Removes the mouse listener that resized() put on the viewed content.
    ~HoverListBox() override;

    // The index of the row under the mouse, or -1 when it is over none.
    int getHoveredRow() const noexcept { return hoveredRow; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    // The first time there is viewed content, this also attaches the list to it as a mouse
    // listener.
    void resized() override;

private:
    void updateHoveredRow (const juce::MouseEvent&);

    int hoveredRow = -1;
    // Set once resized() has registered on the content, so registering happens only once and the
    // destructor knows to undo it.
    bool listeningToContent = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverListBox)
};

/** The content of the preset browser call-out: category headers that fold, presets that load
    on a click, and the save and delete actions. */
class PresetCalloutContent : public juce::Component,
                             public juce::ListBoxModel
{
public:
    // ARGB values. The hover fill is partly transparent over the panel.
    struct Colours
    {
        static constexpr juce::uint32 panelBase = 0xFF4C4C4C;
        static constexpr juce::uint32 hoverFill = 0xD98E8E8E;
        static constexpr juce::uint32 currentFill = 0xFF1C1C1C;
        static constexpr juce::uint32 text = 0xFFFFFFFF;
        static constexpr juce::uint32 disabledText = 0xFF1C1C1C;
        static constexpr juce::uint32 separator = 0xFF000000;
        static constexpr juce::uint32 scrollThumb = 0x80FFFFFF;
        static constexpr juce::uint32 scrollTrack = 0xFF383838;
    };

    static constexpr float panelCornerRadius = 12.0f;
    static constexpr float rowCornerSize = 12.0f;
    static constexpr int noticeFontHeight = 14;
    static constexpr int headerFontHeight = 18;
    static constexpr int presetFontHeight = 17;

    // expansion may be null, and then folding is kept in the component's own map. canDeleteCurrent
    // decides whether the delete row is enabled.
    PresetCalloutContent (std::vector<PresetCalloutRow> rows,
                          std::function<void (const juce::String&)> onPresetChosen,
                          std::function<void()> onSave,
                          std::function<void()> onDelete,
                          bool canDeleteCurrent,
                          PresetExpansionMap* expansion,
                          std::function<void()> onClose);
    ~PresetCalloutContent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;

    // Refilters allRows through the expansion map, refreshes the list, resizes, and reselects the
    // current preset while keeping the scroll position.
    void rebuildVisibleRows();
    void sizeToFit();
    void toggleCategory (const PresetCalloutRow& header);
    void scrollToHeader (const juce::String& key);
    bool isExpanded (const PresetCalloutRow& row) const;
    void closeCallout();

    /** Where the enclosing call-out box must stay while the content changes size. */
    void setFixedTopLeft (juce::Point<int> topLeft);
    // At 0, sizeToFit keeps the current width.
    void setPreferredWidth (int width) noexcept { preferredWidth = width; }

    const std::vector<PresetCalloutRow>& getVisibleRows() const noexcept { return visibleRows; }
    bool canDelete() const noexcept { return canDeleteCurrent; }
    HoverListBox& getList() noexcept { return list; }
    tovrin::ui::ModalMessageLabel& getNoticeLabel() noexcept { return noticeLabel; }

    static const juce::String shippedPresetsNotice;

private:
    PresetExpansionMap& expansionMap() const;
    void paintRowBackground (juce::Graphics&, const PresetCalloutRow&, int rowNumber, int width, int height, bool selected);
    void selectFirstCurrentRow();

    tovrin::ui::ModalMessageLabel noticeLabel;
    // The rows the list shows. The list's row numbers index this vector.
    std::vector<PresetCalloutRow> visibleRows;
    std::vector<PresetCalloutRow> allRows;
    // Not owned by this component. When it is null, ownExpansion is used.
    PresetExpansionMap* expansion = nullptr;
    mutable PresetExpansionMap ownExpansion;
    std::function<void()> onClose;
    std::function<void (const juce::String&)> onPresetChosen;
    std::function<void()> onSave;
    std::function<void()> onDelete;
    bool canDeleteCurrent = false;
    // Used by sizeToFit only once hasFixedTopLeft is set.
    juce::Point<int> fixedTopLeft;
    bool hasFixedTopLeft = false;
    int preferredWidth = 0;
    // Set by the constructor when a current preset exists, so the first resized() selects it and
    // scrolls to it.
    bool selectCurrentOnLayout = false;
    // Declared after the state it reads, with this component as its model.
    HoverListBox list { "PresetList", this };
    // Holds the call that pins the call-out box once more after a resize settles.
    DeferredCalls deferredCalls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetCalloutContent)
};

/** The tick that marks the current preset, inside the given box. */
void drawPresetTick (juce::Graphics&, juce::Rectangle<float> box);

/** The folder icon of a category header, centred in the given box. */
void drawPresetFolderIcon (juce::Graphics&, juce::Rectangle<float> box, float alpha);

} // namespace TovDialog
