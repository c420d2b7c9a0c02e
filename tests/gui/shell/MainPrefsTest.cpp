/*
 * Saves and loads preferences through MainForm->SaveLoadPreferences and compares the file, the
 * global variables and the main window. Its first argument chooses saving (true) or loading
 * (false); the third tells a start or exit from the dialog, which leaves the window's place and
 * the recent list alone; the fourth, when false, keeps a failed save from showing a message. The
 * preferences are globals shared by the tests of one process, so a test sets what it relies on,
 * often through Defaults(). All tests but the last stop the start-up timers first, since the last
 * one checks the start itself.
 */
#include "GuiTest.h"

#include "Doc.h"
#include "GuiDoc.h"
#include "Globals.h"
#include "HTTPServer.h"
#include "Main.h"
#include "Modal.h"
#include "Preferences.h"
#include "Screens.h"
#include "TStringList.h"
#include "xml.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace main_prefs_test {

using guitest::WithProgram;

// Saves with everything included and returns the text of the file. A failed save is reported by
// the EXPECT here, and the caller still gets whatever the file holds.
std::string Saved(const std::string& path)
{
    EXPECT_TRUE(MainForm->SaveLoadPreferences(true, path.c_str(), true, true));
    return guitest::ReadAll(path);
}

// The "Version" line and the nine groups of a saved file.
std::string Groups(const std::string& text)
{
    // Takes the Version line with its line end, then everything from "<Globals" up to "<Last".
    // What stands between these two pieces, and from "<Last" on, stays out of the comparison with
    // the golden file.
    const std::size_t v = text.find("<Version");
    const std::size_t g = text.find("<Globals");
    const std::size_t l = text.find("<Last");
    // A result that cannot equal the golden text, and that shows the whole file in the failure
    // message.
    if (v == std::string::npos || g == std::string::npos || l == std::string::npos)
        return "missing: " + text;
    return text.substr(v, text.find('\n', v) + 1 - v) + text.substr(g, l - g);
}

// Does not reach the whole state: callers set CustomColors, several App flags and the HTTP address
// and folder themselves where a test depends on them.
void Defaults()
{
    SetDefaultPreferences(0, 0);
    SetDefaultPreferences(1, 0);
    SetDefaultPreferences(2, 1);
}

TEST(PrefsFile, ASaveOfTheDefaultsIsTheGoldenFile)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        Defaults();
        // No reset touches these; other tests in the same process may have.
        CustomColors = AnsiString();
        AppShowRegistry = AppShowSubscribe = AppSaveOptionsReminder = AppLogicalLevelsReminder = true;
        guitest::TempFile file("p.zqp");
        const std::string text = Saved(file.path);
        // The fixture holds only what Groups() returns, so a preference whose default or place in
        // the file changes needs a new fixture.
        EXPECT_EQ(Groups(text), guitest::ReadAll(guitest::Fixture("gui/prefs_defaults.txt")));
        // The root's version goes after its children.
        EXPECT_NE(text.find("<ZQ9_preferences Ver=\"3\">"), std::string::npos) << text.substr(0, 200);

        // Numbers ignore a comma-decimal locale.
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
            // Without the locale this half is skipped. It is a failure only when LOCPATH is set,
            // because then a locale folder was provided and ought to hold it.
            if (std::getenv("LOCPATH"))
                ADD_FAILURE() << "de_DE.UTF-8 locale missing under LOCPATH";
            return;
        }
        // Under this locale the C library prints 0.5 as "0,5". The second save must match the
        // first one byte for byte.
        guitest::TempFile comma("c.zqp");
        const std::string again = Saved(comma.path);
        // The locale belongs to the whole process, so it goes back before anything else runs.
        std::setlocale(LC_ALL, "C");
        EXPECT_EQ(again, text);
    });
}

// Each preference set to a value other than its default, and its check.
struct SValue {
    std::function<void()> set;
    // True when the global holds the changed value, asked after the load.
    std::function<bool()> kept;
    std::function<void()> restore;
};

