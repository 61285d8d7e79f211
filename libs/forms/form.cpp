#include "form.h"

#include "application.h"
#include "designreader.h"

#include <QCloseEvent>
#include <QPainter>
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

void TForm::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), BackgroundColor());
}
