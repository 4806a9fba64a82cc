#pragma once

#include <BinaryData.h>

/** The byte blocks compiled into the plug-in: the factory presets, the pictures and the fonts.
    Pictures and fonts are also reachable directly as BinaryData::<name> and
    BinaryData::<name>Size. The blocks are read-only and live as long as the module. */

/** Number of embedded resources, and of items in each of the two name tables below. */
constexpr int numEmbeddedResources = 150;

/** Number of factory presets; they are the first items of both name tables. */
constexpr int numShippedPresets = 139;

/** The bytes of the resource with this name (e.g. "Default_tov", "orvanel_BG_png") and their
    count in sizeOut, or nullptr and 0 for an unknown, empty or null name. */
const char* getNamedResource (const char* resourceName, int& sizeOut);

/** Resource names in table order: the presets in shipped order, then the pictures and fonts. */
extern const char* const* const resourceNames;

/** The file name each resource was made from ("Default.tov"), in the same order. */
extern const char* const* const resourceFileNames;
