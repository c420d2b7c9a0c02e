// The settings panel as a window: which pages it shows for the window it
// follows, its openers, caption, disabled state and saved placement, the
// trace list under mouse clicks, the Add page, the run's lock around its
// pages and a user's session with the transient window.

#include "GuiTest.h"

#include "Action.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "EditDataStrings.h"
#include "EditStrings.h"
#include "FreqWin.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Main.h"
#include "Mouse.h"
#include "PageFields.h"
#include "PaintBox.h"
#include "Pixels.h"
#include "Preferences.h"
#include "Settings.h"
#include "Sheet.h"
#include "Sheets.h"
#include "Trace.h"
#include "TraceOperEdit.h"
#include "Traces.h"
#include "Tran.h"
#include "TranWin.h"
#include "WinSettings.h"
#include "xml.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace settingspanel_test {

using guitest::WithProgram;

// The names of the tabs shown, in order.
std::string ShownTabs()
{
    // Hidden tabs stay in the tab widget and are counted by count(), so they have to be filtered
    // out here. Object names are used instead of the tab titles, which keeps the expected lists
    // independent of the displayed text.
    std::string s;
    QTabWidget* pages = SettingsForm->PageControl;
    for (int i = 0; i < pages->count(); ++i) {
        if (!pages->isTabVisible(i))
            continue;
        if (!s.empty())
            s += ",";
        s += pages->widget(i)->objectName().toStdString();
    }
    return s;
}

// QTabWidget has no current widget when it has no current tab, so the result is then an empty
// string instead of a null access.
std::string ShownPage()
{
    QWidget* page = SettingsForm->PageControl->currentWidget();
    return page ? page->objectName().toStdString() : std::string();
}

// One character per row from the top, "1" for a fully checked row and "0" for the rest. Three rows
// with the middle one unticked give "101".
std::string Checks(const QListWidget* rows)
{
    std::string s;
    for (int i = 0; i < rows->count(); ++i)
        s += rows->item(i)->checkState() == Qt::Checked ? '1' : '0';
    return s;
}

// Uses the same layout as Checks, so a test can compare both strings row by row and see that a
// click changed one and not the other.
std::string RowSelection(const QListWidget* rows)
{
    std::string s;
    for (int i = 0; i < rows->count(); ++i)
        s += rows->item(i)->isSelected() ? '1' : '0';
    return s;
}

// Puts a voltage trace straight into the transient or AC run's list without going through the Add
// page. The panel is not told about it, so tests call InitSettings afterwards to have it appear
// among the rows.
CTrace* AddAnalog(CGuiDoc& doc, const char* name, bool tran = true)
{
    CTraces* traces = tran ? doc.m_tranGuiTran->m_traces : doc.m_freqGuiTran->m_traces;
    auto* t = new CTrace(traces);
    t->m_name = name;
    t->m_type = ttV;
    traces->Add(t);
    return t;
}

// The name is set before ArrangeCmps runs, so that arranging works with the final name and not
// with the one AddCmp gave.
CCmp* AddCmp(CGuiDoc& doc, const char* type, const char* name)
{
    CCmp* cmp = doc.m_doc->m_cmps->AddCmp(type);
    cmp->m_name = name;
    doc.m_doc->m_cmps->ArrangeCmps();
    return cmp;
}

// A double click as the mouse makes it: a click, then a second press
// that the platform reports as a double click.
void DoubleClick(QWidget* widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

// The panel as the active window: the offscreen platform activates none.
struct ActivePanel {
    // TracesAdd refuses while the panel is not active, so the Add page tests hold one of these on
    // the stack. The destructor drops the override even when a failed ASSERT leaves the body
    // early, and the next test starts without it.
    ActivePanel() { SettingsForm->m_activeOverride = true; }
    ~ActivePanel() { SettingsForm->m_activeOverride = false; }
};

// Clicks the row as a user would. The exact match matters, since a search for "V" by prefix would
// also find "VSWR". visualItemRect gives viewport coordinates, which is why the click goes to the
// viewport and not to the list. A failed ASSERT leaves just this function, not the test that
// called it.
void PickType(const char* text)
{
    QListWidget* types = SettingsForm->TraceTypeListBox;
    const QList<QListWidgetItem*> found = types->findItems(QString::fromLatin1(text), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text;
    const QRect r = types->visualItemRect(found.front());
    QTest::mouseClick(types->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// "Math" picked and added: the math-trace dialog answered with the
// function of V(C1), set further by more, and OK.
void AddMath(const char* function, const std::function<void()>& more)
{
    PickType("Math");
    // The handler has to exist before the click on the Add button, because that click asks for the
    // dialog and the handler gives the answer from inside it.
    ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
        EXPECT_EQ(r.widget, TraceOperEditForm);
        TraceOperEditForm->show();
        guitest::Pick(TraceOperEditForm->TypeComboBox, function);
        guitest::Pick(TraceOperEditForm->TraceComboBox, "V(C1)");
        more();
        // Brings the enabled state of the buttons up to date with the picked function and trace. A
        // click on a button that is still disabled would be ignored.
        ui::UpdateActionsNow();
        QTest::mouseClick(TraceOperEditForm->OkBtn, Qt::LeftButton);
        TraceOperEditForm->hide();
        // Hands on what the OK button itself produced instead of a fixed mrOk, so the trace is
        // made on the dialog's own verdict.
        return TraceOperEditForm->ModalResult();
    });
    QTest::mouseClick(SettingsForm->AddTraceBtn, Qt::LeftButton);
}

// Takes the texts in list order. The rows need not all be components: for a Z trace the first one
// is "AC source".
std::vector<std::string> CmpRows()
{
    std::vector<std::string> rows;
    for (int i = 0; i < SettingsForm->CmpListBox->count(); ++i)
        rows.push_back(SettingsForm->CmpListBox->item(i)->text().toStdString());
    return rows;
}

TEST(SettingsPanel, EachWindowKindBindsItsSettingsAndPages)
{
    // The body runs as a lambda inside the program's set-up. A failed ASSERT therefore returns
    // from the lambda, and WithProgram still gets control back.
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        const std::string tran =
            "TranTabSheet,AddTabSheet,TranTracesTabSheet,TranScreenTabSheet,CursorsTabSheet,TableTabSheet,"
            "StorageTabSheet";
        const std::string freq =
            "FreqTabSheet,AddTabSheet,FreqTracesTabSheet,FreqScreenTabSheet,CursorsTabSheet,TableTabSheet,"
            "StorageTabSheet";
        // asked is what the caller passes in and bound is what the panel must end up holding. They
        // differ for the tables and the power window: m_powerSettings, for example, has to end up
        // as m_tranSettings with the transient pages.
        const struct {
            CWinSettings* asked;
            CWinSettings* bound;
            bool tranRun;
            std::string pages;
        } cases[] = {
            {doc.m_tranSettings, doc.m_tranSettings, true, tran},
            {doc.m_freqSettings, doc.m_freqSettings, false, freq},
            {doc.m_tranTableSettings, doc.m_tranSettings, true, tran},
            {doc.m_powerSettings, doc.m_tranSettings, true, tran},
            {doc.m_freqTableSettings, doc.m_freqSettings, false, freq},
            {doc.m_xySettings, doc.m_xySettings, true, "XYTabSheet,TranTracesTabSheet,XYScreenTabSheet,StorageTabSheet"},
            {doc.m_edSettings, doc.m_edSettings, true, "EDTabSheet,TranTracesTabSheet,EDScreenTabSheet,StorageTabSheet"},
            {doc.m_ahSettings, doc.m_ahSettings, true, "AHTabSheet,TranTracesTabSheet,AHScreenTabSheet,StorageTabSheet"},
            {doc.m_fftSettings, doc.m_fftSettings, true,
             "FFTTabSheet,TranTracesTabSheet,FFTScreenTabSheet,StorageTabSheet"},
            {doc.m_csSettings, doc.m_csSettings, true, "CSTabSheet,TranTracesTabSheet,CSScreenTabSheet,StorageTabSheet"},
            {doc.m_dcSettings, doc.m_dcSettings, true, "DCTabSheet,TranTracesTabSheet,DCScreenTabSheet"},
            {doc.m_smithSettings, doc.m_smithSettings, false,
             "SmithTabSheet,FreqTracesTabSheet,SmithScreenTabSheet,StorageTabSheet"},
            {doc.m_nySettings, doc.m_nySettings, false, "NyTabSheet,FreqTracesTabSheet,NyScreenTabSheet,StorageTabSheet"},
            {doc.m_fcsSettings, doc.m_fcsSettings, false,
             "FCSTabSheet,FreqTracesTabSheet,FCSScreenTabSheet,StorageTabSheet"},
        };
        for (const auto& c : cases) {
            // No page is named, so the panel has to pick one itself. The cases share one panel, so
            // each also tests the change from the window before it.
            SettingsForm->InitSettings(&doc, c.asked, nullptr);
            EXPECT_EQ(SettingsForm->m_settings, c.bound) << c.asked->m_caption.str();
            EXPECT_EQ(SettingsForm->m_guiTran, c.tranRun ? doc.m_tranGuiTran : doc.m_freqGuiTran)
                << c.asked->m_caption.str();
            EXPECT_EQ(SettingsForm->m_tranFamily, c.tranRun) << c.asked->m_caption.str();
            EXPECT_EQ(ShownTabs(), c.pages) << c.asked->m_caption.str();
            // Going from the transient to the AC window hides the page that was current. The
            // current index must move to a page that is still shown, or the panel would display a
            // hidden one.
            EXPECT_TRUE(SettingsForm->PageControl->isTabVisible(SettingsForm->PageControl->currentIndex()));
        }
        // Unbound: no page at all.
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        EXPECT_EQ(ShownTabs(), "");
        // With nothing bound the settings pointer is null, so the button that works on it has to
        // be off as well.
        EXPECT_EQ(SettingsForm->m_settings, nullptr);
        EXPECT_FALSE(SettingsForm->SettingsBtn->isEnabled());
    });
}

