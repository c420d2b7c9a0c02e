// The schematic window's actions, menus and pop-ups: what each offers idle,
// during a run and while a script runs, and how keys reach the window that
// has the focus.

#include "CirWin.h"

#include "Action.h"
#include "Clipboard.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Curs.h"
#include "Doc.h"
#include "ElemSet.h"
#include "ElemWin.h"
#include "Element.h"
#include "FormulaValue.h"
#include "FreqThread.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "Main.h"
#include "Modal.h"
#include "PaintBox.h"
#include "Param.h"
#include "Pct.h"
#include "schematic/PctTestSupport.h"
#include "Pcts.h"
#include "Preferences.h"
#include "Print.h"
#include "Settings.h"
#include "Sheet.h"
#include "ShownWin.h"
#include "TranThread.h"
#include "TranWin.h"
#include "Utils.h"
#include "VC.h"
#include "xml.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QMdiArea>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace cir_win_actions_test {

using guitest::WithProgram;
using pcttest::ShownWin;

class CirWinActions : public pcttest::DefaultPreferences {
protected:
    // The flag is global. A fatal assertion can leave a test before its own reset, and later tests
    // would then find their actions disabled as if a script were running.
    void TearDown() override { m_script_running = false; }
};

// Looks the action up by name in the given window. The tests use the result at once, so the name
// has to exist; a wrong one is reported with its text.
ui::TAction* Act(TCirWinForm* w, const char* name)
{
    ui::TAction* a = w->FindAction(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
}

std::vector<QString> Titles(const QList<QAction*>& actions)
{
    std::vector<QString> titles;
    // text() returns a copy, so stripping the mnemonic marks leaves the menu itself unchanged:
    // "&File" is compared as "File".
    for (QAction* a : actions)
        titles.push_back(a->text().remove('&'));
    return titles;
}

// Selects every object of the active sheet.
void SelectAll(ShownWin& w)
{
    // A fatal assertion in a helper ends the helper, not the test that called it.
    ASSERT_TRUE(w.win->SelectAll(true));
}

TEST_F(CirWinActions, EachActionFollowsTheScriptAndRunRules)
{
    WithProgram([] {
        ShownWin w;
        w.Resistor({4, 4});
        SelectAll(w);
        // The selection and the filled clipboard come first: Delete, for one, is off without a
        // selection, and the table expects the edit actions to be on when idle.
        ASSERT_TRUE(w.win->EditCopy(true));
        // Enabled idle, during a run, while a script runs.
        const struct {
            const char* action;
            bool idle, run, script;
        } cases[] = {
            {"CirCursMoveAction", true, true, false},     {"CirCursLineAction", true, false, false},
            {"CirCursRectAction", true, true, false},     {"CirZoomInAction", true, true, false},
            {"CirFitScreenAction", true, true, false},    {"EditCopyAction", true, false, false},
            {"EditCutAction", true, false, false},        {"EditPasteAction", true, false, false},
            {"EditDeleteAction", true, false, false},     {"EditRotateRightAction", true, false, false},
            {"EditMirrorAction", true, false, false},     {"EditRotateTextAction", true, true, false},
            {"CirSelectAllAction", true, true, false},    {"CirDisableAction", true, false, false},
            {"CirAddTraceVAction", true, false, false},   {"CirImageCopyAction", true, false, false},
            {"CirPrintAction", true, false, false},       {"CirPreferencesAction", true, true, false},
            {"TransientSettingsAction", true, true, false}, {"LibrarySaveCmpAction", true, false, false},
            {"CirComponentsBarAction", true, true, true}, {"CirNotationAction", true, true, true},
            {"WinFloatAction", true, true, true},         {"Attr1Action", true, true, true},
        };
        // State 0 is idle, 1 an AC run, 2 a running script. The table has one column for each.
        for (int state = 0; state < 3; ++state) {
            // Setting m_freqThread is all it takes to count as a run here; the thread itself has
            // no analysis to do. States 0 and 2 clear it again.
            w.doc.m_freqThread = state == 1 ? guitest::IdleThread<CFreqThread>(w.doc) : nullptr;
            m_script_running = state == 2;
            // The enabled states are computed by an update. Without this call the checks would
            // read those of the state before.
            ui::UpdateActionsNow();
            for (const auto& c : cases) {
                const bool expected = state == 0 ? c.idle : state == 1 ? c.run : c.script;
                EXPECT_EQ(Act(w.win, c.action)->Enabled(), expected) << c.action << " in state " << state;
            }
        }
        // The run is taken away before the window and its document are destroyed at the end of the
        // scope.
        w.doc.m_freqThread = nullptr;
        m_script_running = false;
    });
}

TEST_F(CirWinActions, ZoomStopsAtItsLimitsAndTheToolsShowTheirMode)
{
    WithProgram([] {
        ShownWin w;
        // 128 and 1 are the limits: zooming in is off at the first and zooming out at the second.
        // 32 comes last because the step below starts from it.
        for (const int pitch : {128, 1, 32}) {
            w.View().m_size = pitch;
            ui::UpdateActionsNow();
            EXPECT_EQ(Act(w.win, "CirZoomInAction")->Enabled(), pitch < 128) << pitch;
            EXPECT_EQ(Act(w.win, "CirZoomOutAction")->Enabled(), pitch > 1) << pitch;
        }
        ASSERT_TRUE(Act(w.win, "CirZoomInAction")->Execute());
        EXPECT_GT(w.View().m_size, 32);

        ASSERT_TRUE(Act(w.win, "CirCursRectAction")->Execute());
        ui::UpdateActionsNow();
        // The tools exclude one another: choosing the rectangle also has to release the move tool.
        EXPECT_TRUE(Act(w.win, "CirCursRectAction")->Checked());
        EXPECT_FALSE(Act(w.win, "CirCursMoveAction")->Checked());
    });
}

TEST_F(CirWinActions, ComponentCommandsShowTheSelectedComponentsState)
{
    WithProgram([] {
        ShownWin w;
        // The type is chosen for its model: the next check makes sure that the component is a
        // subcircuit, which the reload and encrypt commands below work on.
        CCmp* sub = w.doc.m_doc->m_cmps->AddCmp("X_ZQ9");
        ASSERT_NE(sub, nullptr);
        ASSERT_EQ(sub->m_model, mn_SubCir);
        w.Sheet()->m_pcts->AddPct(pcttest::Symbol(sub, {4, 4}));
        w.Sheet()->m_pcts->ArrangePcts();
        SelectAll(w);
        ui::TAction* reload = Act(w.win, "CirReloadSubcirAction");
        ui::TAction* encrypt = Act(w.win, "CirEncryptAction");

        // Reload only while a transient run is paused.
        const struct {
            bool thread, running, visible;
        } runs[] = {{false, false, false}, {true, true, false}, {true, false, true}};
        for (const auto& r : runs) {
            w.doc.m_tranThread = r.thread ? guitest::IdleThread<CTranThread>(w.doc) : nullptr;
            w.doc.m_tranRunning = r.running;
            ui::UpdateActionsNow();
            EXPECT_EQ(reload->Visible(), r.visible) << r.thread << r.running;
        }
        ASSERT_TRUE(reload->Execute());
        // The command marks the component for reloading; the mark is what can be seen here, as no
        // real run is there to act on it.
        EXPECT_TRUE(sub->m_reload);
        w.doc.m_tranThread = nullptr;
        w.doc.m_tranRunning = false;

        ui::UpdateActionsNow();
        EXPECT_EQ(encrypt->Caption(), "Encrypt");
        EXPECT_FALSE(encrypt->Checked());
        // Encrypt is a switch: the first use turns the caption to Decrypt and checks the item, and
        // the item stays enabled so that the choice can be taken back.
        ASSERT_TRUE(encrypt->Execute());
        ui::UpdateActionsNow();
        EXPECT_EQ(encrypt->Caption(), "Decrypt");
        EXPECT_TRUE(encrypt->Checked());
        EXPECT_TRUE(encrypt->Enabled());
        // m_encrypted stands for a component that already is encrypted, unlike m_encrypt, the
        // user's choice. The item then shows the state but can no longer be used.
        sub->m_encrypted = true;
        ui::UpdateActionsNow();
        EXPECT_EQ(encrypt->Caption(), "Encrypted");
        EXPECT_TRUE(encrypt->Checked());
        EXPECT_FALSE(encrypt->Enabled());
        // A component stored encrypted takes no attachment.
        EXPECT_FALSE(Act(w.win, "CirAttachmentAction")->Visible());
        sub->m_encrypted = false;
        sub->m_encrypt = false;

        // A DLL component without a file to attach from.
        w.win->SelectAll(true);
        // The subcircuit is deleted so that the DLL component will be the single one selected; sub
        // is not used after this.
        w.doc.DeleteSelected(true);
        CCmp* dll = w.doc.m_doc->m_cmps->AddCmp("X_DLL");
        ASSERT_NE(dll, nullptr);
        w.Sheet()->m_pcts->AddPct(pcttest::Symbol(dll, {4, 4}));
        w.Sheet()->m_pcts->ArrangePcts();
        SelectAll(w);
        ui::UpdateActionsNow();
        ui::TAction* attach = Act(w.win, "CirAttachmentAction");
        EXPECT_TRUE(attach->Visible());
        EXPECT_EQ(attach->Caption(), "Attach DLL");
        // The item is offered for this kind of component but stays off, since no file is named
        // that could be attached.
        EXPECT_FALSE(attach->Enabled());
    });
}

TEST_F(CirWinActions, TheComponentSubmenusShowWithOneComponentInTheSelectionMode)
{
    WithProgram([] {
        ShownWin w;
        w.Resistor({4, 4});
        // The visibility is worked out when the Edit menu is opened, so the lambda makes that call
        // first and then reads it. It also holds the two submenus to the same answer.
        auto shown = [&] {
            w.win->EditMenuItemClick();
            // This is the visibility of the menu's entry, not whether the submenu is open on the
            // screen.
            const bool component = w.win->ComponentMenu->menuAction()->isVisible();
            EXPECT_EQ(w.win->AddTraceMenu->menuAction()->isVisible(), component);
            return component;
        };
        EXPECT_FALSE(shown());
        SelectAll(w);
        EXPECT_TRUE(shown());
        // Leaving mode 0 hides the submenus although a component had been selected. Mode 0 is set
        // again below, so the last check depends on the number of components alone.
        ASSERT_TRUE(w.win->SetCirCursMode(true, 1, nullptr));
        EXPECT_FALSE(shown());
        ASSERT_TRUE(w.win->SetCirCursMode(true, 0, nullptr));
        // With a second resistor the selection holds two components, and the submenus for a single
        // one disappear.
        w.Resistor({10, 4});
        SelectAll(w);
        EXPECT_FALSE(shown());
    });
}

TEST_F(CirWinActions, TabStepsTheDisplayModeAndDeleteDependsOnTheSelection)
{
    WithProgram([] {
        ShownWin w;
        QWidget* box = w.win->PaintBox;
        w.win->window()->activateWindow();
        // Keys go to the focus widget of the active window, so the window has to be active before
        // the paint box takes the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.win->window()));
        box->setFocus();
        const int mode = w.doc.m_displayMode;
        QTest::keyClick(box, Qt::Key_Tab);
        // Qt normally uses Tab to move the focus; here the sheet gets it. The four modes go round,
        // so mode 3 is followed by 0.
        EXPECT_EQ(w.doc.m_displayMode, (mode + 1) % 4);

        // Nothing selected: the key reaches the sheet, which places a dot.
        ui::UpdateActionsNow();
        EXPECT_FALSE(Act(w.win, "EditDeleteAction")->Enabled());
        QTest::keyClick(box, Qt::Key_Delete);
        EXPECT_EQ(w.Sheet()->m_pcts->GetCount(PCT_DOT, -1), 1);

        w.Resistor({8, 8});
        // The selection now takes in the dot placed above as well as the resistor, which is why
        // both counts have to be 0 after one Delete.
        SelectAll(w);
        QTest::keyClick(box, Qt::Key_Delete);
        EXPECT_EQ(w.Sheet()->m_pcts->GetCount(PCT_CMP, -1), 0);
        EXPECT_EQ(w.Sheet()->m_pcts->GetCount(PCT_DOT, -1), 0);

        // While placing, Delete cancels.
        w.Sheet()->m_curs->SetElem("R_R");
        // The resistor hangs on the cursor and is not yet part of the sheet. Delete has to drop it
        // there without placing it, so the component count stays 0.
        ASSERT_NE(w.Sheet()->m_curs->m_elem, nullptr);
        QTest::keyClick(box, Qt::Key_Delete);
        EXPECT_EQ(w.Sheet()->m_curs->m_elem, nullptr);
        EXPECT_EQ(w.Sheet()->m_pcts->GetCount(PCT_CMP, -1), 0);
    });
}

TEST_F(CirWinActions, TheRightButtonPopsUpTheMenuOfWhatIsUnderWay)
{
    WithProgram([] {
        ShownWin w;
        QWidget* box = w.win->PaintBox;
        // A component on the cursor calls for the element menu and mode 0 without one for the
        // general menu. In mode 4 the right button opens neither, written as a null menu.
        const struct {
            bool placing;
            int mode;
            QMenu* expected;
        } cases[] = {{true, 0, w.win->CirElemPopupMenu}, {false, 0, w.win->CirPopupMenu}, {false, 4, nullptr}};
        for (const auto& c : cases) {
            ASSERT_TRUE(w.win->SetCirCursMode(true, c.mode, nullptr));
            if (c.placing)
                w.Sheet()->m_curs->SetElem("R_R");
            QTest::mouseClick(box, Qt::RightButton, {}, QPoint(100, 100));
            for (QMenu* m : {w.win->CirElemPopupMenu, w.win->CirPopupMenu}) {
                // The menus open without blocking, so they can be looked at after the click. With
                // no expected menu, both have to be hidden.
                EXPECT_EQ(m->isVisible(), m == c.expected) << m->objectName().toStdString() << " mode " << c.mode;
                // An open menu would be counted in the next case and could take its click.
                m->hide();
            }
            w.Sheet()->m_curs->ClearElem();
        }
        EXPECT_EQ(Titles(w.win->SheetPopupMenu->actions()).front(), "Sheets...");
    });
}

TEST_F(CirWinActions, DockedTheMenusMergeAndEachWindowKeepsItsKeys)
{
    WithProgram([] {
        guitest::FreshDocuments();
        // Run through the main form, not through ShownWin, so that the windows are docked and
        // their menus go into the main form's bar.
        ASSERT_TRUE(MainForm->FileNewDoc());
        CGuiDoc* first = MainForm->m_activeGuiDoc;
        EXPECT_EQ(Titles(MainForm->menuBar()->actions()),
                  (std::vector<QString>{"File", "Edit", "View", "Schematic", "Transient", "AC", "Tools", "Window",
                                        "Help"}));
        ASSERT_TRUE(MainForm->FileNewDoc());
        CGuiDoc* second = MainForm->m_activeGuiDoc;
        ASSERT_NE(first, second);

        // Each has a resistor selected; the focused one's goes to the
        // clipboard.
        for (CGuiDoc* d : {first, second}) {
            CCmp* r = d->m_doc->m_cmps->AddCmp("R_R");
            d->GetSheet(-1)->m_pcts->AddPct(pcttest::Symbol(r, {4, 4}));
            d->GetSheet(-1)->m_pcts->ArrangePcts();
            ASSERT_TRUE(d->m_cirWin->SelectAll(true));
        }
        // New documents can give their first resistor the same name. Renaming the second one's
        // makes it possible to tell from the copied text which window was copied.
        const AnsiString secondName = second->m_doc->m_cmps->GetAt(0)->m_name;
        second->m_doc->m_cmps->GetAt(0)->m_name = "Rsecond";
        // Emptied first, so that text from an earlier copy cannot pass for the result of this key.
        ui::SetClipboardText("");
        // The second document was created last and would have the focus; the first is brought
        // forward to show that the key follows the focus.
        first->m_cirWin->ShowForm();
        first->m_cirWin->PaintBox->setFocus();
        QTest::keyClick(first->m_cirWin->PaintBox, Qt::Key_C, Qt::ControlModifier);
        const AnsiString copied = ui::GetClipboardText();
        // Pos counts from 1 and returns 0 when the text is not found, so "not 0" means that a
        // selection was copied.
        EXPECT_NE(copied.Pos("<ZQ9_selection"), 0);
        EXPECT_EQ(copied.Pos("Rsecond"), 0);
        second->m_doc->m_cmps->GetAt(0)->m_name = secondName;

        // A transient window's Ctrl+C copies no schematic.
        ASSERT_TRUE(MainForm->FindAction("WindowShowTranAction")->Execute());
        ASSERT_NE(first->m_tranWin, nullptr);
        ui::SetClipboardText("");
        first->m_tranWin->setFocus();
        QTest::keyClick(first->m_tranWin, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(ui::GetClipboardText().Pos("<ZQ9_selection"), 0);

        // Floating: the window's own bar with its File menu.
        QPointer<TCirWinForm> old = first->m_cirWin;
        old->WinFloatExecute(true);
        // Floating builds a new window, so m_cirWin must be read again; the old pointer no longer
        // names the document's window.
        ASSERT_NE(first->m_cirWin, old.data());
        // The docked window closes once the event loop is back.
        ASSERT_TRUE(QTest::qWaitFor([&] { return old.isNull(); }));
        auto* own = first->m_cirWin->findChild<QMenuBar*>("OwnMenuBar");
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(Titles(own->actions()).front(), "File");
    });
}

TEST_F(CirWinActions, SaveAsPngWritesWhatTheWindowShows)
{
    WithProgram([] {
        ShownWin w;
        w.Resistor({0, 0});
        w.View().m_size = 32;
        w.win->DrawCir();
        guitest::TempFile file("sheet.png");
            {
            // One handler serves two modal windows: the preview, and the file dialog that its
            // button leads to. Anything else is cancelled, which would make the save fail instead
            // of hanging the test.
            ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) -> int {
                if (auto* dialog = qobject_cast<QFileDialog*>(r.widget)) {
                    dialog->selectFile(QString::fromStdString(file.path));
                    return ui::mrOk;
                }
                if (r.widget != PrintForm)
                    return ui::mrCancel;
                // The preview: its save button, then the file dialog.
                PrintForm->show();
                PrintForm->PrintButton->click();
                PrintForm->hide();
                // Passing on the form's own result lets the caller see what the button decided, as
                // it would after a real modal run.
                return PrintForm->ModalResult();
            });
            ASSERT_TRUE(Act(w.win, "CirSaveImagePngAction")->Execute());
        }
        QImage png(QString::fromStdString(file.path));
        ASSERT_FALSE(png.isNull());
        // The picture has the size of the paint box, so a screen position of the view can be used
        // as a pixel position in it.
        EXPECT_EQ(png.size(), w.win->PaintBox->size());
        // The resistor's body crosses the view's centre row.
        const TPoint c = w.View().GridToScreen({1, 0});
        int dark = 0;
        // Looks at 33 pixels, 16 to either side of the point, and counts those darker than middle
        // grey. A blank picture gives 0.
        for (int x = c.x - 16; x <= c.x + 16; ++x)
            dark += qGray(png.pixel(x, c.y)) < 128;
        EXPECT_GT(dark, 0);
    });
}

