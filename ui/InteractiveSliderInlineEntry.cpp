// Inline value entry of InteractiveSlider: the capsule over a caption, the edit label inside the
// slider, and how their texts become values.

#include "ui/InteractiveSlider.h"

#include "ui/InlineInputCapsule.h"

namespace
{
    /** Minus zero becomes zero so that it never prints with a sign. */
    double withoutMinusZero (double v) noexcept
    {
        return v == 0.0 ? 0.0 : v;
    }
}

//==============================================================================
void InteractiveSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (editing)
        return;

    if (captionLabel != nullptr)
        openCapsule();
    else
        openEditLabel();
}

void InteractiveSlider::openCapsule()
{
    if (capsule != nullptr)
        return;

    stopTimer();
    displayState = 0;
    released = false;
    valueAlpha = 0.0f;
    editing = true;
    captionLabel->setAlpha (0.0f);

    auto* parent = captionLabel->getParentComponent();
    if (parent == nullptr)
        parent = this;

    auto* newCapsule = new InlineInputCapsule();
    newCapsule->setAlpha (0.0f);
    newCapsule->setVisible (false);
    capsule = newCapsule;

    juce::Component::SafePointer<InteractiveSlider> self (this);
    newCapsule->onCommit = [self] (const juce::String& text)
    {
        if (self != nullptr)
            self->commitCapsuleText (text);
    };
    newCapsule->onCancel = [self]
    {
        if (self != nullptr)
            self->cancelCapsule();
    };
    newCapsule->onClosed = [self]
    {
        if (self != nullptr)
            self->capsule = nullptr;
    };

    // The field takes the caption's place, so it is written in the caption's colour: the one
    // that reads on the ground there (the slider's own value colour is meant for drawing over
    // the slider and may vanish on a dark panel).
    newCapsule->show (parent, captionLabel->getBounds(), captionLabel->findColour (juce::Label::textColourId),
                      captionLabel->getFont());

    // show() does nothing without a parent; the capsule is ours to delete then.
    if (newCapsule->getParentComponent() == nullptr)
    {
        capsule = nullptr;
        delete newCapsule;
        editing = false;
        clearValueDisplay();
    }
}

void InteractiveSlider::applyTypedValue (double newValue)
{
    // A typed value reaches the parameter as one complete change gesture, as with JUCE's own
    // slider text box.
    const juce::ScopedValueSetter<bool> byHand (changingByHand, true);
    juce::Slider::ScopedDragNotification gesture (*this);
    setValue (newValue, juce::sendNotificationSync);
}

void InteractiveSlider::commitCapsuleText (const juce::String& text)
{
    const auto v = withoutMinusZero (getValueFromText (text));

    if (v != getValue())
        applyTypedValue (v);

    editing = false;

    if (captionLabel != nullptr)
    {
        setCaptionText (getTextFromValue (getValue()));
        setCaptionAlpha (0.0f);
        valueAlpha = 0.0f;
        released = true;
        setDisplayState (2);
        startTimer (captionStepMs);
    }
}

void InteractiveSlider::cancelCapsule()
{
    editing = false;

    if (captionLabel != nullptr)
    {
        if (captionText.isNotEmpty())
            setCaptionText (captionText);

        setCaptionAlpha (0.0f);
        setDisplayState (6);
        startTimer (captionStepMs);
    }
}

void InteractiveSlider::openEditLabel()
{
    editing = true;
    clearValueDisplay();
    editStartValue = getValue();
    editCommitted = false;

    auto* label = new InlineEditLabel (*this, findColour (juce::Slider::textBoxTextColourId),
                                       valueFontHeight, valueFontName, valueFontStyle);
    editLabel = label;

    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setJustificationType (juce::Justification::centred);
    label->setFont (getValueFont());
    label->setText ({}, juce::dontSendNotification);
    // Escape and a click elsewhere leave the value as it was.
    label->setEditable (false, false, true);
    label->setBounds (getValueTextArea());
    addAndMakeVisible (label);

    juce::Component::SafePointer<InteractiveSlider> self (this);
    label->onEditorHide = [self]
    {
        if (self != nullptr)
            self->editLabelHidden();
    };

    editLabelFocusReturn.remember (*this);
    label->showEditor();
}

