/*
 * Drives the program's preferences dialog with simulated clicks and keys, and compares its
 * controls with the global preferences and with the calls logged by the main form and the dialog.
 * Each test runs inside WithProgram and calls Start, which sets defaults and empties the logs,
 * before it opens the dialog. ShowAnd then runs the test's steps while the dialog is open and
 * passes other dialogs to an answer function. What the controls show is checked inside those
 * steps, what was stored mostly after ShowAnd returns. The preferences are shared globals, so a
 * test must set the values it depends on after Start.
 */
#include "EditPreferences.h"

#include "ColorList.h"
#include "EditStrings.h"
#include "GuiTest.h"
#include "Globals.h"
#include "Main.h"
#include "Modal.h"
#include "Preferences.h"
#include "QtText.h"
#include "globals.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace edit_preferences_test {

using guitest::WithProgram;

using Answer = std::function<int(const ui::ModalRequest&)>;

// Shows the program's preferences dialog; user acts on it, every other
// modal is recorded and answered by answer (none expected without one).
// Returns the dialog's modal result.
int ShowAnd(const std::function<void(TEditPreferencesForm*)>& user, const Answer& answer = {},
            std::vector<guitest::ShownBox>* shown = nullptr)
{
    TEditPreferencesForm* form = EditPreferencesForm;
    ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
        // The dialog's own request arrives first and runs the user's steps. Whatever those steps
        // open comes back into this same handler with another widget, while the first call is
        // still waiting, and takes the path below.
        if (r.widget == form) {
            form->show();
            user(form);
            // The steps may have closed the dialog already with OK, Cancel or a link button, and
            // then its result stands. Otherwise Cancel closes it here, which drops edits that were
            // not applied.
            if (form->isVisible())
                QTest::mouseClick(form->CancelBtn, Qt::LeftButton);
            EXPECT_FALSE(form->isVisible());
            return form->ModalResult();
        }
        // Stays empty for anything but a message box, so a recorded file, colour or font dialog is
        // told by its class name and caption.
        QString text;
        if (auto* box = qobject_cast<QMessageBox*>(r.widget))
            text = box->text();
        // Recorded before it is answered, so the list also holds a dialog that nobody expected.
        if (shown)
            shown->push_back({r.className, r.caption, text});
        // An unexpected dialog fails the test but still gets Cancel, so that the run goes on
        // instead of waiting for a user.
        if (!answer) {
            ADD_FAILURE() << "unexpected " << r.className.toStdString() << " " << text.toStdString();
            return int(ui::mrCancel);
        }
        return answer(r);
    });
    return form->ShowModal();
}

// Brings the shared state to a known start. The two logs are emptied last, so that calls logged
// before or during the reset do not count towards the test. Values that a test wants to be
// different must be set after this call, or the defaults overwrite them.
void Start()
{
    guitest::StopStartUpTimers();
    SetDefaultPreferences(0, 0);
    SetDefaultPreferences(1, 0);
    SetDefaultPreferences(2, 1);
    MainForm->m_calls->Clear();
    EditPreferencesForm->m_calls.Clear();
}

