/*
 * Saves a placed resistor to a library file, places that file twice into a second document, and
 * then checks how unreadable and unwritable files are answered. Documents are filled directly
 * through their component list and active sheet. A newly placed component is found again through
 * the selection, so earlier selections have to be cleared before placing. Failures show up in the
 * false return value together with the document's m_error when placing, or a recorded message box
 * when saving.
 */
#include "GuiTest.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "Param.h"
#include "Pct.h"
#include "Pcts.h"
#include "Sheet.h"
#include "Sheets.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_doc_library_test {

using guitest::ReadAll;
using guitest::WithProgram;
using guitest::WriteAll;

// A component with a selected symbol on the active sheet.
CCmp* Placed(CGuiDoc& doc, const char* type)
{
    // The symbol is tied to its component twice, by pointer and by id, so both are set from the
    // same object before it joins the sheet.
    CCmp* cmp = doc.m_doc->m_cmps->AddCmp(type);
    CSheet* sheet = doc.m_sheets->GetSheet(-1);
    CPct* symbol = sheet->m_pcts->NewPct("cmp");
    symbol->m_cmp = cmp;
    symbol->m_id = cmp->m_id;
    symbol->m_p = {10, 20};
    symbol->m_selected = true;
    sheet->m_pcts->AddPct(symbol);
    return cmp;
}

CCmp* SelectedCmp(CGuiDoc& doc)
{
    CSheet* sheet = doc.m_sheets->GetSheet(-1);
    // A negative index becomes null, so callers check the result before they use the component.
    const int i = sheet->m_pcts->GetSelectedElemLabel();
    return i >= 0 ? sheet->GetPct(i)->m_cmp : nullptr;
}

TEST(GuiDocLibrary, AComponentGoesToAFileAndIntoASchematic)
{
    WithProgram([] {
        QTemporaryDir dir;
        const std::string file = QDir(dir.path()).filePath("opamp.zqc").toStdString();
        CGuiDoc source;
        CCmp* r = Placed(source, "R_R");
        r->m_group = "Loads";
        bool ok = true;
        r->GetParamsList()->SetParamText("4.7k", source.m_doc, ok, nullptr);
        ASSERT_TRUE(source.SaveCmpToFile(r, file.c_str()));
        // Saving leaves the group on the component in memory, though the text checked below must
        // not contain it.
        EXPECT_EQ(r->m_group.str(), "Loads");
        const std::string text = ReadAll(file);
        EXPECT_EQ(text.find("Loads"), std::string::npos);
        EXPECT_NE(text.find("ZQ9_library_component"), std::string::npos);

        CGuiDoc target;
        Placed(target, "R_R");
        // Placed leaves its own symbol selected; without this, SelectedCmp could return the old
        // resistor instead of the newly placed one.
        target.m_sheets->GetSheet(-1)->m_pcts->Select(nullptr, nullptr, false, -1);
        ASSERT_TRUE(target.PlaceLibCmp(file.c_str()));
        CCmp* first = SelectedCmp(target);
        ASSERT_NE(first, nullptr);
        // A placed copy stays selected, as the user's next click would not.
        target.m_sheets->GetSheet(-1)->m_pcts->Select(nullptr, nullptr, false, -1);
        ASSERT_TRUE(target.PlaceLibCmp(file.c_str()));
        CCmp* second = SelectedCmp(target);
        ASSERT_NE(second, nullptr);
        // One resistor from Placed plus two placements.
        EXPECT_EQ(target.m_doc->m_cmps->GetCount(), 3);
        for (CCmp* c : {first, second}) {
            // The name comes from the file without folder and extension, so opamp.zqc gives
            // "opamp".
            EXPECT_EQ(c->m_file_name.str(), "opamp");
            EXPECT_TRUE(c->m_group.IsEmpty());
            EXPECT_EQ(c->GetParamsList()->GetParamText(false).str(), r->GetParamsList()->GetParamText(false).str());
            EXPECT_EQ(c->GetLetter(), 'R');
        }
        // Placing the same file twice must still give two components that differ in name and id.
        EXPECT_NE(first->m_name, second->m_name);
        EXPECT_NE(first->m_id, second->m_id);
        EXPECT_NE(first->m_name.str(), "R1");

        // Another version's file still places.
        std::string other = text;
        const size_t ver = other.find("ver=\"");
        ASSERT_NE(ver, std::string::npos);
        // Five skips the characters of ver=", so the search finds the closing quote. For ver="9"
        // that quote is at ver + 6, and the length 6 + 1 replaces the quote as well.
        other.replace(ver, other.find('"', ver + 5) - ver + 1, "ver=\"1\"");
        const std::string older = QDir(dir.path()).filePath("older.zqc").toStdString();
        WriteAll(older, other);
        EXPECT_TRUE(target.PlaceLibCmp(older.c_str()));
        EXPECT_EQ(target.m_doc->m_cmps->GetCount(), 4);
    });
}

TEST(GuiDocLibrary, BadFilesAreReported)
{
    WithProgram([] {
        QTemporaryDir dir;
        CGuiDoc doc;
        const std::string empty = QDir(dir.path()).filePath("empty.zqc").toStdString();
        // Root element and version are there, but no component, so placing has to refuse the file
        // and add nothing to the document.
        WriteAll(empty, "<ZQ9_library_component><Version ver=\"9\"/></ZQ9_library_component>");
        // Cleared first, so that the text compared afterwards comes from this call alone.
        doc.m_error = AnsiString();
        EXPECT_FALSE(doc.PlaceLibCmp(empty.c_str()));
        EXPECT_EQ(doc.m_error.str(), empty + " : wrong file format");
        EXPECT_EQ(doc.m_doc->m_cmps->GetCount(), 0);

        doc.m_error = AnsiString();
        const std::string missing = QDir(dir.path()).filePath("missing.zqc").toStdString();
        EXPECT_FALSE(doc.PlaceLibCmp(missing.c_str()));
        EXPECT_FALSE(doc.m_error.IsEmpty());

        // A save that cannot be written says so instead of looking done.
        CCmp* r = Placed(doc, "R_R");
        const std::string unwritable = QDir(dir.path()).filePath("no/such/folder/r.zqc").toStdString();
        // Created right before the save, so the single recorded box belongs to it.
        guitest::ModalRecorder boxes;
        EXPECT_FALSE(doc.SaveCmpToFile(r, unwritable.c_str()));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_NE(boxes.Shown()[0].text.toStdString().find(unwritable + " : error saving file"), std::string::npos);
    });
}

}  // namespace gui_doc_library_test
