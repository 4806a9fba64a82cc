// Opening the window shows the processor's state as it is and changes nothing of it.

#include "EditorTestSupport.h"
#include "parameters/ParameterLayout.h"

#include <gtest/gtest.h>

namespace
{
/** Counts every parameter change and gesture the host would hear of. */
struct HostEar : juce::AudioProcessorListener
{
    int changes = 0, gestureBegins = 0, gestureEnds = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestureBegins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestureEnds; }
};

std::vector<float> allValues (OrvanelAudioProcessor& p)
{
    std::vector<float> values;

    for (auto* param : p.getParameters())
        values.push_back (param->getValue());

    return values;
}
}

TEST (EditorOpeningState, ShowsSlotBBypassVintageAggroAndTheMonoCoverWithoutTouchingAParameter)
{
    OrvanelAudioProcessor processor;
    // The state is set before the window opens and pumped so its notifications are delivered. The
    // ear is added afterwards, so it only counts what opening and closing the window do.
    processor.switchToSlotB();
    setParameter (processor, "bypassOn", 1.0f);
    setParameter (processor, "vintage", 1.0f);
    setParameter (processor, "safeLimiterMode", 2.0f);
    makeMono (processor);
    pump (60);

    HostEar ear;
    processor.addListener (&ear);
    // Each parameter's normalised value is taken in parameter order, so the values can be compared
    // index by index after closing.
    const auto before = allValues (processor);

    {
        OpenEditor editor (processor);
        auto& e = *editor;
        auto& veil = EditorInspector::bypassOverlay (e);
        auto& cover = EditorInspector::widthCover (e);
        finishFades ({ &veil, &cover });
        pump (60);

        EXPECT_TRUE (EditorInspector::slotB (e).isSelected());
        EXPECT_FALSE (EditorInspector::slotA (e).isSelected());

        EXPECT_TRUE (EditorInspector::bypassButton (e).getToggleState());
        EXPECT_TRUE (EditorInspector::isBypassShown (e));
        EXPECT_TRUE (veil.isVisible());
        EXPECT_FLOAT_EQ (veil.getAlpha(), 0.8f);
        // The veil's height, 576, plus the top bar's 64 makes up the 640-pixel window.
        EXPECT_EQ (veil.getBounds(), juce::Rectangle<int> (0, 64, 848, 576)) << "the veil leaves the top bar free";

        EXPECT_TRUE (EditorInspector::vintageButton (e).getToggleState());
        EXPECT_EQ (EditorInspector::vintageButton (e).getButtonText(), "VINTAGE");
        EXPECT_EQ (EditorInspector::vintageButton (e).getCurrentFillColour(), juce::Colour (0xFF64C6B1));
        EXPECT_EQ (EditorInspector::limiterModeButton (e).getButtonText(), "AGGRO");

        EXPECT_TRUE (cover.isVisible()) << "the width cover shows when a mono window opens";
        // The tolerance is half of one 8-bit alpha step.
        EXPECT_NEAR (cover.getAlpha(), 0.38f, 0.5f / 255.0f);
        // The width cover takes the bounds of the width slider it dims.
        EXPECT_EQ (cover.getBounds(), EditorInspector::widthSlider (e).getBounds());
        EXPECT_EQ (EditorInspector::widthCaption (e).findColour (juce::Label::textColourId), juce::Colour (0xFF6A9BD1));
        EXPECT_NEAR (EditorInspector::widthCaption (e).getAlpha(), 0.7f, 0.5f / 255.0f);
        EXPECT_FALSE (EditorInspector::widthSlider (e).isEnabled());

        bool self = true, children = true;
        EditorInspector::widthSlider (e).getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children) << "a mono window's width slider takes no click";
    }

    // Any update posted by closing is pumped before the values are read again.
    pump (60);
    const auto after = allValues (processor);

    // A failure names the parameter whose value changed.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ (after[i], before[i]) << processor.getParameters()[(int) i]->getName (64);

    EXPECT_EQ (ear.changes, 0);
    EXPECT_EQ (ear.gestureBegins, 0);
    EXPECT_EQ (ear.gestureEnds, 0);
    processor.removeListener (&ear);
}

