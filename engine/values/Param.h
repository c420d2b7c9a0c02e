#pragma once
// CParam: one row of an element type's parameter table. The kind decides
// what m_ptr points to and how the value reads and writes as text:
//
//   1-11, 19, 20  AnsiString        the text itself (the kinds differ only
//                                   in the editor the program opens)
//   12            CFormula          number, expression or "=" formula
//   13            SText             the chosen text
//   14 / 15 / 16  int 0 or 1        "Off"/"On", "No"/"Yes", "Low"/"High"
//   17            AnsiString        the table text of the component's
//                                   piecewise-linear characteristic
//   18            AnsiString        C code (shown as a one-line preview)
//
// The element tables are static; a component fills in m_ptr each time its
// parameters are listed. The same rows serve files, commands, the library
// and the program's parameter list, so parameters are always reached by name.

#include "AnsiString.h"
#include "FormulaContext.h"
#include "VarList.h"

enum EParamKind {
    pkText = 1,
    pkFormula = 12,
    pkChoice = 13,
    pkOffOn = 14,
    pkNoYes = 15,
    pkLowHigh = 16,
    pkPWL = 17,
    pkCode = 18,
    pkRoots = 19,
    pkTable2 = 20,
};

class CParam {
public:
    int m_kind = 0;
    const char* m_name = nullptr;
    const char* m_unit = nullptr;
    void* m_ptr = nullptr;
    bool m_formula_shown = false;
    AnsiString m_extra;

    CParam() = default;
    CParam(int kind, const char* name, const char* unit) : m_kind(kind), m_name(name), m_unit(unit) {}
    CParam(const CParam&) = default;
    CParam& operator=(const CParam&) = default;
    virtual ~CParam() = default;

    // The kinds whose value member is an AnsiString.
    bool IsTextKind() const;

    AnsiString GetParamText(bool formatted) const;
    double GetParamDouble() const;
    // Empty on success; otherwise "Error : " and the message, with ok
    // cleared. The caller sets ok to true before the call.
    AnsiString SetParamText(const AnsiString& text, CExprDoc* doc, bool& ok, CVarList* vars);

    // The library's forms: messages go to the call-result text.
    int DLLGetParamText(AnsiString& text) const;
    // 1 set or changed, 0 unchanged, -1 error.
    int DLLSetParamText(const AnsiString& text, CExprDoc* doc);
    int DLLGetParamValue(double* value) const;
    int DLLSetParamValue(double value);
};
