/*
 * Tests a document's transient and AC views: their default columns and cursors, what survives
 * being written to an XML node and read back, and the figures their measurement table shows. The
 * GuiTran tests build documents without running them and work on the view through its XML node or
 * its own methods. The GuiTranProgram tests read a fixture, run the simulation once or twice, and
 * compare table cells, math traces and saved files with the engine's own data. Each test body runs
 * inside WithProgram, and the later tests also use the program's shared forms, which must be bound
 * to the current view before they are shown. In those tests the order is fixed: add a trace, run,
 * set the cursors, call CursorsChanged, then measure.
 */
#include "GuiTest.h"

#include "Action.h"
#include "Data.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Main.h"
#include "Modal.h"
#include "Preferences.h"
#include "RecordingCanvas.h"
#include "Rename.h"
#include "SaveTraces.h"
#include "TableItem.h"
#include "TraceOperEdit.h"
#include "Trace.h"
#include "TranCurs.h"
#include "TranThread.h"
#include "Tran.h"
#include "Traces.h"
#include "WinSettings.h"
#include "globals.h"
#include "xml.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_tran_test {

using guitest::Paused;
using guitest::Pick;
using guitest::WithProgram;

// Names come back in table order, so a position in this list is also the index to pass to
// GetTableItem.
std::vector<std::string> ItemNames(const CGuiTran* view)
{
    std::vector<std::string> names;
    for (int i = 0; i < view->GetTableCount(); ++i)
        names.push_back(view->GetTableItem(i)->m_name.str());
    return names;
}

// SerializeGuiTran both writes and reads, and m_store on the node tells it which. The flag is held
// by each node, so it is cleared down the whole tree; a child left storing would not be read.
void ForLoad(CXMLNode* node)
{
    node->m_store = false;
    for (int i = 0; i < node->GetNodeCount(); ++i)
        ForLoad(node->GetNode(i));
}

// The view's node written and read into another document's view.
void Reload(CGuiTran* from, CGuiTran* to)
{
    // A newly made node is in the storing state, so the first SerializeGuiTran fills it. After
    // ForLoad the same tree feeds the second call, without passing through XML text.
    CXMLNode node("Tran");
    from->SerializeGuiTran(&node);
    ForLoad(&node);
    to->SerializeGuiTran(&node);
}

// A view read from the children given, under "Tran" or "Freq".
void Load(CGuiTran* view, const std::string& children)
{
    // The root takes the name that fits the view's kind, so one helper serves both the transient
    // and the AC view.
    const std::string name = view->m_isTran ? "Tran" : "Freq";
    const std::string text = "<" + name + ">" + children + "</" + name + ">";
    CXMLNode read("");
    // A failed ASSERT leaves only this helper. The calling test goes on with an unread view and
    // fails at its own checks.
    ASSERT_GT(read.ExecuteNode(text.c_str(), 1), 0);
    ForLoad(&read);
    view->SerializeGuiTran(&read);
}

// Default column order. Tests below use the positions as indexes: 2 is "delta", 9 is "freq", and
// an item added after these twelve gets index 12.
const std::vector<std::string> kTranColumns{"left", "right", "delta", "min",  "max",    "pp",
                                            "mean", "rms",   "sd",    "freq", "period", "integral"};
const std::vector<std::string> kACColumns{"left", "right", "delta", "min", "max", "pp", "slope", "margin", "margin_f"};