// Makes the three steps for one global. The global is captured by reference and must outlive the
// entry; the new value and the old one are copies, the old one read at the moment of this call.
// For AppRuns, set writes 77, kept compares with 77, and restore writes back what was there. Both
// arguments must have the same type T, hence the AnsiString(...) and TColor(...) around literals.
template <class T>
SValue Changed(T& global, T value)
{
    const T before = global;
    return {[&global, value] { global = value; }, [&global, value] { return global == value; },
            [&global, before] { global = before; }};
}

// Puts the preferences back, so that the next test of the same process
// starts with what this one found.
struct SRestoreValues {
    // A reference, so entries added to the list after this object was made are restored too. The
    // list must be declared before it, so that it still exists when the destructor runs.
    std::vector<SValue>& values;
    // Read when the object is made. The port is kept apart from the list because the test changes
    // it through the edit field and not through Changed().
    int port = HTTPPort;
    ~SRestoreValues()
    {
        for (const SValue& v : values)
            v.restore();
        HTTPPort = port;
    }
};

// Changes each of the five fields, so that one lost on the way shows up in the comparison. Size,
// bold and italic differ from any input; the name and the colour are fixed, so they differ only
// while no default uses them.
ui::FontSpec OtherFont(const ui::FontSpec& f)
{
    ui::FontSpec other = f;
    other.name = "DejaVu Serif";
    other.size = f.size + 3;
    other.color = 0x123456;
    other.bold = !f.bold;
    other.italic = !f.italic;
    return other;
}

