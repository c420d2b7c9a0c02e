#include "GuiTest.h"

#include "AW.h"
#include "Calc.h"
#include "CallLog.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Curs.h"
#include "Doc.h"
#include "Tran.h"
#include "EditCmp.h"
#include "ElemWin.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "Wire.h"
#include "Ground.h"
#include "Element.h"
#include "Main.h"
#include "MessageBox.h"
#include "ParamListFrame.h"
#include "Pcts.h"
#include "Pict.h"
#include "Preferences.h"
#include "Sheet.h"
#include "Sheets.h"
#include "ToolWin.h"
#include "TranThread.h"
#include "TranWin.h"
#include "WinSettings.h"
#include "Variable.h"

#include <QComboBox>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <array>

#include <filesystem>

#include <stdexcept>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_doc_test {

using guitest::WithProgram;

// Adds a variable and looks it up again by the id that the list returns. A text beginning with "="
// is stored unparsed as the formula, its sign included, for a later evaluation; other text goes
// through SetFormulaTxt. So "=2*X1" is kept as written, while "5" is handed over as a value. The
// text must not be null, as its first character is read.
CCmp* AddVariable(CGuiDoc& doc, const char* name, const char* value)
{
    auto* v = static_cast<CVariable*>(doc.m_doc->m_cmps->GetCmp(doc.m_doc->m_cmps->AddVariable(name)));
    if (value[0] == '=')
        v->val.m_formula = value;
    else
        v->val.SetFormulaTxt(value);
    return v;
}

TEST(GuiDoc, ANewDocumentHasItsDefaults)
{
    WithProgram([] {
        // These program-wide settings have to be in place before the document is constructed,
        // since the constructor takes its author, organization, library path and logic levels from
        // them.
        DocAuthor = "A. Author";
        DocOrganization = "Lab";
        AppLib = "/opt/lib/";
        LogicalLow = 0.5;
        LogicalHigh = 3.3;
        LogicalThreshold = 1.6;
        CGuiDoc doc;
        EXPECT_EQ(doc.m_sheets->GetCount(), 1);
        EXPECT_EQ(doc.m_sheets->GetSheet(-1)->m_name.str(), "Sheet1");
        ASSERT_EQ(doc.GetAWSize(), 1);
        EXPECT_DOUBLE_EQ(doc.GetAW(0)->m_ratio, 1.0);
        EXPECT_EQ(doc.m_title.str(), "No title");
        EXPECT_EQ(doc.m_revision.str(), "1.0");
        EXPECT_EQ(doc.m_project.str(), "Unknown");
        EXPECT_EQ(doc.m_author.str(), "A. Author");
        EXPECT_EQ(doc.m_organization.str(), "Lab");
        // The clock cannot be fixed, so only the shape is checked: two-digit groups with a
        // four-digit year, then the time to the second.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                        .match(QString::fromStdString(doc.m_created.str()))
                        .hasMatch())
            << doc.m_created.str();
        EXPECT_EQ(doc.m_modifiedTime, doc.m_created);
        // An event that started out set would let the first wait on it return at once.
        for (CEvent* e : {doc.m_pauseEvent, doc.m_continueEvent, doc.m_notifyEvent, doc.m_finishedEvent})
            EXPECT_FALSE(e->IsSet());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^zq\\d+$"))
                        .match(QString::fromStdString(doc.m_doc->m_doc_name.str()))
                        .hasMatch());
        EXPECT_EQ(doc.m_doc->m_libraries.str(), "/opt/lib/");
        EXPECT_DOUBLE_EQ(doc.m_doc->low, 0.5);
        EXPECT_DOUBLE_EQ(doc.m_doc->high, 3.3);
        EXPECT_DOUBLE_EQ(doc.m_doc->thr, 1.6);
        EXPECT_TRUE(doc.m_tranTableSettings->m_floating);
        EXPECT_TRUE(doc.m_freqTableSettings->m_floating);
        EXPECT_EQ(doc.m_dcSettings->m_kind, 14);
        EXPECT_FALSE(doc.m_modified);
        EXPECT_TRUE(doc.m_backupPending);
    });
}

