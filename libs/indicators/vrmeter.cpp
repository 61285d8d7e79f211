/*
 * Paints the meter in two layers: a pixmap with everything that stays still, and the needle drawn
 * over it at each paint. Changes of setting, appearance, caption or size drop the pixmap, the
 * geometry and the needle's rectangles together, and each is rebuilt when next needed. SetPosition
 * keeps all three and repaints just the strips the needle leaves and enters. MeterGeometry works
 * in design units, so its results are multiplied by DrawScale on their way to widget pixels.
 */
#include "vrmeter.h"

#include "accessibility.h"
#include "application.h"
#include "classregistry.h"
#include "designscale.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

RegisterClass(TVrMeter);

TVrMeter::TVrMeter(QObject *AOwner)
    : TControl(AOwner), m_scale(new TVrMeterScale(this)), m_bevel(new TVrBevel(this))
{
    // Writing a scale property through the meta-object system emits Changed; assigning the public
    // member directly does not, and then InvalidateDial has to be called by hand.
    connect(m_scale, &TVrMeterScale::Changed, this, &TVrMeter::InvalidateDial);
    connect(m_bevel, &TVrBevel::Changed, this, &TVrMeter::InvalidateDial);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    SetColor(clBlack);
    SetParentColor(false);
    InstallIndicatorAccessibility();
}

double TVrMeter::DrawScale() const { return DesignScale(); }

MeterGeometry TVrMeter::Geometry() const
{
    MeterParams params;
    // At a scale of 2, a widget of 592 by 416 pixels counts as 296 by 208 units.
    params.size = QSizeF(width(), height()) / DrawScale();
    params.minValue = m_minValue;
    params.maxValue = m_maxValue;
    params.angle = m_angle;
    params.spacing = m_spacing;
    params.labels = m_labels;
    params.labelOffsetX = m_labelOffsetX;
    params.labelOffsetY = m_labelOffsetY;
    params.frameWidth = FrameWidth(FrameBands(*m_bevel));
    params.ticks = m_scale->Ticks;
    params.enlarge = m_scale->Enlarge;
    params.heightMax = m_scale->HeightMax;
    params.heightMin = m_scale->HeightMin;
    params.percent1 = m_scale->Percent1;
    params.percent2 = m_scale->Percent2;
    return MeterGeometry(params);
}

QSize TVrMeter::sizeHint() const { return QSize(Scaled(296), Scaled(208)); }

void TVrMeter::SetPosition(int value)
{
    // The inner max keeps the upper bound from falling below the lower, which std::clamp requires.
    // With 0 to 100, 120 becomes 100; with a minimum of 10 and a maximum of 5, every value becomes
    // 10.
    const int clamped = std::clamp(value, m_minValue, std::max(m_minValue, m_maxValue));
    if (clamped == m_position)
        return;
    // After an invalidation the old needle's rectangles are unknown, so they are worked out here,
    // while m_position still holds the old value.
    if (!m_needleRects)
        m_needleRects = NeedleRects(m_position);
    std::vector<QRect> shown = NeedleRects(clamped);
    QRegion dirty;
    for (const QRect &r : NeedleRepaintRects(*m_needleRects, shown))
        dirty += r;
    // repaint runs paintEvent before it returns, and paintEvent takes the needle from m_position,
    // so the new state is stored first.
    m_needleRects = std::move(shown);
    m_position = clamped;
    if (!dirty.isEmpty())
        repaint(dirty);
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, m_position);
        QAccessible::updateAccessibility(&event);
    }
    // Raised last, so a handler finds the new Position in place. An unchanged value returned
    // earlier and raises nothing.
    CallHandler([this] { emit OnChange(this); });
}

// The reference holds only until InvalidateDial or a resize resets the geometry, so don't keep it
// across either.
const MeterGeometry &TVrMeter::CachedGeometry() const
{
    if (!m_geometry)
        m_geometry = Geometry();
    return *m_geometry;
}

// Each strip is scaled, rounded outward, widened by a pixel for the antialiased edge and cut to
// the widget. A strip from x 10.2 to 12.6 covers pixels 10 to 12, then 9 to 13.
std::vector<QRect> TVrMeter::NeedleRects(int position) const
{
    std::vector<QRect> rects;
    const double s = DrawScale();
    // Two strips: far less area than one box round a slanted needle, and
    // each further rectangle costs the window system more than its pixels.
    for (const QRectF &strip : CachedGeometry().NeedleStrips(position, m_needleWidth, 2))
        rects.push_back(QRectF(strip.topLeft() * s, strip.size() * s).toAlignedRect().adjusted(-1, -1, 1, 1) & rect());
    return rects;
}

QFont TVrMeter::DesignFont() const
{
    QFont font = Font()->ToQFont();
    // The size is in design units, since RenderDial scales its painter. Height may be negative, so
    // -13 gives 13, and 0 is raised to 1 because Qt rejects a pixel size of 0.
    font.setPixelSize(std::max(1, std::abs(Font()->Height())));
    return font;
}

void TVrMeter::InvalidateDial()
{
    m_dialValid = false;
    m_geometry.reset();
    m_needleRects.reset();
    // update only schedules a paint, so several settings changed in a row cost one new dial.
    update();
}