TEST(PrefsFile, EveryPreferenceSurvivesSaveAndLoad)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        Defaults();
        // Built after Defaults(), because many new values are derived from the current ones, such
        // as !AppBeep or CirWireWidth + 1. The colours all differ from one another, so two colours
        // swapped between saving and loading fail as well. A new preference needs an entry here,
        // or its loss goes unnoticed.
        std::vector<SValue> values = {
            Changed(CustomColors, AnsiString("ColorA=123456")), Changed(ScriptFont, OtherFont(ScriptFont)),
            Changed(CodeFont, OtherFont(CodeFont)), Changed(AppBeep, !AppBeep), Changed(AppOnStart, 3),
            Changed(AppTopToolBars, !AppTopToolBars), Changed(AppDelimiter, 2), Changed(AppNewUpdate, !AppNewUpdate),
            Changed(AppLastUpdate, 45000), Changed(AppRuns, 77), Changed(AppShowRegistry, !AppShowRegistry),
            Changed(AppShowSubscribe, !AppShowSubscribe), Changed(AppSaveOptionsReminder, !AppSaveOptionsReminder),
            Changed(AppLogicalLevelsReminder, !AppLogicalLevelsReminder),
            Changed(AppServiceAddress, AnsiString("https://service.example/zq9")),
            Changed(AppDefaultKey, AnsiString("k3y")), Changed(AppLib, AnsiString("/lib/a\n/lib/b")),
            Changed(LibSavedCmp, AnsiString("/lib/c")), Changed(DocBackup, !DocBackup),
            Changed(DocAutoSaveOnStart, !DocAutoSaveOnStart), Changed(DocClearUndo, !DocClearUndo),
            Changed(DocClearScaleUndo, !DocClearScaleUndo), Changed(DocShowFullPath, !DocShowFullPath),
            Changed(DocAuthor, AnsiString("Ann <a&b>")), Changed(DocOrganization, AnsiString("Org \"q\"")),
            Changed(CirComponents, !CirComponents), Changed(CirEngNotation, !CirEngNotation),
            Changed(LegendShow, !LegendShow), Changed(LabelsShow, !LabelsShow), Changed(SaveOptions, 6),
            Changed(LogicalLow, 0.25), Changed(LogicalHigh, 3.3), Changed(LogicalThreshold, 1.65),
            Changed(CirFont, OtherFont(CirFont)), Changed(CirWireWidth, CirWireWidth + 1),
            Changed(CirCursWidth, CirCursWidth + 1), Changed(CirHints, !CirHints), Changed(CirShowGrid, !CirShowGrid),
            Changed(CirBckColor, TColor(0x010203)), Changed(CirWireColor, TColor(0x020304)),
            Changed(CirGroundColor, TColor(0x030405)), Changed(CirElemColor, TColor(0x040506)),
            Changed(CirSolidFillColor, TColor(0x050607)), Changed(CirCursColor, TColor(0x060708)),
            Changed(CirGridColor, TColor(0x070809)), Changed(CirSelColor, TColor(0x08090A)),
            Changed(CirDisabledColor, TColor(0x090A0B)), Changed(CirElemFont, OtherFont(CirElemFont)),
            Changed(CirElemUnits, CirElemUnits == 0 ? 1 : 0), Changed(CirElemR, AnsiString("ohm")),
            Changed(CirElemC, AnsiString("farad")), Changed(CirElemL, AnsiString("henry")),
            Changed(CirElemVd, AnsiString("volt")), Changed(CirPictFont, OtherFont(CirPictFont)),
            Changed(CirPictLineWidth, CirPictLineWidth + 1), Changed(CirPictLineColor, TColor(0x0A0B0C)),
            Changed(CirPictBckColor, TColor(0x0B0C0D)), Changed(CirWarnings, !CirWarnings),
            Changed(CirWheel, 2), Changed(CirWheelCtrl, 3), Changed(CirWheelShift, 0), Changed(CirWheelCtrlShift, 1),
            Changed(CirWheelInvertZoom, !CirWheelInvertZoom), Changed(TranFont, OtherFont(TranFont)),
            Changed(TranLineWidth, TranLineWidth + 1), Changed(TranPhaseWidth, TranPhaseWidth + 1),
            Changed(TranDataPointSize, TranDataPointSize + 1), Changed(TableCursWidth, TableCursWidth + 1),
            Changed(TableCursStyle, TableCursStyle == 0 ? 1 : 0), Changed(TranVertSize, TranVertSize + 1),
            Changed(TranHorSize, TranHorSize + 1), Changed(TranLeftRight, TranLeftRight + 1),
            Changed(TranBckColor, TColor(0x111111)), Changed(TranBckSelectedColor, TColor(0x121212)),
            Changed(TranGridColor, TColor(0x131313)), Changed(TranCursColor, TColor(0x141414)),
            Changed(TranSelColor, TColor(0x151515)), Changed(TranDimmedColor, TColor(0x161616)),
            Changed(TranVSWRColor, TColor(0x171717)), Changed(LegendFontSize, LegendFontSize + 1),
            Changed(LegendFrameWidth, LegendFrameWidth + 1), Changed(LegendColorText, !LegendColorText),
            Changed(LegendColorBox, !LegendColorBox), Changed(LegendTextColor, TColor(0x181818)),
            Changed(LegendBckColor, TColor(0x191919)), Changed(LegendTextSelectedColor, TColor(0x1A1A1A)),
            Changed(LegendBckSelectedColor, TColor(0x1B1B1B)), Changed(LegendFrameColor, TColor(0x1C1C1C)),
            Changed(LabelsFontSize, LabelsFontSize + 1), Changed(LabelsColorText, !LabelsColorText),
            Changed(DigitalInterval, DigitalInterval + 1), Changed(DigitalHeight, DigitalHeight + 1),
            Changed(BusHeight, BusHeight + 1), Changed(BusFont, OtherFont(BusFont)),
            Changed(BusTransition, BusTransition + 1), Changed(BusPrefix, BusPrefix == 0 ? 1 : 0),
            Changed(TableFont, OtherFont(TableFont)), Changed(TablePhaseLeft, TablePhaseLeft == 0 ? 1 : 0),
            Changed(TableTimeDigits, TableTimeDigits + 1), Changed(TableDataDigits, TableDataDigits + 1),
            Changed(TableBckColor, TColor(0x212121)), Changed(TableHeaderBckColor, TColor(0x222222)),
            Changed(TableDigitalBckColor, TColor(0x232323)), Changed(TableBusBckColor, TColor(0x242424)),
            Changed(TableBinBckColor, TColor(0x252525)), Changed(TableOctBckColor, TColor(0x262626)),
            Changed(TableHexBckColor, TColor(0x272727)), Changed(TableTxtBckColor, TColor(0x282828)),
            Changed(TablePhaseColor, TColor(0x292929)), Changed(TablePhaseBckColor, TColor(0x2A2A2A)),
            Changed(TableCursColor, TColor(0x2B2B2B)), Changed(AnnFont, OtherFont(AnnFont)),
            Changed(AnnLineWidth, AnnLineWidth + 1), Changed(AnnArrow, !AnnArrow),
            Changed(AnnLineUseTraceColor, !AnnLineUseTraceColor), Changed(AnnFontUseTraceColor, !AnnFontUseTraceColor),
            Changed(AnnTimeDigits, AnnTimeDigits + 1), Changed(AnnDataDigits, AnnDataDigits + 1),
            Changed(AnnLineColor, TColor(0x313131)), Changed(AnnBckColor, TColor(0x323232)),
            Changed(TextFont, OtherFont(TextFont)), Changed(TextLineWidth, TextLineWidth + 1),
            Changed(TextLineColor, TColor(0x333333)), Changed(TextBckColor, TColor(0x343434)),
            Changed(TranWheel, 5), Changed(TranWheelCtrl, 4), Changed(TranWheelShift, 3),
            Changed(TranWheelCtrlShift, 2), Changed(TranWheelInvertZoom, !TranWheelInvertZoom),
            Changed(TranHoldMode, !TranHoldMode), Changed(TranHoldTime, TranHoldTime + 1),
            Changed(TranUpdateStatusTimer, TranUpdateStatusTimer + 1), Changed(HTTPLog, !HTTPLog),
            Changed(HTTPLines, HTTPLines + 1), Changed(HTTPAddress, AnsiString("0.0.0.0")),
            Changed(HTTPAllowRun, !HTTPAllowRun), Changed(HTTPFolder, AnsiString("/srv/zq9")),
        };
        // Made before the first value is set, and its destructor also runs when an ASSERT leaves
        // the lambda early.
        const SRestoreValues restore{values};
        // Array elements need entries of their own. The trace colours run from 0x404040 to
        // 0x404047, so an exchanged index is noticed.
        for (int i = 0; i < 4; ++i)
            values.push_back(Changed(CirWarning[i], !CirWarning[i]));
        for (int i = 0; i < 8; ++i)
            values.push_back(Changed(TranTraceColor[i], TColor(0x404040 + i)));
        for (const SValue& v : values)
            v.set();
        // The save takes the port from the edit field, so the new value goes in there and not into
        // HTTPPort.
        HTTPServerForm->PortEdit->setText("8123");
        ASSERT_TRUE(MainForm->SaveLoadPreferences(true, m_prefFileName, true, true));
        const std::string text = guitest::ReadAll(m_prefFileName.str());
        // Wipes the changed values between saving and loading. Without this, kept() would be true
        // even if the load did nothing.
        Defaults();
        AppServiceAddress = AnsiString();
        AppDefaultKey = AnsiString();
        HTTPAddress = AnsiString();
        HTTPFolder = AnsiString();
        // A value other than the saved one, so that 8123 below has to come from the load.
        HTTPPort = 80;
        ASSERT_TRUE(MainForm->SaveLoadPreferences(false, m_prefFileName, true, true));
        // The entries have no names: the number in a failure counts from zero through the list
        // above, then the four warnings, then the eight trace colours.
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_TRUE(values[i].kept()) << "value " << i;
        EXPECT_EQ(HTTPPort, 8123);

        // No key while the cipher's key is empty.
        AppDefaultKey = AnsiString();
        EXPECT_EQ(Saved(m_prefFileName.str()).find("DefaultKey"), std::string::npos);
        // The first save, made while AppDefaultKey was set, does contain the word, which shows
        // that the search above looks for the right one.
        EXPECT_NE(text.find("DefaultKey"), std::string::npos);
        // A port that is no whole number keeps the last one.
        HTTPServerForm->PortEdit->setText("80x");
        // The save itself must still succeed, which Saved() checks; only the port is not taken
        // over.
        Saved(m_prefFileName.str());
        EXPECT_EQ(HTTPPort, 8123);
    });
}

