/*
 * Centres one dialog content inside the window and turns Escape and Return into codes 0 and 1 for
 * onResult. The launcher installs the real callback with setOnResult; fading and the closing state
 * come from the base class.
 */
#include "ui/EmbeddedDialogHost.h"

namespace TovDialog
{

EmbeddedDialogHost::EmbeddedDialogHost (TovModalContent* contentToOwn, std::function<void(int)> resultCallback)
    : tovrin::ui::ModalTransitionHost (contentToOwn),
      dialogContent (contentToOwn),
      onResult (std::move (resultCallback))
{
}

EmbeddedDialogHost::~EmbeddedDialogHost()
{
    onResult = nullptr;
}

void EmbeddedDialogHost::setOnResult (std::function<void(int)> newOnResult)
{
    onResult = std::move (newOnResult);
}

void EmbeddedDialogHost::resized()
{
    if (dialogContent == nullptr)
        return;

    auto cw = dialogContent->getWidth();
    auto ch = dialogContent->getHeight();

    // A content that has not sized itself is centred at 480 x 180.
    if (cw <= 0) cw = fallbackWidth;
    if (ch <= 0) ch = fallbackHeight;

    dialogContent->setBounds ((getWidth() - cw) / 2, (getHeight() - ch) / 2, cw, ch);
}

bool EmbeddedDialogHost::keyPressed (const juce::KeyPress& key)
{
    // A dialog that is already answered takes no more keys, and none leak to the window beneath.
    if (isClosing())
        return true;

    int code = -1;

    if (key.isKeyCode (juce::KeyPress::escapeKey))
        code = 0;
    else if (key.isKeyCode (juce::KeyPress::returnKey)
             && ((dialogContent != nullptr && dialogContent->confirmsOnReturn())
                 || key.getModifiers().isCtrlDown()))
        code = 1;

    if (code < 0)
        return false;

    if (onResult != nullptr)
    {
        auto answer = onResult; // the answer may delete this host
        answer (code);
    }

    return true;
}

} // namespace TovDialog
