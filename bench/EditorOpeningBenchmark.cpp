#include <benchmark/benchmark.h>

#include "FirstOpening.h"
#include "HostLoad.h"
#include "editor/OrvanelAudioProcessorEditor.h"
#include "tests/ui/display/BareXServer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>

// Opening the window while audio runs. A host builds the window on its message thread while
// its audio thread keeps calling processBlock once per period; nothing the audio thread waits
// for may be held meanwhile, so the worst block must stay well inside the period. And the very
// first opening in a process pays for every first-time cost (pictures, typefaces, the preset
// list, JUCE's desktop and caches), measured in fresh child processes of this program that
// hold memory as a DAW does: on screen, from the host's request to the end of the window's
// first paint, when there is a display (run under xvfb-run), else painted into an image.

namespace
{
    using Clock = std::chrono::steady_clock;

    constexpr int openings = 20;
    constexpr int freshProcesses = 7;

    double msSince (Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

    void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    void openPaintAndClose (OrvanelAudioProcessor& processor)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        benchmark::DoNotOptimize (editor->createComponentSnapshot (editor->getLocalBounds()));
        pump (20);
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    // The worst processBlock time over 20 openings of the window on the message thread, with
    // the worst block of the same stretch of time without openings beside it.
    void editorOpeningsWorstAudioBlock (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        OrvanelAudioProcessor processor;
        processor.prepareToPlay (PacedAudioThread::sampleRate, PacedAudioThread::blockSize);

        for (auto _ : state)
        {
            PacedAudioThread audio (processor);
            const auto start = Clock::now();
            for (int i = 0; i < openings; ++i)
                openPaintAndClose (processor);
            const auto openingMs = msSince (start);
            const auto worstWhileOpening = audio.takeWorstMs();
            const auto overWhileOpening = audio.takeBlocksOverPeriod();

            pump ((int) openingMs);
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

    double figure (const juce::String& output, const char* name)
    {
        const auto key = juce::String (name) + "=";
        return output.fromLastOccurrenceOf (key, false, false).getDoubleValue();
    }

    // The first opening of the window in a fresh process, and a second one in the same process,
    // each the median over seven child processes, with the worst first opening and the worst
    // audio block of all first openings. Argument 1: the child shows a window of its own first.
    void editorFirstOpeningFreshProcess (benchmark::State& state)
    {
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        juce::StringArray command { self.getFullPathName(), FirstOpening::childFlag };
        if (state.range (0) != 0)
            command.add (FirstOpening::desktopUpFlag);

        for (auto _ : state)
        {
            std::vector<double> first, second;
            double worstBlock = 0.0, blocksOver = 0.0;
            for (int i = 0; i < freshProcesses; ++i)
            {
                juce::ChildProcess child;
                if (! child.start (command))
                {
                    state.SkipWithError ("could not start the child process");
                    return;
                }

                const auto output = child.readAllProcessOutput();
                first.push_back (figure (output, "firstOpeningMs"));
                second.push_back (figure (output, "secondOpeningMs"));
                worstBlock = std::max (worstBlock, figure (output, "worstBlockMs"));
                blocksOver += figure (output, "blocksOverPeriod");
            }

            state.counters["firstOpeningMedianMs"] = median (first);
            state.counters["firstOpeningWorstMs"] = *std::max_element (first.begin(), first.end());
            state.counters["secondOpeningMedianMs"] = median (second);
            state.counters["worstBlockWhileOpeningMs"] = worstBlock;
            state.counters["blocksOverPeriodWhileOpening"] = blocksOver;
            state.counters["onScreen"] = std::getenv ("DISPLAY") != nullptr ? 1 : 0;
        }
    }

    /** A top-level window of the host around the plug-in's view; it notes when its first paint,
        children included, is done. */
    struct HostView : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
        void paintOverChildren (juce::Graphics&) override { painted = true; }
        bool painted = false;
    };

    /** From the host's request for the editor until the window shows it: its first paint on
        screen, or a paint into an image without a display. */
    double timeOpening (OrvanelAudioProcessor& processor, bool onScreen)
    {
        const auto start = Clock::now();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        HostView view;

        if (onScreen)
        {
            view.setSize (editor->getWidth(), editor->getHeight());
            view.addAndMakeVisible (*editor);
            view.addToDesktop (0);
            view.setVisible (true);
            while (! view.painted && msSince (start) < 5000.0)
                pump (1);
        }
        else
        {
            benchmark::DoNotOptimize (editor->createComponentSnapshot (editor->getLocalBounds()));
        }

        const auto ms = msSince (start);
        processor.editorBeingDeleted (editor.get());
        editor.reset();
        view.removeFromDesktop();
        pump (50);
        return ms;
    }
}

int FirstOpening::runChild (bool desktopUp)
{
    // Before JUCE's X11 layer starts: a bare Xvfb has no window manager to intern its atoms.
    const auto onScreen = std::getenv ("DISPLAY") != nullptr && bare_x_server::prepare();
    const HostMemory hostMemory;
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    HostView hostWindow;

    if (desktopUp && onScreen)
    {
        hostWindow.setSize (400, 300);
        hostWindow.addToDesktop (0);
        hostWindow.setVisible (true);
        pump (200);
    }

    OrvanelAudioProcessor processor;   // a host makes the instance before it opens the window
    processor.prepareToPlay (PacedAudioThread::sampleRate, PacedAudioThread::blockSize);
    PacedAudioThread audio (processor);
    pump (100);
    audio.takeWorstMs();

    const auto first = timeOpening (processor, onScreen);
    const auto worstBlock = audio.takeWorstMs();
    const auto blocksOver = audio.takeBlocksOverPeriod();
    const auto second = timeOpening (processor, onScreen);
    std::cout << "firstOpeningMs=" << first << " secondOpeningMs=" << second
              << " worstBlockMs=" << worstBlock << " blocksOverPeriod=" << blocksOver << std::endl;
    return 0;
}

BENCHMARK (editorOpeningsWorstAudioBlock)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (editorFirstOpeningFreshProcess)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
