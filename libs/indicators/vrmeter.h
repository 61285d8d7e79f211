#pragma once

#include "control.h"
#include "metergeometry.h"
#include "vrbevel.h"

#include <QPixmap>
#include <QRegion>
#include <optional>

// The tick marks of a needle meter.
class TVrMeterScale : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Ticks MEMBER Ticks NOTIFY Changed)
    Q_PROPERTY(int Enlarge MEMBER Enlarge NOTIFY Changed)
    Q_PROPERTY(int HeightMax MEMBER HeightMax NOTIFY Changed)
    Q_PROPERTY(int HeightMin MEMBER HeightMin NOTIFY Changed)
    Q_PROPERTY(int Percent1 MEMBER Percent1 NOTIFY Changed)
    Q_PROPERTY(int Percent2 MEMBER Percent2 NOTIFY Changed)
    Q_PROPERTY(Graphics::TColor Color1 MEMBER Color1 NOTIFY Changed)
    Q_PROPERTY(Graphics::TColor Color2 MEMBER Color2 NOTIFY Changed)
    Q_PROPERTY(Graphics::TColor Color3 MEMBER Color3 NOTIFY Changed)
    Q_PROPERTY(bool Visible MEMBER Visible NOTIFY Changed)

public:
    using QObject::QObject;

    int Ticks = 51;
    int Enlarge = 5;
    int HeightMax = 8;
    int HeightMin = 5;
    int Percent1 = 50;
    int Percent2 = 25;
    TColor Color1 = clGreen;
    TColor Color2 = clYellow;
    TColor Color3 = clRed;
    bool Visible = true;

signals:
    void Changed();
};

// A needle meter: a dial with coloured ticks and numbers on an arc above a
// pivot that lies below the meter, a needle for Position, a caption and a
// bevelled frame. The dial is drawn once into a cache per size and setting;
// a new position redraws only the needle's old and new strips over it,
// before the assignment returns.
class TVrMeter : public TControl
{
    Q_OBJECT
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(int Angle READ Angle WRITE SetAngle)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(int Labels READ Labels WRITE SetLabels)
    Q_PROPERTY(int LabelOffsetX READ LabelOffsetX WRITE SetLabelOffsetX)
    Q_PROPERTY(int LabelOffsetY READ LabelOffsetY WRITE SetLabelOffsetY)
    Q_PROPERTY(Graphics::TColor NeedleColor READ NeedleColor WRITE SetNeedleColor)
    Q_PROPERTY(int NeedleWidth READ NeedleWidth WRITE SetNeedleWidth)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(TVrMeterScale *Scale READ Scale CONSTANT)
    Q_PROPERTY(TVrBevel *Bevel READ Bevel CONSTANT)

public:
    Q_INVOKABLE explicit TVrMeter(QObject *AOwner = nullptr);

    int MinValue() const { return m_minValue; }
    void SetMinValue(int value) { ChangeSetting(m_minValue, value); }
    int MaxValue() const { return m_maxValue; }
    void SetMaxValue(int value) { ChangeSetting(m_maxValue, value); }
    int Position() const { return m_position; }
    void SetPosition(int value);
    int Angle() const { return m_angle; }
    void SetAngle(int value) { ChangeSetting(m_angle, value); }
    int Spacing() const { return m_spacing; }
    void SetSpacing(int value) { ChangeSetting(m_spacing, value); }
    int Labels() const { return m_labels; }
    void SetLabels(int value) { ChangeSetting(m_labels, value); }
    int LabelOffsetX() const { return m_labelOffsetX; }
    void SetLabelOffsetX(int value) { ChangeSetting(m_labelOffsetX, value); }
    int LabelOffsetY() const { return m_labelOffsetY; }
    void SetLabelOffsetY(int value) { ChangeSetting(m_labelOffsetY, value); }
    TColor NeedleColor() const { return m_needleColor; }
    void SetNeedleColor(TColor value) { ChangeSetting(m_needleColor, value); }
    int NeedleWidth() const { return m_needleWidth; }
    void SetNeedleWidth(int value) { ChangeSetting(m_needleWidth, value); }
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value) { ChangeSetting(m_transparent, value); }
    TVrMeterScale *Scale() const { return m_scale; }
    TVrBevel *Bevel() const { return m_bevel; }

    // The geometry for the current settings, in design units.
    MeterGeometry Geometry() const;
    // The device-independent pixels per design unit.
    double DrawScale() const;

    QSize sizeHint() const override;
    // Drops the cached dial, so the next paint draws it anew.
    void InvalidateDial();

signals:
    void OnChange(TObject *Sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void AppearanceChanged() override;
    void CaptionChanged() override;

private:
    template <class T> void ChangeSetting(T &field, T value)
    {
        if (field == value)
            return;
        field = value;
        InvalidateDial();
    }
    void RenderDial(qreal devicePixelRatio);
    QFont DesignFont() const;
    const MeterGeometry &CachedGeometry() const;
    std::vector<QRect> NeedleRects(int position) const;

    int m_minValue = 0;
    int m_maxValue = 100;
    int m_position = 0;
    int m_angle = 40;
    int m_spacing = 20;
    int m_labels = 10;
    int m_labelOffsetX = 15;
    int m_labelOffsetY = 10;
    TColor m_needleColor = clSilver;
    int m_needleWidth = 1;
    bool m_transparent = false;
    TVrMeterScale *m_scale = nullptr;
    TVrBevel *m_bevel = nullptr;

    QPixmap m_dial;    // face, ticks, numbers, caption and frame
    mutable std::optional<MeterGeometry> m_geometry; // for the current size and settings
    std::optional<std::vector<QRect>> m_needleRects; // what the needle at Position covers
    bool m_dialValid = false;
};
