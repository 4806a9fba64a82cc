// Renders the whole window in its main opening states at 1x and 2x into build/gallery, for
// reviewers' eyes: every control on its place in the background picture, the embedded fonts,
// no clipped text. The assertions check that each picture was written and is not blank.

#include "../../ui/Gallery.h"
#include "../EditorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace
{
struct GalleryCase
{
    const char* name;
    std::function<void (OrvanelAudioProcessor&)> setUp;
    std::function<void (OrvanelAudioProcessorEditor&)> open = [] (OrvanelAudioProcessorEditor&) {};
};
/** Tables print their case names, not their bytes. */
void PrintTo (const GalleryCase& c, std::ostream* os) { *os << c.name; }


/** Distinct colours in a coarse grid: a blank or flat picture has very few. */
int distinctColours (const juce::Image& image)
{
    std::set<juce::uint32> colours;

    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            colours.insert (image.getPixelAt (x, y).getARGB());

    return (int) colours.size();
}

class EditorGallery : public ::testing::TestWithParam<GalleryCase> {};
}

TEST_P (EditorGallery, WholeWindowAtOneAndTwoTimes)
{
    OrvanelAudioProcessor processor;
    GetParam().setUp (processor);
    OpenEditor editor (processor);
    GetParam().open (*editor);

    // The opening fades (veil, width cover) at their end, as a user sees them a moment later.
    finishFades ({ &EditorInspector::bypassOverlay (*editor), &EditorInspector::widthCover (*editor) });

    for (auto scale : { 1.0f, 2.0f })
    {
        auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
        EXPECT_EQ (image.getWidth(), (int) (848 * scale));
        EXPECT_GT (distinctColours (image), 50);
        const auto state = juce::String (GetParam().name) + (scale > 1.0f ? "-2x" : "-1x");
        EXPECT_TRUE (gallery::save ("editor", state, image)) << state;
    }
}

INSTANTIATE_TEST_SUITE_P (States, EditorGallery, ::testing::Values (
    GalleryCase { "default", [] (OrvanelAudioProcessor&) {} },
    GalleryCase { "bypass", [] (OrvanelAudioProcessor& p) { setParameter (p, "bypassOn", 1.0f); } },
    GalleryCase { "mono", [] (OrvanelAudioProcessor& p) { makeMono (p); } },
    GalleryCase { "slotB", [] (OrvanelAudioProcessor& p) { p.switchToSlotB(); } },
    // The three panels at once (the window never shows them together; this is for their contents).
    GalleryCase { "panels", [] (OrvanelAudioProcessor&) {}, [] (OrvanelAudioProcessorEditor& e)
                  {
                      EditorInspector::infoPanel (e).setVisible (true);
                      EditorInspector::advancedPanel (e).setVisible (true);
                      EditorInspector::settingsDismissLayer (e).setVisible (true);
                      EditorInspector::settingsPanel (e).setVisible (true);
                      e.refreshOverlayOrder();
                  } }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
