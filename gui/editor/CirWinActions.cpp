// The schematic window's action list, tool bars, window menus and pop-up
// menus. Each action's update asks its command with doIt false; its
// execute runs it with true.
#include "CirWin.h"

#include "Action.h"
#include "CirWinIcons.h"
#include "Curs.h"
#include "DocHost.h"
#include "EditPreferences.h"
#include "ElemWin.h"
#include "FlagHold.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "PaintBox.h"
#include "Preferences.h"
#include "Sheet.h"
#include "Sheets.h"
#include "Utils.h"
#include "VarWin.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

using Handler = std::function<void(ui::TAction*)>;

}  // namespace

// Looks only among the form's direct children and gives null for a name it has not got. The two
// put lambdas below fall back on the main window in that case, while callers that use the result
// at once, such as the setCheckable loop, depend on CreateActions having made that name.
ui::TAction* TCirWinForm::FindAction(const char* name) const
{
    return findChild<ui::TAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

// Needs m_doc set and the tool bars built beforehand. Several handlers keep a copy of the document
// pointer as it is now, so a later change of m_doc would not reach them, while handlers that go
// through this read the window's current state. A null document is allowed: those handlers test it
// and the action is greyed or does nothing.
void TCirWinForm::CreateActions()
{
    // Makes one action and returns it, so that a caller can still set a tool tip. The tag is a
    // plain number that the handlers get back on a call, which lets one command serve several
    // actions. An empty key means no shortcut here; it may still be shown in a caption or be set
    // later.
    auto add = [this](const char* name, const char* caption, int tag, QKeySequence key, Handler update,
                      Handler execute) {
        auto* a = new ui::TAction(this, QString::fromLatin1(name), QString::fromUtf8(caption));
        a->Tag = tag;
        a->SetDocShortcutContext();
        if (!key.isEmpty())
            a->SetShortCut(key);
        a->OnUpdate = std::move(update);
        a->OnExecute = std::move(execute);
        a->setIcon(CirWinIcon(name));
        // Attaching the action to the form is what makes its shortcut work without a button or a
        // menu entry. EditTabAction, for one, is put on no bar and in no menu below and is reached
        // by its key alone.
        addAction(a);
        return a;
    };
    // Turns a yes-or-no rule into an update handler that greys the action but leaves it in its
    // place. The rule is copied into the handler, because the handler lives on long after this
    // function has returned.
    auto enabledBy = [](std::function<bool(int)> rule) {
        return [rule](ui::TAction* a) { a->SetEnabled(rule(a->Tag)); };
    };
    // Like enabledBy, but an action that cannot run disappears from its menu as well. One answer
    // sets both states, so a visible entry of this kind is also an enabled one.
    auto visibleBy = [](std::function<bool(int)> rule) {
        return [rule](ui::TAction* a) {
            const bool on = rule(a->Tag);
            a->SetVisible(on);
            a->SetEnabled(on);
        };
    };
    // Adapts a command that takes only a tag to the execute signature. The tag is read when the
    // action runs, not when it is made.
    auto run = [](std::function<void(int)> f) { return [f](ui::TAction* a) { f(a->Tag); }; };
    // For actions that stay enabled whatever the state: their execute handlers have to test for
    // themselves whether there is anything to do.
    auto none = [](ui::TAction* a) { a->SetEnabled(true); };
    CGuiDoc* doc = m_doc;

    // ---- tool modes
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
    } modes[] = {{"CirCursMoveAction", "CursMove", "Selection"}, {"CirCursLineAction", "Wire", "Wire"},
                 {"CirCursHandAction", "Scrolling", "Scrolling"}, {"CirCursPictAction", "Line", "Line"},
                 {"CirCursRectAction", "Rectangle", "Rectangle"}, {"CirCursOvalAction", "Oval", "Oval"}};
    // The row number becomes the tag and is handed to SetCirCursMode as the mode, so the order of
    // the table is binding: the Wire row is 1 and Rectangle is 4. A row put in between would shift
    // the modes of all rows after it.
    for (int m = 0; m < 6; ++m) {
        ui::TAction* a = add(
            modes[m].name, modes[m].caption, m, {},
            [this](ui::TAction* a) {
                // Stays false if the command does not write it, so a mode that gives no answer
                // shows unchecked. The execute handler passes null instead, as it has no use for
                // the state.
                bool checked = false;
                a->SetEnabled(SetCirCursMode(false, a->Tag, &checked));
                a->SetChecked(checked);
            },
            run([this](int tag) { SetCirCursMode(true, tag, nullptr); }));
        a->setToolTip(QString::fromUtf8(modes[m].hint));
    }

    // ---- view
    add("CirZoomInAction", "Zoom In", 1, QKeySequence(Qt::Key_PageUp), enabledBy([this](int t) { return Zoom(false, t); }),
        run([this](int t) { Zoom(true, t); }));
    // The tag is the direction given to Zoom: 1 for in, 0 for out. Query and execution get the
    // same tag, so a button greys for its own direction only.
    add("CirZoomOutAction", "Zoom Out", 0, QKeySequence(Qt::Key_PageDown),
        enabledBy([this](int t) { return Zoom(false, t); }), run([this](int t) { Zoom(true, t); }));
    // The keys named in this tool tip and the next are text only; neither action has a shortcut of
    // its own. Tag 0 asks ZoomFitScreen for the whole schematic, tag 1 for the selection.
    add("CirFitScreenAction", "Schematic to the screen", 0, {},
        enabledBy([this](int t) { return ZoomFitScreen(false, t); }), run([this](int t) { ZoomFitScreen(true, t); }))
        ->setToolTip(QStringLiteral("Schematic to the screen (Ctrl-Home)"));
    add("CirSelFitScreenAction", "Selection to the screen", 1, {},
        enabledBy([this](int t) { return ZoomFitScreen(false, t); }), run([this](int t) { ZoomFitScreen(true, t); }))
        ->setToolTip(QStringLiteral("Selection to the screen (Shift-Home)"));

    // ---- clipboard and undo
    add("EditCopyAction", "Copy", 0, QKeySequence(Qt::CTRL | Qt::Key_C), enabledBy([this](int) { return EditCopy(false); }),
        run([this](int) { EditCopy(true); }));
    add("EditCutAction", "Cut", 0, QKeySequence(Qt::CTRL | Qt::Key_X), enabledBy([this](int) { return EditCut(false); }),
        run([this](int) { EditCut(true); }));
    add("EditPasteAction", "Paste", 0, QKeySequence(Qt::CTRL | Qt::Key_V),
        enabledBy([this](int) { return EditPaste(false); }), run([this](int) { EditPaste(true); }));
    // Calls the document directly, so the window has to repaint itself, and does so only when
    // DeleteSelected reports that it did something.
    add("EditDeleteAction", "Delete", 0, QKeySequence(Qt::Key_Delete),
        enabledBy([doc](int) { return doc && doc->DeleteSelected(false); }), run([this, doc](int) {
            if (doc && doc->DeleteSelected(true))
                Repaint();
        }));
    // While a step is replayed no window records one of its own.
    auto replay = [doc](bool undo) {
        if (!doc)
            return;
        // The holder has a name so that it lives to the end of the lambda and covers the whole
        // Undo call. An unnamed temporary would be gone before the next line.
        const ui::CFlagHold updating(doc->m_updating);
        // The second argument picks the direction: true steps back, false forward. The two update
        // handlers below ask with the same values and with doIt false, so nothing is replayed by
        // asking.
        doc->Undo(true, undo);
    };
    add("EditUndoAction", "Undo", 0, QKeySequence(Qt::CTRL | Qt::Key_Z),
        enabledBy([doc](int) { return doc && doc->Undo(false, true); }), run([replay](int) { replay(true); }));
    add("EditRedoAction", "Redo", 0, QKeySequence(Qt::CTRL | Qt::Key_Y),
        enabledBy([doc](int) { return doc && doc->Undo(false, false); }), run([replay](int) { replay(false); }));
    add("EditTabAction", "Tab", 0, QKeySequence(Qt::Key_Tab),
        enabledBy([doc](int) { return doc && !IsScriptRunning(); }), run([this, doc](int) {
            // The update's test is made again here, because a script may have started since the
            // last update.
            if (!doc || IsScriptRunning())
                return;
            // Passes -1 where the four Attr actions further down pass a mode from 0 to 3, so which
            // mode comes next is left to the document.
            doc->SetDisplayMode(-1);
            Repaint();
        }));

    // ---- editing the selection; the "Vis" variants belong to menus and
    // hide when not possible. Only one of a pair holds the key: two live
    // actions on one key would make it ambiguous.
    add("EditNextViewAction", "Next view    +/-", 0, {}, enabledBy([this](int) { return NextView(false); }),
        run([this](int) { NextView(true); }));
    add("EditNextViewActionVis", "Next view   +/-", 1, {}, visibleBy([this](int) { return NextView(false); }),
        run([this](int) { NextView(true); }));
    add("EditRotateRightAction", "Rotate right", 1, QKeySequence(Qt::CTRL | Qt::Key_R),
        enabledBy([this](int t) { return Rotate(false, t); }), run([this](int t) { Rotate(true, t); }));
    add("EditRotateLeftAction", "Rotate left", 3, QKeySequence(Qt::CTRL | Qt::Key_L),
        enabledBy([this](int t) { return Rotate(false, t); }), run([this](int t) { Rotate(true, t); }));
    add("EditMirrorAction", "Mirror", 1, QKeySequence(Qt::CTRL | Qt::Key_M),
        enabledBy([this](int t) { return Mirror(false, t); }), run([this](int t) { Mirror(true, t); }));
    add("EditFlipAction", "Flip", 0, QKeySequence(Qt::CTRL | Qt::Key_F), enabledBy([this](int t) { return Mirror(false, t); }),
        run([this](int t) { Mirror(true, t); }));
    add("EditRotateTextAction", "Rotate text", 0, QKeySequence(Qt::CTRL | Qt::Key_T),
        enabledBy([this](int) { return RotateText(false); }), run([this](int) { RotateText(true); }))
        ->setToolTip(QStringLiteral("Rotate attributes"));
    // A menu draws the text after the tab in its shortcut column. The key is thus shown beside the
    // entry without being registered a second time; EditRotateTextAction holds the real one.
    add("EditRotateTextActionVis", "Rotate text\tCtrl+T", 1, {}, visibleBy([this](int) { return RotateText(false); }),
        run([this](int) { RotateText(true); }))
        ->setToolTip(QStringLiteral("Rotate attributes"));
    add(
        "Edit45degreesAction", "Set at 45 degrees", 0, {},
        [this](ui::TAction* a) {
            bool set = false;
            const bool possible = Set45degrees(false, &set);
            a->SetEnabled(possible);
            // The mark needs both answers, so a command that is greyed does not also look switched
            // on.
            a->SetChecked(possible && set);
            // The tool button is pressed by hand to match. The pointer is null until
            // CreateToolBars has looked the button up, and an update may come with no button
            // there, hence the test.
            if (Edit45ToolButton)
                Edit45ToolButton->setDown(possible && set);
        },
        run([this](int) { Set45degrees(true, nullptr); }));
    add(
        "Edit45degreesActionVis", "Set at 45 degrees", 1, {},
        [this](ui::TAction* a) {
            bool set = false;
            const bool possible = Set45degrees(false, &set);
            a->SetVisible(possible);
            a->SetEnabled(possible);
            // Here set goes in alone, because the entry is hidden whenever the command is not
            // possible.
            a->SetChecked(set);
        },
        run([this](int) { Set45degrees(true, nullptr); }));
    add("CirSelectAllAction", "Select All", 0, QKeySequence(Qt::CTRL | Qt::Key_A),
        enabledBy([this](int) { return SelectAll(false); }), run([this](int) { SelectAll(true); }));
    add("CirSelectNetAction", "Select net", 0, {}, enabledBy([this](int) { return SelectNet(false); }),
        run([this](int) { SelectNet(true); }));
    // The comparison turns the tag into the flag that Enable takes: tag 1 gives true for this
    // action, tag 0 gives false for CirDisableAction. Both actions share the one command.
    add("CirEnableAction", "Enable", 1, QKeySequence(Qt::CTRL | Qt::Key_E),
        enabledBy([this](int t) { return Enable(false, t == 1); }), run([this](int t) { Enable(true, t == 1); }));
    add("CirDisableAction", "Disable", 0, QKeySequence(Qt::CTRL | Qt::Key_D),
        enabledBy([this](int t) { return Enable(false, t == 1); }), run([this](int t) { Enable(true, t == 1); }));
    add("CirFormatAction", "Format...", 0, {}, enabledBy([this](int) { return CirFormat(false); }),
        run([this](int) { CirFormat(true); }));

    // ---- view options
    add(
        "CirComponentsBarAction", "Components bar", 0, {},
        [this](ui::TAction* a) {
            // The question is whether the panel would show if the form did. Plain isVisible would
            // say no while the form itself is hidden and lose the mark.
            a->SetEnabled(true);
            a->SetChecked(SelectCmpPanel->isVisibleTo(this));
        },
        [this](ui::TAction*) {
            // Read once before anything changes, so that the panel and its splitter bar get the
            // same state.
            const bool show = !SelectCmpPanel->isVisibleTo(this);
            // The strip is filled before the panel appears, so it opens with entries that fit the
            // present state and is scrolled back to the first one. Hiding needs no such step.
            if (show)
                CreateSelectCmpList();
            SelectCmpPanel->setVisible(show);
            CirSelectCmpSplitter->setVisible(show);
        });
    add(
        "CirNotationAction", "Engineering notation", 0, {},
        [doc](ui::TAction* a) {
            a->SetEnabled(doc != nullptr);
            a->SetChecked(doc && doc->m_engNotation);
        },
        [this, doc](ui::TAction*) {
            if (!doc)
                return;
            // The flag is flipped first, since what follows is there to show the new notation: the
            // variables in pictures are brought up to date, then the sheet is painted, then the
            // element and variable windows, if they exist, renew their lists.
            doc->m_engNotation = !doc->m_engNotation;
            doc->UpdatePictVars();
            Repaint();
            if (ElemWinForm) {
                ElemWinForm->Update();
                ElemWinForm->UpdateCmpList();
            }
            if (VarWinForm)
                VarWinForm->UpdateVarList();
        });
    // The position is the display mode: k becomes the tag, and the update compares it with
    // m_displayMode. Mode 2, for example, checks "Name and value" and leaves the other three
    // unchecked.
    const char* const attrs[] = {"None", "Name", "Name and value", "Value"};
    // The name passed in points into a temporary byte array. That array lives until the whole call
    // to add has ended, and add makes its own QString of it, so nothing keeps the pointer.
    for (int k = 0; k < 4; ++k)
        add(
            QStringLiteral("Attr%1Action").arg(k).toLatin1().constData(), attrs[k], k, {},
            [doc](ui::TAction* a) {
                a->SetEnabled(doc != nullptr);
                a->SetChecked(doc && doc->m_displayMode == a->Tag);
            },
            [this, doc](ui::TAction* a) {
                if (!doc)
                    return;
                doc->SetDisplayMode(a->Tag);
                Repaint();
            });

    // ---- pictures
    add("CirInsertTextAction", "Insert text...", 0, {}, visibleBy([this](int t) { return CirText(false, t); }),
        run([this](int t) { CirText(true, t); }));
    // For text, variables and pictures alike, tag 0 is the insert entry and tag 1 its edit or show
    // partner, both run by one command. PreparePopup asks CirText and CirVariables with the same
    // two numbers.
    add("CirEditTextAction", "Edit text...", 1, {}, visibleBy([this](int t) { return CirText(false, t); }),
        run([this](int t) { CirText(true, t); }));
    add("CirInsertVarsAction", "Insert variables", 0, {}, visibleBy([this](int t) { return CirVariables(false, t); }),
        run([this](int t) { CirVariables(true, t); }));
    add("CirShowVarsAction", "Show variables window", 1, {},
        visibleBy([this](int t) { return CirVariables(false, t); }), run([this](int t) { CirVariables(true, t); }));
    add("CirInsertImageAction", "Insert picture...", 0, {}, visibleBy([this](int t) { return CirImage(false, t); }),
        run([this](int t) { CirImage(true, t); }));
    add("CirEditImageAction", "Edit picture...", 1, {}, visibleBy([this](int t) { return CirImage(false, t); }),
        run([this](int t) { CirImage(true, t); }));

    // ---- placing (the element pop-up)
    add("CirPlaceCmpAction", "Enter - Place component", 0, {}, none, [this](ui::TAction*) {
        CSheet* s = GetSheet();
        // Nothing is placed while the left button is held, as the mouse is then in the middle of
        // its own action.
        if (m_left_down || !s)
            return;
        bool placed;
        {
            // The inner block ends the drawing before Repaint starts one of its own. The result is
            // therefore kept in a variable declared outside the block.
            ui::TPaintBox::Drawing d(*PaintBox);
            placed = s->Place(&d.Canvas());
        }
        if (placed)
            Repaint();
    });
    add("CirCancelCmpAction", "Del, Esc - Cancel", 0, {}, none, [this](ui::TAction*) {
        CSheet* s = GetSheet();
        if (!s)
            return;
        bool handled;
        {
            ui::TPaintBox::Drawing d(*PaintBox);
            // 27 is the code of the Escape key: the menu entry goes through the sheet's key
            // handling instead of having a cancel path of its own. As with placing, the drawing is
            // closed before the repaint.
            handled = s->Key(&d.Canvas(), 27);
        }
        if (handled)
            Repaint();
    });

    // ---- traces and the AC source
    const struct {
        const char* name;
        const char* caption;
    } traces[] = {{"CirAddTraceVAction", "Voltage"},      {"CirAddTraceIAction", "Current"},
                  {"CirAddTracePAction", "Power"},        {"CirAddTraceVACAction", "AC voltage"},
                  {"CirAddTraceIACAction", "AC current"}, {"CirAddTraceStateAction", "State"},
                  {"CirAddTraceDigitalAction", "Digital"}};
    // The row number is the trace kind given to CirAddTrace. Menus may list the actions in another
    // order without harm: traceMenu puts Digital, tag 6, before State, tag 5.
    for (int t = 0; t < 7; ++t)
        add(traces[t].name, traces[t].caption, t, {}, enabledBy([this](int tag) { return CirAddTrace(false, tag); }),
            run([this](int tag) { CirAddTrace(true, tag); }));
    add(
        "CirACSourceAction", "Set AC source", 0, {},
        [this](ui::TAction* a) {
            bool checked = false;
            a->SetEnabled(CirACSource(false, &checked));
            a->SetChecked(checked);
        },
        run([this](int) { CirACSource(true, nullptr); }));

    // ---- component commands
    add(
        "CirEditCmpAction", "Edit component...", 0, {},
        [doc](ui::TAction* a) {
            // Without a document EditCmp is not called at all and visible keeps its false, so the
            // entry is hidden and not just greyed. The call has to come before SetVisible, which
            // uses what it wrote.
            bool visible = false;
            a->SetEnabled(doc && doc->EditCmp(false, -1, false, &visible));
            a->SetVisible(visible);
        },
        [doc](ui::TAction*) {
            if (doc)
                doc->EditCmp(true, -1, true, nullptr);
        });
    // The update hands over the action itself, so that the command can set more of it than the
    // enabled state. The execute passes null and leaves the look of the action alone.
    add(
        "CirOpenFileAction", "Open subcircuit", 0, {}, [this](ui::TAction* a) { a->SetEnabled(CirOpenFile(false, a)); },
        [this](ui::TAction*) { CirOpenFile(true, nullptr); });
    add(
        "CirAttachmentAction", "Attachment", 0, {}, [this](ui::TAction* a) { a->SetEnabled(CirAttachment(false, a)); },
        [this](ui::TAction*) { CirAttachment(true, nullptr); });
    add(
        "CirSaveAttachmentAction", "Save attachment", 0, {},
        [this](ui::TAction* a) {
            bool visible = false;
            a->SetEnabled(CirSaveAttachment(false, &visible));
            a->SetVisible(visible);
        },
        [this](ui::TAction*) { CirSaveAttachment(true, nullptr); });
    add(
        "CirEncryptAction", "Encrypt", 0, {}, [this](ui::TAction* a) { a->SetEnabled(CirEncrypt(false, a)); },
        [this](ui::TAction*) { CirEncrypt(true, nullptr); });
    add("CirReloadSubcirAction", "Reload subcircuit", 0, {}, visibleBy([this](int) { return CirReloadSubcir(false); }),
        run([this](int) { CirReloadSubcir(true); }));
    add(
        "LibrarySaveCmpAction", "Save component...", 0, {},
        [this](ui::TAction* a) {
            bool visible = false;
            a->SetEnabled(CirSaveLibrary(false, &visible));
            a->SetVisible(visible);
        },
        [this](ui::TAction*) { CirSaveLibrary(true, nullptr); });

    // ---- sheets
    const struct {
        const char* name;
        const char* caption;
        // A member of the document that takes doIt and returns whether it can run. Commands of
        // this exact form need only a row in the table; one with other parameters needs its own
        // add call.
        bool (CGuiDoc::*command)(bool);
    } sheets[] = {{"CirSheetInsertAction", "&Add sheet...", &CGuiDoc::GuiInsertSheet},
                  {"CirSheetRenameAction", "Rename sheet...", &CGuiDoc::GuiRenameSheet},
                  {"CirSheetCopyAction", "&Copy sheet", &CGuiDoc::GuiCopySheet},
                  {"CirSheetPasteAction", "&Paste sheet", &CGuiDoc::GuiPasteSheet},
                  {"CirSettingsAction", "Settings and tools...", &CGuiDoc::CirSettings},
                  {"CirSheetsAction", "Sheets...", &CGuiDoc::CirSheets},
                  {"CirCheckAction", "Check schematic", &CGuiDoc::CirCheck},
                  {"TransientStartAction", "Start", &CGuiDoc::TransientStart},
                  {"TransientPauseAction", "Pause", &CGuiDoc::TransientPause},
                  {"TransientContinueAction", "Continue", &CGuiDoc::TransientContinue},
                  {"TransientStopAction", "Stop", &CGuiDoc::TransientStop},
                  {"ACStartAction", "Start AC", &CGuiDoc::ACStart},
                  {"ACStopAction", "Stop AC", &CGuiDoc::ACStop}};
    for (const auto& c : sheets) {
        // A copy for the lambdas to capture. The table is local to this function, so a handler
        // that kept a reference to its row would outlive it.
        auto command = c.command;
        add(c.name, c.caption, 0, {}, enabledBy([doc, command](int) { return doc && (doc->*command)(false); }),
            run([doc, command](int) {
                if (doc)
                    (doc->*command)(true);
            }));
    }
    // Stands apart from the table because GuiDeleteSheet takes a second argument and so does not
    // fit the member pointer's type.
    add("CirSheetDeleteAction", "&Remove sheet", 0, {},
        enabledBy([doc](int) { return doc && doc->GuiDeleteSheet(false, false); }), run([doc](int) {
            if (doc)
                doc->GuiDeleteSheet(true, false);
        }));

    // ---- image, preferences, saving
    const char* const images[] = {"CirImageCopyAction", "CirSaveImageBmpAction", "CirSaveImageJpgAction",
                                  "CirSaveImagePngAction", "CirPrintAction"};
    const char* const imageCaptions[] = {"Copy to clipboard", "Save as BMP...", "Save as JPG...", "Save as PNG...",
                                         "Print..."};
    // k is the kind SaveCirImage expects, from 0 for the clipboard to 4 for printing. Names and
    // captions are matched by position, so the two arrays have to keep the same order.
    for (int k = 0; k < 5; ++k)
        add(images[k], imageCaptions[k], k, {}, enabledBy([this](int t) { return SaveCirImage(false, t); }),
            run([this](int t) { SaveCirImage(true, t); }));
    add("CirPreferencesAction", "Preferences...", 0, {}, enabledBy([](int) { return !IsScriptRunning(); }),
        [](ui::TAction*) {
            if (IsScriptRunning() || !EditPreferencesForm)
                return;
            // The page is chosen before the dialog is opened, so that it starts on the schematic's
            // settings.
            EditPreferencesForm->m_startSheet = EditPreferencesForm->CirViewTabSheet;
            EditPreferences();
        });
    // No key is given here, because whether this action may hold Ctrl+S depends on docking;
    // UpdateDockedShortcuts sets or clears it.
    add("FileSaveDocAction", "&Save", 0, {}, enabledBy([this](int) { return CirFileSaveDoc(false); }),
        run([this](int) { CirFileSaveDoc(true); }));

    // ---- settings of the result windows
    add("TransientSettingsAction", "Settings", 0, {}, enabledBy([doc](int) { return doc && !IsScriptRunning(); }),
        run([this](int) { TranSettingsItemClick(0); }));
    // Tag 0 is the first entry of the settings menu, "Simulation", so a plain click on the button
    // opens that page and its drop-down leads to the others.
    add("ACSettingsAction", "Settings", 0, {}, enabledBy([doc](int) { return doc && !IsScriptRunning(); }),
        run([this](int) { ACSettingsItemClick(0); }));
    // The mark means floating, and the execute passes IsDocked() as the wanted state: a docked
    // window gives true and is floated, a floating one gives false and is docked.
    add(
        "WinFloatAction", "Floating window", 0, {},
        [this](ui::TAction* a) {
            a->SetEnabled(true);
            a->SetChecked(!IsDocked());
        },
        [this](ui::TAction*) { WinFloatExecute(IsDocked()); });

    // Both calls look actions up by name, so they have to come after the last add. An action made
    // later would be silently left out of bars and menus.
    CreateToolBars();
    CreateMenus();
}

