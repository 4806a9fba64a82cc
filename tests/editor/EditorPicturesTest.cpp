/*
 * Checks that each picture in the editor's shared set has the same pixels and the same
 * "originalImageHadAlpha" flag as JUCE's own PNG reader gives for the same embedded data. The
 * slider dots are compared after scaling the reference to 40 px square and the knobs after scaling
 * it to 64 px. It also checks that the set is built only once and then shared.
 */
#include <gtest/gtest.h>

#include "core/EmbeddedResources.h"
#include "editor/EditorPictures.h"
#include "tests/support/SamePixels.h"

namespace
{
    using testsupport::samePixels;

    // A side of zero or less keeps the decoded size. Any positive side squares the image whatever
    // its aspect ratio, so 40 gives a 40 x 40 reference.
    juce::Image decodedByJuce (const char* data, int size, int side = 0)
    {
        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        return side > 0 ? image.rescaled (side, side, juce::Graphics::mediumResamplingQuality) : image;
    }
}

// The pictures are read by a decoder of our own that writes the rows straight into the image;
// it must give exactly the pixels JUCE's reader gives (premultiplied, every row in its place).
TEST (EditorPictures, AreTheEmbeddedPicturesAsJuceDecodesThem)
{
    using namespace BinaryData;
    const auto& pictures = EditorPictures::get();

    struct Case { const char* name; const juce::Image& picture; juce::Image expected; };
    // Each case holds a reference to the shared picture next to a freshly decoded expected image,
    // so the comparison reads the shared set in place.
    const Case cases[] = {
        { "background", pictures.background, decodedByJuce (orvanel_BG_png, orvanel_BG_pngSize) },
        { "azure slider dot", pictures.azureSliderDot, decodedByJuce (orvanel_SLIDER_AZZURRO_png, orvanel_SLIDER_AZZURRO_pngSize, 40) },
        { "sky-blue slider dot", pictures.skyBlueSliderDot, decodedByJuce (orvanel_SLIDER_SKYBLUE_png, orvanel_SLIDER_SKYBLUE_pngSize, 40) },
        { "blue knob", pictures.blueKnob, decodedByJuce (orvanel_KNOB_BLUE_png, orvanel_KNOB_BLUE_pngSize, 64) },
        { "azure knob", pictures.azureKnob, decodedByJuce (orvanel_KNOB_AZZURRO_png, orvanel_KNOB_AZZURRO_pngSize, 64) },
        { "sky-blue knob", pictures.skyBlueKnob, decodedByJuce (orvanel_KNOB_SKYBLUE_png, orvanel_KNOB_SKYBLUE_pngSize, 64) },
    };

    for (const auto& c : cases)
    {
        // The test stops when a reference fails to decode, because comparing against an invalid
        // image would prove nothing.
        ASSERT_TRUE (c.expected.isValid()) << c.name;
        EXPECT_TRUE (samePixels (c.picture, c.expected)) << c.name;
        // A missing property reads as false on both sides, so this only fails when one image has
        // the flag and the other doesn't.
        EXPECT_EQ (c.picture.getProperties()->getWithDefault ("originalImageHadAlpha", false),
                   c.expected.getProperties()->getWithDefault ("originalImageHadAlpha", false)) << c.name;
    }

    EXPECT_EQ (pictures.background.getWidth(), 1696);
    // Two calls that return the same address show that get() hands out one shared instance.
    EXPECT_EQ (&EditorPictures::get(), &pictures) << "decoded once, then shared";
}
