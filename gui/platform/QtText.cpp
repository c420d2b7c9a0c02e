/*
 * Decodes bytes as UTF-8 or Latin-1 but always encodes to UTF-8, so Latin-1 bytes above 0x7F come
 * back changed; the memo functions add line-end translation.
 */
#include "QtText.h"

#include "Utf8.h"

namespace ui {

QString toQ(const AnsiString& s)
{
    const std::string& b = s.str();
    if (IsUtf8(b))
        return QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
    return QString::fromLatin1(b.data(), static_cast<qsizetype>(b.size()));
}

QString toQ(const char* s)
{
    return toQ(AnsiString(s));
}

AnsiString fromQ(const QString& s)
{
    return AnsiString(s.toUtf8().toStdString());
}

AnsiString FromMemo(const QString& text)
{
    const std::string s = fromQ(text).str();
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        // "a\r\nb" and "a\nb" both become "a\r\nb".
        if (c == '\r')
            continue;
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return AnsiString(out);
}

QString ToMemo(const AnsiString& text)
{
    QString s = toQ(text);
    // Pairs go first, or each CR LF would become two line ends.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

}  // namespace ui