// Ctrl+S saves through the main window while docked: the same key on both
// would be ambiguous.
void TCirWinForm::UpdateDockedShortcuts()
{
    // An empty sequence takes the key off the action. Nothing here watches the docking state, so
    // this has to be called again whenever it changes. If the action does not exist yet, nothing
    // happens.
    if (ui::TAction* a = FindAction("FileSaveDocAction"))
        a->SetShortCut(IsDocked() ? QKeySequence() : QKeySequence(Qt::CTRL | Qt::Key_S));
}

void TCirWinForm::CreateToolBars()
{
    // Fills a bar in the order of the names; an empty name is a separator. The form's own action
    // comes first, then the main window's if there is one. A name found in neither place is
    // skipped without a word, so a misspelt one shows only as a missing button.
    auto put = [this](QToolBar* bar, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (!*name) {
                bar->addSeparator();
                continue;
            }
            QAction* a = FindAction(name);
            if (!a && DocHost())
                a = DocHost()->FindAction(name);
            if (a)
                bar->addAction(a);
        }
    };
    for (QToolBar* bar : {CirMenuToolBar, TopCirToolBar, CirToolBar})
        bar->setIconSize(QSize(16, 16));
    // The main window's commands on this bar get its pictures.
    for (const char* name : {"WindowShowTranAction", "WindowShowACAction"})
        if (QAction* a = DocHost() ? DocHost()->FindAction(name) : nullptr; a && a->icon().isNull())
            a->setIcon(CirWinIcon(name));
    WinFloatToolButton->setIcon(CirWinIcon("WinFloatAction"));
    put(CirMenuToolBar, {"FileSaveDocAction", "CirSettingsAction", "CirSheetsAction", "CirCheckAction",
                         "CirNotationAction", "CirComponentsBarAction", "", "WindowShowTranAction",
                         "TransientSettingsAction", "TransientStartAction", "TransientPauseAction",
                         "TransientContinueAction", "TransientStopAction", "", "WindowShowACAction",
                         "ACSettingsAction", "ACStartAction", "ACStopAction", "", "EditCopyAction", "EditCutAction",
                         "EditPasteAction", "", "EditDeleteAction", "EditUndoAction", "EditRedoAction", "",
                         "EditRotateLeftAction", "EditRotateRightAction", "EditMirrorAction", "EditFlipAction", "",
                         "EditNextViewAction", "Edit45degreesAction", "EditRotateTextAction"});
    // The bar makes the button itself when the action is added, so it can be looked up only after
    // put has run.
    Edit45ToolButton = qobject_cast<QToolButton*>(CirMenuToolBar->widgetForAction(FindAction("Edit45degreesAction")));
    if (Edit45ToolButton)
        Edit45ToolButton->setObjectName(QStringLiteral("Edit45ToolButton"));
    // Splits the button in two: the main part runs the action, the arrow opens the menu that
    // CreateMenus attaches to it later.
    for (const char* name : {"TransientSettingsAction", "ACSettingsAction"})
        if (auto* b = qobject_cast<QToolButton*>(CirMenuToolBar->widgetForAction(FindAction(name))))
            b->setPopupMode(QToolButton::MenuButtonPopup);
    // The tool modes' update checks exactly one of them.
    for (QToolBar* bar : {TopCirToolBar, CirToolBar})
        put(bar, {"CirCursMoveAction", "CirCursLineAction", "CirCursHandAction", "CirCursPictAction",
                  "CirCursRectAction", "CirCursOvalAction", "", "CirZoomInAction", "CirZoomOutAction",
                  "CirFitScreenAction", "CirSelFitScreenAction"});
    // The result of FindAction is used untested, so a name listed here has to be one that
    // CreateActions makes.
    for (const char* name : {"CirCursMoveAction", "CirCursLineAction", "CirCursHandAction", "CirCursPictAction",
                             "CirCursRectAction", "CirCursOvalAction", "CirNotationAction", "CirComponentsBarAction"})
        FindAction(name)->setCheckable(true);
}

