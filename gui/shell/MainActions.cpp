// The main window's actions, menus and tool bar, and the window list of
// the Window menu.

#include "Main.h"

#include "About.h"
#include "Action.h"
#include "CallLog.h"
#include "CirWin.h"
#include "EditPreferences.h"
#include "ElemWin.h"
#include "FreqWin.h"
#include "GuiDoc.h"
#include "Guard.h"
#include "HTTPServer.h"
#include "HelpWin.h"
#include "MenuMerger.h"
#include "MoreWindows.h"
#include "Scope.h"
#include "Script.h"
#include "Settings.h"
#include "Support.h"
#include "ToolWin.h"
#include "TranPower.h"
#include "TranTable.h"
#include "TranWin.h"
#include "Utils.h"
#include "VarWin.h"
#include "WinSettings.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>

namespace {

// Commands here are ui::TAction children of the main window, each found again by its name.
// CreateActions gives a command an update function for its enabled and checked state and an
// execute function, which often repeats the same test; it then fills the tool bar by looking the
// actions up and hands the finished menus to the menu merger. CreateWindowList and ShowWindowList
// walk the documents and their window slots in the same order through GetTileForm, and that shared
// order makes menu entry n open the n-th window. The small rule below, true while no script runs,
// gates many of the commands.
bool NoScript()
{
    return !IsScriptRunning();
}

// Shows a hidden program-wide window, hides a shown one.
void Toggle(QWidget* form)
{
    // Visibility is read again after the switch, so that a window is raised only when it has just
    // been shown.
    form->setVisible(!form->isVisible());
    if (form->isVisible())
        form->raise();
}

// Docked windows one above another (horizontal) or side by side.
void Tile(QMdiArea* area, bool horizontal, QList<QMdiSubWindow*> subs)
{
    if (subs.isEmpty())
        return;
    const QRect r = area->viewport()->rect();
    const int n = static_cast<int>(subs.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = subs[i];
        // A maximised window goes back to normal first, because the geometry set below describes
        // the normal state.
        if (sub->isMaximized())
            sub->showNormal();
        if (horizontal) {
            // Each edge is computed from the full height, and the size is the next edge minus this
            // one, so rounding leaves no gap or overlap. With height 100 and three windows the
            // tops are 0, 33 and 66 and the heights 33, 33 and 34. The widths in the other branch
            // work the same way.
            const int top = r.height() * i / n;
            sub->setGeometry(0, top, r.width(), r.height() * (i + 1) / n - top);
        } else {
            const int left = r.width() * i / n;
            sub->setGeometry(left, 0, r.width() * (i + 1) / n - left, r.height());
        }
    }
}

// Hidden and minimised windows are left as they are and take no share of the area. When none
// remain, the call changes nothing.
void Tile(QMdiArea* area, bool horizontal)
{
    QList<QMdiSubWindow*> subs;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (sub->isVisible() && !sub->isMinimized())
            subs.push_back(sub);
    Tile(area, horizontal, subs);
}

}  // namespace

// Collects the windows in slot order, so the schematic comes first, followed by the transient
// window. A form without a subwindow is passed over.
void TMainForm::TileDocWindows(CGuiDoc* doc)
{
    QList<QMdiSubWindow*> subs;
    int need = 0;
    for (int kind = 0; kind < 15; ++kind)
        if (ui::TDocForm* form = GetTileForm(doc, kind))
            if (QMdiSubWindow* sub = form->SubWindow(); sub && sub->isVisible() && !sub->isMinimized()) {
                subs.push_back(sub);
                // The sum decides the direction: three windows that need 400 pixels each make
                // 1200, which are stacked in an area 1000 wide but stand side by side in one
                // exactly 1200 wide, since only a larger need stacks them.
                need += sub->minimumSizeHint().width();
            }
    // Side by side while each keeps the width its tool bars need.
    Tile(MdiArea(), need > MdiArea()->viewport()->width(), subs);
}