TEST(SettingsPanel, PagesComeBackPerWindowAndTheSchematicChangesNothing)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        // Naming a page also makes it the remembered one for that window. The transient window is
        // left on the cursors page and the XY window on its screen page, so the later calls
        // without a page can tell the two memories apart.
        SettingsForm->InitSettings(&doc, doc.m_tranSettings, SettingsForm->CursorsTabSheet);
        SettingsForm->InitSettings(&doc, doc.m_xySettings, SettingsForm->XYScreenTabSheet);
        EXPECT_EQ(ShownPage(), "XYScreenTabSheet");
        // The bound document's schematic activated: all stays.
        SettingsForm->InitSettings(&doc, doc.m_cirSettings, nullptr);
        EXPECT_EQ(SettingsForm->m_settings, doc.m_xySettings);
        EXPECT_EQ(ShownPage(), "XYScreenTabSheet");
        SettingsForm->InitSettings(&doc, doc.m_tranSettings, nullptr);
        EXPECT_EQ(ShownPage(), "CursorsTabSheet");
        // A tab the user picks is remembered too.
        QTabBar* bar = SettingsForm->PageControl->tabBar();
        // The index is looked up because hidden pages keep their place in the tab widget, so a
        // page's position among the visible tabs is not its index.
        const int table = SettingsForm->PageControl->indexOf(SettingsForm->TableTabSheet);
        bar->setCurrentIndex(table);
        // The choice is kept by the sheet's object name in the window's own settings, not in the
        // panel. That is why changing to the XY window and back restores it, and why it belongs to
        // one document.
        EXPECT_STREQ(doc.m_tranSettings->m_settingsPage, "TableTabSheet");
        SettingsForm->InitSettings(&doc, doc.m_xySettings, nullptr);
        EXPECT_EQ(ShownPage(), "XYScreenTabSheet");
        SettingsForm->InitSettings(&doc, doc.m_tranSettings, nullptr);
        EXPECT_EQ(ShownPage(), "TableTabSheet");
        // Another document's schematic binds that one's transient settings.
        CGuiDoc other;
        SettingsForm->InitSettings(&other, other.m_cirSettings, nullptr);
        // Asking with a schematic's settings is ignored for the bound document but not for a
        // different one. Here the document changes too, so the panel moves on to the transient
        // settings of the new document.
        EXPECT_EQ(SettingsForm->m_doc, &other);
        EXPECT_EQ(SettingsForm->m_settings, other.m_tranSettings);
        // Both documents are locals that end with this scope while the panel lives on, so it lets
        // go of them first.
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
    });
}

