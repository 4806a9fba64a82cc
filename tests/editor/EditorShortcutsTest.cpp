// The keys reach the window's logic through keyPressed, as the host's key routing delivers
// them; each row checks both whether the key was taken and what it did.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "HostGestureLog.h"

namespace
{
    using I = EditorInspector;
    using juce::KeyPress;

    // Both the key code and the text character are the letter itself, with no modifiers. The 'B'
    // and 'G' rows show that upper-case letters act like lower-case ones.
    KeyPress letter (char c) { return KeyPress ((int) c, juce::ModifierKeys(), (juce::juce_wchar) c); }
    // The shift-arrow key carries no text character, so only its key code can match.
    KeyPress shiftArrow (int code) { return KeyPress (code, juce::ModifierKeys (juce::ModifierKeys::shiftModifier), 0); }

    // Every case builds a fresh World, so no state carries over between rows. The processor is
    // declared first because the editor and the log both refer to it; members are destroyed in
    // reverse order, so the editor closes before the processor goes.
    struct World
    {
        OrvanelAudioProcessor processor;
        OpenEditor editor { processor };
        HostGestureLog host { processor };

        // Reads the parameter's value in its real units, not the normalised 0 to 1 form.
        float value (const char* id) { return processor.getParameterState().getRawParameterValue (id)->load(); }
    };

    enum class Effect { none, slotSwitched, bypassToggled, slotCopied, infoPanelShown, advancedPanelShown, randomised, browserOpened };

    /** Looks at the world after a key and names what happened (several effects are an error). */
    std::vector<Effect> effectsSeen (World& w, float levelOneBefore, float bypassBefore)
    {
        std::vector<Effect> seen;
        // A fresh processor starts on slot 0, so any other slot means the key switched it.
        if (w.processor.getActiveSlot() != 0)
            seen.push_back (Effect::slotSwitched);
        if (w.value ("bypassOn") != bypassBefore)
            seen.push_back (Effect::bypassToggled);

        std::vector<float> b;
        w.processor.getSlotBaseline (1, b);
        juce::MemoryBlock stateB;
        // Slot B is only read while still on slot A, so a slot switch is never also counted as a
        // copy.
        if (w.processor.getActiveSlot() == 0 && w.processor.getSlotState (1, stateB))
        {
            // Slot B holds the live "levelOne" only after a copy.
            auto xml = juce::AudioProcessor::getXmlFromBinary (stateB.getData(), (int) stateB.getSize());
            // A copy shows as B's "levelOne" equal, within 1e-4, to the live value set before the
            // key, which is -7.5.
            if (xml != nullptr)
                for (auto* p : xml->getChildIterator())
                    if (p->getStringAttribute ("id") == "levelOne" && std::abs ((float) p->getDoubleAttribute ("value") - levelOneBefore) < 1.0e-4f)
                        seen.push_back (Effect::slotCopied);
        }

        if (I::infoPanel (*w.editor).isVisible())
            seen.push_back (Effect::infoPanelShown);
        if (I::advancedPanel (*w.editor).isVisible())
            seen.push_back (Effect::advancedPanelShown);
        if (EditorInspector::callouts (*w.editor).getPresetCallout() != nullptr)
            seen.push_back (Effect::browserOpened);

        // A gesture on any of these four ids counts as a single randomise; the break keeps it from
        // being listed twice.
        for (auto* id : { "depthOne", "detuneOne", "spaceOne", "swirlTwo" })
            if (! w.host.eventsOf (id).empty())
            {
                seen.push_back (Effect::randomised);
                break;
            }

        return seen;
    }
}

