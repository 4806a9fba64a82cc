/*
 * Checked front to the generated BinaryData tables: the count is verified when compiling, and a
 * null or empty name is refused before the lookup, leaving sizeOut at 0.
 */
#include "core/EmbeddedResources.h"

static_assert (BinaryData::namedResourceListSize == numEmbeddedResources,
               "the embedded resource table and its count must agree");

const char* getNamedResource (const char* resourceName, int& sizeOut)
{
    sizeOut = 0;

    if (resourceName == nullptr || *resourceName == 0)
        return nullptr;

    return BinaryData::getNamedResource (resourceName, sizeOut);
}

const char* const* const resourceNames = BinaryData::namedResourceList;
const char* const* const resourceFileNames = BinaryData::originalFilenames;
