#pragma once

#include "ui/DialogContents.h"
#include "ui/ModalTransitionHost.h"

#include <functional>

namespace TovDialog
{

/** The fading host of one in-window dialog: centres its content, answers Escape with 0 and Return
    with 1, and swallows every key once its fade-out has begun. */
class EmbeddedDialogHost : public tovrin::ui::ModalTransitionHost
{
public:
    static constexpr int fallbackWidth = 480;
    static constexpr int fallbackHeight = 180;

    /** Takes ownership of content. */
    EmbeddedDialogHost (TovModalContent* content, std::function<void(int)> onResult);
    ~EmbeddedDialogHost() override;

    void setOnResult (std::function<void(int)> newOnResult);
    TovModalContent* getDialogContent() const noexcept     { return dialogContent; }

    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

private:
    TovModalContent* dialogContent = nullptr;
    std::function<void(int)> onResult;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedDialogHost)
};

} // namespace TovDialog
