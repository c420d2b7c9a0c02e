// A sheet's selection and the whole sheet as XML: the clipboard, the copy
// a drag moves and the undo records.

#include "Sheet.h"

#include "Clipboard.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Curs.h"
#include "Doc.h"
#include "DocViews.h"
#include "GuiDoc.h"
#include "Pct.h"
#include "Pcts.h"
#include "Utils.h"
#include "VC.h"
#include "xml.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// What this program last put on the clipboard: pasting it back needs no
// question about DLL components.
AnsiString& OwnClipboardText()
{
    static AnsiString text;
    return text;
}

// Remembers the very text it puts out, so that PasteAllowed can tell a paste of this program's own
// copy by plain comparison.
void PutOnClipboard(CXMLNode& root)
{
    AnsiString text;
    root.WriteToString(text);
    ui::SetClipboardText(text);
    OwnClipboardText() = text;
}

// The clipboard text starts with the root's opening tag.
bool OffersRoot(const char* root)
{
    // Looks at 30 characters at most, so a command can ask cheaply whether a paste is on offer.
    // "ZQ9_selection" needs 14 of them, the "<" and its own 13. A longer root name that begins the
    // same way passes here and is turned down by ParseClipboardTree.
    const std::string head = ui::GetClipboardText().str().substr(0, 30);
    const std::string name = root;
    return head.size() > name.size() && head[0] == '<' && head.compare(1, name.size(), name) == 0;
}

}  // namespace

bool ParseClipboardTree(const char* rootName, CXMLNode& root)
{
    // A text that only begins like the root, or is cut short, is not one.
    const AnsiString text = ui::GetClipboardText();
    if (text.IsEmpty() || text.str()[0] != '<')
        return false;
    const int end = root.ExecuteNode(text, 1);
    if (end <= 0 || root.m_name != rootName)
        return false;
    const std::string& s = text.str();
    // What follows the root element must be white space: a trailing newline is accepted, a second
    // element or stray text is not.
    for (size_t i = static_cast<size_t>(end) - 1; i < s.size(); ++i)
        if (!std::isspace(static_cast<unsigned char>(s[i])))
            return false;
    root.m_store = false;
    return true;
}

bool PasteAllowed(CGuiDoc* doc, CXMLNode& root)
{
    return ui::GetClipboardText() == OwnClipboardText() || doc->AllowPastedDll(root.GetNode("Cmps", 0));
}

// Saving writes the selected and rubber-banded objects and their components under two child nodes.
// Loading builds both lists apart from the sheet, shifts the objects, settles clashing names and
// ids, and then hands them over. The offset, point, origin, pict and newUndo arguments matter to
// loading alone.
bool CSheet::SerializeSelection(bool save, CXMLNode* node, TPoint offset, bool point, TPoint origin, bool pict,
                                bool newUndo)
{
    if (!node)
        return false;
    if (save) {
        node->m_store = true;
        CXMLNode* pcts = node->CreateNode("Pcts");
        CXMLNode* cmps = node->CreateNode("Cmps");
        for (CPct* p : m_pcts->m_list) {
            if (!p->m_selected && !p->m_rubber)
                continue;
            p->SerializePct(pcts->CreateNode("Pct"), m_cmps, true);
            if (!p->m_cmp)
                continue;
            CXMLNode* child = cmps->CreateNode("Cmp");
            p->m_cmp->SerializeCmp(child, false, true);
            if (p->m_cmp->IsProtected())
                child->M(nullptr);
        }
        return true;
    }

    CXMLNode* pctsNode = node->GetNode("Pcts", 0);
    CXMLNode* cmpsNode = node->GetNode("Cmps", 0);
    // A list of its own, so that names and ids can be compared with the sheet's before anything is
    // merged.
    CCmps incoming(m_doc->m_doc);
    if (cmpsNode) {
        cmpsNode->m_store = false;
        incoming.SerializeCmps(cmpsNode);
    }
    CPcts objects(m_doc);
    if (pctsNode) {
        pctsNode->m_store = false;
        objects.SerializePcts(pctsNode, &incoming, true);
    }
    // Selects what was loaded, so that the shift reaches it. The objects also arrive in the sheet
    // selected, which PasteSheet takes back afterwards.
    objects.Select(nullptr, nullptr, true, -1);
    if (pict)
        objects.OffsetPict(offset, point, origin, false);
    else
        objects.OffsetSelection(offset, point, origin, false);
    // A step that is already open takes these records too, so the paste is undone together with
    // the rest of that step.
    if (newUndo && !m_undoOpen)
        m_doc->StartUndo();

    for (CPct* p : objects.m_list) {
        CCmp* c = p->m_cmp;
        const int type = p->GetPctType();
        // Take two dots of a label N1 that the sheet lacks: the first goes through the branch
        // below and brings the component along, the second then finds N1 here and joins it.
        if (c && type == PCT_LABEL && m_cmps->GetCmp(c->m_name)) {
            // A label of an existing net joins it.
            CCmp* net = m_cmps->GetCmp(c->m_name);
            p->m_cmp = net;
            p->m_id = net->m_id;
        } else if (c && (type == PCT_CMP || type == PCT_LABEL) && c->m_list == &incoming) {
            // Labels keep their name, since one whose name is taken went to the branch above. A
            // pasted R1 that meets an R1 gets a new name made from its letter. Name and id are
            // checked before Add, or the component would clash with itself.
            if (type == PCT_CMP && (c->m_name.IsEmpty() || m_cmps->GetCmp(c->m_name)))
                c->m_name = m_cmps->GetNewName(c->GetLetter());
            if (m_cmps->GetCmp(c->m_id))
                c->m_id = m_cmps->GetNewCmpId();
            p->m_id = c->m_id;
            incoming.Extract(c);
            m_cmps->Add(c);
        }
        m_pcts->AddPct(p);
        if (newUndo) {
            p->m_undo_id = ++m_pcts->m_last_undo_id;
            m_doc->AddUndo("new_pct", p, this);
        }
    }
    objects.m_list.clear();  // they live in this sheet now
    m_pcts->ArrangePcts();
    m_cmps->ArrangeCmps();
    return true;
}

