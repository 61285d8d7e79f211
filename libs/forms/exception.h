#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

// The class library's exception class: every error that the library or a
// component raises for the operator to see is one of these, or derived.
class Exception : public std::exception
{
public:
    explicit Exception(const QString &message) : Message(message), m_utf8(message.toUtf8()) {}
    const char *what() const noexcept override { return m_utf8.constData(); }

    QString Message;

private:
    QByteArray m_utf8;
};
