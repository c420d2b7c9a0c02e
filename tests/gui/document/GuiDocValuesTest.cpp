/*
 * Fills one GUI document with resistors, a potentiometer, sources and an encrypted component, and
 * compares the texts shown beside their symbols with expected strings. A table drives the checks:
 * a row names a component, the function to call and its arguments, and the loop sends it to
 * GetNameToDisplay, GetValueToDisplay or GetMainValue. The rows share the document and its
 * components, so the loop sets the notation flag again before each call. A last check sets the
 * formula flag on a parameter row and expects the main value to stay the same.
 */
#include "GuiTest.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "ElemSet.h"
#include "GuiDoc.h"
#include "Param.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_doc_values_test {

using guitest::WithProgram;

enum Call { kName, kValue, kMainWithModel };

// Writes through SetParamText with the document at hand, so that "=2*Rb" can refer to a variable.
// The ASSERT leaves just this helper: after a failure the calling test goes on.
void Set(CGuiDoc& doc, CCmp* cmp, int index, const char* text)
{
    bool ok = true;
    const AnsiString error = cmp->GetParamsList()[index].SetParamText(text, doc.m_doc, ok, nullptr);
    ASSERT_TRUE(ok) << error.str();
}

TEST(GuiDocValues, TheTextsBesideASymbol)
{
    WithProgram([] {
        CGuiDoc doc;
        CCmps* list = doc.m_doc->m_cmps;
        std::map<std::string, CCmp*> c;
        // The map lets the table find components by name. A model of -1 leaves the one that AddCmp
        // gave.
        auto add = [&](const char* type, const char* name, int model = -1) {
            CCmp* cmp = list->AddCmp(type);
            cmp->m_name = name;
            if (model >= 0)
                cmp->m_model = model;
            c[name] = cmp;
            return cmp;
        };
        // Rb is 1k, so R2's formula 2*Rb gives 2000, the value typed into R1. Rows on the two
        // therefore show the same number until a mode asks for the formula.
        list->AddVariable("Rb");
        Set(doc, list->GetCmp("Rb"), 0, "1k");
        add("R_R", "R1")->m_descr = "load";
        Set(doc, c["R1"], 0, "2000");
        add("R_R", "R2");
        Set(doc, c["R2"], 0, "=2*Rb");
        add("R_Pot", "P1");
        Set(doc, c["P1"], 0, "10k");
        Set(doc, c["P1"], 1, "0.5");
        add("V_V", "V1", mn_File);
        Set(doc, c["V1"], 0, "C:\\lib\\x.dll");
        add("V_V", "V2", mn_File);
        Set(doc, c["V2"], 0, "/home/u/w.csv");
        // V3 has the file model but no file name: format 1 drops the empty value, while format 4
        // still writes "File=".
        add("V_V", "V3", mn_File);
        add("V_V", "V4", mn_Step);
        add("F_2", "F1", mn_Mul);
        // An encrypted component shows its m_file_name in format 0 and nothing in format 4,
        // whatever its parameters hold.
        CCmp* enciphered = add("R_R", "E1");
        enciphered->m_encrypted = true;
        enciphered->m_file_name = "opamp";

        // For values, mask bit 0 selects the model and the next bits the parameters in order: 6 on
        // P1 gives resistance and position without the model. Format 0 needs no mask. Format 2
        // adds units to format 1, 3 adds names, 4 adds both. Units appear only with engineering
        // notation on. Modes 1 and 3 show the formula, 2 the formula and its value, 0 and -1 the
        // value; "R==2*Rb" is the name's "=" followed by the formula's own.
        const struct {
            const char* cmp;
            bool eng;
            Call call;
            int format;
            int mask;
            int mode;  // the formula mode; for names the AC-source flag
            const char* expected;
        } cases[] = {
            {"R1", true, kName, 0, 0, 1, "R1 (AC)\nload"},
            {"R1", true, kName, 1, 0, 0, "R1\nload"},
            {"R1", true, kName, 2, 0, 1, "R1 (AC)"},
            {"R1", true, kName, 3, 0, 1, "load"},
            {"R1", true, kName, 4, 0, 1, ""},
            {"R2", true, kName, 0, 0, 0, "R2"},

            {"R1", true, kValue, 0, 0, 0, "2e+3"},
            {"R1", false, kValue, 0, 0, 0, "2000"},
            {"R2", true, kValue, 0, 0, 0, "2e+3"},
            {"R2", true, kValue, 0, 0, -1, "2e+3"},
            {"R2", true, kValue, 0, 0, 1, "=2*Rb"},
            {"R2", true, kValue, 0, 0, 3, "=2*Rb"},
            {"R2", true, kValue, 0, 0, 2, "=2*Rb=2e+3"},
            {"R1", true, kValue, 1, 3, 0, "R\r\n2e+3"},
            {"R1", true, kValue, 2, 3, 0, "R\r\n2e+3 Ohm"},
            {"R1", true, kValue, 3, 3, 0, "model=R\r\nR=2e+3"},
            {"R1", true, kValue, 4, 3, 0, "model=R\r\nR=2e+3 Ohm"},
            {"R1", false, kValue, 4, 3, 0, "model=R\r\nR=2000"},
            {"R1", false, kValue, 2, 2, 0, "2000"},
            {"R1", true, kValue, 4, 1, 0, "model=R"},
            {"R1", true, kValue, 4, 0, 0, ""},
            {"R1", true, kValue, 4, 4, 0, ""},
            {"R1", true, kValue, 5, 3, 0, ""},
            {"R1", true, kValue, 7, 3, 0, "model=R"},
            {"R2", true, kValue, 4, 2, 1, "R==2*Rb"},
            {"R2", true, kValue, 2, 2, 1, "=2*Rb"},
            {"R2", true, kValue, 4, 2, 2, "R==2*Rb=2e+3 Ohm"},
            // An empty unit text is no unit.
            {"P1", true, kValue, 2, 6, 0, "10e+3 Ohm\r\n500e-3"},
            {"P1", false, kValue, 4, 7, 0, "model=Potentiometer\r\nR=10k\r\nPosition=0.5"},
            {"V1", true, kValue, 0, 0, 0, "x.dll"},
            {"V1", true, kValue, 3, 2, 0, "File=x.dll"},
            {"V2", true, kValue, 0, 0, 0, "w.csv"},
            {"V3", true, kValue, 1, 3, 0, "File"},
            {"V3", true, kValue, 2, 2, 0, ""},
            {"V3", true, kValue, 4, 2, 0, "File="},
            {"V4", true, kValue, 0, 0, 0, "Step"},
            {"F1", true, kValue, 0, 0, 0, ""},
            {"F1", true, kMainWithModel, 0, 0, 0, "Mul"},
            {"R1", true, kMainWithModel, 0, 0, 0, "2e+3"},
            {"E1", true, kValue, 0, 0, 0, "opamp"},
            {"E1", true, kValue, 4, 3, 0, ""},
        };
        for (const auto& k : cases) {
            doc.m_engNotation = k.eng;
            CCmp* cmp = c[k.cmp];
            const AnsiString text = k.call == kName    ? doc.GetNameToDisplay(cmp, k.format, k.mode != 0)
                                    : k.call == kValue ? doc.GetValueToDisplay(cmp, k.format, k.mask, k.mode)
                                                       : doc.GetMainValue(cmp, true, k.mode);
            EXPECT_EQ(text.str(), k.expected)
                << k.cmp << " eng " << k.eng << " call " << k.call << " format " << k.format << " mask " << k.mask
                << " mode " << k.mode;
        }

        // The parameter list's editor may leave its shared row showing
        // formulas; the value beside the symbol stays the value.
        CParam* row = c["R2"]->GetParamsList();
        // Mode 0 must win over this flag: GetMainValue still gives 2e+3, not "=2*Rb". The flag is
        // cleared afterwards because the row is shared.
        row->m_formula_shown = true;
        EXPECT_EQ(doc.GetMainValue(c["R2"], false, 0).str(), "2e+3");
        row->m_formula_shown = false;
    });
}

}  // namespace gui_doc_values_test