// A file of this build with what a test puts into its groups.
std::string PrefsFile(const std::string& version, const std::string& body)
{
    // The version argument goes into the Version element alone; the root keeps Ver="3" in each
    // file made here. The body is inserted as it stands, so a test that wants a readable file has
    // to pass well-formed elements.
    return "<?xml version=\"1.0\"?>\n<ZQ9_preferences Ver=\"3\">\n  <Version " + version + " />\n" + body +
           "</ZQ9_preferences>\n";
}

// For the tests in which the version is not the point.
const char* const kThisVersion = "Ver=\"3\" Rev=\"0\" Core=\"1\" GUI=\"1\"";

// The steps run in one program and build on each other: values set or loaded in one step are what
// the next must change or leave alone, so their order matters.
TEST(PrefsFile, Loading)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        Defaults();
        guitest::TempFile file("l.zqp");
        // Another major version: the notice, false, and nothing taken.
        guitest::WriteAll(file.path, PrefsFile("Ver=\"2\" Rev=\"0\" Core=\"1\" GUI=\"1\"",
                                               "  <Application Beep=\"false\" Runs=\"99\" />\n"));
        // The file says 99, so a 5 after the refused load proves that nothing was taken from it.
        AppRuns = 5;
        {
            // Lives only in this block, so the count is that of a single load.
            guitest::ModalRecorder boxes;
            EXPECT_FALSE(MainForm->SaveLoadPreferences(false, file.path.c_str(), true, true));
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].caption, "ZQ9");
            EXPECT_EQ(boxes.Shown()[0].text,
                      "Welcome to ZQ9 Ver.3!\n\nYou see this message because your have\nan old version of "
                      "preferences file zq9.zqp,\nand will be directed to ZQ9 Ver.3 Start-up window.\n\nThank you "
                      "for using ZQ9!");
        }
        EXPECT_EQ(AppRuns, 5);
        EXPECT_EQ(MainForm->m_prefVersion.str(), "2.0.1.1");

        // A later revision loads; the version is remembered.
        guitest::TempFile gone("gone.zq9");
        guitest::TempFile kept("kept.zq9");
        guitest::WriteAll(kept.path, "x");
        guitest::WriteAll(file.path,
                          PrefsFile("Ver=\"3\" Rev=\"19\" Core=\"1\" GUI=\"1\"",
                                    "  <MRU>\n    <file>" + gone.path + "</file>\n    <file>" + kept.path +
                                        "</file>\n  </MRU>\n  <Application Runs=\"99\" Registry=\"true\" />\n"
                                        "  <Document Author=\"Old\" />\n  <Last>\n    <file>/d/a.zq9</file>\n"
                                        "  </Last>\n"));
        // Cleared, so that the version checked below can only come from this load.
        MainForm->m_prefVersion = AnsiString();
        AppShowRegistry = true;
        ASSERT_TRUE(MainForm->SaveLoadPreferences(false, file.path.c_str(), true, true));
        EXPECT_EQ(MainForm->m_prefVersion.str(), "3.19.1.1");
        EXPECT_EQ(AppRuns, 99);
        EXPECT_FALSE(AppShowRegistry);  // "Registry" alone turns it off
        EXPECT_EQ(DocAuthor.str(), "Old");
        // A file that went meanwhile leaves the list.
        ASSERT_EQ(MainForm->m_mruList->Count(), 1);
        EXPECT_EQ(MainForm->m_mruList->Strings[0].str(), kept.path);
        ASSERT_NE(MainForm->m_lastDocs, nullptr);
        ASSERT_EQ(MainForm->m_lastDocs->GetNodeCount(), 1);
        // The test makes no such file: the last documents are taken as written, whereas the recent
        // list drops names without a file.
        EXPECT_EQ(MainForm->m_lastDocs->GetNode(0)->GetData().str(), "/d/a.zq9");

        // "New" wins over the older place; "ShowRegistry" over "Registry".
        guitest::WriteAll(file.path, PrefsFile(kThisVersion, "  <Application Registry=\"true\" ShowRegistry=\"true\" />\n"
                                                             "  <Document Author=\"Old\" />\n  <New Author=\"New\" />\n"));
        ASSERT_TRUE(MainForm->SaveLoadPreferences(false, file.path.c_str(), true, true));
        EXPECT_EQ(DocAuthor.str(), "New");
        EXPECT_TRUE(AppShowRegistry);

        // From the dialog (without windows): the place, the recent list and
        // the windows stay; the preferences and the last documents change.
        MainForm->m_mruList->Clear();
        MainForm->m_mruList->Add(kept.path.c_str());
        MainForm->m_winLeft = 33;
        // The file contradicts what must stay: left is 400 against 33, and its recent list is
        // empty against one entry. A value taken over by mistake therefore shows.
        guitest::WriteAll(file.path, PrefsFile(kThisVersion, "  <Win left=\"400\" />\n  <MRU />\n"
                                                             "  <Application Runs=\"7\" />\n  <Last />\n"));
        ASSERT_TRUE(MainForm->SaveLoadPreferences(false, file.path.c_str(), false, true));
        EXPECT_EQ(MainForm->m_winLeft, 33);
        EXPECT_EQ(MainForm->m_mruList->Count(), 1);
        EXPECT_EQ(AppRuns, 7);
        EXPECT_EQ(MainForm->m_lastDocs->GetNodeCount(), 0);

        // An unreadable file from the dialog says why; at start it is silent.
        guitest::WriteAll(file.path, "not xml");
        {
            guitest::ModalRecorder boxes;
            EXPECT_FALSE(MainForm->SaveLoadPreferences(false, file.path.c_str(), false, true));
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].caption, "Preferences");
        }
        guitest::ModalRecorder none;
        // The same broken file with the third argument true, as at the start: still false, but
        // without a box.
        EXPECT_FALSE(MainForm->SaveLoadPreferences(false, file.path.c_str(), true, true));
        EXPECT_TRUE(none.Shown().empty());
        EXPECT_EQ(AppRuns, 7);
    });
}

