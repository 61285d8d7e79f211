/*
 * Implements a lamp that works as a check box or radio button. Mouse, keyboard and accessibility
 * input all end in Click, which raises OnClick, while SetChecked is the path that changes the
 * state, repaints and raises OnChange. Painting and hover tests both take their rectangles from
 * CurrentLayout, so the glyph on screen and the area that reacts to the mouse agree.
 */
#include "vrcheckled.h"

#include "accessibility.h"
#include "application.h"
#include "classregistry.h"
#include "designscale.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

RegisterClass(TVrCheckLed);

TVrCheckLed::TVrCheckLed(QObject *AOwner) : TControl(AOwner), m_palette(new TVrPalette(this))
{
    connect(m_palette, &TVrPalette::Changed, this, qOverload<>(&QWidget::update));
    setMouseTracking(true); // for the hover look of the glyph
    // Promises Qt that paintEvent covers every pixel, which is why painting begins by filling the
    // whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetColor(clBtnFace);
    InstallIndicatorAccessibility();
}

// Checked is left alone here; a lamp changes on a click only if a handler sets it.
void TVrCheckLed::Click()
{
    CallHandler([this] { emit OnClick(this); });
}

void TVrCheckLed::SetChecked(bool value)
{
    // Setting the same value again raises no OnChange and ends any round trip between handlers
    // that set each other.
    if (m_checked == value)
        return;
    m_checked = value;
    // The new state is stored before the siblings are cleared, and their OnChange events come
    // before this lamp's own.
    if (m_checked && m_checkStyle == csRadioButton)
        UncheckRadioSiblings();
    // Unlike update, repaint draws at once, so the new look is on screen before OnChange handlers
    // run.
    repaint();
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        // Marks which flag changed, not its new value; clients read that from the state.
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    CallHandler([this] { emit OnChange(this); });
}

// A radio group is the set of csRadioButton lamps directly under one parent. Clearing a lamp
// selects no other, so a group can be entirely off.
void TVrCheckLed::UncheckRadioSiblings()
{
    if (!parentWidget())
        return;
    for (auto *sibling : parentWidget()->findChildren<TVrCheckLed *>(Qt::FindDirectChildrenOnly))
        if (sibling != this && sibling->CheckStyle() == csRadioButton)
            sibling->SetChecked(false);
}

CheckLedLayout TVrCheckLed::CurrentLayout() const
{
    const QFontMetrics metrics(font());
    // An empty caption is given zero width rather than the font's height alone, which makes the
    // layout drop the gap.
    const QSize caption = Caption().isEmpty()
                              ? QSize(0, 0)
                              : QSize(metrics.horizontalAdvance(Caption()), metrics.height());
    // A negative margin is a marker for centring, not a length, so it is passed on unscaled.
    return LayoutCheckLed(size(), QSize(Scaled(m_checkWidth), Scaled(m_checkHeight)), caption,
                          Scaled(m_spacing), m_margin < 0 ? -1 : Scaled(m_margin), m_layout);
}

QSize TVrCheckLed::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The extra 8 and 4 pixels are breathing room and do not scale. The spacing is counted even
    // when there is no caption.
    return {Scaled(m_checkWidth + m_spacing) + metrics.horizontalAdvance(Caption()) + 8,
            std::max(Scaled(m_checkHeight), metrics.height()) + 4};
}

void TVrCheckLed::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), BackgroundColor());
    const CheckLedLayout layout = CurrentLayout();

    // The well: a raised outer ring when off, sunken when on, and the
    // opposite inner ring, so the fill looks set into the face.
    const QColor light = Graphics::ColorToQColor(clBtnHighlight);
    const QColor shadow = Graphics::ColorToQColor(clBtnShadow);
    const QColor dark = Graphics::ColorToQColor(clBtnText);
    const QRect glyph = layout.glyph;
    // The bottom and right edges are drawn last, so they own the top right and bottom left corner
    // pixels.
    auto ring = [&](const QRect &r, const QColor &topLeft, const QColor &bottomRight) {
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    };
    if (m_checked) {
        ring(glyph, shadow, light);
        ring(glyph.adjusted(1, 1, -1, -1), dark, BackgroundColor());
    } else {
        ring(glyph, light, dark);
        ring(glyph.adjusted(1, 1, -1, -1), BackgroundColor(), shadow);
    }
    // Steps inside both one-pixel rings, so the fill leaves the bevel intact.
    const QRect fill = glyph.adjusted(CheckLedBevel, CheckLedBevel, -CheckLedBevel, -CheckLedBevel);
    const QColor low = Graphics::ColorToQColor(m_palette->Low());
    const QColor high = Graphics::ColorToQColor(m_palette->High());
    if (m_checked) {
        painter.fillRect(fill, high);
    } else if (m_hovered) {
        painter.fillRect(fill, low);
        // A checkerboard of the high colour over the low one: even rows start at the left edge,
        // odd rows one pixel in. Only an unlit lamp shows it.
        for (int y = fill.top(); y <= fill.bottom(); ++y)
            for (int x = fill.left() + ((y - fill.top()) & 1); x <= fill.right(); x += 2)
                painter.fillRect(QRect(x, y, 1, 1), high);
    } else {
        painter.fillRect(fill, low);
    }

    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(layout.caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Caption());
}

// A press is only remembered; the click waits for the release.
void TVrCheckLed::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return TControl::mousePressEvent(event);
    m_pressed = true;
    if (TabStop())
        setFocus(Qt::MouseFocusReason);
}

void TVrCheckLed::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return TControl::mouseReleaseEvent(event);
    // Releasing outside the lamp cancels the click. The flag is cleared before Click, so a handler
    // that runs its own event loop finds no press pending.
    const bool clicked = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (clicked)
        Click();
}

void TVrCheckLed::mouseMoveEvent(QMouseEvent *event)
{
    // Only the glyph reacts to hovering, although a click counts anywhere on the lamp.
    SetHovered(CurrentLayout().glyph.contains(event->position().toPoint()));
    TControl::mouseMoveEvent(event);
}

void TVrCheckLed::leaveEvent(QEvent *event)
{
    // Once the pointer is outside, no further move event would clear the hover look.
    SetHovered(false);
    TControl::leaveEvent(event);
}

void TVrCheckLed::keyPressEvent(QKeyEvent *event)
{
    // Space clicks a lamp that has the keyboard focus (only a tab stop can).
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        // Auto-repeat is excluded above, so holding the key down clicks once.
        Click();
        return;
    }
    TControl::keyPressEvent(event);
}

void TVrCheckLed::SetHovered(bool hovered)
{
    // Moves arrive constantly; only a real change repaints, and then just the glyph.
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    update(CurrentLayout().glyph);
}

void TVrCheckLed::CaptionChanged()
{
    setAccessibleName(Caption());
    // The whole lamp is redrawn, since a new caption width can also shift a centred glyph.
    update();
}
