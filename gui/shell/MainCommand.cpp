// The command executor: one line of the console, a script or the HTTP
// link into an action and a reply.

#include "Main.h"

#include "MainWords.h"
#include "StoreLock.h"

#include "Cmps.h"
#include "CommandWords.h"
#include "Doc.h"
#include "ElemWin.h"
#include "Formula.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "ParamListFrame.h"
#include "Preferences.h"
#include "Script.h"
#include "ScriptLine.h"
#include "TStringList.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "VarList.h"
#include "VarWin.h"
#include "WinSettings.h"
#include "globals.h"

#include <memory>
#include <stdexcept>

namespace mainwords {

// One line of text becomes an effect and a reply, and failures are thrown as std::runtime_error
// through CommandFails. ExecuteCommand brings the active view's interval up to date, then tries
// the line as a command word, next, for a remote caller, as a query for a trace's values, and last
// as an expression or assignment. An assignment is offered to the circuit's components first and
// to the script's variables after that. The evaluations meet in CommandValue, which yields a typed
// number that the helpers convert or write out as text.
void CommandFails(const AnsiString& message)
{
    throw std::runtime_error(message.str());
}

// Gives null when no document is open instead of failing, as Traces does without a view, so a word
// can hand both straight to the evaluation.
CDoc* SCommandContext::Doc() const
{
    return guiDoc ? guiDoc->m_doc : nullptr;
}

CTraces* SCommandContext::Traces() const
{
    return view ? view->m_traces : nullptr;
}

// The argument may be a whole expression: it is evaluated with the script's variables and the
// active view's traces.
double ItemDouble(const SCommandContext& c, int i)
{
    return CommandDouble(c.Item(i), c.Doc(), c.vars, c.Traces());
}

}  // namespace mainwords