TEST_F(CirWinActions, SettingsItemsOpenTheirPageOfTheRightWindow)
{
    WithProgram([] {
        ShownWin w;
        // Both menus open the same form, so the page alone does not tell them apart: the settings
        // object bound to it shows whether the transient or the AC window is meant.
        const struct {
            bool tran;
            int tag;
            QWidget* page;
            CWinSettings* settings;
        } cases[] = {{true, 0, SettingsForm->TranTabSheet, w.doc.m_tranSettings},
                     {false, 0, SettingsForm->FreqTabSheet, w.doc.m_freqSettings},
                     {false, 5, SettingsForm->TableTabSheet, w.doc.m_freqSettings},
                     {true, 6, SettingsForm->StorageTabSheet, w.doc.m_tranSettings}};
        for (const auto& c : cases) {
            if (c.tran)
                w.win->TranSettingsItemClick(c.tag);
            else
                w.win->ACSettingsItemClick(c.tag);
            EXPECT_TRUE(SettingsForm->isVisible());
            EXPECT_EQ(SettingsForm->m_settings, c.settings) << c.tag;
            EXPECT_EQ(SettingsForm->PageControl->currentWidget(), c.page) << c.tag;
            // Hidden so that the visibility check of the next case proves a new opening.
            SettingsForm->hide();
        }
    });
}

