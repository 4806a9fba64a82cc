#include "ui/SoftPanel.h"
#include "ui/Typefaces.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

// A host may build and paint plug-in windows on more than one thread. The toolkit's process-wide
// objects (the embedded typefaces, the shadow cache) must then come into being exactly once,
// whichever thread uses them first. This program runs alone (label "race") so that the first use
// really happens here, from several threads at once; the ThreadSanitizer build runs it too and
// fails on any data race.

TEST (SharedUiObjects, FirstUseFromSeveralThreadsMakesOneOfEach)
{
    constexpr int threadCount = 6;
    struct Seen
    {
        std::set<juce::Typeface*> faces;
        const juce::Image* sharedShadow = nullptr;
        const juce::Image* ownShadow = nullptr;
    };
    std::vector<Seen> seen (threadCount);
    std::atomic<int> waiting { threadCount };

    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
    {
        threads.emplace_back ([&, t]
        {
            // All start together, so that first uses overlap.
            --waiting;
            while (waiting.load() > 0)
                std::this_thread::yield();

            auto& s = seen[(size_t) t];
            for (auto face : { getMontserratMediumTypeface(), getMontserratBoldTypeface(),
                               getMontserratLightTypeface(), getJostBlackTypeface() })
                s.faces.insert (face.get());

            // Every thread asks for one shadow all share and one of its own size.
            s.sharedShadow = &getShadowImage (120, 80, 12.0f, juce::Colour (0x7A000000), 24);
            s.ownShadow = &getShadowImage (60 + t, 40, 12.0f, juce::Colour (0x3B000000), 8);
        });
    }

    for (auto& thread : threads)
        thread.join();

    std::set<juce::Typeface*> faces;
    std::set<const juce::Image*> shared, own;
    for (const auto& s : seen)
    {
        faces.insert (s.faces.begin(), s.faces.end());
        shared.insert (s.sharedShadow);
        own.insert (s.ownShadow);
    }

    EXPECT_EQ (faces.size(), 4u) << "each embedded face parsed once";
    EXPECT_EQ (faces.count (nullptr), 0u);
    EXPECT_EQ (shared.size(), 1u) << "one cached image for one key";
    EXPECT_EQ (own.size(), (size_t) threadCount);
    EXPECT_EQ (shadowCacheSize(), (size_t) threadCount + 1);
    EXPECT_TRUE ((*shared.begin())->isValid());
}
