#include <gtest/gtest.h>

#include "PluginHost.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <algorithm>
#include <cmath>
#include <vector>

// VST 3 forbids a host to send more samples than it set up for, but some do (offline bounces, a
// buffer size changed without a new setup). Such a block must come out as the pieces of the
// prepared size would, sent one by one with their own parameter points, and nothing may be
// written outside the buffers prepared for those pieces (the sanitizer build reports any such
// write). Before any preparation a block of any size gives silence. The calls are the raw
// VST 3 ones a host makes: JUCE's own hosting never sends a block longer than it prepared.

// Named, not anonymous: the host tests are compiled in unity batches.
namespace blocksize
{
    using Steinberg::int32;

    constexpr double sampleRate = 48000.0;
    constexpr int preparedSize = 64;

    /** One parameter's points in a block, as a host hands them over. Lives on the test's stack. */
    class PointQueue : public Steinberg::Vst::IParamValueQueue
    {
    public:
        explicit PointQueue (Steinberg::Vst::ParamID idIn) : id (idIn) {}

        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        int32 PLUGIN_API getPointCount() override { return (int32) points.size(); }

        Steinberg::tresult PLUGIN_API getPoint (int32 index, int32& offset, Steinberg::Vst::ParamValue& value) override
        {
            if (index < 0 || index >= getPointCount())
                return Steinberg::kResultFalse;

            offset = points[(size_t) index].offset;
            value = points[(size_t) index].value;
            return Steinberg::kResultTrue;
        }

        Steinberg::tresult PLUGIN_API addPoint (int32, Steinberg::Vst::ParamValue, int32&) override { return Steinberg::kResultFalse; }

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override
        {
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

        struct Point { int32 offset; double value; };
        std::vector<Point> points;

    private:
        Steinberg::Vst::ParamID id;
    };

    /** The parameter changes of one block. */
    class BlockChanges : public Steinberg::Vst::IParameterChanges
    {
    public:
        int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }

        Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
        {
            return index >= 0 && index < getParameterCount() ? &queues[(size_t) index] : nullptr;
        }

        Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID&, int32&) override { return nullptr; }

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override
        {
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

        std::vector<PointQueue> queues;
    };

    /** A parameter moved to `value` at sample `time` of the stream. */
    struct AutomationPoint
    {
        Steinberg::Vst::ParamID id;
        int time;
        double value;
    };

    /** The plug-in's audio processor, reached as a host reaches it. */
    struct RawProcessor
    {
        explicit RawProcessor (juce::AudioPluginInstance& instance)
        {
            struct Visitor : juce::ExtensionsVisitor
            {
                void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
                Steinberg::Vst::IComponent* component = nullptr;
            } visitor;

            instance.getExtensions (visitor);
            if (visitor.component != nullptr)
                visitor.component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor);
        }

        ~RawProcessor()
        {
            if (processor != nullptr)
                processor->release();
        }

        /** Processes samples [start, start + length) of `io` in place, with the automation points
            that fall into them; returns what process returned. */
        Steinberg::tresult process (juce::AudioBuffer<float>& io, int start, int length,
                                    const std::vector<AutomationPoint>& automation)
        {
            BlockChanges changes;
            for (const auto& point : automation)
            {
                if (point.time < start || point.time >= start + length)
                    continue;

                auto queue = std::find_if (changes.queues.begin(), changes.queues.end(),
                                           [&] (auto& q) { return q.getParameterId() == point.id; });
                if (queue == changes.queues.end())
                    queue = changes.queues.insert (changes.queues.end(), PointQueue (point.id));
                queue->points.push_back ({ point.time - start, point.value });
            }

            // The host's own buffers: separate input and output, as most hosts give them.
            std::vector<float*> inputs, outputs;
            juce::AudioBuffer<float> input (io.getNumChannels(), std::max (1, length));
            for (int ch = 0; ch < io.getNumChannels(); ++ch)
            {
                input.copyFrom (ch, 0, io, ch, start, length);
                inputs.push_back (input.getWritePointer (ch));
                outputs.push_back (io.getWritePointer (ch, start));
            }

            Steinberg::Vst::AudioBusBuffers inputBus, outputBus;
            inputBus.numChannels = outputBus.numChannels = io.getNumChannels();
            inputBus.channelBuffers32 = inputs.data();
            outputBus.channelBuffers32 = outputs.data();

            Steinberg::Vst::ProcessContext context {};
            context.state = Steinberg::Vst::ProcessContext::kPlaying | Steinberg::Vst::ProcessContext::kTempoValid;
            context.sampleRate = sampleRate;
            context.projectTimeSamples = start;
            context.tempo = 120.0;

            Steinberg::Vst::ProcessData data;
            data.processMode = Steinberg::Vst::kRealtime;
            data.symbolicSampleSize = Steinberg::Vst::kSample32;
            data.numSamples = length;
            data.numInputs = data.numOutputs = 1;
            data.inputs = &inputBus;
            data.outputs = &outputBus;
            data.inputParameterChanges = &changes;
            data.processContext = &context;
            return processor->process (data);
        }

