#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The stored design as text:
//
//   object Form1: TForm1
//     Caption = 'Example'        strings in single quotes, '' for a quote
//     Font.Height = -14          integers; dotted names reach sub-objects
//     Color = clBtnFace          identifiers: enum values, True/False, handlers
//     Font.Style = []            sets of identifiers
//     object Button1: TButton    nested components, in creation order
//       ...
//     end
//   end
//
// Parsing builds this tree and checks only the syntax; the reader checks the
// names against the classes.

struct DesignValue
{
    enum class Kind { Integer, String, Identifier, Set };
    Kind kind = Kind::Integer;
    qint64 integer = 0;
    QString text;       // a string, or an identifier
    QStringList items;  // a set's identifiers
};

struct DesignProperty
{
    QString name; // dotted: "Font.Height"
    DesignValue value;
    int line = 0;
};

struct DesignObject
{
    QString name;
    QString className;
    int line = 0;
    int endLine = 0;
    std::vector<DesignProperty> properties;
    std::vector<DesignObject> children;
};

// Throws Exception "<source> design, line N: <what is wrong>".
DesignObject ParseDesign(const QString &text, const QString &source);

// The error that the parser and the reader raise for a line of a design.
[[noreturn]] void ThrowDesignError(const QString &source, int line, const QString &what);