TEST(GuiDoc, AnEngineDocumentWithoutAPartIsNeverListed)
{
    WithProgram([] {
        for (int part = 0; part < 4; ++part) {
            // Replaces the way the constructor gets its engine document. The hook runs twice in
            // each round, once for the direct construction and once for CreateNewDoc, so it has to
            // build a fresh document per call. The part number is captured by value because the
            // hook stays stored after the loop variable is gone.
            CGuiDoc::s_newDoc = [part] {
                auto* d = new CDoc;
                // The destructor frees what is left; the solver goes with
                // its components, so take them out together.
                switch (part) {
                case 0:
                    d->m_calc->ClearCalc();
                    delete d->m_cmps;
                    // The null pointer makes the part count as missing and also keeps the
                    // destructor from freeing it a second time.
                    d->m_cmps = nullptr;
                    break;
                case 1:
                    d->m_calc->ClearCalc();
                    delete d->m_calc;
                    d->m_calc = nullptr;
                    break;
                case 2:
                    delete d->m_tran;
                    d->m_tran = nullptr;
                    break;
                default:
                    delete d->m_freq;
                    d->m_freq = nullptr;
                    break;
                }
                return d;
            };
            // The constructor itself throws; CreateNewDoc below has to turn the same failure into
            // a false result and leave the list and the active document as they were.
            EXPECT_THROW(CGuiDoc(), std::runtime_error);
            const int before = MainForm->m_guiDocs->Count();
            EXPECT_FALSE(MainForm->CreateNewDoc());
            EXPECT_EQ(MainForm->m_guiDocs->Count(), before);
            EXPECT_EQ(MainForm->m_activeGuiDoc, nullptr);
        }
        // The hook is static and would outlive this test, so it is reset to the normal creation.
        // The count of one afterwards confirms that none of the failed documents was listed.
        CGuiDoc::s_newDoc = nullptr;
        ASSERT_TRUE(MainForm->CreateNewDoc());
        EXPECT_EQ(MainForm->m_guiDocs->Count(), 1);
    });
}

TEST(GuiDoc, IsSimRunningByMask)
{
    WithProgram([] {
        CGuiDoc doc;
        // Declared after the document, so it is destroyed first; the document's pointer to it has
        // to be cleared before the end of the test.
        TToolWinForm dcWin(nullptr, &doc, doc.m_dcSettings);
        // The mask selects what to ask about: 1 the transient run, 2 the AC run, 4 the sweep or
        // the chirp, 8 the DC sweep, and -1 all of them. A transient run counts only with both a
        // thread and the running flag, so a paused one answers false. A DC sweep counts only with
        // both its window and that window's thread.
        const struct {
            bool tranThread, tranRunning, freq, sweep, chirp, dcWin, dcThread;
            int mask;
            bool answer, runningAfter;
        } cases[] = {
            {true, true, false, false, false, false, false, 1, true, true},
            {true, false, false, false, false, false, false, 1, false, false},
            {false, true, false, false, false, false, false, 1, false, false},  // stale flag cleared
            {false, false, true, false, false, false, false, 1, false, false},
            {false, false, true, false, false, false, false, 2, true, false},
            {false, false, false, true, false, false, false, 4, true, false},
            {false, false, false, false, true, false, false, 4, true, false},
            {false, false, false, false, true, false, false, 2, false, false},
            {false, false, false, false, false, false, true, 8, false, false},  // window closed
            {false, false, false, false, false, true, false, 8, false, false},
            {false, false, false, false, false, true, true, 8, true, false},
            {false, false, false, false, false, true, true, -1, true, false},
            {false, false, false, false, false, false, false, -1, false, false},
        };
        // Never started: stopping it joins nothing.
        CTranThread neverStarted(&doc);
        // Every pointer is assigned in each round, null included, so nothing is left over from the
        // row before.
        for (const auto& c : cases) {
            doc.m_tranThread = c.tranThread ? &neverStarted : nullptr;
            doc.m_tranRunning = c.tranRunning;
            doc.m_freqThread = c.freq ? guitest::IdleThread<CFreqThread>(doc) : nullptr;
            doc.m_freqSweepThread = c.sweep ? guitest::IdleThread<CFreqSweepThread>(doc) : nullptr;
            doc.m_freqChirpThread = c.chirp ? guitest::IdleThread<CFreqChirpThread>(doc) : nullptr;
            doc.m_dcWin = c.dcWin ? &dcWin : nullptr;
            dcWin.m_dcThread = c.dcThread ? guitest::IdleThread<CTranDCThread>(doc) : nullptr;
            EXPECT_EQ(doc.IsSimRunning(c.mask), c.answer) << "mask " << c.mask;
            // Asking can change the flag: running without a thread is stale and gets reset. In the
            // other rows it keeps its value.
            EXPECT_EQ(doc.m_tranRunning, c.runningAfter) << "mask " << c.mask;
        }
        // The never-started thread and the window are locals that go before the document does, so
        // it must not still point at them.
        doc.m_tranThread = nullptr;
        doc.m_freqThread = nullptr;
        doc.m_freqSweepThread = nullptr;
        doc.m_freqChirpThread = nullptr;
        dcWin.m_dcThread = nullptr;
        doc.m_dcWin = nullptr;
    });
}

