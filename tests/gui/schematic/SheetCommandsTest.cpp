/*
 * Runs the sheet's editing commands on real documents and checks what they leave behind: objects,
 * components, cursor, undo steps, status line and painted overlay. Most tests build a sheet with
 * the helpers, which add objects without an undo step, then call a command and compare text
 * snapshots or single fields. Commands with a leading flag report whether they could act when it
 * is false and act when it is true. Dialogs are answered by handlers that live for one scope, and
 * preferences and the script flag are globals that the fixture resets after each test.
 */
#include "Sheet.h"

#include "CirWin.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Curs.h"
#include "Doc.h"
#include "Element.h"
#include "ElemSet.h"
#include "EnterImage.h"
#include "EnterText.h"
#include "FormulaValue.h"
#include "Globals.h"
#include "Ground.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "LabelDot.h"
#include "LabelName.h"
#include "PaintBox.h"
#include "Param.h"
#include "Pct.h"
#include "PctTestSupport.h"
#include "Pcts.h"
#include "Pict.h"
#include "Preferences.h"
#include "Sheets.h"
#include "editor/ShownWin.h"
#include "VC.h"
#include "Wire.h"
#include "xml.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace sheet_commands_test {

using guitest::WithProgram;

class SheetCommands : public pcttest::DefaultPreferences {
protected:
    // The script flag and the preferences outlive a test. Resetting them here rather than in the
    // test bodies also covers a test that leaves early through a failed ASSERT.
    void TearDown() override
    {
        m_script_running = false;
        SetDefaultPreferences(0, 0);
        SetDefaultPreferences(1, 0);
    }
};

// The sheet's objects as "Pcts" XML, one line per object and sorted (an
// undo may bring them back in another order), and the components.
std::string Snapshot(CGuiDoc& doc)
{
    CSheet* sheet = doc.GetSheet(-1);
    CXMLNode root("Pcts");
    // With m_store set, the Serialize calls write into the node instead of reading from it.
    root.m_store = true;
    sheet->m_pcts->SerializePcts(&root, doc.m_doc->m_cmps, false);
    std::vector<std::string> lines;
    for (int i = 0; i < root.GetNodeCount(); ++i) {
        AnsiString text;
        root.GetNode(i)->WriteToString(text);
        lines.push_back(text.str());
    }
    // Only the objects are sorted. The components below stay in list order, so an undo that
    // restored them in another order would change the snapshot.
    std::sort(lines.begin(), lines.end());
    std::string s;
    for (const std::string& l : lines)
        s += l + "\n";
    CXMLNode cmps("Cmps");
    cmps.m_store = true;
    doc.m_doc->m_cmps->SerializeCmps(&cmps);
    AnsiString text;
    cmps.WriteToString(text);
    return s + text.str();
}

// Undo identities as a loaded sheet gives them.
void Number(CSheet* sheet)
{
    // Arranging comes first so that the numbers follow the arranged list. The counter is advanced
    // before each use, so it ends at the last number given and new objects can continue from
    // there.
    sheet->m_pcts->ArrangePcts();
    for (CPct* p : sheet->m_pcts->m_list)
        p->m_undo_id = ++sheet->m_pcts->m_last_undo_id;
}

// Adds a component and its symbol directly to the lists, so neither the undo count nor the
// modified flag changes and a test can measure the command alone.
CElement* AddSymbol(CGuiDoc& doc, const char* type, TPoint p, bool selected = true)
{
    CElement* e = pcttest::Symbol(doc.m_doc->m_cmps->AddCmp(type), p);
    e->m_selected = selected;
    doc.GetSheet(-1)->m_pcts->AddPct(e);
    return e;
}

CPict* AddPicture(CGuiDoc& doc, int type, TPoint pct, bool selected = true)
{
    auto* p = new CPict(type);
    p->m_p = p->m_p1 = pct;
    p->m_selected = selected;
    // An image picture needs a bitmap to remain on the sheet: the image dialog's command removes
    // one whose bitmap was taken away.
    if (type == PCT_PICT_IMAGE)
        p->SetImage(std::make_unique<ui::TBitmap>(4, 3));
    doc.GetSheet(-1)->m_pcts->AddPct(p);
    return p;
}

// Joins the names of the actions in the undo step at m_undoIndex, such as "edit_pct edit_pct" for
// two changed objects. Without a step there the result is empty.
std::string LastStepKinds(CGuiDoc& doc)
{
    std::string s;
    if (CXMLNode* step = doc.m_undo->GetNode(doc.m_undoIndex))
        for (int i = 0; i < step->GetNodeCount(); ++i)
            s += (s.empty() ? "" : " ") + step->GetNode(i)->m_name.str();
    return s;
}