// The main preferences file does carry these five keys, as the round trip above shows. Any other
// file must neither receive them on saving nor hand them over on loading, and both directions are
// checked.
TEST(PrefsFile, OtherFilesNeverCarryTheKeysThatWidenTheProgram)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        // Set first, so that a save that did not hold them back would have something to write.
        AppServiceAddress = "https://own.example";
        AppDefaultKey = "own";
        HTTPAddress = "127.0.0.1";
        HTTPAllowRun = false;
        HTTPFolder = "/own";
        guitest::TempFile other("other.zqp");
        const std::string text = Saved(other.path);
        // The "=" makes this a search for attributes. "Address=" would also be found inside
        // "ServiceAddress=".
        for (const char* key : {"ServiceAddress", "DefaultKey", "Address", "AllowRun", "Folder"})
            EXPECT_EQ(text.find(std::string(key) + "="), std::string::npos) << key;
        // Each value differs from the program's own, so a single key taken from this file changes
        // one of the checks below.
        guitest::WriteAll(other.path,
                          PrefsFile(kThisVersion, "  <Application ServiceAddress=\"http://evil\" DefaultKey=\"x\" />\n"
                                                  "  <HTTP Address=\"0.0.0.0\" AllowRun=\"true\" Folder=\"/\" />\n"));
        ASSERT_TRUE(MainForm->SaveLoadPreferences(false, other.path.c_str(), false, true));
        EXPECT_EQ(AppServiceAddress.str(), "https://own.example");
        EXPECT_EQ(AppDefaultKey.str(), "own");
        EXPECT_EQ(HTTPAddress.str(), "127.0.0.1");
        EXPECT_FALSE(HTTPAllowRun);
        EXPECT_EQ(HTTPFolder.str(), "/own");
    });
}