bool CSheet::CopySelection(bool doIt)
{
    if (m_curs->m_elem || m_curs->m_mode != 0 || m_pcts->GetSelectedCount() == 0)
        return false;
    if (!doIt)
        return true;
    CXMLNode root("ZQ9_selection");
    root.m_store = true;
    // The cursor is the anchor of the copy: pasting shifts everything by the distance from this
    // point to the cursor of that moment.
    root.CreateAttributePoint("p", m_curs->m_p);
    const bool sel = m_curs->m_keep_sel_frame;
    root.CreateAttributeBool("sel", sel);
    if (sel) {
        const TPoint a = m_curs->m_sel_p0, b = m_curs->m_sel_p1;
        const TRect r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        root.CreateAttributeInt("left", r.left);
        root.CreateAttributeInt("top", r.top);
        root.CreateAttributeInt("right", r.right);
        root.CreateAttributeInt("bottom", r.bottom);
    }
    SerializeSelection(true, &root, {}, false, {}, false, false);
    PutOnClipboard(root);
    return true;
}

bool CSheet::PasteSelection(bool doIt)
{
    if (m_curs->m_elem || m_curs->m_mode != 0 || !OffersRoot("ZQ9_selection"))
        return false;
    if (!doIt)
        return true;
    CXMLNode root("ZQ9_selection");
    if (!ParseClipboardTree("ZQ9_selection", root) || !PasteAllowed(m_doc, root))
        return false;
    PasteSelectionNode(&root);
    return true;
}

void CSheet::PasteSelectionNode(CXMLNode* node)
{
    if (!node)
        return;
    node->m_store = false;
    TPoint p0{0, 0};
    node->GetAttributePoint("p", p0);
    // Copied with the cursor at (10, 5) and pasted at (14, 5), the shift is (4, 0), and a frame
    // from x 8 to 12 comes back at 12 to 16.
    const TPoint d{m_curs->m_p.x - p0.x, m_curs->m_p.y - p0.y};
    SerializeSelection(false, node, d, false, {}, false, true);
    if (node->GetAttributeBool("sel", false)) {
        m_curs->m_keep_sel_frame = true;
        m_curs->m_sel_p0 = {node->GetAttributeInt("left", 0) + d.x, node->GetAttributeInt("top", 0) + d.y};
        m_curs->m_sel_p1 = {node->GetAttributeInt("right", 0) + d.x, node->GetAttributeInt("bottom", 0) + d.y};
    }
    // Runs once the pasted objects are in the sheet's own list. The flag set next notes that
    // CompressLines is due, which CopySheet and PasteSheet act on.
    m_pcts->InsertElements();
    m_wiresSplit = true;
    SheetIsModified(true);
    SelectSelectedCmp();
}

bool CSheet::CopySheet(bool doIt)
{
    if (m_curs->m_elem)
        return false;
    if (!doIt)
        return true;
    CXMLNode root("ZQ9_sheet");
    root.m_store = true;
    // Through the safe form: a name may hold quotes, "<" or "&".
    root.CreateAttributeSafe("name", m_name);
    m_vc->SerializeVC(root.CreateNode("VC"));
    m_curs->SerializeCurs(root.CreateNode("Curs"));
    // SerializeSelection writes what is selected, so everything is selected for the call. The
    // selection the user had before is not restored.
    m_pcts->Select(nullptr, nullptr, true, -1);
    SerializeSelection(true, &root, {}, false, {}, false, false);
    m_pcts->Select(nullptr, nullptr, false, -1);
    if (m_wiresSplit) {
        m_pcts->CompressLines();
        m_wiresSplit = false;
    }
    PutOnClipboard(root);
    return true;
}

bool CSheet::PasteSheet(CXMLNode& root)
{
    root.m_store = false;
    m_name = root.GetAttributeSafe("name", m_name);
    m_vc->SerializeVC(root.GetNode("VC", 0));
    m_curs->SerializeCurs(root.GetNode("Curs", 0));
    // A zero offset leaves the objects at their stored places, and newUndo false loads them
    // without undo records.
    SerializeSelection(false, &root, {}, false, {}, false, false);
    m_pcts->Select(nullptr, nullptr, false, -1);
    if (m_wiresSplit) {
        m_pcts->CompressLines();
        m_wiresSplit = false;
    }
    SheetIsModified(true);
    return true;
}