TEST(SettingsPanel, OpenersShowThePanelBoundAndOnItsPage)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc* doc = guitest::OpenRlcWithWindows();
        ASSERT_NE(doc, nullptr);
        TTranWinForm* win = doc->m_tranWin;
        win->resize(800, 560);
        // The label and plot rectangles read further down come from a finished layout. Waiting for
        // the show timer and the pending plot keeps the test from clicking at positions that are
        // about to move.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !win->TranWinShowTimer->isActive() && !win->PlotPending(); }, 2000));
        // Checks the result of one opener and then hides the panel again. Without the hiding, the
        // next opener would pass the visibility check even if it did nothing.
        auto opened = [&](CWinSettings* settings, QWidget* page, const char* what) {
            EXPECT_TRUE(SettingsForm->isVisible()) << what;
            EXPECT_EQ(SettingsForm->m_settings, settings) << what;
            EXPECT_EQ(SettingsForm->PageControl->currentWidget(), page) << what;
            SettingsForm->hide();
        };
        SettingsForm->hide();
        // The Settings button of the transient window's tool bar.
        ui::TAction* action = win->FindAction("TransientSettingsAction");
        ASSERT_NE(action, nullptr);
        // The tool bar creates the button for an action itself, so it has to be looked up.
        // widgetForAction returns null on a bar that does not hold the action, and qobject_cast
        // passes that null through, so all bars can be tried in turn.
        QToolButton* button = nullptr;
        for (QToolBar* bar : win->findChildren<QToolBar*>())
            if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                button = b;
        ASSERT_NE(button, nullptr);
        ui::UpdateActionsNow();
        // The click lands 4 pixels from the left edge, in the button's main part, and so keeps
        // away from a menu arrow at the right.
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, button->height() / 2));
        opened(doc->m_tranSettings, SettingsForm->TranTabSheet, "button");
        // An item of its menu.
        for (QAction* a : win->TranSettingsPopupMenu->actions())
            if (a->text() == QStringLiteral("Table"))
                a->trigger();
        opened(doc->m_tranSettings, SettingsForm->TableTabSheet, "menu item");
        // A double click in the label column.
        const TRect labels = win->m_labelsRect;
        const TRect analog = win->m_analogRect;
        // An empty label column would put the computed midpoint outside the column, and the double
        // click below would then test something else.
        ASSERT_LT(labels.left, labels.right);
        // Horizontally the middle of the label column, vertically the middle of the analog plot,
        // so that the point lies beside the analog traces.
        const QPoint inLabels((labels.left + labels.right) / 2, (analog.top + analog.bottom) / 2);
        // The window asks the pointer where it is.
        const QPoint global = win->PaintBox->mapToGlobal(inLabels);
        // The simulated double click does not move the real pointer, so the position is set by
        // hand in screen coordinates. It is cleared right after the click so that later steps are
        // not answered with this old position.
        ui::Mouse::SetPos({global.x(), global.y()});
        QTest::mouseDClick(win->PaintBox, Qt::LeftButton, Qt::NoModifier, inLabels);
        ui::Mouse::ClearPos();
        opened(doc->m_tranSettings, SettingsForm->TranTracesTabSheet, "label column");
        // Window > Settings (F10) binds the active document as it stands.
        MainForm->activateWindow();
        QTest::keyClick(MainForm, Qt::Key_F10);
        // F10 names no page, so the panel has to come back on the traces page that the double
        // click in the label column left behind.
        opened(doc->m_tranSettings, SettingsForm->TranTracesTabSheet, "F10");
        // The AC window's settings action.
        ui::TAction* ac = doc->m_freqWin->FindAction("ACSettingsAction");
        ASSERT_NE(ac, nullptr);
        ui::UpdateActionsNow();
        ASSERT_TRUE(ac->Execute());
        opened(doc->m_freqSettings, SettingsForm->FreqTabSheet, "AC settings");
        // From the settings menu: each window the document has open.
        SettingsForm->SettingsPopupMenu->popup(QPoint(0, 0));
        // Hidden entries stay in the menu's action list, so only the visible ones are collected.
        // With the transient and AC windows open, exactly those two names are expected.
        std::vector<std::string> items;
        for (QAction* a : SettingsForm->SettingsPopupMenu->actions())
            if (a->isVisible())
                items.push_back(a->text().toStdString());
        SettingsForm->SettingsPopupMenu->hide();
        EXPECT_EQ(items, (std::vector<std::string>{"Transient", "AC"}));
        // The AC action bound the panel to m_freqSettings before this, so the check that follows
        // passes only if the menu item really binds the transient settings again.
        SettingsForm->SettingsPopupMenu->actions().front()->trigger();
        EXPECT_EQ(SettingsForm->m_settings, doc->m_tranSettings);
    });
}

TEST(SettingsPanel, CaptionDisabledStateAndKeysWhileAScriptRuns)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        // The caption starts with this name, so it is set before the panel is bound to the
        // document.
        doc.m_doc->m_doc_name = "rlc";
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        EXPECT_EQ(SettingsForm->windowTitle().toStdString(), "Settings");
        SettingsForm->InitSettings(&doc, doc.m_tranSettings, SettingsForm->TranTracesTabSheet);
        // The traces page has a hint, which the caption appends. The XY page below has none, and
        // its caption ends after "settings".
        EXPECT_EQ(SettingsForm->windowTitle().toStdString(), "rlc - Transient settings - Format traces");
        SettingsForm->InitSettings(&doc, doc.m_xySettings, SettingsForm->XYTabSheet);
        EXPECT_EQ(SettingsForm->windowTitle().toStdString(), "rlc - XY diagram settings");
        // Disabling does not unbind: the title is replaced and the panels are greyed, but the
        // document and settings stay, which the checks after SetDisabled(false) depend on.
        SettingsForm->SetDisabled(true);
        EXPECT_EQ(SettingsForm->windowTitle().toStdString(), "...Not available while script is running");
        for (QWidget* w : {static_cast<QWidget*>(SettingsForm->SettingsToolBar), SettingsForm->LeftPanel,
                           SettingsForm->RightPanel, static_cast<QWidget*>(SettingsForm->TracesCheckListBox)})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        // The pages are disabled as well as the panels around them, including this transient page,
        // which is not among those shown for the XY window.
        EXPECT_FALSE(SettingsForm->TranTabSheet->isEnabled());
        SettingsForm->SetDisabled(false);
        EXPECT_TRUE(SettingsForm->LeftPanel->isEnabled());
        // The earlier caption comes back without a new InitSettings call.
        EXPECT_EQ(SettingsForm->windowTitle().toStdString(), "rlc - XY diagram settings");
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
    });
}

