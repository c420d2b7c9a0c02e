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

}  // namespace ui