namespace {

using TWordFunction = AnsiString (*)(TMainForm&, mainwords::SCommandContext&);

// The table is searched by exact text, so a word here must be spelled as it is in the entry that
// FindCommandWord returns.
struct SWordEntry {
    const char* word;
    TWordFunction run;
};

// The words built so far; the others fail after their tests.
const SWordEntry kBuiltWords[] = {
    {"sleep", mainwords::WordSleep},       {"tran", mainwords::WordTran},
    {"cont", mainwords::WordCont},         {"pause", mainwords::WordPause},
    {"stop", mainwords::WordStop},         {"ac", mainwords::WordAC},
    {"ready", mainwords::WordReady},       {"cursors", mainwords::WordCursors},
    {"display", mainwords::WordDisplay},   {"silent", mainwords::WordSilent},
    {"traces", mainwords::WordTraces},     {"rununtil", mainwords::WordRunUntil},
    {"show", mainwords::WordShow},
    {"open", mainwords::WordOpen},         {"close", mainwords::WordClose},
    {"exit", mainwords::WordExit},         {"save", mainwords::WordSave},
    {"saveic", mainwords::WordSaveIC},     {"cmd", mainwords::WordCmd},
    {"savedata", mainwords::WordSaveData}, {"export", mainwords::WordExport},
    {"import", mainwords::WordImport},     {"logdata", mainwords::WordLogData},
    {"store", mainwords::WordStore},       {"storetext", mainwords::WordStoreText},
    {"clear", mainwords::WordClear},
};

AnsiString RunCommandWord(TMainForm& main, mainwords::SCommandContext& c)
{
    // Pos counts from 1 and gives 0 when nothing is found, so 1 means that the word begins with
    // "scope.". Those words share one function and need no entries in the table.
    if (AnsiString(c.word->word).Pos("scope.") == 1)
        return mainwords::WordScope(main, c);
    for (const SWordEntry& e : kBuiltWords)
        if (AnsiString(e.word) == AnsiString(c.word->word))
            return e.run(main, c);
    // Nothing is returned after this line, so the function relies on CommandFails always throwing.
    mainwords::CommandFails(AnsiString("Command '") + c.word->word + "' not built yet");
}

// text evaluated as the executor evaluates: integer arithmetic as in
// double expressions.
void CommandValue(const AnsiString& text, CDoc* doc, CVarList* vars, CTraces* traces, int run, SNumber& n)
{
    double d = 0;
    SetDoubleNumber(&n, 0);
    // The typed result arrives in n, and d is not used further. The error text is in a global, so
    // it is thrown at once, before another evaluation can replace it.
    if (!formula(text, d, doc, vars, nullptr, false, traces, &n, false, run, false, nullptr))
        mainwords::CommandFails(m_global_errstr);
}

// Only converts to an integer. The range is tested later, for a script variable in AssignVariable.
int CommandIndex(const AnsiString& text, CDoc* doc, CVarList* vars, CTraces* traces)
{
    SNumber n;
    CommandValue(text, doc, vars, traces, 0, n);
    ConvertNumber(&n, nkInt);
    return n.value.i;
}

// A remote line that names a trace of the active view without "=": its
// values. False when the line is something else.
bool TraceQuery(const AnsiString& line, CGuiTran* view, CDoc* doc, CVarList* vars, AnsiString& reply)
{
    CTraces* traces = view->m_traces;
    const AnsiString name = extract_cmd(line, false);
    if (name.IsEmpty())
        return false;
    int part = 0;
    CTrace* trace = traces->FindTrace(name, part, false);
    if (!trace)
        return false;
    int nameEnd = name.Length();
    // Positions count from 1, and the first character exists because an empty name has returned
    // above. For a quoted name the end is taken from the closing quote: in "V(out)" 0, 1 the quote
    // is found at 7 in the text from position 2, so the name ends at 8, and the parameters are
    // read from 10, past one separator. Without a closing quote the whole line counts as the name.
    if (line[1] == '"') {
        const int close = line.SubString(2, line.Length() - 1).Pos("\"");
        nameEnd = close == 0 ? line.Length() : close + 1;
    }
    // An equals sign anywhere after the name means that the line is no query, and ExecuteCommand
    // goes on with it.
    if (line.SubString(nameEnd + 1, line.Length() - nameEnd).Pos("=") != 0)
        return false;
    std::unique_ptr<TStringList> items(new TStringList);
    parse_params(line.SubString(nameEnd + 2, line.Length() - nameEnd - 1).Trim(), items.get());
    const int count = items->Count();
    const auto item = [&](int i) { return items->Strings[i].Trim(); };
    double from, to, step = 0;
    int points = doc ? doc->points : 0;
    int linear = doc && doc->scale != 0 ? 1 : 0;
    // Without parameters a transient trace covers its whole time range in 100 steps, while a
    // frequency trace uses the document's own range, number of points and scale.
    if (trace->m_transient) {
        from = trace->GetMinT();
        to = trace->GetMaxT();
        step = (to - from) / 100;
    } else {
        from = doc ? doc->from : 0;
        to = doc ? doc->to : 0;
    }
    // One parameter asks for a single place, so both ends are equal. Two give a range that is
    // again cut into 100 steps: 0 and 5 make a step of 0.05. A third replaces the step of a
    // transient trace or the number of points of a frequency trace, and a fourth, the scale,
    // counts only for the latter.
    if (count >= 1)
        from = to = mainwords::CommandDouble(item(0), doc, vars, traces);
    if (count >= 2) {
        to = mainwords::CommandDouble(item(1), doc, vars, traces);
        step = (to - from) / 100;
    }
    if (count >= 3) {
        if (trace->m_transient)
            step = mainwords::CommandDouble(item(2), doc, vars, traces);
        else
            points = DoubleToInt(mainwords::CommandDouble(item(2), doc, vars, traces));
    }
    if (count >= 4 && !trace->m_transient) {
        const AnsiString scale = item(3);
        if (scale.AnsiCompareIC("log") == 0)
            linear = 0;
        else if (scale.AnsiCompareIC("lin") == 0)
            linear = 1;
        else
            mainwords::CommandFails("Wrong frequency scale");
    }
    // A remote caller must not make the program build an endless text.
    if (trace->m_transient && TraceQueryTooLong(from, to, step)) {
        // This is an ordinary reply and not a failure; true keeps the line from being tried again
        // as an expression.
        reply = "Number of points > 10000";
        return true;
    }
    // Held while the text is built, because a run may be adding samples to the same store.
    const CStoreLock lock(view->m_tran);
    reply = trace->GetTraceString(from, to, step, points, linear, part);
    return true;
}

// An assignment to a script variable; the element's value is the reply.
// The index is given, or evaluated from indexText after the value.
AnsiString AssignVariable(int code, const AnsiString& target, const AnsiString& valueText, const int* givenIndex,
                          const AnsiString& indexText, CDoc* doc, CVarList* vars, CTraces* traces, SNumber* number)
{
    // The first search only refuses an unknown name before anything is evaluated.
    if (!vars || !vars->FindVar(target, 0))
        mainwords::CommandFails(target + " not found");
    SNumber value;
    CommandValue(valueText.IsEmpty() ? AnsiString(" ") : valueText, doc, vars, traces, 0, value);
    int index = 0;
    if (givenIndex)
        index = *givenIndex;
    else if (!indexText.IsEmpty())
        index = CommandIndex(indexText, doc, vars, traces);
    // Searched again and not kept from the test above, since the value and perhaps the index have
    // been evaluated in between with the same variable list.
    SVar* var = vars->FindVar(target, 0);
    if (!var)
        mainwords::CommandFails(target + " not found");
    // Must come before the cast below, which would turn -1 into a huge unsigned number and report
    // the wrong reason. Valid indexes run from 0 to the number of elements minus 1.
    if (index < 0)
        mainwords::CommandFails(AnsiString(var->name) + ": negative array index");
    if (static_cast<size_t>(index) >= var->elements.size())
        mainwords::CommandFails(AnsiString(var->name) + ": array index too high");
    SNumber& element = var->elements[static_cast<size_t>(index)];
    // The operator works on the element in place. The reply and number are taken from the element
    // afterwards, so they give its new value and not the right-hand side.
    if (!calc_assignment_operator(code, &element, &value))
        mainwords::CommandFails(m_global_errstr);
    if (number)
        CopyNumber(number, &element);
    return OutNumber(&element);
}

// The views into the trace list read the shown stored run for one
// evaluation, then the current run again.
class CShownRunValues {
public:
    // Without a trace list the guard does nothing, here and in the destructor.
    CShownRunValues(CTraces* traces, int run) : m_traces(traces)
    {
        if (m_traces) {
            m_saved = m_traces->m_valuesRun;
            m_traces->m_valuesRun = run;
        }
    }
    // Runs also when the evaluation throws, so a failing expression cannot leave the list reading
    // a stored run.
    ~CShownRunValues()
    {
        if (m_traces)
            m_traces->m_valuesRun = m_saved;
    }
    // A copy would put the saved run back a second time, possibly over a later change.
    CShownRunValues(const CShownRunValues&) = delete;
    CShownRunValues& operator=(const CShownRunValues&) = delete;

private:
    CTraces* m_traces;
    int m_saved = 0;
};

}  // namespace

