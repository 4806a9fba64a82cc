#include "editor/EditorPictures.h"

#include "core/EmbeddedResources.h"
#include "core/Platform.h"
#include "editor/WindowSize.h"
#include "ui/SoftenBackgroundLayer.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <mutex>

namespace
{
    constexpr int sliderDotSide = 40;
    constexpr int knobSide = 64;
    const juce::Rectangle<int> windowSize { WindowSize::width, WindowSize::height };

    /** The embedded bytes, handed to libpng as it asks for them. */
    struct PngSource
    {
        const juce::uint8* data;
        size_t size, position;

        static void read (png_structp png, png_bytep out, size_t count)
        {
            auto& source = *static_cast<PngSource*> (png_get_io_ptr (png));
            if (count > source.size - source.position)
                png_error (png, "truncated");

            std::memcpy (out, source.data + source.position, count);
            source.position += count;
        }
    };

    void stopOnPngError (png_structp png, png_const_charp)   { std::longjmp (*static_cast<std::jmp_buf*> (png_get_error_ptr (png)), 1); }
    void ignorePngWarning (png_structp, png_const_charp)     {}

    // Plain C from setjmp on: nothing here has a destructor that a longjmp could skip.
    bool readRgbaRows (png_structp png, png_infop info, std::jmp_buf& onError,
                       juce::uint8* row, const juce::Image::BitmapData& pixels)
    {
        if (setjmp (onError) != 0)
            return false;

        for (int y = 0; y < pixels.height; ++y)
        {
            png_read_row (png, row, nullptr);
            const auto* source = row;
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

            for (int x = 0; x < pixels.width; ++x, source += 4, ++pixel)
            {
                pixel->setARGB (source[3], source[0], source[1], source[2]);
                pixel->premultiply();
            }
        }

        png_read_end (png, info);
        return true;
    }

    /** The background's 2,000 first writes, one page fault each, cost more than decoding it. */
    void mapPixelsAtOnce (const juce::Image::BitmapData& pixels)
    {
        Platform::backMemoryAtOnce (pixels.data, (size_t) pixels.lineStride * (size_t) pixels.height);
    }

    /** Whether the picture is what all of ours are, 8-bit RGBA without interlacing; reads
        the header. */
    bool isPlainRgba (png_structp png, png_infop info, std::jmp_buf& onError)
    {
        if (setjmp (onError) != 0)
            return false;

        png_read_info (png, info);
        return png_get_bit_depth (png, info) == 8
            && png_get_color_type (png, info) == PNG_COLOR_TYPE_RGB_ALPHA
            && png_get_interlace_type (png, info) == PNG_INTERLACE_NONE;
    }

    /** JUCE's PNG reader decodes the whole picture into a buffer of its own before converting
        it into the image; for the large background, touching that second buffer's fresh memory
        costs as much as the decoding itself. This reads the rows straight into the image and
        gives the same pixels; a picture of any other kind goes to JUCE's reader. */
    juce::Image decodeRgbaPng (const char* data, int size)
    {
        std::jmp_buf onError;
        auto* png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        auto* info = png != nullptr ? png_create_info_struct (png) : nullptr;
        PngSource source { reinterpret_cast<const juce::uint8*> (data), (size_t) size, 0 };
        juce::Image image;

        if (info != nullptr)
        {
            png_set_error_fn (png, &onError, stopOnPngError, ignorePngWarning);
            png_set_read_fn (png, &source, PngSource::read);

           #if defined (PNG_SET_OPTION_SUPPORTED) && defined (PNG_IGNORE_ADLER32)
            // The pictures are compiled into the module and every chunk's CRC is still checked:
            // zlib's second checksum over the 8.7 MB of the background's pixels adds nothing but
            // a tenth of the decoding time.
            png_set_option (png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
           #endif

            if (isPlainRgba (png, info, onError))
            {
                image = juce::Image (juce::Image::ARGB, (int) png_get_image_width (png, info),
                                     (int) png_get_image_height (png, info), false);
                image.getProperties()->set ("originalImageHadAlpha", true);
                juce::HeapBlock<juce::uint8> row ((size_t) image.getWidth() * 4);
                const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
                mapPixelsAtOnce (pixels);

                if (! readRgbaRows (png, info, onError, row, pixels))
                    image = {};
            }
        }

        png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr);
        return image;
    }

    juce::Image decodePicture (const char* data, int size)
    {
        auto image = decodeRgbaPng (data, size);
        return image.isValid() ? image : juce::ImageFileFormat::loadFrom (data, (size_t) size);
    }

    juce::Image decodePicture (const char* data, int size, int side)
    {
        auto image = decodePicture (data, size);

        if (! image.isValid())
            return image;

        return image.rescaled (side, side, juce::Graphics::mediumResamplingQuality);
    }
}

namespace
{
    /** Released with JUCE's other shared objects when its GUI shuts down, so that the leak
        detector finds no images left at exit. */
    struct SharedEditorPictures : private juce::DeletedAtShutdown
    {
        const EditorPictures pictures = EditorPictures::decode();

        ~SharedEditorPictures() override { instance() = nullptr; }

        static SharedEditorPictures*& instance()
        {
            static SharedEditorPictures* shared = nullptr;
            return shared;
        }
    };
}

EditorPictures EditorPictures::decode()
{
    using namespace BinaryData;
    EditorPictures pictures;
    pictures.background = decodePicture (orvanel_BG_png, orvanel_BG_pngSize);
    pictures.backgroundAtWindowSize = SoftenBackgroundLayer::renderBase (pictures.background, windowSize);
    pictures.azureSliderDot = decodePicture (orvanel_SLIDER_AZZURRO_png, orvanel_SLIDER_AZZURRO_pngSize, sliderDotSide);
    pictures.skyBlueSliderDot = decodePicture (orvanel_SLIDER_SKYBLUE_png, orvanel_SLIDER_SKYBLUE_pngSize, sliderDotSide);
    pictures.blueKnob = decodePicture (orvanel_KNOB_BLUE_png, orvanel_KNOB_BLUE_pngSize, knobSide);
    pictures.azureKnob = decodePicture (orvanel_KNOB_AZZURRO_png, orvanel_KNOB_AZZURRO_pngSize, knobSide);
    pictures.skyBlueKnob = decodePicture (orvanel_KNOB_SKYBLUE_png, orvanel_KNOB_SKYBLUE_pngSize, knobSide);
    return pictures;
}

const EditorPictures& EditorPictures::get()
{
    // Windows are built on the host's UI thread, which on Linux is not the thread JUCE calls its
    // message thread until a window attaches the plug-in to the host's loop: the one-time
    // decoding takes a lock rather than assuming one thread.
    static std::mutex decoding;
    const std::lock_guard<std::mutex> hold (decoding);
    auto*& shared = SharedEditorPictures::instance();
    if (shared == nullptr)
        shared = new SharedEditorPictures();
    return shared->pictures;
}
