/*
 * Collects component errors in one growing text and asks the document for file names; without a
 * document the name is empty.
 */
#include "Calc.h"

#include "Doc.h"

CCalc::CCalc(CDoc* owner) : doc(owner) {}

CCalc::~CCalc() = default;

bool CCalc::SetCmpError(CCmp* cmp, const AnsiString& text)
{
    if (cmp)
        error += cmp->GetFullName() + " : ";
    error += text + "\n";
    return false;
}

AnsiString CCalc::GetFullFileName(const AnsiString& name, const AnsiString& ext)
{
    return doc ? doc->GetFullFileName(name, ext) : AnsiString();
}