// Looks a control up by its object name. A missing one is reported by that name, but the test goes
// on with a null pointer, since EXPECT does not return; the two table tests check for null before
// they use the result.
template <class T>
T* Find(TEditPreferencesForm* form, const char* name)
{
    T* w = form->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Brings the page holding w forward, so that it takes mouse clicks.
void Reveal(TEditPreferencesForm* form, QWidget* w)
{
    // Climbs from w to the ancestor whose parent is the page control, which is the page itself.
    // For a widget outside the pages, such as one that is always in view, no ancestor matches and
    // the current page stays.
    for (QWidget* p = w; p; p = p->parentWidget())
        if (p->parentWidget() == form->PageControl)
            form->PageControl->setCurrentWidget(p);
}

void Click(TEditPreferencesForm* form, QAbstractButton* button)
{
    Reveal(form, button);
    // A check box answers only to clicks on its indicator or label, and the middle of a wide one
    // can lie beyond both. A point 8 pixels from the left edge, at half the height, hits the
    // indicator.
    if (qobject_cast<QCheckBox*>(button))
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

// Replaces the text of a line edit or an editable combo box by key presses. Unlike setText, keys
// also raise the signals that Qt keeps for edits by the user. An empty text leaves the field
// cleared.
void Type(TEditPreferencesForm* form, QWidget* edit, const QString& text)
{
    Reveal(form, edit);
    QWidget* target = edit;
    // The keys must go to the line edit inside the combo box. A combo box that is not editable has
    // none, so this helper does not suit it.
    if (auto* combo = qobject_cast<QComboBox*>(edit))
        target = combo->lineEdit();
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete);
    QTest::keyClicks(target, text);
}

void ClickNamed(TEditPreferencesForm* form, const char* name)
{
    Click(form, Find<QPushButton>(form, name));
}

// Tells whether a save was logged since the log was last cleared. rfind with position 0 matches
// only at the start of a call, so an entry such as "load ..." does not count even if its path
// holds the word save.
bool Saved()
{
    for (const std::string& call : MainForm->m_calls->Calls())
        if (call.rfind("save ", 0) == 0)
            return true;
    return false;
}

int YesToAll(const ui::ModalRequest&)
{
    return ui::mrYes;
}

// ---- the tree ------------------------------------------------------------------

TEST(EditPreferences, TheTreeHoldsEveryCategoryExpandedAndShowsTheChosenPage)
{
    WithProgram([] {
        Start();
        ShowAnd([](TEditPreferencesForm* form) {
            std::vector<std::string> nodes;
            // Compares whole paths, because a caption alone is not unique: Mouse occurs under
            // Schematic and under Graphs. Digital/Bus and Legend/Labels are single captions that
            // contain a slash, which is why the expected list has no node for Digital or Legend
            // alone.
            for (QTreeWidgetItemIterator it(form->TreeView); *it; ++it) {
                std::string node = ui::fromQ((*it)->text(0)).str();
                for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                    node = ui::fromQ(p->text(0)).str() + "/" + node;
                nodes.push_back(node);
                // A node without children has nothing to expand, so only parents are checked.
                EXPECT_TRUE((*it)->childCount() == 0 || (*it)->isExpanded()) << node;
            }
            const std::vector<std::string> expected = {
                "Preferences", "Preferences/Application", "Preferences/Application/Library",
                "Preferences/Application/HTTP Link", "Preferences/Document", "Preferences/Document/Save",
                "Preferences/Document/Schematic", "Preferences/Document/Schematic/Drawings",
                "Preferences/Document/Schematic/Components", "Preferences/Document/Schematic/Warnings",
                "Preferences/Document/Schematic/Mouse", "Preferences/Document/Graphs",
                "Preferences/Document/Graphs/Traces", "Preferences/Document/Graphs/Digital/Bus",
                "Preferences/Document/Graphs/Legend/Labels", "Preferences/Document/Graphs/Labels",
                "Preferences/Document/Graphs/Table", "Preferences/Document/Graphs/Annotation",
                "Preferences/Document/Graphs/Text", "Preferences/Document/Graphs/Mouse",
                "Preferences/Document/Transient"};
            EXPECT_EQ(nodes, expected);
            EXPECT_EQ(form->PageControl->currentWidget(), form->PrefTabSheet);
            EXPECT_EQ(form->CategoryPanel->text(), QStringLiteral("Preferences"));

            QTreeWidgetItem* root = form->TreeView->topLevelItem(0);
            // Collapsing must have no lasting effect, whether code asks for it, as here, or the
            // user does with the double click below.
            form->TreeView->collapseItem(root);
            EXPECT_TRUE(root->isExpanded());
            // Counted from zero, child 1 of the root is Document, and child 2 of Document is
            // Graphs, after Save and Schematic. A category added before them shifts these numbers.
            QTreeWidgetItem* graphs = root->child(1)->child(2);
            QTest::mouseDClick(form->TreeView->viewport(), Qt::LeftButton, {},
                               form->TreeView->visualItemRect(graphs).center());
            EXPECT_TRUE(graphs->isExpanded());
            QTreeWidgetItem* traces = graphs->child(0);
            QTest::mouseClick(form->TreeView->viewport(), Qt::LeftButton, {},
                              form->TreeView->visualItemRect(traces).center());
            EXPECT_EQ(form->PageControl->currentWidget(), form->TracesTabSheet);
            EXPECT_EQ(form->CategoryPanel->text(), QStringLiteral("Traces"));
        });

        // The start sheet holds for one showing only. The second showing opens on Warnings and
        // must set the pointer back to null, so that the third opens on the first page again.
        EditPreferencesForm->m_startSheet = EditPreferencesForm->WarningsTabSheet;
        ShowAnd([](TEditPreferencesForm* form) {
            EXPECT_EQ(form->PageControl->currentWidget(), form->WarningsTabSheet);
            EXPECT_EQ(form->CategoryPanel->text(), QStringLiteral("Warnings"));
            EXPECT_EQ(form->TreeView->currentItem()->text(0), QStringLiteral("Warnings"));
        });
        EXPECT_EQ(EditPreferencesForm->m_startSheet, nullptr);
        ShowAnd([](TEditPreferencesForm* form) {
            EXPECT_EQ(form->PageControl->currentWidget(), form->PrefTabSheet);
            EXPECT_EQ(form->CategoryPanel->text(), QStringLiteral("Preferences"));
        });
    });
}

// ---- every control -------------------------------------------------------------

// kind: 'c' check box, 'i' index list (value = index + offset), 'x' index
// list of a flag (true = index 1), 'n' number text, 't' text, 'b' bit offset
// of SaveOptions, 'l' logical level. fill goes into the preference before
// the showing and must show; the control is then set to edit (an index, a
// typed number or editText), and Apply must store it.
struct ControlCase {
    const char* name;
    char kind;
    // The alternative must agree with kind, or std::get throws: bool* for 'c' and 'x', int* for
    // 'i', 'n' and 'b', AnsiString* for 't' and double* for 'l'.
    std::variant<bool*, int*, AnsiString*, double*> pref;
    // For 'i' the difference between value and list index. For 'b' it is used as a mask on
    // SaveOptions, so it holds the bit's value, such as 4, and not its position.
    int offset = 0;
    int fill = 0;
    int edit = 0;
    const char* fillText = "";
    const char* editText = "";
};

// Needs no edit value: the box is clicked once, so the value stored must be the opposite of fill.
ControlCase Check(const char* name, bool& pref, bool fill)
{
    return {name, 'c', &pref, 0, fill ? 1 : 0};
}
// For CirLineWidthComboBox with offset 1, fill 3 and editIndex 4, the list must show index 3 - 1 =
// 2; it is then set to index 4, and Apply must store 4 + 1 = 5. editIndex must differ from fill -
// offset, since choosing the index already shown is no change and would leave Apply disabled.
ControlCase Index(const char* name, int& pref, int offset, int fill, int editIndex)
{
    return {name, 'i', &pref, offset, fill, editIndex};
}
// typed must differ from fill, or the stored value would be right even if Apply did nothing.
ControlCase Number(const char* name, int& pref, int fill, int typed)
{
    return {name, 'n', &pref, 0, fill, typed};
}
ControlCase Text(const char* name, AnsiString& pref, const char* fill, const char* typed)
{
    return {name, 't', &pref, 0, 0, 0, fill, typed};
}
// 15 has the bits 1, 2, 4 and 8 set, so the box starts checked whichever of its bits the row
// names.
ControlCase Bit(const char* name, int bit)
{
    return {name, 'b', &SaveOptions, bit, 15};
}
// Both values are texts because they pass through the program's own number reader, which lets a
// row try a form such as 100m.
ControlCase Level(const char* name, double& pref, const char* fill, const char* typed)
{
    return {name, 'l', &pref, 0, 0, 0, fill, typed};
}

TEST(EditPreferences, EveryControlShowsItsPreferenceAndApplyStoresIt)
{
    WithProgram([] {
        Start();
        // The rows hold pointers to the live preferences and run in order within one showing of
        // the dialog, each with an Apply of its own. Each Apply must therefore leave a valid
        // whole. The three level rows are chosen for that: when the high level drops to 3.3 the
        // threshold is still 2, and only then does it go to 1.5, above the new low level.
        const std::vector<ControlCase> cases = {
            Check("AppBeepCheckBox", AppBeep, false),
            Index("AppAtStartComboBox", AppOnStart, 0, 2, 3),
            {"AppTopComboBox", 'x', &AppTopToolBars, 0, 1, 0},
            Check("AppNewUpdateCheckBox", AppNewUpdate, false),
            Check("AppSaveOptionsCheckBox", AppSaveOptionsReminder, false),
            Check("AppLogicalLevelsCheckBox", AppLogicalLevelsReminder, false),
            Text("AppServiceAddressEdit", AppServiceAddress, "https://a.example/", "https://b.example/"),
            Text("LibSavedCmpEdit", LibSavedCmp, "/cmp/one", "/cmp/two"),
            Check("HTTPLogCheckBox", HTTPLog, false),
            Number("HTTPLinesComboBox", HTTPLines, 500, 1000),
            Text("HTTPAddressEdit", HTTPAddress, "127.0.0.1", "127.0.0.2"),
            Text("HTTPFolderEdit", HTTPFolder, "/srv/a", "/srv/b"),
            Check("HTTPAllowRunCheckBox", HTTPAllowRun, true),
            Check("CirClearUndoCheckBox", DocClearUndo, false),
            Check("CirClearScaleUndoCheckBox", DocClearScaleUndo, false),
            Check("DocShowFullPathCheckBox", DocShowFullPath, true),
            Text("DocAuthorEdit", DocAuthor, "Ann", "Bob"),
            Text("DocOrganizationEdit", DocOrganization, "Org A", "Org B"),
            Bit("SaveTranCheckBox", 2),
            Bit("SaveACCheckBox", 4),
            Bit("SaveScriptCheckBox", 1),
            Check("CirAutoSaveOnStartCheckBox", DocAutoSaveOnStart, true),
            Check("CirBackupCheckBox", DocBackup, false),
            Number("CirFontSizeComboBox", CirFont.size, 14, 18),
            Index("CirLineWidthComboBox", CirWireWidth, 1, 3, 4),
            Index("CirCursWidthComboBox", CirCursWidth, 1, 4, 0),
            Check("CirHintsCheckBox", CirHints, false),
            Check("CirGridCheckBox", CirShowGrid, false),
            Check("CirNotationCheckBox", CirEngNotation, false),
            Check("CirComponentsCheckBox", CirComponents, false),
            Number("PictFontSizeComboBox", CirPictFont.size, 16, 20),
            Index("PictLineWidthComboBox", CirPictLineWidth, 1, 2, 7),
            Number("CirElemFontSizeComboBox", CirElemFont.size, 10, 12),
            Index("CirElemUnitsComboBox", CirElemUnits, 0, 0, 2),
            Text("CirElemREdit", CirElemR, "2k", "3k"),
            Text("CirElemCEdit", CirElemC, "2n", "3n"),
            Text("CirElemLEdit", CirElemL, "2u", "3u"),
            Text("CirElemVdEdit", CirElemVd, "0.6", "0.7"),
            Level("LogicalLowEdit", LogicalLow, "0.2", "100m"),
            Level("LogicalHighEdit", LogicalHigh, "4", "3.3"),
            Level("LogicalThresholdEdit", LogicalThreshold, "2", "1.5"),
            Check("CirWarning0CheckBox", CirWarning[0], false),
            Check("CirWarning1CheckBox", CirWarning[1], false),
            Check("CirWarning2CheckBox", CirWarning[2], true),
            Check("CirWarning3CheckBox", CirWarning[3], false),
            Check("CirWarningsCheckBox", CirWarnings, true),
            Index("CirWheelComboBox", CirWheel, 0, 0, 3),
            Index("CirWheelCtrlComboBox", CirWheelCtrl, 0, 1, 2),
            Index("CirWheelShiftComboBox", CirWheelShift, 0, 2, 1),
            Index("CirWheelCtrlShiftComboBox", CirWheelCtrlShift, 0, 3, 0),
            Check("CirWheelInvertZoomCheckBox", CirWheelInvertZoom, true),
            Number("TranFontSizeComboBox", TranFont.size, 12, 16),
            Number("TranVertSizeComboBox", TranVertSize, 200, 250),
            Number("TranHorSizeComboBox", TranHorSize, 125, 300),
            Index("TranLeftRightComboBox", TranLeftRight, 0, 1, 0),
            Index("TranLineWidthComboBox", TranLineWidth, 1, 2, 5),
            Index("TranPhaseWidthComboBox", TranPhaseWidth, 1, 3, 6),
            Index("TranDataPointSizeComboBox", TranDataPointSize, 1, 4, 7),
            Number("DigitalHeightComboBox", DigitalHeight, 16, 20),
            Number("DigitalIntervalComboBox", DigitalInterval, 4, 10),
            Number("BusHeightComboBox", BusHeight, 18, 22),
            Number("DigitalFontSizeComboBox", BusFont.size, 12, 16),
            Number("BusTransitionComboBox", BusTransition, 4, 6),
            Index("BusPrefixComboBox", BusPrefix, 0, 1, 2),
            Check("LegendShowCheckBox", LegendShow, false),
            Number("LegendFontSizeComboBox", LegendFontSize, 12, 14),
            Number("LegendFrameWidthComboBox", LegendFrameWidth, 3, 4),
            Check("LegendColorTextCheckBox", LegendColorText, false),
            Check("LegendColorBoxCheckBox", LegendColorBox, true),
            Check("LabelsShowCheckBox", LabelsShow, false),
            Number("LabelsFontSizeComboBox", LabelsFontSize, 10, 12),
            Check("LabelsColorTextCheckBox", LabelsColorText, false),
            Number("TableFontSizeComboBox", TableFont.size, 12, 14),
            Index("TableCursWidthComboBox", TableCursWidth, 1, 3, 0),
            Index("TableCursStyleComboBox", TableCursStyle, 0, 1, 2),
            Index("TablePhaseLeftComboBox", TablePhaseLeft, 0, 0, 1),
            Index("TableTimeDigitsComboBox", TableTimeDigits, 3, 8, 9),
            Index("TableDataDigitsComboBox", TableDataDigits, 3, 4, 0),
            Number("AnnFontSizeComboBox", AnnFont.size, 10, 20),
            Index("AnnLineWidthComboBox", AnnLineWidth, 1, 2, 3),
            Check("AnnArrowCheckBox", AnnArrow, false),
            Check("AnnLineTraceColorCheckBox", AnnLineUseTraceColor, false),
            Check("AnnFontTraceColorCheckBox", AnnFontUseTraceColor, true),
            Index("AnnTimeDigitsComboBox", AnnTimeDigits, 3, 5, 6),
            Index("AnnDataDigitsComboBox", AnnDataDigits, 3, 12, 1),
            Number("TextFontSizeComboBox", TextFont.size, 20, 24),
            Index("TextLineWidthComboBox", TextLineWidth, 1, 5, 1),
            Index("TranWheelComboBox", TranWheel, 0, 0, 5),
            Index("TranWheelCtrlComboBox", TranWheelCtrl, 0, 1, 4),
            Index("TranWheelShiftComboBox", TranWheelShift, 0, 2, 3),
            Index("TranWheelCtrlShiftComboBox", TranWheelCtrlShift, 0, 3, 2),
            Check("TranWheelInvertZoomCheckBox", TranWheelInvertZoom, true),
            Number("TranStatusUpdateComboBox", TranUpdateStatusTimer, 300, 700),
            Check("TranHoldModeCheckBox", TranHoldMode, false),
            Number("TranHoldTimeComboBox", TranHoldTime, 500, 800),
        };
        // All the preferences are filled before the dialog opens, so that each control can be
        // compared with a known value when its turn comes. The three 'b' rows write the same 15 to
        // the same variable, so their order does not matter here.
        for (const ControlCase& c : cases) {
            if (c.kind == 'c' || c.kind == 'x')
                *std::get<bool*>(c.pref) = c.fill != 0;
            else if (c.kind == 'i' || c.kind == 'n' || c.kind == 'b')
                *std::get<int*>(c.pref) = c.fill;
            else if (c.kind == 't')
                *std::get<AnsiString*>(c.pref) = c.fillText;
            else
                EXPECT_TRUE(indig(c.fillText, *std::get<double*>(c.pref)));
        }
        // The library paths have no row of their own. They are checked once as shown, and again at
        // the end, to prove that the many Applies leave them alone.
        AppLib = "/lib/a\n/lib/b";
        int applies = 0;
        ShowAnd([&](TEditPreferencesForm* form) {
            EXPECT_EQ(form->PrefPathEdit->text(), ui::toQ(m_prefFileName));
            EXPECT_EQ(form->AppLibMemo->toPlainText(), QStringLiteral("/lib/a\n/lib/b"));
            for (const ControlCase& c : cases) {
                SCOPED_TRACE(c.name);
                QWidget* w = Find<QWidget>(form, c.name);
                // Find has already reported the missing control, so the remaining rows can still
                // run.
                if (!w)
                    continue;
                // Apply must be off before the change, or finding it on afterwards would not prove
                // that this control did it. A failure leaves only this lambda, and ShowAnd then
                // closes the dialog.
                ASSERT_FALSE(form->ApplyBtn->isEnabled());
                auto* box = qobject_cast<QCheckBox*>(w);
                auto* combo = qobject_cast<QComboBox*>(w);
                auto* edit = qobject_cast<QLineEdit*>(w);
                double level = 0;
                switch (c.kind) {
                case 'c':
                    EXPECT_EQ(box->isChecked(), c.fill != 0);
                    Click(form, box);
                    break;
                case 'b':
                    EXPECT_TRUE(box->isChecked());
                    Click(form, box);
                    break;
                case 'i':
                case 'x':
                    // The flag kind has offset 0, so for AppTopComboBox a true shows as index 1.
                    // Choosing index 0 must then store false.
                    EXPECT_EQ(combo->currentIndex(), c.fill - c.offset);
                    combo->setCurrentIndex(c.edit);
                    break;
                case 'n':
                    EXPECT_EQ(combo->currentText(), QString::number(c.fill));
                    Type(form, combo, QString::number(c.edit));
                    break;
                case 'l':
                    ASSERT_TRUE(indig(c.fillText, level));
                    // The edit shows the value as the program formats it, which need not be the
                    // text in the table. Reading fillText again and formatting it in the same way
                    // gives the text to expect.
                    EXPECT_EQ(edit->text(), ui::toQ(sprintf3(level, 12)));
                    Type(form, edit, QString::fromUtf8(c.editText));
                    break;
                default:
                    EXPECT_EQ(edit->text(), QString::fromUtf8(c.fillText));
                    Type(form, edit, QString::fromUtf8(c.editText));
                }
                EXPECT_TRUE(form->ApplyBtn->isEnabled());
                QTest::mouseClick(form->ApplyBtn, Qt::LeftButton);
                // Counts the clicks on Apply; the two logs must hold exactly this many entries at
                // the end, so an Apply that saves twice or not at all is noticed.
                ++applies;
                EXPECT_FALSE(form->ApplyBtn->isEnabled());
                switch (c.kind) {
                case 'c':
                    EXPECT_EQ(*std::get<bool*>(c.pref), c.fill == 0);
                    break;
                case 'x':
                    EXPECT_EQ(*std::get<bool*>(c.pref), c.edit == 1);
                    break;
                case 'b':
                    EXPECT_EQ(SaveOptions & c.offset, 0);
                    break;
                case 'i':
                    EXPECT_EQ(*std::get<int*>(c.pref), c.edit + c.offset);
                    break;
                case 'n':
                    EXPECT_EQ(*std::get<int*>(c.pref), c.edit);
                    break;
                case 'l':
                    ASSERT_TRUE(indig(c.editText, level));
                    // Compared as numbers, since the reader turns the typed text into a double.
                    EXPECT_DOUBLE_EQ(*std::get<double*>(c.pref), level);
                    break;
                default:
                    EXPECT_EQ(*std::get<AnsiString*>(c.pref), AnsiString(c.editText));
                }
            }
        });
        // The three boxes rebuild the whole value: bit 3 went with the first.
        EXPECT_EQ(SaveOptions, 0);
        EXPECT_EQ(AppLib, AnsiString("/lib/a\n/lib/b"));
        // Every Apply passes the change on and saves the program's file.
        EXPECT_EQ(EditPreferencesForm->m_calls.Calls(), std::vector<std::string>(applies, "NewPrefs false"));
        EXPECT_EQ(MainForm->m_calls->Calls(),
                  std::vector<std::string>(applies, "save " + m_prefFileName.str() + " windows report"));
    });
}

// Every colour item by its list and place, and the preference it shows.
TEST(EditPreferences, EveryColorItemShowsItsPreferenceAndApplyStoresIt)
{
    WithProgram([] {
        Start();
        struct Item {
            const char* list;
            const char* caption;
            TColor* pref;
        };
        // Within one list the rows must stand in the order of its items, because an item is found
        // by its place and its caption is only checked afterwards. Lists may follow each other in
        // any order, as each has its own counter.
        std::vector<Item> items = {
            {"CirColorsListBox", "Background", &CirBckColor},
            {"CirColorsListBox", "Wire", &CirWireColor},
            {"CirColorsListBox", "Ground", &CirGroundColor},
            {"CirColorsListBox", "Component", &CirElemColor},
            {"CirColorsListBox", "Attributes", &CirFont.color},
            {"CirColorsListBox", "Solid fill", &CirSolidFillColor},
            {"CirColorsListBox", "Cursor", &CirCursColor},
            {"CirColorsListBox", "Selected", &CirSelColor},
            {"CirColorsListBox", "Disabled", &CirDisabledColor},
            {"CirColorsListBox", "Grid", &CirGridColor},
            {"PictColorsListBox", "Text", &CirPictFont.color},
            {"PictColorsListBox", "Background", &CirPictBckColor},
            {"PictColorsListBox", "Line", &CirPictLineColor},
            {"TranColorsListBox", "Background", &TranBckColor},
            {"TranColorsListBox", "Selected background", &TranBckSelectedColor},
            {"TranColorsListBox", "Grid", &TranGridColor},
            {"TranColorsListBox", "Text", &TranFont.color},
            {"TranColorsListBox", "Cursors", &TranCursColor},
            {"TranColorsListBox", "Selection", &TranSelColor},
            {"TranColorsListBox", "Dimmed storage trace", &TranDimmedColor},
            {"TranColorsListBox", "VSWR circles", &TranVSWRColor},
            {"LegendColorsListBox", "Text", &LegendTextColor},
            {"LegendColorsListBox", "Background", &LegendBckColor},
            {"LegendColorsListBox", "Selected text", &LegendTextSelectedColor},
            {"LegendColorsListBox", "Selected background", &LegendBckSelectedColor},
            {"LegendColorsListBox", "Frame", &LegendFrameColor},
            {"TableColorsListBox", "Text", &TableFont.color},
            {"TableColorsListBox", "Background", &TableBckColor},
            {"TableColorsListBox", "Header background", &TableHeaderBckColor},
            {"TableColorsListBox", "Digital background", &TableDigitalBckColor},
            {"TableColorsListBox", "Bus background", &TableBusBckColor},
            {"TableColorsListBox", "Bus binary background", &TableBinBckColor},
            {"TableColorsListBox", "Bus octal background", &TableOctBckColor},
            {"TableColorsListBox", "Bus hex background", &TableHexBckColor},
            {"TableColorsListBox", "Bus text background", &TableTxtBckColor},
            {"TableColorsListBox", "Phase text", &TablePhaseColor},
            {"TableColorsListBox", "Phase background", &TablePhaseBckColor},
            {"TableColorsListBox", "Table cursors", &TableCursColor},
            {"AnnColorsListBox", "Text", &AnnFont.color},
            {"AnnColorsListBox", "Background", &AnnBckColor},
            {"AnnColorsListBox", "Line", &AnnLineColor},
            {"TextColorsListBox", "Text", &TextFont.color},
            {"TextColorsListBox", "Background", &TextBckColor},
            {"TextColorsListBox", "Line", &TextLineColor},
        };
        // The eight trace colours get no caption here; theirs is built from the place in the list
        // further down.
        for (int i = 0; i < 8; ++i)
            items.push_back({"TracesColorsListBox", nullptr, &TranTraceColor[static_cast<size_t>(i)]});
        // The colours go back when the test ends, whatever it changed.
        std::deque<guitest::Keep<TColor>> kept;
        // Must run before the loop that overwrites the colours. emplace_back on a deque builds
        // each keeper in place and does not move those already there.
        for (const Item& it : items)
            kept.emplace_back(*it.pref);
        // Every preference gets a value of its own, 0x010000 for the first row and 0x010001 for
        // the next. An item tied to the wrong preference then shows the wrong number, which equal
        // colours would hide.
        for (size_t i = 0; i < items.size(); ++i)
            *items[i].pref = TColor(0x010000 + i);
        TColor chosen = 0;
        const Answer pick = [&](const ui::ModalRequest& r) {
            EXPECT_EQ(r.className, QStringLiteral("TColorDialog"));
            // TColor has red in its lowest byte, then green, then blue, while QColor takes them in
            // the order red, green, blue. The first row's choice of 0x000130 becomes red 0x30,
            // green 0x01 and blue 0.
            if (auto* dlg = qobject_cast<QColorDialog*>(r.widget))
                dlg->setCurrentColor(QColor(int(chosen & 0xFF), int((chosen >> 8) & 0xFF), int((chosen >> 16) & 0xFF)));
            return int(ui::mrOk);
        };
        ShowAnd(
            [&](TEditPreferencesForm* form) {
                std::map<std::string, int> row;
                for (size_t i = 0; i < items.size(); ++i) {
                    const Item& it = items[i];
                    SCOPED_TRACE(std::string(it.list) + " " + std::to_string(row[it.list]));
                    auto* list = Find<QListWidget>(form, it.list);
                    ASSERT_NE(list, nullptr);
                    QListWidgetItem* item = list->item(row[it.list]++);
                    ASSERT_NE(item, nullptr);
                    // The counter was already raised when the item was fetched, so the first trace
                    // item, at row 0, reads "New trace 1".
                    const QString caption = it.caption ? QString::fromUtf8(it.caption)
                                                       : QStringLiteral("New trace %1").arg(row[it.list]);
                    EXPECT_EQ(item->text(), caption);
                    EXPECT_EQ(GetObjColor(item), TColor(0x010000 + i));
                    Reveal(form, list);
                    // Row 0 chooses 0x000130 and row 1 chooses 0x000230. These stay below 0x010000
                    // for a table of this size, so a choice cannot equal a colour filled in
                    // before.
                    chosen = TColor(0x000100 * (i + 1) + 0x30);
                    const QPoint at = list->visualItemRect(item).center();
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
                    EXPECT_EQ(GetObjColor(item), chosen);
                    EXPECT_TRUE(form->ApplyBtn->isEnabled());
                }
                // One Apply stores the changes made in all the lists, which shows that edits on
                // one page survive a move to another.
                QTest::mouseClick(form->ApplyBtn, Qt::LeftButton);
            },
            pick);
        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(*items[i].pref, TColor(0x000100 * (i + 1) + 0x30)) << items[i].list << " " << i;
    });
}

// ---- logical levels ------------------------------------------------------------

TEST(EditPreferences, LogicalLevelsAreAppliedAllOrNoneWhileTheRestIsApplied)
{
    WithProgram([] {
        Start();
        // Lets the number reader fail on the text and takes the message it leaves behind, so that
        // the expected box text follows the reader's own wording. It is copied into a std::string
        // because the table below calls this several times before any of the messages is used.
        const auto readerError = [](const char* text) {
            double v = 0;
            EXPECT_FALSE(indig(text, v)) << text;
            return std::string(m_global_errstr.c_str());
        };
        struct LevelCase {
            const char* low;
            const char* high;
            const char* threshold;
            std::string error;
        };
        // The rows also fix the order of the checks: low, high, high against low, then the
        // threshold, with only the first fault reported. With 1e400 as both low and threshold the
        // box speaks of the low level alone, and with 5, 5 and 2.5 it names high against low, not
        // the threshold. 1e400 is beyond the largest double, about 1.8e308, and gets a message of
        // its own instead of the reader's.
        const std::vector<LevelCase> cases = {
            {"abc", "5", "2.5", "Low level:\n" + readerError("abc")},
            {"1e400", "5", "2.5", "Low level:\nInvalid value"},
            {"0", "5..5", "2.5", "High level:\n" + readerError("5..5")},
            {"0", "-1e400", "2.5", "High level:\nInvalid value"},
            {"5", "5", "2.5", "High level <= Low level"},
            {"0", "5", "1.2.3", "Threshold:\n" + readerError("1.2.3")},
            {"-1e400", "5", "1e400", "Low level:\nInvalid value"},
            {"0", "5", "0", "Threshold <= Low level"},
            {"0", "5", "5", "Threshold >= High level"},
        };
        // None of these three values is typed by a row above, so a level stored by mistake would
        // show in the checks below.
        LogicalLow = 0.5;
        LogicalHigh = 4.5;
        LogicalThreshold = 2;
        for (const LevelCase& c : cases) {
            SCOPED_TRACE(c.error);
            // Emptied for each row, so that Saved speaks of this row's Apply only.
            MainForm->m_calls->Clear();
            std::vector<guitest::ShownBox> shown;
            ShowAnd(
                [&](TEditPreferencesForm* form) {
                    Type(form, form->LogicalLowEdit, QString::fromUtf8(c.low));
                    Type(form, form->LogicalHighEdit, QString::fromUtf8(c.high));
                    Type(form, form->LogicalThresholdEdit, QString::fromUtf8(c.threshold));
                    // The author stands for the rest of the dialog: it must be stored, and the
                    // file saved, although the levels are refused.
                    Type(form, Find<QLineEdit>(form, "DocAuthorEdit"), QString::fromUtf8(c.low));
                    QTest::mouseClick(form->ApplyBtn, Qt::LeftButton);
                    // The edits show the levels kept.
                    EXPECT_EQ(form->LogicalLowEdit->text(), ui::toQ(sprintf3(0.5, 12)));
                    EXPECT_EQ(form->LogicalHighEdit->text(), ui::toQ(sprintf3(4.5, 12)));
                    EXPECT_FALSE(form->ApplyBtn->isEnabled());
                },
                [](const ui::ModalRequest&) { return int(ui::mrOk); }, &shown);
            // One box for each Apply, also for a row with more than one fault.
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].caption, QApplication::applicationName());
            EXPECT_EQ(ui::fromQ(shown[0].text).str(), c.error);
            EXPECT_EQ(LogicalLow, 0.5);
            EXPECT_EQ(LogicalHigh, 4.5);
            EXPECT_EQ(LogicalThreshold, 2);
            EXPECT_EQ(DocAuthor, AnsiString(c.low));
            EXPECT_TRUE(Saved());
        }
    });
}