TEST(GuiTran, ANewDocumentHasItsDefaultViews)
{
    WithProgram([] {
        CGuiDoc doc;
        const CGuiTran* tran = doc.m_tranGuiTran;
        const CGuiTran* freq = doc.m_freqGuiTran;
        EXPECT_EQ(ItemNames(tran), kTranColumns);
        EXPECT_EQ(ItemNames(freq), kACColumns);
        EXPECT_EQ(tran->m_cursor1->m_pos, 0.3);
        EXPECT_EQ(tran->m_cursor2->m_pos, 0.6);
        EXPECT_EQ(freq->m_cursor1->m_pos, 100);
        EXPECT_EQ(freq->m_cursor2->m_pos, 10000);
        // The two views differ in columns, cursor positions and status panels, but share these
        // defaults: one cursor active, dimmed storage, and a table height of 120.
        for (const CGuiTran* view : {tran, freq}) {
            EXPECT_TRUE(view->m_cursor1->m_active);
            EXPECT_FALSE(view->m_cursor2->m_active);
            EXPECT_TRUE(view->m_winSettings->m_cursors);
            EXPECT_EQ(view->m_storageMode, smDimmed);
            EXPECT_EQ(view->m_tableHeight, 120);
            EXPECT_TRUE(view->m_tran->m_storageShift);
        }
        EXPECT_EQ(tran->m_statusPanels, 7);
        EXPECT_EQ(freq->m_statusPanels, 5);
    });
}

// The values set here differ from the defaults checked in the test above, for example height 77
// against 120 and status panels 3 against 7. A field that was not carried over would therefore
// show up as the second document's own default.
TEST(GuiTran, SaveAndReloadRestoreTheView)
{
    WithProgram([] {
        CGuiDoc a;
        CGuiTran* v = a.m_tranGuiTran;
        v->m_cursor1->m_pos = 1e-3;
        v->m_cursor2->m_pos = 2.5e-3;
        v->m_cursor1->m_active = false;
        v->m_cursor2->m_active = true;
        v->m_cursorsLocked = v->m_intervalLocked = v->m_screenLocked = true;
        v->m_tableShown = v->m_tableSeparate = v->m_timeHeader = v->m_tableGraph = true;
        v->m_tableCursors = false;
        v->m_storageMode = smAll;
        v->m_storeLast = true;
        v->m_tran->m_storageShift = false;
        v->m_statusPanels = 3;
        v->m_tableHeight = 77;
        v->m_mathManual = true;
        // The log holds a line break, angle brackets, an ampersand and quotes, characters with a
        // meaning in XML, and has to come back unchanged.
        v->m_log = "Transient log\nline <2> & \"3\"";
        v->GetTableItem(9)->m_enabled = false;
        v->GetTableItem(2)->m_width = 6.5;
        // The cursor column is given only a type and a time, no name. After the reload it is
        // expected last, at index 12, under the name "t1".
        auto* cursor = new CTableItem(tiCursor);
        cursor->m_at = 1.25e-3;
        v->m_tableItems.Add(cursor);
        // An inverted cell is remembered by what it shows (type, trace, run and kind), not by its
        // row and column, so these four fields are what must return.
        STableCell key;
        key.type = tcValue;
        key.trace = 1;
        key.run = 2;
        key.kind = tiRMS;
        v->m_inverted.push_back(key);

        CGuiDoc b;
        CGuiTran* w = b.m_tranGuiTran;
        Reload(v, w);
        EXPECT_EQ(w->m_cursor1->m_pos, 1e-3);
        EXPECT_EQ(w->m_cursor2->m_pos, 2.5e-3);
        EXPECT_FALSE(w->m_cursor1->m_active);
        EXPECT_TRUE(w->m_cursor2->m_active);
        EXPECT_TRUE(w->m_cursorsLocked && w->m_intervalLocked && w->m_screenLocked);
        EXPECT_TRUE(w->m_tableShown && w->m_tableSeparate && w->m_timeHeader && w->m_tableGraph);
        EXPECT_FALSE(w->m_tableCursors);
        EXPECT_EQ(w->m_storageMode, smAll);
        EXPECT_TRUE(w->m_storeLast);
        EXPECT_FALSE(w->m_tran->m_storageShift);
        EXPECT_EQ(w->m_statusPanels, 3);
        EXPECT_EQ(w->m_tableHeight, 77);
        EXPECT_TRUE(w->m_mathManual);
        EXPECT_EQ(w->m_log.str(), v->m_log.str());
        std::vector<std::string> names = kTranColumns;
        names.push_back("t1");
        EXPECT_EQ(ItemNames(w), names);
        EXPECT_FALSE(w->GetTableItem(9)->m_enabled);
        EXPECT_EQ(w->GetTableItem(2)->m_width, 6.5);
        EXPECT_EQ(w->GetTableItem(12)->m_at, 1.25e-3);
        ASSERT_EQ(w->m_inverted.size(), 1u);
        EXPECT_EQ(w->m_inverted[0].type, tcValue);
        EXPECT_EQ(w->m_inverted[0].trace, 1);
        EXPECT_EQ(w->m_inverted[0].run, 2);
        EXPECT_EQ(w->m_inverted[0].kind, tiRMS);
    });
}

