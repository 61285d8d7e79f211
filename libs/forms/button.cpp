/*
 * Wraps a QPushButton that fills the control, passing caption, focus and size down to it and its
 * clicks up through CallHandler.
 */
#include "button.h"

#include "application.h"
#include "classregistry.h"

#include <QPushButton>

RegisterClass(TButton);

TButton::TButton(QObject *AOwner) : TControl(AOwner), m_button(new QPushButton(this))
{
    connect(m_button, &QPushButton::clicked, this, [this] { CallHandler([this] { emit OnClick(this); }); });
    setFocusProxy(m_button);
    SetTabStop(true);
    // SetTabStop skips this hook when the value is unchanged, so call it directly.
    TabStopChanged();
}

void TButton::Click() { m_button->click(); }

void TButton::CaptionChanged() { m_button->setText(Caption()); }

void TButton::TabStopChanged()
{
    m_button->setFocusPolicy(TabStop() ? Qt::StrongFocus : Qt::NoFocus);
    setFocusPolicy(m_button->focusPolicy());
}

void TButton::resizeEvent(QResizeEvent *event)
{
    TControl::resizeEvent(event);
    m_button->setGeometry(rect());
}