// ---- corrections and presets ---------------------------------------------------

TEST(EditPreferences, NumberTextsFallBackAndCorrectedValuesAreShown)
{
    WithProgram([] {
        Start();
        ShowAnd([](TEditPreferencesForm* form) {
            auto* size = Find<QComboBox>(form, "TranFontSizeComboBox");
            auto* vert = Find<QComboBox>(form, "TranVertSizeComboBox");
            // "abc" is no number, so the font size falls back to 8. "5" is a number but is not
            // accepted as a vertical size and becomes 20. After Apply both boxes must show the
            // values really stored, and refilling them must not count as a new edit that turns
            // Apply on again.
            Type(form, size, QStringLiteral("abc"));
            Type(form, vert, QStringLiteral("5"));
            QTest::mouseClick(form->ApplyBtn, Qt::LeftButton);
            EXPECT_EQ(TranFont.size, 8);
            EXPECT_EQ(TranVertSize, 20);
            EXPECT_EQ(vert->currentText(), QStringLiteral("20"));
            EXPECT_EQ(size->currentText(), QStringLiteral("8"));
            EXPECT_FALSE(form->ApplyBtn->isEnabled());
        });
    });
}

TEST(EditPreferences, TheVer2LegendPresetChangesControlsOnlyUntilApply)
{
    WithProgram([] {
        Start();
        // Each start value differs from what the preset gives: the colour box goes from false to
        // true, coloured text from true to false, and the frame from 5 to 2. A control that the
        // preset forgets is therefore noticed.
        LegendColorBox = false;
        LegendColorText = true;
        LegendFrameWidth = 5;
        ShowAnd([](TEditPreferencesForm* form) {
            ClickNamed(form, "LegendStyle2Btn");
            // The button changes the controls but not yet the preference, and so it turns Apply
            // on.
            EXPECT_FALSE(LegendColorBox);
            EXPECT_TRUE(form->ApplyBtn->isEnabled());
            // In the order of the list: text, background, selected text, selected background,
            // frame. As red is the lowest byte, 0x800000 is a dark blue.
            const TColor expected[] = {0x000000, 0xFFFFFF, 0xFFFFFF, 0x800000, 0x808080};
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(GetObjColor(form->LegendColorsListBox->item(i)), expected[i]) << i;
            QTest::mouseClick(form->ApplyBtn, Qt::LeftButton);
        });
        EXPECT_TRUE(LegendColorBox);
        EXPECT_FALSE(LegendColorText);
        EXPECT_EQ(LegendFrameWidth, 2);
        EXPECT_EQ(LegendBckSelectedColor, TColor(0x800000));

        // Ver.3 takes the graph colours as they stand, not the pending edits.
        TranBckColor = 0x112233;
        ShowAnd([](TEditPreferencesForm* form) {
            // This edit lives only in the list item and is not applied. Item 1 of the legend list,
            // its background, must therefore get the stored 0x112233 and not 0x445566. ShowAnd
            // ends with Cancel, so none of it is stored.
            SetObjColor(Find<QListWidget>(form, "TranColorsListBox")->item(0), 0x445566);
            ClickNamed(form, "LegendStyle3Btn");
            EXPECT_EQ(GetObjColor(form->LegendColorsListBox->item(1)), TColor(0x112233));
            EXPECT_TRUE(form->LegendColorTextCheckBox->isChecked());
            EXPECT_FALSE(form->LegendColorBoxCheckBox->isChecked());
        });
    });
}

