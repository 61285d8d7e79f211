#pragma once

#include "checkledgeometry.h"
#include "control.h"
#include "vrtypes.h"

// A lamp toggle: a bevelled well lit in Palette.High when Checked, dark in
// Palette.Low when not, with its caption beside it. A click anywhere on the
// lamp raises OnClick; the lamp does not toggle itself, its click handler
// decides. Assigning a different Checked redraws it at once and raises
// OnChange.
class TVrCheckLed : public TControl
{
    Q_OBJECT
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(TVrPalette *Palette READ Palette CONSTANT)
    Q_PROPERTY(int CheckWidth READ CheckWidth WRITE SetCheckWidth)
    Q_PROPERTY(int CheckHeight READ CheckHeight WRITE SetCheckHeight)
    Q_PROPERTY(VrTypes::TVrCheckStyle CheckStyle READ CheckStyle WRITE SetCheckStyle)
    Q_PROPERTY(VrTypes::TVrImageTextLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)

public:
    Q_INVOKABLE explicit TVrCheckLed(QObject *AOwner = nullptr);

    bool Checked() const { return m_checked; }
    void SetChecked(bool value);
    TVrPalette *Palette() const { return m_palette; }
    int CheckWidth() const { return m_checkWidth; }
    void SetCheckWidth(int value) { Change(m_checkWidth, value); }
    int CheckHeight() const { return m_checkHeight; }
    void SetCheckHeight(int value) { Change(m_checkHeight, value); }
    TVrCheckStyle CheckStyle() const { return m_checkStyle; }
    void SetCheckStyle(TVrCheckStyle value) { Change(m_checkStyle, value); }
    TVrImageTextLayout Layout() const { return m_layout; }
    void SetLayout(TVrImageTextLayout value) { Change(m_layout, value); }
    int Spacing() const { return m_spacing; }
    void SetSpacing(int value) { Change(m_spacing, value); }
    int Margin() const { return m_margin; }
    void SetMargin(int value) { Change(m_margin, value); }

    // Where the glyph and the caption stand, in this widget's pixels.
    CheckLedLayout CurrentLayout() const;
    bool Hovered() const { return m_hovered; }
    // Raises OnClick, as a click of the operator's does.
    void Click();

    QSize sizeHint() const override;

signals:
    void OnClick(TObject *Sender);
    void OnChange(TObject *Sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void CaptionChanged() override;

private:
    template <class T> void Change(T &field, T value)
    {
        if (field == value)
            return;
        field = value;
        update();
    }
    void SetHovered(bool hovered);
    void UncheckRadioSiblings();

    bool m_checked = false;
    TVrPalette *m_palette = nullptr;
    int m_checkWidth = 20;
    int m_checkHeight = 13;
    TVrCheckStyle m_checkStyle = csCheckbox;
    TVrImageTextLayout m_layout = ImageLeft;
    int m_spacing = 5;
    int m_margin = -1;
    bool m_hovered = false;
    bool m_pressed = false;
};