// Reading keeps the file's column order first, then appends the standard columns the file lacks,
// in default order. The expected lists show this: a file with "acrms" and "left" gives "sd",
// "left", then "right", "delta" and so on, with no second "sd".
TEST(GuiTran, ColumnsReadFromAFileAreRepairedAndRenamed)
{
    struct Case {
        const char* name;
        bool tran;
        const char* table;
        std::vector<std::string> names;
    };
    // Names are matched by case, so "LEFT" counts as unknown and becomes a cursor, while the real
    // "left" is appended later. Cursors are numbered by position and not by their stored name:
    // "x", "LEFT", "zz" become t1, t2, t3, and a lone "f7" becomes f1.
    const std::vector<Case> cases{
        {"acrms is sd", true,
         R"(<Table><Items><Item name="acrms" /><Item name="left" /></Items></Table>)",
         {"sd", "left", "right", "delta", "min", "max", "pp", "mean", "rms", "freq", "period", "integral"}},
        {"unknown names are cursors", true,
         R"(<Table><Items><Item name="x" t="2" /><Item name="LEFT" /><Item name="zz" /></Items></Table>)",
         {"t1", "t2", "t3", "left", "right", "delta", "min", "max", "pp", "mean", "rms", "sd", "freq", "period",
          "integral"}},
        {"AC cursors", false, R"(<Table><Items><Item name="f7" /><Item name="slope" /></Items></Table>)",
         {"f1", "slope", "left", "right", "delta", "min", "max", "pp", "margin", "margin_f"}},
        {"no Items keeps the columns", true, R"(<Table><Inverted><Cell type="7" /></Inverted></Table>)", kTranColumns},
    };
    WithProgram([&] {
        for (const Case& c : cases) {
            // A new document for each case, so that every list is read over the default columns
            // and not over the result of the case before.
            CGuiDoc doc;
            CGuiTran* view = c.tran ? doc.m_tranGuiTran : doc.m_freqGuiTran;
            Load(view, c.table);
            EXPECT_EQ(ItemNames(view), c.names) << c.name;
            // This case also carries an inverted cell of type 7, which must be dropped even though
            // the columns stay.
            if (std::string(c.name) == "no Items keeps the columns") {
                EXPECT_TRUE(view->m_inverted.empty());
            }
        }
        // Widths out of range come into 0.5 .. 1000 row heights; NaN is 4.
        CGuiDoc doc;
        CGuiTran* view = doc.m_tranGuiTran;
        // Minus infinity is still ordered and so clamps to the lower limit, 0.5. NaN compares
        // false with both limits, so it needs a value of its own.
        Load(view, R"(<Table><Items><Item name="left" width="nan" /><Item name="right" width="1e300" />)"
                   R"(<Item name="min" width="0.1" /><Item name="max" width="-inf" /></Items></Table>)");
        EXPECT_EQ(view->GetTableItem(0)->m_width, 4);
        EXPECT_EQ(view->GetTableItem(1)->m_width, 1000);
        EXPECT_EQ(view->GetTableItem(2)->m_width, 0.5);
        EXPECT_EQ(view->GetTableItem(3)->m_width, 0.5);
    });
}