TEST(EditPreferences, SingleWarningsAreDisabledWithoutWarningsAndKeepTheirChecks)
{
    WithProgram([] {
        Start();
        CirWarnings = true;
        // Set and clear checks are mixed, so a box altered in either direction while it is
        // disabled would show up.
        CirWarning = {true, false, true, false};
        ShowAnd([](TEditPreferencesForm* form) {
            // The main box starts checked, so this one click turns the warnings off. The single
            // boxes must go grey at once, without waiting for Apply.
            Click(form, form->CirWarningsCheckBox);
            for (QCheckBox* box : form->CirWarningCheckBox)
                EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
            EXPECT_TRUE(form->ApplyBtn->isEnabled());
            QTest::mouseClick(form->ApplyBtn, Qt::LeftButton);
        });
        EXPECT_FALSE(CirWarnings);
        EXPECT_EQ(CirWarning, (std::array<bool, 4>{true, false, true, false}));
        // The second showing fills the controls from the stored preferences, so the boxes must
        // start disabled here and still carry their checks.
        ShowAnd([](TEditPreferencesForm* form) {
            for (QCheckBox* box : form->CirWarningCheckBox)
                EXPECT_FALSE(box->isEnabled());
            EXPECT_TRUE(form->CirWarningCheckBox[0]->isChecked());
            EXPECT_FALSE(form->CirWarningCheckBox[1]->isChecked());
        });
    });
}