TEST(GuiDoc, ADestroyedWindowLeavesItsSlot)
{
    WithProgram([] {
        CGuiDoc doc;
        // Neither null settings nor a slot that is already empty may upset the call.
        doc.DestroyGuiDocForm(nullptr);
        doc.m_cirWin = nullptr;
        doc.DestroyGuiDocForm(doc.m_cirSettings);

        // The windows are locals, so the call may only empty the slot and must not delete the
        // window.
        TTranWinForm tran(nullptr, &doc);
        TToolWinForm dc(nullptr, &doc, doc.m_dcSettings);
        doc.m_tranWin = &tran;
        doc.m_dcWin = &dc;
        // The slot is found by the settings object that belongs to the window, not by the window
        // itself.
        doc.DestroyGuiDocForm(doc.m_tranSettings);
        doc.DestroyGuiDocForm(doc.m_dcSettings);
        EXPECT_EQ(doc.m_tranWin, nullptr);
        EXPECT_EQ(doc.m_dcWin, nullptr);
    });
}

TEST(GuiDoc, TheCloseQuery)
{
    WithProgram([] {
        AppBeep = true;
        int beeps = 0;
        // The handler counts beeps instead of sounding them; the previous one is kept and put back
        // at the end of the test.
        auto previous = ui::SetBeepHandler([&] { ++beeps; });
        // A running script, AC run or DC sweep refuses the close before the save question is
        // reached, which is why the modified rows among them show only the "Close" box. A
        // transient thread does not refuse; it is stopped. The text after "ZQ9|" is left empty
        // because the question contains the document's name, known only at run time.
        const struct {
            const char* name;
            bool script, acThread, tranThread, dcSweep, modified;
            int answer;  // of the save question
            bool saved;  // whether the main window's save can write the file
            bool result;
            const char* box;  // caption and text of the one box shown, or none
        } cases[] = {
            {"script", true, false, false, false, true, 0, false, false, "Close|Cannot close: script is running"},
            {"AC", false, true, false, false, true, 0, false, false, "Close|Cannot close: simulation is running"},
            {"DC sweep", false, false, false, true, false, 0, false, false,
             "Close|Cannot close: simulation is running"},
            {"idle", false, false, false, false, false, 0, false, true, nullptr},
            {"running idle", false, false, true, false, false, 0, false, true, nullptr},
            {"cancel", false, false, false, false, true, ui::mrCancel, false, false, "ZQ9|"},
            {"no", false, false, false, false, true, ui::mrNo, false, true, "ZQ9|"},
            {"yes, saved", false, false, true, false, true, ui::mrYes, true, true, "ZQ9|"},
            {"yes, not saved", false, false, false, false, true, ui::mrYes, false, false, "ZQ9|"},
        };
        for (const auto& c : cases) {
            CGuiDoc doc;
            TToolWinForm dc(nullptr, &doc, doc.m_dcSettings);
            m_script_running = c.script;
            doc.m_freqThread = c.acThread ? guitest::IdleThread<CFreqThread>(doc) : nullptr;
            // Never started: stopping it joins nothing.
            doc.m_tranThread = c.tranThread ? new CTranThread(&doc) : nullptr;
            // The window is attached in every row, so only its thread decides whether a DC sweep
            // is running.
            doc.m_dcWin = &dc;
            dc.m_dcThread = c.dcSweep ? guitest::IdleThread<CTranDCThread>(doc) : nullptr;
            doc.m_modified = c.modified;
            guitest::TempFile temp("close.zq9");
            // A folder that does not exist makes the save fail.
            const std::string file = c.saved ? temp.path : std::string("/nonexistent-folder/close.zq9");
            doc.m_doc->m_doc_file = file.c_str();
            MainForm->m_calls->Clear();
            beeps = 0;
            bool result;
            // Read before the query, so the expected question uses the name the document had when
            // it was asked.
            const std::string name = doc.m_doc->m_doc_name.str();
            {
                // Gives the same answer to each box shown, including the error box after a failed
                // save. It lives only in this block, so it no longer answers once the checks on
                // the boxes are done.
                guitest::ModalRecorder boxes(c.answer);
                result = doc.GuiDocMainCloseQuery();
                if (!c.box) {
                    EXPECT_TRUE(boxes.Shown().empty()) << c.name;
                } else {
                    // A save that fails says so in a box of its own.
                    const bool saveFails = c.answer == ui::mrYes && !c.saved;
                    // With Yes and a path that cannot be written there are two boxes, the question
                    // and then the error; otherwise a row that shows a box shows exactly one.
                    ASSERT_EQ(boxes.Shown().size(), saveFails ? 2u : 1u) << c.name;
                    if (saveFails) {
                        EXPECT_EQ(boxes.Shown()[1].caption, "Save") << c.name;
                    }
                    const QStringList expected = QString::fromUtf8(c.box).split('|');
                    EXPECT_EQ(boxes.Shown()[0].caption, expected[0]) << c.name;
                    if (expected[0] == "ZQ9")
                        EXPECT_EQ(boxes.Shown()[0].text.toStdString(),
                                  "Do you want to save the changes you made to " + name + " ?")
                            << c.name;
                    else
                        EXPECT_EQ(boxes.Shown()[0].text, expected[1]) << c.name;
                }
            }
            EXPECT_EQ(result, c.result) << c.name;
            // One beep per box: none for the idle rows, two for "yes, not saved", one for the
            // rest.
            EXPECT_EQ(beeps, c.box ? (c.answer == ui::mrYes && !c.saved ? 2 : 1) : 0) << c.name;  // error boxes beep too
            EXPECT_EQ(doc.m_tranThread, nullptr) << c.name;  // stopped
            // The file may appear only in the row that answers Yes with a writable path.
            EXPECT_EQ(std::filesystem::exists(file), c.answer == ui::mrYes && c.saved) << c.name;
            m_script_running = false;
            doc.m_freqThread = nullptr;
            // Deleting null does nothing, so this frees the thread only if the query did not stop
            // it.
            delete doc.m_tranThread;
            doc.m_tranThread = nullptr;
            dc.m_dcThread = nullptr;  // a stand-in, nothing to stop
            doc.m_dcWin = nullptr;
        }
        // A script's exit command closes without a question.
        CGuiDoc doc;
        // Without the exit flag this change would bring up the save question, and no recorder is
        // in place here to answer it.
        doc.m_modified = true;
        MainForm->m_exitByCommand = true;
        EXPECT_TRUE(doc.GuiDocMainCloseQuery());
        MainForm->m_exitByCommand = false;
        ui::SetBeepHandler(previous);
    });
}

