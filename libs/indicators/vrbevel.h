#pragma once

#include "vrtypes.h"

#include <QColor>
#include <QObject>
#include <vector>

// The frame of an indicator, from the outside in: a plain border, the outer
// bevel with its outline, a gap, the inner bevel with its outline, a gap.
class TVrBevel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int BorderWidth MEMBER BorderWidth NOTIFY Changed)
    Q_PROPERTY(Graphics::TColor BorderColor MEMBER BorderColor NOTIFY Changed)
    Q_PROPERTY(VrTypes::TVrBevelOutline OuterOutline MEMBER OuterOutline NOTIFY Changed)
    Q_PROPERTY(VrTypes::TVrBevelStyle OuterStyle MEMBER OuterStyle NOTIFY Changed)
    Q_PROPERTY(int OuterWidth MEMBER OuterWidth NOTIFY Changed)
    Q_PROPERTY(Graphics::TColor OuterHighlight MEMBER OuterHighlight NOTIFY Changed)
    Q_PROPERTY(Graphics::TColor OuterShadow MEMBER OuterShadow NOTIFY Changed)
    Q_PROPERTY(int OuterSpace MEMBER OuterSpace NOTIFY Changed)
    Q_PROPERTY(Graphics::TColor OuterColor MEMBER OuterColor NOTIFY Changed)
    Q_PROPERTY(VrTypes::TVrBevelOutline InnerOutline MEMBER InnerOutline NOTIFY Changed)
    Q_PROPERTY(VrTypes::TVrBevelStyle InnerStyle MEMBER InnerStyle NOTIFY Changed)
    Q_PROPERTY(int InnerWidth MEMBER InnerWidth NOTIFY Changed)
    Q_PROPERTY(Graphics::TColor InnerHighlight MEMBER InnerHighlight NOTIFY Changed)
    Q_PROPERTY(Graphics::TColor InnerShadow MEMBER InnerShadow NOTIFY Changed)
    Q_PROPERTY(int InnerSpace MEMBER InnerSpace NOTIFY Changed)
    Q_PROPERTY(Graphics::TColor InnerColor MEMBER InnerColor NOTIFY Changed)
    Q_PROPERTY(bool Visible MEMBER Visible NOTIFY Changed)

public:
    using QObject::QObject;

    int BorderWidth = 0;
    TColor BorderColor = clBtnFace;
    TVrBevelOutline OuterOutline = osNone;
    TVrBevelStyle OuterStyle = bsNone;
    int OuterWidth = 1;
    TColor OuterHighlight = clBtnHighlight;
    TColor OuterShadow = clBtnShadow;
    int OuterSpace = 0;
    TColor OuterColor = clBtnFace;
    TVrBevelOutline InnerOutline = osNone;
    TVrBevelStyle InnerStyle = bsNone;
    int InnerWidth = 1;
    TColor InnerHighlight = clBtnHighlight;
    TColor InnerShadow = clBtnShadow;
    int InnerSpace = 0;
    TColor InnerColor = clBtnFace;
    bool Visible = true;

signals:
    void Changed();
};

// One ring of the frame: `width` pixels, its top and left edges in one
// colour, its bottom and right edges in the other (the same for a flat band).
struct FrameBand
{
    int width = 0;
    QColor topLeft;
    QColor bottomRight;
};

// The frame's rings from the outside in, with the colours resolved.
std::vector<FrameBand> FrameBands(const TVrBevel &bevel);
int FrameWidth(const std::vector<FrameBand> &bands);
