// Real-time safety of the audio path: while processBlock or reset runs on this thread, no
// allocation and no mutex lock may happen. Allocation is caught at operator new/delete and at
// the C allocator (JUCE's HeapBlock uses malloc directly); locks at pthread_mutex_lock. Nor may
// the audio thread take a page fault on memory it writes for the first time after preparation.

#include <gtest/gtest.h>

#include "JuceAssertionGuard.h"
#include "ProcessorTestRig.h"
#include "RealtimeWatch.h"

#include <malloc.h>
#include <sys/resource.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
    using realtimewatch::allocations;
    using realtimewatch::frees;
    using realtimewatch::locks;
    using realtimewatch::Watch;

    std::atomic<double> benchmarkSink { 0.0 };   // keeps a read from being optimised away
}

//==============================================================================
namespace
{
    TEST (RealtimeSafetyWatch, SeesAllocationsAndLocks)
    {
        {
            Watch watch;
            auto* p = new int (3);
            delete p;
            juce::HeapBlock<float> block (16);
            std::mutex mutex;
            mutex.lock();
            mutex.unlock();
            EXPECT_GE (allocations.load(), 2);
            EXPECT_GE (frees.load(), 1);
            EXPECT_EQ (locks.load(), 1);
        }
    }

    /** One setting of all parameters, in their own units. */
    using Setting = std::vector<std::pair<const char*, float>>;

    Setting engineSetting (const char* suffix, float power, float phase, float time, float waveform, float vosk,
                           float rate, float rateBpm, float depth, float detune, float react, float space,
                           float swirl, float pan, float level)
    {
        const juce::String s (suffix);
        static std::vector<juce::String> names;   // keeps the id texts alive
        Setting setting;
        const std::pair<const char*, float> values[] = {
            { "power", power }, { "phase", phase }, { "time", time }, { "waveform", waveform }, { "vosk", vosk },
            { "rate", rate }, { "rateBpm", rateBpm }, { "depth", depth }, { "detune", detune }, { "react", react },
            { "space", space }, { "swirl", swirl }, { "pan", pan }, { "level", level }
        };

        for (const auto& [base, value] : values)
        {
            names.push_back (juce::String (base) + s);
            setting.emplace_back (names.back().toRawUTF8(), value);
        }

        return setting;
    }

    std::vector<Setting> extremeSettings()
    {
        std::vector<Setting> settings;
        const auto both = [] (Setting one, const Setting& two, Setting global)
        {
            one.insert (one.end(), two.begin(), two.end());
            one.insert (one.end(), global.begin(), global.end());
            return one;
        };

        const Setting globalLow { { "level", -24.0f }, { "mix", 0.0f }, { "depth", -12.0f }, { "tilt", -12.0f },
                                  { "sat", 0.0f }, { "width", 0.0f }, { "hpf", 20000.0f }, { "lpf", 10.0f },
                                  { "vintage", 0.0f }, { "safeLimiterMode", 0.0f } };
        const Setting globalHigh { { "level", 24.0f }, { "mix", 1.0f }, { "depth", 12.0f }, { "tilt", 12.0f },
                                   { "sat", 1.0f }, { "width", 2.0f }, { "hpf", 0.0f }, { "lpf", 20001.0f },
                                   { "vintage", 1.0f }, { "safeLimiterMode", 2.0f } };

        settings.push_back (both (engineSetting ("One", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -24),
                                  engineSetting ("Two", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -24), globalLow));
        settings.push_back (both (engineSetting ("One", 1, 1, 1, 3, 1, 1, 0, 1, 1, 1, 500, 1, 1, 24),
                                  engineSetting ("Two", 1, 1, 1, 4, 1, 1, 0, 1, 1, 1, 500, 1, 1, 24), globalHigh));
        settings.push_back (both (engineSetting ("One", 1, 0, 0, 4, 1, 1, 1, 1, 1, 0.5f, 0, 1, 0, 0),
                                  engineSetting ("Two", 1, 1, 0, 2, 0, 0, 1, 0.5f, 0, 0.03f, 250, 0.5f, 0.5f, 6), globalHigh));
        settings.push_back (both (engineSetting ("One", 1, 0, 1, 1, 0, 0.5f, 0, 1, 0.5f, 0, 5, 0.1f, 0, 0),
                                  engineSetting ("Two", 1, 0, 1, 2, 0, 0.5f, 1, 1, 0.5f, 0, 16, 0.23f, 0, 0), globalLow));
        // React held at 0 past the weave's tail, then back up: the network stops and starts
        // again from cleared lines.
        settings.push_back (settings[3]);
        settings.push_back (settings[3]);
        settings.push_back (settings[1]);
        return settings;
    }

