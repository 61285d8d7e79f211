/*
 * Works out the factor from design pixels to this screen's pixels and applies it to lengths.
 * DesignScale gathers the screen's densities, DesignScaleFor chooses one of them, and g_scale
 * keeps the result until SetDesignScale replaces it.
 */
#include "designscale.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>
#include <QScreen>
#include <cmath>
#include <optional>
#include <xcb/xcb.h>

namespace {
std::optional<double> g_scale;

// On X11 the density the server was told (Xvfb -dpi, xorg.conf's DisplaySize)
// is that of the core screen; Qt reports the RandR monitor's instead, which
// Xvfb leaves at 96.
double X11CoreScreenDpi()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Zero stands for unknown and makes DesignScale keep Qt's value.
    if (!x11 || !x11->connection())
        return 0;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x11->connection())).data;
    if (!screen || screen->width_in_millimeters == 0)
        return 0;
    // For example, 1920 pixels over 508 mm give 96 per inch.
    return screen->width_in_pixels * 25.4 / screen->width_in_millimeters;
}
}

double DesignScaleFor(QStringView platform, double logicalDpi, double physicalDpi)
{
    if (platform == u"offscreen" || platform == u"minimal")
        return 1.0;
    constexpr double qtDefaultLogicalDpi = 96.0;
    double density = physicalDpi;
    if (std::abs(logicalDpi - qtDefaultLogicalDpi) > 0.5 && logicalDpi > 0)
        density = logicalDpi;
    // Written as a negation so that NaN also falls back to 96.
    if (!(density >= 48.0 && density <= 960.0)) // unknown or implausible
        density = qtDefaultLogicalDpi;
    // Rounding first lets 119.6 give exactly 1; 96 gives 0.8 and 144 gives 1.2.
    return std::round(density) / DesignPixelsPerInch;
}

double DesignScale()
{
    if (g_scale)
        return *g_scale;
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // Not stored, so a later call can still measure the screen.
    if (!app || !QGuiApplication::primaryScreen())
        return 1.0;
    const QScreen *screen = QGuiApplication::primaryScreen();
    double physical = screen->physicalDotsPerInch();
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (const double core = X11CoreScreenDpi(); core > 0)
            physical = core;
    g_scale = DesignScaleFor(QGuiApplication::platformName(), screen->logicalDotsPerInch(), physical);
    return *g_scale;
}

void SetDesignScale(double scale) { g_scale = scale; }

int Scaled(int designPixels) { return static_cast<int>(std::lround(designPixels * DesignScale())); }