// ---- changes that take effect at once ------------------------------------------

TEST(EditPreferences, ResetAndSchemesTakeEffectAtOnceAndSaveNothing)
{
    WithProgram([] {
        struct SchemeCase {
            const char* button;
            const char* caption;
            const char* text;
            const char* newPrefs;
            std::function<bool()> done;
        };
        // done is asked after the dialog has closed and tells whether the new values are in the
        // globals. newPrefs is the one notice the dialog must log: it ends in true for the graph
        // schemes, and in false for the reset and the schematic schemes.
        const std::vector<SchemeCase> cases = {
            {"ResetBtn", "Preferences", "Reset all preferences to default?", "NewPrefs false",
             [] { return DocAuthor == AnsiString("Unknown") && CirBckColor == 0x010101; }},
            {"CirColWhiteBtn", "Schematic color scheme", "Set to color with white background?", "NewPrefs false",
             [] { return CirBckColor == 0xFFFFFF && CirElemColor == 0xFF0000; }},
            {"CirColBlackBtn", "Schematic color scheme", "Set to color with black background?", "NewPrefs false",
             [] { return CirBckColor == 0x000000 && CirElemColor == 0xFFFF00; }},
            {"CirColGrayBtn", "Schematic color scheme", "Set to grayscale?", "NewPrefs false",
             [] { return CirBckColor == 0xFFFFFF && CirElemColor == 0x000000; }},
            {"GraphColWhiteBtn", "Graphs color scheme", "Set to color with white background?", "NewPrefs true",
             [] { return TranBckColor == 0xFFFFFF && TranTraceColor[0] == 0xFF0000; }},
            {"GraphColBlackBtn", "Graphs color scheme", "Set to color with black background?", "NewPrefs true",
             [] { return TranBckColor == 0x000000 && TranTraceColor[0] == 0x00FF00; }},
            {"GraphColGrayBtn", "Graphs color scheme", "Set to grayscale?", "NewPrefs true",
             [] { return TranBckColor == 0xFFFFFF && TranTraceColor[0] == 0x000000; }},
        };
        for (const SchemeCase& c : cases) {
            SCOPED_TRACE(c.button);
            // Each button changes globals, so each row needs the defaults and empty logs again.
            Start();
            DocAuthor = "Someone";
            // The marker colours differ from those the schemes set, so a scheme that does nothing
            // fails its check. The reset row expects 0x010101 to be still there: Reset brings the
            // author back to its default but leaves this colour alone.
            CirBckColor = 0x010101;
            CirElemColor = TranBckColor = TranTraceColor[0] = 0x020202;
            std::vector<guitest::ShownBox> shown;
            ShowAnd(
                [&](TEditPreferencesForm* form) {
                    // Leaves an edit waiting, so that Apply would be on. Finding it off after the
                    // button was answered with Yes then shows that the dialog has nothing pending
                    // any more.
                    Type(form, Find<QLineEdit>(form, "CirElemREdit"), QStringLiteral("pending"));
                    ClickNamed(form, c.button);
                    // Every control shows the new values.
                    EXPECT_EQ(Find<QLineEdit>(form, "DocAuthorEdit")->text(), ui::toQ(DocAuthor));
                    EXPECT_EQ(GetObjColor(Find<QListWidget>(form, "CirColorsListBox")->item(0)), CirBckColor);
                    EXPECT_EQ(GetObjColor(Find<QListWidget>(form, "TranColorsListBox")->item(0)), TranBckColor);
                    EXPECT_FALSE(form->ApplyBtn->isEnabled());
                    // Cancel must not take back what the button did; the globals are looked at
                    // after the dialog has closed.
                    QTest::mouseClick(form->CancelBtn, Qt::LeftButton);
                },
                YesToAll, &shown);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].caption, QString::fromUtf8(c.caption));
            EXPECT_EQ(shown[0].text, QString::fromUtf8(c.text));
            EXPECT_TRUE(c.done());
            EXPECT_EQ(EditPreferencesForm->m_calls.Calls(), std::vector<std::string>{c.newPrefs});
            EXPECT_FALSE(Saved());
        }
    });
}