// Enter applies the page, Escape refills it, typing marks the field light
// yellow until the refresh; while a script runs the keys do nothing.
TEST(SettingsPanel, PageFieldsApplyRefillAndMarkTyping)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        // These counters are never set back between the rows of the table, so its applied and
        // refilled columns are running totals and not counts per key.
        int applied = 0, refilled = 0, changed = 0;
        bool script = false;
        QWidget page;
        // Declared before it is created because the callbacks capture the variable by reference.
        // They call ClearMarks through it, which works since none of them reaches that call before
        // the assignment is done.
        ui::CPageFields* fields = nullptr;
        // The callbacks are, in order, apply, refill, changed and the question whether a script
        // runs. The first two clear the marks themselves, as a page refresh would, so the expected
        // unmarked state after Enter and Escape comes from here.
        fields = new ui::CPageFields(&page, {[&] { ++applied; fields->ClearMarks(); },
                                             [&] { ++refilled; fields->ClearMarks(); }, [&] { ++changed; },
                                             [&] { return script; }});
        auto* edit = new QLineEdit(&page);
        auto* readOnly = new QLineEdit(&page);
        readOnly->setReadOnly(true);
        auto* combo = new QComboBox(&page);
        combo->setEditable(true);
        for (QLineEdit* e : {edit, readOnly})
            fields->Watch(e);
        // The combo box is watched as a whole, while its keys go to the line edit inside it. Marks
        // are therefore asked for under the combo box and not under the inner edit.
        fields->Watch(combo);
        page.show();
        // Taken before the first key, while no field is marked yet.
        const QRgb normal = edit->palette().color(QPalette::Base).rgb();
        // TColor keeps red in its lowest byte, so 0xCCFFFF means red 255, green 255 and blue 204.
        // Rgb turns it into Qt's order for the comparison.
        const QRgb yellow = guitest::Rgb(0xCCFFFF);
        // The rows build on each other and must stay in this order: Return in the second row
        // clears the mark that typing "5" set in the first. The main Return key and the keypad's
        // Enter both apply. Keys in the read-only field mark nothing, and Tab neither marks nor
        // applies.
        const struct {
            QWidget* field;
            int key;
            const char* text;
            bool marked;
            int applied, refilled;
        } cases[] = {
            {edit, 0, "5", true, 0, 0},          {edit, Qt::Key_Return, nullptr, false, 1, 0},
            {edit, Qt::Key_Backspace, nullptr, true, 1, 0}, {edit, Qt::Key_Escape, nullptr, false, 1, 1},
            {readOnly, 0, "x", false, 1, 1},     {readOnly, Qt::Key_Delete, nullptr, false, 1, 1},
            {combo, 0, "7", true, 1, 1},         {combo, Qt::Key_Enter, nullptr, false, 2, 1},
            {edit, Qt::Key_Tab, nullptr, false, 2, 1},
        };
        for (const auto& c : cases) {
            // An editable combo box takes its text in an inner line edit, so the keys and the
            // colour check go there, while c.field stays the combo box for IsMarked.
            QWidget* target = c.field == combo ? static_cast<QWidget*>(combo->lineEdit()) : c.field;
            if (c.text)
                QTest::keyClicks(target, QString::fromLatin1(c.text));
            else
                QTest::keyClick(target, static_cast<Qt::Key>(c.key));
            EXPECT_EQ(fields->IsMarked(c.field), c.marked) << c.key << " " << (c.text ? c.text : "");
            auto* line = qobject_cast<QLineEdit*>(target);
            // The mask drops the alpha byte, so just red, green and blue are compared.
            EXPECT_EQ(line->palette().color(QPalette::Base).rgb() & 0xFFFFFFu, (c.marked ? yellow : normal) & 0xFFFFFFu);
            EXPECT_EQ(applied, c.applied);
            EXPECT_EQ(refilled, c.refilled);
        }
        EXPECT_GT(changed, 0);
        // The last callback reads this variable by reference, so the change takes effect at once.
        // applied must stay at the 2 reached by the table, and the typed "9" must not mark the
        // field.
        script = true;
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, QStringLiteral("9"));
        EXPECT_EQ(applied, 2);
        EXPECT_FALSE(fields->IsMarked(edit));
    });
}

TEST(SettingsPanel, TheSettingsNodeKeepsVisibilityAndPlacement)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        SettingsForm->show();
        SettingsForm->setGeometry(120, 90, 470, 520);
        // One node serves both directions: with m_store true SerializeSettings writes the panel's
        // state into it, and with false it reads the state back.
        CXMLNode saved("Settings");
        saved.m_store = true;
        ASSERT_TRUE(SettingsForm->SerializeSettings(&saved));
        saved.m_store = false;
        // The default passed is false, so true can come only from the attribute that was written.
        EXPECT_TRUE(saved.AttributeBool("visible", false));
        SettingsForm->hide();
        // Hidden and with another size, so the restore has to change both to pass. Equal values
        // would let a call that does nothing succeed.
        SettingsForm->setGeometry(10, 10, 440, 480);
        ASSERT_TRUE(SettingsForm->SerializeSettings(&saved));
        EXPECT_TRUE(SettingsForm->isVisible());
        EXPECT_EQ(SettingsForm->size(), QSize(470, 520));
        // Without a node there is nothing to read or write, and the call reports that by returning
        // false.
        EXPECT_FALSE(SettingsForm->SerializeSettings(nullptr));
        SettingsForm->hide();
    });
}

// A double click selects a row and leaves its check; a click on a check
// box flips it and leaves the selection; a graph window selects one trace.
TEST(SettingsPanel, ListClicksSelectAndCheckApart)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        std::vector<CTrace*> traces = {AddAnalog(doc, "A"), AddAnalog(doc, "B"), AddAnalog(doc, "C")};
        // m_plot stands behind a row's check mark and m_selected behind its highlight. The start
        // is therefore checks "101" with row 0 selected, which gives the two clicks below
        // something different to change.
        traces[1]->m_plot = false;
        traces[0]->m_selected = true;
        SettingsForm->InitSettings(&doc, doc.m_tranSettings, SettingsForm->TranTracesTabSheet);
        SettingsForm->show();
        QListWidget* rows = SettingsForm->TracesCheckListBox;
        ASSERT_EQ(rows->count(), 3);
        EXPECT_EQ(Checks(rows), "101");
        // The rectangle is in viewport coordinates and is worked out anew on each call, so it
        // stays right if the list scrolls.
        auto rect = [&](int row) { return rows->visualItemRect(rows->item(row)); };
        // The row's text, well right of the check box.
        DoubleClick(rows->viewport(), QPoint(rect(1).right() - 10, rect(1).center().y()));
        // The highlight has moved from row 0 to row 1, while row 1 is still unticked. The same is
        // checked on the trace itself, so the list and the model cannot drift apart unnoticed.
        EXPECT_EQ(RowSelection(rows), "010");
        EXPECT_EQ(Checks(rows), "101");
        EXPECT_TRUE(traces[1]->m_selected);
        EXPECT_FALSE(traces[1]->m_plot);
        // The check box of row 2.
        QStyleOptionViewItem opt;
        opt.initFrom(rows);
        opt.rect = rect(2);
        // The style is asked for the check box's place with the same row rectangle the list uses.
        // The flag tells it that the row has a box at all; the rectangle it returns is then the
        // target of the click.
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = rows->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, rows);
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
        // Just the last character has changed, from "101" to "100", and the selection from the
        // double click is still on row 1.
        EXPECT_EQ(Checks(rows), "100");
        EXPECT_EQ(RowSelection(rows), "010");
        EXPECT_FALSE(traces[2]->m_plot);
        EXPECT_FALSE(traces[2]->m_selected);
        // From a graph window.
        SettingsForm->SelectOneTrace(2, false, 0, -1);
        // The call replaces the selection instead of adding to it: row 1 loses its highlight and
        // its trace's flag.
        EXPECT_EQ(RowSelection(rows), "001");
        EXPECT_TRUE(traces[2]->m_selected);
        EXPECT_FALSE(traces[1]->m_selected);
        // The check-all box counts the rows.
        EXPECT_EQ(SettingsForm->CheckAllTracesCheckBox->checkState(), Qt::PartiallyChecked);
        // One of three rows is ticked, which is the partial state. A click from there has to tick
        // all rows and not untick the remaining one.
        QCheckBox* all = SettingsForm->CheckAllTracesCheckBox;
        QTest::mouseClick(all, Qt::LeftButton, Qt::NoModifier, QPoint(8, all->height() / 2));
        EXPECT_EQ(Checks(rows), "111");
        for (CTrace* t : traces)
            EXPECT_TRUE(t->m_plot);
        SettingsForm->hide();
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
    });
}