void TCirWinForm::LayoutBands()
{
    // Gives one end of a band, or -1 when the action has no button or the button is not shown on
    // the bar. The bar's own x is added, so the result is in the coordinates of the bar's parent,
    // where the band is placed too.
    auto edge = [this](const char* name, bool right) -> int {
        QAction* a = FindAction(name);
        if (!a && DocHost())
            a = DocHost()->FindAction(name);
        QWidget* b = a ? CirMenuToolBar->widgetForAction(a) : nullptr;
        if (!b || !b->isVisibleTo(CirMenuToolBar))
            return -1;
        // Leaves one pixel of band on either side. With the bar at 0, a first button at x 4 gives
        // 3. A last button at x 100, 23 wide, has its right edge at 122 and gives 124. The band
        // then starts at 3, is 121 wide and ends on pixel 123.
        return CirMenuToolBar->x() + (right ? b->geometry().right() + 2 : b->x() - 1);
    };
    const struct {
        QWidget* band;
        const char* first;
        const char* last;
    } bands[] = {{CirPanel, "FileSaveDocAction", "CirComponentsBarAction"},
                 {TranPanel, "WindowShowTranAction", "TransientStopAction"},
                 {ACPanel, "WindowShowACAction", "ACStopAction"}};
    for (const auto& b : bands) {
        const int left = edge(b.first, false), right = edge(b.last, true);
        // If either end is missing the band stays where it was: a missing last button gives -1,
        // which cannot exceed a valid left edge. Only the horizontal place changes; y and height
        // are kept.
        if (left >= 0 && right > left)
            b.band->setGeometry(left, b.band->y(), right - left, b.band->height());
    }
}