TEST(GuiTran, TheRunListIsReadOnlyWithSampleDataAndItsBadRecordsSkipped)
{
    WithProgram([] {
        // Five records of which three are good: id -1 is refused, and the second id 3 is refused
        // as a duplicate, leaving ids 0, 3 and 5. The last name is percent-encoded and must read
        // as "b<c".
        const std::string list = R"(<StorageList><Storage name="Run" id="0" out="true" />)"
                                 R"(<Storage name="a" id="3" out="false" /><Storage name="bad" id="-1" />)"
                                 R"(<Storage name="again" id="3" /><Storage name="b%3cc" id="5" /></StorageList>)";
        CGuiDoc plain;
        Load(plain.m_tranGuiTran, list);
        // With the save options untouched, the list is ignored and no run is marked as shown,
        // hence -1.
        EXPECT_EQ(plain.m_doc->m_tran->GetStorageSize(), 0);
        EXPECT_EQ(plain.m_tranGuiTran->m_shownRun, -1);

        CGuiDoc withData;
        // Bit 2 of the save options stands for the transient samples and bit 4 for the AC samples.
        // With 2 alone the transient view takes the list and the AC view, given the same text,
        // does not.
        withData.m_saveOptions = 2;
        Load(withData.m_tranGuiTran, list);
        CTran* store = withData.m_doc->m_tran;
        ASSERT_EQ(store->GetStorageSize(), 3);
        EXPECT_EQ(store->GetStorageAt(1)->name.str(), "a");
        EXPECT_FALSE(store->GetStorageAt(1)->shown);
        EXPECT_EQ(store->GetStorageAt(2)->id, 5);
        EXPECT_EQ(store->GetStorageAt(2)->name.str(), "b<c");
        EXPECT_EQ(withData.m_tranGuiTran->m_shownRun, 0);
        // The AC view takes its list only with the AC samples.
        Load(withData.m_freqGuiTran, list);
        EXPECT_EQ(withData.m_doc->m_freq->GetStorageSize(), 0);

        // Written back only with the samples, an empty list included.
        CXMLNode node("Tran");
        withData.m_tranGuiTran->SerializeGuiTran(&node);
        CXMLNode* written = node.GetNode("StorageList", 0);
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(written->GetNodeCount(), 3);
        CXMLNode freq("Freq");
        withData.m_freqGuiTran->SerializeGuiTran(&freq);
        EXPECT_EQ(freq.GetNode("StorageList", 0), nullptr);
        // 6 is 2 + 4, so the AC samples are now included. The AC view has no runs, yet must write
        // a StorageList node with no children, where with 2 alone it wrote none.
        withData.m_saveOptions = 6;
        CXMLNode empty("Freq");
        withData.m_freqGuiTran->SerializeGuiTran(&empty);
        ASSERT_NE(empty.GetNode("StorageList", 0), nullptr);
        EXPECT_EQ(empty.GetNode("StorageList", 0)->GetNodeCount(), 0);
        EXPECT_FALSE(withData.m_tranGuiTran->SerializeGuiTran(nullptr));
    });
}

// Colours repeat after eight places: trace 7 gets colour 7, trace 8 gets 8 - 8 = 0 and trace 9
// gets 1. Ten traces are made so that the wrap is reached.
TEST(GuiTran, NewPrefsRecoloursTracesByTheirPlace)
{
    WithProgram([] {
        CGuiDoc doc;
        CTraces* traces = doc.m_doc->m_tran->m_traces;
        for (int i = 0; i < 10; ++i) {
            auto* t = new CTrace(traces);
            t->m_color = 1;
            traces->Add(t);
        }
        // With false the traces keep their colour, here the 1 set above; only true recolours them.
        doc.m_tranGuiTran->NewPrefs(false);
        EXPECT_EQ(traces->At(9)->m_color, 1u);
        doc.m_tranGuiTran->NewPrefs(true);
        EXPECT_EQ(traces->At(0)->m_color, TranTraceColor[0]);
        EXPECT_EQ(traces->At(7)->m_color, TranTraceColor[7]);
        EXPECT_EQ(traces->At(8)->m_color, TranTraceColor[0]);
        EXPECT_EQ(traces->At(9)->m_color, TranTraceColor[1]);
    });
}