    void apply (ChainHost& processor, const Setting& setting)
    {
        for (const auto& [id, value] : setting)
            setParameter (processor, id, value);
    }

    /** The plug-in's own parameter listener hands the waveform choice to its engines. */
    void applyToPlugin (OrvanelAudioProcessor& processor, const Setting& setting)
    {
        for (const auto& [id, value] : setting)
            setParameter (processor, id, value);
    }

    struct RateCase
    {
        double sampleRate;
        int preparedBlockSize;
        bool mono;
    };

    class RealtimeSafety : public ::testing::TestWithParam<RateCase> {};

    TEST_P (RealtimeSafety, ProcessAndResetNeitherAllocateNorLockAndStayFinite)
    {
        const auto& c = GetParam();
        ChainHost processor;

        if (c.mono)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::mono());
            layout.outputBuses.add (juce::AudioChannelSet::stereo());
            ASSERT_TRUE (processor.setBusesLayout (layout));
        }

        TestPlayHead playHead;
        playHead.bpm = 120.0;
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (c.sampleRate, c.preparedBlockSize);

        const int hostBlocks[] = { 1, 17, c.preparedBlockSize, 3 * c.preparedBlockSize + 5 };
        const auto longest = 3 * c.preparedBlockSize + 5;
        juce::AudioBuffer<float> buffer (2, longest);
        juce::MidiBuffer midi;
        juce::Random random (77);
        const auto samplesPerSetting = (int) (0.15 * c.sampleRate);
        int round = 0;

        for (const auto& setting : extremeSettings())
        {
            apply (processor, setting);

            for (int done = 0; done < samplesPerSetting; ++round)
            {
                const auto n = hostBlocks[round % 4];
                buffer.setSize (2, n, false, false, true);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * (round % 7 == 0 ? 8.0f : 1.0f));

                // The host moves tempo and transport; the editor holds knobs now and then.
                playHead.bpm = round % 11 == 0 ? 60.0 + 10.0 * (round % 17) : *playHead.bpm;
                playHead.playing = (round / 13) % 2 == 0;
                processor.setSpaceGestureActive (round % 2, round % 5 == 0);
                processor.setSwirlGestureActive (round % 2, round % 3 == 0);

                if (round % 29 == 0)
                    processor.syncLfoRates();

                {
                    Watch watch;
                    processor.processBlock (buffer, midi);

                    if (round % 97 == 96)
                        processor.reset();

                    ASSERT_EQ (allocations.load(), 0) << "round " << round;
                    ASSERT_EQ (frees.load(), 0) << "round " << round;
                    ASSERT_EQ (locks.load(), 0) << "round " << round;
                }

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << "round " << round << " sample " << i;

                done += n;
            }
        }

        processor.setPlayHead (nullptr);
    }

    INSTANTIATE_TEST_SUITE_P (Rates, RealtimeSafety,
                              ::testing::Values (RateCase { 22050.0, 64, false }, RateCase { 32000.0, 128, true },
                                                 RateCase { 44100.0, 512, false }, RateCase { 48000.0, 32, false },
                                                 RateCase { 88200.0, 256, true }, RateCase { 96000.0, 1024, false },
                                                 RateCase { 176400.0, 64, false }, RateCase { 192000.0, 2048, false }),
                              [] (const auto& testCase)
                              {
                                  return std::to_string ((int) testCase.param.sampleRate) + "Hz_" + std::to_string (testCase.param.preparedBlockSize)
                                         + (testCase.param.mono ? "_mono" : "");
                              });
}

//==============================================================================
// Host automation of the slot parameters: JUCE's VST 3 wrapper hands each automated value to
// the parameter on the audio thread, so the slots' parameter listener (modified marks, change
// notification) runs there too.
namespace
{
    std::atomic<juce::uint32> automationNow { 0 };
    juce::uint32 automationClock() { return automationNow.load(); }

    /** What the wrapper does with an automated value. */
    void automate (juce::RangedAudioParameter& parameter, float normalised)
    {
        parameter.setValue (normalised);
        parameter.sendValueChangedMessageToListeners (normalised);
    }

