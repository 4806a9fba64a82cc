#include <gtest/gtest.h>

#include "PluginHost.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <cstring>

namespace
{
    /** The module binary itself: the bundle's shared object on Linux, the named file elsewhere. */
    juce::File moduleFile()
    {
        const juce::File bundle (host::bundlePath());
        if (! bundle.isDirectory())
            return bundle;

        for (const auto& entry : juce::RangedDirectoryIterator (bundle.getChildFile ("Contents"), true, "*.so"))
            return entry.getFile();
        return {};
    }

    using GetFactory = Steinberg::IPluginFactory* (PLUGIN_API*)();
}

TEST (HostFactory, ClassIdsCarryTheManufacturerAndPluginCodes)
{
    juce::DynamicLibrary library;
    ASSERT_TRUE (library.open (moduleFile().getFullPathName())) << moduleFile().getFullPathName();

    auto getFactory = reinterpret_cast<GetFactory> (library.getFunction ("GetPluginFactory"));
    ASSERT_NE (getFactory, nullptr);
    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);

    Steinberg::PFactoryInfo factoryInfo;
    ASSERT_EQ (factory->getFactoryInfo (&factoryInfo), Steinberg::kResultOk);
    EXPECT_STREQ (factoryInfo.vendor, "tovrin");

    // One audio component and one edit controller, both named after the plug-in.
    ASSERT_EQ (factory->countClasses(), 2);
    int components = 0, controllers = 0;
    for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
    {
        Steinberg::PClassInfo info;
        ASSERT_EQ (factory->getClassInfo (i, &info), Steinberg::kResultOk);
        EXPECT_STREQ (info.name, "orvanel");
        components += std::strcmp (info.category, kVstAudioEffectClass) == 0 ? 1 : 0;
        controllers += std::strcmp (info.category, kVstComponentControllerClass) == 0 ? 1 : 0;

        // The last eight bytes of each class id are the manufacturer and plug-in codes.
        EXPECT_EQ (std::memcmp (info.cid + 8, "TVRNOVNL", 8), 0) << info.category;
    }
    EXPECT_EQ (components, 1);
    EXPECT_EQ (controllers, 1);

    factory->release();
}