// One single-screen run of the document, stopped at its end.
void RunOnce(CGuiDoc& doc)
{
    doc.m_tranMode = 0;
    doc.StartTran(0, true);
    // qWaitFor keeps handling events while it waits, up to 20 seconds, so the run can report its
    // end. On a timeout the ASSERT leaves only this helper, before StopTran.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Paused(doc); }, 20000));
    guitest::ModalRecorder boxes;
    doc.StopTran(true);
}

// The rms the engine gives for a data set over the view's interval.
double EngineRms(CGuiTran* view, CData* data)
{
    // The measurement has to be calculated over the interval before GetDataVar can give it. The
    // interval comes from the window settings, so CursorsChanged must have been called after any
    // cursor move.
    data->CalcTranData(false, view->m_winSettings->m_left, view->m_winSettings->m_right);
    // Starting from NAN makes later comparisons fail if no value is delivered, since a NaN is
    // neither near nor greater than anything.
    double value = NAN;
    EXPECT_TRUE(data->GetDataVar(mvRMS, 0, &value));
    return value;
}

// The text a table cell shows when painted wide enough.
std::string CellText(CGuiTran* view, int col, int row)
{
    // What the canvas records is not looked at. Painting comes first because the text is then read
    // from the cell itself.
    ui::RecordingCanvas canvas;
    view->TableDrawCell(&canvas, col, row, TRect{0, 0, 2000, 20});
    const STableCell* cell = view->GetTableCell(col, row);
    return cell ? cell->text.str() : std::string("no cell");
}

// Searches the header row, row 0, from column 1 on, since column 0 holds the row names. Gives -1
// if the name is absent, so callers check for a result above 0 before using it.
int Column(CGuiTran* view, const char* name)
{
    for (int c = 1; c < view->m_cols; ++c)
        if (view->GetTableCell(c, 0)->text.str() == name)
            return c;
    return -1;
}

// The counterpart of Column: looks down column 0 for a row name, skipping the header row, with -1
// for not found.
int Row(CGuiTran* view, const char* name)
{
    for (int r = 1; r < view->m_rows; ++r)
        if (view->GetTableCell(0, r)->text.str() == name)
            return r;
    return -1;
}

// A math trace made as the settings window makes one: the editor bound to
// the view for a new trace, filled by fill, and on OK a Math trace of its
// values added to the document.
CTrace* AddMathTrace(CGuiDoc& doc, const std::function<void(TTraceOperEditForm&)>& fill)
{
    TTraceOperEditForm& form = *TraceOperEditForm;
    form.InitTraceOperEdit(doc.m_tranGuiTran, nullptr);
    const int result = guitest::ShowAnd(&form, [&] {
        fill(form);
        // Brings the action states up to date with the fields just filled in. Qt ignores a mouse
        // click on a disabled button, so a stale OK button would leave the form open.
        ui::UpdateActionsNow();
        QTest::mouseClick(form.OkBtn, Qt::LeftButton);
    });
    if (result != ui::mrOk)
        return nullptr;
    // The form is shared and will be bound again for the next trace, so its values are copied into
    // the new trace. This happens before AddTrace, which receives the expression separately.
    auto* t = new CTrace(doc.m_doc->m_tran->m_traces);
    t->m_function = form.m_function;
    t->m_range = form.m_range;
    t->m_left = form.m_left;
    t->m_right = form.m_right;
    t->m_tc = form.m_timeConstant;
    t->m_window = form.m_window;
    doc.AddTrace(t, ttMath, 0, form.m_expression);
    return t;
}

