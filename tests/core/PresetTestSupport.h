#pragma once

#include <gtest/gtest.h>

#include "tests/support/ParameterHost.h"
#include "core/PresetStore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#if JUCE_LINUX
 #include <fcntl.h>
 #include <linux/fs.h>
 #include <sys/ioctl.h>
 #include <unistd.h>
#endif

namespace presettest
{
    using ParameterHost = testsupport::ParameterHost;

    /** A fresh folder under the system's temporary folder, removed with everything in it. */
    struct ScratchFolder
    {
        ScratchFolder()
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("orvanel-preset-test-" + juce::Uuid().toString()))
        {
            folder.createDirectory();
        }

        ~ScratchFolder() { folder.deleteRecursively(); }

        juce::File folder;
    };

    /** Makes a folder refuse new files for its lifetime. Plain permissions do not stop a
        process with root privileges, so for those the folder is also made immutable where the
        file system allows it. isEffective() tells whether the folder really refuses writes. */
    class ReadOnlyFolder
    {
    public:
        explicit ReadOnlyFolder (const juce::File& f) : folder (f)
        {
            folder.setReadOnly (true, false);
           #if JUCE_LINUX
            if (geteuid() == 0)
                immutable = setImmutable (true);
           #endif
            effective = ! folder.getChildFile ("probe").create().wasOk();
            folder.getChildFile ("probe").deleteFile();
        }

        ~ReadOnlyFolder()
        {
           #if JUCE_LINUX
            if (immutable)
                setImmutable (false);
           #endif
            folder.setReadOnly (false, false);
        }

        bool isEffective() const noexcept { return effective; }

    private:
       #if JUCE_LINUX
        bool setImmutable (bool on)
        {
            const auto fd = open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
            if (fd < 0)
                return false;

            int flags = 0;
            auto ok = ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;
            if (ok)
            {
                flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
                ok = ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
            }
            close (fd);
            return ok;
        }
        bool immutable = false;
       #endif

        juce::File folder;
        bool effective = false;
    };

    /** Writes a preset file from PARAM lines (id, value text) under the given root element. */
    inline juce::File writePreset (const juce::File& file,
                                   std::initializer_list<std::pair<const char*, const char*>> params,
                                   const char* root = "OrvanelParams")
    {
        juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<");
        text << root << ">\n";
        for (const auto& [id, value] : params)
            text << "  <PARAM id=\"" << id << "\" value=\"" << value << "\"/>\n";
        text << "</" << root << ">\n";
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    /** True when every parameter holds a finite value in its range and on its interval. */
    inline ::testing::AssertionResult allParametersLegal (juce::AudioProcessorValueTreeState& state)
    {
        for (auto* p : state.processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            const auto id = ranged->getParameterID();
            const auto v = state.getRawParameterValue (id)->load();
            const auto& range = ranged->getNormalisableRange();

            if (! std::isfinite (v) || v < range.start || v > range.end)
                return ::testing::AssertionFailure() << id << " = " << v << " is outside its range";

            if (std::abs (range.snapToLegalValue (v) - v) > 1.0e-4f * std::max (1.0f, std::abs (v)))
                return ::testing::AssertionFailure() << id << " = " << v << " is off its interval";
        }
        return ::testing::AssertionSuccess();
    }

    /** A preset store on a scratch root over a bare parameter state. */
    struct StoreFixture : ::testing::Test
    {
        ScratchFolder base;
        ParameterHost host;
        std::unique_ptr<PresetStore> store;

        void SetUp() override
        {
            store = std::make_unique<PresetStore> (host.state, "orvanel", base.folder);
        }

        juce::File userFile (const juce::String& name) const
        {
            return store->getUserFolder().getChildFile (name + ".tov");
        }
    };
}
