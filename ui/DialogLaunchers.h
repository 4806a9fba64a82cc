#pragma once

#include "ui/DialogContents.h"
#include "ui/DialogOwner.h"
#include "ui/EmbeddedDialogHost.h"

#include <functional>
#include <memory>

namespace TovDialog
{

/** Result codes of every dialog. */
enum DialogResult
{
    cancelResult = 0,
    confirmResult = 1
};

struct ConfirmDialogTexts
{
    juce::String title, message, confirmText, cancelText;
};

struct PresetNameDialogTexts
{
    juce::String title, message, initialText;
};

/** Shows a dialog over owner (a juce::Component that is also a DialogOwner) and routes its first
    answer, and only that one, to onResult at the start of the fade-out; the host is popped when the
    fade-out ends. Nothing is shown without an owner or content, and nothing is called back once the
    owner or the host is gone. */
template <typename Content>
void showEmbeddedDialog (juce::Component* owner,
                         std::function<Content*()> make,
                         std::function<void(Content*, juce::Component*, std::function<void(int)>)> wire,
                         std::function<void(Content*, int)> onResult);

extern template void showEmbeddedDialog<ConfirmContent> (
    juce::Component*, std::function<ConfirmContent*()>,
    std::function<void(ConfirmContent*, juce::Component*, std::function<void(int)>)>,
    std::function<void(ConfirmContent*, int)>);

extern template void showEmbeddedDialog<PresetNameContent> (
    juce::Component*, std::function<PresetNameContent*()>,
    std::function<void(PresetNameContent*, juce::Component*, std::function<void(int)>)>,
    std::function<void(PresetNameContent*, int)>);

/** Connects the buttons to routeResult and gives the host the dialog look-and-feel. */
void wireConfirmContent (ConfirmContent* content, juce::Component* host, std::function<void(int)> routeResult);

/** As wireConfirmContent, and focuses the name field with its whole text selected; Return in the
    field saves and Escape cancels. */
void wirePresetNameContent (PresetNameContent* content, juce::Component* host, std::function<void(int)> routeResult);

/** A question or, with an empty cancelText, a notice with one button. */
void showConfirmDialog (juce::Component* owner, const juce::String& title, const juce::String& message,
                        const juce::String& confirmText, const juce::String& cancelText,
                        std::function<void(int)> onResult);

/** Asks for a name; onResult receives the code and the field's text at the moment of the answer,
    untrimmed. */
void showPresetNameDialog (juce::Component* owner, const juce::String& title, const juce::String& message,
                           const juce::String& initialText,
                           std::function<void(int, const juce::String&)> onResult);

} // namespace TovDialog
