#pragma once

#include <QObject>

using TObject = QObject;

// A non-visual component. Its owner (the QObject parent) destroys it. The
// design stores where it sat on the design surface; that has no effect while
// the program runs.
class TComponent : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Left MEMBER m_designLeft)
    Q_PROPERTY(int Top MEMBER m_designTop)

public:
    explicit TComponent(QObject *AOwner = nullptr) : QObject(AOwner) {}
    QObject *Owner() const { return parent(); }

private:
    int m_designLeft = 0;
    int m_designTop = 0;
};
