#pragma once

#include "PluginHost.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <algorithm>
#include <vector>

/** The raw VST 3 calls a host makes to process audio, for what JUCE's own hosting never does
    (a block longer than it prepared, a block before any preparation). */
namespace rawvst3
{
    using Steinberg::int32;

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

    /** Samples [start, start + length) of `io` as one block a host hands to process(): its own
        input buffers (separate from the output, as most hosts give them), the automation points
        that fall into it and its position. Everything is made here, so that process() is the
        only call made with `data`. The output is written into `io` in place. */
    class HostBlock
    {
    public:
        HostBlock (juce::AudioBuffer<float>& io, int start, int length,
                   const std::vector<AutomationPoint>& automation, double sampleRate)
            : input (io.getNumChannels(), std::max (1, length))
        {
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

            for (int ch = 0; ch < io.getNumChannels(); ++ch)
            {
                input.copyFrom (ch, 0, io, ch, start, length);
                inputs.push_back (input.getWritePointer (ch));
                outputs.push_back (io.getWritePointer (ch, start));
            }

            inputBus.numChannels = outputBus.numChannels = io.getNumChannels();
            inputBus.channelBuffers32 = inputs.data();
            outputBus.channelBuffers32 = outputs.data();

            context.state = Steinberg::Vst::ProcessContext::kPlaying | Steinberg::Vst::ProcessContext::kTempoValid;
            context.sampleRate = sampleRate;
            context.projectTimeSamples = start;
            context.tempo = 120.0;

            data.processMode = Steinberg::Vst::kRealtime;
            data.symbolicSampleSize = Steinberg::Vst::kSample32;
            data.numSamples = length;
            data.numInputs = data.numOutputs = 1;
            data.inputs = &inputBus;
            data.outputs = &outputBus;
            data.inputParameterChanges = &changes;
            data.processContext = &context;
        }

        HostBlock (const HostBlock&) = delete;
        HostBlock& operator= (const HostBlock&) = delete;

        Steinberg::Vst::ProcessData data;

    private:
        BlockChanges changes;
        juce::AudioBuffer<float> input;
        std::vector<float*> inputs, outputs;
        Steinberg::Vst::AudioBusBuffers inputBus, outputBus;
        Steinberg::Vst::ProcessContext context {};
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
            component = visitor.component;
            if (component != nullptr)
                component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor);
        }

        ~RawProcessor()
        {
            if (processor != nullptr)
                processor->release();
        }

        RawProcessor (const RawProcessor&) = delete;
        RawProcessor& operator= (const RawProcessor&) = delete;

        /** Processes samples [start, start + length) of `io` in place, with the automation points
            that fall into them; returns what process returned. */
        Steinberg::tresult process (juce::AudioBuffer<float>& io, int start, int length,
                                    const std::vector<AutomationPoint>& automation, double sampleRate)
        {
            HostBlock block (io, start, length, automation, sampleRate);
            return processor->process (block.data);
        }

        Steinberg::Vst::IComponent* component = nullptr;   // the instance's, not counted here
        Steinberg::Vst::IAudioProcessor* processor = nullptr;
    };

    inline Steinberg::Vst::ParamID idOf (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*> (host::findParameter (instance, name));
        EXPECT_NE (parameter, nullptr) << name;
        return parameter != nullptr ? (Steinberg::Vst::ParamID) parameter->getParameterID().getLargeIntValue() : 0;
    }

    /** Points that move the mix, the level and the width often enough that most blocks of 64
        samples carry one or several. */
    inline std::vector<AutomationPoint> denseAutomation (juce::AudioPluginInstance& instance, int length)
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

    /** The blocks a host would send if it kept to `preparedSize`: each of `numBlocks` blocks of
        `hostBlock` samples cut into pieces no longer than that. */
    inline std::vector<int> piecesOf (int hostBlock, int numBlocks, int preparedSize)
    {
        std::vector<int> pieces;
        for (int block = 0; block < numBlocks; ++block)
            for (int done = 0; done < hostBlock; done += preparedSize)
                pieces.push_back (std::min (preparedSize, hostBlock - done));
        return pieces;
    }

    inline juce::AudioBuffer<float> noise (int length)
    {
        juce::Random random (39);
        juce::AudioBuffer<float> buffer (2, length);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                buffer.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
        return buffer;
    }
}
