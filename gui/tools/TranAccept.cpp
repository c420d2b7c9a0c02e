/*
 * Turns the typed transient settings into numbers and writes them to the document. Read must come
 * before Store: it evaluates and checks the three fields and compares them with the document's old
 * values, which Store then overwrites.
 */
#include "TranAccept.h"

#include "DocBase.h"
#include "Formula.h"
#include "globals.h"

namespace tranaccept {

bool Evaluate(const AnsiString& text, CDocBase& doc, double& value, AnsiString& error)
{
    // The evaluator's message is a global, cleared so that an earlier failure's text is not
    // reported here.
    m_global_errstr = AnsiString();
    if (formula(text, value, &doc, nullptr, nullptr, false, nullptr, nullptr, false, 0, false, nullptr))
        return true;
    error = AnsiString("Invalid value\n") + m_global_errstr;
    return false;
}

bool Read(const STexts& texts, CDocBase& doc, SValues& out, AnsiString& error)
{
    SValues v;
    if (!Evaluate(texts.start, doc, v.start, error) || !Evaluate(texts.screen, doc, v.screen, error) ||
        !Evaluate(texts.step, doc, v.step, error))
        return false;
    // Infinity would pass the two sign tests below.
    if (!IsGood(v.start) || !IsGood(v.screen) || !IsGood(v.step)) {
        error = "Infinite value not allowed";
        return false;
    }
    if (v.screen <= 0) {
        error = "Screen <= 0";
        return false;
    }
    if (v.step <= 0) {
        error = "Step <= 0";
        return false;
    }
    v.runChanged = v.step != doc.step || texts.pauseTrigger != doc.pause_trigger ||
                   texts.pauseFormula != doc.pause_trigger_f;
    // Assigned only after every test, so a refusal leaves out untouched.
    out = v;
    return true;
}

void Store(const STexts& texts, const SValues& values, CDocBase& doc)
{
    doc.start = values.start;
    doc.screen = values.screen;
    doc.step = values.step;
    doc.start_trigger = texts.startTrigger;
    doc.start_trigger_f = texts.startFormula;
    doc.pause_trigger = texts.pauseTrigger;
    doc.pause_trigger_f = texts.pauseFormula;
}

}  // namespace tranaccept