TEST(PrefsFile, AFileNameWithALessThanSignLeavesTheFileReadable)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile dir("x");
        const std::string odd = dir.folder + "/a<b.zq9";
        // The odd file must exist: otherwise the load would drop it as missing, and the test would
        // pass for the wrong reason.
        guitest::WriteAll(odd, "x");
        MainForm->m_mruList->Clear();
        MainForm->m_mruList->Add(odd.c_str());
        MainForm->m_mruList->Add(dir.path.c_str());
        // This one must exist as well, since it is the entry expected to survive the load.
        guitest::WriteAll(dir.path, "x");
        ASSERT_TRUE(MainForm->CreateNewDoc());
        // Gives the odd name to an open document too, so that it is not only the recent list that
        // holds it during the save.
        MainForm->m_activeGuiDoc->m_doc->m_doc_file = odd.c_str();
        ASSERT_TRUE(MainForm->SaveLoadPreferences(true, m_prefFileName, true, true));
        AppRuns = 0;
        // The result is the main check: a bare "<" inside an element's text is not well-formed
        // XML, and the load would fail.
        ASSERT_TRUE(MainForm->SaveLoadPreferences(false, m_prefFileName, true, true));
        // The session keeps it; the file just leaves it out.
        ASSERT_EQ(MainForm->m_mruList->Count(), 1);
        EXPECT_EQ(MainForm->m_mruList->Strings[0].str(), dir.path);
    });
}