namespace mainwords {

double CommandDouble(const AnsiString& text, CDoc* doc, CVarList* vars, CTraces* traces)
{
    SNumber n;
    CommandValue(text, doc, vars, traces, 0, n);
    ConvertNumber(&n, nkDouble);
    return n.value.d;
}

// Unlike CommandDouble it does not convert, so the text shows the number in the type the
// expression gave.
AnsiString CommandValueText(const AnsiString& text, CDoc* doc, CVarList* vars, CTraces* traces)
{
    SNumber n;
    CommandValue(text, doc, vars, traces, 0, n);
    return OutNumber(&n);
}

}  // namespace mainwords

// The order of the attempts is part of the behaviour: a line whose first word is in the command
// list is taken as that command, even if a variable or trace has the same name. A line that
// SplitCommandLine refuses gives an empty reply and changes nothing.
AnsiString TMainForm::ExecuteCommand(int mode, const AnsiString& line, CVarList* vars, SNumber* number)
{
    AnsiString word, args;
    if (!SplitCommandLine(line, word, args))
        return AnsiString();
    CGuiDoc* guiDoc = m_activeGuiDoc;
    CDoc* doc = guiDoc ? guiDoc->m_doc : nullptr;
    CGuiTran* view = GetActiveGuiTran();
    CTraces* traces = view ? view->m_traces : nullptr;
    if (traces && view->m_winSettings) {
        // The interval as its mode gives it now, not as last drawn: it
        // reads the samples a run may be adding.
        const CStoreLock lock(view->m_tran);
        view->UpdateInterval(view->m_winSettings);
        traces->m_left = view->m_winSettings->m_left;
        traces->m_right = view->m_winSettings->m_right;
    }

    if (const SCommandWord* w = FindCommandWord(word)) {
        mainwords::SCommandContext c;
        c.mode = mode;
        c.word = w;
        c.args = args;
        c.guiDoc = guiDoc;
        c.view = view;
        c.vars = vars;
        AnsiString reply;
        // A true result means that the reply is already final and the word must not run. The
        // function passed in uses guiDoc without a test, so it may be called only when the
        // argument before it says that a document is open.
        if (TestCommandWord(*w, mode, guiDoc != nullptr, [guiDoc] { return guiDoc->IsSimRunning(-1); }, HTTPAllowRun,
                            reply))
            return reply;
        c.params.reset(new TStringList);
        parse_params(args, c.params.get());
        if (mode == cmScript && ScriptForm)
            c.scriptFile = ScriptForm->m_fileName;
        return RunCommandWord(*this, c);
    }

    const AnsiString text = line.Trim();
    // Only the remote link gets a list of values for a bare trace name; from the console or a
    // script the same text is evaluated as an expression.
    if (mode == cmRemote && view && traces) {
        AnsiString reply;
        if (TraceQuery(text, view, doc, vars, reply))
            return reply;
    }

    // Cleared first, so that a failure further down does not leave the previous reply standing.
    m_commandResult = AnsiString();
    AnsiString target, valueText, indexText;
    const int code = find_equal_sign(text, target, valueText, indexText);

    // Without a document there are no components or traces, so only expressions and script
    // variables are left. The index goes in as text and is evaluated after the value.
    if (!guiDoc) {
        if (code == acNone) {
            SNumber n;
            CommandValue(text, nullptr, vars, nullptr, 0, n);
            if (number)
                CopyNumber(number, &n);
            m_commandResult = OutNumber(&n);
            return m_commandResult;
        }
        m_commandResult = AssignVariable(code, target, valueText, nullptr, indexText, nullptr, vars, nullptr, number);
        return m_commandResult;
    }

    // With a document the index is needed for the component search, so it is evaluated before the
    // value.
    const int index = indexText.IsEmpty() ? 0 : CommandIndex(indexText, doc, vars, traces);
    if (code == acNone) {
        SNumber n;
        AnsiString reply;
        bool ok = false;
        double out = 0;
        // Asks the components first. If none answers to the name, or the one found cannot give a
        // value, the whole text is evaluated as an expression instead.
        CCmp* cmp = doc->m_cmps->ExecuteCommandCmps(acNone, target, index, AnsiString(), reply, ok, vars, &out);
        if (cmp && ok) {
            m_commandResult = reply;
            SetDoubleNumber(&n, out);
        } else {
            // A shown run above 0 is a stored one, otherwise the current run, 0, is read. The
            // guard and the evaluation get the same number, so both read from the same run.
            const int run = view && view->m_shownRun > 0 ? view->m_shownRun : 0;
            CShownRunValues shown(traces, run);
            CommandValue(text, doc, vars, traces, run, n);
            m_commandResult = OutNumber(&n);
        }
        if (number)
            CopyNumber(number, &n);
        return m_commandResult;
    }

    // Expressions have returned by now, so a running simulation blocks assignments only.
    if (guiDoc->IsSimRunning(-1))
        mainwords::CommandFails("Simulation is running");
    const AnsiString value = valueText.IsEmpty() ? AnsiString(" ") : valueText;
    if (ElemWinForm && ElemWinForm->ParamFrame)
        ElemWinForm->ParamFrame->m_reshowAfterPaint = true;
    if (VarWinForm && VarWinForm->ParamFrame)
        VarWinForm->ParamFrame->m_reshowAfterPaint = true;
    bool ok = false;
    CCmp* cmp = doc->m_cmps->ExecuteCommandCmps(code, target, index, value, m_commandResult, ok, vars, nullptr);
    if (cmp) {
        // The component was found but refused the value, and its reply holds the reason. The line
        // fails here and is not tried on a script variable of the same name.
        if (!ok)
            mainwords::CommandFails(m_commandResult);
        // The group is brought up to date before the formulas are calculated, and the component
        // window is refreshed after both, so that it shows the results.
        doc->UpdateGroup(cmp);
        guiDoc->CalculateFormulas(m_script_display);
        if (ElemWinForm)
            ElemWinForm->Update();
        guiDoc->Modified();
    } else {
        // The index is passed as already evaluated, so its expression does not run a second time.
        m_commandResult = AssignVariable(code, target, value, &index, indexText, doc, vars, traces, number);
    }
    guiDoc->SetTranContMode(4);
    return m_commandResult;
}