// Rows take the colour of their mode; in an XY window the X axis's row
// cannot be checked.
TEST(SettingsPanel, RowsShowModeAndTheXAxisRowCannotBeChecked)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CTrace* x = AddAnalog(doc, "X");
        // This flag makes the trace the X axis of the XY window. It would be plotted against
        // itself there, so its row is not offered for checking.
        x->m_xy = true;
        AddAnalog(doc, "Y");
        SettingsForm->InitSettings(&doc, doc.m_xySettings, SettingsForm->TranTracesTabSheet);
        QListWidget* rows = SettingsForm->TracesCheckListBox;
        ASSERT_EQ(rows->count(), 2);
        EXPECT_FALSE(rows->item(0)->flags() & Qt::ItemIsUserCheckable);
        EXPECT_TRUE(rows->item(1)->flags() & Qt::ItemIsUserCheckable);
        EXPECT_EQ(Checks(rows), "01");
        // The checks read "01", which would be a partial state if the X axis's row were counted.
        // Fully checked shows that it is left out.
        EXPECT_EQ(SettingsForm->CheckAllTracesCheckBox->checkState(), Qt::Checked);

        // Unselected rows: white for analog, the table's colours for digital and bus.
        CTrace* digital = AddAnalog(doc, "D");
        digital->m_mode = tmDigital;
        CTrace* bus = AddAnalog(doc, "B");
        bus->m_mode = tmBus;
        // The highlight of a selected row would cover the colour of its mode, so the selection is
        // taken off before the rows are filled and grabbed.
        for (CTrace* t : {x, digital, bus})
            t->m_selected = false;
        // The same list widget is refilled for the transient window, which has no X axis row and
        // shows the two new traces too, four rows in all.
        SettingsForm->InitSettings(&doc, doc.m_tranSettings, SettingsForm->TranTracesTabSheet);
        SettingsForm->show();
        ASSERT_EQ(rows->count(), 4);
        const QImage shown = rows->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const struct {
            CTrace* trace;
            TColor back;
        } cases[] = {{x, 0xFFFFFF}, {digital, TableDigitalBckColor}, {bus, TableBusBckColor}};
        for (const auto& c : cases) {
            // Rows follow the order of the run's trace list, so a trace's index in it is also its
            // row. The pixel is taken 3 from the right edge, where the background is expected and
            // not the text.
            const QRect r = rows->visualItemRect(rows->item(doc.m_tranGuiTran->m_traces->IndexOfTrace(c.trace)));
            EXPECT_EQ(guitest::Hex(guitest::Pixel(shown, r.right() - 3, r.center().y())), guitest::Hex(c.back))
                << c.trace->m_name.str();
        }
        SettingsForm->hide();
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
    });
}

TEST(SettingsPanel, FindActivatesTheComponentOnItsSheet)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        // Filled in by the call below, which returns the trace of V(C1) and hands the document
        // back through this pointer.
        CGuiDoc* doc = nullptr;
        CTrace* vc1 = guitest::OpenRlcWithVC1(doc);
        ASSERT_NE(vc1, nullptr);
        SettingsForm->InitSettings(doc, doc->m_tranSettings, SettingsForm->TranTracesTabSheet);
        CTraces* traces = doc->m_tranGuiTran->m_traces;
        SettingsForm->SelectOneTrace(traces->IndexOfTrace(vc1), false, 0, -1);
        // With false, TranFind just answers whether the selected trace leads to a component, and
        // with true it goes there. It works on the panel's selected trace, so SelectOneTrace has
        // to come first.
        ASSERT_TRUE(SettingsForm->TranFind(false));
        // The Find button follows its action, so the action is refreshed after the selection
        // changed and before the button is clicked.
        ui::UpdateActionsNow();
        QTest::mouseClick(SettingsForm->FindBtn, Qt::LeftButton);
        CCmp* selected = doc->GetOneSelectedCmp();
        ASSERT_NE(selected, nullptr);
        // The trace is V(C1), so the component found on the sheet has to be C1.
        EXPECT_EQ(selected->m_name.str(), "C1");
        // A Z trace finds the AC source, and nothing without one.
        auto* z = new CTrace(doc->m_freqGuiTran->m_traces);
        // The component id 0 and the empty text leave the trace without a component of its own, so
        // finding has to go by the document's AC source.
        doc->AddTrace(z, ttZ, 0, AnsiString());
        SettingsForm->InitSettings(doc, doc->m_freqSettings, SettingsForm->FreqTracesTabSheet);
        SettingsForm->SelectOneTrace(doc->m_freqGuiTran->m_traces->IndexOfTrace(z), false, 0, -1);
        // The id of the AC source is saved, set to 0 for "no source" and then to V1's id, and put
        // back at the end because the document was loaded and not made for this test.
        const int source = doc->m_doc->id;
        doc->m_doc->id = 0;
        EXPECT_FALSE(SettingsForm->TranFind(false));
        CCmp* v1 = doc->m_doc->m_cmps->GetCmp(AnsiString("V1"));
        ASSERT_NE(v1, nullptr);
        doc->m_doc->id = v1->m_id;
        EXPECT_TRUE(SettingsForm->TranFind(false));
        // Finding adds to the schematic's selection: start from none.
        doc->m_sheets->GetSheet(-1)->Select(nullptr, false, -1);
        EXPECT_TRUE(SettingsForm->TranFind(true));
        // GetOneSelectedCmp is checked for null first, so that a find that selected nothing fails
        // here with a clear message before the comparison with V1.
        ASSERT_NE(doc->GetOneSelectedCmp(), nullptr);
        EXPECT_EQ(doc->GetOneSelectedCmp(), v1);
        doc->m_doc->id = source;
    });
}

