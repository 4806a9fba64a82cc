#include <benchmark/benchmark.h>

#include "tests/editor/EditorTestSupport.h"   // the window's presets and call-outs, as the editor tests reach them

namespace
{
    constexpr int userPresetCount = 500;

    /** A processor whose preset folder holds the 139 factory presets and 500 user presets, with
        its window open. */
    struct BrowserBench
    {
        BrowserBench()
        {
            auto& store = processor.getPresetStore();
            const auto text = store.getFactoryFolder().getChildFile ("Default.tov").loadFileAsString();

            for (int i = 0; i < userPresetCount; ++i)
                store.getUserFolder().getChildFile ("Take " + juce::String (i + 1) + ".tov").replaceWithText (text);

            editor.reset (dynamic_cast<OrvanelAudioProcessorEditor*> (processor.createEditor()));
            EditorInspector::presets (*editor).refreshPresetList();
        }

        ~BrowserBench()
        {
            processor.editorBeingDeleted (editor.get());
            editor.reset();
            processor.getPresetStore().getUserFolder().deleteRecursively();
        }

        /** Opens the browser and paints it once, as the first frame the user sees. */
        void openAndPaint()
        {
            EditorInspector::presets (*editor).openPresetBrowser();

            if (auto* box = EditorInspector::callouts (*editor).getPresetCallout())
            {
                juce::Image frame (juce::Image::ARGB, box->getWidth(), box->getHeight(), true);
                juce::Graphics g (frame);
                box->paintEntireComponent (g, true);
                benchmark::DoNotOptimize (frame.getPixelAt (10, 10));
            }
        }

        void closeAndSettle()
        {
            EditorInspector::callouts (*editor).closePresetBrowser();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        OrvanelAudioProcessor processor;
        std::unique_ptr<OrvanelAudioProcessorEditor> editor;
    };

    // Opening from the window's cached list: rows, call-out, layout and the first paint.
    void presetBrowserOpen639 (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        BrowserBench bench;

        for (auto _ : state)
        {
            bench.openAndPaint();
            state.PauseTiming();
            bench.closeAndSettle();
            state.ResumeTiming();
        }
    }

    // The same after the list is read from disk again (what a save or delete does first).
    void presetBrowserListAndOpen639 (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        BrowserBench bench;

        for (auto _ : state)
        {
            EditorInspector::presets (*bench.editor).refreshPresetList();
            bench.openAndPaint();
            state.PauseTiming();
            bench.closeAndSettle();
            state.ResumeTiming();
        }
    }
}

BENCHMARK (presetBrowserOpen639)->Unit (benchmark::kMillisecond);
BENCHMARK (presetBrowserListAndOpen639)->Unit (benchmark::kMillisecond);
