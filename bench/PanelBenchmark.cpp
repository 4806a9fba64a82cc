#include <benchmark/benchmark.h>

#include "ui/SoftPanel.h"
#include "ui/StackBlur.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    // The far shadow of a 260 x 140 dialog: the shape plus a 110 px margin on every side.
    void stackBlurShadowSized (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        const auto radius = (int) state.range (0);
        juce::Image image (juce::Image::ARGB, 496, 376, true);
        { juce::Graphics g (image); g.setColour (juce::Colours::black); g.fillRoundedRectangle (110, 110, 276, 156, 12); }

        for (auto _ : state)
        {
            stackBlurImage (image, radius);
            benchmark::ClobberMemory();
        }

        state.SetItemsProcessed (state.iterations() * image.getWidth() * image.getHeight());
    }

    // A repaint of a raised panel once its shadows are cached: what every overlay frame costs.
    void raisedPanelRepaint (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        juce::Image target (juce::Image::ARGB, 320, 200, true);
        juce::Graphics g (target);
        auto style = PanelStyle::defaultStyle();
        style.cornerRadius = 12.0f;
        drawRaisedPanel (g, { 30.0f, 30.0f, 260.0f, 140.0f }, style);

        for (auto _ : state)
            drawRaisedPanel (g, { 30.0f, 30.0f, 260.0f, 140.0f }, style);
    }

    // The first paint of a panel of a new size: two shadow renders and blurs.
    void shadowRender (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;

        for (auto _ : state)
            benchmark::DoNotOptimize (renderShadowImage (276, 156, 12.0f, juce::Colour (0x7A000000), 52));
    }
}

BENCHMARK (stackBlurShadowSized)->Arg (2)->Arg (52)->Arg (254)->Unit (benchmark::kMicrosecond);
BENCHMARK (raisedPanelRepaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (shadowRender)->Unit (benchmark::kMicrosecond);