// A components window that records an undo step whenever its resistance
// box changes, whether the user or a refresh of the document moved it:
// the undo's refresh of the components window sets the box to the
// restored value. With fail set, that refresh throws.
class RecordingComponents : public TElemWinForm {
public:
    RecordingComponents(CGuiDoc& doc, CCmp* cmp)
        : TElemWinForm(nullptr), m_r(static_cast<CFormula*>(cmp->GetParameter("R")->m_ptr)),
          box(new QDoubleSpinBox(this))
    {
        m_doc = &doc;
        // The range comes before the value, because the box cuts values to its range and starts
        // with an upper limit of 99.99.
        box->setRange(0, 1e9);
        box->setDecimals(0);
        box->setSingleStep(100);
        // Set before the signal is connected, so that taking over the start value neither counts
        // as a change nor records an undo step.
        box->setValue(m_r->m_value);
        // Its own document: the window it stands in for follows the active
        // document, which the activations of the test may change.
        QObject::connect(box, &QDoubleSpinBox::valueChanged, this, [this, &doc, cmp](double v) {
            ++changes;
            // The record is made before the new value is set, so that it holds the old one for
            // undo to restore.
            doc.StartUndo();
            doc.AddUndo("param_cmp", cmp, cmp->GetParameter("R"));
            m_r->SetFormulaVal(v);
        });
    }
    // setValue emits valueChanged only when the value differs. A refresh after an undo therefore
    // runs the recording lambda above, which is the situation the test is about.
    void Update() override
    {
        // Thrown before the box is touched, so after a failed refresh the box still shows the
        // value from before the undo.
        if (fail)
            throw std::runtime_error("refresh failed");
        box->setValue(m_r->m_value);
    }
    // Points into the component, which therefore has to outlive this window. The box is a child
    // widget, and Qt deletes it with the window.
    CFormula* m_r;
    QDoubleSpinBox* box;
    int changes = 0;
    bool fail = false;
};

