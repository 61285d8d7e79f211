/*
 * Turns a design colour into a QColor, either straight from its RGB bytes or through the palette,
 * which is fetched anew on each call so that a changed desktop theme shows at the next paint.
 */
#include "graphics.h"

#include <QGuiApplication>
#include <QPalette>

namespace Graphics {

QColor ColorToQColor(TColor color)
{
    const int value = static_cast<int>(color);
    // fromRgb ignores the top byte, so 0x00C0C0C0 comes out opaque.
    if (value < SystemColorBase)
        return QColor::fromRgb(static_cast<QRgb>(value));

    const QPalette palette = QGuiApplication::palette();
    switch (color) {
    case clBtnFace: return palette.color(QPalette::Button);
    case clBtnShadow: return palette.color(QPalette::Dark);
    case clBtnHighlight: return palette.color(QPalette::Light);
    case clBtnText: return palette.color(QPalette::ButtonText);
    case clWindow: return palette.color(QPalette::Base);
    case clWindowText: return palette.color(QPalette::WindowText);
    case clHighlight: return palette.color(QPalette::Highlight);
    case clHighlightText: return palette.color(QPalette::HighlightedText);
    // A value at or above the base that matches no case paints black.
    default: return QColor(Qt::black);
    }
}

} // namespace Graphics
