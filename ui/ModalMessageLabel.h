#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovrin::ui
{

/** The message paragraph of the in-window dialogs: centred, wrapped on character boundaries,
    centred vertically when it fits, otherwise scrolled by a thin bar on the right and the mouse
    wheel. The right-hand 14 pixels always stay free for that bar. */
class ModalMessageLabel : public juce::Label,
                          private juce::ScrollBar::Listener
{
public:
    static constexpr int scrollBarGutter = 14;
    static constexpr int scrollBarWidth = 10;

    ModalMessageLabel();
    ~ModalMessageLabel() override;

    /** Height in pixels that the message needs when the label is width pixels wide. */
    int getTextHeightForWidth (int width) const;

    /** Lays the text out again, for instance after setFont, which Label does not report. */
    void updateLayout();

    juce::ScrollBar& getScrollBar() noexcept            { return scrollBar; }
    const juce::TextLayout& getLayout() const noexcept  { return layout; }

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

protected:
    void textWasChanged() override;

private:
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;
    juce::TextLayout makeLayout (int width) const;

    juce::TextLayout layout;
    juce::ScrollBar scrollBar { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalMessageLabel)
};

} // namespace tovrin::ui