TEST(PrefsFile, AFailedSaveLeavesTheOldFile)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile dir("x");
        // A file where the folder should be: the write fails for root too.
        const std::string blocked = dir.folder + "/blocked";
        guitest::WriteAll(blocked, "old");
        // A path below a plain file, so neither the folder nor the file can be made.
        const std::string name = blocked + "/p.zqp";
        {
            guitest::ModalRecorder boxes;
            EXPECT_FALSE(MainForm->SaveLoadPreferences(true, name.c_str(), true, true));
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].caption, "Preferences");
            // Only the beginning is compared, up to the blank line; the reason that follows is
            // left open.
            EXPECT_TRUE(boxes.Shown()[0].text.startsWith(
                QString::fromStdString("Cannot save ZQ9 Preferences:\n" + name + "\n\n")))
                << boxes.Shown()[0].text.toStdString();
        }
        guitest::ModalRecorder none;
        // The same failure with the last argument false: the answer is still false, but no box
        // appears.
        EXPECT_FALSE(MainForm->SaveLoadPreferences(true, name.c_str(), true, false));
        EXPECT_TRUE(none.Shown().empty());
        EXPECT_EQ(guitest::ReadAll(blocked), "old");
    });
}

// Sets a made-up list of monitors for one scope. The destructor hands over an empty list, also
// when an ASSERT leaves early, so no later test meets these monitors.
struct SMonitors {
    explicit SMonitors(std::vector<TRect> list) { ui::SetMonitorsForTest(std::move(list)); }
    ~SMonitors() { ui::SetMonitorsForTest({}); }
};

TEST(PrefsFile, TheMainWindowComesBackOnAPresentMonitor)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile file("w.zqp");
        // In the second row the saved left is relative to the second monitor, which starts at
        // 1024: 1024 + 40 = 1064, and the right edge is 1064 + 640 = 1704. In the third, -5000 is
        // moved to -540, where the right edge is at 100. In the fourth, a top of -50 becomes 0. In
        // the last, 5000 becomes 768 - 100 = 668, so 100 pixels stay visible at the bottom.
        const struct {
            const char* win;
            int monitors;
            // Left, top, right, bottom, with right and bottom just outside the window: 40 + 640 =
            // 680 and 30 + 480 = 510.
            TRect geometry;  // of the normal window
            bool maximized;
        } cases[] = {
            // Maximised on a second monitor that is gone: maximised on the
            // first, with its normal bounds relative to that one.
            {"state=\"2\" monitor=\"1\" left=\"40\" top=\"30\" width=\"640\" height=\"480\"", 1, {40, 30, 680, 510}, true},
            {"state=\"0\" monitor=\"1\" left=\"40\" top=\"30\" width=\"640\" height=\"480\"", 2, {1064, 30, 1704, 510},
             false},
            // Far off to the left: 100 pixels stay inside.
            {"state=\"0\" monitor=\"0\" left=\"-5000\" top=\"10\" width=\"640\" height=\"480\"", 2, {-540, 10, 100, 490},
             false},
            {"state=\"0\" monitor=\"0\" left=\"10\" top=\"-50\" width=\"640\" height=\"480\"", 1, {10, 0, 650, 480}, false},
            {"state=\"0\" monitor=\"0\" left=\"10\" top=\"5000\" width=\"640\" height=\"480\"", 1, {10, 668, 650, 1148},
             false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.win);
            std::vector<TRect> list = {{0, 0, 1024, 768}, {1024, 0, 2048, 768}};
            // Cutting the list to one leaves only the monitor at 0, 0.
            list.resize(c.monitors);
            // Must stand before the load, which places the window on the monitors known at that
            // time.
            SMonitors monitors(list);
            // Starts each case from a normal window, so that the maximised state below comes from
            // this load and not from the case before.
            MainForm->showNormal();
            guitest::WriteAll(file.path, PrefsFile(kThisVersion, std::string("  <Win ") + c.win + " />\n"));
            ASSERT_TRUE(MainForm->SaveLoadPreferences(false, file.path.c_str(), true, true));
            EXPECT_EQ(MainForm->isMaximized(), c.maximized);
            // Leaves the maximised state, if there is one, because the geometry compared next is
            // that of the normal window.
            MainForm->showNormal();
            const QRect g = MainForm->geometry();
            EXPECT_EQ(g.left(), c.geometry.left);
            EXPECT_EQ(g.top(), c.geometry.top);
            // Left plus width, since QRect::right() is one less than the edge meant here.
            EXPECT_EQ(g.left() + g.width(), c.geometry.right);
            EXPECT_EQ(g.top() + g.height(), c.geometry.bottom);
        }
    });
}

