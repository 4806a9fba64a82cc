#include <benchmark/benchmark.h>

#include "editor/EditorPictures.h"
#include "editor/OrvanelAudioProcessorEditor.h"
#include "ui/TovUiTicker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/resource.h>

namespace
{
    double processCpuSeconds()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
             + 1.0e-6 * ((double) usage.ru_utime.tv_usec + (double) usage.ru_stime.tv_usec);
    }

    /** CPU seconds the whole process spends while the message loop runs for ms milliseconds. */
    double cpuWhilePumping (int ms)
    {
        const auto before = processCpuSeconds();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
        return processCpuSeconds() - before;
    }

    // What a host waits for when it opens the view: the window built, laid out and painted
    // once (the first paint decodes nothing: the pictures are decoded by the constructor).
    void editorOpenAndFirstPaint (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        OrvanelAudioProcessor processor;

        for (auto _ : state)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
            benchmark::DoNotOptimize (editor->createComponentSnapshot (editor->getLocalBounds()));
            editor.reset();
        }
    }

    // What the first opening in a process spends on the window's pictures: decoding them all
    // from the embedded PNGs and the background's copy at window size.
    void editorPicturesDecode (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;

        for (auto _ : state)
            benchmark::DoNotOptimize (EditorPictures::decode());
    }

    // A repaint of the whole 848 x 640 window (every child) into an image, at 1x.
    void editorPaintWholeWindow (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        OrvanelAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        juce::Image target (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);

        for (auto _ : state)
        {
            juce::Graphics g (target);
            editor->paintEntireComponent (g, true);
            benchmark::ClobberMemory();
        }
    }

    // One pass of the shared 16 ms animation ticker over an open, idle window's clients.
    void editorIdleTickerPass (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        OrvanelAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        auto& ticker = TovUiTicker::getInstance();

        for (auto _ : state)
            ticker.timerCallback();

        state.counters["clients"] = ticker.getNumClients();
    }

    // The message-thread cost of an open idle window: process CPU time over one second of
    // message loop with the window open, less the same second without it. Reported as a
    // percentage of one core.
    void editorIdleCostPerSecond (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        OrvanelAudioProcessor processor;

        for (auto _ : state)
        {
            const auto without = cpuWhilePumping (1000);
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
            juce::MessageManager::getInstance()->runDispatchLoopUntil (400);   // opening fades end
            const auto with = cpuWhilePumping (1000);
            editor.reset();

            state.counters["percentOfOneCore"] = 100.0 * juce::jmax (0.0, with - without);
            state.counters["cpuMsPerSecondOpen"] = 1000.0 * with;
            state.counters["cpuMsPerSecondClosed"] = 1000.0 * without;
        }
    }
}

BENCHMARK (editorOpenAndFirstPaint)->Unit (benchmark::kMillisecond);
BENCHMARK (editorPicturesDecode)->Unit (benchmark::kMillisecond);
BENCHMARK (editorPaintWholeWindow)->Unit (benchmark::kMillisecond);
BENCHMARK (editorIdleTickerPass)->Unit (benchmark::kMicrosecond);
BENCHMARK (editorIdleCostPerSecond)->Iterations (1)->Repetitions (3)->Unit (benchmark::kMillisecond);
