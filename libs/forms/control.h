#pragma once

#include "component.h"
#include "font.h"
#include "graphics.h"

#include <QWidget>

// A visual control: a widget whose geometry, caption, colour and font are
// properties in design units. Its owner is its parent widget, which destroys it.
class TControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(Graphics::TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_PROPERTY(TFont *Font READ Font CONSTANT)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)

public:
    explicit TControl(QObject *AOwner = nullptr);

    int Left() const { return m_left; }
    void SetLeft(int value);
    int Top() const { return m_top; }
    void SetTop(int value);
    int Width() const { return m_width; }
    void SetWidth(int value);
    int Height() const { return m_height; }
    void SetHeight(int value);
    void SetBounds(int left, int top, int width, int height);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value);

    TColor Color() const { return m_color; }
    void SetColor(TColor value);
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool value);
    // The colour the control's background shows: its own, or its parent's.
    QColor BackgroundColor() const;

    TFont *Font() const { return m_font; }
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool value);

    int TabOrder() const { return m_tabOrder; }
    void SetTabOrder(int value) { m_tabOrder = value; }
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool value);

protected:
    // Hooks for derived controls; each is called after the stored value changed.
    virtual void CaptionChanged() { update(); }
    virtual void AppearanceChanged() { update(); }
    virtual void TabStopChanged();
    virtual void ApplyGeometry();

private:
    void ApplyFont();

    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    QString m_caption;
    TColor m_color = clBtnFace;
    bool m_parentColor = true;
    TFont *m_font = nullptr;
    bool m_parentFont = true;
    int m_tabOrder = -1;
    bool m_tabStop = false;
};
