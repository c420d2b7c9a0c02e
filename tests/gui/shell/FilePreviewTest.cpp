#include "FilePreview.h"

#include "GuiTest.h"
#include "Preferences.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// A schematic of version 3 with its properties and one sheet; active is
// the sheet index it names.
std::string Schematic(const char* active)
{
    return std::string(R"(<?xml version="1.0"?>
<ZQ9>
  <Version ver="3" rev="0" core="1" build="1" date="12/16/2026" />
  <Doc>
    <Properties title="RC+filter" revision="2" created="1/2/2026" modified="3/4/2026" comments="first+line%0d%0asecond%25" />
    <Cir>
      <Cmps>
        <Cmp type="R_R" id="1" name="R1" model="R" r="1e+3" />
      </Cmps>
      <Sheets activeSheet=")") +
           active + R"(">
        <Sheet name="one">
          <VC />
          <Pcts>
            <Pct type="cmp" id="1" p="2,3" />
          </Pcts>
        </Sheet>
      </Sheets>
    </Cir>
  </Doc>
</ZQ9>
)";
}

std::string NumberedLines(int n)
{
    std::string text;
    for (int i = 1; i <= n; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

std::vector<std::string> Numbered(int n)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i)
        lines.push_back("line " + std::to_string(i));
    return lines;
}

std::vector<std::string> With(std::vector<std::string> lines, const char* last)
{
    lines.push_back(last);
    return lines;
}

const std::vector<std::string> kProperties = {"Title: RC filter", "Revision: 2",      "Created: 1/2/2026",
                                              "Modified: 3/4/2026", "",              "Comments:",
                                              "first line",         "second%"};

// The dialog's preview area: a panel holding the picture and the memo.
struct PreviewArea {
    PreviewArea()
    {
        panel.resize(560, 200);
        image = new QLabel(&panel);
        memo = new QPlainTextEdit(&panel);
    }
    QWidget panel;
    QLabel* image;
    QPlainTextEdit* memo;

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        const QString text = memo->toPlainText();
        if (!text.isEmpty())
            for (const QString& line : text.split(QLatin1Char('\n')))
                lines.push_back(line.toStdString());
        return lines;
    }
    // A corner pixel: a drawn preview keeps a grid step free around the
    // objects, so it shows the background there.
    QColor Corner() const
    {
        const QImage picture = image->pixmap().toImage();
        return picture.pixelColor(1, 1);
    }
};

constexpr TColor kBackground = 0x00C08040;

// The schematic background for one test, so that the picture tells a
// drawn preview from a blank one.
struct Background {
    Background() { CirBckColor = kBackground; }
    ~Background() { CirBckColor = m_before; }
    TColor m_before = CirBckColor;
};

