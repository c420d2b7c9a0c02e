// The executor's document words: open, close and save schematics, keep a
// paused run's state as initial conditions, end the program, and run
// another program.
#include "MainWords.h"

#include "CommandWords.h"
#include "Doc.h"
#include "FlagHold.h"
#include "GuiDoc.h"
#include "Main.h"
#include "RemoteScope.h"
#include "Script.h"
#include "ScriptFileNames.h"
#include "TStringList.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// A file name of a word: completed with the script's folder, then under
// the link's folder rule while a request is served.
AnsiString WordFileName(const mainwords::SCommandContext& c, const AnsiString& name, bool schematicSave)
{
    return CRemoteScope::FileName(CompleteScriptFileName(name, c.scriptFile), schematicSave);
}

// What a program's end replies.
AnsiString ProgramEndText(int status)
{
    if (WIFSIGNALED(status))
        return AnsiString("Signal ") + AnsiString(WTERMSIG(status));
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : status;
    return code == 0 ? AnsiString("OK") : AnsiString("Return code ") + AnsiString(code);
}

}  // namespace

namespace mainwords {

AnsiString WordOpen(TMainForm& main, SCommandContext& c)
{
    const AnsiString given = c.args.Trim();
    if (given.IsEmpty())
        CommandFails("No file name");
    const AnsiString name = WordFileName(c, given, false);
    if (!main.OpenGuiDocMain(name, true))
        CommandFails("Error opening file " + name);
    return "OK";
}

AnsiString WordClose(TMainForm& main, SCommandContext&)
{
    const ui::CFlagHold closing(main.m_closeByCommand);
    main.CloseGuiDocMain(true);
    return "OK";
}

AnsiString WordExit(TMainForm& main, SCommandContext& c)
{
    main.m_exitByCommand = true;
    // Over the link the client gets its reply before the program ends.
    if (c.mode == cmRemote)
        QTimer::singleShot(0, &main, [&main] { main.close(); });
    else
        main.close();
    return "OK";
}

AnsiString WordSave(TMainForm& main, SCommandContext& c)
{
    CGuiDoc* doc = c.guiDoc;
    const AnsiString given = c.args.Trim();
    const AnsiString name = given.IsEmpty() ? doc->m_doc->m_doc_file : WordFileName(c, given, true);
    if (name.IsEmpty())
        CommandFails("No file name");
    if (!doc->SaveGuiDoc(name))
        CommandFails("Error saving file " + name);
    main.SetAllCaptions();
    return "OK";
}

AnsiString WordSaveIC(TMainForm&, SCommandContext& c)
{
    if (!c.guiDoc->m_tranThread || !c.guiDoc->SaveGuiDocIC())
        CommandFails("No paused transient");
    return "OK";
}

AnsiString WordCmd(TMainForm&, SCommandContext& c)
{
    if (c.Count() == 0)
        CommandFails("No file name");
    // The program by its path as given, its items as its arguments: no
    // search path and no shell, so nothing in an item is expanded.
    std::vector<std::string> items;
    for (int i = 0; i < c.Count(); ++i)
        items.push_back(c.Item(i).str());
    std::vector<char*> argv;
    for (std::string& item : items)
        argv.push_back(item.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // The program gets the standard streams only, not the link's sockets.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return std::strerror(error);
    // The windows and the link stay served while it runs, and the script
    // window's Stop ends it.
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            break;
        if (ended < 0) {
            if (errno == EINTR)
                continue;
            return std::strerror(errno);
        }
        if (ScriptForm && ScriptForm->StopBtn->isChecked()) {
            kill(pid, SIGTERM);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            CommandFails("");
        }
        QThread::msleep(10);
        QCoreApplication::processEvents();
    }
    return ProgramEndText(status);
}

}  // namespace mainwords