// The records of each step, oldest first.
std::vector<int> Steps(CGuiDoc& doc)
{
    // Comparing these counts shows an extra step as well as an extra record slipped into an
    // existing step.
    std::vector<int> steps;
    for (int i = 0; i < doc.m_undo->GetNodeCount(); ++i)
        steps.push_back(doc.m_undo->GetNode(i)->GetNodeCount());
    return steps;
}

// Ctrl+Z and Ctrl+Y in the schematic window, and the Edit menu's Redo,
// replay a step while the components window, refreshed by the replay,
// would record the change it sees: the store keeps its steps, redo stays
// possible, and edits before and after record as always. A refresh that
// throws leaves nothing believing a replay still runs.
TEST_F(CirWinActions, UndoAndRedoRecordNoStepOfAnotherWindow)
{
    WithProgram([] {
        ShownWin w;
        CCmp* r = w.Resistor({4, 4});
        RecordingComponents components(w.doc, r);
        guitest::Keep<TElemWinForm*> keep(ElemWinForm);
        ElemWinForm = &components;
        components.show();
        const double ohms = components.m_r->m_value;

        // Two edits: the resistor turned in the schematic window, its
        // resistance raised in the components window.
        SelectAll(w);
        ASSERT_TRUE(Act(w.win, "EditRotateRightAction")->Execute());
        ASSERT_EQ(w.doc.m_undoCount, 1);
        // One key press raises the box by its single step of 100. That runs the lambda and records
        // the second step, with one record.
        QTest::keyClick(components.box, Qt::Key_Up);
        ASSERT_EQ(components.m_r->m_value, ohms + 100);
        const std::vector<int> steps = Steps(w.doc);
        ASSERT_EQ(steps.size(), 2u);
        EXPECT_EQ(steps[1], 1);

        // The user goes back to the schematic window.
        w.win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.win));
        w.win->PaintBox->setFocus();
        // Remembered so that the test can prove the refresh reached the box. Without a change seen
        // there, unchanged steps would prove nothing.
        const int seen = components.changes;
        QTest::keyClick(w.win->PaintBox, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(components.m_r->m_value, ohms);
        EXPECT_EQ(components.box->value(), ohms);
        EXPECT_GT(components.changes, seen);  // the window did see the change
        EXPECT_EQ(Steps(w.doc), steps);
        // m_undoIndex names the last step in force: 1 with both edits applied, 0 once the
        // resistance change is undone.
        EXPECT_EQ(w.doc.m_undoIndex, 0);
        // The document must not stay in its updating state after the replay, or later edits could
        // be taken for part of it.
        EXPECT_FALSE(w.doc.m_updating);

        QAction* redo = nullptr;
        // Looked up in the Edit menu itself, so that redo is tested through the entry the user
        // picks and not just through the window's action.
        for (QAction* a : w.win->EditMenu->actions())
            if (a->objectName() == "EditRedoAction")
                redo = a;
        ASSERT_NE(redo, nullptr);
        ui::UpdateActionsNow();
        ASSERT_TRUE(redo->isEnabled());
        redo->trigger();
        EXPECT_EQ(components.m_r->m_value, ohms + 100);
        EXPECT_EQ(Steps(w.doc), steps);
        EXPECT_EQ(w.doc.m_undoIndex, 1);

        // Both steps back and forth by key.
        for (int key : {Qt::Key_Z, Qt::Key_Z, Qt::Key_Y, Qt::Key_Y})
            QTest::keyClick(w.win->PaintBox, Qt::Key(key), Qt::ControlModifier);
        // The keys take the index from 1 to 0 and -1 and back to 1, and the steps have to come
        // through with the same records.
        EXPECT_EQ(Steps(w.doc), steps);
        EXPECT_EQ(w.doc.m_undoIndex, 1);
        EXPECT_EQ(components.m_r->m_value, ohms + 100);

        // A refresh that throws: the error is shown, the replay ends, and
        // the next edit records.
        components.fail = true;
        {
            guitest::ModalRecorder boxes;
            QTest::keyClick(w.win->PaintBox, Qt::Key_Z, Qt::ControlModifier);
            // The error may be shown after the key call has returned, so the test waits for the
            // box instead of looking once.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.Shown().empty(); }));
            EXPECT_EQ(boxes.Shown().front().text, QStringLiteral("refresh failed"));
        }
        EXPECT_FALSE(w.doc.m_updating);
        // The step counts as undone although the refresh failed: the value had been restored
        // before the window threw.
        EXPECT_EQ(w.doc.m_undoIndex, 0);
        components.fail = false;
        // The box still shows ohms + 100, since the failed refresh did not reach it. Down takes it
        // to ohms, which is a change for the box and so records a step.
        QTest::keyClick(components.box, Qt::Key_Down);
        // The new step takes the place of the undone one. There are two steps again, and nothing
        // is left to redo.
        EXPECT_EQ(Steps(w.doc), (std::vector<int>{steps[0], 1}));
        EXPECT_EQ(w.doc.m_undoIndex, 1);
        EXPECT_FALSE(w.doc.Undo(false, false));
    });
}

