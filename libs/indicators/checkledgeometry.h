#pragma once

#include "vrtypes.h"

#include <QRect>
#include <QSize>

// Where a lamp puts its glyph and its caption inside its area. A margin of -1
// centres glyph and caption together as one group; otherwise the group starts
// `margin` pixels from the glyph's side. Each is centred vertically.
struct CheckLedLayout
{
    QRect glyph;
    QRect caption;
};

CheckLedLayout LayoutCheckLed(QSize area, QSize glyph, QSize caption, int spacing, int margin,
                              TVrImageTextLayout layout);

// The glyph's bevelled well: two one-pixel rings around the fill.
constexpr int CheckLedBevel = 2;
