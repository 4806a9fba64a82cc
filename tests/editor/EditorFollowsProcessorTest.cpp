// Whatever changes the processor's state from outside the window leaves the open window showing
// exactly what a window opened afresh on the same processor shows.

#include <gtest/gtest.h>

#include "../ui/MouseEvents.h"
#include "EditorTestSupport.h"
#include "ShownState.h"
#include "core/PresetStore.h"

#include <atomic>
#include <functional>
#include <thread>

namespace
{
    using I = EditorInspector;

    /** The processor's clock in these tests: the real one, moved on by a second at every settle,
        so that the modified tracking is never still paused by an earlier change. */
    std::atomic<juce::uint32> clockOffsetMs { 0 };
    juce::uint32 movingClock() { return juce::Time::getMillisecondCounter() + clockOffsetMs.load(); }

    /** Lets the processor's notifications and the window's updates arrive. */
    void settle()
    {
        clockOffsetMs += 1000;
        pump (150);
    }

    void setUpSlotB (OrvanelAudioProcessor& p)
    {
        p.switchToSlotB();
        settle();
        setParameter (p, "waveformOne", 4.0f);
        setParameter (p, "waveformTwo", 2.0f);
        setParameter (p, "timeOne", 1.0f);
        setParameter (p, "rateBpmOne", 7.0f);
        setParameter (p, "powerTwo", 0.0f);
        setParameter (p, "phaseOne", 1.0f);
        setParameter (p, "depthOne", 0.9f);
        setParameter (p, "mix", 0.3f);
        setParameter (p, "vintage", 1.0f);
        setParameter (p, "safeLimiterMode", 2.0f);
        settle();
    }

    /** Slot B far from slot A (which stays at the factory default), A live again. */
    void makeSlotsDiffer (OrvanelAudioProcessor& p)
    {
        setUpSlotB (p);
        p.switchToSlotA();
        settle();
    }

    /** The project as the host would save it now. */
    juce::MemoryBlock save (OrvanelAudioProcessor& p)
    {
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        return chunk;
    }

    void restore (OrvanelAudioProcessor& p, const juce::MemoryBlock& chunk)
    {
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    }

    /** What the preset browser does, done by the processor and its store alone. */
    void loadPreset (OrvanelAudioProcessor& p, const juce::String& path)
    {
        p.suppressModifiedTracking();
        auto& store = p.getPresetStore();
        ASSERT_TRUE (store.loadPresetFile (store.resolvePresetFile (path))) << path;
        p.notePresetLoaded (p.getActiveSlot(), path);
    }