TEST(FilePreview, ShowsWhatEachKindOfFileHolds)
{
    const Background background;
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
        bool image;  // the picture beside the memo is shown
        bool drawn;  // it shows the schematic background
    } cases[] = {
        {"exact.txt", NumberedLines(21), Numbered(21), false, false},
        {"longer.txt", NumberedLines(22), With(Numbered(21), "...more..."), false, false},
        {"no_final_break.c", "a\nb", {"a", "b"}, false, false},
        {"breaks.csv", "a\r\nb\rc\n\nd", {"a", "b", "c", "", "d"}, false, false},
        {"NOTES.TXT", "upper-case extension", {"upper-case extension"}, false, false},
        {"latin1.h", "caf\xe9", {"caf\xc3\xa9"}, false, false},
        {"empty.xml", "", {}, false, false},
        {"rc.zq9", Schematic("0"), kProperties, true, true},
        {"rc.zq9~", Schematic("0"), kProperties, true, true},
        {"beyond.zq9", Schematic("1"), kProperties, true, false},
        {"negative.zq9", Schematic("-1"), kProperties, true, false},
        {"plain.zq9", R"(<ZQ9><Version ver="3" /><Doc><Cir><Cmps /></Cir></Doc></ZQ9>)", {}, true, false},
        {"old.zq9",
         R"(<ZQ9><Version ver="2" rev="1" /><Doc save="4"><Properties title="old" /><Calc />)"
         R"(<Cmps><Cmp type="R_R" id="1" name="R1" /></Cmps><Sheet><VC /><Pcts /></Sheet></Doc></ZQ9>)",
         {"Old file format", "Title: old", "Revision: ", "Created: ", "Modified: "},
         true,
         true},
        {"locked.zq9",
         R"(<ZQ9><Version ver="3" /><Doc Encr1="00FF"><Properties title="hidden" />abc</Doc></ZQ9>)",
         {"Encrypted schematic"},
         true,
         false},
        {"old_locked.zq9", R"(<ZQ9><Version ver="2" /><Doc Encr1="00FF">abc</Doc></ZQ9>)",
         {"Error converting from old file format"}, true, false},
        {"truncated.zq9", "<ZQ9><Doc><Properties title=\"t\" />", {}, true, false},
        {"no_doc.zq9", R"(<ZQ9><Version ver="3" /></ZQ9>)", {}, true, false},
        {"part.zqc",
         R"(<ZQ9_library_component><Cmp><Cmps><Cmp type="R_R" id="1" name="R1" /></Cmps>)"
         R"(<Pcts><Pct type="cmp" id="1" p="0,0" /></Pcts></Cmp></ZQ9_library_component>)",
         {"ZQ9 library component"},
         true,
         true},
        // A symbol without its component is left out, the rest drawn.
        {"missing.zqc",
         R"(<ZQ9_library_component><Cmp><Cmps><Cmp type="R_R" id="1" name="R1" /></Cmps>)"
         R"(<Pcts><Pct type="cmp" id="7" p="0,0" /><Pct type="cmp" id="1" p="4,0" /></Pcts></Cmp></ZQ9_library_component>)",
         {"ZQ9 library component"},
         true,
         true},
        {"no_cmp.zqc", "<ZQ9_library_component><Part /></ZQ9_library_component>",
         {"ZQ9 library component"}, true, false},
        {"not_xml.zqc", "binary\x01\x02", {"ZQ9 library component"}, true, false},
        {"run.zqt", "anything", {"ZQ9 transient traces"}, true, false},
        {"run.zqf", "anything", {"ZQ9 transient traces"}, true, false},
        {"settings.zqp", "anything", {"ZQ9 preferences"}, true, false},
        {"picture.png", "anything", {}, true, false},
        {"no_extension", "anything", {}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        guitest::TempFile file(c.name);
        guitest::WriteAll(file.path, c.bytes);
        PreviewArea area;
        DisplayFilePreview(area.memo, area.image, &area.panel, file.path.c_str());
        EXPECT_EQ(area.Lines(), c.lines);
        EXPECT_EQ(!area.image->isHidden(), c.image);
        EXPECT_EQ(area.Corner() == QColor(0x40, 0x80, 0xC0), c.drawn);
        EXPECT_EQ(area.memo->textCursor().position(), 0);
    }
}

