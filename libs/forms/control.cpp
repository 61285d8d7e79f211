/*
 * Base behaviour of visual controls: bounds, caption, colours, font and tab stop. Setters store
 * the new value and then call an apply step or a change hook, which reads the stored state. Bounds
 * stay in design units and are scaled only when handed to Qt. Colour and font can come from the
 * parent until the control sets its own.
 */
#include "control.h"

#include "designscale.h"

TControl::TControl(QObject *AOwner)
    : QWidget(qobject_cast<QWidget *>(AOwner)), m_font(new TFont(this))
{
    // Changing the control's own font ends inheritance, so the flag must drop before ApplyFont
    // reads it.
    connect(m_font, &TFont::Changed, this, [this] {
        m_parentFont = false;
        ApplyFont();
    });
    setFocusPolicy(Qt::NoFocus);
}

void TControl::SetLeft(int value) { SetBounds(value, m_top, m_width, m_height); }
void TControl::SetTop(int value) { SetBounds(m_left, value, m_width, m_height); }
void TControl::SetWidth(int value) { SetBounds(m_left, m_top, value, m_height); }
void TControl::SetHeight(int value) { SetBounds(m_left, m_top, m_width, value); }

// The single-edge setters all come through here. Negative sizes become 0, and the unscaled values
// are kept, so repeated changes add no rounding error.
void TControl::SetBounds(int left, int top, int width, int height)
{
    m_left = left;
    m_top = top;
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    ApplyGeometry();
}

void TControl::ApplyGeometry()
{
    const QSize size(Scaled(m_width), Scaled(m_height));
    if (isWindow()) {
        // A window's position is that of its outer frame on the screen.
        move(Scaled(m_left), Scaled(m_top));
        resize(size);
    } else {
        setGeometry(QRect(QPoint(Scaled(m_left), Scaled(m_top)), size));
    }
}

void TControl::SetCaption(const QString &value)
{
    if (m_caption == value)
        return;
    m_caption = value;
    CaptionChanged();
}

void TControl::SetColor(TColor value)
{
    m_parentColor = false;
    if (m_color == value)
        return;
    m_color = value;
    AppearanceChanged();
}

void TControl::SetParentColor(bool value)
{
    if (m_parentColor == value)
        return;
    m_parentColor = value;
    AppearanceChanged();
}

// Climbs while each control inherits and its parent is a TControl; the control where that stops
// supplies its own colour.
QColor TControl::BackgroundColor() const
{
    if (m_parentColor)
        if (auto *parentControl = qobject_cast<const TControl *>(parentWidget()))
            return parentControl->BackgroundColor();
    return Graphics::ColorToQColor(m_color);
}

void TControl::SetParentFont(bool value)
{
    if (m_parentFont == value)
        return;
    m_parentFont = value;
    ApplyFont();
}

void TControl::ApplyFont()
{
    // A default-constructed QFont resolves nothing, so the widget inherits its
    // parent's font again.
    setFont(m_parentFont ? QFont() : m_font->ToQFont());
    AppearanceChanged();
}

void TControl::SetTabStop(bool value)
{
    if (m_tabStop == value)
        return;
    // Stored before the hook runs, because TabStopChanged and its overrides read it back.
    m_tabStop = value;
    TabStopChanged();
}

void TControl::TabStopChanged() { setFocusPolicy(m_tabStop ? Qt::StrongFocus : Qt::NoFocus); }
