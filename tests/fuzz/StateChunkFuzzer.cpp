#include "FuzzSupport.h"

// Any bytes as a host's state chunk: the processor neither crashes nor hangs, and what it
// saves afterwards restores to exactly itself.

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = fuzzsupport::processor();
    p.setStateInformation (data, (int) std::min (size, (size_t) std::numeric_limits<int>::max()));
    fuzzsupport::expectStableRoundTrip (p);
    return 0;
}
