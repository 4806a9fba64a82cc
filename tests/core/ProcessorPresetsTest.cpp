/*
 * Checks what a new processor does with its presets when it starts up. The roaming app-data folder
 * is redirected to a scratch folder for each test: one test lets the factory default load, and the
 * other blocks the preset folder so that every parameter keeps its layout default.
 */
#include <gtest/gtest.h>

#include "PresetTestSupport.h"
#include "core/OrvanelAudioProcessor.h"
#include "core/Platform.h"

namespace
{
    /** Points the processor's preset folders at a scratch folder for one test. */
    struct RedirectedUserFolder
    {
        // Saves the current folder on construction and restores it in the destructor, so the
        // redirect is undone even if an assertion ends the test early.
        RedirectedUserFolder (const juce::File& folder) : previous (Platform::getRoamingAppDataFolder())
        {
            Platform::setRoamingAppDataFolderForTesting (folder);
        }

        ~RedirectedUserFolder() { Platform::setRoamingAppDataFolderForTesting (previous); }

        juce::File previous;
    };
}

TEST (ProcessorPresets, NewInstanceStartsFromTheFactoryDefault)
{
    presettest::ScratchFolder base;
    RedirectedUserFolder redirect (base.folder);

    OrvanelAudioProcessor processor;
    auto& store = processor.getPresetStore();
    EXPECT_EQ (store.getRootFolder(), base.folder.getChildFile ("tovrin/orvanel/Presets"));
    EXPECT_TRUE (store.resolvePresetFile ("Factory/Default").existsAsFile());
    EXPECT_TRUE (store.controlsLocked);

    // The factory default puts values on their intervals; the lock keeps the layout defaults
    // of level, mix, depth and tilt.
    auto& state = processor.getParameterState();
    // Each of these values comes from the factory default file, so they differ from the layout
    // defaults checked in the other test.
    EXPECT_NEAR (state.getRawParameterValue ("rateTwo")->load(), 0.4609f, 1.0e-6f);
    EXPECT_NEAR (state.getRawParameterValue ("rateBpmOne")->load(), 0.6667f, 1.0e-6f);
    EXPECT_EQ (state.getRawParameterValue ("mix")->load(), 1.0f);
    EXPECT_EQ (state.getRawParameterValue ("spaceTwo")->load(), 16.0f);
    EXPECT_TRUE (presettest::allParametersLegal (state));
}

TEST (ProcessorPresets, WithoutPresetFolderKeepsTheLayoutDefaults)
{
    presettest::ScratchFolder base;
    const auto blocker = base.folder.getChildFile ("tovrin");
    // A plain file in place of the maker's folder makes creating the preset folders fail, so the
    // shipped presets cannot be written.
    blocker.replaceWithText ("a file where the maker's folder should be");
    RedirectedUserFolder redirect (base.folder);

    OrvanelAudioProcessor processor;
    EXPECT_TRUE (shippedPresetsFailed);
    EXPECT_FALSE (processor.getPresetStore().resolvePresetFile ("Factory/Default").existsAsFile());

    auto& state = processor.getParameterState();
    // With no preset loaded, every parameter must still read its own default value.
    for (auto* p : processor.getParameters())
        EXPECT_EQ (p->getValue(), p->getDefaultValue()) << p->getName (100);
    EXPECT_FALSE (state.getRawParameterValue ("rateTwo")->load() == 0.4609f);
}
