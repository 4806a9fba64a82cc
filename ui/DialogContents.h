#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/BarButton.h"
#include "ui/ModalMessageLabel.h"
#include "ui/TovDialogLookAndFeel.h"

#include <functional>

namespace TovDialog
{

/** Base of every dialog content: a raised panel that owns the dialog look-and-feel. The host
    borrows that look-and-feel, so the member must outlive all children, which is why it lives in
    this base and dies last. */
class TovModalContent : public juce::Component
{
public:
    TovModalContent();
    ~TovModalContent() override;

    /** Whether Return pressed in the dialog host confirms the dialog. */
    virtual bool confirmsOnReturn() const;

    void paint (juce::Graphics&) override;

    TovDialogLookAndFeel dialogLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovModalContent)
};

/** A question or notice: header, title, message, a confirm button and an optional cancel button.
    Sizes itself to its message (480 wide, 180 to 360 high). */
class ConfirmContent : public TovModalContent
{
public:
    static constexpr int contentWidth = 480;
    static constexpr int minHeight = 180;
    static constexpr int maxHeight = 360;

    /** An empty confirmText shows "OK"; an empty cancelText hides the cancel button. */
    ConfirmContent (const juce::String& title, const juce::String& message,
                    const juce::String& confirmText, const juce::String& cancelText);
    ~ConfirmContent() override;

    void resized() override;

    juce::Label headerLabel;
    juce::Label titleLabel;
    tovrin::ui::ModalMessageLabel messageLabel;
    BarButton confirmButton;
    BarButton cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmContent)
};

/** A message with a one-line text field; Return in the field calls onSubmit. */
class TextInputContent : public TovModalContent
{
public:
    TextInputContent (const juce::String& title, const juce::String& message, const juce::String& initialText);
    ~TextInputContent() override;

    bool confirmsOnReturn() const override;

    std::function<void()> onSubmit;
    juce::Label headerLabel;
    juce::Label titleLabel;
    tovrin::ui::ModalMessageLabel messageLabel;
    juce::TextEditor textEditor;
    BarButton confirmButton;
    BarButton cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputContent)
};

/** Asks for a preset name: 640 x 224 with SAVE and CANCEL. */
class PresetNameContent : public TextInputContent
{
public:
    static constexpr int contentWidth = 640;
    static constexpr int contentHeight = 224;

    PresetNameContent (const juce::String& title, const juce::String& message, const juce::String& initialText);

    void resized() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNameContent)
};

} // namespace TovDialog