// The text of parameter k as entered, not its value. The cast is unchecked, so k must be within
// the list and name a formula parameter.
AnsiString FirstParamText(CCmp* cmp, int k = 0)
{
    CParam* p = cmp->GetParamsList();
    return static_cast<CFormula*>(p[k].m_ptr)->m_text;
}

using pcttest::ShownWin;

TEST_F(SheetCommands, PlacingTakesTheDefaultValueOfItsType)
{
    WithProgram([] {
        CirElemC = "1n";
        CirElemL = "3u";
        CirElemVd = "0.77";
        // L_CL appears twice because both of its first two parameters must take the inductor
        // default. D_ZS is a diode type that must not take the value meant for D_D.
        const struct {
            const char* type;
            int param;
            const char* text;  // null: as a new component of the type has it
        } cases[] = {{"C_C", 0, "1n"}, {"L_CL", 0, "3u"}, {"L_CL", 1, "3u"}, {"D_D", 0, "0.77"}, {"D_ZS", 0, nullptr}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.type);
            CGuiDoc doc;
            CSheet* sheet = doc.GetSheet(-1);
            // SetElem hangs the type on the cursor and Place puts it down there. The null canvas
            // means that nothing is painted.
            sheet->m_curs->SetElem(c.type);
            sheet->Place(nullptr);
            ASSERT_EQ(doc.m_doc->m_cmps->GetCount(), 1);
            CCmp* placed = doc.m_doc->m_cmps->GetAt(0);
            if (c.text) {
                EXPECT_EQ(FirstParamText(placed, c.param).str(), c.text);
            } else {
                // A component made outside a document shows the type's own text, so the test does
                // not have to repeat that value.
                CCmps fresh(nullptr);
                EXPECT_EQ(FirstParamText(placed).str(), FirstParamText(fresh.AddCmp(c.type)).str());
                EXPECT_NE(FirstParamText(placed).str(), "0.77");
            }
        }
    });
}

// The cursor goes to the marked pin pointing away from the body, ready for
// wiring; a type without one leaves it at the body centre in select mode.
TEST_F(SheetCommands, AfterPlacingTheCursorSitsOnTheMarkedPin)
{
    WithProgram([] {
        // A resistor is two steps long: placed at (5,5) it leaves the cursor at (7,5) in direction
        // 0 and at (5,7) in direction 1. The 45-degree type ends with direction -1, which stands
        // for none.
        const struct {
            const char* type;
            int dir;
            TPoint cursor;
            int cursorDir;
            int mode;
        } cases[] = {{"R_R", 0, {7, 5}, 0, 1}, {"R_R", 1, {5, 7}, 1, 1}, {"_R_R45", 0, {6, 5}, -1, 0}};
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.dir));
            CGuiDoc doc;
            CSheet* sheet = doc.GetSheet(-1);
            sheet->m_curs->m_p = {5, 5};
            sheet->m_curs->m_dir = c.dir;
            // Starting from mode 1 makes the 0 expected for the last case a change made by Place
            // and not a leftover.
            sheet->m_curs->m_mode = 1;
            sheet->m_curs->SetElem(c.type);
            const std::string before = Snapshot(doc);
            const int steps = doc.m_undoCount;
            sheet->Place(nullptr);
            // Placing uses up the element on the cursor, so a second call would have nothing to
            // place.
            EXPECT_EQ(sheet->m_curs->m_elem, nullptr);
            ASSERT_EQ(sheet->m_pcts->GetCount(PCT_CMP, -1), 1);
            CPct* e = sheet->GetPct(0);
            EXPECT_TRUE(pcttest::Same(e->m_p, {5, 5}));
            EXPECT_TRUE(e->m_selected);
            EXPECT_FALSE(e->m_drag_image);
            // The symbol finds its component through this id, so the two have to agree right after
            // placing.
            EXPECT_EQ(e->m_id, doc.m_doc->m_cmps->GetAt(0)->m_id);
            EXPECT_EQ(pcttest::Text(sheet->m_curs->m_p), pcttest::Text(c.cursor));
            EXPECT_EQ(sheet->m_curs->m_dir, c.cursorDir);
            EXPECT_EQ(sheet->m_curs->m_mode, c.mode);
            EXPECT_TRUE(doc.m_modified);

            // The new component and its symbol share one step. Two steps would leave a component
            // without a symbol after a single undo.
            EXPECT_EQ(doc.m_undoCount, steps + 1);
            const std::string after = Snapshot(doc);
            ASSERT_TRUE(doc.Undo(true, true));
            EXPECT_EQ(Snapshot(doc), before);
            EXPECT_EQ(doc.m_doc->m_cmps->GetCount(), 0);
            // The second argument picks the way: true undoes, false redoes.
            ASSERT_TRUE(doc.Undo(true, false));
            EXPECT_EQ(Snapshot(doc), after);
        }
    });
}

