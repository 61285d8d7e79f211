/*
 * Places glyph and caption side by side as one group, then centres each vertically on its own.
 */
#include "checkledgeometry.h"

CheckLedLayout LayoutCheckLed(QSize area, QSize glyph, QSize caption, int spacing, int margin,
                              TVrImageTextLayout layout)
{
    // Without a caption the gap goes too, so a lone glyph is centred exactly.
    const int gap = caption.width() > 0 ? spacing : 0;
    const int groupWidth = glyph.width() + gap + caption.width();
    // With area 100, glyph 16, caption 40 and spacing 4 the group is 60 wide: margin -1 gives left
    // 20, while ImageRight with margin 5 gives 35 and the glyph ends at 95.
    int left = margin < 0 ? (area.width() - groupWidth) / 2 : margin;
    if (layout == ImageRight && margin >= 0)
        left = area.width() - margin - groupWidth;
    const int glyphTop = (area.height() - glyph.height()) / 2;
    const int captionTop = (area.height() - caption.height()) / 2;

    CheckLedLayout result;
    if (layout == ImageLeft) {
        result.glyph = QRect(QPoint(left, glyphTop), glyph);
        result.caption = QRect(QPoint(left + glyph.width() + gap, captionTop), caption);
    } else {
        result.caption = QRect(QPoint(left, captionTop), caption);
        result.glyph = QRect(QPoint(left + caption.width() + gap, glyphTop), glyph);
    }
    return result;
}