TEST(SettingsPanel, AddPageMakesComponentTracesSelectedAndChecked)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        // The capacitor is added last but is expected first in the component list further down, so
        // the order there does not depend on the order of adding.
        AddCmp(doc, "R_R", "R1");
        AddCmp(doc, "R_R", "R2");
        AddCmp(doc, "R_R", "R3");
        AddCmp(doc, "C_C", "C1");
        CTrace* old = AddAnalog(doc, "old");
        // Selected on purpose: the new traces have to take the selection over, and an unselected
        // old trace would not show that.
        old->m_selected = true;
        ActivePanel active;
        SettingsForm->InitSettings(&doc, doc.m_tranSettings, SettingsForm->AddTabSheet);
        SettingsForm->show();
        EXPECT_EQ(SettingsForm->AddTraceLabel->text().toStdString(), "Select trace type");
        PickType("State");
        EXPECT_EQ(SettingsForm->AddTraceLabel->text().toStdString(), "No components for State trace");
        // Neither a resistor nor a capacitor offers a State trace, so there is nothing to add, and
        // asking with false reports that without adding.
        EXPECT_FALSE(SettingsForm->TracesAdd(false));
        PickType("I");
        EXPECT_EQ(CmpRows(), (std::vector<std::string>{"C1", "R1", "R2", "R3"}));
        // Whatever the list selected by itself is dropped. Row 0 is C1, so rows 1 to 3 are the
        // three resistors.
        SettingsForm->CmpListBox->clearSelection();
        for (int i = 1; i < 4; ++i)
            SettingsForm->CmpListBox->item(i)->setSelected(true);
        EXPECT_EQ(SettingsForm->AddTraceBtn->text().toStdString(), "Add new I traces");
        QTest::mouseClick(SettingsForm->AddTraceBtn, Qt::LeftButton);
        CTraces* traces = doc.m_tranGuiTran->m_traces;
        // The old trace and one new trace for each of the three selected resistors.
        ASSERT_EQ(traces->GetSize(), 4);
        QListWidget* rows = SettingsForm->TracesCheckListBox;
        // The new rows are selected in place of the old one, which keeps its tick: selection and
        // checks are handled apart here too.
        EXPECT_EQ(RowSelection(rows), "0111");
        EXPECT_EQ(Checks(rows), "1111");
        EXPECT_FALSE(old->m_selected);
        for (int i = 1; i < 4; ++i) {
            EXPECT_EQ(traces->At(i)->m_type, ttI);
            EXPECT_TRUE(traces->At(i)->m_selected);
            // The old trace holds index 0, so the new traces' indexes 1 to 3 match the resistor
            // numbers: index 2 is I(R2).
            EXPECT_EQ(traces->At(i)->GetTraceName().str(), "I(R" + std::to_string(i) + ")");
        }
        // Not the active window, or while a simulation runs: no adding.
        SettingsForm->m_activeOverride = false;
        EXPECT_FALSE(SettingsForm->TracesAdd(false));
        SettingsForm->m_activeOverride = true;
        // The type and the components are still picked, so the refusal before this came from the
        // override alone.
        EXPECT_TRUE(SettingsForm->TracesAdd(false));
        SettingsForm->hide();
    });
}

TEST(SettingsPanel, AddPageOnTheACRunOffersZYAndTheSourceFreeTypes)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        AddCmp(doc, "R_R", "R1");
        AddCmp(doc, "C_C", "C1");
        ActivePanel active;
        SettingsForm->InitSettings(&doc, doc.m_freqSettings, SettingsForm->AddTabSheet);
        SettingsForm->show();
        std::vector<std::string> types;
        for (int i = 0; i < SettingsForm->TraceTypeListBox->count(); ++i)
            types.push_back(SettingsForm->TraceTypeListBox->item(i)->text().toStdString());
        // The double clicks near the end of this test address rows by number, so this order
        // counts: row 5 is VSWR and row 7 is Function.
        EXPECT_EQ(types, (std::vector<std::string>{"V", "I", "Z", "Y", "Gamma", "VSWR", "Open loop", "Function",
                                                   "Math", "Data"}));
        PickType("Z");
        ASSERT_FALSE(CmpRows().empty());
        EXPECT_EQ(CmpRows().front(), "AC source");
        SettingsForm->CmpListBox->clearSelection();
        // Row 0 is the "AC source" entry just checked, so the new trace has to carry component id
        // 0, which stands for the source and not for a component.
        SettingsForm->CmpListBox->item(0)->setSelected(true);
        ASSERT_TRUE(SettingsForm->TracesAdd(true));
        CTraces* traces = doc.m_freqGuiTran->m_traces;
        ASSERT_EQ(traces->GetSize(), 1);
        EXPECT_EQ(traces->At(0)->m_type, ttZ);
        EXPECT_EQ(traces->At(0)->m_cmpId, 0);
        // The types without a component: the button alone, a double click on VSWR adds.
        for (const char* t : {"Y", "Gamma", "Open loop"}) {
            PickType(t);
            // isVisibleTo asks whether the list itself is hidden within the form and does not
            // depend on the form being on the screen.
            EXPECT_FALSE(SettingsForm->CmpListBox->isVisibleTo(SettingsForm)) << t;
            EXPECT_EQ(SettingsForm->AddTraceBtn->text().toStdString(), std::string("Add new ") + t + " trace");
            // With false nothing is added, which is why one trace is still all there is before the
            // double click on VSWR.
            EXPECT_TRUE(SettingsForm->TracesAdd(false)) << t;
        }
        QListWidget* typeList = SettingsForm->TraceTypeListBox;
        const QRect vswr = typeList->visualItemRect(typeList->item(5));
        DoubleClick(typeList->viewport(), vswr.center());
        // The Z trace and the one from the double click. Two presses must not add two traces.
        ASSERT_EQ(traces->GetSize(), 2);
        EXPECT_EQ(traces->At(1)->m_type, ttVSWR);
        const QRect function = typeList->visualItemRect(typeList->item(7));
        DoubleClick(typeList->viewport(), function.center());
        // Function needs an expression from its dialog, so a double click on it adds nothing and
        // the count stays at 2.
        EXPECT_EQ(traces->GetSize(), 2);
        SettingsForm->hide();
    });
}

