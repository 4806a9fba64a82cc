#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace TovDialog
{

/** Look-and-feel of the in-window dialogs: the embedded typefaces, a rounded dark text field with
    a white outline only while it has focus, and no window chrome. */
class TovDialogLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TovDialogLookAndFeel();

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    juce::Font getPopupMenuFont() override;   // the name field's right-click menu
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawResizableWindowBorder (juce::Graphics&, int, int, const juce::BorderSize<int>&,
                                    juce::ResizableWindow&) override {}
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int, int, int, int,
                                     const juce::Image*, bool) override {}
};

} // namespace TovDialog
