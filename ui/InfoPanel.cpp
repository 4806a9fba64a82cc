/*
 * Paints the default raised panel style with this class's corner radius.
 */
#include "ui/InfoPanel.h"
#include "ui/SoftPanel.h"

void InfoPanel::paint (juce::Graphics& g)
{
    auto style = PanelStyle::defaultStyle();
    style.cornerRadius = cornerRadius;
    drawRaisedPanel (g, getLocalBounds().toFloat(), style);
}