    TEST (RealtimeSafetyAutomation, EverySlotParameterAutomatedDuringProcessing)
    {
        OrvanelAudioProcessor processor;
        automationNow = processor.getSlots().getTrackingDeadlineMs() + 10000;  // past every suppression window
        processor.getSlots().setMillisecondClock (&automationClock);
        processor.prepareToPlay (48000.0, 256);

        auto& state = processor.getParameterState();
        std::vector<juce::RangedAudioParameter*> slotParameters;
        std::vector<float> baseline;
        for (auto* id : slotParameterIds)
        {
            slotParameters.push_back (state.getParameter (id));
            baseline.push_back (slotParameters.back()->getValue());
        }
        auto* bypass = state.getParameter ("bypassOn");

        processor.handleUpdateNowIfNeeded();  // what construction queued for the message thread
        const auto counterBefore = processor.getStateChangeCounter();
        long lockBaseline = -1, worstAllocations = 0, worstFrees = 0, lockMismatches = 0;
        int blocks = 0;

        std::thread audioThread ([&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            juce::Random random (3);

            {
                // JUCE's own share: a parameter nobody but JUCE listens to, changed as often.
                Watch watch;
                for (size_t i = 0; i < slotParameters.size(); ++i)
                    automate (*bypass, (float) (i % 2));
                lockBaseline = locks.load();
            }

            for (; blocks < 400; ++blocks)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (ch, i, random.nextFloat() - 0.5f);

                Watch watch;
                // Every fourth block returns to the baseline: the marks clear and notify again.
                for (size_t i = 0; i < slotParameters.size(); ++i)
                    automate (*slotParameters[i], blocks % 4 == 3 ? baseline[i] : random.nextFloat());
                const auto automationLocks = locks.load();
                processor.processBlock (buffer, midi);

                worstAllocations = std::max (worstAllocations, allocations.load());
                worstFrees = std::max (worstFrees, frees.load());
                // JUCE itself locks twice per effective change (the parameter's listener lock and
                // the parameter state's listener list); the processor adds none.
                lockMismatches += automationLocks > lockBaseline || locks.load() != automationLocks ? 1 : 0;
            }
        });
        audioThread.join();

        EXPECT_EQ (blocks, 400);
        EXPECT_EQ (worstAllocations, 0);
        EXPECT_EQ (worstFrees, 0);
        EXPECT_EQ (lockMismatches, 0) << "JUCE's own locks: " << lockBaseline << " per round";

        // The marks were tracked and the editor will hear of it, without a message posted from
        // the audio thread.
        EXPECT_GE (processor.getStateChangeCounter() - counterBefore, 200);
        EXPECT_FALSE (processor.isUpdatePending());
        EXPECT_EQ (processor.getModifiedMask (0), 0u);
    }
}

//==============================================================================
// The host's own bypass: JUCE's client calls processBlockBypassed for the blocks it passes by,
// on the audio thread like any other; the chain settles its output fades there.
namespace
{
    TEST (RealtimeSafetyHostBypass, BlocksTheHostPassesByNeitherAllocateNorLock)
    {
        OrvanelAudioProcessor processor;
        processor.prepareToPlay (48000.0, 256);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (9);

        for (int block = 0; block < 200; ++block)
        {
            setParameter (processor, "safeLimiterMode", (float) random.nextInt (3));
            setParameter (processor, "bypassOn", (float) random.nextInt (2));

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * 2.0f);

            Watch watch;

            if (block % 3 != 2)
                processor.processBlockBypassed (buffer, midi);
            else
                processor.processBlock (buffer, midi);

            ASSERT_EQ (allocations.load(), 0) << "block " << block;
            ASSERT_EQ (frees.load(), 0) << "block " << block;
            ASSERT_EQ (locks.load(), 0) << "block " << block;
        }
    }
}

//==============================================================================
// A host's audio thread keeps running while its message thread builds the window: the audio
// path waits for nothing the window holds (it takes no lock at all) and allocates nothing
// meanwhile, asking for the tail included.
namespace
{
    TEST (RealtimeSafetyWindow, AudioWhileTheWindowIsBuiltNeitherAllocatesNorLocks)
    {
        // The window is never on screen here; JUCE complains about its focus request.
        testsupport::ScopedExpectedJuceAssertion offScreenFocus ("juce_Component.cpp:2990");
        OrvanelAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);