TEST(EditPreferences, OpenedFileIsKeptAfterCancelAndSaveWritesTheAppliedValues)
{
    WithProgram([] {
        Start();
        guitest::TempFile file("other.zqp");
        // Three marked values go into the file, and then Start brings the defaults back. When the
        // marks turn up later they can only have come from the file that was opened.
        DocAuthor = "From file";
        AppLib = "/lib/from/file";
        TranBckColor = 0x334455;
        ASSERT_TRUE(MainForm->SaveLoadPreferences(true, file.path.c_str(), true, true));
        Start();
        MainForm->m_calls->Clear();
        const Answer choose = [&](const ui::ModalRequest& r) {
            // Picks the file in the dialog without showing it; the answer below then accepts the
            // choice.
            if (auto* dlg = qobject_cast<QFileDialog*>(r.widget))
                dlg->selectFile(QString::fromStdString(file.path));
            return int(ui::mrOk);
        };
        std::vector<guitest::ShownBox> shown;
        ShowAnd(
            [&](TEditPreferencesForm* form) {
                ClickNamed(form, "LoadBtn");
                EXPECT_EQ(Find<QLineEdit>(form, "DocAuthorEdit")->text(), QStringLiteral("From file"));
                EXPECT_EQ(form->AppLibMemo->toPlainText(), QStringLiteral("/lib/from/file"));
                EXPECT_EQ(GetObjColor(Find<QListWidget>(form, "TranColorsListBox")->item(0)), TColor(0x334455));
                EXPECT_FALSE(form->ApplyBtn->isEnabled());
            },
            choose, &shown);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].className, QStringLiteral("TOpenDialog"));
        EXPECT_EQ(shown[0].caption, QStringLiteral("Open Preferences"));
        // The log holds the load and nothing else, so opening a file does not write the program's
        // own preferences file. The loaded values outlast the Cancel with which ShowAnd closes the
        // dialog.
        EXPECT_EQ(MainForm->m_calls->Calls(), std::vector<std::string>{"load " + file.path + " report"});
        EXPECT_EQ(DocAuthor, AnsiString("From file"));
        EXPECT_EQ(EditPreferencesForm->m_calls.Calls(), std::vector<std::string>{"NewPrefs false"});

        // Apply after an opened file keeps its library paths.
        ShowAnd([](TEditPreferencesForm* form) {
            Type(form, Find<QLineEdit>(form, "DocAuthorEdit"), QStringLiteral("Applied"));
            QTest::mouseClick(form->ApplyBtn, Qt::LeftButton);
        });
        EXPECT_EQ(AppLib, AnsiString("/lib/from/file"));

        guitest::TempFile saved("saved.zqp");
        const Answer saveAs = [&](const ui::ModalRequest& r) {
            EXPECT_EQ(r.className, QStringLiteral("TSaveDialog"));
            EXPECT_EQ(r.caption, QStringLiteral("Save Preferences"));
            if (auto* dlg = qobject_cast<QFileDialog*>(r.widget))
                dlg->selectFile(QString::fromStdString(saved.path));
            return int(ui::mrOk);
        };
        ShowAnd(
            [](TEditPreferencesForm* form) {
                // This text is typed but not applied. Save writes the stored preferences, so the
                // file must hold "Applied" from the showing before and no trace of "Pending".
                Type(form, Find<QLineEdit>(form, "DocAuthorEdit"), QStringLiteral("Pending"));
                ClickNamed(form, "SaveBtn");
            },
            saveAs);
        const std::string text = guitest::ReadAll(saved.path);
        EXPECT_NE(text.find("Applied"), std::string::npos);
        EXPECT_EQ(text.find("Pending"), std::string::npos);
        EXPECT_EQ(DocAuthor, AnsiString("Applied"));
    });
}