TEST(GuiDoc, TheNodeCheckNumbersOnAcrossSheets)
{
    WithProgram([] {
        CGuiDoc doc;
        doc.m_sheets->AddSheet("Second");
        CCmps* cmps = doc.m_doc->m_cmps;
        // R1 is drawn on the second sheet, between a ground and a free
        // end; R2 is drawn nowhere and keeps the numbers of its file.
        CCmp* r1 = cmps->AddCmp("R_R");
        CCmp* r2 = cmps->AddCmp("R_R");
        r1->CreateCmpNodes(2);
        r2->CreateCmpNodes(2);
        // Starting numbers that differ from the later result, so that a check without numbering
        // can be told from one that numbers.
        r1->m_nodes = {4, 7};
        r2->m_nodes = {0, 9};
        CPcts* second = doc.m_sheets->GetSheet(1)->m_pcts;
        auto* symbol = new CElement;
        symbol->m_cmp = r1;
        symbol->m_id = r1->m_id;
        symbol->m_elem_type = r1->m_type;
        symbol->m_p = {2, 2};
        second->AddPct(symbol);
        // Asks the symbol for its pin position and places the ground and the wire relative to it,
        // so the test does not depend on the symbol's measurements. The wire runs from the pin to
        // the ground one unit away; the other pin stays free.
        const TPoint left = symbol->GetPctPinPoint(0);
        second->AddPct(new CGround({left.x, left.y + 1}, 1));
        second->AddPct(new CWire(left, {left.x, left.y + 1}));
        auto* picked = new CPict(2);
        // Selected on purpose: the check has to clear selections.
        picked->m_selected = true;
        second->AddPct(picked);
        // An old message, which the check has to remove before adding its own.
        doc.AddMessage("Not connected");

        // Without numbering the pins keep what they have.
        const std::array<bool, 4> warnings = CirWarning;
        CirWarning[2] = true;  // "Floating pin" is off by default
        // The second argument decides whether pins are renumbered. Although the first one is 0,
        // the pin on sheet 1 is still checked.
        doc.DoDotsVerifyNodes(0, false);
        // Put back at once, so the later checks run with the program's own settings again.
        CirWarning = warnings;
        EXPECT_EQ(r1->m_nodes, (std::vector<int>{4, 7}));
        EXPECT_FALSE(picked->m_selected);
        // The old message is gone and only the free pin is reported, as the left one reaches the
        // ground through the wire.
        ASSERT_EQ(doc.GetMessagesCount(), 1);
        EXPECT_EQ(doc.GetMessageW(0)->source, r1->m_name);
        EXPECT_EQ(doc.GetMessageW(0)->text, AnsiString("Floating pin"));
        EXPECT_EQ(doc.GetMessageW(0)->sheet, 1);

        // Numbering grounds the left pin and gives the free one a number
        // above those R2 keeps (10 went to the left pin before the ground
        // took it).
        doc.DoDotsVerifyNodes(1, true);
        EXPECT_EQ(r1->m_nodes, (std::vector<int>{0, 11}));
        EXPECT_EQ(r2->m_nodes, (std::vector<int>{0, 9}));
        // No transient thread exists, so nothing has to be told about the new numbers and this bit
        // stays clear.
        EXPECT_EQ(doc.m_doc->m_calc->cont_mask & 4, 0);

        // While a run is paused the rebuild at continue must take the new
        // numbers.
        doc.m_tranThread = guitest::IdleThread<CTranThread>(doc);
        // A thread that is present with the running flag off is how a paused run looks to the
        // document.
        doc.m_tranRunning = false;
        doc.DoDotsVerifyNodes(0, true);
        EXPECT_EQ(doc.m_doc->m_calc->cont_mask & 4, 4);
        doc.m_tranThread = nullptr;
    });
}

