#include "form.h"

#include "application.h"
#include "designreader.h"
#include "designscale.h"

#include <QCloseEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>

TForm::TForm(QObject *AOwner) : TControl(nullptr)
{
    Q_UNUSED(AOwner); // windows are owned by the application object, not a widget
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetParentColor(false);
    SetParentFont(false);
}

TForm::~TForm() = default;

void TForm::ReadDesign(const QString &designText, const QString &sourceName)
{
    DesignReader::Read(designText, sourceName, this);
    ChainTabOrder();
}

void TForm::ChainTabOrder()
{
    QList<TControl *> stops;
    for (TControl *control : findChildren<TControl *>(Qt::FindDirectChildrenOnly))
        if (control->TabStop())
            stops.append(control);
    std::stable_sort(stops.begin(), stops.end(),
                     [](TControl *a, TControl *b) { return a->TabOrder() < b->TabOrder(); });
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

void TForm::Show()
{
    show();
}

void TForm::closeEvent(QCloseEvent *event)
{
    TCloseAction action = Application->MainForm() == this ? caFree : caHide;
    CallHandler([&] { emit OnClose(this, action); });
    if (action == caNone) {
        event->ignore();
        return;
    }
    event->accept();
    if (Application->MainForm() == this)
        Application->Terminate();
}

bool TForm::event(QEvent *event)
{
    // A window manager frames the window once it is shown, and the window
    // moves into the frame: that is when the frame's size is known.
    if (event->type() == QEvent::Move || event->type() == QEvent::Show)
        FitIntoFrame();
    return TControl::event(event);
}

void TForm::ApplyGeometry()
{
    TControl::ApplyGeometry();
    m_frameFitted = QMargins();
    FitIntoFrame();
}

void TForm::FitIntoFrame()
{
    // Width and Height are the outer size, frame included: the client area
    // gets what the frame leaves. Without a window manager there is no frame.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (frame == m_frameFitted)
        return;
    m_frameFitted = frame;
    resize(std::max(1, Scaled(Width()) - frame.left() - frame.right()),
           std::max(1, Scaled(Height()) - frame.top() - frame.bottom()));
}

void TForm::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), BackgroundColor());
}