TEST(EditPreferences, TheFontDialogsApplyAppliesTheWholeDialogWhileItStaysOpen)
{
    WithProgram([] {
        Start();
        // The size, the underline and the colour all start different from what is applied later,
        // so each of the three must really change.
        TranFont.size = 8;
        TranFont.underline = false;
        TranFont.color = 0x0000FF;
        bool fontShown = false;
        // Runs while the font dialog is open on top of the preferences dialog, so its checks see
        // the state in the middle of the operation.
        const Answer font = [&](const ui::ModalRequest& r) {
            EXPECT_EQ(r.className, QStringLiteral("TFontDialog"));
            auto* dlg = qobject_cast<QFontDialog*>(r.widget);
            if (!dlg)
                return int(ui::mrCancel);
            fontShown = true;
            dlg->show();
            // Changes a copy of the dialog's own font and sets it back, so that only size and
            // underline differ and the rest of the font stays as it was offered.
            QFont f = dlg->currentFont();
            f.setPointSize(14);
            f.setUnderline(true);
            dlg->setCurrentFont(f);
            // Emptied just before the click, so that the save found below can only come from the
            // font dialog's Apply.
            MainForm->m_calls->Clear();
            QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("ApplyBtn")), Qt::LeftButton);
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_EQ(TranFont.size, 14);
            EXPECT_TRUE(TranFont.underline);
            // The colour comes from the list's "Text" item.
            EXPECT_EQ(TranFont.color, TColor(0x00FF00));
            // The author was typed before the font dialog opened and was still waiting, which
            // shows that this Apply stores the whole preferences dialog and not only the font.
            EXPECT_EQ(DocAuthor, AnsiString("With the font"));
            EXPECT_TRUE(Saved());
            dlg->hide();
            // Cancel after Apply must not undo it: the steps below still find size 14 in the combo
            // box and nothing left to apply.
            return int(ui::mrCancel);
        };
        ShowAnd(
            [](TEditPreferencesForm* form) {
                Type(form, Find<QLineEdit>(form, "DocAuthorEdit"), QStringLiteral("With the font"));
                // Item 3 of this list is "Text", after Background, Selected background and Grid.
                // The colour is set on the item directly, without the colour dialog.
                SetObjColor(Find<QListWidget>(form, "TranColorsListBox")->item(3), 0x00FF00);
                ClickNamed(form, "TranFontBtn");
                EXPECT_EQ(Find<QComboBox>(form, "TranFontSizeComboBox")->currentText(), QStringLiteral("14"));
                EXPECT_FALSE(form->ApplyBtn->isEnabled());
            },
            font);
        // The font checks sit inside the answer function, so the test must make sure that it ran
        // at all.
        EXPECT_TRUE(fontShown);
    });
}