TEST (EditorOpeningState, AFreshStereoWindowShowsSlotAAndNoVeils)
{
    OrvanelAudioProcessor processor;
    OpenEditor editor (processor);
    auto& e = *editor;
    // Fades are finished so the veils are checked at their final visibility.
    finishFades ({ &EditorInspector::bypassOverlay (e), &EditorInspector::widthCover (e) });

    EXPECT_TRUE (EditorInspector::slotA (e).isSelected());
    EXPECT_FALSE (EditorInspector::slotB (e).isSelected());
    EXPECT_FALSE (EditorInspector::bypassOverlay (e).isVisible());
    EXPECT_FALSE (EditorInspector::widthCover (e).isVisible());
    EXPECT_TRUE (EditorInspector::widthSlider (e).isEnabled());
    EXPECT_EQ (EditorInspector::widthCaption (e).findColour (juce::Label::textColourId), juce::Colour (0xFF1D4E89));
    EXPECT_EQ (EditorInspector::limiterModeButton (e).getButtonText(), "SAFE");
    EXPECT_FALSE (EditorInspector::vintageButton (e).getToggleState());
    EXPECT_EQ (EditorInspector::presetDisplay (e).getButtonText(), " Default ");
    EXPECT_FALSE (EditorInspector::infoPanel (e).isVisible());
    EXPECT_FALSE (EditorInspector::advancedPanel (e).isVisible());
    EXPECT_FALSE (EditorInspector::settingsPanel (e).isVisible());
}

// The check runs for both bypass states. Opening must never attach the click flash, but a later
// host change of bypass must place it over the bypass button.
TEST (EditorOpeningState, OpeningNeverFlashesABypassButtonAHostChangeMay)
{
    for (const auto bypassed : { false, true })
    {
        SCOPED_TRACE (bypassed ? "bypassed project" : "live project");
        OrvanelAudioProcessor processor;
        setParameter (processor, "bypassOn", bypassed ? 1.0f : 0.0f);
        pump (20);

        OpenEditor editor (processor);
        auto& e = *editor;
        auto& flash = EditorInspector::clickFlash (e);
        // The flash has no parent until it has run, so a null parent shows it never ran.
        EXPECT_EQ (flash.getParentComponent(), nullptr) << "the click flash never ran";
        EXPECT_FALSE (flash.isVisible());
        EXPECT_EQ (EditorInspector::bypassButton (e).getToggleState(), bypassed);

        // The same state coming back from the host afterwards flashes the button it changes.
        setParameter (processor, "bypassOn", bypassed ? 0.0f : 1.0f);
        pump (40);
        EXPECT_EQ (flash.getParentComponent(), EditorInspector::bypassButton (e).getParentComponent());
        EXPECT_EQ (flash.getBounds(), EditorInspector::bypassButton (e).getBounds());
    }
}

TEST (EditorOpeningState, TheWidthCoverFollowsTheLayoutBothWays)
{
    OrvanelAudioProcessor processor;
    OpenEditor editor (processor);
    auto& e = *editor;
    auto& cover = EditorInspector::widthCover (e);

    // updateWidthControlState is called by hand after each layout change. The cover follows it
    // once the fades finish.
    makeMono (processor);
    e.updateWidthControlState();
    finishFades ({ &cover });
    EXPECT_TRUE (cover.isVisible());
    EXPECT_TRUE (EditorInspector::isWidthDimmed (e));

    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    processor.setBusesLayout (stereo);
    // prepareToPlay comes after the new stereo layout, before the window is asked to update.
    processor.prepareToPlay (48000.0, 256);
    e.updateWidthControlState();
    finishFades ({ &cover });
    EXPECT_FALSE (cover.isVisible());
    EXPECT_TRUE (EditorInspector::widthSlider (e).isEnabled());
    EXPECT_EQ (EditorInspector::widthCaption (e).findColour (juce::Label::textColourId), juce::Colour (0xFF1D4E89));
    // Back in stereo, the caption's colour and its alpha of 1.0 are restored.
    EXPECT_FLOAT_EQ (EditorInspector::widthCaption (e).getAlpha(), 1.0f);
}
