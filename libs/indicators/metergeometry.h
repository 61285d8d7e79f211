#pragma once

#include <QLineF>
#include <QRect>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <vector>

// Everything a needle meter's drawing depends on, in the meter's own units.
struct MeterParams
{
    QSizeF size;
    int minValue = 0;
    int maxValue = 100;
    int angle = 40;   // the arc starts and ends this many degrees above the horizontal
    int spacing = 20; // the pivot lies this far below the bottom edge
    int labels = 10;  // the range is cut into this many steps, one number each
    int labelOffsetX = 15;
    int labelOffsetY = 10;
    int frameWidth = 0;
    int ticks = 61;
    int enlarge = 5; // every enlarge-th tick is long
    int heightMax = 8;
    int heightMin = 5;
    int percent1 = 60; // share of the ticks in the first colour, rounded down
    int percent2 = 25; // share in the second colour; the rest take the third
};

// The rectangles to repaint when a needle moves from the strips `from` to the
// strips `to`: strip by strip, one box round both where that covers no more
// than the two apart (a small move), else both. Fewer rectangles make a
// cheaper repaint; the window system pays for each one.
std::vector<QRect> NeedleRepaintRects(const std::vector<QRect> &from, const std::vector<QRect> &to);

// The geometry of a needle meter, as pure functions of its settings. Angles
// are degrees counted counter-clockwise from the pivot's right, so the arc
// runs from 180 - angle (its left end, the minimum) down to angle.
class MeterGeometry
{
public:
    static constexpr double CaptionLift = 10;   // caption bottom above the frame's inner edge
    static constexpr double RadiusInset = 10;   // the arc's radius is the height less this

    explicit MeterGeometry(const MeterParams &params);

    const MeterParams &Params() const { return m_params; }
    QPointF Pivot() const { return m_pivot; }
    double Radius() const { return m_radius; }
    // The face inside the frame: everything but the frame is drawn in it.
    QRectF Face() const { return m_face; }

    double TickAngle(int tick) const;
    bool IsLongTick(int tick) const;
    // From the tick's outer end, on the arc, inwards towards the pivot.
    QLineF Tick(int tick) const;
    // 0, 1 or 2: which of the scale's three colours a tick takes.
    int TickZone(int tick) const;

    int LabelCount() const;
    int LabelTick(int label) const;
    int LabelValue(int label) const;
    // Beyond the outer end of the label's tick by the label offsets.
    QPointF LabelAnchor(int label) const;
    // A text of `text` size centred on its anchor, moved inward just enough
    // to stand whole inside the face.
    QRectF LabelRect(int label, QSizeF text) const;

    int ClampPosition(int position) const;
    double NeedleAngle(int position) const;
    // On the arc's circle.
    QPointF NeedleEnd(int position) const;
    // What a needle of `width` at `position` may touch inside the face;
    // empty when it does not show there.
    QRectF NeedleBounds(int position, double width) const;
    // The same area as a chain of small boxes along the needle, so that a
    // slanted needle's repaint covers a strip, not its whole bounding box.
    std::vector<QRectF> NeedleStrips(int position, double width, int pieces = 8) const;

    QRectF CaptionRect(QSizeF text) const;

private:
    QPointF OnCircle(double degrees, double radius) const;
    // The part of the needle inside the face, as fractions of pivot -> end.
    bool VisibleSpan(int position, double &from, double &to) const;

    MeterParams m_params;
    QPointF m_pivot;
    double m_radius = 0;
    QRectF m_face;
    double m_startAngle = 0;
    double m_sweep = 0;
};