void TCirWinForm::CreateMenus()
{
    // The same lookup as for the tool bars, with menus as the target. An action is shared and not
    // copied, so one update changes its button and all its menu entries together.
    auto put = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (!*name) {
                menu->addSeparator();
                continue;
            }
            QAction* a = FindAction(name);
            if (!a && DocHost())
                a = DocHost()->FindAction(name);
            if (a)
                menu->addAction(a);
        }
    };
    // The entries are plain actions without an update handler, so they are not greyed here;
    // whether a page may open is left to the click handlers. The position is the page tag:
    // "Screen" sends 3.
    auto settingsMenu = [this](QMenu* parent, bool tran) {
        QMenu* m = parent->addMenu(QStringLiteral("Settings"));
        const char* const items[] = {"Simulation", "Add traces", "Format traces", "Screen", "Cursors", "Table",
                                     "Storage"};
        for (int tag = 0; tag < 7; ++tag) {
            QAction* item = m->addAction(QString::fromLatin1(items[tag]));
            ui::Connect(item, &QAction::triggered, this, [this, tran, tag] {
                if (tran)
                    TranSettingsItemClick(tag);
                else
                    ACSettingsItemClick(tag);
            });
        }
        return m;
    };
    // Builds a new submenu on each call, since the Edit menu and the pop-up need one each:
    // EditMenuItemClick and PreparePopup show or hide them separately.
    auto componentMenu = [&](QMenu* parent) {
        QMenu* m = parent->addMenu(QStringLiteral("Component"));
        put(m, {"CirReloadSubcirAction", "CirEditCmpAction", "CirOpenFileAction", "CirAttachmentAction",
                "CirSaveAttachmentAction", "CirEncryptAction", "LibrarySaveCmpAction"});
        return m;
    };
    auto traceMenu = [&](QMenu* parent) {
        QMenu* m = parent->addMenu(QStringLiteral("Add trace"));
        put(m, {"CirAddTraceVAction", "CirAddTraceIAction", "CirAddTracePAction", "CirAddTraceDigitalAction",
                "CirAddTraceStateAction", "", "CirAddTraceVACAction", "CirAddTraceIACAction", "",
                "CirACSourceAction"});
        return m;
    };
    auto selectionMenu = [&](QMenu* parent) {
        put(parent->addMenu(QStringLiteral("Selection")),
            {"CirSelectAllAction", "CirSelectNetAction", "", "EditRotateLeftAction", "EditRotateRightAction",
             "EditMirrorAction", "EditFlipAction", "", "CirEnableAction", "CirDisableAction"});
    };
    auto imageMenu = [&](QMenu* parent) {
        put(parent->addMenu(QStringLiteral("Image")), {"CirImageCopyAction", "CirSaveImageBmpAction",
                                                         "CirSaveImageJpgAction", "CirSaveImagePngAction", "",
                                                         "CirPrintAction"});
    };

    // The main window's File menu serves a docked window.
    CirMDIFileMenu = AddMenu(QStringLiteral("File"), 2, false);
    // Only the save action is the form's own. The other three come from the main window, so
    // without one the menu holds just Save and separators.
    put(CirMDIFileMenu, {"FileSaveDocAction", "FileSaveDocAsAction", "", "FilePreferencesAction", "",
                         "FileCloseDocAction"});

    EditMenu = AddMenu(QStringLiteral("Edit"), 3);
    EditMenu->setObjectName(QStringLiteral("EditMenu"));
    ComponentMenu = componentMenu(EditMenu);
    AddTraceMenu = traceMenu(EditMenu);
    put(EditMenu, {"EditNextViewActionVis", "Edit45degreesActionVis", "EditRotateTextActionVis", "CirEditTextAction",
                   "CirInsertTextAction", "CirInsertVarsAction", ""});
    selectionMenu(EditMenu);
    put(EditMenu, {"", "EditCopyAction", "EditCutAction", "EditPasteAction", "EditDeleteAction", "",
                   "EditUndoAction", "EditRedoAction", "", "CirFormatAction"});
    // The two submenus have no update of their own, so their visibility is worked out anew each
    // time the menu is about to open.
    ui::Connect(EditMenu, &QMenu::aboutToShow, this, [this] { EditMenuItemClick(); });

    QMenu* view = AddMenu(QStringLiteral("View"), 4);
    put(view, {"CirNotationAction", "CirComponentsBarAction"});
    put(view->addMenu(QStringLiteral("Attributes  (Tab)")),
        {"Attr0Action", "Attr1Action", "Attr2Action", "Attr3Action"});
    imageMenu(view);
    put(view, {"", "WinFloatAction", "", "CirPreferencesAction"});

    put(AddMenu(QStringLiteral("Schematic"), 5), {"CirSettingsAction", "CirSheetsAction", "CirCheckAction"});

    QMenu* tran = AddMenu(QStringLiteral("Transient"), 6);
    // Has to be the first thing added to this menu: the drop-down below takes its entries from the
    // submenu of the menu's first action. The same holds for the AC menu.
    settingsMenu(tran, true);
    put(tran, {"", "TransientStartAction", "TransientPauseAction", "TransientContinueAction", "TransientStopAction"});
    QMenu* ac = AddMenu(QStringLiteral("AC"), 7);
    settingsMenu(ac, false);
    put(ac, {"", "ACStartAction", "ACStopAction"});

    // The drop-downs of the two settings buttons.
    TranSettingsPopupMenu = new QMenu(this);
    TranSettingsPopupMenu->setObjectName(QStringLiteral("TranSettingsPopupMenu"));
    // The drop-down lists the very same actions as the Settings submenu, so both run the same
    // handlers. The submenu still owns them and has to live as long as the drop-down does.
    for (QAction* a : tran->actions().first()->menu()->actions())
        TranSettingsPopupMenu->addAction(a);
    ACSettingsPopupMenu = new QMenu(this);
    ACSettingsPopupMenu->setObjectName(QStringLiteral("ACSettingsPopupMenu"));
    for (QAction* a : ac->actions().first()->menu()->actions())
        ACSettingsPopupMenu->addAction(a);
    FindAction("TransientSettingsAction")->setMenu(TranSettingsPopupMenu);
    FindAction("ACSettingsAction")->setMenu(ACSettingsPopupMenu);

    CirElemPopupMenu = new QMenu(this);
    CirElemPopupMenu->setObjectName(QStringLiteral("CirElemPopupMenu"));
    // Takes the plain next-view action and not its "Vis" variant, so the entry stays in its place
    // and is greyed when it cannot run.
    put(CirElemPopupMenu, {"CirPlaceCmpAction", "CirCancelCmpAction", "", "EditRotateRightAction",
                           "EditRotateLeftAction", "EditMirrorAction", "EditFlipAction", "", "EditNextViewAction"});

    CirPopupMenu = new QMenu(this);
    CirPopupMenu->setObjectName(QStringLiteral("CirPopupMenu"));
    m_popupComponentMenu = componentMenu(CirPopupMenu);
    m_popupTraceMenu = traceMenu(CirPopupMenu);
    put(CirPopupMenu, {"EditNextViewActionVis", "Edit45degreesActionVis", "EditRotateTextActionVis",
                       "CirEditTextAction", "CirInsertTextAction", "CirInsertVarsAction", "CirInsertImageAction",
                       "CirEditImageAction", "CirShowVarsAction"});
    // Kept in a member because PreparePopup hides it when it finds nothing to show above it;
    // otherwise the menu would open with a stray line at the top.
    m_cmpSeparator = CirPopupMenu->addSeparator();
    m_cmpSeparator->setObjectName(QStringLiteral("CmpSeparator"));
    selectionMenu(CirPopupMenu);
    put(CirPopupMenu, {"", "EditCopyAction", "EditCutAction", "EditPasteAction", "EditDeleteAction", "",
                       "EditUndoAction", "EditRedoAction", "", "CirFormatAction"});
    imageMenu(CirPopupMenu);
    put(CirPopupMenu, {"", "WinFloatAction", "CirPreferencesAction"});

    SheetPopupMenu = new QMenu(this);
    SheetPopupMenu->setObjectName(QStringLiteral("SheetPopupMenu"));
    put(SheetPopupMenu, {"CirSheetsAction", "", "CirSheetInsertAction", "CirSheetDeleteAction", "CirSheetCopyAction",
                         "CirSheetPasteAction", "CirSheetRenameAction"});
}

