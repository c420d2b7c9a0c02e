#include "FilePreview.h"

#include "Cmp.h"
#include "Cmps.h"
#include "ConvertVer3.h"
#include "FileName.h"
#include "Pct.h"
#include "Pcts.h"
#include "Preferences.h"
#include "QPainterCanvas.h"
#include "QtColor.h"
#include "QtText.h"
#include "TStringList.h"
#include "VC.h"
#include "xml.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// A text file shows this many lines at most.
constexpr int kTextLines = 21;
// A text file is read no further than this, so that a huge file without
// line breaks cannot stall the dialog.
constexpr std::size_t kTextBytes = 64u << 10;

using Lines = std::vector<AnsiString>;

// Set for one preview, however it ends: the loaders then stay quiet about
// component types they do not know. The converter's report belongs to the
// document being opened, so a preview gives it back as it was.
class PreviewFlag {
public:
    PreviewFlag() { global_preview = true; }
    ~PreviewFlag()
    {
        global_preview = m_wasPreview;
        is_ver2 = m_wasVer2;
        ConvertToVer3_str = m_notes;
    }
    PreviewFlag(const PreviewFlag&) = delete;
    PreviewFlag& operator=(const PreviewFlag&) = delete;

private:
    bool m_wasPreview = global_preview;
    bool m_wasVer2 = is_ver2;
    AnsiString m_notes = ConvertToVer3_str;
};

std::string LowerExtension(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

bool IsOneOf(const std::string& ext, std::initializer_list<const char*> list)
{
    return std::any_of(list.begin(), list.end(), [&](const char* e) { return ext == e; });
}

// The first lines of a text file, split at CR LF, LF or CR as the
// program's string lists are; "...more..." when anything follows.
void PreviewText(const std::string& path, Lines& lines)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    std::string line;
    bool inLine = false;
    bool more = false;
    std::size_t read = 0;
    int added = 0;
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        if (added == kTextLines || ++read > kTextBytes) {
            more = true;
            break;
        }
        if (c == '\r' || c == '\n') {
            if (c == '\r' && in.peek() == '\n')
                in.get();
            lines.push_back(line);
            ++added;
            line.clear();
            inLine = false;
            continue;
        }
        line += static_cast<char>(c);
        inLine = true;
    }
    if (inLine && added < kTextLines) {
        lines.push_back(line);
        ++added;
    }
    if (more)
        lines.push_back("...more...");
}

// What one preview reads into and draws with; freed with it.
struct Preview {
    Lines lines;
    CCmps cmps{nullptr};
    CPcts objects{nullptr};
    CVC vc;
    bool draw = false;
};

// The sheet's reader; it leaves out kinds this program does not know and
// symbols whose component is missing, so the rest still shows.
bool LoadPcts(CXMLNode* node, Preview& p)
{
    return node && p.objects.SerializePcts(node, &p.cmps, false);
}

void PreviewSchematic(const std::string& path, Preview& p)
{
    CXMLNode root("ZQ9");
    if (!root.ReadFromFile(path.c_str()))
        return;
    if (!ConvertToVer3(&root)) {
        p.lines.push_back("Error converting from old file format");
        return;
    }
    if (is_ver2)
        p.lines.push_back("Old file format");
    CXMLNode* doc = root.GetNode("Doc", 0);
    if (!doc)
        return;
    if (doc->AttributeExists("Encr1")) {
        p.lines.push_back("Encrypted schematic");
        return;
    }
    if (CXMLNode* props = doc->GetNode("Properties", 0)) {
        p.lines.push_back("Title: " + props->GetAttributeSafe("title", ""));
        p.lines.push_back("Revision: " + props->GetAttributeSafe("revision", ""));
        p.lines.push_back("Created: " + props->GetAttributeSafe("created", ""));
        p.lines.push_back("Modified: " + props->GetAttributeSafe("modified", ""));
        const AnsiString comments = props->GetAttributeSafe("comments", "");
        if (!comments.IsEmpty()) {
            p.lines.push_back(AnsiString());
            p.lines.push_back("Comments:");
            TStringList text;
            text.SetText(comments);
            for (int i = 0; i < text.Count(); ++i)
                p.lines.push_back(text.Strings[i]);
        }
    }
    CXMLNode* cir = doc->GetNode("Cir", 0);
    if (!cir || !p.cmps.SerializeCmps(cir->GetNode("Cmps", 0)))
        return;
    CXMLNode* sheets = cir->GetNode("Sheets", 0);
    if (!sheets)
        return;
    const int active = sheets->GetAttributeInt("activeSheet", 0);
    if (active < 0)
        return;
    CXMLNode* sheet = sheets->GetNode("Sheet", 0);
    for (int i = 0; i < active && sheet; ++i)
        sheet = sheets->GetNextNode();
    if (!sheet)
        return;
    CXMLNode* vc = sheet->GetNode("VC", 0);
    if (!vc)
        return;
    p.vc.SerializeVC(vc);
    p.draw = LoadPcts(sheet->GetNode("Pcts", 0), p);
}