void InteractiveSlider::commitEditLabel()
{
    auto* label = getEditLabel();
    if (label == nullptr || ! label->isBeingEdited())
        return;

    const auto text = label->getCurrentTextEditor()->getText().trim();
    const auto v = withoutMinusZero (getValueFromText (text));
    juce::Component::SafePointer<juce::Label> labelCheck (label);

    if (v != getValue())
    {
        applyTypedValue (v);
        editCommitted = true;
    }

    if (labelCheck != nullptr)
        labelCheck->hideEditor (true);
}

void InteractiveSlider::editLabelHidden()
{
    juce::Component::SafePointer<juce::Label> label (editLabel.getComponent());

    // The label's text editor still exists here and may hold the focus; it gives the focus away
    // to nothing when it is deleted right after.
    if (label != nullptr)
        editLabelFocusReturn.giveBackFrom (*label);

    if (! editCommitted && getValue() != editStartValue)
        applyTypedValue (editStartValue);

    editLabel = nullptr;
    editing = false;

    showValueInside();
    startTimer (insideHoldMs);

    // The label is still inside its own hideEditor(); it goes once that has returned.
    juce::Component::SafePointer<InteractiveSlider> self (this);
    juce::MessageManager::callAsync ([self, label] { removeEditLabel (self, label); });
}

void InteractiveSlider::removeEditLabel (juce::Component::SafePointer<InteractiveSlider> slider,
                                         juce::Component::SafePointer<juce::Label> label)
{
    if (label == nullptr)
        return;

    if (slider != nullptr)
        slider->removeChildComponent (label.getComponent());

    // Deleted whether or not the slider is still there, so it never leaks.
    delete label.getComponent();
}

void InteractiveSlider::closeInlineEditor()
{
    closeFieldAtOnce (true);
}

void InteractiveSlider::closeInlineEditorWithWindow()
{
    closeFieldAtOnce (false);
}

void InteractiveSlider::closeFieldAtOnce (bool giveFocusBack)
{
    // A field deleted while it holds the focus gives it away to nothing, and the user's next
    // keys would reach neither the window nor its shortcuts.
    if (auto* open = capsule.getComponent())
    {
        open->onCommit = nullptr;
        open->onCancel = nullptr;
        open->onClosed = nullptr;
        capsule = nullptr;

        if (giveFocusBack)
            open->giveFocusBack();

        delete open;
    }

    if (auto* label = getEditLabel())
    {
        label->onEditorHide = nullptr;
        label->owner = nullptr;
        editLabel = nullptr;

        if (giveFocusBack)
            editLabelFocusReturn.giveBackFrom (*label);

        if (label->isBeingEdited())
            label->hideEditor (true);

        delete label;
    }

    editing = false;
    clearValueDisplay();
    stopTimer();
}

//==============================================================================
InteractiveSlider::InlineEditLabel::InlineEditLabel (InteractiveSlider& ownerSlider, juce::Colour colour,
                                                     float height, const juce::String& name, int style)
    : owner (&ownerSlider), textColour (colour), fontHeight (height), fontName (name), fontStyle (style)
{
}

juce::Font InteractiveSlider::InlineEditLabel::getEditorFont() const
{
    return InteractiveSlider::makeValueFont (fontName, fontHeight, fontStyle);
}

juce::TextEditor* InteractiveSlider::InlineEditLabel::createEditorComponent()
{
    auto* ed = new juce::TextEditor (getName());
    ed->setOpaque (false);

    for (auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                     juce::TextEditor::focusedOutlineColourId, juce::TextEditor::highlightColourId })
        ed->setColour (id, juce::Colours::transparentBlack);

    ed->setColour (juce::TextEditor::textColourId, textColour);
    ed->setColour (juce::TextEditor::highlightedTextColourId, textColour);
    ed->setColour (juce::CaretComponent::caretColourId, textColour);
    ed->setJustification (juce::Justification::centred);

    const auto editorFont = getEditorFont();
    ed->setFont (editorFont);
    ed->setIndents (0, std::max (0, juce::roundToInt (((float) getHeight() - editorFont.getHeight()) / 2.0f)));
    return ed;
}

bool InteractiveSlider::InlineEditLabel::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::tabKey) || ! isBeingEdited())
        return juce::Label::keyPressed (key);

    hideEditor (true);
    return true;
}

void InteractiveSlider::InlineEditLabel::textEditorReturnKeyPressed (juce::TextEditor&)
{
    if (owner != nullptr)
        owner->commitEditLabel();
    else
        hideEditor (true);
}
