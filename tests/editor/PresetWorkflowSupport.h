#pragma once

// A processor with its open window, for tests of the preset browser, the preset actions and the
// dialog stack. Every processor of the test run keeps its presets under one scratch root, so the
// fixture empties the User folder before and after each test.

#include <gtest/gtest.h>

#include "tests/editor/EditorTestSupport.h"
#include "editor/PresetCalloutContent.h"
#include "tests/core/PresetTestSupport.h"
#include "ui/DialogLaunchers.h"

#include <atomic>
#include <memory>

namespace presetworkflow
{

/** The processor's millisecond clock in these tests: stands still unless a test moves it. */
inline std::atomic<juce::uint32> processorNowMs { 100000 };
inline juce::uint32 processorClock() { return processorNowMs.load(); }

/** Records what the host would see of one parameter: gestures and value changes. */
struct HostWatch : juce::AudioProcessorListener
{
    explicit HostWatch (int index) : parameterIndex (index) {}

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        if (index == parameterIndex)
            ++changes;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (index == parameterIndex)
            ++gestures;
    }

    int parameterIndex;
    int changes = 0, gestures = 0;
};

struct EditorFixture : ::testing::Test
{
    std::unique_ptr<OrvanelAudioProcessor> processor;
    std::unique_ptr<OrvanelAudioProcessorEditor> editor;

    void SetUp() override
    {
        processor = std::make_unique<OrvanelAudioProcessor>();
        processor->getSlots().setMillisecondClock (&processorClock);
        emptyUserFolder();
        openEditor();
    }

    void TearDown() override
    {
        closeEditor();
        emptyUserFolder();
        processor.reset();
        // Long enough for every delayed call of the window (the longest is a faded menu's 250 ms)
        // to run, even on a loaded machine: one left pending is reported as a leak at exit.
        pump (400);
    }

    void openEditor()
    {
        editor.reset (dynamic_cast<OrvanelAudioProcessorEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
    }

    void closeEditor()
    {
        if (editor != nullptr)
        {
            processor->editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    PresetStore& store() { return processor->getPresetStore(); }

    void emptyUserFolder()
    {
        for (const auto& f : store().getUserFolder().findChildFiles (juce::File::findFilesAndDirectories, false))
            f.deleteRecursively();
    }

    juce::File userFile (const juce::String& name) { return store().getUserFolder().getChildFile (name + ".tov"); }

    juce::File writeUserPreset (const juce::String& name, std::initializer_list<std::pair<const char*, const char*>> params)
    {
        return presettest::writePreset (userFile (name), params);
    }

    /** The editor's list is cached; presets written by a test appear after a refresh. */
    void refreshList() { EditorInspector::presets (*editor).refreshPresetList(); }

    BarButton* findButton (const juce::String& text) const
    {
        for (auto* child : editor->getChildren())
            if (auto* b = dynamic_cast<BarButton*> (child))
                if (b->getButtonText() == text)
                    return b;
        return nullptr;
    }

    BarButton& presetDisplay() const
    {
        for (auto* child : editor->getChildren())
            if ((bool) child->getProperties().getWithDefault ("isPresetDisplay", false))
                return *dynamic_cast<BarButton*> (child);
        throw std::runtime_error ("no preset display");
    }

    juce::String displayText() const { return presetDisplay().getButtonText(); }

    juce::String activePath() const { return processor->getSlotPresetPath (processor->getActiveSlot()); }

    float realValue (const juce::String& id) const
    {
        return processor->getParameterState().getRawParameterValue (id)->load();
    }

    void setRealValue (const juce::String& id, float value)
    {
        auto* p = processor->getParameterState().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    //==========================================================================
    TovDialog::EmbeddedDialogHost* topHost() const
    {
        return dynamic_cast<TovDialog::EmbeddedDialogHost*> (editor->getTopModalDialog());
    }

    template <typename Content>
    Content* topContent() const
    {
        auto* host = topHost();
        return host != nullptr ? dynamic_cast<Content*> (host->getDialogContent()) : nullptr;
    }

    /** Title and message of the top dialog, "title|message", or "" without one. */
    juce::String topDialogTexts() const
    {
        if (auto* c = topContent<TovDialog::ConfirmContent>())
            return c->titleLabel.getText() + "|" + c->messageLabel.getText();
        if (auto* n = topContent<TovDialog::PresetNameContent>())
            return n->titleLabel.getText() + "|" + n->messageLabel.getText();
        return {};
    }

    /** Clicks the top dialog's confirm or cancel button. */
    void answerTop (bool confirm)
    {
        juce::Button* button = nullptr;
        if (auto* c = topContent<TovDialog::ConfirmContent>())
            button = confirm ? &c->confirmButton : &c->cancelButton;
        else if (auto* n = topContent<TovDialog::PresetNameContent>())
            button = confirm ? &n->confirmButton : &n->cancelButton;

        ASSERT_NE (button, nullptr) << "no dialog open";
        ASSERT_TRUE (button->onClick != nullptr);
        auto click = button->onClick;
        click();
    }

    /** Types a name into the open name dialog and presses SAVE. */
    void saveAs (const juce::String& name)
    {
        auto* content = topContent<TovDialog::PresetNameContent>();
        ASSERT_NE (content, nullptr) << "no name dialog open";
        content->textEditor.setText (name, false);
        answerTop (true);
    }

    juce::CallOutBox* presetBox() const { return dynamic_cast<juce::CallOutBox*> (EditorInspector::callouts (*editor).getPresetCallout()); }

    TovDialog::PresetCalloutContent* browserContent() const
    {
        auto* box = presetBox();
        if (box == nullptr)
            return nullptr;
        for (auto* child : box->getChildren())
            if (auto* c = dynamic_cast<TovDialog::PresetCalloutContent*> (child))
                return c;
        return nullptr;
    }

    /** Delivers posted messages (call-out dismissal, asynchronous calls). */
    static void pump (int ms = 20) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
};

} // namespace presetworkflow