void PreviewComponent(const std::string& path, Preview& p)
{
    p.lines.push_back("ZQ9 library component");
    CXMLNode root("ZQ9_library_component");
    if (!root.ReadFromFile(path.c_str()))
        return;
    CXMLNode* cmp = root.GetNode("Cmp", 0);
    if (!cmp || !p.cmps.SerializeCmps(cmp->GetNode("Cmps", 0)))
        return;
    p.draw = LoadPcts(cmp->GetNode("Pcts", 0), p);
}

// Every object fitted into the picture with one grid step to spare on each
// side, on the schematic background.
void DrawPreview(QImage& picture, Preview& p)
{
    const TRect client{0, 0, picture.width(), picture.height()};
    p.vc.UpdateVC(client);
    TRect r = p.objects.GetMinMax(&p.vc, TPoint{0, 0});
    r = {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
    p.vc.ZoomRect(r);
    // ZoomRect centres on a whole grid point; for an odd extent that moves
    // the rectangle half a step, which its fitted pitch does not leave room
    // for, so half the margin would go on one side.
    p.vc.m_center_x = (double(r.left) + r.right) / 2;
    p.vc.m_center_y = (double(r.top) + r.bottom) / 2;
    p.vc.UpdateVC(client);
    picture.fill(ui::qcolor(CirBckColor));
    ui::QPainterCanvas canvas(&picture);
    p.objects.DrawPcts(&canvas, &p.vc, -1, true);
}

}  // namespace

void PlaceFilePreview(QPlainTextEdit* memo, QLabel* image, QWidget* panel)
{
    const int w = panel->width();
    const int h = panel->height();
    if (image->isHidden()) {
        memo->setGeometry(2, 2, std::max(0, w - 4), std::max(0, h - 4));
        return;
    }
    image->setGeometry(2, 2, std::max(0, w / 2 - 4), std::max(0, h - 4));
    memo->setGeometry(w / 2 + 2, 2, std::max(0, w / 2 - 4), std::max(0, h - 4));
}

void DisplayFilePreview(QPlainTextEdit* memo, QLabel* image, QWidget* panel, const AnsiString& fileName)
{
    const PreviewFlag flag;
    Preview p;

    image->show();
    PlaceFilePreview(memo, image, panel);
    QImage picture(std::max(1, panel->width() / 2 - 4), std::max(1, panel->height() - 4), QImage::Format_RGB32);
    picture.fill(panel->palette().color(QPalette::Button));

    const std::string path = fileName.str();
    // A folder is no file to preview.
    if (ui::IsRegularFile(fileName)) {
        const std::string ext = LowerExtension(path);
        if (IsOneOf(ext, {".zq9", ".zq9~"})) {
            PreviewSchematic(path, p);
        } else if (ext == ".zqc") {
            PreviewComponent(path, p);
        } else if (IsOneOf(ext, {".zqt", ".zqf"})) {
            p.lines.push_back("ZQ9 transient traces");
        } else if (ext == ".zqp") {
            p.lines.push_back("ZQ9 preferences");
        } else if (IsOneOf(ext, {".txt", ".csv", ".c", ".h", ".~cpp", ".~h", ".cpp", ".xml"})) {
            PreviewText(path, p.lines);
            image->hide();
            PlaceFilePreview(memo, image, panel);
        }
    }
    if (p.draw)
        DrawPreview(picture, p);
    image->setPixmap(QPixmap::fromImage(picture));

    QStringList text;
    for (const AnsiString& line : p.lines)
        text.append(ui::toQ(line));
    memo->setPlainText(text.join(QLatin1Char('\n')));
    memo->moveCursor(QTextCursor::Start);
    memo->ensureCursorVisible();
}
