#pragma once

#include <QStringView>

// Positions, sizes and font heights in a stored design are pixels of a
// 120 pixels-per-inch screen. On another density the window, its controls
// and its fonts are scaled together by the screen's density over 120, so the
// panel keeps its proportions and its physical size.
constexpr int DesignPixelsPerInch = 120;

// The factor for a screen, from what the platform reports. Platforms without
// a physical screen (offscreen, minimal) draw at design size. A logical
// density other than the 96 that Qt reports by default is the user's chosen
// setting (Xft.dpi, QT_FONT_DPI) and wins over the physical one.
double DesignScaleFor(QStringView platform, double logicalDpi, double physicalDpi);

// The factor for the primary screen, measured once; 1 before a GUI exists.
double DesignScale();

// Overrides the measured factor (for tests and benchmarks).
void SetDesignScale(double scale);

// A design length in device-independent pixels of this screen.
int Scaled(int designPixels);
