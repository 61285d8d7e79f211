/*
 * Turns design text into a tree of DesignObject values in one pass, without backtracking. The
 * Lexer cuts tokens from the text on demand and the Parser holds one at a time in m_token,
 * deciding from it alone what comes next. The parse methods start with m_token on the first token
 * of their construct and return with it on the first token after. The first error throws through
 * ThrowDesignError, so the caller gets a whole tree or none.
 */
#include "designparser.h"

#include "exception.h"

#include <limits>

namespace {

// The root has depth 0 and the test is depth > MaxNesting, so 32 levels may lie below the root and
// a 33rd fails. The limit bounds the recursion of ParseObject here and of the reader's
// CreateComponent later.
constexpr int MaxNesting = 32;
// This is 2147483648, one above the largest qint32, because ReadInteger checks the digits before
// it applies the sign and -2147483648 has to pass. A positive 2147483648 passes here too; the
// reader's range check for int properties refuses it.
constexpr qint64 MaxMagnitude = std::numeric_limits<qint32>::max() + qint64(1);

// A default token is End, which Next relies on. For a string, text holds the decoded characters
// without quotes; integer is set only for Integer.
struct Token
{
    enum class Type { Identifier, Integer, String, Symbol, End };
    Type type = Type::End;
    QString text;
    qint64 integer = 0;
    int line = 0;
};

QString Describe(const Token &token)
{
    switch (token.type) {
    case Token::Type::End: return QStringLiteral("the end of the design");
    case Token::Type::String: return QStringLiteral("a string");
    case Token::Type::Integer: return QStringLiteral("the number %1").arg(token.integer);
    default: return QStringLiteral("'%1'").arg(token.text);
    }
}

class Lexer
{
public:
    Lexer(const QString &text, const QString &source) : m_text(text), m_source(source) {}

    // The first character decides the type: -5 is one Integer, and True or end are plain
    // identifiers to which only the Parser and the reader give meaning. Once the text is used up,
    // further calls keep returning End.
    Token Next()
    {
        SkipSpace();
        Token token;
        token.line = m_line;
        if (m_pos >= m_text.size())
            return token;
        const QChar c = m_text[m_pos];
        if (c.isLetter() || c == u'_') {
            token.type = Token::Type::Identifier;
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == u'_'))
                ++m_pos;
            token.text = m_text.mid(start, m_pos - start);
            return token;
        }
        if (c.isDigit() || c == u'-') {
            token.type = Token::Type::Integer;
            token.integer = ReadInteger();
            return token;
        }
        if (c == u'\'' || c == u'#') {
            token.type = Token::Type::String;
            token.text = ReadString();
            return token;
        }
        if (QStringView(u"=:.,[]").contains(c)) {
            token.type = Token::Type::Symbol;
            token.text = c;
            ++m_pos;
            return token;
        }
        Fail(QStringLiteral("unexpected character '%1'").arg(c.isPrint() ? QString(c) : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'))));
    }

    // Reports the line the scan has reached, whereas Parser::Fail reports the line of the current
    // token.
    [[noreturn]] void Fail(const QString &what) const { ThrowDesignError(m_source, m_line, what); }

private:
    void SkipSpace()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace()) {
            if (m_text[m_pos] == u'\n')
                ++m_line;
            ++m_pos;
        }
    }

    qint64 ReadInteger()
    {
        bool negative = false;
        if (m_text[m_pos] == u'-') {
            negative = true;
            ++m_pos;
        }
        if (m_pos >= m_text.size() || !m_text[m_pos].isDigit())
            Fail(QStringLiteral("'-' must be followed by digits"));
        qint64 value = 0;
        while (m_pos < m_text.size() && m_text[m_pos].isDigit()) {
            value = value * 10 + m_text[m_pos].digitValue();
            // Checked at each digit, so value is at most 2147483648 before the next multiplication
            // and a long run of digits cannot overflow qint64.
            if (value > MaxMagnitude)
                Fail(QStringLiteral("number out of range"));
            ++m_pos;
        }
        // Without this, 12px would split into the number 12 and an identifier px, which would then
        // be read as the next property's name.
        if (m_pos < m_text.size() && (m_text[m_pos].isLetter() || m_text[m_pos] == u'_'))
            Fail(QStringLiteral("malformed number"));
        return negative ? -value : value;
    }

    // 'quoted text' with '' for a quote, joined with #code characters.
    QString ReadString()
    {
        // Quoted runs and # codes join only while they touch: 'a'#10'b' is one string, but a space
        // before the # ends it and leaves the rest as a separate token.
        QString result;
        while (m_pos < m_text.size()) {
            if (m_text[m_pos] == u'\'') {
                ++m_pos;
                for (;;) {
                    // A string cannot cross a line break, so a forgotten quote is reported on its
                    // own line instead of swallowing the lines below.
                    if (m_pos >= m_text.size() || m_text[m_pos] == u'\n')
                        Fail(QStringLiteral("string not closed before the end of the line"));
                    if (m_text[m_pos] == u'\'') {
                        // A pair of quotes adds one quote and the string goes on; a single one
                        // closes it. So '''' opens, adds one quote and closes, while '' is the
                        // empty string.
                        if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'\'') {
                            result += u'\'';
                            m_pos += 2;
                            continue;
                        }
                        ++m_pos;
                        break;
                    }
                    result += m_text[m_pos++];
                }
            } else if (m_text[m_pos] == u'#') {
                ++m_pos;
                qint64 code = 0;
                const qsizetype start = m_pos;
                // The bound on code ends the loop as soon as the value leaves the Unicode range,
                // before more digits could overflow it.
                while (m_pos < m_text.size() && m_text[m_pos].isDigit() && code <= 0x10FFFF)
                    code = code * 10 + m_text[m_pos++].digitValue();
                if (m_pos == start || code > 0x10FFFF)
                    Fail(QStringLiteral("'#' must be followed by a character code"));
                result += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
            } else {
                break;
            }
        }
        return result;
    }

    // A reference, not a copy: the text must outlive the Lexer and the Parser that holds it.
    const QString &m_text;
    QString m_source;
    qsizetype m_pos = 0;
    int m_line = 1;
};

