/*
 * Opens the in-window dialogs and routes each one's answer. showEmbeddedDialog makes the content,
 * wraps it in an EmbeddedDialogHost, pushes the host onto a DialogOwner and fades it in. A wire
 * function then connects buttons and keys to one routeResult callback. routeResult lets the first
 * answer through, starts the fade-out whose end pops the host, and reports the code to onResult at
 * once. The confirm and preset-name launchers are thin wrappers that supply the factory, the
 * wiring and a result adapter.
 */
#include "ui/DialogLaunchers.h"

#include <atomic>

namespace TovDialog
{

namespace
{
/** Button and key handlers call a copy: the answer may delete the component that holds them. */
std::function<void()> answerWith (const std::function<void(int)>& routeResult, int code)
{
    return [routeResult, code]
    {
        auto route = routeResult;
        route (code);
    };
}

void adoptDialogLookAndFeel (TovModalContent& content, juce::Component& host)
{
    // The look-and-feel is set only when the host does not already use this content's one, so
    // repeated wiring changes nothing.
    if (&host.getLookAndFeel() != &content.dialogLookAndFeel)
        host.setLookAndFeel (&content.dialogLookAndFeel);
}
} // namespace

template <typename Content>
void showEmbeddedDialog (juce::Component* owner,
                         std::function<Content*()> make,
                         std::function<void(Content*, juce::Component*, std::function<void(int)>)> wire,
                         std::function<void(Content*, int)> onResult)
{
    // The owner must be a component that also derives from DialogOwner; otherwise the dynamic_cast
    // yields null and nothing is shown.
    auto* dialogOwner = dynamic_cast<DialogOwner*> (owner);

    if (dialogOwner == nullptr || make == nullptr)
        return;

    auto* content = make();

    if (content == nullptr)
        return;

    // The host owns content from here on. Its callback is filled in later, because routeResult
    // needs a pointer to the host first.
    auto host = std::make_unique<EmbeddedDialogHost> (content, std::function<void(int)>());

    // These SafePointers turn null when their component is deleted, so the callbacks below can
    // check for an owner, content or host that is gone.
    juce::Component::SafePointer<juce::Component> safeOwner (owner);
    juce::Component::SafePointer<Content> safeContent (content);
    juce::Component::SafePointer<EmbeddedDialogHost> safeHost (host.get());
    // All copies of routeResult share done. exchange returns false only to the first caller, so a
    // click and a key press yield a single answer.
    auto done = std::make_shared<std::atomic<bool>> (false);

    std::function<void(int)> routeResult = [safeOwner, safeContent, safeHost, done, onResult] (int code)
    {
        if (done->exchange (true))
            return;

        if (safeHost == nullptr || safeOwner == nullptr)
            return;

        // The pop runs when the fade ends and checks both pointers again, since either component
        // may be deleted during the fade.
        safeHost->fadeOut ([safeOwner, safeHost]
        {
            if (safeOwner == nullptr || safeHost == nullptr)
                return;

            if (auto* stackOwner = dynamic_cast<DialogOwner*> (safeOwner.getComponent()))
                stackOwner->popModalDialog (safeHost.getComponent());
        });

        // The caller hears the answer now, while the dialog fades out over the next 250 ms.
        if (onResult != nullptr && safeContent != nullptr)
            onResult (safeContent.getComponent(), code);
    };

    // The callback is installed and the raw pointer kept before ownership moves into the owner's
    // stack.
    host->setOnResult (routeResult);
    auto* hostComponent = host.get();
    dialogOwner->pushModalDialog (std::move (host));

    // The owner may refuse or drop the host; then there is nothing left to fade or wire.
    if (safeHost == nullptr)
        return;

    // Wiring comes after the push has put the host on screen, so the preset field can take focus.
    safeHost->fadeIn();

    if (wire != nullptr && safeContent != nullptr)
        wire (safeContent.getComponent(), hostComponent, routeResult);
}

template void showEmbeddedDialog<ConfirmContent> (
    juce::Component*, std::function<ConfirmContent*()>,
    std::function<void(ConfirmContent*, juce::Component*, std::function<void(int)>)>,
    std::function<void(ConfirmContent*, int)>);

template void showEmbeddedDialog<PresetNameContent> (
    juce::Component*, std::function<PresetNameContent*()>,
    std::function<void(PresetNameContent*, juce::Component*, std::function<void(int)>)>,
    std::function<void(PresetNameContent*, int)>);

void wireConfirmContent (ConfirmContent* content, juce::Component* host, std::function<void(int)> routeResult)
{
    if (content == nullptr || host == nullptr)
        return;

    content->confirmButton.onClick = answerWith (routeResult, confirmResult);
    content->cancelButton.onClick = answerWith (routeResult, cancelResult);
    adoptDialogLookAndFeel (*content, *host);
}

void wirePresetNameContent (PresetNameContent* content, juce::Component* host, std::function<void(int)> routeResult)
{
    if (content == nullptr || host == nullptr)
        return;

    content->confirmButton.onClick = answerWith (routeResult, confirmResult);
    content->cancelButton.onClick = answerWith (routeResult, cancelResult);
    adoptDialogLookAndFeel (*content, *host);

    auto& field = content->textEditor;
    // Focus is taken only when the field is showing. The caret goes to the end and the whole text
    // is selected, so typing replaces the initial name.
    const auto length = field.getTotalNumChars();
    if (field.isShowing())
        field.grabKeyboardFocus();
    field.setCaretPosition (length);
    field.setHighlightedRegion ({ 0, length });

    // Return in the field confirms through the same route as the SAVE button.
    content->onSubmit = answerWith (routeResult, confirmResult);
    // The field would otherwise swallow Escape and leave no key that backs out of the dialog.
    field.onEscapeKey = answerWith (routeResult, cancelResult);
}

void showConfirmDialog (juce::Component* owner, const juce::String& title, const juce::String& message,
                        const juce::String& confirmText, const juce::String& cancelText,
                        std::function<void(int)> onResult)
{
    const ConfirmDialogTexts texts { title, message, confirmText, cancelText };

    showEmbeddedDialog<ConfirmContent> (
        owner,
        [texts] { return new ConfirmContent (texts.title, texts.message, texts.confirmText, texts.cancelText); },
        wireConfirmContent,
        [onResult] (ConfirmContent*, int code)
        {
            if (onResult != nullptr)
                onResult (code);
        });
}

void showPresetNameDialog (juce::Component* owner, const juce::String& title, const juce::String& message,
                           const juce::String& initialText,
                           std::function<void(int, const juce::String&)> onResult)
{
    const PresetNameDialogTexts texts { title, message, initialText };

    showEmbeddedDialog<PresetNameContent> (
        owner,
        [texts] { return new PresetNameContent (texts.title, texts.message, texts.initialText); },
        wirePresetNameContent,
        [onResult] (PresetNameContent* content, int code)
        {
            // routeResult calls this only while the content exists, so the text is read from the
            // live field at the moment of the answer.
            if (onResult != nullptr)
                onResult (code, content != nullptr ? content->textEditor.getText() : juce::String());
        });
}

} // namespace TovDialog
