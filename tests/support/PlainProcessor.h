/*
 * An abstract base deriving from juce::AudioProcessor that gives inert answers to the virtuals a
 * test processor never uses: no MIDI, no tail, no editor, one unnamed program and a state that is
 * neither saved nor restored. A subclass still has to supply getName, prepareToPlay,
 * releaseResources and processBlock, as ParameterHost does.
 */
#pragma once

// What a test's stand-in processor has no use for (programs, state, an editor, MIDI), answered
// once for all of them.

#include <juce_audio_processors/juce_audio_processors.h>

namespace testsupport
{
class PlainProcessor : public juce::AudioProcessor
{
public:
    using juce::AudioProcessor::AudioProcessor;

    double getTailLengthSeconds() const override                        { return 0.0; }
    bool acceptsMidi() const override                                   { return false; }
    bool producesMidi() const override                                  { return false; }
    // Consistent with hasEditor returning false, so no editor is ever built.
    juce::AudioProcessorEditor* createEditor() override                 { return nullptr; }
    bool hasEditor() const override                                     { return false; }
    int getNumPrograms() override                                       { return 1; }
    int getCurrentProgram() override                                    { return 0; }
    void setCurrentProgram (int) override                               {}
    const juce::String getProgramName (int) override                    { return {}; }
    void changeProgramName (int, const juce::String&) override          {}
    // Saving leaves the block untouched and loading ignores the bytes, so any state round-trip
    // through this class restores nothing.
    void getStateInformation (juce::MemoryBlock&) override              {}
    void setStateInformation (const void*, int) override                {}
};
}
