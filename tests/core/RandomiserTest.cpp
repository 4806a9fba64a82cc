/*
 * Tests the parameter randomiser over many seeds, checking which parameters it leaves alone, the
 * ranges and pairings it keeps, and how often each option comes up. The other tests cover seed
 * replay and the order of draws for the first engine, check that every change happens inside a
 * host gesture, and check that width is kept when the output is mono.
 */
#include "SlotTestSupport.h"

#include "parameters/ParameterLaws.h"

#include <cmath>

using namespace slottest;

namespace
{
    /** Checks that every value change the host hears sits inside a gesture of that parameter. */
    struct GestureWatcher : juce::AudioProcessorListener
    {
        // Indices of parameters whose gesture is open; a change to an index not in this set counts
        // as outside a gesture.
        std::set<int> open;
        int changes = 0, changesOutsideGestures = 0, gestures = 0;

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            ++changes;
            if (open.count (index) == 0)
                ++changesOutsideGestures;
        }

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            open.insert (index);
            ++gestures;
        }

        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { open.erase (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    };

    // The randomiser must never change these parameters, whatever the seed or the lock setting.
    const char* const neverTouched[] { "bypassOn", "safeLimiterMode", "level", "powerOne", "powerTwo", "reactOne", "reactTwo" };
}

TEST (Randomiser, InvariantsOverManySeeds)
{
    OrvanelAudioProcessor p;
    int mirrored = 0, satOff = 0, hpfOff = 0, lpfOff = 0, lockedRunsWithChanges = 0;
    constexpr int runs = 300;

    for (int seed = 0; seed < runs; ++seed)
    {
        // Odd values everywhere the randomiser must not go.
        set (p, "bypassOn", 1.0f);
        set (p, "safeLimiterMode", 2.0f);
        set (p, "level", -7.5f);
        set (p, "powerOne", 0.0f);
        set (p, "reactTwo", 0.42f);
        set (p, "mix", 0.37f);
        set (p, "depth", 4.2f);
        set (p, "tilt", -1.3f);
        // Even seeds run with the controls lock on and odd seeds with it off, so each state gets
        // 150 of the 300 runs.
        const bool locked = seed % 2 == 0;
        p.getPresetStore().controlsLocked = locked;

        const auto before = snapshot (p);
        juce::Random random (seed);
        p.randomiseParameters (random);
        const auto after = snapshot (p);

        for (auto* id : neverTouched)
            ASSERT_EQ (after.at (id), before.at (id)) << id << " seed " << seed;

        if (locked)
            for (auto* id : { "mix", "depth", "tilt" })
                ASSERT_EQ (after.at (id), before.at (id)) << id << " seed " << seed;
        else
            lockedRunsWithChanges += after.at ("mix") != before.at ("mix") ? 1 : 0;

        for (const juce::String suffix : { "One", "Two" })
        {
            // A time value above 0.5 means tempo sync is on; the rate that is not in use, Hz when
            // synced and BPM when free, must stay as it was.
            if (after.at ("time" + suffix) > 0.5f)
                EXPECT_EQ (after.at ("rate" + suffix), before.at ("rate" + suffix)) << seed;
            else
                EXPECT_EQ (after.at ("rateBpm" + suffix), before.at ("rateBpm" + suffix)) << seed;

            EXPECT_GE (after.at ("level" + suffix), -6.0f);
            EXPECT_LE (after.at ("level" + suffix), 1.0f);
            EXPECT_LE (after.at ("swirl" + suffix), 0.75f);
            EXPECT_GE (after.at ("space" + suffix), 0.1f);
        }

        const auto hpf = after.at ("hpf"), lpf = after.at ("lpf");
        // An hpf of 0 counts as off, and an lpf of 20001 counts as off; when both are on, the lpf
        // sits at least 500 above the hpf.
        if (hpf == 0.0f)
        {
            ++hpfOff;
            EXPECT_TRUE (lpf == 20001.0f || (lpf >= 50.0f && lpf <= 20000.0f)) << lpf;
        }
        else
        {
            EXPECT_GE (hpf, 10.0f);
            EXPECT_LT (hpf, 3000.0f);
            EXPECT_TRUE (lpf == 20001.0f || (lpf >= hpf + 500.0f && lpf <= 20000.0f)) << hpf << " " << lpf;
        }
        lpfOff += lpf == 20001.0f ? 1 : 0;

        // Pans that add up to zero are mirrored, one the negative of the other.
        mirrored += std::abs (after.at ("panTwo") + after.at ("panOne")) < 1.0e-6f ? 1 : 0;
        satOff += after.at ("sat") == 0.0f ? 1 : 0;
    }

    // The weights: mirror and saturation off half of the time, each filter off one time in eight.
    EXPECT_NEAR (mirrored, runs / 2, runs / 8);
    EXPECT_NEAR (satOff, runs / 2, runs / 8);
    EXPECT_NEAR (hpfOff, runs / 8, runs / 16);
    EXPECT_NEAR (lpfOff, runs / 8, runs / 16);
    EXPECT_GT (lockedRunsWithChanges, runs / 4);
}