        std::atomic<bool> running { true };
        std::atomic<long> blocks { 0 }, audioAllocations { -1 }, audioLocks { -1 };
        std::thread audio ([&]
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            Watch watch;

            while (running.load())
            {
                buffer.clear();
                processor.processBlock (buffer, midi);
                benchmarkSink = processor.getTailLengthSeconds();
                blocks.fetch_add (1);
            }

            audioAllocations = allocations.load() + frees.load();
            audioLocks = locks.load();
        });

        for (int i = 0; i < 3; ++i)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            editor->createComponentSnapshot (editor->getLocalBounds());
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            processor.editorBeingDeleted (editor.get());
        }

        running = false;
        audio.join();
        EXPECT_GT (blocks.load(), 0);
        EXPECT_EQ (audioAllocations.load(), 0);
        EXPECT_EQ (audioLocks.load(), 0);
    }
}

//==============================================================================
// Page faults: the system maps a page of new memory when it is first written, and the thread
// that writes it waits meanwhile. Everything the audio thread writes is laid out and written in
// prepareToPlay, so the first blocks after it cost no more than the later ones.
namespace
{
    long minorFaultsOfThisThread()
    {
        rusage usage {};
        getrusage (RUSAGE_THREAD, &usage);
        return usage.ru_minflt;
    }

    /** Every allocation of a page or more gets memory of its own, never written before, as a
        host process hands out memory it has not used yet; the test process would otherwise hand
        back pages written long ago and hide a first write. */
    struct FreshMemoryForEveryAllocation
    {
        static constexpr int page = 4096, glibcDefaultThreshold = 128 * 1024;
        FreshMemoryForEveryAllocation() { mallopt (M_MMAP_THRESHOLD, page); }
        ~FreshMemoryForEveryAllocation() { mallopt (M_MMAP_THRESHOLD, glibcDefaultThreshold); }
    };

    struct FaultCase
    {
        const char* name;
        double sampleRate;
        int blockSize;
        bool everythingOn;
    };

    void PrintTo (const FaultCase& c, std::ostream* os) { *os << c.name; }

    class AudioThreadPageFaults : public ::testing::TestWithParam<FaultCase> {};

    TEST_P (AudioThreadPageFaults, NoneInTheFirstTwoHundredBlocksAfterPrepare)
    {
        const auto& c = GetParam();
        constexpr int measuredBlocks = 200;
        FreshMemoryForEveryAllocation freshMemory;
        long faults = -1;

        std::thread audioThread ([&]
        {
            juce::AudioBuffer<float> buffer (2, c.blockSize);
            juce::MidiBuffer midi;
            juce::Random random (11);
            const auto play = [&] (OrvanelAudioProcessor& processor, int blocks)
            {
                for (int b = 0; b < blocks; ++b)
                {
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < c.blockSize; ++i)
                            buffer.setSample (ch, i, random.nextFloat() - 0.5f);
                    processor.processBlock (buffer, midi);
                }
            };
            const auto prepared = [&] (OrvanelAudioProcessor& processor)
            {
                if (c.everythingOn)
                    applyToPlugin (processor, extremeSettings()[1]);
                processor.prepareToPlay (c.sampleRate, c.blockSize);
            };

            // A first instance brings the code and this thread's stack into memory, as a host's
            // audio thread that played before has them.
            {
                OrvanelAudioProcessor warm;
                prepared (warm);
                play (warm, measuredBlocks);
            }

            OrvanelAudioProcessor processor;
            prepared (processor);
            const auto before = minorFaultsOfThisThread();
            play (processor, measuredBlocks);
            faults = minorFaultsOfThisThread() - before;
        });
        audioThread.join();

        EXPECT_EQ (faults, 0);
    }

    INSTANTIATE_TEST_SUITE_P (Settings, AudioThreadPageFaults,
                              ::testing::Values (FaultCase { "default48kHz_512", 48000.0, 512, false },
                                                 FaultCase { "everything44kHz_512", 44100.0, 512, true },
                                                 FaultCase { "everything96kHz_64", 96000.0, 64, true },
                                                 FaultCase { "everything192kHz_2048", 192000.0, 2048, true }),
                              [] (const auto& testCase) { return std::string (testCase.param.name); });
}
