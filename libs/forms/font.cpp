/*
 * Builds the QFont from the stored values; the sign of the height is dropped and the size kept at
 * 1 or more.
 */
#include "font.h"

#include "designscale.h"

#include <cmath>

QFont TFont::ToQFont() const
{
    QFont font(m_name);
    font.setPixelSize(std::max(1, Scaled(std::abs(m_height))));
    font.setBold(m_style.testFlag(Graphics::fsBold));
    font.setItalic(m_style.testFlag(Graphics::fsItalic));
    font.setUnderline(m_style.testFlag(Graphics::fsUnderline));
    font.setStrikeOut(m_style.testFlag(Graphics::fsStrikeOut));
    return font;
}