TEST(GuiDoc, TheVariablesPicture)
{
    WithProgram([] {
        CGuiDoc doc;
        // Kind 1 shows the variables and is rewritten by UpdatePictVars; kind 2 is plain text and
        // has to keep what it holds.
        auto* pict = new CPict(1);
        auto* text = new CPict(2);
        doc.m_sheets->GetSheet(0)->m_pcts->AddPct(pict);
        doc.m_sheets->GetSheet(0)->m_pcts->AddPct(text);
        doc.UpdatePictVars();
        EXPECT_EQ(pict->m_text.str(), "No variables");
        EXPECT_EQ(text->m_text.str(), "Enter text");

        AddVariable(doc, "X1", "5");
        AddVariable(doc, "X2", "=2*X1");
        doc.UpdatePictVars();
        // The value of X2 is taken from GetMainValue, so the check does not fix how numbers are
        // formatted. Each variable ends with its own line break, the last one too.
        EXPECT_EQ(pict->m_text.str(), "X1=5\r\nX2=" + doc.GetMainValue(doc.m_doc->m_cmps->GetCmp("X2"), false, 0).str() +
                                          "\r\n");
        // The formula shown: its text begins with "=", so no second one.
        pict->m_value_formula = 1;
        doc.UpdatePictVars();
        // The stored "=2*X1" directly follows the name, giving "X2=2*X1" and not "X2==2*X1". X1
        // has no formula and still shows its value.
        EXPECT_EQ(pict->m_text.str(), "X1=5\r\nX2=2*X1\r\n");
    });
}