// The active sheet of a saved schematic, fitted into the 276 x 196 picture:
// its symbols and wires span grid (0, 0)..(6, 5), pins included; one step
// more on each side gives (-1, -1)..(7, 6), centred on (3, 2.5) at the
// largest whole pitch that fits 9 x 7 steps, min(276 / 9, 196 / 7) = 28.
TEST(FilePreview, DrawsTheActiveSheetFittedIntoThePicture)
{
    const Background background;
    struct Colors {
        Colors()
        {
            CirElemColor = 0x000000FF;
            CirWireColor = 0x0000A000;
        }
        ~Colors()
        {
            CirElemColor = m_elem;
            CirWireColor = m_wire;
        }
        TColor m_elem = CirElemColor;
        TColor m_wire = CirWireColor;
    } colors;
    PreviewArea area;
    DisplayFilePreview(area.memo, area.image, &area.panel, guitest::Fixture("gui/preview_sheet.zq9").c_str());
    const QImage picture = area.image->pixmap().toImage();
    ASSERT_EQ(picture.size(), QSize(276, 196));
    if (const char* dir = std::getenv("ZQ9_ARTEFACTS"); dir && *dir)
        picture.save(QString::fromUtf8(dir) + "/preview_sheet.png", "PNG");

    const QColor bck(0x40, 0x80, 0xC0), elem(0xFF, 0, 0), wire(0, 0xA0, 0);
    // The pixel of a pct point (1/32 grid step), worked out by hand.
    const auto pixel = [](double x, double y) {
        return QPoint(int(138 + (x / 32 - 3) * 28), int(98 + (y / 32 - 2.5) * 28));
    };
    // Lines are a pixel or two wide and may round either way.
    const auto near = [&](QPoint p, const QColor& c) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (picture.pixelColor(p.x() + dx, p.y() + dy) == c)
                    return true;
        return false;
    };
    // R1 lies from (0, 0) to (2, 0); C1 from (6, 3) down to (6, 5), its
    // plates 28 and 36 pct below (6, 3).
    const struct {
        const char* what;
        double x, y;
    } symbols[] = {
        {"R1 left lead", 8, 0},       {"R1 right lead", 56, 0},    {"R1 body top", 32, -6},
        {"R1 body bottom", 32, 6},    {"C1 upper lead", 192, 110}, {"C1 upper plate", 186, 124},
        {"C1 lower plate", 198, 132}, {"C1 lower lead", 192, 156},
    };
    for (const auto& s : symbols)
        EXPECT_TRUE(near(pixel(s.x, s.y), elem)) << s.what;
    EXPECT_TRUE(near(pixel(128, 0), wire));
    EXPECT_TRUE(near(pixel(192, 48), wire));

    // A free margin of more than half a step on every side, and nothing
    // where the other sheet's R2 would lie.
    int margin = 0, other = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const bool drawn = picture.pixelColor(x, y) != bck;
            margin += drawn && (x < 16 || x >= 260 || y < 16 || y >= 180);
            other += drawn && x >= pixel(56, 0).x() && x <= pixel(136, 0).x() && y >= pixel(0, 80).y() &&
                     y <= pixel(0, 112).y();
        }
    EXPECT_EQ(margin, 0);
    EXPECT_EQ(other, 0);
}

TEST(FilePreview, MissingOrUnreadableFilesLeaveAnEmptyOrClearPreview)
{
    guitest::TempFile file("folder.txt");
    PreviewArea area;
    // A text shown before is cleared; the picture is shown again, blank.
    guitest::WriteAll(file.path, "old text");
    DisplayFilePreview(area.memo, area.image, &area.panel, file.path.c_str());
    ASSERT_TRUE(area.image->isHidden());
    ::unlink(file.path.c_str());
    const std::string folder = file.folder + "/dir.txt";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    for (const std::string& name : {std::string(), file.path, folder}) {
        DisplayFilePreview(area.memo, area.image, &area.panel, name.c_str());
        EXPECT_TRUE(area.memo->toPlainText().isEmpty()) << name;
        EXPECT_FALSE(area.image->isHidden()) << name;
    }
    // Root reads every file, so only others can test a refused one.
    if (::geteuid() != 0) {
        guitest::WriteAll(file.path, "secret");
        ::chmod(file.path.c_str(), 0);
        DisplayFilePreview(area.memo, area.image, &area.panel, file.path.c_str());
        EXPECT_TRUE(area.memo->toPlainText().isEmpty());
    }
}

TEST(FilePreview, AHugeTextWithoutLineBreaksIsCutShort)
{
    guitest::TempFile file("one_line.txt");
    guitest::WriteAll(file.path, std::string(256u << 10, 'x'));
    PreviewArea area;
    DisplayFilePreview(area.memo, area.image, &area.panel, file.path.c_str());
    const std::vector<std::string> lines = area.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LT(lines[0].size(), 256u << 10);
    EXPECT_EQ(lines[1], "...more...");
}

TEST(FilePreview, TheImageTakesTheLeftHalfOfThePanelAndTheMemoTheRest)
{
    guitest::TempFile file("rc.zq9");
    guitest::WriteAll(file.path, Schematic("0"));
    PreviewArea area;
    DisplayFilePreview(area.memo, area.image, &area.panel, file.path.c_str());
    EXPECT_EQ(area.image->geometry(), QRect(2, 2, 276, 196));
    EXPECT_EQ(area.memo->geometry(), QRect(282, 2, 276, 196));
    guitest::TempFile text("notes.txt");
    guitest::WriteAll(text.path, "x\n");
    DisplayFilePreview(area.memo, area.image, &area.panel, text.path.c_str());
    EXPECT_EQ(area.memo->geometry(), QRect(2, 2, 556, 196));
}

}  // namespace
