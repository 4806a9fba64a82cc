// A PARAM whose id names no parameter (a newer version's, or one a hand-made preset holds) goes
// wherever the sound goes, untouched: through slot switches, copies, pastes, state chunks and
// saved presets. Only as much of it is carried as keeps every state we write readable.

#include "PresetTestSupport.h"
#include "SlotTestSupport.h"
#include "core/ParameterTrees.h"

#include <functional>

namespace
{
    const juce::String carriedKnob ("<PARAM id=\"futureKnob\" value=\"7\" curve=\"s-shaped\"/>");
    const juce::String carriedMode ("<PARAM id=\"futureMode\" value=\"sine\"/>");

    /** The PARAMs of a tree that name no parameter, as one line of XML each, in order. */
    juce::StringArray carriedEntriesOf (OrvanelAudioProcessor& p, const juce::ValueTree& tree)
    {
        juce::StringArray entries;
        for (const auto& child : tree)
            if (p.getParameterState().getParameter (child.getProperty ("id").toString()) == nullptr)
                if (const auto xml = child.createXml())
                    entries.add (xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        return entries;
    }

    /** A processor whose slot A holds a preset with two entries this version does not know. */
    struct CarriedParamsInstance
    {
        presettest::ScratchFolder files;
        OrvanelAudioProcessor processor;

        CarriedParamsInstance()
        {
            const auto preset = files.folder.getChildFile ("Future.tov");
            preset.replaceWithText ("<OrvanelParams>\n  <PARAM id=\"spaceOne\" value=\"123\"/>\n  " + carriedKnob
                                    + "\n  " + carriedMode + "\n</OrvanelParams>\n");
            EXPECT_TRUE (processor.getPresetStore().loadPresetFile (preset));
        }
    };

    juce::ValueTree liveTree (OrvanelAudioProcessor& p) { return p.getParameterState().copyState(); }

    struct CarriedPath
    {
        const char* name;
        /** Takes slot A's sound along the path; gives the tree that must hold the entries. */
        std::function<juce::ValueTree (CarriedParamsInstance&)> follow;
    };
}

TEST (CarriedParams, EveryPathKeepsUnknownEntriesUntouched)
{
    using slottest::chunkOf;
    using slottest::restore;

    const CarriedPath paths[] {
        { "slot switch", [] (CarriedParamsInstance& i)
          {
              i.processor.switchToSlotB();
              i.processor.switchToSlotA();
              return liveTree (i.processor);
          } },
        { "copy to the other slot", [] (CarriedParamsInstance& i)
          {
              i.processor.copySlot (0, 1);
              i.processor.switchToSlotB();
              return liveTree (i.processor);
          } },
        { "paste into another instance", [] (CarriedParamsInstance& i)
          {
              juce::MemoryBlock copied;
              i.processor.getSlotState (0, copied);
              OrvanelAudioProcessor other;
              other.setSlotState (0, copied);
              return liveTree (other);
          } },
        { "state chunk, slot A live", [] (CarriedParamsInstance& i)
          {
              OrvanelAudioProcessor reopened;
              restore (reopened, chunkOf (i.processor));
              return liveTree (reopened);
          } },
        { "state chunk, slot A stored", [] (CarriedParamsInstance& i)
          {
              i.processor.switchToSlotB();
              OrvanelAudioProcessor reopened;
              restore (reopened, chunkOf (i.processor));
              reopened.switchToSlotA();
              return liveTree (reopened);
          } },
        { "bare parameter chunk", [] (CarriedParamsInstance& i)
          {
              juce::MemoryBlock chunk;
              juce::AudioProcessor::copyXmlToBinary (*liveTree (i.processor).createXml(), chunk);
              OrvanelAudioProcessor reopened;
              restore (reopened, chunk);
              reopened.switchToSlotB();
              return liveTree (reopened);
          } },
        { "preset saved after a slot switch", [] (CarriedParamsInstance& i)
          {
              i.processor.switchToSlotB();
              i.processor.switchToSlotA();
              const auto saved = i.files.folder.getChildFile ("Saved.tov");
              EXPECT_EQ (i.processor.getPresetStore().writePresetFile (saved).code, 0);
              return juce::ValueTree::fromXml (saved.loadFileAsString());
          } },
    };

    for (const auto& path : paths)
    {
        CarriedParamsInstance instance;
        const auto tree = path.follow (instance);

        EXPECT_EQ (carriedEntriesOf (instance.processor, tree).joinIntoString ("\n"), carriedKnob + "\n" + carriedMode) << path.name;
        EXPECT_EQ ((float) tree.getChildWithProperty ("id", "spaceOne").getProperty ("value"), 123.0f) << path.name;
    }
}

TEST (CarriedParams, AsManyAsKeepTheStateChunkReadable)
{
    // A preset as large as the reader takes, nearly all of it entries this version does not know:
    // carried whole, two slot states of it would make a chunk no instance can read back.
    presettest::ScratchFolder files;
    const auto preset = files.folder.getChildFile ("Huge.tov");
    juce::String text ("<OrvanelParams>\n  <PARAM id=\"spaceOne\" value=\"321\"/>\n");
    for (int i = 0; i < 200; ++i)
        text << "  <PARAM id=\"future" << juce::String (i).paddedLeft ('0', 3) << "\" value=\""
             << juce::String::repeatedString ("x", 4000) << "\"/>\n";
    text << "</OrvanelParams>\n";
    preset.replaceWithText (text);

    OrvanelAudioProcessor p;
    ASSERT_TRUE (p.getPresetStore().loadPresetFile (preset));
    const auto carried = carriedEntriesOf (p, liveTree (p));
    ASSERT_GT (carried.size(), 0);
    ASSERT_LT (carried.size(), 200);
    for (int i = 0; i < carried.size(); ++i)
        EXPECT_TRUE (carried[i].startsWith ("<PARAM id=\"future" + juce::String (i).paddedLeft ('0', 3) + "\"")) << i;

    OrvanelAudioProcessor reopened;
    slottest::restore (reopened, slottest::chunkOf (p));
    EXPECT_EQ (slottest::real (reopened, "spaceOne"), 321.0f);
    EXPECT_EQ (carriedEntriesOf (reopened, liveTree (reopened)), carried);
}
