// The program's file types on the desktop: a MIME package, one icon per
// type and a desktop entry that opens the files, all in the user's data
// folder ($XDG_DATA_HOME), so that no root is needed. Default applications
// (mimeapps.list) are the user's choice and are never touched.

#include "Main.h"

#include "QtText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <vector>

namespace {

struct SFileType {
    const char* ext;
    const char* mimeType;
    const char* description;
    int icon;
    bool noOpen;  // icon only: components are placed from inside the program
};

constexpr SFileType kFileTypes[] = {
    {"zq9", "application/x-zq9-schematic", "ZQ9 schematic", 101, false},
    {"zqt", "application/x-zq9-transient", "ZQ9 transient", 102, false},
    {"zqf", "application/x-zq9-ac", "ZQ9 AC", 103, false},
    {"zqp", "application/x-zq9-preferences", "ZQ9 preferences", 104, false},
    {"zq9~", "application/x-zq9-backup", "ZQ9 schematic backup", 105, false},
    {"zqc", "application/x-zq9-component", "ZQ9 component", 107, true},
};

const QString kMimeNamespace = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");


QString PackageFile(const QString& data)
{
    return data + "/mime/packages/zq9.xml";
}

QString DesktopFile(const QString& data)
{
    return data + "/applications/zq9.desktop";
}

QString IconFile(const QString& data, const QString& mimeType)
{
    return data + "/icons/hicolor/48x48/mimetypes/" + QString(mimeType).replace('/', '-') + ".png";
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// ---- desktop entry --------------------------------------------------------------

// The Exec value that starts program with one file: the program quoted by
// the Exec rules, then the whole value escaped as a string value, so that
// any path reads back unchanged.
QString ExecValue(const QString& program)
{
    QString quoted = "\"";
    for (const QChar c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        else if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += "\" %f";
    QString value;
    for (const QChar c : quoted) {
        switch (c.unicode()) {
        case '\\': value += "\\\\"; break;
        case '\n': value += "\\n"; break;
        case '\t': value += "\\t"; break;
        case '\r': value += "\\r"; break;
        default: value += c;
        }
    }
    return value;
}

// A string value with its escapes resolved; an unknown escape stays.
QString UnescapeValue(const QString& value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        switch (value[++i].unicode()) {
        case 's': text += ' '; break;
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case '\\': text += '\\'; break;
        default: text += '\\'; text += value[i];
        }
    }
    return text;
}

// The program an Exec command line starts; empty for an unclosed quote.
QString FirstExecWord(const QString& exec)
{
    QString word;
    const bool quoted = exec.startsWith('"');
    for (qsizetype i = quoted ? 1 : 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted && c == '"')
            return word;
        if (!quoted && c.isSpace())
            return word;
        if (quoted && c == '\\' && i + 1 < exec.size())
            word += exec[++i];
        else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%')
            word += exec[++i];
        else
            word += c;
    }
    return quoted ? QString() : word;
}

// The program the desktop entry at path starts; empty when there is none.
QString ExecProgram(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    bool inEntry = false;
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (inEntry && eq > 0 && line.left(eq).trimmed() == "Exec")
            return FirstExecWord(UnescapeValue(line.mid(eq + 1).trimmed()));
    }
    return {};
}

QByteArray DesktopEntry(const QString& program)
{
    QString types;
    for (const SFileType& t : kFileTypes)
        if (!t.noOpen)
            types += QString::fromLatin1(t.mimeType) + ';';
    const QString entry = "[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=ZQ9 Circuit Simulator\n"
                          "Comment=Electronic circuit simulator\n"
                          "Exec=" + ExecValue(program) + "\n"
                          "Icon=application-x-zq9-schematic\n"
                          "Terminal=false\n"
                          "Categories=Science;Electronics;\n"
                          "MimeType=" + types + "\n";
    return entry.toUtf8();
}

// ---- MIME package --------------------------------------------------------------

struct SMimeEntry {
    QString type;
    QString comment;
    QStringList globs;
};