class Parser
{
public:
    Parser(const QString &text, const QString &source) : m_lexer(text, source), m_source(source)
    {
        // Loads the first token, since the parse methods expect m_token to be filled already.
        Advance();
    }

    DesignObject ParseRoot()
    {
        DesignObject root = ParseObject(0);
        if (m_token.type != Token::Type::End)
            Fail(QStringLiteral("expected the end of the design after 'end', found %1").arg(Describe(m_token)));
        return root;
    }

private:
    void Advance() { m_token = m_lexer.Next(); }

    [[noreturn]] void Fail(const QString &what) const { ThrowDesignError(m_source, m_token.line, what); }

    // Case is ignored, so END closes an object as well. It also means that no property can have a
    // name starting with the part object or end.
    bool IsKeyword(const char *word) const
    {
        return m_token.type == Token::Type::Identifier
               && m_token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    bool IsSymbol(char16_t symbol) const
    {
        return m_token.type == Token::Type::Symbol && m_token.text == QChar(symbol);
    }

    QString ExpectIdentifier(const QString &what)
    {
        if (m_token.type != Token::Type::Identifier)
            Fail(QStringLiteral("expected %1, found %2").arg(what, Describe(m_token)));
        QString text = m_token.text;
        Advance();
        return text;
    }

    void ExpectSymbol(char16_t symbol)
    {
        if (!IsSymbol(symbol))
            Fail(QStringLiteral("expected '%1', found %2").arg(QChar(symbol)).arg(Describe(m_token)));
        Advance();
    }

    DesignObject ParseObject(int depth)
    {
        if (depth > MaxNesting)
            Fail(QStringLiteral("components nested more than %1 deep").arg(MaxNesting));
        if (!IsKeyword("object"))
            Fail(QStringLiteral("expected 'object', found %1").arg(Describe(m_token)));
        DesignObject object;
        object.line = m_token.line;
        Advance();
        object.name = ExpectIdentifier(QStringLiteral("a component name"));
        ExpectSymbol(u':');
        object.className = ExpectIdentifier(QStringLiteral("a class name"));
        // Properties and nested objects may be mixed in the text. Each kind keeps its own order,
        // but the order between the two kinds is not recorded.
        for (;;) {
            if (IsKeyword("end")) {
                object.endLine = m_token.line;
                Advance();
                return object;
            }
            // Caught here so that the message can name the object left open; ParseProperty would
            // only say that a property name was expected.
            if (m_token.type == Token::Type::End)
                Fail(QStringLiteral("'end' missing for object %1, opened on line %2").arg(object.name).arg(object.line));
            if (IsKeyword("object"))
                object.children.push_back(ParseObject(depth + 1));
            else
                object.properties.push_back(ParseProperty());
        }
    }

    DesignProperty ParseProperty()
    {
        DesignProperty property;
        property.line = m_token.line;
        property.name = ExpectIdentifier(QStringLiteral("a property name, 'object' or 'end'"));
        while (IsSymbol(u'.')) {
            Advance();
            property.name += u'.' + ExpectIdentifier(QStringLiteral("a property name after '.'"));
        }
        ExpectSymbol(u'=');
        // The value has to begin on the property's line. Otherwise an empty "Caption =" followed
        // by "Left = 5" would take Left as its value and report the error at the second '='. A set
        // may still continue over further lines after its '['.
        if (m_token.line != property.line)
            ThrowDesignError(m_source, property.line, QStringLiteral("value of %1 missing").arg(property.name));
        property.value = ParseValue();
        return property;
    }

    DesignValue ParseValue()
    {
        DesignValue value;
        switch (m_token.type) {
        case Token::Type::Integer:
            value.kind = DesignValue::Kind::Integer;
            value.integer = m_token.integer;
            Advance();
            return value;
        case Token::Type::String:
            value.kind = DesignValue::Kind::String;
            value.text = m_token.text;
            Advance();
            return value;
        case Token::Type::Identifier:
            value.kind = DesignValue::Kind::Identifier;
            value.text = m_token.text;
            Advance();
            return value;
        default:
            break;
        }
        if (!IsSymbol(u'['))
            Fail(QStringLiteral("expected a value, found %1").arg(Describe(m_token)));
        value.kind = DesignValue::Kind::Set;
        Advance();
        if (IsSymbol(u']')) {
            Advance();
            return value;
        }
        // A member must follow each comma, so [a, b] is accepted and [a,] fails.
        for (;;) {
            value.items.append(ExpectIdentifier(QStringLiteral("a set member")));
            if (IsSymbol(u']')) {
                Advance();
                return value;
            }
            ExpectSymbol(u',');
        }
    }

    Lexer m_lexer;
    QString m_source;
    Token m_token;
};

} // namespace

void ThrowDesignError(const QString &source, int line, const QString &what)
{
    throw Exception(QStringLiteral("%1 design, line %2: %3").arg(source).arg(line).arg(what));
}

DesignObject ParseDesign(const QString &text, const QString &source)
{
    return Parser(text, source).ParseRoot();
}
