#include "editor/EditorPictures.h"

#include "core/EmbeddedResources.h"

#include <future>

namespace
{
    constexpr int sliderDotSide = 40;
    constexpr int knobSide = 64;

    juce::Image decodePicture (const char* data, int size)
    {
        return juce::ImageFileFormat::loadFrom (data, (size_t) size);
    }

    juce::Image decodePicture (const char* data, int size, int side)
    {
        auto image = decodePicture (data, size);

        if (! image.isValid())
            return image;

        return image.rescaled (side, side, juce::Graphics::mediumResamplingQuality);
    }

    // Touches no shared state: it only reads the embedded bytes and makes new images, so it
    // may run on any thread.
    EditorPictures decodeEditorPictures()
    {
        using namespace BinaryData;
        EditorPictures pictures;
        pictures.background = decodePicture (orvanel_BG_png, orvanel_BG_pngSize);
        pictures.azureSliderDot = decodePicture (orvanel_SLIDER_AZZURRO_png, orvanel_SLIDER_AZZURRO_pngSize, sliderDotSide);
        pictures.skyBlueSliderDot = decodePicture (orvanel_SLIDER_SKYBLUE_png, orvanel_SLIDER_SKYBLUE_pngSize, sliderDotSide);
        pictures.blueKnob = decodePicture (orvanel_KNOB_BLUE_png, orvanel_KNOB_BLUE_pngSize, knobSide);
        pictures.azureKnob = decodePicture (orvanel_KNOB_AZZURRO_png, orvanel_KNOB_AZZURRO_pngSize, knobSide);
        pictures.skyBlueKnob = decodePicture (orvanel_KNOB_SKYBLUE_png, orvanel_KNOB_SKYBLUE_pngSize, knobSide);
        return pictures;
    }

    /** Released with JUCE's other shared objects when its GUI shuts down, so that the leak
        detector finds no images left at exit; waits for a decoding still under way. */
    class SharedEditorPictures : private juce::DeletedAtShutdown
    {
    public:
        ~SharedEditorPictures() override
        {
            if (pending.valid())
                pending.wait();

            instance() = nullptr;
        }

        static SharedEditorPictures& getInstance()
        {
            auto*& shared = instance();
            if (shared == nullptr)
                shared = new SharedEditorPictures();
            return *shared;
        }

        void start()
        {
            if (! pending.valid() && ! ready)
                pending = std::async (std::launch::async, decodeEditorPictures);
        }

        const EditorPictures& finish()
        {
            if (! ready)
            {
                pictures = pending.valid() ? pending.get() : decodeEditorPictures();
                ready = true;
            }
            return pictures;
        }

    private:
        SharedEditorPictures() = default;

        static SharedEditorPictures*& instance()
        {
            static SharedEditorPictures* shared = nullptr;
            return shared;
        }

        std::future<EditorPictures> pending;
        EditorPictures pictures;
        bool ready = false;
    };
}

void EditorPictures::prefetch()
{
    JUCE_ASSERT_MESSAGE_THREAD
    SharedEditorPictures::getInstance().start();
}

const EditorPictures& EditorPictures::get()
{
    JUCE_ASSERT_MESSAGE_THREAD
    return SharedEditorPictures::getInstance().finish();
}
