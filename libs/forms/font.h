#pragma once

#include "graphics.h"

#include <QFont>
#include <QObject>
#include <QString>

// A control's font as the design stores it. Height follows the design's
// convention: negative counts the character without its internal leading,
// in design pixels.
class TFont : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Graphics::TFontCharset Charset READ Charset WRITE SetCharset)
    Q_PROPERTY(Graphics::TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(Graphics::TFontStyles Style READ Style WRITE SetStyle)

public:
    explicit TFont(QObject *parent = nullptr) : QObject(parent) {}

    TFontCharset Charset() const { return m_charset; }
    void SetCharset(TFontCharset value) { assign(m_charset, value); }
    TColor Color() const { return m_color; }
    void SetColor(TColor value) { assign(m_color, value); }
    int Height() const { return m_height; }
    void SetHeight(int value) { assign(m_height, value); }
    QString Name() const { return m_name; }
    void SetName(const QString &value) { assign(m_name, value); }
    TFontStyles Style() const { return m_style; }
    void SetStyle(TFontStyles value) { assign(m_style, value); }

    // The Qt font for this screen: the design height times the design scale.
    QFont ToQFont() const;

signals:
    void Changed();

private:
    template <class T> void assign(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        emit Changed();
    }

    TFontCharset m_charset = DEFAULT_CHARSET;
    TColor m_color = clWindowText;
    int m_height = -11;
    QString m_name = QStringLiteral("MS Sans Serif");
    TFontStyles m_style;
};