// Each command on a real sheet is one undo step; undo gives back the
// objects as they were and redo as the command left them.
TEST_F(SheetCommands, EachCommandIsOneUndoStepThatUndoAndRedoReplay)
{
    WithProgram([] {
        using Setup = std::function<void(CGuiDoc&)>;
        using Command = std::function<bool(CSheet*)>;
        // Answers Cancel to dialogs for which a case sets no handler of its own. A new text or
        // variables picture must stay on the sheet even so.
        guitest::ModalRecorder cancel(ui::mrCancel);
        const auto resistor = [](CGuiDoc& doc) { AddSymbol(doc, "R_R", {4, 4}); };
        const auto rectangle = [](CGuiDoc& doc) {
            AddSymbol(doc, "R_R", {4, 4});
            doc.GetSheet(-1)->m_pcts->AddPct(new CWire({6, 4}, {6, 6}));
            CSheet* s = doc.GetSheet(-1);
            // The wire was added second, so it is at index 1. It has to be selected along with the
            // resistor, or the turn would leave it behind.
            s->m_pcts->GetAt(1)->m_selected = true;
            s->m_curs->m_keep_sel_frame = true;
            s->m_curs->m_sel_p0 = {3, 3};
            s->m_curs->m_sel_p1 = {7, 7};
            // The cursor is inside the frame because a rectangle selection is turned about it.
            s->m_curs->m_p = {5, 5};
        };
        const struct {
            const char* name;
            Setup setup;
            Command command;
        } cases[] = {
            {"dot", [](CGuiDoc&) {}, [](CSheet* s) { return !s->Connect(nullptr); }},
            {"ground", [](CGuiDoc&) {}, [](CSheet* s) {
                 // The case is judged by the ground found on the sheet, not by the return value of
                 // the call.
                 s->Ground(nullptr);
                 return s->m_pcts->GetCount(PCT_GND, -1) == 1;
             }},
            {"variant", resistor, [](CSheet* s) { return s->PlusMinus(nullptr, 1); }},
            {"view", [](CGuiDoc& doc) { AddSymbol(doc, "R_VCR", {4, 4}); },
             [](CSheet* s) { return s->SheetNextView(true, nullptr); }},
            {"rotate", resistor, [](CSheet* s) { return s->Rotate(true, nullptr, 1); }},
            {"mirror", resistor, [](CSheet* s) { return s->Mirror(true, nullptr, 1); }},
            {"rotate rectangle", rectangle, [](CSheet* s) { return s->Rotate(true, nullptr, 1); }},
            {"mirror rectangle", rectangle, [](CSheet* s) { return s->Mirror(true, nullptr, 0); }},
            {"text direction", resistor, [](CSheet* s) { return s->RotateText(true, nullptr); }},
            {"45 degrees", resistor, [](CSheet* s) { return s->Set45degrees(true, nullptr, nullptr); }},
            {"disable", resistor, [](CSheet* s) { return s->Enable(true, nullptr, false); }},
            {"new text", [](CGuiDoc&) {}, [](CSheet* s) { return s->EnterText(true, nullptr, 0); }},
            {"edit text",
             [](CGuiDoc& doc) {
                 AddPicture(doc, PCT_PICT_TEXT, {64, 64});
             },
             [](CSheet* s) {
                 // This handler takes over from the cancelling one until the lambda returns. It
                 // edits the picture the form works on, as a user would before pressing OK.
                 ui::ScopedModalHandler h([](const ui::ModalRequest&) {
                     EnterTextForm->m_pict->m_text = "Changed";
                     return ui::mrOk;
                 });
                 return s->EnterText(true, nullptr, 1);
             }},
            {"emptied text", [](CGuiDoc& doc) { AddPicture(doc, PCT_PICT_TEXT, {64, 64}); },
             [](CSheet* s) {
                 // Confirming an empty text deletes the picture, and that deletion has to be
                 // undoable as one step too.
                 ui::ScopedModalHandler h([](const ui::ModalRequest&) {
                     EnterTextForm->m_pict->m_text = "";
                     return ui::mrOk;
                 });
                 return s->EnterText(true, nullptr, 1) && s->IsEmpty();
             }},
            {"edit image", [](CGuiDoc& doc) { AddPicture(doc, PCT_PICT_IMAGE, {64, 64}); },
             [](CSheet* s) {
                 ui::ScopedModalHandler h([](const ui::ModalRequest&) {
                     EnterImageForm->m_pict->m_scale = 2.5;
                     return ui::mrOk;
                 });
                 return s->EnterImage(true, nullptr, 1);
             }},
            {"image dropped", [](CGuiDoc& doc) { AddPicture(doc, PCT_PICT_IMAGE, {64, 64}); },
             [](CSheet* s) {
                 // Dropping the bitmap and confirming removes the whole picture, as emptying a
                 // text does.
                 ui::ScopedModalHandler h([](const ui::ModalRequest&) {
                     EnterImageForm->m_pict->SetImage(nullptr);
                     return ui::mrOk;
                 });
                 return s->EnterImage(true, nullptr, 1) && s->IsEmpty();
             }},
            {"variables", [](CGuiDoc&) {}, [](CSheet* s) { return s->ShowVars(true, nullptr, 0); }},
            {"label",
             [](CGuiDoc&) {},
             [](CSheet* s) {
                 // The blanks around the name are typed on purpose, since the command has to cope
                 // with them.
                 ui::ScopedModalHandler h([](const ui::ModalRequest&) {
                     LabelNameForm->NameEdit->setText("  OUT ");
                     return ui::mrOk;
                 });
                 return s->Label(nullptr);
             }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            CGuiDoc doc;
            CSheet* sheet = doc.GetSheet(-1);
            // Set before the setup runs, so that the rectangle cases can move the cursor to their
            // own turning point.
            sheet->m_curs->m_p = {10, 10};
            c.setup(doc);
            // Undo looks objects up by these numbers, so they are given after the setup has added
            // its objects and before the command records anything.
            Number(sheet);
            const std::string before = Snapshot(doc);
            const int steps = doc.m_undoCount;
            EXPECT_TRUE(c.command(sheet));
            EXPECT_EQ(doc.m_undoCount, steps + 1);
            EXPECT_TRUE(doc.m_modified);
            const std::string after = Snapshot(doc);
            // Without this check a command that changed nothing would pass the undo and redo
            // comparisons below.
            EXPECT_NE(after, before);
            ASSERT_TRUE(doc.Undo(true, true));
            EXPECT_EQ(Snapshot(doc), before);
            ASSERT_TRUE(doc.Undo(true, false));
            EXPECT_EQ(Snapshot(doc), after);
        }
    });
}

TEST_F(SheetCommands, TheFortyFiveDegreeSwitchRecordsItsDirection)
{
    WithProgram([] {
        CGuiDoc doc;
        CSheet* sheet = doc.GetSheet(-1);
        CElement* r = AddSymbol(doc, "R_R", {4, 4});
        // Starts as true so that the false checked next must have been written by the call.
        bool on = true;
        ASSERT_TRUE(sheet->Set45degrees(false, nullptr, &on));
        EXPECT_FALSE(on);
        ASSERT_TRUE(sheet->Set45degrees(true, nullptr, nullptr));
        EXPECT_EQ(LastStepKinds(doc), "45_on");
        EXPECT_STREQ(r->m_cmp->m_type->id, "_R_R45");
        // The symbol keeps its own pointer to the type, which has to follow when the component
        // changes type, or it would go on drawing the old shape.
        EXPECT_EQ(r->m_elem_type, r->m_cmp->m_type);
        ASSERT_TRUE(sheet->Set45degrees(false, nullptr, &on));
        EXPECT_TRUE(on);
        ASSERT_TRUE(sheet->Set45degrees(true, nullptr, nullptr));
        // The recorded name tells the direction, since undoing a switch on and a switch off are
        // opposite changes.
        EXPECT_EQ(LastStepKinds(doc), "45_off");
        EXPECT_STREQ(r->m_cmp->m_type->id, "R_R");

        // A type without a 45-degree drawing, or two objects selected.
        AddSymbol(doc, "R_Pot", {10, 4}, false);
        // First the potentiometer is selected alone, which tests the type. Then the resistor joins
        // it, which tests the count, as one selected object is required.
        r->m_selected = false;
        sheet->GetPct(1)->m_selected = true;
        EXPECT_FALSE(sheet->Set45degrees(false, nullptr, &on));
        r->m_selected = true;
        EXPECT_FALSE(sheet->Set45degrees(false, nullptr, &on));
    });
}

TEST_F(SheetCommands, DisablingLeavesPicturesAlone)
{
    WithProgram([] {
        CGuiDoc doc;
        CSheet* sheet = doc.GetSheet(-1);
        CElement* r1 = AddSymbol(doc, "R_R", {4, 4});
        CElement* r2 = AddSymbol(doc, "R_R", {4, 8});
        CPict* text = AddPicture(doc, PCT_PICT_TEXT, {320, 320});
        // Nothing is disabled yet, so there is nothing to enable.
        EXPECT_FALSE(sheet->Enable(false, nullptr, true));
        ASSERT_TRUE(sheet->Enable(true, nullptr, false));
        EXPECT_TRUE(r1->m_disabled);
        EXPECT_TRUE(r2->m_disabled);
        EXPECT_FALSE(text->m_disabled);
        // Three objects were selected, but just the two symbols are recorded. A third entry would
        // mean the picture was touched.
        EXPECT_EQ(LastStepKinds(doc), "edit_pct edit_pct");
        // The command also clears the selection, which is why the loop below selects everything
        // again.
        EXPECT_EQ(sheet->m_pcts->GetSelectedCount(), 0);

        for (CPct* p : sheet->m_pcts->m_list)
            p->m_selected = true;
        // With both symbols disabled, disabling has no work left and enabling has. The selected
        // picture, which is still enabled, does not count as work.
        EXPECT_FALSE(sheet->Enable(false, nullptr, false));
        EXPECT_TRUE(sheet->Enable(false, nullptr, true));
        // Now the picture is the one selected object and is marked disabled, yet enabling is still
        // refused.
        text->m_disabled = true;
        for (CPct* p : {static_cast<CPct*>(r1), static_cast<CPct*>(r2)})
            p->m_selected = false;
        EXPECT_FALSE(sheet->Enable(false, nullptr, true));
    });
}

// Resistor (4,4)-(6,4), net label at (6,6) and a ground at (4,6) in the
// rectangle (3,3)-(7,6), the cursor at (5,5).
TEST_F(SheetCommands, TurningARectangleSelectionTurnsItAboutTheCursor)
{
    WithProgram([] {
        CGuiDoc doc;
        CSheet* sheet = doc.GetSheet(-1);
        CElement* r = AddSymbol(doc, "R_R", {4, 4});
        const int out = doc.m_doc->m_cmps->AddLabel("OUT");
        auto* label = new CLabelDot(doc.m_doc->m_cmps, out, {6, 6});
        auto* ground = new CGround({4, 6}, 1);
        // The casts give the list a single element type, because a braced list cannot deduce one
        // from two different pointer types.
        for (CPct* p : {static_cast<CPct*>(label), static_cast<CPct*>(ground)}) {
            p->m_selected = true;
            sheet->m_pcts->AddPct(p);
        }
        Number(sheet);
        // Used before each turn, because a rotation moves the frame and the second part needs the
        // same start as the first.
        auto setRect = [&] {
            sheet->m_curs->m_keep_sel_frame = true;
            sheet->m_curs->m_sel_p0 = {3, 3};
            sheet->m_curs->m_sel_p1 = {7, 6};
            sheet->m_curs->m_p = {5, 5};
        };
        setRect();
        ASSERT_TRUE(sheet->Rotate(true, nullptr, 1));
        // A quarter turn about (5,5) takes (x,y) to (10-y, x): the resistor goes from (4,4) to
        // (6,4), the label from (6,6) to (4,6) and the ground from (4,6) to (4,4).
        EXPECT_EQ(pcttest::Text(r->m_p), "6,4");
        EXPECT_EQ(r->m_dir, 1);
        EXPECT_EQ(pcttest::Text(label->m_p), "4,6");
        EXPECT_EQ(label->m_dir, 0);
        EXPECT_EQ(pcttest::Text(ground->m_p), "4,4");
        EXPECT_EQ(ground->m_dir, 2);
        // The corners (3,3) and (7,6) turn into (7,3) and (4,7). They are stored as upper left and
        // lower right again, which gives 4,3 and 7,7.
        EXPECT_EQ(pcttest::Text(sheet->m_curs->m_sel_p0) + " " + pcttest::Text(sheet->m_curs->m_sel_p1), "4,3 7,7");
        EXPECT_EQ(LastStepKinds(doc), "edit_pct edit_pct edit_pct");

        ASSERT_TRUE(doc.Undo(true, true));
        setRect();
        // Selected again so that the mirror starts from the full selection whatever the undo left
        // selected.
        for (CPct* p : sheet->m_pcts->m_list)
            p->m_selected = true;
        ASSERT_TRUE(sheet->Mirror(true, nullptr, 1));
        for (CPct* p : sheet->m_pcts->m_list)
            for (int k = 0; k < p->GetPctPinCount(); ++k) {
                // Mirroring happens within the frame, so no pin may leave it.
                const TPoint q = p->GetPctPinPoint(k);
                EXPECT_TRUE(q.x >= 3 && q.x <= 7 && q.y >= 3 && q.y <= 6) << pcttest::Text(q);
            }
        // Looked up afresh by its body centre, because undo may have put a new object in place of
        // the one r points to.
        CPct* symbol = sheet->GetPct(sheet->m_pcts->GetBody({5, 4}, PCT_CMP, false));
        ASSERT_NE(symbol, nullptr);
        // The mirror turns x into 10-x and keeps y. The resistor's origin moves from (4,4) to
        // (6,4) and its body now runs back to (4,4), so the frame stays as it was.
        EXPECT_EQ(pcttest::Text(symbol->m_p), "6,4");
        EXPECT_TRUE(symbol->m_mir);
        EXPECT_EQ(pcttest::Text(sheet->m_curs->m_sel_p0) + " " + pcttest::Text(sheet->m_curs->m_sel_p1), "3,3 7,6");
    });
}

// While an analysis runs, placing, labels, dots and grounds say so in the
// status line and change nothing.
TEST_F(SheetCommands, PlacingIsRefusedWhileAnAnalysisRuns)
{
    WithProgram([] {
        guitest::ModalRecorder modals;
        ShownWin w;
        CSheet* sheet = w.doc.GetSheet(-1);
        AddSymbol(w.doc, "R_R", {2, 2}, false);
        sheet->m_curs->m_p = {10, 10};
        // An idle thread object is enough for the document to count as running an analysis, so the
        // test does not depend on timing.
        w.doc.m_freqThread = guitest::IdleThread<CFreqThread>(w.doc);
        const struct {
            const char* name;
            std::function<void()> command;
        } cases[] = {
            {"place",
             [&] {
                 sheet->m_curs->SetElem("R_R");
                 sheet->Place(nullptr);
                 // A refused element stays on the cursor, ready to be placed once the analysis is
                 // over. It is cleared next so that it does not carry over into the other cases.
                 EXPECT_NE(sheet->m_curs->m_elem, nullptr);
                 sheet->m_curs->ClearElem();
             }},
            {"label", [&] { sheet->Label(nullptr); }},
            {"dot", [&] { sheet->Connect(nullptr); }},
            {"ground", [&] { sheet->Ground(nullptr); }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // The status line is emptied for each case, so the message found afterwards comes from
            // this command and not from the one before.
            w.doc.OutCirStatus("", false);
            const std::string before = Snapshot(w.doc);
            const int steps = w.doc.m_undoCount;
            c.command();
            EXPECT_EQ(Snapshot(w.doc), before);
            EXPECT_EQ(w.doc.m_undoCount, steps);
            // The panel puts a blank in front of its text, so an empty status reads as a single
            // blank.
            EXPECT_EQ(w.win->CirStatusPanel->text().toStdString(), std::string(" ") + kNotWhileRunning);
            EXPECT_EQ(w.win->CirStatusPanel->palette().color(QPalette::Window), QColor(255, 255, 0));
        }
        EXPECT_TRUE(modals.Shown().empty());
        // Ends the pretended run while the window and its document still exist.
        w.doc.m_freqThread = nullptr;
    });
}

// Unlike during an analysis, the refusal is silent: the status line stays empty and no dialog
// opens.
TEST_F(SheetCommands, NothingReactsWhileAScriptRuns)
{
    WithProgram([] {
        guitest::ModalRecorder modals;
        ShownWin w;
        CSheet* sheet = w.doc.GetSheet(-1);
        AddSymbol(w.doc, "R_R", {2, 2});
        sheet->m_curs->m_p = {10, 10};
        // A global, not a member of the document, so it would affect later tests if TearDown did
        // not clear it.
        m_script_running = true;
        w.doc.OutCirStatus("", false);
        const std::string before = Snapshot(w.doc);
        const std::function<bool()> commands[] = {
            [&] { return sheet->Label(nullptr); },
            [&] { return sheet->Connect(nullptr); },
            [&] { return sheet->Ground(nullptr); },
            [&] { return sheet->PlusMinus(nullptr, 1); },
            [&] { return sheet->Rotate(true, nullptr, 1); },
            [&] { return sheet->Mirror(true, nullptr, 1); },
            [&] { return sheet->RotateText(true, nullptr); },
            [&] { return sheet->Set45degrees(true, nullptr, nullptr); },
            [&] { return sheet->Enable(true, nullptr, false); },
            [&] { return sheet->EnterText(true, nullptr, 0); },
            [&] { return sheet->ShowVars(true, nullptr, 0); },
            [&] { return sheet->CirSheetFormat(true, nullptr); },
            [&] {
                sheet->m_curs->SetElem("R_R");
                const bool done = sheet->Place(nullptr);
                // Placing has two things to check at once. The lambda returns false, as the loop
                // expects, only when Place refused and the element is still on the cursor.
                const bool kept = sheet->m_curs->m_elem != nullptr;
                sheet->m_curs->ClearElem();
                return done || !kept;
            },
        };
        for (size_t i = 0; i < std::size(commands); ++i) {
            SCOPED_TRACE(i);
            EXPECT_FALSE(commands[i]());
            EXPECT_EQ(Snapshot(w.doc), before);
        }
        // Checked once for the whole list, since one step or change by a single command would be
        // enough to fail it.
        EXPECT_EQ(w.doc.m_undoCount, 0);
        EXPECT_FALSE(w.doc.m_modified);
        EXPECT_EQ(w.win->CirStatusPanel->text().toStdString(), " ");
        EXPECT_TRUE(modals.Shown().empty());
    });
}

TEST_F(SheetCommands, ALabelJoinsItsNetOrIsMadeFromTheDialogsName)
{
    WithProgram([] {
        // " out " finds the label OUT, so blanks and letter case do not matter. R1 belongs to a
        // resistor, so it can neither be joined nor created as a label.
        const struct {
            const char* name;
            int result;
            const char* text;
            int labelObjects;
            const char* joins;  // the component the label object shows
        } cases[] = {
            {"cancelled", ui::mrCancel, "NEW", 0, nullptr},
            {"existing label", ui::mrOk, " out ", 1, "OUT"},
            {"another component's name", ui::mrOk, "R1", 0, nullptr},
            {"empty name", ui::mrOk, "  ", 0, nullptr},
            {"new label", ui::mrOk, " NEW ", 1, "NEW"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            CGuiDoc doc;
            CSheet* sheet = doc.GetSheet(-1);
            AddSymbol(doc, "R_R", {2, 2}, false);
            doc.m_doc->m_cmps->AddLabel("OUT");
            sheet->m_curs->m_p = {10, 10};
            sheet->m_curs->m_mode = 1;
            // Fills in the fields even for the cancelled case, so that the answer alone decides
            // whether they are used.
            ui::ScopedModalHandler h([&](const ui::ModalRequest&) {
                LabelNameForm->NameEdit->setText(c.text);
                LabelNameForm->DescriptionMemo->setPlainText(" the output ");
                return c.result;
            });
            const int cmps = doc.m_doc->m_cmps->GetCount();
            // The return value, the modified flag and the change to mode 0 are the same in every
            // case, so they do not tell whether a label was made. The counts below do.
            EXPECT_TRUE(sheet->Label(nullptr));
            EXPECT_TRUE(doc.m_modified);
            EXPECT_EQ(sheet->m_curs->m_mode, 0);
            ASSERT_EQ(sheet->m_pcts->GetCount(PCT_LABEL, -1), c.labelObjects);
            const bool made = c.joins && std::string(c.joins) == "NEW";
            // Joining an existing net adds a label object but no component. Just the new name adds
            // both.
            EXPECT_EQ(doc.m_doc->m_cmps->GetCount(), cmps + (made ? 1 : 0));
            if (!c.joins)
                continue;
            CCmp* net = doc.m_doc->m_cmps->GetCmp(AnsiString(c.joins));
            ASSERT_NE(net, nullptr);
            // The label object must sit at the cursor point and carry the id of the net's
            // component.
            EXPECT_EQ(sheet->GetPct(sheet->m_pcts->GetLineGrid({10, 10}, PCT_LABEL, false))->m_id, net->m_id);
            // The dialog's description is trimmed and goes to a new label only. Joining must not
            // overwrite what the net already has.
            EXPECT_EQ(net->m_descr.str(), made ? "the output" : "");
        }
    });
}

TEST_F(SheetCommands, GroundsChainAlongTheCursorDirection)
{
    WithProgram([] {
        CGuiDoc doc;
        CSheet* sheet = doc.GetSheet(-1);
        sheet->m_curs->m_p = {5, 5};
        // Direction 1 points down, so each ground moves the cursor one step in y and the next one
        // lands below it.
        sheet->m_curs->m_dir = 1;
        for (int i = 0; i < 3; ++i)
            sheet->Ground(nullptr);
        std::string grounds;
        for (CPct* p : sheet->m_pcts->m_list)
            grounds += pcttest::Text(p->m_p) + "/" + std::to_string(p->m_dir) + " ";
        EXPECT_EQ(grounds, "5,5/1 5,6/1 5,7/1 ");
        // Three grounds starting at y 5 leave the cursor at 8, the next free place, and each is an
        // undo step of its own.
        EXPECT_EQ(pcttest::Text(sheet->m_curs->m_p), "5,8");
        EXPECT_EQ(doc.m_undoCount, 3);
    });
}

// A width of 0 or less in the preferences would give a picture no line.
TEST_F(SheetCommands, NewPicturesTakeAWidthOfAtLeastOne)
{
    WithProgram([] {
        guitest::ModalRecorder cancel(ui::mrCancel);
        const struct {
            int type;
            int width;
            int expected;
        } cases[] = {{PCT_PICT_TEXT, 0, 1}, {PCT_PICT_TEXT, 3, 3}, {PCT_PICT_VARS, -2, 1}, {PCT_PICT_VARS, 2, 2}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.type * 100 + c.width);
            // Both widths are set alike, so the expected value holds whichever of them a picture
            // type uses.
            CirPictLineWidth = CirWireWidth = c.width;
            CGuiDoc doc;
            CSheet* sheet = doc.GetSheet(-1);
            // The dialog is cancelled, yet the picture stays, and this is what lets its width be
            // read.
            ASSERT_TRUE(c.type == PCT_PICT_TEXT ? sheet->EnterText(true, nullptr, 0) : sheet->ShowVars(true, nullptr, 0));
            ASSERT_EQ(sheet->m_pcts->GetSize(), 1);
            EXPECT_EQ(static_cast<CPict*>(sheet->GetPct(0))->m_pict_width, c.expected);
            EXPECT_FALSE(sheet->GetPct(0)->m_selected);
        }
    });
}

// What the box shows over the sheet after a command is what a full
// repaint would show: the cursor once, where it now is.
TEST_F(SheetCommands, TheCursorOverlayMatchesAFullRepaintAfterACommand)
{
    WithProgram([] {
        using Command = std::function<bool(CSheet*, ui::TCanvas*)>;
        const Command place = [](CSheet* s, ui::TCanvas* c) {
            s->m_curs->SetElem("R_R");
            return s->Place(c);
        };
        const Command ground = [](CSheet* s, ui::TCanvas* c) { return s->Ground(c); };
        // The text case ends in "&& false" to discard the result, so the overlay left by the
        // command itself is compared and not one from a repaint.
        const struct {
            const char* name;
            bool wire;  // a wire runs through the cursor point
            Command command;
        } cases[] = {
            {"place", false, place},
            {"place over a wire", true, place},
            {"ground", false, ground},
            {"ground on a wire", true, ground},
            {"label", false, [](CSheet* s, ui::TCanvas* c) { return s->Label(c); }},
            {"dot", false, [](CSheet* s, ui::TCanvas* c) { return s->Connect(c); }},
            {"text", false, [](CSheet* s, ui::TCanvas* c) { return s->EnterText(true, c, 0) && false; }},
        };
        guitest::ModalRecorder cancel(ui::mrCancel);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ShownWin w;
            CSheet* sheet = w.doc.GetSheet(-1);
            sheet->m_curs->m_p = {2, 2};
            sheet->m_curs->m_dir = 0;
            if (c.wire)
                sheet->m_pcts->AddPct(new CWire({0, 2}, {8, 2}));
            // Paints the starting state first, so that the command has an old cursor on the
            // overlay to replace.
            w.win->DrawCir();
            {
                // The canvas belongs to this drawing object. The block closes it before the
                // overlay is read.
                ui::TPaintBox::Drawing d(*w.win->PaintBox);
                // A true result asks the caller for a full repaint, which is done here as the
                // window would do it.
                if (c.command(sheet, &d.Canvas()))
                    w.win->DrawCir();
            }
            const ui::Overlay& overlay = w.win->PaintBox->Overlays();
            // A copy, because overlay refers to the live list that the next DrawCir fills anew.
            // Comparing the reference with itself would prove nothing.
            const std::vector<ui::OverlayPrimitive> shown(overlay.begin(), overlay.end());
            // Two empty overlays would be equal as well, so the cursor must be there at all.
            EXPECT_FALSE(shown.empty());
            w.win->DrawCir();
            EXPECT_TRUE(shown == std::vector<ui::OverlayPrimitive>(overlay.begin(), overlay.end()));
        }
    });
}

TEST_F(SheetCommands, ZoomingFitsTheSheetOrTheSelectionRectangle)
{
    WithProgram([] {
        CGuiDoc doc;
        CSheet* sheet = doc.GetSheet(-1);
        // An empty sheet has no extent to fit, so the command is not available.
        EXPECT_FALSE(sheet->ZoomFitScreen(false, nullptr, 0));
        AddSymbol(doc, "R_R", {2, 2}, false);
        sheet->m_curs->m_p = {2, 2};
        // The last argument 1 asks for the selection rectangle, which does not exist until the
        // frame is switched on below.
        EXPECT_FALSE(sheet->ZoomFitScreen(false, nullptr, 1));
        // The objects (2,2)-(4,2) grown by a step: (1,1)-(5,3).
        ASSERT_TRUE(sheet->ZoomFitScreen(true, nullptr, 0));
        // The centre of (1,1)-(5,3) is (3,2).
        EXPECT_EQ(sheet->m_vc->m_center_x, 3);
        EXPECT_EQ(sheet->m_vc->m_center_y, 2);
        sheet->m_curs->m_keep_sel_frame = true;
        sheet->m_curs->m_sel_p0 = {10, 10};
        sheet->m_curs->m_sel_p1 = {20, 16};
        ASSERT_TRUE(sheet->ZoomFitScreen(true, nullptr, 1));
        // The frame (10,10)-(20,16) has its centre at (15,13). The resistor lies outside it and
        // must not pull the view towards itself.
        EXPECT_EQ(sheet->m_vc->m_center_x, 15);
        EXPECT_EQ(sheet->m_vc->m_center_y, 13);
    });
}

}  // namespace sheet_commands_test