TEST(GuiDoc, EditingASymbol)
{
    WithProgram([] {
        CGuiDoc doc;
        // Three resistors for the three outcomes: no custom shape, a custom shape, and a custom
        // shape that is encrypted. Only the second can be edited.
        CCmp* plain = doc.m_doc->m_cmps->AddCmp("R_R");
        CCmp* custom = doc.m_doc->m_cmps->AddCmp("R_R");
        custom->m_custom_shape = true;
        CCmp* protectedCmp = doc.m_doc->m_cmps->AddCmp("R_R");
        protectedCmp->m_custom_shape = true;
        protectedCmp->m_encrypted = true;
        CSheet* sheet = doc.m_sheets->GetSheet(-1);
        // Starts as true, so the false read after the first call must have been written by it.
        bool isCustom = true;
        // With the first argument false the call only answers whether editing is possible and
        // opens no dialog.
        EXPECT_FALSE(doc.EditCmp(false, protectedCmp->m_id, false, &isCustom));
        EXPECT_FALSE(isCustom);
        EXPECT_FALSE(doc.EditCmp(false, plain->m_id, false, &isCustom));
        EXPECT_FALSE(doc.EditCmp(false, -1, false, &isCustom));  // nothing selected
        EXPECT_TRUE(doc.EditCmp(false, custom->m_id, false, &isCustom));
        EXPECT_TRUE(isCustom);

        // While the cursor is in mode 2 both asking and editing are refused. The null pointer
        // shows that the custom flag need not be requested.
        sheet->m_curs->m_mode = 2;
        EXPECT_FALSE(doc.EditCmp(false, custom->m_id, false, nullptr));
        EXPECT_FALSE(doc.EditCmp(true, custom->m_id, false, nullptr));
        sheet->m_curs->m_mode = 0;
        m_script_running = true;
        EXPECT_FALSE(doc.EditCmp(false, custom->m_id, false, &isCustom));
        // The refusal comes from the script and not from the shape, so the flag still says custom.
        EXPECT_TRUE(isCustom);
        m_script_running = false;
        // One kind of run per round: transient, AC, then chirp. Each alone is enough to refuse.
        for (int r = 0; r < 3; ++r) {
            doc.m_tranThread = r == 0 ? guitest::IdleThread<CTranThread>(doc) : nullptr;
            doc.m_tranRunning = r == 0;
            doc.m_freqThread = r == 1 ? guitest::IdleThread<CFreqThread>(doc) : nullptr;
            doc.m_freqChirpThread = r == 2 ? guitest::IdleThread<CFreqChirpThread>(doc) : nullptr;
            EXPECT_FALSE(doc.EditCmp(false, custom->m_id, false, nullptr)) << r;
        }
        // The last round leaves its chirp thread in place; it has to go, or the edits below would
        // be refused.
        doc.m_tranThread = nullptr;
        doc.m_freqThread = nullptr;
        doc.m_freqChirpThread = nullptr;

        // Cancel changes nothing; OK rebuilds and selects the component.
        {
            guitest::ModalRecorder cancel(ui::mrCancel);
            // Returns true although the dialog was cancelled: the result says that the edit could
            // be offered, not that it was accepted.
            EXPECT_TRUE(doc.EditCmp(true, custom->m_id, true, nullptr));
        }
        // The form keeps what it was opened with, here the component and the third argument as its
        // option.
        EXPECT_EQ(EditCmpForm->m_cmp, custom);
        EXPECT_TRUE(EditCmpForm->m_option);
        EXPECT_FALSE(doc.m_modified);
        auto* symbol = new CPict(4);
        symbol->m_id = custom->m_id;
        symbol->m_cmp = custom;
        sheet->m_pcts->AddPct(symbol);
        // Nothing is attached to this ground, so the junction check after the edit has something
        // to report.
        sheet->m_pcts->AddPct(new CGround({9, 9}, 1));
        // Forgets earlier calls, so the list compared below holds only what the accepted edit
        // caused.
        ElemWinForm->m_calls.Clear();
        {
            guitest::ModalRecorder ok(ui::mrOk);
            EXPECT_TRUE(doc.EditCmp(true, custom->m_id, false, nullptr));
            EXPECT_EQ(ok.Shown().size(), 1u);
        }
        EXPECT_TRUE(doc.m_modified);
        // The edit sets this bit even though no run is paused here.
        EXPECT_EQ(doc.m_doc->m_calc->cont_mask & 4, 4);
        // The whole list is compared, so an additional call or a different order fails as well.
        EXPECT_EQ(ElemWinForm->m_calls.Calls(),
                  (std::vector<std::string>{"Update", "Update", "SelectElem " + std::to_string(custom->m_id),
                                            "SelectElem " + std::to_string(custom->m_id)}))
            << "the sheet follows its selected symbol, then the document";
        // Painting of the parameter frame has to be allowed again once the edit is over.
        EXPECT_FALSE(ElemWinForm->ParamFrame->m_noPaint);
        // The junction check ran: the lone ground is reported.
        ASSERT_EQ(doc.GetMessagesCount(), 1);
        EXPECT_EQ(doc.GetMessageW(0)->source, AnsiString("Ground"));
        EXPECT_TRUE(symbol->m_selected);
    });
}

