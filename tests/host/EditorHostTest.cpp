// Opens the plug-in's window the way a DAW does: the host asks the instance for its editor,
// puts it in a window of its own and later closes it. On Linux the plug-in's view is its own X
// window inside the host's, so what the user sees is read back from the X server.
//
// The window needs a display: without one (and in the Windows build run under Wine) these
// tests skip.

#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cstdlib>

#if JUCE_LINUX
 #include "../ui/display/BareXServer.h"
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>

// Before main: JUCE reads the window-manager atoms when its X11 layer starts.
static const bool xReady = std::getenv ("DISPLAY") != nullptr && bare_x_server::prepare();
#endif

namespace
{
constexpr int viewWidth = 848;
constexpr int viewHeight = 640;

bool hasDisplay()
{
   #if JUCE_LINUX
    return xReady;
   #else
    return false;
   #endif
}

template <typename Condition>
bool pumpUntil (Condition condition, int rounds = 200)
{
    for (int i = 0; i < rounds && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    return condition();
}

#if JUCE_LINUX
/** The screen's pixels in an area, read from the X server through a connection of our own
    (libX11 opened at run time, as JUCE does). */
juce::Image readScreen (juce::Rectangle<int> area)
{
    using OpenFn = Display* (*) (const char*);
    using CloseFn = int (*) (Display*);
    using RootFn = Window (*) (Display*);
    using GetImageFn = XImage* (*) (Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int);
    using SyncFn = int (*) (Display*, Bool);

    static void* lib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

    if (lib == nullptr)
        return {};

    auto open = reinterpret_cast<OpenFn> (dlsym (lib, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseFn> (dlsym (lib, "XCloseDisplay"));
    auto root = reinterpret_cast<RootFn> (dlsym (lib, "XDefaultRootWindow"));
    auto getImage = reinterpret_cast<GetImageFn> (dlsym (lib, "XGetImage"));
    auto sync = reinterpret_cast<SyncFn> (dlsym (lib, "XSync"));

    if (open == nullptr || close == nullptr || root == nullptr || getImage == nullptr || sync == nullptr)
        return {};

    auto* display = open (nullptr);

    if (display == nullptr)
        return {};

    sync (display, False);
    juce::Image result;

    if (auto* xImage = getImage (display, root (display), area.getX(), area.getY(), (unsigned) area.getWidth(),
                                 (unsigned) area.getHeight(), AllPlanes, ZPixmap))
    {
        result = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);

        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = XGetPixel (xImage, x, y);
                result.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel & xImage->red_mask) >> 16),
                                                       (juce::uint8) ((pixel & xImage->green_mask) >> 8),
                                                       (juce::uint8) (pixel & xImage->blue_mask)));
            }
        }

        XDestroyImage (xImage);
    }

    close (display);
    return result;
}

/** Share of a coarse grid of points where the screen shows the window's background picture
    (the controls cover the rest). A blank, black or generic window scores near 0. */
float shareShowingThePicture (const juce::Image& screen)
{
    static const auto picture = juce::ImageFileFormat::loadFrom (
        juce::File (ORVANEL_SOURCE_DIR).getChildFile ("resources/images/orvanel_BG.png"))
        .rescaled (viewWidth, viewHeight, juce::Graphics::mediumResamplingQuality);

    if (! screen.isValid() || ! picture.isValid())
        return 0.0f;

    int matching = 0, total = 0;

    for (int y = 4; y < viewHeight; y += 12)
    {
        for (int x = 4; x < viewWidth; x += 12)
        {
            const auto a = screen.getPixelAt (x, y), b = picture.getPixelAt (x, y);
            const auto distance = juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                              std::abs (a.getBlue() - b.getBlue()));
            matching += distance <= 24 ? 1 : 0;
            ++total;
        }
    }

    return (float) matching / (float) total;
}
#endif

#if JUCE_LINUX
/** What the screen shows of the W control (its slider, the cover over it and its letter), in
    the window's fixed layout. */
juce::Image widthControlOnScreen (juce::AudioProcessorEditor& editor)
{
    return readScreen (juce::Rectangle<int> (424, 96, 80, 176) + editor.getScreenPosition());
}

/** Whether two pictures agree in every pixel, to a step or two of rounding. */
bool samePicture (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            if (juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                            std::abs (p.getBlue() - q.getBlue())) > 2)
                return false;
        }
    }

    return true;
}

