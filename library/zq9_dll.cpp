// The C interface: each function names itself in the call-result text,
// checks its arguments in a fixed order, finds its document and hands the
// work to the document's library operations. "OK" after success; -1 and
// the messages after a failure.

#include "zq9_dll.h"

#include "Calc.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Data.h"
#include "DllUtil.h"
#include "Doc.h"
#include "ElemSet.h"
#include "Param.h"
#include "TList.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "Version.h"
#include "globals.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <mutex>
#include <new>

namespace {

// Static storage, because ZQ9_GetInfo hands out a pointer to it that must outlive the call. Each
// call formats the text into the same array again.
char info[64];
// The most frequencies of one AC sweep (ZQ9_SetAC).
constexpr int kMaxACPoints = 1000000;
// Stays null until one open has succeeded, which dll_get_doc reports as "no circuit". Closing the
// last document leaves an empty list rather than null, so a later lookup reports "wrong circuit
// handle" instead.
TList* dll_doc_list = nullptr;  // CDoc*, owned; made by the first open

// Starts a call: the prefix is the function's name.
void begin(const char* function)
{
    // Starts the text anew, so that messages added further down the call, here or in the
    // document's operations, follow this call's name.
    dll_set_error(function);
    dll_add_error(": ");
}

// Appends the message to the prefix that begin wrote, giving for example "ZQ9_Open: no file name".
// It returns -1 so that a caller can report and leave in one statement.
int fail(const char* message)
{
    // A null message adds nothing and the text stays as it is.
    if (message)
        dll_add_error(message);
    return -1;
}

// Passes its argument through, so that one statement both marks success and returns a handle, a
// count, a length or 0. The argument is evaluated first, so the text is cleared only after the
// work is done.
int ok(int result)
{
    dll_clear_error();
    return result;
}

// One call at a time in the process: calls that overlap from several
// threads wait for each other instead of sharing a document, a trace list
// or the one call-result text. Re-entrant, for a user DLL component that
// calls back into the library during a run.
std::recursive_mutex call_lock;

// Every entry point runs its body through this: no C++ exception crosses
// into the caller, whose call fails instead.
template <class Body> int guarded(Body&& body)
{
    // Taken outside the try block, so it is still held while a handler writes its message with
    // fail. The error text of one call therefore cannot mix with that of another thread.
    const std::lock_guard<std::recursive_mutex> lock(call_lock);
    try {
        return body();
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, which would otherwise take it and report
        // the implementation's own wording.
        return fail("out of memory");
    } catch (const std::exception& e) {
        return fail(e.what());
    } catch (...) {
        return fail("unknown exception");
    }
}

// The variant for functions that return text. Its bodies do not call begin, so asking for the
// version or the error leaves the last call's result text as it was.
template <class Body> const char* guarded_text(Body&& body)
{
    const std::lock_guard<std::recursive_mutex> lock(call_lock);
    return body();
}

// Searches the open documents for the handle. On failure it has already added the message, so
// callers return a plain -1; calling fail with a message as well would put two messages in the
// text.
CDoc* dll_get_doc(int handle)
{
    if (!dll_doc_list) {
        dll_add_error("no circuit");
        return nullptr;
    }
    for (int i = 0; i < dll_doc_list->Count(); ++i) {
        CDoc* d = static_cast<CDoc*>(dll_doc_list->Items[i]);
        if (d->m_handle == handle)
            return d;
    }
    dll_add_error("wrong circuit handle");
    return nullptr;
}

// Picks one of the document's two trace lists: side true is the transient list, false the AC list.
// The flag has this meaning in all the helpers below.
CTraces* side_list(CDoc* d, bool side)
{
    return (side ? d->m_tran : d->m_freq)->m_traces;
}

// Looks only in the list of the given side, so a transient trace handle has to be used with the
// transient functions and an AC handle with the AC ones. Like dll_get_doc, it adds its own message
// on failure.
CTrace* find_trace(CDoc* d, int handle, bool side)
{
    CTrace* t = side_list(d, side)->GetTraceHandle(handle);
    if (!t)
        dll_add_error("wrong trace handle");
    return t;
}

// Finds the document and the trace of a handle; false after a message.
// data becomes the trace's current-run data set, null when it has none.
bool trace_data(int doc, int handle, bool side, CTrace** trace, CData** data)
{
    // A missing document skips the trace search, so just one message is added.
    CDoc* d = dll_get_doc(doc);
    CTrace* t = d ? find_trace(d, handle, side) : nullptr;
    // Both results are optional: a caller passes null for the one it does not need. Those asked
    // for are set on failure too, to null, so the caller's variables need no initial value.
    if (trace)
        *trace = t;
    if (data)
        *data = t ? t->GetData(0) : nullptr;
    // Success means that the trace exists, not that it has data. Callers must still test data for
    // null.
    return t != nullptr;
}

// The name checks of the functions that add a trace by name.
bool name_given(const char* name, const char* empty_message)
{
    // Tested before the name is read, as the empty test below dereferences it.
    if (!name) {
        dll_add_error("NULL pointer");
        return false;
    }
    // A null empty_message means that an empty name is acceptable and goes on to the document, as
    // ZQ9_AddZACTrace needs.
    if (!*name && empty_message) {
        dll_add_error(empty_message);
        return false;
    }
    return true;
}

// Shared body of the functions that add a trace by name. The name is checked before the document,
// so a call with both wrong reports the name. Returns the new trace's handle.
int add_trace(const char* function, int doc, int kind, const char* name, const char* empty_message, bool side)
{
    begin(function);
    if (!name_given(name, empty_message))
        return -1;
    CDoc* d = dll_get_doc(doc);
    if (!d)
        return -1;
    const int h = d->AddDLLTrace(kind, name, side);
    // Any negative result becomes -1, without a further message from here.
    return h < 0 ? -1 : ok(h);
}

// For the AC traces that belong to no component: the expression is a literal from the calling
// function, so it needs no name check, and the side is fixed to AC.
int add_fixed_trace(const char* function, int doc, int kind, const char* expr)
{
    begin(function);
    CDoc* d = dll_get_doc(doc);
    if (!d)
        return -1;
    const int h = d->AddDLLTrace(kind, expr, false);
    return h < 0 ? -1 : ok(h);
}

int traces_size(const char* function, int doc, bool side)
{
    begin(function);
    CDoc* d = dll_get_doc(doc);
    return d ? ok(side_list(d, side)->GetSize()) : -1;
}

// Turns a position in the list into a trace handle, the number that the other trace functions
// take. With three traces the valid positions are 0 to 2.
int trace_at(const char* function, int doc, int index, bool side)
{
    begin(function);
    CDoc* d = dll_get_doc(doc);
    if (!d)
        return -1;
    CTraces* l = side_list(d, side);
    if (index < 0 || index >= l->GetSize())
        return fail("wrong trace index");
    CTrace* t = l->At(index);
    return t ? ok(t->m_handle) : fail("trace not found");
}

// Finds a trace by name and returns its handle. Here the document is checked before the name, the
// reverse of add_trace, which decides the message when both are wrong.
int trace_by_name(const char* function, int doc, const char* name, bool side)
{
    begin(function);
    CDoc* d = dll_get_doc(doc);
    if (!d)
        return -1;
    if (!name_given(name, "no trace name"))
        return -1;
    // An argument that FindTrace requires; its value is not used afterwards.
    int part = 0;
    CTrace* t = side_list(d, side)->FindTrace(name, part, false);
    // The joined message is a temporary string that lives until the whole return expression is
    // finished, so the pointer from c_str stays valid while fail uses it.
    if (!t)
        return fail((AnsiString("trace ") + name + " not found").c_str());
    return ok(t->m_handle);
}

// Copies the trace's name into the caller's buffer. Buffer and length are checked before the
// handles, and the result of the copy is returned through ok.
int trace_name(const char* function, int doc, int trace, char* buffer, int length, bool side)
{
    begin(function);
    if (!buffer)
        return fail("NULL pointer");
    // At least one character of room is required, since even an empty string needs its terminator.
    if (length < 1)
        return fail("length <= 0");
    CDoc* d = dll_get_doc(doc);
    if (!d)
        return -1;
    CTrace* t = find_trace(d, trace, side);
    return t ? ok(dll_copy_text(t->GetTraceName(), buffer, length)) : -1;
}

int delete_trace(const char* function, int doc, int trace, bool side)
{
    begin(function);
    CDoc* d = dll_get_doc(doc);
    if (!d)
        return -1;
    // Success is reported as 0, whatever non-negative number the document returned.
    return d->DeleteDLLTrace(trace, side) < 0 ? -1 : ok(0);
}

// Unlike delete_trace, it returns the document's own result instead of a fixed 0.
int delete_all_traces(const char* function, int doc, bool side)
{
    begin(function);
    CDoc* d = dll_get_doc(doc);
    return d ? ok(d->DeleteAllDLLTraces(side)) : -1;
}

// "cannot save file <name>", then the writer's reason on a line of its own.
AnsiString save_failure(const AnsiString& name, const AnsiString& reason)
{
    AnsiString text = "cannot save file " + name;
    // Without a reason the message stays a single line with no line break at its end.
    if (!reason.IsEmpty())
        text += "\n" + reason;
    return text;
}

// Writes the data of one side to a file. The document is checked first, then the name, so a wrong
// handle is reported even when the name is missing too.
int save_data(const char* function, int doc, const char* name, bool side)
{
    begin(function);
    CDoc* d = dll_get_doc(doc);
    if (!d)
        return -1;
    if (!name)
        return fail("NULL pointer");
    if (!*name)
        return fail("no file name");
    AnsiString file = name;
    // A name without an extension gets the one of its side: "run" becomes "run.zqt" for transient
    // data and "run.zqf" for AC data, while "run.dat" is kept. A failure message shows the
    // completed name.
    if (extract_file_ext(file).IsEmpty())
        file += side ? ".zqt" : ".zqf";
    AnsiString reason;
    if (!(side ? d->m_tran : d->m_freq)->SaveDLLData(file, &reason))
        return fail(save_failure(file, reason).c_str());
    return ok(0);
}

// Common end of ZQ9_SaveAs and ZQ9_Save. The document must have been found already. Unlike
// save_data, it passes the name on without adding an extension.
int save_as(CDoc* d, const char* name)
{
    if (!name)
        return fail("NULL pointer");
    // Also covers ZQ9_Save on a document whose stored file name is empty.
    if (!*name)
        return fail("no file name");
    AnsiString reason;
    if (!d->SaveDLLAs(name, &reason))
        return fail(save_failure(name, reason).c_str());
    return ok(0);
}

// Switches a component on or off by name. The null check comes before the document lookup, and an
// empty name is left for the document to judge.
int enable_cmp(const char* function, int doc, const char* component, bool enable)
{
    begin(function);
    if (!component)
        return fail("NULL pointer");
    CDoc* d = dll_get_doc(doc);
    if (!d)
        return -1;
    return d->EnableDLLCmp(component, enable) < 0 ? -1 : ok(0);
}

// Common body of the three run functions, which differ in mode: 0 for ZQ9_Simulate, 1 for
// ZQ9_SimulateStep, 2 for ZQ9_SimulateInterval. The single step passes interval 0 and turns the
// checks off.
int simulate(const char* function, int doc, double interval, int mode, bool checkInterval)
{
    begin(function);
    // Negative infinity is caught here. NaN passes, because comparing it gives false, and is
    // stopped by the next test together with positive infinity. Zero is accepted by both.
    if (checkInterval && interval < 0)
        return fail("interval < 0");
    // NaN never compares below the end, and infinity never ends.
    if (checkInterval && !std::isfinite(interval))
        return fail("interval not finite");
    CDoc* d = dll_get_doc(doc);
    if (!d)
        return -1;
    // This operation reports success as true, unlike those that return a negative number on
    // failure.
    return d->ExecuteDLLSim(interval, mode) ? ok(0) : -1;
}

}  // namespace