TEST(GuiDoc, ADeletedACSourceIsForgotten)
{
    WithProgram([] {
        CGuiDoc doc;
        CCmp* v = doc.m_doc->m_cmps->AddCmp("V_V");
        ASSERT_TRUE(doc.SetSource(true, v->m_id, nullptr));
        // With the source still present, this call must leave the choice alone; it is the
        // counterpart to the call after the deletion.
        doc.CmpModified();
        EXPECT_EQ(doc.m_doc->id, v->m_id);
        // Deletes straight from the component list, so it is the next CmpModified that has to
        // notice the source is gone.
        doc.m_doc->m_cmps->DeleteCmp(v->m_id);
        doc.CmpModified();
        EXPECT_EQ(doc.m_doc->id, 0);
    });
}

TEST(GuiDoc, SweepNames)
{
    WithProgram([] {
        CGuiDoc doc;
        // Fills a new box on each call and returns its entries in order, so no entry can remain
        // from an earlier state.
        auto items = [&] {
            QComboBox box;
            doc.FillDropDownCmps(&box);
            QStringList list;
            for (int i = 0; i < box.count(); ++i)
                list << box.itemText(i);
            return list;
        };
        ElemWinForm->m_selectedId = -1;
        // With no component selected and no variables the list still has one entry, a blank one.
        EXPECT_EQ(items(), QStringList{QString()});
        CCmp* r = doc.m_doc->m_cmps->AddCmp("R_R");
        AddVariable(doc, "k", "2");
        ElemWinForm->m_selectedId = r->m_id;
        // The selected resistor gives its parameter as "R1.R", followed by the variable; the blank
        // entry is gone.
        EXPECT_EQ(items(), (QStringList{"R1.R", "k"}));
        m_script_running = true;
        // While a script runs the box stays entirely empty, without even the blank entry, although
        // the resistor is still selected.
        EXPECT_TRUE(items().isEmpty());
        m_script_running = false;
        // The element window is shared by the program, so the selection is undone before the test
        // ends.
        ElemWinForm->m_selectedId = -1;
    });
}

}  // namespace gui_doc_test
