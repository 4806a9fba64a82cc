#include <benchmark/benchmark.h>

#include "FirstOpening.h"
#include "editor/OrvanelAudioProcessorEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

// Opening the window while audio runs. A host builds the window on its message thread while
// its audio thread keeps calling processBlock once per period; nothing the audio thread waits
// for may be held meanwhile, so the worst block must stay well inside the period. And the very
// first opening in a process pays for every first-time cost (pictures, typefaces, the preset
// list, JUCE's caches), measured in fresh child processes of this program.

namespace
{
    using Clock = std::chrono::steady_clock;

    constexpr double editorSampleRate = 48000.0;
    constexpr int editorBlockSize = 512;
    constexpr int openings = 20;
    constexpr int freshProcesses = 5;

    double msSince (Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

    /** Calls processBlock once per period on a thread of its own and keeps the longest call. */
    class PacedAudioThread
    {
    public:
        explicit PacedAudioThread (OrvanelAudioProcessor& p) : processor (p)
        {
            thread = std::thread ([this] { run(); });
        }

        ~PacedAudioThread()
        {
            running = false;
            thread.join();
        }

        /** Whether the thread got a real-time priority, as a DAW gives its audio thread; without
            it the figures include the scheduler sharing the process's time between threads. */
        bool isRealtime() const { return realtime.load(); }

        /** The longest block since the last call, in milliseconds; starts a new window. */
        double takeWorstMs() { return worstNs.exchange (0) / 1.0e6; }
        int takeBlocksOverPeriod() { return overPeriod.exchange (0); }

        static double periodMs() { return 1000.0 * editorBlockSize / editorSampleRate; }

    private:
        void run()
        {
            juce::AudioBuffer<float> buffer (2, editorBlockSize);
            juce::MidiBuffer midi;
            juce::Random random (3);
            const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double, std::milli> (periodMs()));
            sched_param priority {};
            priority.sched_priority = sched_get_priority_min (SCHED_FIFO) + 1;
            realtime = pthread_setschedparam (pthread_self(), SCHED_FIFO, &priority) == 0;
            auto next = Clock::now();

            while (running)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < editorBlockSize; ++i)
                        buffer.setSample (ch, i, random.nextFloat() - 0.5f);

                const auto start = Clock::now();
                processor.processBlock (buffer, midi);
                const auto ns = (long long) std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now() - start).count();

                auto worst = worstNs.load();
                while (ns > worst && ! worstNs.compare_exchange_weak (worst, ns)) {}
                if (ns > std::chrono::duration_cast<std::chrono::nanoseconds> (period).count())
                    ++overPeriod;

                next += period;
                std::this_thread::sleep_until (next);
            }
        }

        OrvanelAudioProcessor& processor;
        std::atomic<bool> running { true }, realtime { false };
        std::atomic<long long> worstNs { 0 };
        std::atomic<int> overPeriod { 0 };
        std::thread thread;
    };

    void openPaintAndClose (OrvanelAudioProcessor& processor)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        benchmark::DoNotOptimize (editor->createComponentSnapshot (editor->getLocalBounds()));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    // The worst processBlock time over 20 openings of the window on the message thread, with
    // the worst block of the same stretch of time without openings beside it.
    void editorOpeningsWorstAudioBlock (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        OrvanelAudioProcessor processor;
        processor.prepareToPlay (editorSampleRate, editorBlockSize);

        for (auto _ : state)
        {
            PacedAudioThread audio (processor);
            const auto start = Clock::now();
            for (int i = 0; i < openings; ++i)
                openPaintAndClose (processor);
            const auto openingMs = msSince (start);
            const auto worstWhileOpening = audio.takeWorstMs();
            const auto overWhileOpening = audio.takeBlocksOverPeriod();

            juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) openingMs);
            state.counters["worstBlockWhileOpeningMs"] = worstWhileOpening;
            state.counters["blocksOverPeriodWhileOpening"] = overWhileOpening;
            state.counters["worstBlockWindowClosedMs"] = audio.takeWorstMs();
            state.counters["periodMs"] = PacedAudioThread::periodMs();
            state.counters["msPerOpening"] = openingMs / openings;
            state.counters["realtimeAudioThread"] = audio.isRealtime() ? 1 : 0;
        }
    }

    /** Median of a few values. */
    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    }

    // The first opening of the window in a fresh process, and a second one in the same process,
    // each the median over five child processes (and the worst first opening).
    void editorFirstOpeningFreshProcess (benchmark::State& state)
    {
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);

        for (auto _ : state)
        {
            std::vector<double> first, second;
            for (int i = 0; i < freshProcesses; ++i)
            {
                juce::ChildProcess child;
                if (! child.start (juce::StringArray { self.getFullPathName(), FirstOpening::childFlag }))
                {
                    state.SkipWithError ("could not start the child process");
                    return;
                }

                const auto output = child.readAllProcessOutput();
                const auto line = output.fromLastOccurrenceOf ("firstOpeningMs=", true, false);
                first.push_back (line.fromFirstOccurrenceOf ("firstOpeningMs=", false, false).getDoubleValue());
                second.push_back (line.fromFirstOccurrenceOf ("secondOpeningMs=", false, false).getDoubleValue());
            }

            state.counters["firstOpeningMedianMs"] = median (first);
            state.counters["firstOpeningWorstMs"] = *std::max_element (first.begin(), first.end());
            state.counters["secondOpeningMedianMs"] = median (second);
        }
    }
}

int FirstOpening::runChild()
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    OrvanelAudioProcessor processor;   // a host makes the instance before it opens the window

    const auto time = [&processor]
    {
        const auto start = Clock::now();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        benchmark::DoNotOptimize (editor->createComponentSnapshot (editor->getLocalBounds()));
        const auto ms = msSince (start);
        processor.editorBeingDeleted (editor.get());
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        return ms;
    };

    const auto first = time();
    const auto second = time();
    std::cout << "firstOpeningMs=" << first << " secondOpeningMs=" << second << std::endl;
    return 0;
}

BENCHMARK (editorOpeningsWorstAudioBlock)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (editorFirstOpeningFreshProcess)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
