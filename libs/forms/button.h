#pragma once

#include "control.h"

class QPushButton;

// The push button. A click (mouse, or Space/Enter while it has the focus)
// raises OnClick.
class TButton : public TControl
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TButton(QObject *AOwner = nullptr);

    QPushButton *Widget() const { return m_button; }

    // Clicks the button as the operator would.
    void Click();

signals:
    void OnClick(TObject *Sender);

protected:
    void CaptionChanged() override;
    void TabStopChanged() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *m_button = nullptr;
};
