#pragma once

// What a window shows of the processor's state, as named entries ("slotA.lit", "rateOne.text",
// "bypassOverlay.visible"), so that two windows can be compared and a difference names its
// control.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace shownstate
{
    using Entries = std::map<juce::String, juce::String>;

    /** Controls whose look is the window's own, not the processor's: the panels' visibility, "+"
        (whether the info panel shows), the engine mode buttons (mode 0 until clicked, mode 1
        for good after) and the layers behind everything. */
    inline const std::set<juce::String> windowsOwn { "backgroundLayer", "settingsDismissLayer", "infoPanel", "advancedPanel",
                                                     "settingsPanel", "settingsToggle", "info", "engineOneMode",
                                                     "engineTwoMode" };

    inline juce::String flag (bool on) { return on ? "on" : "off"; }
    inline juce::String colour (juce::Colour c) { return c.toDisplayString (true); }

    inline void addBarButton (Entries& entries, const juce::String& name, BarButton& b)
    {
        entries[name + ".text"] = b.getButtonText();
        entries[name + ".toggle"] = flag (b.getToggleState());
        entries[name + ".lit"] = flag (b.isSelected());
        entries[name + ".fill"] = colour (b.getCurrentFillColour());
        entries[name + ".textColour"] = colour (b.getCurrentTextColour());
    }

    inline void addEngineButton (Entries& entries, const juce::String& name, AnimatedOrvanelTextButton& b)
    {
        entries[name + ".text"] = b.getButtonText();
        entries[name + ".toggle"] = flag (b.getToggleState());
        // Where its colour fade is heading: a window just opened is there already.
        entries[name + ".fill"] = colour (b.wantedColours().fill);
        if (b.getProperties().contains ("waveformIndex"))
            entries[name + ".waveformIndex"] = b.getProperties()["waveformIndex"].toString();
    }

    inline void addSlider (Entries& entries, const juce::String& name, InteractiveSlider& s)
    {
        entries[name + ".value"] = juce::String (s.getValue(), 6);
        entries[name + ".range"] = juce::String (s.getMinimum(), 6) + ".." + juce::String (s.getMaximum(), 6) + " by "
                                   + juce::String (s.getInterval(), 6);
        entries[name + ".text"] = s.getTextFromValue (s.getValue());
        entries[name + ".enabled"] = flag (s.isEnabled());
    }

    inline void addLabel (Entries& entries, const juce::String& name, juce::Label& l)
    {
        entries[name + ".text"] = l.getText();
        entries[name + ".colour"] = colour (l.findColour (juce::Label::textColourId));
        entries[name + ".alpha"] = juce::String (l.getAlpha(), 2);
    }

    inline void addOverlay (Entries& entries, const juce::String& name, EphemeralOverlay& o)
    {
        entries[name + ".visible"] = flag (o.isVisible());
        entries[name + ".alpha"] = juce::String (o.isVisible() ? o.getAlpha() : 0.0f, 2);
    }

    /** Every state-showing control of the window, after its running fades have ended. */
    inline Entries of (OrvanelAudioProcessorEditor& window)
    {
        using I = EditorInspector;
        finishFades ({ &I::bypassOverlay (window), &I::widthCover (window) });

        Entries entries;
        for (const auto& child : I::laidOutChildren (window))
        {
            const auto* name = child.name;
            auto* component = child.component;
            if (windowsOwn.count (name) != 0)
                continue;

            if (auto* bar = dynamic_cast<BarButton*> (component))
                addBarButton (entries, name, *bar);
            else if (auto* button = dynamic_cast<AnimatedOrvanelTextButton*> (component))
                addEngineButton (entries, name, *button);
            else if (auto* slider = dynamic_cast<InteractiveSlider*> (component))
                addSlider (entries, name, *slider);
            else if (auto* label = dynamic_cast<juce::Label*> (component))
                addLabel (entries, name, *label);
            else if (auto* overlay = dynamic_cast<EphemeralOverlay*> (component))
                addOverlay (entries, name, *overlay);
            else
                ADD_FAILURE() << name << ": a control the snapshot does not know how to read";
        }

        entries["window.bypassShown"] = flag (I::isBypassShown (window));
        entries["window.widthDimmed"] = flag (I::isWidthDimmed (window));
        for (int engine = 0; engine < ID::numEngines; ++engine)
            entries["rate" + juce::String (engine == 0 ? "One" : "Two") + ".attachedTo"] = I::attachedRateId (window, engine);

        return entries;
    }

    /** One failure per entry that differs, named after its control. */
    inline void expectSame (const Entries& shown, const Entries& fresh)
    {
        ASSERT_EQ (shown.size(), fresh.size());

        for (const auto& [name, value] : fresh)
        {
            const auto it = shown.find (name);
            ASSERT_NE (it, shown.end()) << name;
            EXPECT_EQ (it->second, value) << name << " (the open window, then a freshly opened one)";
        }
    }
}
