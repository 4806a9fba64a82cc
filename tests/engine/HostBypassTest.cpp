// The host's own bypass (the parameter JUCE's VST 3 client adds for a plug-in without one of its
// own) takes the chain out of the signal path: the client calls processBlockBypassed instead of
// processBlock, and the input passes. Meanwhile the host goes on automating. When it releases its
// bypass, the limiter's ceiling holds from the first processed sample, and the output is at once
// what the parameters ask for now: no fade of the chain's own is replayed against the input.

#include <gtest/gtest.h>

#include "engine/OutputLimiter.h"
#include "tests/engine/ProcessorTestRig.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

namespace
{
    constexpr double hostRate = 48000.0;
    constexpr double playSeconds = 0.1, hostBypassSeconds = 0.1, releasedSeconds = 0.1;

    /** What the host plays: a sine with noise whose peaks reach 1.5, so that nothing but the
        limiter keeps the output under its ceiling. */
    struct LoudSource
    {
        juce::Random noise { 5 };
        double phase = 0.0;

        void fill (juce::AudioBuffer<float>& buffer)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                phase += juce::MathConstants<double>::twoPi * 220.0 / hostRate;
                const auto s = 1.2f * (float) std::sin (phase) + 0.3f * (noise.nextFloat() * 2.0f - 1.0f);
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, -0.8f * s);
            }
        }
    };

    /** Half the input goes past the engines and +12 dB of output level on everything: whatever
        the engines make, the output would go far over the ceiling without the limiter. */
    void holdTheOutputLoud (OrvanelAudioProcessor& processor)
    {
        setParameter (processor, "mix", 0.5f);
        setParameter (processor, "level", 12.0f);
    }

    /** Moves every parameter to a random value, as a host's automation lanes do block by block,
        but the limiter mode and the plug-in's own bypass, which each case sets, and the two that
        keep the output loud. */
    void automateTheRest (OrvanelAudioProcessor& processor, juce::Random& random)
    {
        for (auto* parameter : processor.getParameters())
        {
            const auto id = dynamic_cast<juce::RangedAudioParameter&> (*parameter).getParameterID();
            if (id != "bypassOn" && id != "safeLimiterMode")
                parameter->setValueNotifyingHost (random.nextFloat());
        }

        holdTheOutputLoud (processor);
    }

    /** Plays blocks as JUCE's VST 3 client does: the block's automation first, then the chain, or
        the bypassed pass-through while the host's own bypass is on. */
    struct HostDrive
    {
        HostDrive (OrvanelAudioProcessor& p, int size) : processor (p), blockSize (size) {}

        OrvanelAudioProcessor& processor;
        const int blockSize;
        LoudSource source;
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer { 2, blockSize }, input { 2, blockSize };

        int blocksOf (double seconds) const { return std::max (1, (int) (seconds * hostRate) / blockSize); }

        /** Plays one block; afterwards `buffer` holds its output and `input` what went in. */
        const juce::AudioBuffer<float>& play (bool hostBypassed)
        {
            source.fill (buffer);
            input.makeCopyOf (buffer, true);

            if (hostBypassed)
                processor.processBlockBypassed (buffer, midi);
            else
                processor.processBlock (buffer, midi);

            return buffer;
        }
    };

    struct ReleaseCase
    {
        std::string name;
        float limiterBefore, ownBypassBefore;
        float limiterAtRelease;
        bool limiterAndOwnBypassWanderMeanwhile;
    };

    void PrintTo (const ReleaseCase& c, std::ostream* os) { *os << c.name; }

    class HostBypassRelease : public ::testing::TestWithParam<std::tuple<ReleaseCase, int>> {};

    // The changes land in the last bypassed block, the latest a host can make them: no fade that
    // the chain still owes may show after the release.
    TEST_P (HostBypassRelease, NoSampleOverTheCeilingOnceTheHostLetsThePlugInRunAgain)
    {
        const auto& [c, blockSize] = GetParam();
        OrvanelAudioProcessor processor;
        processor.getSignalChain().setRandomSeed (7);
        setParameter (processor, "safeLimiterMode", c.limiterBefore);
        setParameter (processor, "bypassOn", c.ownBypassBefore);
        holdTheOutputLoud (processor);
        processor.prepareToPlay (hostRate, blockSize);

        HostDrive host { processor, blockSize };
        juce::Random automation (11);

        for (int b = 0; b < host.blocksOf (playSeconds); ++b)
            host.play (false);

        const auto bypassedBlocks = host.blocksOf (hostBypassSeconds);
        for (int b = 0; b < bypassedBlocks; ++b)
        {
            automateTheRest (processor, automation);

            if (c.limiterAndOwnBypassWanderMeanwhile)
            {
                setParameter (processor, "safeLimiterMode", (float) automation.nextInt (3));
                setParameter (processor, "bypassOn", (float) automation.nextInt (2));
            }

            if (b == bypassedBlocks - 1)
            {
                setParameter (processor, "safeLimiterMode", c.limiterAtRelease);
                setParameter (processor, "bypassOn", 0.0f);
            }

            host.play (true);
        }

        long over = 0, firstOver = -1;
        float loudest = 0.0f;
        for (int b = 0; b < host.blocksOf (releasedSeconds); ++b)
        {
            automateTheRest (processor, automation);
            const auto& out = host.play (false);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto y = std::abs (out.getSample (ch, i));
                    loudest = std::max (loudest, y);
                    if (y > OutputLimiter::clipLevel && over++ == 0)
                        firstOver = (long) b * blockSize + i;
                }
        }

        EXPECT_EQ (over, 0) << "loudest " << loudest << ", first over at sample " << firstOver << " after the release";
    }

    INSTANTIATE_TEST_SUITE_P (Releases, HostBypassRelease,
                              ::testing::Combine (::testing::Values (ReleaseCase { "limiterOffToSafe", 0.0f, 0.0f, 1.0f, false },
                                                                     ReleaseCase { "limiterOffToAggro", 0.0f, 0.0f, 2.0f, false },
                                                                     ReleaseCase { "ownBypassOnToOff", 1.0f, 1.0f, 1.0f, false },
                                                                     ReleaseCase { "everythingWanders", 0.0f, 1.0f, 1.0f, true }),
                                                  ::testing::Values (16, 256, 1000)),
                              [] (const auto& testCase)
                              {
                                  return std::get<0> (testCase.param).name + "_block" + std::to_string (std::get<1> (testCase.param));
                              });

    // The plug-in's own bypass switched on while the host bypassed it: the host's release changes
    // nothing audible, the input comes out as it went in from the first sample on.
    TEST (HostBypass, OwnBypassSwitchedOnMeanwhileLeavesTheInputUntouchedAtTheRelease)
    {
        constexpr int blockSize = 256;
        OrvanelAudioProcessor processor;
        processor.prepareToPlay (hostRate, blockSize);
        HostDrive host { processor, blockSize };

        for (int b = 0; b < host.blocksOf (playSeconds); ++b)
            host.play (false);

        setParameter (processor, "bypassOn", 1.0f);
        host.play (true);

        const auto& out = host.play (false);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (out.getSample (ch, i), host.input.getSample (ch, i)) << "channel " << ch << " sample " << i;
    }

    // Whichever bypass takes the plug-in out, every output carries the input it comes from: a
    // mono track through a stereo insert stays in the middle instead of falling to the left.
    TEST (HostBypass, EachLayoutPassesItsInputToEveryOutput)
    {
        constexpr int blockSize = 256;
        const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
        struct Layout { const char* name; juce::AudioChannelSet in, out; };
        const Layout layouts[] { { "mono to mono", mono, mono }, { "mono to stereo", mono, stereo }, { "stereo", stereo, stereo } };

        for (const auto& layout : layouts)
            for (const bool hostBypass : { true, false })
            {
                SCOPED_TRACE (std::string (layout.name) + (hostBypass ? ", host's bypass" : ", own bypass"));
                OrvanelAudioProcessor processor;
                juce::AudioProcessor::BusesLayout buses;
                buses.inputBuses.add (layout.in);
                buses.outputBuses.add (layout.out);
                ASSERT_TRUE (processor.setBusesLayout (buses));
                setParameter (processor, "bypassOn", hostBypass ? 0.0f : 1.0f);
                processor.prepareToPlay (hostRate, blockSize);

                // What the host hands over: the input on the input's channels, leftovers elsewhere.
                const auto channels = std::max (layout.in.size(), layout.out.size());
                juce::AudioBuffer<float> buffer (channels, blockSize), input (channels, blockSize);
                juce::MidiBuffer midi;
                juce::Random random (3);

                for (int b = 0; b < 4; ++b)
                {
                    for (int ch = 0; ch < channels; ++ch)
                        for (int i = 0; i < blockSize; ++i)
                            buffer.setSample (ch, i, random.nextFloat() - 0.5f);
                    input.makeCopyOf (buffer, true);

                    if (hostBypass)
                        processor.processBlockBypassed (buffer, midi);
                    else
                        processor.processBlock (buffer, midi);
                }

                for (int ch = 0; ch < layout.out.size(); ++ch)
                {
                    const auto from = std::min (ch, layout.in.size() - 1);
                    for (int i = 0; i < blockSize; ++i)
                        ASSERT_EQ (buffer.getSample (ch, i), input.getSample (from, i)) << "output " << ch << " sample " << i;
                }
            }
    }
}