TEST (EditorShortcuts, KeysAndTheirEffects)
{
    struct Case
    {
        const char* name;
        KeyPress key;
        bool shortcutsOn;
        bool dialogOpen;
        bool consumed;
        Effect effect;
    };

    // The dialog rows show that n is refused while a dialog is open, while b and a still act.
    const Case cases[] = {
        { "a switches the slot",            letter ('a'), true,  false, true,  Effect::slotSwitched },
        { "b toggles bypass",               letter ('B'), true,  false, true,  Effect::bypassToggled },
        { "c copies the slot",              letter ('c'), true,  false, true,  Effect::slotCopied },
        { "i shows the info panel",         letter ('i'), true,  false, true,  Effect::infoPanelShown },
        { "g shows the advanced panel",     letter ('g'), true,  false, true,  Effect::advancedPanelShown },
        { "g works with shortcuts off",     letter ('G'), false, false, true,  Effect::advancedPanelShown },
        { "n randomises",                   letter ('n'), true,  false, true,  Effect::randomised },
        { "p opens the preset browser",     letter ('p'), true,  false, true,  Effect::browserOpened },
        { "p with shortcuts off",           letter ('p'), false, false, false, Effect::none },
        { "m is swallowed",                 letter ('m'), true,  false, true,  Effect::none },
        { "x is not ours",                  letter ('x'), true,  false, false, Effect::none },
        { "a with shortcuts off",           letter ('a'), false, false, false, Effect::none },
        { "b with shortcuts off",           letter ('b'), false, false, false, Effect::none },
        { "c with shortcuts off",           letter ('c'), false, false, false, Effect::none },
        { "i with shortcuts off",           letter ('i'), false, false, false, Effect::none },
        { "n with shortcuts off",           letter ('n'), false, false, false, Effect::none },
        { "m with shortcuts off",           letter ('m'), false, false, false, Effect::none },
        { "shift right with shortcuts off", shiftArrow (KeyPress::rightKey), false, false, false, Effect::none },
        { "n while a dialog is open",       letter ('n'), true,  true,  false, Effect::none },
        { "b while a dialog is open",       letter ('b'), true,  true,  true,  Effect::bypassToggled },
        { "a while a dialog is open",       letter ('a'), true,  true,  true,  Effect::slotSwitched },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        World w;
        w.processor.setUiShortcutsEnabled (c.shortcutsOn);
        // The dialog is pushed before the key, so the key arrives while it is open.
        if (c.dialogOpen)
            w.editor->pushModalDialog (std::make_unique<juce::Component>());

        // Slot A differs from slot B, so a copy shows.
        setParameter (w.processor, "levelOne", -7.5f);
        // The message loop runs before the log is cleared, so the setup's own parameter change
        // never counts as an effect of the key.
        runMessageLoop (20);
        w.host.clear();
        const auto levelOne = w.value ("levelOne");
        const auto bypass = w.value ("bypassOn");

        // The loop runs again after the key so that work the editor posted has landed before
        // effects are read.
        EXPECT_EQ (w.editor->keyPressed (c.key), c.consumed);
        runMessageLoop (20);

        const auto seen = effectsSeen (w, levelOne, bypass);
        // Google Test only builds the failure message when the check fails, so front() is only
        // read from a non-empty list.
        if (c.effect == Effect::none)
            EXPECT_TRUE (seen.empty()) << "effect " << (int) seen.front();
        else
            EXPECT_EQ (seen, std::vector<Effect> { c.effect });

        if (c.effect == Effect::bypassToggled)
        {
            // A bypass toggle must reach the host as exactly the events held in oneGesture.
            EXPECT_EQ (w.host.eventsOf ("bypassOn"), oneGesture);
        }
        if (c.effect == Effect::slotSwitched)
        {
            EXPECT_TRUE (I::slotB (*w.editor).isSelected());
            EXPECT_FALSE (I::slotA (*w.editor).isSelected());
        }
        if (c.effect == Effect::infoPanelShown)
        {
            EXPECT_EQ (I::bar (*w.editor, "info").getButtonText(), "-");
            // An alpha still below 1 right after the key shows the fade has started but not
            // finished.
            EXPECT_LT (I::infoPanel (*w.editor).getAlpha(), 1.0f) << "the panel fades in";
        }
        if (c.effect == Effect::randomised)
        {
            EXPECT_TRUE (w.host.gesturesBalanced());
        }
    }
}

TEST (EditorShortcuts, RepeatedKeysToggleBack)
{
    World w;

    // Each key is pressed twice, so every toggle ends where it started: bypass off, slot 0 and
    // both panels hidden.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE (w.editor->keyPressed (letter ('b')));
        EXPECT_TRUE (w.editor->keyPressed (letter ('a')));
        EXPECT_TRUE (w.editor->keyPressed (letter ('i')));
        EXPECT_TRUE (w.editor->keyPressed (letter ('g')));
    }

    runMessageLoop (20);
    EXPECT_FLOAT_EQ (w.value ("bypassOn"), 0.0f);
    EXPECT_EQ (w.processor.getActiveSlot(), 0);
    EXPECT_FALSE (I::infoPanel (*w.editor).isVisible());
    EXPECT_EQ (I::bar (*w.editor, "info").getButtonText(), "+");
    EXPECT_FALSE (I::advancedPanel (*w.editor).isVisible());
    // Two presses of b give two complete begin/set/end gestures, one per press.
    EXPECT_EQ (w.host.eventsOf ("bypassOn"), (std::vector<juce::String> { "begin", "set", "end", "begin", "set", "end" }));
}

TEST (EditorShortcuts, OtherCommandNumbersDoNothing)
{
    World w;
    // None of these command numbers may touch a parameter, switch the slot or show a panel.
    for (int command : { 0, 1, 65232, 65237, 65241, 65245, 65246 })
        w.editor->handleCommandMessage (command);

    runMessageLoop (20);
    EXPECT_TRUE (w.host.touchedIds().isEmpty());
    EXPECT_EQ (w.processor.getActiveSlot(), 0);
    EXPECT_FALSE (I::infoPanel (*w.editor).isVisible());
}