// The slot numbers are shared with the navigation bar's m_items, which CreateWindowList indexes
// with the same kind, so the two must stay in step. Slots without a case of their own are looked
// up among the tool windows. A null document gives null, so callers need to test only the result.
ui::TDocForm* TMainForm::GetTileForm(CGuiDoc* doc, int kind) const
{
    if (!doc)
        return nullptr;
    switch (kind) {
    case 0: return doc->m_cirWin;
    case 1: return doc->m_tranWin;
    case 2: return doc->m_tranTableWin;
    case 8: return doc->m_powerWin;
    case 9: return doc->m_freqWin;
    case 10: return doc->m_freqTableWin;
    default: return doc->GetToolWinForm(kind);
    }
}

// Needs the menus, the tool bar and the MDI area to exist already. The order inside matters too:
// the tool bar can only find actions that were created above it.
void TMainForm::CreateActions()
{
    auto add = [this](QMenu* menu, const char* name, const char* caption, QKeySequence key,
                      std::function<void(ui::TAction*)> update, std::function<void(ui::TAction*)> execute) {
        auto* a = new ui::TAction(this, QString::fromLatin1(name), QString::fromUtf8(caption));
        if (!key.isEmpty())
            a->SetShortCut(key);
        a->OnUpdate = std::move(update);
        a->OnExecute = std::move(execute);
        if (menu)
            menu->addAction(a);
        // The action is added to the window as well as to the menu, so its shortcut belongs to the
        // window and does not depend on the menu.
        addAction(a);
        return a;
    };
    // Turns a yes or no rule into an update function. The rule is kept by value, as the action
    // goes on using it after CreateActions has returned.
    auto enabledBy = [](std::function<bool()> rule) {
        return [rule](ui::TAction* a) { a->SetEnabled(rule()); };
    };
    // The active document is read at each call and not captured, so the rule follows a change of
    // document; it is tested first, so that IsSimRunning is not called on null. The execute
    // functions ask again, because the enabled state is only as fresh as the last update.
    auto canSave = [this] { return m_activeGuiDoc && NoScript() && !m_activeGuiDoc->IsSimRunning(-1); };
    auto always = [](ui::TAction* a) { a->SetEnabled(true); };

    // ---- File
    add(FileMenu, "FileNewDocAction", "&New", QKeySequence(Qt::CTRL | Qt::Key_N), always,
        [this](ui::TAction*) { FileNewDoc(); });
    add(FileMenu, "FileOpenDocAction", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O), always,
        [this](ui::TAction*) { FileOpenDoc(); });
    // The update rule must pass false, which only asks whether the command can run. With true,
    // each refresh of the action's state would carry out the command. Save all and Close follow
    // the same pattern.
    add(FileMenu, "FileOpenRecentDocAction", "Open recent...", {},
        enabledBy([this] { return FileOpenRecentDoc(false); }), [this](ui::TAction*) { FileOpenRecentDoc(true); });
    FileMenu->addSeparator();
    add(FileMenu, "FileSaveDocAction", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S), enabledBy(canSave),
        [this, canSave](ui::TAction*) {
            if (canSave())
                SaveGuiDocMain(m_activeGuiDoc);
        });
    add(FileMenu, "FileSaveDocAsAction", "Save &As...", {}, enabledBy(canSave), [this, canSave](ui::TAction*) {
        if (canSave())
            SaveGuiDocMainAs(m_activeGuiDoc, false);
    });
    add(FileMenu, "FileSaveDocEncryptedAction", "Save As encrypted...", {}, enabledBy(canSave),
        [this, canSave](ui::TAction*) {
            if (canSave())
                SaveGuiDocMainAs(m_activeGuiDoc, true);
        });
    add(FileMenu, "FileSaveAllAction", "Save all", {}, enabledBy([this] { return FileSaveAll(false); }),
        [this](ui::TAction*) { FileSaveAll(true); });
    FileMenu->addSeparator();
    add(FileMenu, "FileCloseDocAction", "Close", {}, enabledBy([this] { return FileClose(false); }),
        [this](ui::TAction*) { FileClose(true); });
    FileMenu->addSeparator();
    add(FileMenu, "FilePreferencesAction", "Preferences...", {}, enabledBy(NoScript), [](ui::TAction*) {
        if (!NoScript())
            return;
        EditPreferences();
    });
    FileMenu->addSeparator();
    // Goes through the window's ordinary close event. m_exitByCommand is not set here, so this is
    // not the exit without questions that the flag stands for.
    add(FileMenu, "FileExitAction", "E&xit", {}, enabledBy(NoScript), [this](ui::TAction*) {
        if (NoScript())
            close();
    });

    // ---- Tools
    const char* const scriptNames[] = {"ToolsScriptAction", "ToolsConsoleAction", "ToolsSweepAction",
                                       "ToolsOptimizationAction"};
    const char* const scriptCaptions[] = {"Script", "Console", "Sweep", "Optimization"};
    // The page number ties an action to a tab of ScriptForm, so both arrays must follow the order
    // of the tabs: page 2 is named ToolsSweepAction, captioned Sweep, and selects the tab with
    // index 2.
    for (int page = 0; page < 4; ++page) {
        ui::TAction* a = add(
            ToolsMenu, scriptNames[page], scriptCaptions[page], {},
            [](ui::TAction* a) {
                a->SetEnabled(NoScript());
                // An action is checked only while the window is visible and its own tab is in
                // front, so at most one of the four carries the mark.
                a->SetChecked(ScriptForm->isVisible() && ScriptForm->PageControl->currentIndex() == a->Tag);
            },
            [](ui::TAction* a) {
                if (!NoScript())
                    return;
                ScriptForm->show();
                ScriptForm->raise();
                ScriptForm->PageControl->setCurrentIndex(a->Tag);
                ScriptForm->UpdateScriptButtons();
                // Only the first tab hands the keyboard focus to the script's text. The index is
                // read back from the control, so this follows the tab that is really in front.
                if (ScriptForm->PageControl->currentIndex() == 0 && ScriptForm->isVisible())
                    ScriptForm->ScriptMemo->setFocus();
            });
        // Tag is set after add has returned, which is why both functions read it from the action
        // when they run.
        a->Tag = page;
        a->setCheckable(true);
    }
    ToolsMenu->addSeparator();
    // Takes a function that returns the form and not the form itself, so the global pointer is
    // read at each update and not while the actions are being built. It must no longer be null
    // when the first update runs.
    auto showing = [](QWidget* (*form)()) {
        return [form](ui::TAction* a) {
            a->SetEnabled(NoScript());
            a->SetChecked(form()->isVisible());
        };
    };
    // Choosing this again, or Scope below, raises the window but does not hide it, unlike
    // Components and Variables. Qt flips the mark of a checkable action on each click; the update
    // function sets it back to match the window's visibility.
    add(ToolsMenu, "ToolsHTTPAction", "HTTP link", {}, showing([]() -> QWidget* { return HTTPServerForm; }),
        [](ui::TAction*) {
            if (NoScript()) {
                HTTPServerForm->show();
                HTTPServerForm->raise();
            }
        })
        ->setCheckable(true);
    add(ToolsMenu, "ToolsScopeAction", "Scope", {}, showing([]() -> QWidget* { return ScopeForm; }),
        [](ui::TAction*) {
            if (NoScript()) {
                ScopeForm->show();
                ScopeForm->raise();
            }
        })
        ->setCheckable(true);

    // ---- Window
    add(WindowMenu, "WindowElemAction", "Components", QKeySequence(Qt::Key_F3),
        showing([]() -> QWidget* { return ElemWinForm; }),
        [](ui::TAction*) {
            if (NoScript())
                Toggle(ElemWinForm);
        })
        ->setCheckable(true);
    add(WindowMenu, "WindowVarAction", "Variables", QKeySequence(Qt::Key_F4),
        showing([]() -> QWidget* { return VarWinForm; }),
        [](ui::TAction*) {
            if (NoScript())
                Toggle(VarWinForm);
        })
        ->setCheckable(true);
    add(WindowMenu, "WindowConfigAction", "Settings", QKeySequence(Qt::Key_F10),
        showing([]() -> QWidget* { return SettingsForm; }),
        [this](ui::TAction*) {
            if (!NoScript())
                return;
            if (SettingsForm->isVisible()) {
                SettingsForm->hide();
                return;
            }
            // The settings are bound to the active document before the window is shown, so it does
            // not appear with those of an earlier one. The document may be null here, as the
            // update rule does not ask for one.
            SettingsForm->InitSettings(m_activeGuiDoc, nullptr, nullptr);
            SettingsForm->show();
            SettingsForm->raise();
        })
        ->setCheckable(true);
    WindowMenu->addSeparator();
    // One rule for the three: whichever runs it sets all of them.
    auto showUpdate = [this](ui::TAction*) {
        for (const char* name : {"WindowShowCirAction", "WindowShowTranAction", "WindowShowACAction"})
            if (ui::TAction* a = FindAction(name))
                a->SetEnabled(m_activeGuiDoc != nullptr);
    };
    add(WindowMenu, "WindowShowCirAction", "Show Schematic", QKeySequence(Qt::Key_F2), showUpdate,
        [this](ui::TAction*) {
            CGuiDoc* doc = m_activeGuiDoc;
            // The update rule enables the action for any active document, but run data opened
            // alone has no schematic window, and then nothing happens.
            if (!doc || !doc->m_cirWin)
                return;
            doc->m_cirWin->Restore();
            doc->m_cirWin->ShowForm();
            if (doc->m_cirWin->IsDocked())
                setFocus();
        });
    add(WindowMenu, "WindowShowTranAction", "Show Transient", QKeySequence(Qt::Key_F5), showUpdate,
        [this](ui::TAction*) {
            if (m_activeGuiDoc)
                m_activeGuiDoc->OpenTran(true, false);
        });
    add(WindowMenu, "WindowShowACAction", "Show AC", QKeySequence(Qt::Key_F8), showUpdate, [this](ui::TAction*) {
        if (m_activeGuiDoc)
            m_activeGuiDoc->OpenFreq(true);
    });
    WindowMenu->addSeparator();
    // Counts hidden and minimised subwindows as well, so tiling may be enabled with nothing to
    // arrange; Tile then returns at its empty list.
    auto anyDocked = [this](ui::TAction* a) { a->SetEnabled(!MdiArea()->subWindowList().isEmpty()); };
    add(WindowMenu, "WindowTileHorizontalAction", "Tile &Horizontally", {}, anyDocked,
        [this](ui::TAction*) { Tile(MdiArea(), true); });
    add(WindowMenu, "WindowTileVerticalAction", "&Tile Vertically", {}, anyDocked,
        [this](ui::TAction*) { Tile(MdiArea(), false); });
    add(WindowMenu, "WindowCascadeAction", "&Cascade", {}, anyDocked,
        [this](ui::TAction*) { MdiArea()->cascadeSubWindows(); });
    WindowMenu->addSeparator();
    // The ten entries are made once, hidden and without an update function; CreateWindowList fills
    // in captions and shows as many as it needs. Tag counts from 1, as ShowWindowList expects, and
    // 10 stands for the dialog with the further windows.
    for (int k = 1; k <= 10; ++k) {
        const QString name = k <= 9 ? QStringLiteral("Win%1").arg(k) : QStringLiteral("WinMore");
        auto* item = new ui::TAction(this, name, k <= 9 ? QString() : QStringLiteral("More Windows..."));
        item->Tag = k;
        item->SetVisible(false);
        item->OnExecute = [this](ui::TAction* a) {
            if (a->Tag <= 9)
                ShowWindowList(a->Tag);
            else
                WinMoreClick();
        };
        WindowMenu->addAction(item);
    }
    // The list is rebuilt each time the menu opens. The entries hold only their numbers and no
    // window pointers, so a window closed in the meantime leaves nothing dangling in the menu.
    ui::Connect(WindowMenu, &QMenu::aboutToShow, this, [this] { CreateWindowList(); });

    // ---- Help
    add(HelpMenu, "HelpHelpAction", "Help", QKeySequence(Qt::Key_F1), always, [](ui::TAction*) {
        if (!NoScript())
            return;
        ShowHelp(2);
    })->setToolTip(QStringLiteral("Help contents"));
    add(HelpMenu, "HelpSupportAction", "Support...", {}, enabledBy(NoScript), [](ui::TAction*) {
        if (NoScript())
            SupportForm->ShowModal();
    });
    HelpMenu->addSeparator();
    add(HelpMenu, "HelpAboutAction", "About...", {}, always, [](ui::TAction*) {
        // A form that is already on show is closed first and then opened again as a modal dialog.
        if (AboutForm->isVisible())
            AboutForm->CloseSplash();
        AboutForm->ShowModal();
    });

    // ---- tool bar
    QStyle* style = QApplication::style();
    // A null name stands for a separator, and its icon is only a filler. The other names must
    // match those given to add above, since the result of FindAction is used without a test for
    // null.
    const struct {
        const char* action;
        QStyle::StandardPixmap icon;
    } bar[] = {{"FileNewDocAction", QStyle::SP_FileIcon},
               {"FileOpenDocAction", QStyle::SP_DirOpenIcon},
               {"FileOpenRecentDocAction", QStyle::SP_FileDialogDetailedView},
               {"FileSaveDocAction", QStyle::SP_DialogSaveButton},
               {"FileSaveAllAction", QStyle::SP_DriveHDIcon},
               {"FilePreferencesAction", QStyle::SP_FileDialogInfoView},
               {nullptr, QStyle::SP_CustomBase},
               {"WindowElemAction", QStyle::SP_FileDialogListView},
               {"WindowVarAction", QStyle::SP_FileDialogContentsView},
               {"WindowConfigAction", QStyle::SP_ComputerIcon}};
    MainToolBar->setIconSize(QSize(16, 16));
    for (const auto& b : bar) {
        if (!b.action) {
            MainToolBar->addSeparator();
            continue;
        }
        ui::TAction* a = FindAction(b.action);
        a->setIcon(style->standardIcon(b.icon));
        MainToolBar->addAction(a);
    }

    // Kept in a member, because the merger has to outlive this function to go on following the MDI
    // area.
    m_menuMerger = std::make_unique<ui::MenuMerger>(
        menuBar(), std::vector<ui::TDocForm::GroupMenu>{
                       {FileMenu, 1}, {ToolsMenu, 200}, {WindowMenu, 200}, {HelpMenu, 200}});
    m_menuMerger->Follow(MdiArea());
}

