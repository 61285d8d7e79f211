/*
 * Computes where a needle meter's parts lie and which areas a needle move has to repaint. The
 * constructor derives pivot, radius, face and arc once from the parameters; the const methods then
 * build on these. Ticks, labels and needle all turn an index or value into an angle and pass it to
 * OnCircle, which keeps them aligned with each other. For repainting, VisibleSpan cuts the needle
 * to the face, NeedleStrips covers that part with boxes, and NeedleRepaintRects merges the boxes
 * of the old and new positions.
 */
#include "metergeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// For size 200 x 120, spacing 20 and angle 40 the pivot is (100, 140), the radius 110 and the top
// of the arc y = 30; the arc starts at 140 degrees and sweeps 100 down to 40.
MeterGeometry::MeterGeometry(const MeterParams &params) : m_params(params)
{
    const double width = params.size.width();
    const double height = params.size.height();
    m_pivot = QPointF(width / 2.0, height + params.spacing);
    m_radius = std::max(0.0, height - RadiusInset);
    const double frame = params.frameWidth;
    m_face = QRectF(frame, frame, std::max(0.0, width - 2 * frame), std::max(0.0, height - 2 * frame));
    m_startAngle = 180.0 - params.angle;
    m_sweep = 180.0 - 2.0 * params.angle;
}

// The sine is negated because y grows downwards on screen while angles count counter-clockwise.
QPointF MeterGeometry::OnCircle(double degrees, double radius) const
{
    const double radians = degrees * std::numbers::pi / 180.0;
    return m_pivot + QPointF(std::cos(radians) * radius, -std::sin(radians) * radius);
}

double MeterGeometry::TickAngle(int tick) const
{
    // A single tick would divide by zero below. With 61 ticks and a sweep of 100 from 140, tick 30
    // stands at 90 degrees, straight up.
    if (m_params.ticks <= 1)
        return m_startAngle;
    return m_startAngle - m_sweep * tick / (m_params.ticks - 1);
}

// Testing enlarge first also keeps the modulo from dividing by zero; at 0 no tick is long.
bool MeterGeometry::IsLongTick(int tick) const { return m_params.enlarge > 0 && tick % m_params.enlarge == 0; }

QLineF MeterGeometry::Tick(int tick) const
{
    const double length = IsLongTick(tick) ? m_params.heightMax : m_params.heightMin;
    const double angle = TickAngle(tick);
    return {OnCircle(angle, m_radius), OnCircle(angle, m_radius - length)};
}

// With 61 ticks, 60 and 25 percent give 36 and 15 after rounding down: ticks 0 to 35 are zone 0,
// 36 to 50 zone 1, and the remaining ten zone 2.
int MeterGeometry::TickZone(int tick) const
{
    const int first = m_params.ticks * m_params.percent1 / 100;
    const int second = m_params.ticks * m_params.percent2 / 100;
    if (tick < first)
        return 0;
    return tick < first + second ? 1 : 2;
}

// Both ends of the range carry a number, hence one more label than steps.
int MeterGeometry::LabelCount() const { return m_params.labels > 0 ? m_params.labels + 1 : 0; }

int MeterGeometry::LabelTick(int label) const
{
    // With 61 ticks and 10 labels, label 3 sits on tick 18. An uneven division rounds down to the
    // earlier tick.
    return m_params.labels > 0 ? label * (m_params.ticks - 1) / m_params.labels : 0;
}

int MeterGeometry::LabelValue(int label) const
{
    if (m_params.labels <= 0)
        return m_params.minValue;
    const double step = double(m_params.maxValue - m_params.minValue) / m_params.labels;
    // Halves go to the even neighbour: 25.5 reads 26, 76.5 reads 76.
    return m_params.minValue + static_cast<int>(std::nearbyint(step * label));
}

// Each offset is weighted by the direction: at 90 degrees only labelOffsetY counts, towards the
// sides labelOffsetX takes over.
QPointF MeterGeometry::LabelAnchor(int label) const
{
    const double angle = TickAngle(LabelTick(label));
    const double radians = angle * std::numbers::pi / 180.0;
    const QPointF outerEnd = OnCircle(angle, m_radius);
    return outerEnd + QPointF(std::cos(radians) * m_params.labelOffsetX, -std::sin(radians) * m_params.labelOffsetY);
}

// The right and bottom checks run last, so a text larger than the face lines up with those edges
// and sticks out at the left or top.
QRectF MeterGeometry::LabelRect(int label, QSizeF text) const
{
    QRectF rect(QPointF(0, 0), text);
    rect.moveCenter(LabelAnchor(label));
    if (rect.left() < m_face.left())
        rect.moveLeft(m_face.left());
    if (rect.right() > m_face.right())
        rect.moveRight(m_face.right());
    if (rect.top() < m_face.top())
        rect.moveTop(m_face.top());
    if (rect.bottom() > m_face.bottom())
        rect.moveBottom(m_face.bottom());
    return rect;
}

