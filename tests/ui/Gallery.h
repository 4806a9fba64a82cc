#pragma once

// Gallery support for interface tests: renders components into PNG files under
// <build>/gallery/<component>-<state>.png so that a reviewer can look at every widget in its
// main states. Add a gallery test file beside GalleryTest.cpp and call gallery::save or
// gallery::saveOnStage from it.

#include <juce_gui_basics/juce_gui_basics.h>

namespace gallery
{
/** <build>/gallery, created on first use. */
inline juce::File directory()
{
    static const juce::File dir = []
    {
        const auto fromEnv = juce::SystemStats::getEnvironmentVariable ("ORVANEL_GALLERY_DIR", {});
       #ifdef ORVANEL_BUILD_DIR
        const auto fallback = juce::File (ORVANEL_BUILD_DIR).getChildFile ("gallery");
       #else
        const auto fallback = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                  .getParentDirectory().getChildFile ("gallery");
       #endif
        const auto d = fromEnv.isNotEmpty() ? juce::File (fromEnv) : fallback;
        d.createDirectory();
        return d;
    }();
    return dir;
}

/** The file of one component in one state, e.g. file ("barbutton", "ghost-hover"). */
inline juce::File file (const juce::String& component, const juce::String& state)
{
    return directory().getChildFile (component + "-" + state + ".png");
}

/** Writes image as <component>-<state>.png (through a temporary file); true on success. */
inline bool save (const juce::String& component, const juce::String& state, const juce::Image& image)
{
    if (! image.isValid())
        return false;

    const auto target = file (component, state);
    juce::TemporaryFile temp (target);

    {
        juce::FileOutputStream out (temp.getFile());

        if (! out.openedOk())
            return false;

        juce::PNGImageFormat png;

        if (! png.writeImageToStream (image, out))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temp.overwriteTargetFileWithTemporary() && target.getSize() > 0;
}

/** A backdrop that hosts the component under test, so that component alpha, transparency and
    shadows show as they would in the window. */
class Stage : public juce::Component
{
public:
    explicit Stage (juce::Colour backdropColour = juce::Colour (0xFF1C1C1C)) : backdrop (backdropColour) {}

    void paint (juce::Graphics& g) override
    {
        g.fillAll (backdrop);

        if (backdropImage.isValid())
            g.drawImage (backdropImage, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }

    juce::Colour backdrop;
    juce::Image backdropImage;
};

/** Renders area of component (all of it by default) at scale, children included. Component
    alpha of the component itself is ignored (JUCE's snapshot rule); use renderOnStage to see it. */
inline juce::Image render (juce::Component& component, float scale = 1.0f)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

/** Puts component on a stage of its own size plus margin on every side, renders the stage at
    scale and puts the component back where it was (parent and bounds). */
inline juce::Image renderOnStage (juce::Component& component, int margin = 16, float scale = 1.0f,
                                  juce::Colour backdrop = juce::Colour (0xFF1C1C1C))
{
    auto* oldParent = component.getParentComponent();
    const auto oldBounds = component.getBounds();
    const auto oldIndex = oldParent != nullptr ? oldParent->getIndexOfChildComponent (&component) : -1;

    Stage stage (backdrop);
    stage.setSize (component.getWidth() + 2 * margin, component.getHeight() + 2 * margin);
    stage.addChildComponent (component);
    component.setTopLeftPosition (margin, margin);

    auto image = stage.createComponentSnapshot (stage.getLocalBounds(), true, scale);

    stage.removeChildComponent (&component);

    if (oldParent != nullptr)
        oldParent->addChildComponent (component, oldIndex);

    component.setBounds (oldBounds);
    return image;
}

inline bool saveOnStage (const juce::String& componentName, const juce::String& state, juce::Component& component,
                         int margin = 16, float scale = 1.0f, juce::Colour backdrop = juce::Colour (0xFF1C1C1C))
{
    return save (componentName, state, renderOnStage (component, margin, scale, backdrop));
}

/** Lays images out left to right (wrapping after perRow), on the backdrop, with gap px between. */
inline juce::Image sheet (const juce::Array<juce::Image>& images, int perRow = 4, int gap = 8,
                          juce::Colour backdrop = juce::Colour (0xFF1C1C1C))
{
    int cellW = 1, cellH = 1;

    for (auto& im : images)
    {
        cellW = juce::jmax (cellW, im.getWidth());
        cellH = juce::jmax (cellH, im.getHeight());
    }

    const auto n = juce::jmax (1, images.size());
    const auto cols = juce::jmin (perRow, n);
    const auto rows = (n + perRow - 1) / perRow;

    juce::Image out (juce::Image::ARGB, gap + cols * (cellW + gap), gap + rows * (cellH + gap), true);
    juce::Graphics g (out);
    g.fillAll (backdrop);

    for (int i = 0; i < images.size(); ++i)
        g.drawImageAt (images[i], gap + (i % perRow) * (cellW + gap), gap + (i / perRow) * (cellH + gap));

    return out;
}
} // namespace gallery
