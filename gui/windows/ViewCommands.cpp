/*
 * Ties a window's named actions to lambdas that pass each command on to the result view. The view
 * is fetched through the callback at every call instead of being kept, so a view that is missing
 * or replaced later is handled, and a missing one makes the command return false. The doIt flag
 * tells a query from an execution, and the tag lets several actions share one command.
 */
#include "ViewCommands.h"

#include "Action.h"
#include "GuiTran.h"
#include "Utils.h"

#include <QObject>

#include <string>
#include <utility>

void BindViewCommands(QObject* form, const char* prefix, std::function<CGuiTran*()> view)
{
    auto command = [form, prefix](const char* name, ui::TCommand fn) {
        const QString full = QString::fromLatin1(prefix) + QString::fromLatin1(name);
        // An action the window does not have is skipped, so windows may offer just part of the
        // set. Only direct children are searched.
        if (auto* a = form->findChild<ui::TAction*>(full, Qt::FindDirectChildrenOnly))
            ui::BindCommand(a, std::move(fn));
    };
    command("ShowCursorsAction", [view](bool doIt, int, bool* c) {
        if (!view())
            return false;
        // Enabled whenever there is a view; the command fills the check.
        const bool ok = view()->TranShowCursors(doIt, c);
        // A query must not return the result of the call, or hidden cursors could not be turned
        // on.
        return doIt ? ok : true;
    });
    command("ShowAnnotationsAction",
            [view](bool doIt, int, bool* c) { return view() && view()->TranAnnotateShow(doIt, c); });
    command("ShowTableAction", [view](bool doIt, int, bool* c) { return view() && view()->TranShowTable(doIt, false, c); });
    command("ShowFloatingTableAction",
            [view](bool doIt, int, bool* c) { return view() && view()->TranShowTable(doIt, true, c); });
    for (const char* name : {"Show0StorageAction", "Show1StorageAction", "Show2StorageAction"})
        command(name, [view](bool doIt, int tag, bool* c) { return view() && view()->TranShowStorage(doIt, tag, c); });
    command("AddStorageAction", [view](bool doIt, int, bool*) {
        // The result is an index here, so 0 counts as success.
        return view() && view()->AddRunToStorage(doIt, AnsiString(), false) >= 0;
    });
    command("DeleteStorageAction", [view](bool doIt, int, bool*) {
        // The query comes first, so the question is not asked when nothing can be deleted.
        if (!view() || !view()->DeleteAllStorage(false, false))
            return false;
        if (doIt && Ask("", "Do you want to delete storage?"))
            view()->DeleteAllStorage(true, false);
        return true;
    });
    command("RemoveStorageAction", [view](bool doIt, int, bool*) { return view() && view()->RemoveStorage(doIt); });
    command("RenameStorageAction", [view](bool doIt, int, bool*) { return view() && view()->RenameStorage(doIt); });
    for (const char* name : {"AnnotateAction", "AnnotateAllTacesAction"})
        command(name, [view](bool doIt, int tag, bool*) { return view() && view()->TranAnnotate(doIt, tag); });
    command("AnnotateDeleteAllAction", [view](bool doIt, int, bool*) { return view() && view()->AnnotateDeleteAll(doIt); });
    for (const char* name :
         {"DataSaveAction", "DataExportAction", "DataOpenAction", "DataImportAction", "DataImportClipboardAction"})
        command(name, [view](bool doIt, int tag, bool*) { return view() && view()->TranData(doIt, tag); });
    command("DataCopyAction", [view](bool doIt, int, bool*) { return view() && view()->CopyTraces(doIt, true); });
    command("DataPasteAction", [view](bool doIt, int, bool*) { return view() && view()->PasteTraces(doIt); });
}
