#include <gtest/gtest.h>

#include "../RawVst3Host.h"
#include "../../RealtimeWatch.h"

#include <pluginterfaces/base/ibstream.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

// The audio thread inside the built bundle, called as a host calls it: a block longer than the
// prepared size goes through the client in pieces, and a block before any preparation gives
// silence; neither may allocate. This program's allocator and pthread_mutex_lock are the
// counting ones of RealtimeWatch.cpp, and the bundle's calls reach them as they reach any
// host's. Only the process() calls are watched: the host's own work around them is not.

// Named, not anonymous: the host tests are compiled in unity batches.
namespace realtimehost
{
    using namespace rawvst3;

    constexpr double sampleRate = 48000.0;
    constexpr int preparedSize = 64;

    /** What process() did on this thread over a run of blocks. */
    struct Counts
    {
        long allocations = 0, frees = 0, locks = 0;
    };

    /** Processes `io` in the given blocks, counting what the calls to process() do from sample
        `firstWatched` on; the blocks before it bring the code paths in (first-use statics). */
    Counts play (RawProcessor& raw, juce::AudioBuffer<float>& io, const std::vector<int>& blocks,
                 const std::vector<AutomationPoint>& automation, int firstWatched)
    {
        Counts counts;
        int start = 0;

        for (const auto length : blocks)
        {
            HostBlock block (io, start, length, automation, sampleRate);
            Steinberg::tresult result;
            {
                realtimewatch::Watch watch;
                result = raw.processor->process (block.data);

                if (start >= firstWatched)
                {
                    counts.allocations += realtimewatch::allocations.load();
                    counts.frees += realtimewatch::frees.load();
                    counts.locks += realtimewatch::locks.load();
                }
            }

            EXPECT_EQ (result, Steinberg::kResultTrue) << "block at " << start;
            start += length;
        }

        return counts;
    }

    /** A fresh instance prepared for preparedSize, playing `io` in the given blocks. */
    Counts playPrepared (juce::AudioBuffer<float> io, const std::vector<int>& blocks, bool automated, int firstWatched)
    {
        auto instance = host::createInstance (sampleRate, preparedSize);
        if (instance == nullptr)
            return {};

        instance->prepareToPlay (sampleRate, preparedSize);
        RawProcessor raw (*instance);
        EXPECT_NE (raw.processor, nullptr);
        if (raw.processor == nullptr)
            return {};

        const auto automation = automated ? denseAutomation (*instance, io.getNumSamples()) : std::vector<AutomationPoint> {};
        const auto counts = play (raw, io, blocks, automation, firstWatched);
        instance->releaseResources();
        return counts;
    }

    // The client takes the plug-in's callback lock around every processBlock, and JUCE's
    // parameters lock their listener list for every value a point changes: the pieces of a
    // longer block may take those, as the same pieces sent by the host would, and nothing more.
    TEST (HostRealtime, ABlockLongerThanPreparedNeitherAllocatesNorLocksMoreThanItsPieces)
    {
        for (const int hostBlock : { 65, 3 * preparedSize + 1, 512, 4096 })
        {
            SCOPED_TRACE ("host block " + std::to_string (hostBlock));
            const int numBlocks = std::max (6, 16384 / hostBlock);
            const auto input = noise (numBlocks * hostBlock);

            const std::vector<int> longBlocks ((size_t) numBlocks, hostBlock);
            const auto pieces = piecesOf (hostBlock, numBlocks, preparedSize);

            for (const bool automated : { false, true })
            {
                SCOPED_TRACE (automated ? "with parameter points" : "without automation");
                const auto whole = playPrepared (input, longBlocks, automated, 2 * hostBlock);
                const auto piecewise = playPrepared (input, pieces, automated, 2 * hostBlock);

                EXPECT_EQ (whole.allocations, 0);
                EXPECT_EQ (whole.frees, 0);
                EXPECT_EQ (piecewise.allocations, 0);
                EXPECT_EQ (piecewise.frees, 0);
                EXPECT_EQ (whole.locks, piecewise.locks);
            }
        }
    }