TEST (Randomiser, SameSeedSameSound)
{
    OrvanelAudioProcessor a, b;
    juce::Random ra (1234), rb (1234), rc (4321);
    a.randomiseParameters (ra);
    b.randomiseParameters (rb);
    EXPECT_EQ (snapshot (a), snapshot (b));

    b.randomiseParameters (rc);
    EXPECT_NE (snapshot (a), snapshot (b));
}

TEST (Randomiser, DrawOrderOfTheFirstEngine)
{
    for (int seed = 0; seed < 50; ++seed)
    {
        OrvanelAudioProcessor p;
        const auto before = snapshot (p);
        juce::Random random (seed), replay (seed);
        p.randomiseParameters (random);

        // A second Random with the same seed repeats the randomiser's first draws in order: a sync
        // bool, a favour roll that comes up 6 times in 10, then rate, then depth.
        const bool sync = replay.nextBool();
        EXPECT_EQ (real (p, "timeOne"), sync ? 1.0f : 0.0f);
        const bool favoured = replay.nextInt (10) < 6;
        if (sync)
        {
            // Favoured synced draws give division indices from 12 to 18; the others give any index
            // from 0 to 18.
            const int lowest = favoured ? 12 : 0;
            const int division = lowest + replay.nextInt (19 - lowest);
            EXPECT_EQ (rateBpmIndexFromNormalised (real (p, "rateBpmOne")), division) << seed;
        }
        else
        {
            // A favoured free rate is capped at the normalised value for 1 Hz; otherwise it can go
            // up to the full range.
            const auto top = favoured ? rateHzToNormalised (1.0f) : 1.0f;
            EXPECT_NEAR (real (p, "rateOne"), replay.nextFloat() * top, 0.00006f) << seed;
        }
        EXPECT_NEAR (real (p, "depthOne"), replay.nextFloat(), 0.0006f) << seed;
    }
}

TEST (Randomiser, EveryChangeIsAGesture)
{
    OrvanelAudioProcessor p;
    GestureWatcher watcher;
    p.addListener (&watcher);
    juce::Random random (5);
    p.randomiseParameters (random);
    p.removeListener (&watcher);

    // Also checks that every gesture was closed afterwards, not just that changes came with one.
    EXPECT_GT (watcher.changes, 20);
    EXPECT_EQ (watcher.changesOutsideGestures, 0);
    EXPECT_TRUE (watcher.open.empty());
}

TEST (Randomiser, MonoOutputKeepsTheWidth)
{
    OrvanelAudioProcessor p;
    // With mono in and out the randomiser must leave width alone, while the stereo run below shows
    // it does change width otherwise.
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (p.setBusesLayout (mono));

    set (p, "width", 1.37f);
    const auto width = real (p, "width");
    for (int seed = 0; seed < 20; ++seed)
    {
        juce::Random random (seed);
        p.randomiseParameters (random);
        EXPECT_EQ (real (p, "width"), width);
    }

    OrvanelAudioProcessor stereo;
    set (stereo, "width", 1.37f);
    juce::Random random (3);
    stereo.randomiseParameters (random);
    EXPECT_NE (real (stereo, "width"), width);
}