TEST(SettingsPanel, AddPageOpensTheFunctionMathAndDataDialogs)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc* doc = nullptr;
        CTrace* vc1 = guitest::OpenRlcWithVC1(doc);
        ASSERT_NE(vc1, nullptr);
        doc->OpenTran(true, false);
        ActivePanel active;
        SettingsForm->InitSettings(doc, doc->m_tranSettings, SettingsForm->AddTabSheet);
        SettingsForm->show();
        CTraces* traces = doc->m_tranGuiTran->m_traces;
        // The loaded document brings traces of its own, so all positions below are counted from
        // here.
        const int before = traces->GetSize();

        // Function: the text list editor, its lines as one expression.
        PickType("Function");
        {
            // The handler's checks run only if the dialog is asked for, so the counter proves that
            // it was, and just once. The block ends this handler before AddMath installs its own.
            int shown = 0;
            ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
                ++shown;
                EXPECT_EQ(r.widget, EditStringsForm);
                EXPECT_EQ(EditStringsForm->windowTitle().toStdString(), "Function");
                EXPECT_FALSE(EditStringsForm->PlusBtn->isVisibleTo(EditStringsForm));
                // Two lines are entered to see them joined: the line break becomes one space, and
                // the trace's expression reads "2*V(C1) +1".
                EditStringsForm->EditStringsMemo->setPlainText(QStringLiteral("2*V(C1)\n+1"));
                return ui::mrOk;
            });
            QTest::mouseClick(SettingsForm->AddTraceBtn, Qt::LeftButton);
            EXPECT_EQ(shown, 1);
        }
        ASSERT_EQ(traces->GetSize(), before + 1);
        EXPECT_EQ(traces->At(before)->m_type, ttFunction);
        EXPECT_EQ(traces->At(before)->m_expr.str(), "2*V(C1) +1");

        // Math: the math-trace dialog; OK makes a Mean trace of V(C1).
        AddMath("Mean", [] { TraceOperEditForm->MeanRangeCheckBox->setChecked(true); });
        ASSERT_EQ(traces->GetSize(), before + 2);
        // The operand and the function are stored apart: m_expr holds just "V(C1)", while
        // m_function says that its mean is taken. The range flag comes from the check box that the
        // callback ticked.
        CTrace* math = traces->At(before + 1);
        EXPECT_EQ(math->m_type, ttMath);
        EXPECT_EQ(math->m_function, tfMean);
        EXPECT_TRUE(math->m_meanRange);
        EXPECT_EQ(math->m_expr.str(), "V(C1)");
        EXPECT_TRUE(math->m_selected);
        EXPECT_TRUE(math->m_plot);

        // Data: a checked, selected row and the data dialog bound to it.
        PickType("Data");
        QTest::mouseClick(SettingsForm->AddTraceBtn, Qt::LeftButton);
        ASSERT_EQ(traces->GetSize(), before + 3);
        CTrace* data = traces->At(before + 2);
        EXPECT_EQ(data->m_type, ttData);
        // A data trace belongs to no component, hence the -1. Its data has to exist as soon as the
        // row does, since the dialog that opens works on it.
        EXPECT_EQ(data->m_cmpId, -1);
        EXPECT_NE(data->GetData(-1), nullptr);
        QListWidget* rows = SettingsForm->TracesCheckListBox;
        ASSERT_EQ(rows->count(), before + 3);
        EXPECT_TRUE(rows->item(before + 2)->isSelected());
        EXPECT_EQ(rows->item(before + 2)->checkState(), Qt::Checked);
        // No modal handler is installed for this one: the dialog opens as an ordinary window and
        // the click returns at once. It would stay open after the test, so it is hidden here.
        EXPECT_TRUE(EditDataStringsForm->isVisible());
        EditDataStringsForm->hide();
        SettingsForm->hide();
    });
}

// Every page refresh and apply holds the bound run's lock for its own
// work: a thread that appends to the run meanwhile gets the lock after it.
TEST(SettingsPanel, PagesWorkUnderTheRunsLock)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        AddAnalog(doc, "A");
        // The lock under test belongs to this run, which the transient pages and the XY pages
        // share.
        CTran* tran = doc.m_tranGuiTran->m_tran;
        std::vector<std::string> pages;
        int unlocked = 0, waited = 0, started = 0;
        // Set by the writer thread while this thread reads it, so a plain bool would be a data
        // race.
        std::atomic<bool> appended{false};
        std::thread writer;
        // The pages call this with their name while they work. The function captures locals of
        // this test by reference, so it has to be taken out of the panel before they go away.
        SettingsForm->m_pageProbe = [&](const char* name) {
            pages.push_back(name);
            // A depth of 0 here means that a page works without the lock. This check does not
            // depend on thread timing, unlike the one with the writer.
            if (tran->LockDepth() == 0)
                ++unlocked;
            // One operation may refresh several pages and call the probe for each. The thread
            // stays joinable until done() joins it, so a single writer is started per operation.
            if (writer.joinable())
                return;
            // A writer started while the page works cannot get in before
            // it is done (it may between two pages of one operation).
            ++started;
            // Lock blocks the writer for as long as this thread holds the run, so appended can
            // become true only after the operation has let go.
            writer = std::thread([&] {
                tran->Lock();
                appended = true;
                tran->Unlock();
            });
            std::this_thread::yield();
            // Counts the writers that were still kept out after they had been given a chance to
            // run. At the end this has to equal the number started.
            waited += !appended.load();
        };
        // The writer gets in once the operation is done.
        auto done = [&] {
            // If the operation never called the probe, no writer exists and this fails. The ASSERT
            // leaves only this lambda, and the test goes on with the next page.
            ASSERT_TRUE(writer.joinable());
            writer.join();
            // After the join the writer has had the lock, so the operation released it. Clearing
            // the flag then prepares for the next writer.
            EXPECT_TRUE(appended.load());
            appended = false;
        };
        for (QWidget* page : {SettingsForm->TranTabSheet, SettingsForm->TranTracesTabSheet,
                              SettingsForm->TranScreenTabSheet, SettingsForm->CursorsTabSheet,
                              SettingsForm->TableTabSheet, SettingsForm->StorageTabSheet}) {
            // Binding with a named page refreshes it, and AcceptActive applies it. Both are
            // followed by done(), so every operation is measured with its own writer.
            SettingsForm->InitSettings(&doc, doc.m_tranSettings, page);
            done();
            SettingsForm->AcceptActive();
            done();
        }
        SettingsForm->InitSettings(&doc, doc.m_xySettings, SettingsForm->XYScreenTabSheet);
        done();
        SettingsForm->AcceptActive();
        done();
        // Removed before the checks, so that the final unbinding does not start another writer
        // that nobody would join; destroying a joinable std::thread ends the program.
        SettingsForm->m_pageProbe = nullptr;
        EXPECT_EQ(waited, started);
        EXPECT_EQ(unlocked, 0);
        // Back at 0, so each lock taken by a page was released again.
        EXPECT_EQ(tran->LockDepth(), 0);
        // The transient pages report names of their own for a refresh, while the XY screen page
        // and the applies use a general form with the sheet's name. Finding them all shows that
        // the probe really reached both ways of working.
        for (const char* name : {"UpdateTran", "UpdateTranTraces", "UpdateTranScreen", "UpdateCursors", "UpdateTable",
                                 "UpdateStorage", "Accept StorageTabSheet", "Update XYScreenTabSheet",
                                 "Accept XYScreenTabSheet"})
            EXPECT_NE(std::find(pages.begin(), pages.end(), name), pages.end()) << name;
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
    });
}