// The 70 functions are the library's only exports (see zq9_dll.map).
#pragma GCC visibility push(default)
extern "C" {

// ---- information ------------------------------------------------------------------------

const char* ZQ9_GetInfo(void)
{
    return guarded_text([&]() -> const char* {
        // The output is limited to the size of the array: at most 63 characters and the
        // terminator.
        std::snprintf(info, sizeof info, "Version %d.%d.%d.%d, Date %s", kZq9Version, kZq9Revision,
                      kZq9Core, kZq9Build, kZq9Date);
        return info;
    });
}

const char* ZQ9_GetError(void)
{
    return guarded_text([&]() -> const char* {
        // Reading the text does not change it, so it can be asked for repeatedly. The pointer
        // refers to the one shared text, which the next call that starts with begin overwrites; a
        // caller that needs it longer copies it.
        return dll_error_text;
    });
}

// ---- documents ------------------------------------------------------------------------------

int ZQ9_Open(const char* name)
{
    return guarded([&]() -> int {
        begin("ZQ9_Open");
        if (!name)
            return fail("NULL pointer");
        if (!*name)
            return fail("no file name");
        // The plain null result of nothrow new and a document with a part missing end in the same
        // branch, as deleting a null pointer does nothing.
        CDoc* d = new (std::nothrow) CDoc();
        if (!d || !d->m_cmps || !d->m_calc || !d->m_tran || !d->m_freq) {
            delete d;
            return fail("no memory");
        }
        // The document already has its handle once it is constructed; a negative one means that
        // none was left.
        if (d->m_handle < 0) {
            delete d;
            return fail("too many handles");
        }
        // The file is loaded before the document enters the list, so a document that failed to
        // load can never be reached through a handle. Until it is listed, each failure path has to
        // delete it.
        if (d->OpenDLL(name) < 0) {
            delete d;
            return -1;
        }
        if (!dll_doc_list)
            dll_doc_list = new (std::nothrow) TList;
        if (!dll_doc_list) {
            delete d;
            return fail("no memory");
        }
        // From here on the list owns the document, and ZQ9_Close is what removes and deletes it.
        dll_doc_list->Add(d);
        return ok(d->m_handle);
    });
}

int ZQ9_SaveAs(int doc, const char* name)
{
    return guarded([&]() -> int {
        begin("ZQ9_SaveAs");
        CDoc* d = dll_get_doc(doc);
        return d ? save_as(d, name) : -1;
    });
}

int ZQ9_Save(int doc)
{
    return guarded([&]() -> int {
        begin("ZQ9_Save");
        CDoc* d = dll_get_doc(doc);
        // Saves under the file name that the document holds, through the same checks and messages
        // as ZQ9_SaveAs.
        return d ? save_as(d, d->m_doc_file.c_str()) : -1;
    });
}

int ZQ9_Close(int doc)
{
    return guarded([&]() -> int {
        begin("ZQ9_Close");
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        // The entry goes before the object, so the list never holds a pointer to a deleted
        // document. IndexOf finds it for certain: the lookup above took it from this same list,
        // and the lock is held throughout.
        dll_doc_list->Delete(dll_doc_list->IndexOf(d));
        delete d;
        return ok(0);
    });
}

int ZQ9_SaveData(int doc, const char* name)
{
    return guarded([&]() -> int {
        return save_data("ZQ9_SaveData", doc, name, true);
    });
}

int ZQ9_SaveACData(int doc, const char* name)
{
    return guarded([&]() -> int {
        return save_data("ZQ9_SaveACData", doc, name, false);
    });
}

// ---- parameters ------------------------------------------------------------------------------

int ZQ9_GetValue(int doc, const char* name, double* value)
{
    return guarded([&]() -> int {
        begin("ZQ9_GetValue");
        // Checked before the zero is stored through it. After that store, a call that fails on the
        // handle or the name leaves 0 in the caller's variable, not an old value.
        if (!value)
            return fail("NULL pointer");
        *value = 0;
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        CParam* p = d->GetDLLParamName(name);
        if (!p)
            return -1;
        return p->DLLGetParamValue(value) < 0 ? -1 : ok(0);
    });
}

int ZQ9_SetValue(int doc, const char* name, double value)
{
    return guarded([&]() -> int {
        begin("ZQ9_SetValue");
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        CParam* p = d->GetDLLParamName(name);
        if (!p)
            return -1;
        // Reading asks the parameter itself, but writing goes through the document, here and in
        // ZQ9_SetParamValue.
        return d->SetDLLValue(p, value) < 0 ? -1 : ok(0);
    });
}

int ZQ9_GetText(int doc, const char* name, char* buffer, int length)
{
    return guarded([&]() -> int {
        begin("ZQ9_GetText");
        if (!buffer)
            return fail("NULL pointer");
        if (length < 1)
            return fail("length <= 0");
        // Leaves an empty string in the buffer if a later step fails. It relies on the length
        // check above, which guarantees room for this one character.
        buffer[0] = '\0';
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        const int r = d->GetDLLParamNameText(name, buffer, length);
        return r < 0 ? -1 : ok(r);
    });
}

int ZQ9_SetText(int doc, const char* name, const char* text)
{
    return guarded([&]() -> int {
        begin("ZQ9_SetText");
        if (!text)
            return fail("NULL pointer");
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        return d->SetDLLParamNameText(name, text) < 0 ? -1 : ok(0);
    });
}

int ZQ9_GetParam(int doc, const char* name)
{
    return guarded([&]() -> int {
        begin("ZQ9_GetParam");
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        // The handle is what the ZQ9_GetParamValue and ZQ9_GetParamText families take, so a caller
        // that uses a parameter often looks its name up once.
        const int h = d->GetDLLParamHandle(name);
        return h < 0 ? -1 : ok(h);
    });
}

int ZQ9_GetParamValue(int doc, int param, double* value)
{
    return guarded([&]() -> int {
        begin("ZQ9_GetParamValue");
        // Unlike ZQ9_GetValue, this function does not set the value to 0 beforehand.
        if (!value)
            return fail("NULL pointer");
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        CParam* p = d->GetDLLParam(param);
        if (!p)
            return -1;
        return p->DLLGetParamValue(value) < 0 ? -1 : ok(0);
    });
}

int ZQ9_SetParamValue(int doc, int param, double value)
{
    return guarded([&]() -> int {
        begin("ZQ9_SetParamValue");
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        CParam* p = d->GetDLLParam(param);
        if (!p)
            return -1;
        return d->SetDLLValue(p, value) < 0 ? -1 : ok(0);
    });
}

int ZQ9_GetParamText(int doc, int param, char* buffer, int length)
{
    return guarded([&]() -> int {
        begin("ZQ9_GetParamText");
        if (!buffer)
            return fail("NULL pointer");
        if (length < 1)
            return fail("length <= 0");
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        CParam* p = d->GetDLLParam(param);
        if (!p)
            return -1;
        // A non-negative result is handed to the caller unchanged.
        const int r = d->GetDLLParamTextLength(p, buffer, length);
        return r < 0 ? -1 : ok(r);
    });
}

int ZQ9_SetParamText(int doc, int param, const char* text)
{
    return guarded([&]() -> int {
        begin("ZQ9_SetParamText");
        // Only a null pointer is refused; an empty text goes on to the document as a value.
        if (!text)
            return fail("no text");
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        // Takes the handle itself, so the parameter is not looked up here as the numeric setter
        // does.
        return d->SetDLLParamText(param, text) < 0 ? -1 : ok(0);
    });
}

int ZQ9_DisableCmp(int doc, const char* component)
{
    return guarded([&]() -> int {
        return enable_cmp("ZQ9_DisableCmp", doc, component, false);
    });
}

int ZQ9_EnableCmp(int doc, const char* component)
{
    return guarded([&]() -> int {
        return enable_cmp("ZQ9_EnableCmp", doc, component, true);
    });
}

// ---- inputs and outputs ------------------------------------------------------------------------

int ZQ9_GetInput(int doc, const char* name)
{
    return guarded([&]() -> int {
        begin("ZQ9_GetInput");
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        if (!name_given(name, "no input name"))
            return -1;
        // The handle returned is the one that ZQ9_SetInputValue and ZQ9_SetInputLogicalValue take.
        const int h = d->GetDLLInput(name);
        return h < 0 ? -1 : ok(h);
    });
}

int ZQ9_SetInputValue(int doc, int input, double value)
{
    return guarded([&]() -> int {
        begin("ZQ9_SetInputValue");
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        return d->SetDLLInputValue(input, value) < 0 ? -1 : ok(0);
    });
}

int ZQ9_SetInputLogicalValue(int doc, int input, int value)
{
    return guarded([&]() -> int {
        begin("ZQ9_SetInputLogicalValue");
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        // Any nonzero value counts as logical one: 1, 5 and -1 all drive the input to the
        // document's high level, and 0 drives it to low.
        return d->SetDLLInputValue(input, value != 0 ? d->high : d->low) < 0 ? -1 : ok(0);
    });
}

int ZQ9_GetOutput(int doc, const char* name)
{
    return guarded([&]() -> int {
        begin("ZQ9_GetOutput");
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        if (!name_given(name, "no output name"))
            return -1;
        const int h = d->GetDLLOutput(name);
        return h < 0 ? -1 : ok(h);
    });
}

int ZQ9_GetOutputValue(int doc, int output, double* value)
{
    return guarded([&]() -> int {
        begin("ZQ9_GetOutputValue");
        if (!value)
            return fail("NULL pointer");
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        return d->GetDLLOutputValue(output, value) < 0 ? -1 : ok(0);
    });
}

int ZQ9_GetOutputLogicalValue(int doc, int output, int* value)
{
    return guarded([&]() -> int {
        begin("ZQ9_GetOutputLogicalValue");
        if (!value)
            return fail("NULL pointer");
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        // Read into a local variable first, so the caller's value is untouched when the output
        // cannot be read. The comparison that follows is strict: with a threshold of 2.5, an
        // output of exactly 2.5 gives 0 and 2.6 gives 1.
        double v = 0;
        if (d->GetDLLOutputValue(output, &v) < 0)
            return -1;
        *value = v > d->thr ? 1 : 0;
        return ok(0);
    });
}

// ---- traces ------------------------------------------------------------------------------------

int ZQ9_AddVTrace(int doc, const char* component)
{
    return guarded([&]() -> int {
        // The last argument, true, puts the trace on the transient side. The transient functions
        // down to ZQ9_DeleteAllTraces all pass it, and their AC counterparts pass false.
        return add_trace("ZQ9_AddVTrace", doc, ttV, component, "no trace name", true);
    });
}
int ZQ9_AddITrace(int doc, const char* component)
{
    return guarded([&]() -> int {
        return add_trace("ZQ9_AddITrace", doc, ttI, component, "no trace name", true);
    });
}
int ZQ9_AddPTrace(int doc, const char* component)
{
    return guarded([&]() -> int {
        return add_trace("ZQ9_AddPTrace", doc, ttP, component, "no trace name", true);
    });
}
int ZQ9_AddVarTrace(int doc, const char* variable)
{
    return guarded([&]() -> int {
        return add_trace("ZQ9_AddVarTrace", doc, ttVar, variable, "no trace name", true);
    });
}
int ZQ9_AddFuncTrace(int doc, const char* function)
{
    return guarded([&]() -> int {
        return add_trace("ZQ9_AddFuncTrace", doc, ttFunction, function, "no trace function", true);
    });
}
int ZQ9_AddDataTrace(int doc, const char* name)
{
    return guarded([&]() -> int {
        return add_trace("ZQ9_AddDataTrace", doc, ttData, name, "no trace name", true);
    });
}
int ZQ9_GetTracesSize(int doc)
{
    return guarded([&]() -> int {
        return traces_size("ZQ9_GetTracesSize", doc, true);
    });
}
int ZQ9_GetTraceAt(int doc, int index)
{
    return guarded([&]() -> int {
        return trace_at("ZQ9_GetTraceAt", doc, index, true);
    });
}
int ZQ9_GetTrace(int doc, const char* name)
{
    return guarded([&]() -> int {
        return trace_by_name("ZQ9_GetTrace", doc, name, true);
    });
}
int ZQ9_GetTraceName(int doc, int trace, char* buffer, int length)
{
    return guarded([&]() -> int {
        return trace_name("ZQ9_GetTraceName", doc, trace, buffer, length, true);
    });
}
int ZQ9_DeleteTrace(int doc, int trace)
{
    return guarded([&]() -> int {
        return delete_trace("ZQ9_DeleteTrace", doc, trace, true);
    });
}
int ZQ9_DeleteAllTraces(int doc)
{
    return guarded([&]() -> int {
        return delete_all_traces("ZQ9_DeleteAllTraces", doc, true);
    });
}

int ZQ9_AddVACTrace(int doc, const char* component)
{
    return guarded([&]() -> int {
        // Same trace kind as ZQ9_AddVTrace, but kept in the AC list, so its handle is looked up
        // separately from the transient ones.
        return add_trace("ZQ9_AddVACTrace", doc, ttV, component, "no trace name", false);
    });
}
int ZQ9_AddIACTrace(int doc, const char* component)
{
    return guarded([&]() -> int {
        return add_trace("ZQ9_AddIACTrace", doc, ttI, component, "no trace name", false);
    });
}
int ZQ9_AddFuncACTrace(int doc, const char* function)
{
    return guarded([&]() -> int {
        return add_trace("ZQ9_AddFuncACTrace", doc, ttFunction, function, "no trace function", false);
    });
}
int ZQ9_AddZACTrace(int doc, const char* component)
{
    return guarded([&]() -> int {
        // The null in place of a message lets an empty component name through. A null name still
        // fails.
        return add_trace("ZQ9_AddZACTrace", doc, ttZ, component, nullptr, false);
    });
}
int ZQ9_AddGammaACTrace(int doc)
{
    return guarded([&]() -> int {
        // The text is the trace's fixed expression, so the caller supplies only the document.
        return add_fixed_trace("ZQ9_AddGammaACTrace", doc, ttGamma, "Gamma");
    });
}
int ZQ9_AddVSWRACTrace(int doc)
{
    return guarded([&]() -> int {
        return add_fixed_trace("ZQ9_AddVSWRACTrace", doc, ttVSWR, "VSWR");
    });
}
int ZQ9_AddLoopACTrace(int doc)
{
    return guarded([&]() -> int {
        return add_fixed_trace("ZQ9_AddLoopACTrace", doc, ttLoop, "Open loop");
    });
}
int ZQ9_GetACTracesSize(int doc)
{
    return guarded([&]() -> int {
        return traces_size("ZQ9_GetACTracesSize", doc, false);
    });
}
int ZQ9_GetACTraceAt(int doc, int index)
{
    return guarded([&]() -> int {
        return trace_at("ZQ9_GetACTraceAt", doc, index, false);
    });
}
int ZQ9_GetACTrace(int doc, const char* name)
{
    return guarded([&]() -> int {
        return trace_by_name("ZQ9_GetACTrace", doc, name, false);
    });
}
int ZQ9_GetACTraceName(int doc, int trace, char* buffer, int length)
{
    return guarded([&]() -> int {
        return trace_name("ZQ9_GetACTraceName", doc, trace, buffer, length, false);
    });
}
int ZQ9_DeleteACTrace(int doc, int trace)
{
    return guarded([&]() -> int {
        return delete_trace("ZQ9_DeleteACTrace", doc, trace, false);
    });
}
int ZQ9_DeleteAllACTraces(int doc)
{
    return guarded([&]() -> int {
        return delete_all_traces("ZQ9_DeleteAllACTraces", doc, false);
    });
}

// ---- transient simulation ------------------------------------------------------------------------

int ZQ9_SetTimeout(int doc, int seconds)
{
    return guarded([&]() -> int {
        begin("ZQ9_SetTimeout");
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        d->timeout = seconds;
        return ok(0);
    });
}

int ZQ9_SetStep(int doc, double step)
{
    return guarded([&]() -> int {
        begin("ZQ9_SetStep");
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        // Written as a negation so that NaN is refused too; a plain test for step <= 0 would be
        // false for it and let it pass.
        if (!(step > 0))
            return fail("step <= 0");
        // Setting the step already in force does nothing. Otherwise the calculator's current state
        // is fetched while the old step still stands, and only then is the step replaced.
        if (step != d->step) {
            d->m_calc->GetCurState();
            d->step = step;
            // Adds two bits and keeps those already set: a mask of 1 becomes 7.
            d->m_calc->cont_mask |= 4 | 2;
        }
        return ok(0);
    });
}

int ZQ9_GetSimulationTime(int doc, double* time)
{
    return guarded([&]() -> int {
        begin("ZQ9_GetSimulationTime");
        if (!time)
            return fail("NULL pointer");
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        // Both branches return 0, so a caller tells them apart by the text: the bare function name
        // and colon outside a run, "OK" during one.
        if (!d->m_dll_running) {
            *time = 0;
            return 0;  // the text stays the bare prefix: no run
        }
        *time = d->m_calc->t;
        return ok(0);
    });
}

int ZQ9_Start(int doc)
{
    return guarded([&]() -> int {
        begin("ZQ9_Start");
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        return d->StartDLLSim() ? ok(0) : -1;
    });
}

int ZQ9_Simulate(int doc, double interval)
{
    return guarded([&]() -> int {
        return simulate("ZQ9_Simulate", doc, interval, 0, true);
    });
}

int ZQ9_SimulateInterval(int doc, double interval)
{
    return guarded([&]() -> int {
        return simulate("ZQ9_SimulateInterval", doc, interval, 2, true);
    });
}

int ZQ9_SimulateStep(int doc)
{
    return guarded([&]() -> int {
        return simulate("ZQ9_SimulateStep", doc, 0, 1, false);
    });
}

int ZQ9_SaveIC(int doc)
{
    return guarded([&]() -> int {
        begin("ZQ9_SaveIC");
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        // The state saved below comes from the calculator of a run, so one must have been started.
        if (!d->m_dll_running)
            return fail("simulation not running");
        // Must come before the save, so that the components store the present state and not an
        // earlier one.
        d->m_calc->GetCurState();
        d->m_cmps->SaveCmpsIC();
        return ok(0);
    });
}

// ---- transient data -------------------------------------------------------------------------------

int ZQ9_GetDataSize(int doc, int trace)
{
    return guarded([&]() -> int {
        begin("ZQ9_GetDataSize");
        CData* data;
        if (!trace_data(doc, trace, true, nullptr, &data))
            return -1;
        // A trace without a data set counts as having 0 points. That is a success here, while
        // ZQ9_GetDataAt and ZQ9_GetData fail for such a trace.
        return ok(data ? data->m_count : 0);
    });
}

int ZQ9_GetDataAt(int doc, int trace, int index, double* x, double* y)
{
    return guarded([&]() -> int {
        begin("ZQ9_GetDataAt");
        if (!x || !y)
            return fail("NULL pointer");
        CData* data;
        if (!trace_data(doc, trace, true, nullptr, &data))
            return -1;
        if (!data)
            return fail("no trace data");
        // A refused index is reported as a failure by the data set itself; no range is tested
        // here.
        if (!data->GetDataAt(index, x, y, true))
            return fail("no data at requested index");
        return ok(0);
    });
}

int ZQ9_GetLastData(int doc, int trace, double* x, double* y)
{
    return guarded([&]() -> int {
        begin("ZQ9_GetLastData");
        if (!x || !y)
            return fail("NULL pointer");
        CData* data;
        if (!trace_data(doc, trace, true, nullptr, &data))
            return -1;
        // A missing data set and one that yields no last point give the same message. The order
        // matters, as the second test uses the pointer.
        if (!data || !data->GetDLLLastData(x, y))
            return fail("no data");
        return ok(0);
    });
}

int ZQ9_GetData(int doc, int trace, double time, double* y)
{
    return guarded([&]() -> int {
        begin("ZQ9_GetData");
        if (!y)
            return fail("NULL pointer");
        CData* data;
        if (!trace_data(doc, trace, true, nullptr, &data))
            return -1;
        if (!data)
            return fail("no trace data");
        // Looks a point up by time, where ZQ9_GetDataAt does so by index.
        if (!data->GetDataPoint(time, y, true))
            return fail("no data at requested time");
        return ok(0);
    });
}

int ZQ9_DeleteOldData(int doc)
{
    return guarded([&]() -> int {
        begin("ZQ9_DeleteOldData");
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        d->ClearDLLDataLessThan();
        return ok(0);
    });
}

int ZQ9_AddData(int doc, int trace, double x, double y)
{
    return guarded([&]() -> int {
        begin("ZQ9_AddData");
        CTrace* t;
        if (!trace_data(doc, trace, true, &t, nullptr))
            return -1;
        // Points from the caller go into data set -1, apart from set 0, the current run's, which
        // the reading functions use. The set is created by the first point and reused by later
        // ones.
        CData* data = t->GetData(-1);
        if (!data)
            data = t->CreateData(-1);
        if (!data)
            return fail("trace data error");
        if (!data->InsertDataPoint(x, y))
            return fail("error adding data");
        return ok(0);
    });
}

int ZQ9_DeleteData(int doc, int trace)
{
    return guarded([&]() -> int {
        begin("ZQ9_DeleteData");
        CTrace* t;
        if (!trace_data(doc, trace, true, &t, nullptr))
            return -1;
        // Removes the data in all sets, including points added by ZQ9_AddData. The trace and its
        // handle remain.
        t->DeleteAllData();
        return ok(0);
    });
}

// ---- AC analysis ----------------------------------------------------------------------------------------

int ZQ9_SetAC(int doc, double from, double to, int points, int scale)
{
    return guarded([&]() -> int {
        begin("ZQ9_SetAC");
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        // Must precede the comparisons below: each of them is false for NaN, so NaN would pass
        // them all and be stored as a sweep limit.
        if (!std::isfinite(from) || !std::isfinite(to))
            return fail("from or to not finite");
        // The limit itself is allowed: 1000000 passes and 1000001 fails.
        if (points > kMaxACPoints)
            return fail("points > 1000000");
        // Equal limits are accepted, so a sweep may cover a single frequency.
        if (from > to)
            return fail("to < from");
        // Only scale 0 requires limits above zero; with another scale a sweep from 0 to 1000 is
        // accepted.
        if (scale == 0) {
            if (from <= 0)
                return fail("from < 0");
            if (to <= 0)
                return fail("to <= 0");
        }
        // Nothing is stored until all the checks have passed, so a refused call leaves the
        // previous sweep settings whole. Type and algorithm are put back to 0 by each accepted
        // call.
        d->type = 0;
        d->points = points;
        d->scale = scale;
        d->alg = 0;
        d->from = from;
        d->to = to;
        return ok(0);
    });
}

int ZQ9_SetACSource(int doc, const char* name)
{
    return guarded([&]() -> int {
        begin("ZQ9_SetACSource");
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        if (!name_given(name, "no component name"))
            return -1;
        CCmp* c = d->m_cmps->GetCmp(name);
        if (!c)
            return fail((AnsiString("component ") + name + " not found").c_str());
        // A component qualifies only if it has a model whose flags include the AC source bit. The
        // null test comes first, as the flags are read through the pointer.
        const SElemModel* m = c->GetModel();
        if (!m || !(m->trace_flags & mtACSource))
            return fail((AnsiString("component ") + name + " cannot be set as AC source").c_str());
        // The document keeps the component's id, not a pointer to it. A call that failed above
        // leaves the earlier choice in force.
        d->id = c->m_id;
        return ok(0);
    });
}

int ZQ9_CalcAC(int doc)
{
    return guarded([&]() -> int {
        begin("ZQ9_CalcAC");
        CDoc* d = dll_get_doc(doc);
        if (!d)
            return -1;
        // Takes no sweep arguments: the range comes from ZQ9_SetAC and the source from
        // ZQ9_SetACSource, both kept in the document.
        return d->CalcDLLAC() ? ok(0) : -1;
    });
}

int ZQ9_GetACDataSize(int doc, int trace)
{
    return guarded([&]() -> int {
        begin("ZQ9_GetACDataSize");
        CData* data;
        // False selects the AC list, so a transient trace handle is not looked for here.
        if (!trace_data(doc, trace, false, nullptr, &data))
            return -1;
        return ok(data ? data->m_count : 0);
    });
}

int ZQ9_GetACDataAt(int doc, int trace, int index, double* f, double* magnitude, double* phase)
{
    return guarded([&]() -> int {
        begin("ZQ9_GetACDataAt");
        // All three results are required; a caller that wants only the magnitude still has to pass
        // places for the frequency and the phase.
        if (!f || !magnitude || !phase)
            return fail("NULL pointer");
        CData* data;
        if (!trace_data(doc, trace, false, nullptr, &data))
            return -1;
        if (!data)
            return fail("no trace data");
        if (!data->GetFreqDataAt(index, f, magnitude, phase))
            return fail("no data at requested index");
        return ok(0);
    });
}

}  // extern "C"
#pragma GCC visibility pop