    TEST (HostRealtime, ProcessingBeforeAnyPreparationNeitherAllocatesNorLocks)
    {
        auto instance = host::createInstance (sampleRate, 512);
        ASSERT_NE (instance, nullptr);
        RawProcessor raw (*instance);
        ASSERT_NE (raw.processor, nullptr);

        // JUCE's client sets up 1,024 samples until the host says otherwise: blocks on both sides.
        const std::vector<int> blocks { 1, 64, 512, 1024, 1025, 4096 };
        const auto total = std::accumulate (blocks.begin(), blocks.end(), 0);

        for (const bool automated : { false, true })
        {
            SCOPED_TRACE (automated ? "with parameter points" : "without automation");
            auto io = noise (2 * total);
            const auto automation = automated ? denseAutomation (*instance, io.getNumSamples()) : std::vector<AutomationPoint> {};

            // The same blocks twice: the first round brings the code paths in.
            std::vector<int> twice (blocks);
            twice.insert (twice.end(), blocks.begin(), blocks.end());
            const auto counts = play (raw, io, twice, automation, total);

            EXPECT_EQ (counts.allocations, 0);
            EXPECT_EQ (counts.frees, 0);
            // Parameter points change values, whose listeners JUCE locks; the silence itself locks nothing.
            if (! automated)
                EXPECT_EQ (counts.locks, 0);
            EXPECT_EQ (io.getMagnitude (0, io.getNumSamples()), 0.0f);
        }
    }

    /** A host's stream of fixed capacity: writing into it allocates nothing on the host's side. */
    class FixedStream : public Steinberg::IBStream
    {
    public:
        Steinberg::tresult PLUGIN_API read (void*, Steinberg::int32, Steinberg::int32*) override { return Steinberg::kResultFalse; }

        Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override
        {
            if (numBytes < 0 || (size_t) numBytes > bytes.size() - size)
                return Steinberg::kResultFalse;

            std::memcpy (bytes.data() + size, buffer, (size_t) numBytes);
            size += (size_t) numBytes;
            if (numBytesWritten != nullptr)
                *numBytesWritten = numBytes;
            return Steinberg::kResultTrue;
        }

        Steinberg::tresult PLUGIN_API seek (Steinberg::int64, Steinberg::int32, Steinberg::int64*) override { return Steinberg::kResultFalse; }

        Steinberg::tresult PLUGIN_API tell (Steinberg::int64* position) override
        {
            if (position != nullptr)
                *position = (Steinberg::int64) size;
            return Steinberg::kResultTrue;
        }

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override
        {
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

        std::vector<char> bytes = std::vector<char> (1 << 20);
        size_t size = 0;
    };

    // The counts above are worth something only if the bundle's calls reach this program's
    // allocator and lock: writing the state builds text and memory blocks in the bundle, and
    // processing a block takes the plug-in's callback lock there.
    TEST (HostRealtime, TheWatchSeesTheBundlesAllocationsAndLocks)
    {
        auto instance = host::createInstance (sampleRate, preparedSize);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (sampleRate, preparedSize);
        RawProcessor raw (*instance);
        ASSERT_NE (raw.component, nullptr);
        ASSERT_NE (raw.processor, nullptr);

        FixedStream state;
        Steinberg::tresult stateResult;
        long stateAllocations = 0, stateFrees = 0;
        {
            realtimewatch::Watch watch;
            stateResult = raw.component->getState (&state);
            stateAllocations = realtimewatch::allocations.load();
            stateFrees = realtimewatch::frees.load();
        }
        EXPECT_EQ (stateResult, Steinberg::kResultTrue);
        EXPECT_GT (state.size, 0u);
        EXPECT_GT (stateAllocations, 0);
        EXPECT_GT (stateFrees, 0);

        auto io = noise (2 * preparedSize);
        const auto counts = play (raw, io, { preparedSize, preparedSize }, {}, preparedSize);
        EXPECT_GT (counts.locks, 0);
        instance->releaseResources();
    }
}