    /** What a host does to change the bus layout: release, new buses in and out, prepare
        again; on a thread of its own, as hosts may. */
    void changeLayout (OrvanelAudioProcessor& p, const juce::AudioChannelSet& channels)
    {
        bool accepted = false;
        std::thread host ([&p, &channels, &accepted]
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (channels);
            layout.outputBuses.add (channels);
            p.releaseResources();
            accepted = p.setBusesLayout (layout);
            p.prepareToPlay (48000.0, 256);
        });
        host.join();
        ASSERT_TRUE (accepted);
    }

    /** One test's processor, and a project saved along the way. */
    struct Scene
    {
        OrvanelAudioProcessor& processor;
        juce::MemoryBlock savedProject;
    };

    using Step = std::function<void (Scene&)>;

    /** What leads up to a change (the window follows along), then the change itself; and
        what is done before the window opens, when anything is. */
    struct Change
    {
        const char* name;
        Step leadUp;
        Step make;
        Step beforeOpening = [] (Scene&) {};
    };

    const Change changes[] = {
        { "a host restore of a project saved on B, after switching to A",
          [] (Scene& s)
          {
              auto& p = s.processor;
              setUpSlotB (p);
              p.getPresetStore().controlsLocked = false;
              p.setUiShortcutsEnabled (false);
              setParameter (p, "bypassOn", 1.0f);
              settle();
              s.savedProject = save (p);
              p.switchToSlotA();
              p.getPresetStore().controlsLocked = true;
              p.setUiShortcutsEnabled (true);
              setParameter (p, "bypassOn", 0.0f);
          },
          [] (Scene& s) { restore (s.processor, s.savedProject); } },
        { "a host restore of a project saved on A, while B is live",
          [] (Scene& s)
          {
              auto& p = s.processor;
              makeSlotsDiffer (p);
              s.savedProject = save (p);
              p.switchToSlotB();
              p.getPresetStore().controlsLocked = false;
              p.setUiShortcutsEnabled (false);
          },
          [] (Scene& s) { restore (s.processor, s.savedProject); } },
        { "a host restore of a bare parameter state, while B is live",
          [] (Scene& s)
          {
              auto& p = s.processor;
              makeSlotsDiffer (p);
              juce::AudioProcessor::copyXmlToBinary (*p.getParameterState().copyState().createXml(), s.savedProject);
              p.switchToSlotB();
          },
          [] (Scene& s) { restore (s.processor, s.savedProject); } },
        { "a switch to B",
          [] (Scene& s) { makeSlotsDiffer (s.processor); },
          [] (Scene& s) { s.processor.switchToSlotB(); } },
        { "a switch back to A",
          [] (Scene& s) { setUpSlotB (s.processor); },
          [] (Scene& s) { s.processor.switchToSlotA(); } },
        { "a copy of B into the live slot",
          [] (Scene& s) { makeSlotsDiffer (s.processor); },
          [] (Scene& s) { EXPECT_TRUE (s.processor.copySlot (1, 0)); } },
        { "a paste of a modified state into the live slot",
          [] (Scene& s) { makeSlotsDiffer (s.processor); },
          [] (Scene& s)
          {
              auto& p = s.processor;
              juce::MemoryBlock state;
              ASSERT_TRUE (p.getSlotState (1, state));
              std::vector<float> baseline;
              p.getSlotBaseline (0, baseline);
              ASSERT_TRUE (p.setSlotState (0, state));
              p.setSlotInfo (0, "Rhythmic BPM/Quarter Pulse", 1, true, baseline);
          } },
        { "a reset of the live slot",
          [] (Scene& s)
          {
              setUpSlotB (s.processor);
              setParameter (s.processor, "depthTwo", 0.1f);
          },
          [] (Scene& s) { EXPECT_TRUE (s.processor.resetSlotToDefaults (1)); } },
        { "a preset load",
          [] (Scene&) {},
          [] (Scene& s) { loadPreset (s.processor, "Rhythmic BPM/Quarter Pulse"); } },
        { "a knob turned after a preset load",
          [] (Scene& s) { loadPreset (s.processor, "Rhythmic BPM/Quarter Pulse"); },
          [] (Scene& s) { setParameter (s.processor, "detuneTwo", 0.9f); } },
        { "the randomiser",
          [] (Scene&) {},
          [] (Scene& s)
          {
              juce::Random seeded (36);
              s.processor.randomiseParameters (seeded);
          } },
        { "host automation of every switch",
          [] (Scene&) {},
          [] (Scene& s)
          {
              std::thread automation ([&p = s.processor]
              {
                  for (const auto& [id, value] : { std::pair<const char*, float> { "powerOne", 0.0f }, { "phaseTwo", 1.0f },
                                                   { "timeOne", 1.0f }, { "timeTwo", 1.0f }, { "waveformOne", 2.0f },
                                                   { "waveformTwo", 4.0f }, { "voskOne", 0.0f }, { "vintage", 1.0f },
                                                   { "safeLimiterMode", 0.0f }, { "bypassOn", 1.0f } })
                      setParameter (p, id, value);
              });
              automation.join();
          } },
        { "a host's change of the buses to mono",
          [] (Scene& s) { changeLayout (s.processor, juce::AudioChannelSet::stereo()); },
          [] (Scene& s) { changeLayout (s.processor, juce::AudioChannelSet::mono()); } },
        { "a host's change of the buses to stereo, in a window opened in mono",
          [] (Scene&) {},
          [] (Scene& s) { changeLayout (s.processor, juce::AudioChannelSet::stereo()); },
          [] (Scene& s) { changeLayout (s.processor, juce::AudioChannelSet::mono()); } },
    };

    /** A press on the middle of W and a drag upwards, delivered as the window's hit test routes
        a pointer: to whichever control takes the mouse there. Tells whether the width moved. */
    bool dragOnWidthMovesIt (OrvanelAudioProcessorEditor& window, OrvanelAudioProcessor& p)
    {
        auto& width = I::widthSlider (window);
        const auto middle = window.getLocalPoint (&width, width.getLocalBounds().getCentre());
        auto* target = window.getComponentAt (middle);
        if (target == nullptr)
            return false;

        const auto at = [&] (int up) { return target->getLocalPoint (&window, middle - juce::Point<int> (0, up)).toFloat(); };
        const auto before = p.getParameterState().getRawParameterValue ("width")->load();
        target->mouseDown (testmouse::event (*target, at (0), testmouse::leftButton()));
        target->mouseDrag (testmouse::event (*target, at (40), testmouse::leftButton(), true));
        target->mouseUp (testmouse::event (*target, at (40), testmouse::leftButton(), true));
        return p.getParameterState().getRawParameterValue ("width")->load() != before;
    }
}

TEST (EditorFollowsProcessor, TheOpenWindowShowsWhatAFreshWindowShows)
{
    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);
        OrvanelAudioProcessor processor;
        processor.getSlots().setMillisecondClock (&movingClock);
        Scene scene { processor, {} };
        change.beforeOpening (scene);
        OpenEditor window (processor);

        // The engine mode buttons are the window's own: what a click made of them stays.
        I::bar (*window, "engineOneMode").triggerClick();
        settle();
        ASSERT_EQ (I::bar (*window, "engineOneMode").getButtonText(), "ONE SOFT");

        change.leadUp (scene);
        settle();
        const auto before = shownstate::of (*window);

        change.make (scene);
        settle();
        const auto shown = shownstate::of (*window);
        EXPECT_TRUE (shown != before) << "the change shows nowhere in the window: it tests nothing";

        std::unique_ptr<juce::AudioProcessorEditor> fresh (processor.createEditor());
        auto* freshWindow = dynamic_cast<OrvanelAudioProcessorEditor*> (fresh.get());
        ASSERT_NE (freshWindow, nullptr);
        pump (40);
        shownstate::expectSame (shown, shownstate::of (*freshWindow));

        EXPECT_EQ (I::bar (*window, "engineOneMode").getButtonText(), "ONE SOFT");
        EXPECT_EQ (I::bar (*freshWindow, "engineOneMode").getButtonText(), "ONE OFF");
    }

    pump (100);
}

TEST (EditorFollowsProcessor, WidthTakesADragOnceTheBusesTurnStereo)
{
    OrvanelAudioProcessor processor;
    changeLayout (processor, juce::AudioChannelSet::mono());
    OpenEditor window (processor);
    window->setVisible (true);   // as a host shows it: the hit test looks at visible components only
    settle();
    ASSERT_FALSE (dragOnWidthMovesIt (*window, processor)) << "W took a drag in mono";

    changeLayout (processor, juce::AudioChannelSet::stereo());
    settle();
    EXPECT_TRUE (dragOnWidthMovesIt (*window, processor));

    changeLayout (processor, juce::AudioChannelSet::mono());
    settle();
    EXPECT_FALSE (dragOnWidthMovesIt (*window, processor)) << "W took a drag in mono again";
    pump (100);
}
