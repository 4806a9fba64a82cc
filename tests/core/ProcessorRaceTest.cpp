// The processor's threads, raced for real as a host drives them: one thread automates every
// parameter, one renders audio, and the message thread (this one) saves and restores the state
// chunk, switches, copies and resets slots, loads presets and reads the meters. Under the
// ThreadSanitizer build (scripts/test --tsan) any data race among them fails the run; in every
// build the audio must stay finite and every operation must keep working.

#include <gtest/gtest.h>

#include "core/OrvanelAudioProcessor.h"
#include "engine/SignalChain.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
    /** Waits (pumping the message loop, so timers and async updates run here) until the other
        threads have made progress, so that every operation overlaps their work. */
    void waitForProgress (const std::atomic<int>& counter, int from)
    {
        while (counter.load() < from + 2)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    TEST (ProcessorRaces, AutomationAudioAndStateOperationsRunTogether)
    {
        OrvanelAudioProcessor processor;
        processor.prepareToPlay (48000.0, 128);

        const auto presets = processor.getPresetStore().listPresets();
        ASSERT_GE (presets.size(), 2);

        std::atomic<bool> stop { false };
        std::atomic<int> audioBlocks { 0 }, automationRounds { 0 }, nonFinite { 0 };

        std::thread audio ([&]
        {
            juce::AudioBuffer<float> buffer (2, 128);
            juce::MidiBuffer midi;
            juce::Random random (11);

            while (! stop.load())
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (ch, i, (random.nextFloat() - 0.5f) * 0.5f);

                processor.processBlock (buffer, midi);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        nonFinite += std::isfinite (buffer.getSample (ch, i)) ? 0 : 1;

                ++audioBlocks;
            }
        });

        std::thread automation ([&]
        {
            juce::Random random (12);
            const auto parameters = processor.getParameters();

            while (! stop.load())
            {
                // What JUCE's VST 3 wrapper does with the host's automation: the value and the
                // listeners, no gesture (gestures are the editor's, on the message thread).
                for (auto* parameter : parameters)
                {
                    const auto value = random.nextFloat();
                    parameter->setValue (value);
                    parameter->sendValueChangedMessageToListeners (value);
                }

                ++automationRounds;
            }
        });

        // The message thread's share: everything a host and the editor do with the state.
        for (int round = 0; round < 24; ++round)
        {
            waitForProgress (audioBlocks, audioBlocks.load());
            waitForProgress (automationRounds, automationRounds.load());

            juce::MemoryBlock chunk;
            processor.getStateInformation (chunk);
            EXPECT_GT (chunk.getSize(), 0u);
            processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

            if (round % 2 == 0)
                processor.switchToSlotB();
            else
                processor.switchToSlotA();

            processor.copySlot (round % 2, 1 - round % 2);
            processor.getSlots().copyActiveSlotToOther();
            processor.resetSlotToDefaults (round % 3 == 0 ? processor.getActiveSlot() : 1 - processor.getActiveSlot());

            auto& store = processor.getPresetStore();
            const auto path = presets[round % presets.size()];
            if (store.loadPresetFile (store.resolvePresetFile (path)))
            {
                processor.notePresetLoaded (processor.getActiveSlot(), path);
                processor.getSignalChain().syncLfoRates();
            }

            // The editor's share: the knob-held flags and the meters.
            processor.setSpaceGestureActive (round % 2, round % 4 < 2);
            processor.setSwirlGestureActive (round % 2, round % 3 == 0);
            EXPECT_GE (processor.outputPeakDb[0].load(), -100.0f);
            EXPECT_LE (processor.limiterReductionDb[0].load(), 0.0f);
            processor.getSlots().isModifiedTrackingSuppressed();
            processor.getModifiedMask (round % 2);
        }

        stop = true;
        audio.join();
        automation.join();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        EXPECT_EQ (nonFinite.load(), 0);

        // Still whole afterwards: a saved chunk restores into a fresh processor.
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        OrvanelAudioProcessor restored;
        restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
        juce::MemoryBlock again;
        restored.getStateInformation (again);
        EXPECT_EQ (again.getSize(), chunk.getSize());
    }
}
