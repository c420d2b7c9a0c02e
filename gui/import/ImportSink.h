#pragma once
// Where the readers and the table imports put what they read: Data traces
// of one result set, each with its data set of run -1, and the refusal of a
// file shown to the user. The document implements it over its own trace
// adding and message box.

#include "AnsiString.h"

class CTrace;
class CTraces;

class CImportSink {
public:
    // The trace list of the result set the traces go into.
    virtual CTraces* Traces() = 0;
    // A Data trace named name, its new mark set to newMark and text given to
    // the document's trace adding, with its data set of run -1
    // (GetData(-1)); null when either could not be made.
    virtual CTrace* NewDataTrace(const AnsiString& name, bool newMark, const AnsiString& text) = 0;
    // A file refused: caption and text for the user.
    virtual void Refuse(const AnsiString& caption, const AnsiString& text) = 0;
    // Takes a trace that NewDataTrace gave out of the list again and frees
    // it (a file that failed while it was being filled).
    virtual void DropTrace(CTrace* trace) = 0;

protected:
    ~CImportSink() = default;
};

// A trace of list named name with its new mark and its data set of run -1,
// not yet in the list; null when either could not be made.
CTrace* NewImportTrace(CTraces* list, const AnsiString& name, bool newMark);

// The leading number of a cell, as "%lg" reads it in the C locale from its
// first 127 characters; false when there is none.
bool ReadCellNumber(const AnsiString& cell, double& value);