// Hides all ten entries before filling them, so that none is left over from windows closed since
// the last time. The order, documents first and slots within each, must stay the one
// ShowWindowList counts in.
void TMainForm::CreateWindowList()
{
    ui::TAction* items[10];
    for (int k = 0; k < 10; ++k) {
        // The temporary strings live until the end of the whole statement, so the character
        // pointer is still valid while FindAction uses it.
        items[k] = FindAction(k < 9 ? QStringLiteral("Win%1").arg(k + 1).toLatin1().constData() : "WinMore");
        items[k]->SetVisible(false);
    }
    int k = 0;
    for (int i = 0; i < GetGuiDocCount(); ++i) {
        CGuiDoc* doc = GetGuiDoc(i);
        for (int kind = 0; kind < 15; ++kind) {
            ui::TDocForm* form = GetTileForm(doc, kind);
            if (!form)
                continue;
            // Reached only when a tenth window exists. With exactly nine, k ends at 9 and "More
            // Windows..." stays hidden; the tenth makes it visible and ends the walk.
            if (k == 9) {
                items[9]->SetVisible(true);
                return;
            }
            items[k]->SetCaption(form->Caption());
            // A slot may have a window but no settings in the navigation bar; its entry then gets
            // the image index -1.
            const CWinSettings* ws = doc->m_navBar.m_items[kind];
            items[k]->ImageIndex = ws ? ws->m_imageIndex : -1;
            items[k]->SetVisible(true);
            ++k;
        }
    }
}

// Counts the existing windows afresh at each call. If the first document has a schematic and a
// transient window, n = 3 brings the first window of the second document forward. A number past
// the last window brings nothing forward.
bool TMainForm::ShowWindowList(int n)
{
    int k = 0;
    for (int i = 0; i < GetGuiDocCount(); ++i)
        for (int kind = 0; kind < 15; ++kind)
            if (ui::TDocForm* form = GetTileForm(GetGuiDoc(i), kind)) {
                if (++k == n) {
                    form->ShowForm();
                    form->Restore();
                    return true;
                }
            }
    return true;
}

void TMainForm::WinMoreClick()
{
    MoreWindowsForm->ShowModal();
}

// Searches only the window's direct children, so an action of the same name deeper in the tree is
// not matched. Gives null when there is none.
ui::TAction* TMainForm::FindAction(const char* name) const
{
    return findChild<ui::TAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}