void TVrMeter::AppearanceChanged() { InvalidateDial(); }
void TVrMeter::CaptionChanged()
{
    setAccessibleName(Caption());
    InvalidateDial();
}

void TVrMeter::resizeEvent(QResizeEvent *event)
{
    TControl::resizeEvent(event);
    // No update is needed here, as Qt follows a resize with a paint.
    m_dialValid = false;
    m_geometry.reset();
    m_needleRects.reset();
}

void TVrMeter::RenderDial(qreal devicePixelRatio)
{
    // The pixmap is sized in device pixels: 296 by 208 at a ratio of 1.5 gives 444 by 312.
    m_dial = QPixmap((QSizeF(size()) * devicePixelRatio).toSize());
    m_dial.setDevicePixelRatio(devicePixelRatio);
    const MeterGeometry &geometry = CachedGeometry();
    const QRectF face = geometry.Face();
    const QSizeF designSize = geometry.Params().size;

    m_dial.fill(m_transparent ? Qt::transparent : BackgroundColor());
    QPainter painter(&m_dial);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(DrawScale(), DrawScale());

    painter.save();
    // Keeps ticks, numbers and caption off the frame; the restore below lifts the clip so that the
    // frame can be drawn outside the face.
    painter.setClipRect(face);
    if (m_scale->Visible) {
        const QColor zones[] = {Graphics::ColorToQColor(m_scale->Color1), Graphics::ColorToQColor(m_scale->Color2),
                                Graphics::ColorToQColor(m_scale->Color3)};
        for (int tick = 0; tick < m_scale->Ticks; ++tick) {
            painter.setPen(QPen(zones[geometry.TickZone(tick)], 1.0, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(geometry.Tick(tick));
        }
    }
    painter.setFont(DesignFont());
    painter.setPen(Graphics::ColorToQColor(Font()->Color()));
    const QFontMetricsF metrics(DesignFont());
    for (int label = 0; label < geometry.LabelCount(); ++label) {
        const QString text = QString::number(geometry.LabelValue(label));
        const QRectF rect = geometry.LabelRect(label, QSizeF(metrics.horizontalAdvance(text), metrics.height()));
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    if (!Caption().isEmpty()) {
        const QRectF rect = geometry.CaptionRect(QSizeF(metrics.horizontalAdvance(Caption()), metrics.height()));
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, Caption());
    }
    painter.restore();

    // The frame, ring by ring from the outside in, drawn on pixel edges.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Each band draws lines one unit thick, then shrinks the ring for the next. Bands 2 and 1 wide
    // land at insets 0 and 1, then 2.
    QRectF ring(QPointF(0, 0), designSize);
    for (const FrameBand &band : FrameBands(*m_bevel)) {
        for (int i = 0; i < band.width; ++i) {
            const QRectF r = ring.adjusted(i, i, -i, -i);
            painter.fillRect(QRectF(r.left(), r.top(), r.width(), 1), band.topLeft);
            painter.fillRect(QRectF(r.left(), r.top(), 1, r.height()), band.topLeft);
            // Drawn after the top and left lines, so the top-right and bottom-left corners take
            // the bottomRight colour.
            painter.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), band.bottomRight);
            painter.fillRect(QRectF(r.right() - 1, r.top(), 1, r.height()), band.bottomRight);
        }
        ring.adjust(band.width, band.width, -band.width, -band.width);
    }
    m_dialValid = true;
}

void TVrMeter::paintEvent(QPaintEvent *event)
{
    const qreal dpr = devicePixelRatioF();
    // The size test must round just as RenderDial does, or the dial would be redrawn at every
    // paint.
    if (!m_dialValid || m_dial.devicePixelRatio() != dpr || m_dial.size() != (QSizeF(size()) * dpr).toSize())
        RenderDial(dpr);

    QPainter painter(this);
    const MeterGeometry &geometry = CachedGeometry();
    const double s = DrawScale();
    const QRect face = QRectF(geometry.Face().topLeft() * s, geometry.Face().size() * s).toAlignedRect();
    QPen needle(Graphics::ColorToQColor(m_needleColor), m_needleWidth * s, Qt::SolidLine, Qt::FlatCap);
    needle.setCosmetic(true); // the raster engine's fast line path; width in device-independent pixels
    const QLineF line(geometry.Pivot() * s, geometry.NeedleEnd(m_position) * s);
    // Rectangle by rectangle: the cached dial, then the needle clipped to a
    // plain rectangle, which keeps the raster engine on its fast path.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(needle);
    for (const QRect &dirty : event->region()) {
        painter.setClipRect(dirty);
        // The source rectangle is in the pixmap's device pixels: at a ratio of 2, a 30 by 40 area
        // at (10, 20) is read as 60 by 80 at (20, 40).
        painter.drawPixmap(dirty, m_dial, QRectF(QPointF(dirty.topLeft()) * dpr, QSizeF(dirty.size()) * dpr).toRect());
        // The needle is kept inside the face so that it cannot cross the frame on its way from the
        // pivot.
        const QRect clip = dirty & face;
        if (clip.isEmpty())
            continue;
        painter.setClipRect(clip);
        painter.drawLine(line);
    }
}
