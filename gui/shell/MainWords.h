#pragma once
// The command executor's words, one function each, and what a word's line
// carries into it. The dispatch is in MainCommand.cpp.

#include "AnsiString.h"
#include "TStringList.h"

#include <memory>

class CDoc;
class CGuiDoc;
class CGuiTran;
class CTraces;
class CVarList;
class TMainForm;
struct SCommandWord;

namespace mainwords {

// What one line of a command word sees.
struct SCommandContext {
    int mode = 0;
    const SCommandWord* word = nullptr;
    AnsiString args;
    // The argument items of the words that split them; freed however the
    // line ends.
    std::unique_ptr<TStringList> params;
    CGuiDoc* guiDoc = nullptr;
    CGuiTran* view = nullptr;
    CVarList* vars = nullptr;
    // The running script's file in script mode, else empty.
    AnsiString scriptFile;

    int Count() const { return params ? params->Count() : 0; }
    AnsiString Item(int i) const { return params->Strings[i].Trim(); }
    CDoc* Doc() const;
    CTraces* Traces() const;
};

[[noreturn]] void CommandFails(const AnsiString& message);
// An item evaluated as the executor evaluates numbers.
double CommandDouble(const AnsiString& text, CDoc* doc, CVarList* vars, CTraces* traces);
double ItemDouble(const SCommandContext& c, int i);
// The text the executor replies for the value of an expression.
AnsiString CommandValueText(const AnsiString& text, CDoc* doc, CVarList* vars, CTraces* traces);

// Runs and waiting.
AnsiString WordTran(TMainForm& main, SCommandContext& c);
AnsiString WordCont(TMainForm& main, SCommandContext& c);
AnsiString WordPause(TMainForm& main, SCommandContext& c);
AnsiString WordStop(TMainForm& main, SCommandContext& c);
AnsiString WordAC(TMainForm& main, SCommandContext& c);
AnsiString WordReady(TMainForm& main, SCommandContext& c);
AnsiString WordRunUntil(TMainForm& main, SCommandContext& c);
AnsiString WordSleep(TMainForm& main, SCommandContext& c);

// Views, windows, display and echo.
AnsiString WordCursors(TMainForm& main, SCommandContext& c);
AnsiString WordTraces(TMainForm& main, SCommandContext& c);
AnsiString WordShow(TMainForm& main, SCommandContext& c);
AnsiString WordDisplay(TMainForm& main, SCommandContext& c);
AnsiString WordSilent(TMainForm& main, SCommandContext& c);

// Documents, the program's end and other programs.
AnsiString WordOpen(TMainForm& main, SCommandContext& c);
AnsiString WordClose(TMainForm& main, SCommandContext& c);
AnsiString WordExit(TMainForm& main, SCommandContext& c);
AnsiString WordSave(TMainForm& main, SCommandContext& c);
AnsiString WordSaveIC(TMainForm& main, SCommandContext& c);
AnsiString WordCmd(TMainForm& main, SCommandContext& c);

// Run data, tables, imports, the data log and stored runs.
AnsiString WordSaveData(TMainForm& main, SCommandContext& c);
AnsiString WordExport(TMainForm& main, SCommandContext& c);
AnsiString WordImport(TMainForm& main, SCommandContext& c);
AnsiString WordLogData(TMainForm& main, SCommandContext& c);
AnsiString WordStore(TMainForm& main, SCommandContext& c);
AnsiString WordStoreText(TMainForm& main, SCommandContext& c);
AnsiString WordClear(TMainForm& main, SCommandContext& c);

// The instrument window: every word that begins with "scope.".
AnsiString WordScope(TMainForm& main, SCommandContext& c);

}  // namespace mainwords