void TCirWinForm::EditMenuItemClick()
{
    // True only in selection mode with a single component selected. The tests run from left to
    // right, so the document is not asked when there is none.
    const bool one = m_doc && GetSheet() && InSelectMode() && m_doc->GetOneSelectedCmp();
    ComponentMenu->menuAction()->setVisible(one);
    AddTraceMenu->menuAction()->setVisible(one);
}

// To be called before the pop-up opens: it sets what the actions' own updates do not cover, namely
// the two submenus and the separator.
void TCirWinForm::PreparePopup()
{
    const bool one = m_doc && m_doc->GetOneSelectedCmp();
    m_popupComponentMenu->menuAction()->setVisible(one);
    m_popupTraceMenu->menuAction()->setVisible(one);
    bool any = one;
    // With one component selected the answer is already yes. Otherwise the commands are asked with
    // doIt false, which changes nothing, and the first yes ends the search. With nothing selected
    // in selection mode, for example, a possible "Insert text..." is enough to keep the separator.
    if (!any && !IsScriptRunning()) {
        any = NextView(false);
        if (!any && InSelectMode())
            any = CirText(false, 0) || CirText(false, 1) || CirVariables(false, 0) || CirVariables(false, 1);
    }
    m_cmpSeparator->setVisible(any);
    // Runs the actions' updates at once, so that the menu opens with entries shown, hidden and
    // greyed for the present selection and not for an earlier one.
    ui::UpdateActionsNow();
}