/** A DAW's change of the bus layout: it releases the instance, gives it the new buses and
    prepares it again. */
void changeLayout (juce::AudioPluginInstance& instance, const juce::AudioChannelSet& channels)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);
    instance.releaseResources();
    ASSERT_TRUE (instance.setBusesLayout (layout));
    instance.prepareToPlay (44100.0, 512);
}
#endif

/** The host's window around the plug-in's view. */
struct HostWindow
{
    explicit HostWindow (juce::AudioPluginInstance& instance) : editor (instance.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;

        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    ~HostWindow()
    {
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
}

TEST (HostEditor, TheViewIs848By640AndShowsTheWindowsPicture)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no display: the host cannot show the plug-in's window";

    auto instance = host::createInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    HostWindow window (*instance);
    ASSERT_NE (window.editor, nullptr);
    EXPECT_EQ (window.editor->getWidth(), viewWidth);
    EXPECT_EQ (window.editor->getHeight(), viewHeight);
    EXPECT_EQ (instance->getActiveEditor(), window.editor.get());

   #if JUCE_LINUX
    juce::Image screen;
    const auto shown = pumpUntil ([&]
    {
        screen = readScreen (window.editor->getScreenBounds());
        return shareShowingThePicture (screen) > 0.5f;
    });

    EXPECT_TRUE (shown) << "share of points showing the picture: " << shareShowingThePicture (screen);

    if (! shown && screen.isValid())
    {
        auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("orvanel-host-editor.png");
        juce::FileOutputStream out (file);
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (screen, out);
        ADD_FAILURE() << "what the screen showed: " << file.getFullPathName();
    }
   #endif
}

TEST (HostEditor, ClosingAndReopeningTwentyTimesWorks)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no display: the host cannot show the plug-in's window";

    auto instance = host::createInstance();
    ASSERT_NE (instance, nullptr);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int i = 0; i < 20; ++i)
    {
        HostWindow window (*instance);
        ASSERT_NE (window.editor, nullptr) << "opening " << i;
        EXPECT_EQ (window.editor->getBounds().getWidth(), viewWidth) << i;
        EXPECT_EQ (window.editor->getBounds().getHeight(), viewHeight) << i;
        buffer.clear();
        instance->processBlock (buffer, midi);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    EXPECT_EQ (instance->getActiveEditor(), nullptr);

    // The instance still works after all that: a last window opens and shows the picture.
    HostWindow last (*instance);
    ASSERT_NE (last.editor, nullptr);
   #if JUCE_LINUX
    EXPECT_TRUE (pumpUntil ([&] { return shareShowingThePicture (readScreen (last.editor->getScreenBounds())) > 0.5f; }));
   #endif
}

TEST (HostEditor, AnOpenWindowFollowsTheBusLayoutBothWays)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no display: the host cannot show the plug-in's window";

   #if JUCE_LINUX
    auto instance = host::createInstance();
    ASSERT_NE (instance, nullptr);

    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    struct Case { const char* name; juce::AudioChannelSet from, to; };

    for (const auto& c : { Case { "stereo to mono", stereo, mono }, Case { "mono to stereo", mono, stereo } })
    {
        SCOPED_TRACE (c.name);

        // What a window opened in the new layout shows of W once its fades have run.
        juce::Image fresh;
        {
            changeLayout (*instance, c.to);
            HostWindow window (*instance);
            ASSERT_TRUE (pumpUntil ([&] { return shareShowingThePicture (readScreen (window.editor->getScreenBounds())) > 0.5f; }));
            host::pump (600);
            fresh = widthControlOnScreen (*window.editor);
        }

        changeLayout (*instance, c.from);
        HostWindow window (*instance);
        ASSERT_TRUE (pumpUntil ([&] { return shareShowingThePicture (readScreen (window.editor->getScreenBounds())) > 0.5f; }));
        host::pump (600);
        ASSERT_FALSE (samePicture (widthControlOnScreen (*window.editor), fresh)) << "W looks the same in both layouts";

        changeLayout (*instance, c.to);
        EXPECT_TRUE (pumpUntil ([&] { return samePicture (widthControlOnScreen (*window.editor), fresh); }))
            << "the open window's W never came to look as a fresh window's";
    }
   #endif
}