        Steinberg::Vst::IAudioProcessor* processor = nullptr;
    };

    Steinberg::Vst::ParamID idOf (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*> (host::findParameter (instance, name));
        EXPECT_NE (parameter, nullptr) << name;
        return parameter != nullptr ? (Steinberg::Vst::ParamID) parameter->getParameterID().getLargeIntValue() : 0;
    }

    /** Points that move the mix, the level and the width often enough that most pieces carry
        one or several. */
    std::vector<AutomationPoint> denseAutomation (juce::AudioPluginInstance& instance, int length)
    {
        const auto mix = idOf (instance, "Mix"), level = idOf (instance, "Level"), width = idOf (instance, "Width");
        std::vector<AutomationPoint> points;
        for (int time = 5, step = 0; time < length; time += 29, ++step)
        {
            points.push_back ({ mix, time, 0.2 + 0.6 * ((step * 7) % 5) / 4.0 });
            if (step % 3 == 0)
                points.push_back ({ level, time + 11, 0.35 + 0.1 * (step % 4) });
            if (step % 4 == 1)
                points.push_back ({ width, time + 17, (step % 8) / 8.0 });
        }
        std::sort (points.begin(), points.end(), [] (const auto& a, const auto& b) { return a.time < b.time; });
        return points;
    }

    juce::AudioBuffer<float> noise (int length)
    {
        juce::Random random (39);
        juce::AudioBuffer<float> buffer (2, length);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                buffer.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
        return buffer;
    }

    /** The engines start their voices at random phases: with both off, the output of two
        instances can be compared sample for sample (half of the dry signal passes). The
        settings go through the host's own blocks of silence, so that no voice is heard while
        it fades out. */
    void switchEnginesOff (juce::AudioPluginInstance& instance)
    {
        for (const auto& [name, value] : { std::pair { "One Power", 0.0f }, { "Two Power", 0.0f }, { "Mix", 0.5f } })
        {
            auto* parameter = host::findParameter (instance, name);
            ASSERT_NE (parameter, nullptr) << name;
            parameter->setValueNotifyingHost (value);
        }

        juce::AudioBuffer<float> silence (2, preparedSize);
        juce::MidiBuffer midi;
        for (int block = 0; block < (int) (0.2 * sampleRate) / preparedSize; ++block)
        {
            silence.clear();
            instance.processBlock (silence, midi);
        }
    }

    /** A fresh instance prepared for preparedSize, processing `io` in the given blocks. */
    void render (juce::AudioBuffer<float>& io, const std::vector<int>& blocks, bool automated)
    {
        auto instance = host::createInstance (sampleRate, preparedSize);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (sampleRate, preparedSize);
        switchEnginesOff (*instance);
        const auto automation = automated ? denseAutomation (*instance, io.getNumSamples()) : std::vector<AutomationPoint> {};

        RawProcessor raw (*instance);
        ASSERT_NE (raw.processor, nullptr);

        int start = 0;
        for (const auto length : blocks)
        {
            ASSERT_EQ (raw.process (io, start, length, automation), Steinberg::kResultTrue) << "block at " << start;
            start += length;
        }

        instance->releaseResources();
    }

    TEST (HostBlockSize, ABlockLongerThanPreparedGivesTheOutputOfItsPiecesSentOneByOne)
    {
        for (const int hostBlock : { 65, 3 * preparedSize + 1, 512, 4096 })
        {
            SCOPED_TRACE ("host block " + std::to_string (hostBlock));
            const int numBlocks = std::max (4, 16384 / hostBlock);
            const auto input = noise (numBlocks * hostBlock);

            std::vector<int> longBlocks ((size_t) numBlocks, hostBlock), pieces;
            for (int block = 0; block < numBlocks; ++block)
                for (int done = 0; done < hostBlock; done += preparedSize)
                    pieces.push_back (std::min (preparedSize, hostBlock - done));

            for (const bool automated : { false, true })
            {
                SCOPED_TRACE (automated ? "with parameter points" : "without automation");
                auto whole = input, piecewise = input;
                render (whole, longBlocks, automated);
                render (piecewise, pieces, automated);

                // Something is heard, and it is the same sample for sample.
                EXPECT_GT (piecewise.getRMSLevel (0, 0, piecewise.getNumSamples()), 0.05f);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < whole.getNumSamples(); ++i)
                        ASSERT_EQ (whole.getSample (ch, i), piecewise.getSample (ch, i))
                            << "channel " << ch << " sample " << i << " (block " << i / hostBlock << ", sample " << i % hostBlock << ")";
            }
        }
    }

    TEST (HostBlockSize, ProcessingBeforeAnyPreparationGivesSilence)
    {
        auto instance = host::createInstance (sampleRate, 512);
        ASSERT_NE (instance, nullptr);
        RawProcessor raw (*instance);
        ASSERT_NE (raw.processor, nullptr);

        // JUCE's client sets up 1,024 samples until the host says otherwise: blocks on both sides.
        for (const int length : { 1, 64, 512, 1024, 1025, 4096 })
        {
            auto io = noise (length);
            EXPECT_EQ (raw.process (io, 0, length, {}), Steinberg::kResultTrue) << length;
            EXPECT_EQ (io.getMagnitude (0, length), 0.0f) << length;
        }

        // Prepared afterwards, it plays.
        instance->prepareToPlay (sampleRate, 512);
        auto io = noise (16 * 512);
        for (int start = 0; start < io.getNumSamples(); start += 512)
            ASSERT_EQ (raw.process (io, start, 512, {}), Steinberg::kResultTrue);
        EXPECT_GT (io.getRMSLevel (0, 8 * 512, 8 * 512), 0.05f);
        instance->releaseResources();
    }
}
