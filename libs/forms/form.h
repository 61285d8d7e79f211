#pragma once

#include "control.h"

#include <QMargins>

class TApplication;

enum TCloseAction { caNone, caHide, caFree, caMinimize };

// A top-level window built from a stored design. OnCreate is raised once the
// whole design has been read; OnClose when the window is asked to close, with
// the close action the handler may change (caNone keeps the window open).
// Closing the application's main window ends the message loop.
class TForm : public TControl
{
    Q_OBJECT
    Q_PROPERTY(bool OldCreateOrder MEMBER m_oldCreateOrder)
    Q_PROPERTY(int PixelsPerInch MEMBER m_pixelsPerInch)
    Q_PROPERTY(int TextHeight MEMBER m_textHeight)

public:
    explicit TForm(QObject *AOwner = nullptr);
    ~TForm() override;

    // Reads a stored design into this form: its own properties, then every
    // component in stored order, the published fields and the event bindings.
    // Throws Exception naming the line of a malformed design.
    void ReadDesign(const QString &designText, const QString &sourceName);

    void Show();
    void Close() { close(); }

signals:
    void OnCreate(TObject *Sender);
    void OnClose(TObject *Sender, TCloseAction &Action);

protected:
    void CaptionChanged() override { setWindowTitle(Caption()); }
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void ApplyGeometry() override;

private:
    void ChainTabOrder();
    void FitIntoFrame();

    bool m_oldCreateOrder = false;
    int m_pixelsPerInch = 120;
    int m_textHeight = 0;
    QMargins m_frameFitted; // the window manager's frame the client size allows for
};