TEST(GuiTranProgram, AStoredRunComparesWithTheNextAndSurvivesASave)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        // Declared outside the inner block so that the file outlives the first document, which is
        // destroyed before the file is opened again.
        guitest::TempFile file("stored.zq9");
        {
            CGuiDoc doc;
            ASSERT_TRUE(guitest::ReadEngine(doc, guitest::Fixture("Lib_rc.zq9")));
            ASSERT_NE(doc.HTTPAddTrace("V", "C1", true), nullptr);
            CGuiTran* view = doc.m_tranGuiTran;
            RunOnce(doc);
            // "Add Run to storage" with a name typed into its dialog.
            int asked = 0;
            {
                // The handler is in force only for this block. Dialogs other than the rename form
                // are cancelled and not counted, so asked ends at 1 only if the name was requested
                // exactly once.
                ui::ScopedModalHandler typing([&](const ui::ModalRequest& r) {
                    if (r.className != QStringLiteral("TRenameForm"))
                        return ui::mrCancel;
                    ++asked;
                    // The dialog must propose "Run1" before the test replaces it with "first", the
                    // name looked for in the table and in the reopened file.
                    EXPECT_EQ(RenameForm->Edit->text().toStdString(), "Run1");
                    RenameForm->Edit->setText(QStringLiteral("first"));
                    return ui::mrOk;
                });
                EXPECT_EQ(view->AddRunToStorage(true, "", false), 1);
            }
            EXPECT_EQ(asked, 1);
            // A shorter second run: the interval reaches past its end.
            doc.m_doc->screen = 5e-3;
            RunOnce(doc);

            doc.OpenTran(true, false);
            ASSERT_NE(doc.m_tranWin, nullptr);
            view->m_tableShown = true;
            // With m_interval at 0 the measuring interval follows the cursors. Assigning m_pos
            // only stores a number; CursorsChanged passes it on, so it comes after both positions
            // are set.
            view->m_winSettings->m_interval = 0;
            view->m_cursor1->m_pos = 1e-3;
            view->m_cursor2->m_pos = 8e-3;
            view->CursorsChanged(1);
            view->GetTableItem(9)->m_enabled = false;  // no "freq"
            view->ShowStorage(smAll);
            // Row 0 is the header; row 2 is the current run and row 3 the stored one, which
            // carries the run's name after a colon.
            ASSERT_EQ(view->m_rows, 4);
            EXPECT_EQ(view->GetTableCell(0, 2)->text.str(), "V(C1)");
            EXPECT_EQ(view->GetTableCell(0, 3)->text.str(), "V(C1):first");
            const int rms = Column(view, "rms");
            ASSERT_GT(rms, 0);
            CTrace* trace = doc.m_doc->m_tran->m_traces->At(0);
            const double current = EngineRms(view, trace->GetData(0));
            const double stored = EngineRms(view, trace->GetData(1));
            // If both runs had the same rms, the cell checks below could not tell a swapped or
            // repeated row from a correct one.
            EXPECT_GT(std::fabs(current - stored), 0.01);  // two different runs
            view->CalcTran(false);
            // Compared as text, with the engine's value put through the same formatting and digit
            // count as the table, so rounding cannot cause a difference.
            EXPECT_EQ(CellText(view, rms, 2), sprintf3(current, TableDataDigits).str());
            EXPECT_EQ(CellText(view, rms, 3), sprintf3(stored, TableDataDigits).str());

            // Adds the transient samples to what is saved and keeps the other options. Without
            // this bit the list of stored runs is not written.
            doc.m_saveOptions |= 2;
            ASSERT_TRUE(doc.SaveGuiDoc(file.path.c_str())) << doc.m_error.str();
        }
        CGuiDoc reopened;
        ASSERT_TRUE(reopened.OpenGuiDoc(file.path.c_str(), false)) << reopened.m_error.str();
        CTran* store = reopened.m_doc->m_tran;
        // Two entries: the current run at 0 and "first" at 1.
        ASSERT_EQ(store->GetStorageSize(), 2);
        EXPECT_EQ(store->GetStorageAt(1)->name.str(), "first");
        CTrace* trace = store->m_traces->At(0);
        ASSERT_NE(trace->GetData(1), nullptr);
        // Shows that the stored run's samples came back and not merely its entry in the list.
        EXPECT_GT(trace->GetData(1)->m_count, 900);
        EXPECT_FALSE(reopened.m_tranGuiTran->GetTableItem(9)->m_enabled);
        EXPECT_EQ(reopened.m_tranGuiTran->m_storageMode, smAll);
    });
}

