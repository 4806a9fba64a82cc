#include <benchmark/benchmark.h>

#include "HostLoad.h"
#include "editor/EditorLinks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

// Clicking MANUAL or WEBSITE while audio plays, in a process that holds memory as a DAW with a
// project open does. Starting the desktop's opener must not touch the audio thread: the worst
// processBlock over ten clicks stays inside the period. A stand-in xdg-open on PATH (it only
// exits) makes every click really start a program.

namespace
{
    constexpr int linkClicks = 10;

    void pumpLinks (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    /** A stand-in opener first on PATH and a bundle around the manual, both in a scratch folder. */
    struct LinkTargets
    {
        LinkTargets()
        {
            auto opener = folder.getChildFile ("bin").getChildFile ("xdg-open");
            opener.create();
            opener.replaceWithText ("#!/bin/sh\nexit 0\n", false, false, "\n");
            opener.setExecutePermission (true);
            oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
            setenv ("PATH", (opener.getParentDirectory().getFullPathName() + ":" + oldPath).toRawUTF8(), 1);

            const auto contents = folder.getChildFile ("orvanel.vst3").getChildFile ("Contents");
            contents.getChildFile ("Resources").getChildFile (EditorLinks::manualFileName).create();
            EditorLinks::setModuleFileForTesting (contents.getChildFile ("x86_64-linux").getChildFile ("orvanel.so"));
        }

        ~LinkTargets()
        {
            EditorLinks::setModuleFileForTesting ({});
            setenv ("PATH", oldPath.toRawUTF8(), 1);
            folder.deleteRecursively();
        }

        juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("orvanel-bench-links-" + juce::Uuid().toString()) };
        juce::String oldPath;
    };

    juce::Button* findButton (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                return button;

            if (auto* found = findButton (*child, text))
                return found;
        }

        return nullptr;
    }

    // Argument 0: MANUAL, 1: WEBSITE.
    void editorLinkClicksWorstAudioBlock (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        HostMemory hostMemory;
        LinkTargets targets;
        OrvanelAudioProcessor processor;
        processor.prepareToPlay (PacedAudioThread::sampleRate, PacedAudioThread::blockSize);
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        auto* button = findButton (*editor, state.range (0) == 0 ? "MANUAL" : "WEBSITE");

        if (button == nullptr)
        {
            state.SkipWithError ("no such button");
            return;
        }

        for (auto _ : state)
        {
            PacedAudioThread audio (processor);
            pumpLinks (100);
            audio.takeWorstMs();
            audio.takeBlocksOverPeriod();

            for (int i = 0; i < linkClicks; ++i)
            {
                button->triggerClick();
                pumpLinks (100);
            }

            state.counters["worstBlockMs"] = audio.takeWorstMs();
            state.counters["blocksOverPeriod"] = audio.takeBlocksOverPeriod();
            state.counters["periodMs"] = PacedAudioThread::periodMs();
            state.counters["hostMemoryMB"] = (double) HostMemory::megabytes;
        }

        processor.editorBeingDeleted (editor.get());
        editor.reset();
        pumpLinks (50);
    }
}

BENCHMARK (editorLinkClicksWorstAudioBlock)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
