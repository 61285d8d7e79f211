#pragma once

#include <QColor>
#include <QFlags>
#include <QObject>

// Named colours, font character sets and font styles, as the stored design
// spells them. The enums are registered with the meta-object system, so the
// design reader resolves "clBtnFace" or "[fsBold]" without a table of its own.
namespace Graphics {
Q_NAMESPACE

constexpr int SystemColorBase = 0x40000000;

enum TColor : int {
    // Fixed colours, stored as 0x00RRGGBB.
    clBlack = 0x000000,
    clMaroon = 0x800000,
    clGreen = 0x008000,
    clOlive = 0x808000,
    clNavy = 0x000080,
    clPurple = 0x800080,
    clTeal = 0x008080,
    clGray = 0x808080,
    clSilver = 0xC0C0C0,
    clRed = 0xFF0000,
    clLime = 0x00FF00,
    clYellow = 0xFFFF00,
    clBlue = 0x0000FF,
    clFuchsia = 0xFF00FF,
    clAqua = 0x00FFFF,
    clWhite = 0xFFFFFF,
    // The desktop's own colours, taken from the application palette.
    clBtnFace = SystemColorBase + 1,
    clBtnShadow = SystemColorBase + 2,
    clBtnHighlight = SystemColorBase + 3,
    clBtnText = SystemColorBase + 4,
    clWindow = SystemColorBase + 5,
    clWindowText = SystemColorBase + 6,
    clHighlight = SystemColorBase + 7,
    clHighlightText = SystemColorBase + 8,
};
Q_ENUM_NS(TColor)

enum TFontCharset : int {
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    SYMBOL_CHARSET = 2,
    OEM_CHARSET = 255,
};
Q_ENUM_NS(TFontCharset)

enum TFontStyle : int {
    fsBold = 0x1,
    fsItalic = 0x2,
    fsUnderline = 0x4,
    fsStrikeOut = 0x8,
};
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_FLAG_NS(TFontStyles)

// The colour to paint with: fixed colours as they are, desktop colours from
// the application's palette at the moment of the call.
QColor ColorToQColor(TColor color);

} // namespace Graphics

Q_DECLARE_OPERATORS_FOR_FLAGS(Graphics::TFontStyles)

using Graphics::TColor;
using Graphics::TFontCharset;
using Graphics::TFontStyles;
using enum Graphics::TColor;
using enum Graphics::TFontCharset;
using enum Graphics::TFontStyle;