TEST(GuiTranProgram, MathTracesFromTheEditorFollowTheRunAndTheCursors)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        ASSERT_TRUE(guitest::ReadEngine(doc, guitest::Fixture("Lib_rc.zq9")));
        CTrace* vc = doc.HTTPAddTrace("V", "C1", true);
        ASSERT_NE(vc, nullptr);
        CGuiTran* view = doc.m_tranGuiTran;
        RunOnce(doc);
        view->m_tableShown = true;
        view->m_winSettings->m_interval = 0;
        view->m_cursor1->m_pos = 1e-3;
        view->m_cursor2->m_pos = 8e-3;
        view->CursorsChanged(1);

        // For a measurement type, the expression is only the operand, "V(C1)", while the type and
        // range travel in their own fields. For "Function" below, the typed formula itself is the
        // expression.
        CTrace* rms = AddMathTrace(doc, [](TTraceOperEditForm& f) {
            Pick(f.TypeComboBox, "RMS");
            Pick(f.TraceComboBox, "V(C1)");
            Pick(f.RangeComboBox, "Cursors");
        });
        ASSERT_NE(rms, nullptr);
        CTrace* twice = AddMathTrace(doc, [](TTraceOperEditForm& f) {
            Pick(f.TypeComboBox, "Function");
            f.FunctionComboBox->setEditText(QStringLiteral("2*V(C1)"));
            Pick(f.RangeComboBox, "All data");
        });
        ASSERT_NE(twice, nullptr);
        EXPECT_EQ(rms->m_expr.str(), "V(C1)");
        EXPECT_EQ(twice->m_expr.str(), "2*V(C1)");

        // The RMS over the cursors is the table's rms of V(C1).
        auto level = [](CTrace* t) {
            // Reads the first point of a trace. If there is no data, y stays NAN and the
            // comparisons using it fail.
            double x = 0, y = NAN;
            const CData* d = t->GetData(0);
            EXPECT_TRUE(d && d->GetDataAt(0, &x, &y, false));
            return y;
        };
        // The table is rebuilt and recalculated before its column and row are looked up, as two
        // traces were added since the run.
        view->InitTable();
        view->CalcTran(false);
        const int column = Column(view, "rms"), row = Row(view, "V(C1)");
        ASSERT_GT(column, 0);
        ASSERT_GT(row, 0);
        EXPECT_EQ(sprintf3(level(rms), TableDataDigits).str(), CellText(view, column, row));
        EXPECT_NEAR(level(rms), EngineRms(view, vc->GetData(0)), 1e-6);

        // The Function stands at twice V(C1) wherever it has a point, and
        // has one at every sample of V(C1).
        const CData* source = vc->GetData(0);
        const CData* made = twice->GetData(0);
        ASSERT_NE(made, nullptr);
        EXPECT_GE(made->m_count, source->m_count);
        // First direction: at each point of the made trace, the source is evaluated at the same x,
        // which need not be one of its own samples, and doubled.
        for (int i = 0; i < made->m_count; ++i) {
            double x, y, v;
            made->GetDataAt(i, &x, &y, false);
            ASSERT_TRUE(vc->GetData(0)->GetDataPoint(x, &v, false)) << x;
            ASSERT_NEAR(y, 2 * v, 1e-12) << x;
        }
        // Second direction: every 97th source sample must have a point of the made trace at its
        // own x. The first loop alone would miss samples that were left out.
        for (int i = 0; i < source->m_count; i += 97) {
            double x, y;
            source->GetDataAt(i, &x, &y, false);
            const int k = made->Find(x);
            ASSERT_GE(k, 0);
            double mx, my;
            made->GetDataAt(k, &mx, &my, false);
            EXPECT_NEAR(mx, x, 1e-15) << i;
        }

        // A finished cursor move recomputes the RMS.
        const double before = level(rms);
        // The interval shrinks from 1..8 ms to 1..3 ms. The level must first differ clearly from
        // the old one and then match the engine's rms over the new interval, with no new run in
        // between.
        view->m_cursor2->m_pos = 3e-3;
        view->CursorsChanged(1);
        EXPECT_GT(std::fabs(level(rms) - before), 0.01);
        EXPECT_NEAR(level(rms), EngineRms(view, vc->GetData(0)), 1e-6);
    });
}

