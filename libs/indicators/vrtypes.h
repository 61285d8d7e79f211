#pragma once

#include "graphics.h"

#include <QObject>

// Settings types of the indicator pack, registered with the meta-object
// system so that a stored design can name their values.
namespace VrTypes {
Q_NAMESPACE

enum TVrCheckStyle : int { csCheckbox, csRadioButton };
Q_ENUM_NS(TVrCheckStyle)

enum TVrImageTextLayout : int { ImageLeft, ImageRight };
Q_ENUM_NS(TVrImageTextLayout)

enum TVrBevelStyle : int { bsNone, bsLowered, bsRaised };
Q_ENUM_NS(TVrBevelStyle)

enum TVrBevelOutline : int { osOuter, osInner, osNone };
Q_ENUM_NS(TVrBevelOutline)

} // namespace VrTypes

using namespace VrTypes;

// The two colours of a lamp: off (Low) and on (High).
class TVrPalette : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Graphics::TColor Low READ Low WRITE SetLow)
    Q_PROPERTY(Graphics::TColor High READ High WRITE SetHigh)
public:
    using QObject::QObject;
    TColor Low() const { return m_low; }
    void SetLow(TColor value) { if (m_low != value) { m_low = value; emit Changed(); } }
    TColor High() const { return m_high; }
    void SetHigh(TColor value) { if (m_high != value) { m_high = value; emit Changed(); } }
signals:
    void Changed();
private:
    TColor m_low = clGreen;
    TColor m_high = clLime;
};
