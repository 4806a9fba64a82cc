#include "FuzzSupport.h"

#include "core/PresetStore.h"

// Any bytes as a preset file: loading neither crashes nor hangs; a loaded preset saved as a
// user preset loads back to the same values (checked once per set of values); and the state
// chunk restores to itself.

namespace
{
    std::vector<float> parameterValues (OrvanelAudioProcessor& p)
    {
        std::vector<float> values;
        for (auto* parameter : p.getParameters())
            values.push_back (parameter->getValue());
        return values;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = fuzzsupport::processor();
    auto& store = p.getPresetStore();
    store.controlsLocked = false;

    const auto file = fuzzsupport::scratchFolder().getChildFile ("input.tov");
    if (! file.replaceWithData (data, size))
        return 0;

    static std::vector<float> lastChecked;

    if (store.loadPresetFile (file) && parameterValues (p) != lastChecked)
    {
        const auto loaded = parameterValues (p);
        lastChecked = loaded;
        const auto saved = fuzzsupport::scratchFolder().getChildFile ("saved.tov");

        if (store.writePresetFile (saved).code != 0 || ! store.loadPresetFile (saved) || parameterValues (p) != loaded)
        {
            std::fprintf (stderr, "a loaded preset does not save and load back to the same values\n");
            std::abort();
        }
    }

    fuzzsupport::expectStableRoundTrip (p);
    return 0;
}