// The types of our package; none when it is missing or unreadable (it is
// ours, and made anew at each registration).
std::vector<SMimeEntry> ReadPackage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<SMimeEntry> entries;
    QXmlStreamReader xml(&file);
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"mime-type")
            entries.push_back({a.value("type").toString(), {}, {}});
        else if (entries.empty())
            continue;
        else if (xml.name() == u"comment" && !a.hasAttribute("xml:lang"))
            entries.back().comment = xml.readElementText();
        else if (xml.name() == u"glob")
            entries.back().globs.append(a.value("pattern").toString());
    }
    return xml.hasError() ? std::vector<SMimeEntry>() : entries;
}

QByteArray PackageXml(const std::vector<SMimeEntry>& entries)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(kMimeNamespace);
    xml.writeStartElement(kMimeNamespace, "mime-info");
    for (const SMimeEntry& e : entries) {
        xml.writeStartElement(kMimeNamespace, "mime-type");
        xml.writeAttribute("type", e.type);
        xml.writeTextElement(kMimeNamespace, "comment", e.comment);
        for (const QString& glob : e.globs) {
            xml.writeEmptyElement(kMimeNamespace, "glob");
            xml.writeAttribute("pattern", glob);
        }
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return bytes;
}

// ---- icons ---------------------------------------------------------------------