// Two runs of the program that share one preferences file: the first writes it on closing, the
// second has to find it. The order of the two blocks is the test.
TEST(PrefsFile, TheProgramRemembersBetweenRuns)
{
    // First start: no file, the wizard's way, and closing writes the file
    // into a private folder.
    WithProgram([] {
        bool wizard = false;
        // Cancels every dialog and notes whether the wizard was among them; the "or" keeps the
        // note when another dialog follows.
        ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
            wizard = wizard || r.className == "TStartUpForm";
            return ui::mrCancel;
        });
        // Keeps events running, for at most five seconds, so that the start-up work can happen by
        // itself. The timers are left alone here because that work is what is being checked.
        ASSERT_TRUE(QTest::qWaitFor([] { return MainForm->m_startupLoaded; }, 5000));
        EXPECT_TRUE(MainForm->m_prefLoadFailed);
        ASSERT_TRUE(QTest::qWaitFor([&] { return wizard; }, 5000));
        // The load drops recent files that do not exist. The preferences file itself is written on
        // closing, so this entry is still there in the second run.
        MainForm->m_mruList->Add(m_prefFileName);  // a file that exists by then
        MainForm->close();
        EXPECT_TRUE(std::filesystem::exists(m_prefFileName.str()));
        // Masked with perms::all, the nine bits for owner, group and others: the owner must have
        // all three of his, the others none.
        const auto perms = std::filesystem::status(std::filesystem::path(m_prefFileName.str()).parent_path()).permissions();
        EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    });
    // Second start: no wizard, the recent list is back; the exit command
    // closes without writing.
    WithProgram([] {
        // In this run any dialog is an error, not just the wizard.
        ui::ScopedModalHandler answer([](const ui::ModalRequest& r) {
            ADD_FAILURE() << "unexpected " << r.className.toStdString();
            return ui::mrCancel;
        });
        ASSERT_TRUE(QTest::qWaitFor([] { return MainForm->m_startupLoaded; }, 5000));
        EXPECT_FALSE(MainForm->m_prefLoadFailed);
        // Only now, after the load at the start has taken place.
        guitest::StopStartUpTimers();
        ASSERT_EQ(MainForm->m_mruList->Count(), 1);
        EXPECT_EQ(MainForm->m_mruList->Strings[0], m_prefFileName);
        const std::string before = guitest::ReadAll(m_prefFileName.str());
        MainForm->m_exitByCommand = true;
        // A change that is not in the file: had closing written the preferences, the text compared
        // below would differ.
        AppRuns = 12345;
        MainForm->close();
        EXPECT_EQ(guitest::ReadAll(m_prefFileName.str()), before);
    });
}

}  // namespace main_prefs_test
