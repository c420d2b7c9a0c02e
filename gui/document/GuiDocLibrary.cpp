// A component with its symbol as a library file, and placing one.
#include "GuiDoc.h"

#include "CirView.h"
#include "Cmp.h"
#include "Curs.h"
#include "Pct.h"
#include "Pcts.h"
#include "Sheet.h"
#include "Sheets.h"
#include "Utils.h"
#include "xml.h"

#include <filesystem>
#include <memory>
#include <new>

// Writes the selection of the sheet, not cmp as such: cmp just has its group hidden meanwhile, so
// it should be the selected component.
bool CGuiDoc::SaveCmpToFile(CCmp* cmp, const AnsiString& fileName)
{
    std::unique_ptr<CXMLNode> root(new (std::nothrow) CXMLNode("ZQ9_library_component"));
    if (!root) {
        Err("Save library component", "No enough memory");
        return false;
    }
    CSheet* sheet = m_sheets->GetSheet(-1);
    if (!cmp || !sheet)
        return false;
    root->m_store = true;
    AddVersionNode(root.get());
    CXMLNode* node = root->CreateNode("Cmp");
    // The group belongs to the schematic, not to the library part.
    const AnsiString group = cmp->m_group;
    cmp->m_group = AnsiString();
    sheet->SerializeSelection(true, node, TPoint{}, false, TPoint{}, false, false);
    node->CreateAttributePoint("p", sheet->m_curs->m_p);
    // Put back before the file is written, so that a failed write cannot cost the component its
    // group.
    cmp->m_group = group;
    if (!root->WriteToFile(fileName)) {
        // A failed save must not look done.
        Err("Save library component", WithWriteReason(fileName + " : error saving file", root->m_error));
        return false;
    }
    return true;
}

// Pastes the file's "Cmp" node into the sheet. True means the node was found and there was a sheet
// to paste into; it does not depend on a component being recognised afterwards.
bool CGuiDoc::PlaceLibCmp(const AnsiString& fileName)
{
    std::unique_ptr<CXMLNode> root(new (std::nothrow) CXMLNode("ZQ9_library_component"));
    if (!root) {
        Err("Open library component", "Wrong file format");
        return false;
    }
    bool placed = false;
    if (root->ReadFromFile(fileName)) {
        // Saving sets m_store to true and reading to false, so this has to precede the paste.
        root->m_store = false;
        CXMLNode* node = root->GetNode("Cmp", 0);
        CSheet* sheet = m_sheets->GetSheet(-1);
        if (!node) {
            SetGuiDocError(fileName + " : wrong file format");
        } else if (sheet) {
            sheet->PasteSelectionNode(node);
            const int one = sheet->m_pcts->GetSelectedElemLabel();
            // The group is cleared and the file name set if the paste leaves a selected element
            // that has a component.
            if (one >= 0 && sheet->GetPct(one)->m_cmp) {
                CCmp* cmp = sheet->GetPct(one)->m_cmp;
                cmp->m_group = AnsiString();
                // Keeps the bare name without folder and extension: "parts/filter.xml" gives
                // "filter".
                cmp->m_file_name = AnsiString(std::filesystem::path(fileName.str()).stem().string().c_str());
            }
            SetTranContMode(4);
            if (m_cirWin)
                CirView()->DrawCir();
            placed = true;
        }
    }
    SetGuiDocError(root->GetNodeError());
    return placed;
}