TEST(GuiTranProgram, SavedDataOpensFromTheCommandLine)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile out("out.zqt");
        // Made with new so that it can be deleted before the saved file is opened.
        auto* doc = new CGuiDoc;
        ASSERT_TRUE(guitest::ReadEngine(*doc, guitest::Fixture("Lib_rc.zq9")));
        ASSERT_NE(doc->HTTPAddTrace("V", "C1", true), nullptr);
        RunOnce(*doc);
        CData* run = doc->m_doc->m_tran->m_traces->At(0)->GetData(0);
        ASSERT_NE(run, nullptr);
        // Two numbers for each point. The samples are copied out now because the document that
        // holds them is gone by the time of the comparison.
        std::vector<double> expected(static_cast<size_t>(run->m_count) * 2);
        run->Copy(expected.data());

        // "Save data" with every trace checked, the file chosen in its dialog.
        SaveTracesForm->m_guiTran = doc->m_tranGuiTran;
        // One handler answers two nested requests. The form's own request clicks Save, and that
        // click raises the file dialog, which comes back here and is given the output path. The
        // form's view must be set before ShowModal.
        ui::ScopedModalHandler answers([&](const ui::ModalRequest& r) {
            if (r.widget == SaveTracesForm) {
                SaveTracesForm->show();
                SaveTracesForm->SaveBtn->click();
                SaveTracesForm->hide();
                return SaveTracesForm->ModalResult();
            }
            return guitest::ChooseFile(r, out.path);
        });
        EXPECT_EQ(SaveTracesForm->ShowModal(), ui::mrOk);
        delete doc;

        // Counted relative to what is already open, so documents the program holds from before do
        // not matter.
        const int before = MainForm->m_guiDocs->Count();
        MainForm->ProcessCommandLine({QString::fromStdString(out.path)});
        ASSERT_EQ(MainForm->m_guiDocs->Count(), before + 1);
        CGuiDoc* opened = MainForm->m_activeGuiDoc;
        ASSERT_NE(opened, nullptr);
        CTraces* traces = opened->m_doc->m_tran->m_traces;
        ASSERT_EQ(traces->GetSize(), 1);
        EXPECT_EQ(traces->At(0)->GetTraceName().str(), "Copy of V(C1)");
        // The samples read from the file are found under index -1, while those of the run above
        // were under 0.
        CData* read = traces->At(0)->GetData(-1);
        ASSERT_NE(read, nullptr);
        std::vector<double> got(static_cast<size_t>(read->m_count) * 2);
        read->Copy(got.data());
        EXPECT_EQ(got, expected);  // bit for bit
    });
}

}  // namespace gui_tran_test