// The user's check: V(R1) and I(R1) added from the Add page of rlc.zq9's
// transient window (and a Math trace), a run with F6 draws them, the list shows them checked
// and selected, and unticking V(R1) on the Format page hides its curve.
TEST(SettingsPanel, AUserAddsTracesRunsAndHidesOne)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc* doc = nullptr;
        ASSERT_NE(guitest::OpenRlcWithVC1(doc), nullptr);
        doc->OpenTran(true, false);
        TTranWinForm* win = doc->m_tranWin;
        ASSERT_NE(win, nullptr);
        win->resize(800, 560);
        ActivePanel active;
        SettingsForm->InitSettings(doc, doc->m_tranSettings, SettingsForm->AddTabSheet);
        SettingsForm->show();
        CTraces* traces = doc->m_tranGuiTran->m_traces;
        // The document already holds V(C1), so the new traces are found relative to this count.
        const int before = traces->GetSize();
        // Goes the user's way from the type list to R1 in the component list and on to the button,
        // whose text is in the singular for one component.
        auto addFor = [&](const char* type) {
            PickType(type);
            const QList<QListWidgetItem*> r1 = SettingsForm->CmpListBox->findItems(QStringLiteral("R1"), Qt::MatchExactly);
            // This leaves just the lambda when R1 is missing. The count checked after both calls
            // then stops the test.
            ASSERT_EQ(r1.size(), 1);
            const QRect r = SettingsForm->CmpListBox->visualItemRect(r1.front());
            QTest::mouseClick(SettingsForm->CmpListBox->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
            EXPECT_EQ(SettingsForm->AddTraceBtn->text().toStdString(), std::string("Add new ") + type + " trace");
            QTest::mouseClick(SettingsForm->AddTraceBtn, Qt::LeftButton);
        };
        addFor("V");
        addFor("I");
        ASSERT_EQ(traces->GetSize(), before + 2);
        CTrace* v = traces->At(before);
        CTrace* i = traces->At(before + 1);
        EXPECT_EQ(v->GetTraceName().str(), "V(R1)");
        EXPECT_EQ(i->GetTraceName().str(), "I(R1)");
        QListWidget* rows = SettingsForm->TracesCheckListBox;
        EXPECT_EQ(rows->item(before + 1)->checkState(), Qt::Checked);
        EXPECT_EQ(rows->item(before)->checkState(), Qt::Checked);
        EXPECT_TRUE(rows->item(before + 1)->isSelected());

        // And a Math trace through its dialog: the filtered V(C1).
        AddMath("LPF", [] { TraceOperEditForm->FilterTCEdit->setText(QStringLiteral("1e-4")); });
        // Both traces for R1 and the filtered one, so the math trace is the last in the list.
        ASSERT_EQ(traces->GetSize(), before + 3);
        CTrace* math = traces->At(before + 2);
        EXPECT_EQ(math->m_type, ttMath);

        // Distinct colours to find the curves by.
        v->m_color = 0x0000FF;
        // The lowest byte is red, so V(R1) is pure red, this one is red 0, green 128, blue 255,
        // and the math trace is magenta. No two curves can be mistaken for each other when pixels
        // are counted.
        i->m_color = 0xFF8000;
        math->m_color = 0xFF00FF;
        // F6 is sent to the paint box, so its window is made active and the box gets the focus
        // before the actions are refreshed.
        win->activateWindow();
        win->PaintBox->setFocus();
        ui::UpdateActionsNow();
        QTest::keyClick(win->PaintBox, Qt::Key_F6);
        // A short run may be over before the wait sees it running. Data in the trace counts as a
        // start too, and the next line then returns at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc->IsTranRunning(); }, 5000) || v->GetData(0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !doc->IsTranRunning(); }, 30000));
        ASSERT_NE(v->GetData(0), nullptr);
        // A curve needs more than a few points for the pixel counts below to say anything about
        // it.
        EXPECT_GT(v->GetData(0)->m_count, 10);
        // Draws the plot anew, lets the paint events run and counts the pixels that match the
        // colour exactly, without the alpha byte. Pixels blended with the background are not
        // counted, so the checks use a low bound of 20 and not an expected length.
        auto pixels = [&](TColor colour) {
            win->DrawPlot(true);
            QTest::qWait(20);
            const QImage image = win->PaintBox->Image().convertToFormat(QImage::Format_RGB32);
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    n += (image.pixel(x, y) & 0xFFFFFFu) == (guitest::Rgb(colour) & 0xFFFFFFu);
            return n;
        };
        EXPECT_GT(pixels(0x0000FF), 20);
        EXPECT_GT(pixels(0xFF8000), 20);
        EXPECT_GT(pixels(0xFF00FF), 20) << "the Math trace";

        // The Format page: unticking V(R1) hides its curve.
        const int format = SettingsForm->PageControl->indexOf(SettingsForm->TranTracesTabSheet);
        // Changing the tab through the tab bar takes the same way as a user's click on it, and no
        // InitSettings call refills the panel by request.
        SettingsForm->PageControl->tabBar()->setCurrentIndex(format);
        EXPECT_EQ(ShownPage(), "TranTracesTabSheet");
        QStyleOptionViewItem opt;
        opt.initFrom(rows);
        // The row of V(R1) has the same number as its trace, and the style then gives the place of
        // the check box inside that row.
        opt.rect = rows->visualItemRect(rows->item(before));
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = rows->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, rows);
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
        EXPECT_FALSE(v->m_plot);
        EXPECT_TRUE(i->m_plot);
        // Exactly 0 is expected, so nothing else in the plot may still be drawn in this trace's
        // colour either. I(R1) keeps its curve, which shows that the plot was not simply left
        // empty.
        EXPECT_EQ(pixels(0x0000FF), 0);
        EXPECT_GT(pixels(0xFF8000), 20);
        SettingsForm->hide();
    });
}

}  // namespace settingspanel_test
