#pragma once
// CCalc: the circuit solver of one document. The document creates it once
// and keeps it for its lifetime; it runs entirely on its caller's thread.

#include "AnsiString.h"
#include "Cmp.h"

class CDoc;

class CCalc : public CCmpSolver {
public:
    CDoc* doc;
    AnsiString error;  // empty while there is no error

    explicit CCalc(CDoc* owner);
    CCalc(const CCalc&) = delete;
    CCalc& operator=(const CCalc&) = delete;
    virtual ~CCalc();

    // Appends the component's full name, " : ", the text and a line feed to
    // the error; always false, so callers can return its result.
    bool SetCmpError(CCmp* cmp, const AnsiString& text) override;
    AnsiString GetFullFileName(const AnsiString& name, const AnsiString& ext) override;
};
