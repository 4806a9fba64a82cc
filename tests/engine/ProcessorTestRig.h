#pragma once

// The engine's test helpers for the few tests that need the whole plug-in (slots, presets).

#include "core/OrvanelAudioProcessor.h"
#include "tests/engine/ChainTestRig.h"