// The example as a file of its own with the notation it was saved with.
std::string RlcWithNotation(const guitest::TempFile& file, bool eng)
{
    // Works on the text of the example, so that the file differs from it in this one attribute and
    // the rest reaches the program as saved.
    std::string text = guitest::ReadAll(std::string(ZQ9_EXAMPLES) + "/rlc.zq9");
    const size_t properties = text.find("<Properties ");
    EXPECT_NE(properties, std::string::npos);
    if (properties != std::string::npos) {
        const size_t end = text.find("/>", properties);
        std::string node = text.substr(properties, end - properties);
        // An attribute may stand only once in an XML element, so an old one is cut first, from its
        // leading blank to its closing quote: 20 characters for eng_notation="true" with the
        // blank.
        const size_t was = node.find(" eng_notation=");
        if (was != std::string::npos)
            node.erase(was, node.find('"', node.find('"', was) + 1) + 1 - was);
        node += std::string(" eng_notation=\"") + (eng ? "true" : "false") + "\" ";
        // Only the part before "/>" was taken out, so the element's end stays in place behind the
        // new attribute.
        text.replace(properties, end - properties, node);
    }
    guitest::WriteAll(file.path, text);
    return file.path;
}

// The "1k" button is down exactly while values show in engineering
// notation (exponents of three: L1 typed as 1m shows 1e-3; off, as typed): after a click
// on it and after opening a file saved with the other notation.
TEST_F(CirWinActions, TheNotationButtonShowsTheNotationInForce)
{
    // Run from both starting notations, so that a button that is simply up or down after loading
    // would fail in one of them.
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "saved in engineering notation" : "saved plain");
        WithProgram([&] {
            guitest::FreshDocuments();
            guitest::TempFile one("one.zq9"), other("other.zq9");
            ASSERT_TRUE(MainForm->OpenGuiDocMain(RlcWithNotation(one, first).c_str(), false));
            CGuiDoc* doc = MainForm->m_activeGuiDoc;
            ASSERT_NE(doc, nullptr);
            TCirWinForm* win = doc->m_cirWin;
            ASSERT_NE(win, nullptr);
            ui::TAction* notation = Act(win, "CirNotationAction");
            auto* button = qobject_cast<QToolButton*>(win->CirMenuToolBar->widgetForAction(notation));
            ASSERT_NE(button, nullptr);
            CCmp* l1 = nullptr;
            for (int i = 0; i < doc->m_doc->m_cmps->GetCount(); ++i)
                if (doc->m_doc->m_cmps->GetAt(i)->m_name == "L1")
                    l1 = doc->m_doc->m_cmps->GetAt(i);
            ASSERT_NE(l1, nullptr);
            // The lambdas capture by reference. Once doc, l1, notation and button point to the
            // second document's objects, the same lambdas check that document.
            auto typeL1 = [&] {
                CParam* l = l1->GetParameter("l");
                ASSERT_NE(l, nullptr);
                bool ok = true;
                // SetParamText returns its error as text; an empty string means that "1m" was
                // accepted.
                EXPECT_EQ(std::string(l->SetParamText("1m", doc->m_doc, ok, nullptr).c_str()), "");
            };
            typeL1();
            // Compares the document's flag, the text shown for L1, the action and the button, so
            // that a button out of step with the values is found.
            auto expectShown = [&](bool eng) {
                ui::UpdateActionsNow();
                EXPECT_EQ(doc->m_engNotation, eng);
                EXPECT_EQ(std::string(doc->GetMainValue(l1, false, 0).c_str()), eng ? "1e-3" : "1m");
                EXPECT_EQ(notation->isChecked(), eng);
                EXPECT_EQ(button->isChecked(), eng);
                EXPECT_EQ(button->isDown() || button->isChecked(), eng);
            };
            expectShown(first);
            QTest::mouseClick(button, Qt::LeftButton);
            expectShown(!first);
            // A second click returns to the first notation, so opening the other file below is a
            // real change for the button.
            QTest::mouseClick(button, Qt::LeftButton);
            expectShown(first);

            ASSERT_TRUE(MainForm->OpenGuiDocMain(RlcWithNotation(other, !first).c_str(), false));
            CGuiDoc* second = MainForm->m_activeGuiDoc;
            ASSERT_NE(second, doc);
            // The variables move on to the second document, whose window has its own action and
            // button and whose L1 has to be typed anew.
            doc = second;
            win = doc->m_cirWin;
            notation = Act(win, "CirNotationAction");
            button = qobject_cast<QToolButton*>(win->CirMenuToolBar->widgetForAction(notation));
            ASSERT_NE(button, nullptr);
            for (int i = 0; i < doc->m_doc->m_cmps->GetCount(); ++i)
                if (doc->m_doc->m_cmps->GetAt(i)->m_name == "L1")
                    l1 = doc->m_doc->m_cmps->GetAt(i);
            typeL1();
            expectShown(!first);
        });
    }
}

}  // namespace cir_win_actions_test