// A sheet with a folded corner, a band in the kind's colour and the kind's
// symbol: schematic, transient, AC, preferences, backup, component.
QImage FileTypeIcon(int icon)
{
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(64, 64, 64);
    QColor kind;
    switch (icon) {
    case 101: kind = QColor(31, 95, 191); break;
    case 102: kind = QColor(46, 139, 62); break;
    case 103: kind = QColor(138, 63, 191); break;
    case 104: kind = QColor(217, 130, 43); break;
    case 105: kind = QColor(112, 112, 112); break;
    case 107: kind = QColor(0, 137, 123); break;
    default: kind = ink;
    }

    QPainterPath sheet;
    sheet.moveTo(8.5, 2.5);
    sheet.lineTo(30.5, 2.5);
    sheet.lineTo(39.5, 11.5);
    sheet.lineTo(39.5, 45.5);
    sheet.lineTo(8.5, 45.5);
    sheet.closeSubpath();
    p.setPen(QPen(ink, 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.setBrush(QColor(220, 220, 220));
    p.drawPolygon(QPolygonF({QPointF(30.5, 2.5), QPointF(30.5, 11.5), QPointF(39.5, 11.5)}));
    p.fillRect(QRectF(9, 38, 30, 7), kind);

    p.setPen(QPen(kind, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const auto zigzag = [&](double y) {
        p.drawPolyline(QPolygonF({QPointF(12, y), QPointF(16, y), QPointF(18, y - 4), QPointF(21, y + 4),
                                  QPointF(24, y - 4), QPointF(27, y + 4), QPointF(30, y - 4), QPointF(32, y),
                                  QPointF(36, y)}));
    };
    const auto axes = [&] {
        p.setPen(QPen(ink, 1));
        p.drawPolyline(QPolygonF({QPointF(13.5, 13), QPointF(13.5, 33.5), QPointF(36, 33.5)}));
        p.setPen(QPen(kind, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    };
    switch (icon) {
    case 101:  // a resistor and a capacitor
        zigzag(18);
        p.drawLine(QPointF(12, 29), QPointF(22, 29));
        p.drawLine(QPointF(26, 29), QPointF(36, 29));
        p.drawLine(QPointF(22, 24), QPointF(22, 34));
        p.drawLine(QPointF(26, 24), QPointF(26, 34));
        break;
    case 102: {  // a damped oscillation over time
        axes();
        QPolygonF wave;
        for (int i = 0; i <= 44; ++i) {
            const double t = i / 2.0;
            wave << QPointF(14 + t, 23 - 8 * std::exp(-t / 10) * std::sin(t * 0.6));
        }
        p.drawPolyline(wave);
        break;
    }
    case 103:  // a magnitude falling past its corner
        axes();
        p.drawPolyline(QPolygonF({QPointF(15, 17), QPointF(22, 17), QPointF(26, 19), QPointF(35, 31)}));
        break;
    case 104:  // three sliders
        for (int i = 0; i < 3; ++i) {
            const double y = 15 + 8 * i;
            p.setPen(QPen(ink, 1));
            p.drawLine(QPointF(13, y), QPointF(35, y));
            p.setPen(Qt::NoPen);
            p.setBrush(kind);
            p.drawEllipse(QPointF(18 + 6 * ((i * 2) % 3), y), 3, 3);
        }
        break;
    case 105:  // the schematic's resistor and a clock
        zigzag(16);
        p.setPen(QPen(kind, 1.5));
        p.drawEllipse(QPointF(24, 29), 6, 6);
        p.drawPolyline(QPolygonF({QPointF(24, 25), QPointF(24, 29), QPointF(27, 31)}));
        break;
    case 107:  // a part with three pins each side
        p.setPen(QPen(kind, 1.5));
        for (int i = 0; i < 3; ++i) {
            const double y = 18 + 6 * i;
            p.drawLine(QPointF(12, y), QPointF(18, y));
            p.drawLine(QPointF(30, y), QPointF(36, y));
        }
        p.setBrush(kind);
        p.drawRect(QRectF(18, 14, 12, 20));
        break;
    default:
        break;
    }
    return image;
}

// Brings one desktop cache up to date over folder when its tool is
// installed; false when the tool runs and fails.
bool RunTool(const QString& name, const QString& folder)
{
    const QString tool = QStandardPaths::findExecutable(name);
    if (tool.isEmpty())
        return true;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(tool, {folder});
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace

// $XDG_DATA_HOME, or $HOME/.local/share when that is unset, empty or
// relative; empty when neither gives an absolute folder.
QString UserDataFolder()
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (QDir::isAbsolutePath(data))
        return QDir::cleanPath(data);
    const QString home = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(home))
        return QDir::cleanPath(home + "/.local/share");
    return {};
}

bool TMainForm::RegisterFileTypes()
{
    if (m_registerHook)
        return m_registerHook();
    const QString data = UserDataFolder();
    const QString given = m_programFile.IsEmpty() ? QCoreApplication::applicationFilePath() : ui::toQ(m_programFile);
    if (data.isEmpty() || given.isEmpty())
        return false;
    const QString program = QFileInfo(given).absoluteFilePath();
    const QString desktop = DesktopFile(data);
    // Arguments after the program do not matter, only which program it is.
    if (ExecProgram(desktop) == program)
        return true;

    // The package is made anew; the desktop entry comes last, so that a
    // registration that stops half-way is tried again at the next start.
    QFile::remove(PackageFile(data));
    for (const SFileType& t : kFileTypes)
        if (!RegisterFileType(t.ext, t.mimeType, t.description, t.icon))
            return false;
    if (!RunTool("update-mime-database", data + "/mime") || !WriteFile(desktop, DesktopEntry(program)))
        return false;
    if (!RunTool("update-desktop-database", data + "/applications")) {
        QFile::remove(desktop);
        return false;
    }
    return true;
}

bool TMainForm::RegisterFileType(const AnsiString& ext, const AnsiString& mimeType, const AnsiString& description,
                                 int icon)
{
    const QString data = UserDataFolder();
    const QString type = ui::toQ(mimeType);
    const QString suffix = ui::toQ(ext);
    // The type names the icon file: one media type and one subtype, no path.
    static const QRegularExpression valid("^[A-Za-z0-9][A-Za-z0-9.+_-]*/[A-Za-z0-9][A-Za-z0-9.+_-]*$");
    if (data.isEmpty() || !valid.match(type).hasMatch() || suffix.isEmpty() || suffix.contains('/') ||
        suffix.contains(QRegularExpression("\\s")))
        return false;

    if (icon != 0) {
        const QString path = IconFile(data, type);
        if (!QDir().mkpath(QFileInfo(path).path()))
            return false;
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !FileTypeIcon(icon).save(&file, "PNG") || !file.commit())
            return false;
    }

    const QString package = PackageFile(data);
    std::vector<SMimeEntry> entries = ReadPackage(package);
    std::erase_if(entries, [&](const SMimeEntry& e) { return e.type == type; });
    entries.push_back({type, ui::toQ(description), {"*." + suffix}});
    return WriteFile(package, PackageXml(entries));
}
