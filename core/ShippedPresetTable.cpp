#include "core/PresetStore.h"

#include "core/EmbeddedResources.h"

static_assert (std::tuple_size<decltype (shippedPresetTable)>::value == numShippedPresets);

// The entries come from resources/presets/ShippedPresets.txt, the list that also orders the
// embedded presets, so the two cannot disagree.
const std::array<ShippedPreset, 139> shippedPresetTable { {
#include "ShippedPresetTable.inc"
} };
