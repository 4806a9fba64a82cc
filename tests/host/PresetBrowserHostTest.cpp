// A user picks a preset in the plug-in's own preset browser, through the built bundle in a
// window of the host, with real pointer clicks sent to the X server. The host's state chunk must
// then name that preset for the live slot, unmodified, with the preset's values.
//
// Without a display (and in the Windows build run under Wine) this test skips.

#include "PluginHost.h"

#include <gtest/gtest.h>

#include <map>

#if JUCE_LINUX
 #include "../ui/display/BareXServer.h"
 #include <dlfcn.h>

// Before main: JUCE reads the window-manager atoms when its X11 layer starts.
static const bool xReadyForBrowser = std::getenv ("DISPLAY") != nullptr && bare_x_server::prepare();
#endif

namespace
{
/** Where the browser's parts sit in the 848 x 640 view. */
struct ViewGeometry
{
    static constexpr int presetDisplayCentreX = 392;
    static constexpr int presetDisplayCentreY = 32;
    static constexpr int browserLeft = 172;
    static constexpr int browserTop = 55;         // below the top bar, 6 px gap
    static constexpr int browserInset = 4;
    static constexpr int rowHeight = 28;
};

#if JUCE_LINUX
/** Real pointer input through the X server's test extension, on a connection of our own. */
class BrowserPointer
{
public:
    BrowserPointer()
    {
        auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        auto* xtst = dlopen ("libXtst.so.6", RTLD_LAZY | RTLD_LOCAL);

        if (x11 == nullptr || xtst == nullptr)
            return;

        auto open = reinterpret_cast<void* (*) (const char*)> (dlsym (x11, "XOpenDisplay"));
        flush = reinterpret_cast<int (*) (void*)> (dlsym (x11, "XFlush"));
        motion = reinterpret_cast<int (*) (void*, int, int, int, unsigned long)> (dlsym (xtst, "XTestFakeMotionEvent"));
        button = reinterpret_cast<int (*) (void*, unsigned, int, unsigned long)> (dlsym (xtst, "XTestFakeButtonEvent"));

        if (open != nullptr && flush != nullptr && motion != nullptr && button != nullptr)
            display = open (nullptr);
    }

    bool isReady() const noexcept { return display != nullptr; }

    void click (juce::Point<int> screenPosition)
    {
        motion (display, -1, screenPosition.x, screenPosition.y, 0);
        flush (display);
        host::pump (60);
        button (display, 1, 1, 0);
        flush (display);
        host::pump (30);
        button (display, 1, 0, 0);
        flush (display);
        host::pump (120);
    }

private:
    void* display = nullptr;
    int (*flush) (void*) = nullptr;
    int (*motion) (void*, int, int, int, unsigned long) = nullptr;
    int (*button) (void*, unsigned, int, unsigned long) = nullptr;
};
#endif

/** The plug-in's own state inside the host's chunk (JUCE wraps it twice). */
std::unique_ptr<juce::XmlElement> pluginStateOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock chunk;
    instance.getStateInformation (chunk);

    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    if (hostXml == nullptr || hostXml->getChildByName ("IComponent") == nullptr)
        return nullptr;

    juce::MemoryBlock component;
    component.fromBase64Encoding (hostXml->getChildByName ("IComponent")->getAllSubText());
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
}

/** The PARAM values of an OrvanelParams element, by id. */
std::map<juce::String, double> paramValues (const juce::XmlElement& params)
{
    std::map<juce::String, double> values;
    for (auto* p : params.getChildWithTagNameIterator ("PARAM"))
        values[p->getStringAttribute ("id")] = p->getDoubleAttribute ("value");
    return values;
}

/** The factory preset that the browser lists right after Default. */
juce::String secondFactoryPreset (const juce::File& factoryFolder)
{
    juce::StringArray names;
    for (const auto& f : factoryFolder.findChildFiles (juce::File::findFiles, false, "*.tov"))
        if (f.getFileNameWithoutExtension() != "Default")
            names.add (f.getFileNameWithoutExtension());

    std::sort (names.begin(), names.end(),
               [] (const juce::String& a, const juce::String& b) { return a.toLowerCase().compareNatural (b.toLowerCase()) < 0; });
    return names.isEmpty() ? juce::String() : names[0];
}
} // namespace

TEST (HostPresetBrowser, ChoosingAPresetPutsItInTheStateChunk)
{
   #if JUCE_LINUX
    if (! xReadyForBrowser)
        GTEST_SKIP() << "no display: the host cannot show the plug-in's window";

    BrowserPointer pointer;
    if (! pointer.isReady())
        GTEST_SKIP() << "the X server offers no test extension";

    auto instance = host::createInstance();
    ASSERT_NE (instance, nullptr);

    const auto presets = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}))
                             .getChildFile ("tovrin/orvanel/Presets");
    const auto chosen = secondFactoryPreset (presets.getChildFile ("Factory"));
    ASSERT_TRUE (chosen.isNotEmpty()) << "no factory presets under " << presets.getFullPathName();

    std::unique_ptr<juce::AudioProcessorEditor> window (instance->createEditorIfNeeded());
    ASSERT_NE (window, nullptr);
    window->setTopLeftPosition (0, 0);
    window->addToDesktop (0);
    window->setVisible (true);
    host::pump (400);

    const auto origin = window->getScreenPosition();
    pointer.click (origin + juce::Point<int> (ViewGeometry::presetDisplayCentreX, ViewGeometry::presetDisplayCentreY));

    // Row 0 is the FACTORY header, row 1 Default, row 2 the preset after it.
    const auto row = 2;
    pointer.click (origin + juce::Point<int> (ViewGeometry::browserLeft + 120,
                                              ViewGeometry::browserTop + ViewGeometry::browserInset
                                                  + row * ViewGeometry::rowHeight + ViewGeometry::rowHeight / 2));

    const auto state = pluginStateOf (*instance);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("isStateA"), "1");
    EXPECT_EQ (state->getStringAttribute ("presetAPath"), "Factory/" + chosen);
    EXPECT_EQ (state->getStringAttribute ("dirtyMaskA64"), "0");

    // The live slot holds the preset's values (the lock keeps the live level, mix, depth and tilt).
    juce::MemoryBlock slot;
    ASSERT_TRUE (slot.fromBase64Encoding (state->getChildByName ("STATE_A")->getAllSubText().trim()));
    const auto slotXml = juce::AudioProcessor::getXmlFromBinary (slot.getData(), (int) slot.getSize());
    ASSERT_NE (slotXml, nullptr);
    const auto live = paramValues (*slotXml);

    const auto presetXml = juce::XmlDocument::parse (presets.getChildFile ("Factory/" + chosen + ".tov"));
    ASSERT_NE (presetXml, nullptr);
    int compared = 0;
    for (const auto& [id, value] : paramValues (*presetXml))
    {
        if (id == "bypassOn" || id == "level" || id == "mix" || id == "depth" || id == "tilt" || live.count (id) == 0)
            continue;
        EXPECT_NEAR (live.at (id), value, 1.0e-3 * std::max (1.0, std::abs (value))) << id;
        ++compared;
    }
    EXPECT_GE (compared, 30);

    window.reset();
    host::pump (50);
   #else
    GTEST_SKIP() << "real pointer input is driven through X11 only";
   #endif
}