TEST(EditPreferences, LibraryPathsComeFromTheListEditorAndOtherEditsStay)
{
    WithProgram([] {
        Start();
        AppLib = "/old";
        // Plays the user of the list editor without showing it: it checks the paths handed over,
        // replaces them and answers OK, after which the caller reads the editor's text.
        const Answer edit = [](const ui::ModalRequest& r) {
            EXPECT_EQ(r.widget, EditStringsForm);
            EXPECT_EQ(r.caption, QStringLiteral("Edit Libraries"));
            EXPECT_FALSE(EditStringsForm->PlusBtn->isHidden());
            EXPECT_EQ(EditStringsForm->EditStringsMemo->toPlainText(), QStringLiteral("/old"));
            EditStringsForm->EditStringsMemo->setPlainText(QStringLiteral("/new/a\n/new/b"));
            return int(ui::mrOk);
        };
        ShowAnd(
            [](TEditPreferencesForm* form) {
                Type(form, Find<QLineEdit>(form, "DocAuthorEdit"), QStringLiteral("Kept"));
                ClickNamed(form, "EditLibBtn");
                EXPECT_EQ(form->AppLibMemo->toPlainText(), QStringLiteral("/new/a\n/new/b"));
                EXPECT_EQ(Find<QLineEdit>(form, "DocAuthorEdit")->text(), QStringLiteral("Kept"));
                // The new paths are only in the dialog's memo so far. The preference keeps the old
                // path until the dialog is applied, which is why Apply is on.
                EXPECT_EQ(AppLib, AnsiString("/old"));
                EXPECT_TRUE(form->ApplyBtn->isEnabled());
                // OK both applies and closes, so ShowAnd finds the dialog hidden and does not
                // press Cancel.
                QTest::mouseClick(form->OkBtn, Qt::LeftButton);
            },
            edit);
        EXPECT_EQ(AppLib, AnsiString("/new/a\n/new/b"));
        EXPECT_EQ(DocAuthor, AnsiString("Kept"));
    });
}

TEST(EditPreferences, TheStartUpLinkAnswersFourAndCancelAppliesNothing)
{
    WithProgram([] {
        Start();
        // The link button closes the dialog by itself with its own result, so the Cancel in
        // ShowAnd is skipped and r is what the caller of the dialog would see.
        const int r = ShowAnd([](TEditPreferencesForm* form) {
            Type(form, Find<QLineEdit>(form, "DocAuthorEdit"), QStringLiteral("Not applied"));
            ClickNamed(form, "PrefStartUpBtn");
        });
        EXPECT_EQ(r, ui::mrOther);
        // "Unknown" is the default author that Start has set, so the text typed before the link
        // was clicked is dropped.
        EXPECT_EQ(DocAuthor, AnsiString("Unknown"));
        EXPECT_FALSE(Saved());
    });
}

}  // namespace edit_preferences_test
