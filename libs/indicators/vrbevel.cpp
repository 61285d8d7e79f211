/*
 * Translates bevel settings into a list of coloured rings from the outside in, leaving out those
 * without width, so that painting and FrameWidth work from the same list. Palette colours are
 * resolved during the call, and a list kept longer does not follow a theme change.
 */
#include "vrbevel.h"

namespace {

void AddFlat(std::vector<FrameBand> &bands, int width, TColor color)
{
    if (width > 0)
        bands.push_back({width, Graphics::ColorToQColor(color), Graphics::ColorToQColor(color)});
}

// The outline is one black pixel before or after the bevel and appears even when the style is
// bsNone. Raised puts the light colour at the top left; another visible style swaps the two.
void AddBevel(std::vector<FrameBand> &bands, TVrBevelOutline outline, TVrBevelStyle style, int width,
              TColor highlight, TColor shadow)
{
    if (outline == osOuter)
        AddFlat(bands, 1, clBlack);
    if (style != bsNone && width > 0) {
        const QColor light = Graphics::ColorToQColor(highlight);
        const QColor dark = Graphics::ColorToQColor(shadow);
        bands.push_back(style == bsRaised ? FrameBand{width, light, dark} : FrameBand{width, dark, light});
    }
    if (outline == osInner)
        AddFlat(bands, 1, clBlack);
}

} // namespace

std::vector<FrameBand> FrameBands(const TVrBevel &bevel)
{
    std::vector<FrameBand> bands;
    if (!bevel.Visible)
        return bands;
    // The order of these calls is the order of the rings. Border 2, an outlined raised bevel of 1
    // and a space of 3 add up to 7 pixels.
    AddFlat(bands, bevel.BorderWidth, bevel.BorderColor);
    AddBevel(bands, bevel.OuterOutline, bevel.OuterStyle, bevel.OuterWidth, bevel.OuterHighlight, bevel.OuterShadow);
    AddFlat(bands, bevel.OuterSpace, bevel.OuterColor);
    AddBevel(bands, bevel.InnerOutline, bevel.InnerStyle, bevel.InnerWidth, bevel.InnerHighlight, bevel.InnerShadow);
    AddFlat(bands, bevel.InnerSpace, bevel.InnerColor);
    return bands;
}

int FrameWidth(const std::vector<FrameBand> &bands)
{
    int total = 0;
    for (const FrameBand &band : bands)
        total += band.width;
    return total;
}