int MeterGeometry::ClampPosition(int position) const
{
    // std::clamp needs low <= high; the inner max ensures that, and an inverted range yields
    // minValue for every position.
    return std::clamp(position, m_params.minValue, std::max(m_params.minValue, m_params.maxValue));
}

double MeterGeometry::NeedleAngle(int position) const
{
    const int span = m_params.maxValue - m_params.minValue;
    // An empty or inverted range rests the needle at the start. Otherwise the angle is linear: 25
    // of 0 to 100 gives 140 - 25 = 115 degrees.
    if (span <= 0)
        return m_startAngle;
    return m_startAngle - m_sweep * double(ClampPosition(position) - m_params.minValue) / span;
}

QPointF MeterGeometry::NeedleEnd(int position) const { return OnCircle(NeedleAngle(position), m_radius); }

bool MeterGeometry::VisibleSpan(int position, double &from, double &to) const
{
    // Clip the segment pivot -> end to the face (Liang-Barsky).
    const QPointF a = m_pivot;
    const QPointF d = NeedleEnd(position) - a;
    from = 0;
    to = 1;
    const double p[] = {-d.x(), d.x(), -d.y(), d.y()};
    const double q[] = {a.x() - m_face.left(), m_face.right() - a.x(), a.y() - m_face.top(), m_face.bottom() - a.y()};
    // Edges come in the order left, right, top, bottom. Negative p means the needle enters across
    // that edge and raises from; positive p means it leaves and lowers to. For the upright needle
    // from (100, 140) to (100, 30) and a face 120 high, the bottom edge gives -20 / -110, so from
    // is about 0.18.
    for (int i = 0; i < 4; ++i) {
        // The needle runs parallel to this edge, so it is either wholly outside or not limited by
        // it.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            from = std::max(from, t);
        else
            to = std::min(to, t);
    }
    return from <= to;
}

QRectF MeterGeometry::NeedleBounds(int position, double width) const
{
    double from = 0, to = 0;
    if (!VisibleSpan(position, from, to))
        return {};
    const QLineF needle(m_pivot, NeedleEnd(position));
    const double margin = width / 2.0 + 1.5; // antialiasing reaches past the line
    // The needle points upwards, which makes the raw rectangle's height negative; without
    // normalized the margin would shrink it instead of widening it.
    return QRectF(needle.pointAt(from), needle.pointAt(to)).normalized().adjusted(-margin, -margin, margin, margin)
        .intersected(m_face);
}

std::vector<QRectF> MeterGeometry::NeedleStrips(int position, double width, int pieces) const
{
    std::vector<QRectF> strips;
    double from = 0, to = 0;
    if (!VisibleSpan(position, from, to) || pieces < 1)
        return strips;
    const QLineF needle(m_pivot, NeedleEnd(position));
    const double margin = width / 2.0 + 1.5;
    // Neighbouring pieces share an end point, so the chain has no gaps. A span from 0.2 to 1 in 8
    // pieces starts with 0.2 to 0.3.
    for (int i = 0; i < pieces; ++i) {
        const double a = from + (to - from) * i / pieces;
        const double b = from + (to - from) * (i + 1) / pieces;
        strips.push_back(QRectF(needle.pointAt(a), needle.pointAt(b)).normalized()
                             .adjusted(-margin, -margin, margin, margin).intersected(m_face));
    }
    return strips;
}

QRectF MeterGeometry::CaptionRect(QSizeF text) const
{
    QRectF rect(QPointF(0, 0), text);
    // Only the x of this centre survives; moveBottom sets the final height.
    rect.moveCenter(QPointF(m_params.size.width() / 2.0, 0));
    rect.moveBottom(m_face.bottom() - CaptionLift);
    return rect;
}

std::vector<QRect> NeedleRepaintRects(const std::vector<QRect> &from, const std::vector<QRect> &to)
{
    const auto area = [](const QRect &r) { return qint64(r.width()) * r.height(); };
    std::vector<QRect> rects;
    const size_t pairs = std::min(from.size(), to.size());
    for (size_t i = 0; i < pairs; ++i) {
        const QRect both = from[i] | to[i];
        // Two 10 x 10 boxes 2 pixels apart sideways unite to 120, under 200, and become one;
        // shifted by 10 both ways they would need 400 and stay separate.
        if (area(both) <= area(from[i]) + area(to[i])) {
            rects.push_back(both);
        } else {
            rects.push_back(from[i]);
            rects.push_back(to[i]);
        }
    }
    // Lists differ in length when, say, the needle was hidden in one position; the unpaired strips
    // are repainted as they are.
    for (size_t i = pairs; i < from.size(); ++i)
        rects.push_back(from[i]);
    for (size_t i = pairs; i < to.size(); ++i)
        rects.push_back(to[i]);
    return rects;
}
