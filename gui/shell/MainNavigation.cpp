// The navigation bar: one item per open document with an icon per open
// window and a close box, scrolled by whole documents.

#include "Main.h"

#include "Action.h"
#include "CallLog.h"
#include "CirWin.h"
#include "FreqWin.h"
#include "TranWin.h"
#include "Doc.h"
#include "DocForm.h"
#include "Drawing.h"
#include "GuiDoc.h"
#include "Hint.h"
#include "Mouse.h"
#include "NavigationIcons.h"
#include "NavigationLayout.h"
#include "PaintBox.h"
#include "QtText.h"
#include "Utils.h"
#include "WinSettings.h"

#include <QMenu>
#include <QTextDocument>
#include <QWidget>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Lays out and paints the bar and answers the mouse on it. Each layout gathers name widths and
// open windows from the documents, has nav::LayOut turn them into rectangles, and stores these in
// the documents' m_navBar and window settings. The rectangles count from the start of the
// unscrolled bar, so painting subtracts m_navOffset and hit tests add it. Drawing, hints and
// clicks use the last stored layout, which therefore has to be renewed first when documents or
// windows change. A right click also leaves the chosen window in m_popupWinSettings for the menu's
// floating command.
constexpr TColor kBarColor = 0xF0D7B8;
constexpr TColor kItemColor = 0xDDDDDD;
constexpr TColor kActiveFrame = 0x000000;
constexpr TColor kOtherFrame = 0x777777;
constexpr TColor kMainNavigationHighlight = 0xFFFFFF;
constexpr TColor kScrollSecond = 0xFFEEDD;
constexpr int kScrollWidth = 20;

// Hint ids for the parts that are not windows. An icon uses its window kind as the id, so these
// must stay clear of the kinds, 0 to 14.
constexpr int kHintName = 101;
constexpr int kHintClose = 102;

// The number is the slot shared by m_navBar.m_items, m_kind and the menu's Tag, so the order here
// must agree with all of them. A number outside 0 to 14 gives null, which callers treat as no such
// window.
CWinSettings* SettingsOf(const CGuiDoc* doc, int kind)
{
    switch (kind) {
    case 0: return doc->m_cirSettings;
    case 1: return doc->m_tranSettings;
    case 2: return doc->m_tranTableSettings;
    case 3: return doc->m_xySettings;
    case 4: return doc->m_edSettings;
    case 5: return doc->m_ahSettings;
    case 6: return doc->m_fftSettings;
    case 7: return doc->m_csSettings;
    case 8: return doc->m_powerSettings;
    case 9: return doc->m_freqSettings;
    case 10: return doc->m_freqTableSettings;
    case 11: return doc->m_smithSettings;
    case 12: return doc->m_nySettings;
    case 13: return doc->m_fcsSettings;
    case 14: return doc->m_dcSettings;
    default: return nullptr;
    }
}

// The main window frees its documents first to last while they are still
// listed, and each tells the bar; once one is being freed, those before it
// are gone and the bar must not look at the list.
bool ListTornDown(const TMainForm* form)
{
    // Runs backwards so that the document being freed is met before the ones already gone. With
    // three documents and the second being freed, index 2 is read, index 1 answers true, and index
    // 0 is not touched.
    for (int i = form->GetGuiDocCount() - 1; i >= 0; --i)
        if (form->GetGuiDoc(i)->m_destroying)
            return true;
    return false;
}

// Turns a stored rectangle into widget pixels. With the bar scrolled by 100, an item stored at 250
// is drawn at 150; top and bottom stay, as the bar scrolls sideways only.
TRect Shifted(const TRect& r, int dx)
{
    return TRect{r.left - dx, r.top, r.right - dx, r.bottom};
}

// Edges included, as the bar's hints and clicks want.
bool Hit(const TRect& r, int x, int y)
{
    // A rectangle from 10 to 30 is hit at both 10 and 30. Where two rectangles share an edge both
    // would match, so the order in which callers test them decides.
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// The click handlers compare with the left and right buttons only. A middle click therefore still
// brings windows up, but neither closes a document nor opens the menu.
Qt::MouseButton QtButton(ui::TMouseButton button)
{
    switch (button) {
    case ui::TMouseButton::Left: return Qt::LeftButton;
    case ui::TMouseButton::Right: return Qt::RightButton;
    case ui::TMouseButton::Middle: return Qt::MiddleButton;
    }
    return Qt::NoButton;
}

// Picture of the floating command in ImageList for the window kind under the mouse; kinds without
// a picture of their own share 179.
int FloatImageIndex(int kind)
{
    switch (kind) {
    case 0: return 176;
    case 1: return 177;
    case 2: return 180;
    case 9: return 178;
    case 10: return 181;
    default: return 179;
    }
}

// Collects the input for nav::LayOut and returns its result; storing it is left to the caller.
// That lets the scroll handler measure first and choose a new offset from the answer.
nav::Layout Measure(TMainForm* form, bool keep)
{
    ui::TPaintBox* box = form->NavigationPaintBox;
    // Nothing is painted here. The canvas is opened to measure the document names in the box they
    // will be drawn in.
    ui::TPaintBox::Drawing d(*box);
    std::vector<nav::DocInput> docs(static_cast<std::size_t>(form->GetGuiDocCount()));
    // Stays -1 when no listed document is the active one.
    int active = -1;
    for (int i = 0; i < form->GetGuiDocCount(); ++i) {
        CGuiDoc* doc = form->GetGuiDoc(i);
        nav::DocInput& in = docs[static_cast<std::size_t>(i)];
        in.nameWidth = d.Canvas().TextWidth(doc->m_doc->m_doc_name);
        // Kind 0 is not reported as open here; its slot keeps the default. The other kinds need
        // both a window and settings, because the settings are where the icon's rectangle is
        // stored.
        for (int kind = 1; kind < kNavKinds; ++kind)
            in.open[kind] = form->GetTileForm(doc, kind) && SettingsOf(doc, kind);
        if (doc == form->m_activeGuiDoc)
            active = i;
    }
    return nav::LayOut(docs, active, box->width(), box->height(), keep, form->m_navOffset);
}

// The point of the mouse in bar pixels (scrolled).
QPoint MouseInBar(const TMainForm* form)
{
    // The position comes from the mouse itself, as the move handler is given no coordinates. With
    // the pointer 40 pixels into the box and an offset of 100, the result is 140, which can be
    // compared with the stored rectangles directly.
    const TPoint screen = ui::Mouse::Pos();
    const QPoint p = form->NavigationPaintBox->mapFromGlobal(QPoint(screen.x, screen.y));
    return QPoint(p.x() + form->m_navOffset, p.y());
}

}  // namespace

// ---- layout and painting --------------------------------------------------------

void TMainForm::CreateNavigationBar(bool keep)
{
    if (ListTornDown(this))
        return;
    // Must come before the members are replaced below, since the measuring starts from the current
    // m_navOffset.
    const nav::Layout l = Measure(this, keep);
    for (int i = 0; i < GetGuiDocCount(); ++i) {
        CGuiDoc* doc = GetGuiDoc(i);
        const nav::DocLayout& d = l.docs[static_cast<std::size_t>(i)];
        SNavigationBar& nb = doc->m_navBar;
        // Starting from an empty record clears the slots of windows closed since the last layout,
        // so no hint or click can reach them through the bar.
        nb = SNavigationBar{};
        nb.m_itemRect = d.item;
        nb.m_closeRect = d.close;
        for (int kind = 0; kind < kNavKinds; ++kind) {
            CWinSettings* ws = d.present[kind] ? SettingsOf(doc, kind) : nullptr;
            if (!ws)
                continue;
            // The icon's rectangle lives in the window's settings and not in the bar record;
            // painting and hit tests reach it through m_items.
            ws->m_iconRect = d.icons[kind];
            nb.m_items[kind] = ws;
        }
    }
    // Width and offset belong to the same layout and are stored together, because
    // DrawNavigationBar works out from both whether there is more to scroll to.
    m_navWidth = l.width;
    m_navOffset = l.offset;
}

// Paints from the stored layout without renewing it, so CreateNavigationBar has to run first if
// anything has changed.
void TMainForm::DrawNavigationBar()
{
    if (ListTornDown(this))
        return;
    const int w = NavigationPaintBox->width();
    const int off = m_navOffset;
    {
        ui::TPaintBox::Drawing d(*NavigationPaintBox);
        ui::TCanvas& c = d.Canvas();
        c.brush.color = kBarColor;
        c.brush.style = ui::TBrushStyle::Solid;
        c.FillRect(TRect{0, 0, w, NavigationPaintBox->height()});
        c.pen = ui::TPen{};
        c.pen.width = 1;
        // The name is drawn with a filled background taken from the current brush. That is why the
        // brush goes back to the item colour only after the text is out.
        c.transparentText = false;
        for (int i = 0; i < GetGuiDocCount(); ++i) {
            CGuiDoc* doc = GetGuiDoc(i);
            const SNavigationBar& nb = doc->m_navBar;
            const bool active = doc == m_activeGuiDoc;
            const TRect item = Shifted(nb.m_itemRect, off);
            c.brush.color = kItemColor;
            c.pen.color = active ? kActiveFrame : kOtherFrame;
            c.Rectangle(item.left, item.top, item.right, item.bottom);
            if (active && nb.m_items[0]) {
                c.brush.color = kMainNavigationHighlight;
                // The highlight covers the name and ends at the first icon, or 4 pixels before it
                // when window kind 0 is the active one. With the icon stored at 180 and an offset
                // of 50 it ends at 130, or at 126.
                const int end = nb.m_items[0]->m_iconRect.left - off - (m_activeWinKind == 0 ? 4 : 0);
                c.FillRect(TRect{item.left + 1, item.top + 1, end, item.bottom - 1});
            }
            c.TextOut(item.left + nav::kNameLeft, item.top + 6, doc->m_doc->m_doc_name);
            c.brush.color = kItemColor;
            for (CWinSettings* ws : nb.m_items)
                if (ws)
                    DrawNavigationItem(NavigationPaintBox, doc, ws);
            // Drawn after the item's frame and fill, which would otherwise cover the picture.
            const TRect close = Shifted(nb.m_closeRect, off);
            d.Canvas().Painter().drawPixmap(close.left + 3, close.top + 4,
                                            NBImageList.Icon(kNavCloseImage).pixmap(16, 16));
        }
    }
    // These flags must be set before the two scroll boxes are drawn, which read them. In a box 600
    // wide, a bar of 900 scrolled by 100 has 800 left and can go right; scrolled by 300 it has
    // exactly 600 left and cannot.
    m_navCanScrollLeft = off > 0;
    m_navCanScrollRight = m_navWidth - off > w;
    DrawNavigationScrollBar(true);
    DrawNavigationScrollBar(false);
}

// For callers that changed something and want it shown at once. The keep flag goes through to
// nav::LayOut; a click on an item passes true, while painting and scrolling lay out with false.
void TMainForm::OutNavigationBar(bool keep)
{
    CreateNavigationBar(keep);
    DrawNavigationBar();
}

void TMainForm::DrawNavigationItem(ui::TPaintBox* box, CGuiDoc* doc, CWinSettings* ws)
{
    // The kind selects the picture below, so one outside the range is refused before it can index
    // the image list.
    if (!box || !doc || !ws || ws->m_kind < 0 || ws->m_kind >= kNavKinds)
        return;
    ui::TPaintBox::Drawing d(*box);
    ui::TCanvas& c = d.Canvas();
    const bool active = doc == m_activeGuiDoc && m_activeWinKind == ws->m_kind;
    const TRect r = Shifted(ws->m_iconRect, m_navOffset);
    // DrawNavigationBar calls this in the middle of its own drawing on the same box, so the brush
    // colour is put back at the end.
    const TColor brush = c.brush.color;
    if (active) {
        c.brush.color = kMainNavigationHighlight;
        c.FillRect(TRect{r.left, r.top - 1, r.right, r.bottom + 1});
    }
    // The pictures are transparent where a merged copy would take the
    // brush, so the background under them shows instead.
    const int image = active ? ws->m_kind : kNavInactiveImages + ws->m_kind;
    // NBImageList holds the pictures of the active state from 0 and those of the inactive state
    // from kNavInactiveImages, both in order of kind.
    d.Canvas().Painter().drawPixmap(r.left + 3, r.top + 4, NBImageList.Icon(image).pixmap(16, 16));
    c.brush.color = brush;
}

// Shows the arrow as usable or not from the flags of the last DrawNavigationBar, so a repaint of a
// scroll box alone needs no new layout.
void TMainForm::DrawNavigationScrollBar(bool right)
{
    ui::TPaintBox* box = right ? NavigationRightPaintBox : NavigationLeftPaintBox;
    ui::TPaintBox::Drawing d(*box);
    const TRect area{0, 0, box->width(), box->height()};
    OutScrollBar(&d.Canvas(), kBarColor, kScrollSecond, &area, right, true,
                 right ? m_navCanScrollRight : m_navCanScrollLeft, kScrollWidth);
}

void TMainForm::NavigationScrollPaintBoxPaint(ui::TPaintBox* sender)
{
    // Tag 1 marks the right box; any other value, or no sender, means the left one.
    DrawNavigationScrollBar(sender && sender->property("Tag").toInt() == 1);
}

void TMainForm::NavigationPaintBoxPaint()
{
    // Each paint lays out again, so a changed name, window or box width is picked up without a
    // separate notice.
    CreateNavigationBar(false);
    DrawNavigationBar();
}

// ---- hints ----------------------------------------------------------------------

void TMainForm::NavigationPaintBoxMouseMove()
{
    const QPoint p = MouseInBar(this);
    for (int i = 0; i < GetGuiDocCount(); ++i) {
        CGuiDoc* doc = GetGuiDoc(i);
        const SNavigationBar& nb = doc->m_navBar;
        // The close box and the icons are tested before the item, because they lie on it and the
        // item would otherwise take their hits.
        if (Hit(nb.m_closeRect, p.x(), p.y())) {
            ShowNavigationHint(kHintClose, "Close");
            return;
        }
        for (int kind = 0; kind < kNavKinds; ++kind)
            if (nb.m_items[kind] && Hit(nb.m_items[kind]->m_iconRect, p.x(), p.y())) {
                ShowNavigationHint(kind, nb.m_items[kind]->m_caption);
                return;
            }
        if (Hit(nb.m_itemRect, p.x(), p.y())) {
            const AnsiString& file = doc->m_doc->m_doc_file;
            // A document without a file shows its name instead.
            ShowNavigationHint(kHintName, file.IsEmpty() ? doc->m_doc->m_doc_name : file);
            return;
        }
    }
    // Forgetting the id lets the same hint appear again when the mouse comes back to the part it
    // left.
    m_navHintId = -1;
    ui::HideHint();
    NavigationPaintBox->setToolTip(QString());
}

void TMainForm::ShowNavigationHint(int id, const AnsiString& text)
{
    // Moves within one part arrive repeatedly; without this each would set and show the hint anew.
    if (id == m_navHintId)
        return;
    m_navHintId = id;
    // Names and file names are plain text, never markup.
    NavigationPaintBox->setToolTip(Qt::convertFromPlainText(ui::toQ(text), Qt::WhiteSpacePre));
    ui::ShowHint(ui::Mouse::Pos(), text);
}

// ---- clicks ---------------------------------------------------------------------

bool TMainForm::NavigationMouseDown(QWidget* form, bool restore)
{
    if (!form)
        return false;
    // A docked window is minimised in its sub-window, not itself.
    if (auto* doc_form = qobject_cast<ui::TDocForm*>(form)) {
        if (doc_form->IsMinimized()) {
            // With restore false a minimised window is left as it is, yet the answer is true:
            // false stands for no window at all.
            if (!restore)
                return true;
            doc_form->Restore();
        }
        doc_form->ShowForm();
        return true;
    }
    if (form->isMinimized()) {
        if (!restore)
            return true;
        form->showNormal();
    }
    form->show();
    form->raise();
    form->activateWindow();
    return true;
}

void TMainForm::CloseNavigationDoc(CGuiDoc* doc)
{
    TCirWinForm* cir = doc->m_cirWin;
    // The normal way closes the document through its schematic window, so one without that window
    // needs its own route.
    if (!cir) {
        CloseDocWithoutSchematic(doc);
        return;
    }
    if (doc != m_activeGuiDoc)
        cir->Restore();
    cir->ShowForm();
    // Activation comes from the window system and may come late (always
    // for a floating window): the document clicked is the one to close,
    // not whichever happens to be active.
    if (m_activeGuiDoc != doc)
        ActivateForm(true, doc, doc->m_cirSettings);
    cir->CloseForm();
}

// Finds the part hit in the same order as the hints: close box, icons, item. A left click on the
// close box closes the document; a click on an icon or item brings windows up, and a right click
// then adds the menu.
void TMainForm::NavigationPaintBoxMouseDown(Qt::MouseButton button, int x, int y)
{
    if (IsScriptRunning())
        return;
    const QPoint p = MouseInBar(this);
    // Taken from the click's own coordinates before any window is shown, so the menu opens where
    // the button was pressed.
    const QPoint popupAt = NavigationPaintBox->mapToGlobal(QPoint(x, y));
    const bool right = button == Qt::RightButton;
    for (int i = 0; i < GetGuiDocCount(); ++i) {
        CGuiDoc* doc = GetGuiDoc(i);
        // Showing windows re-lays the bar out; the slots stay the same.
        const SNavigationBar nb = doc->m_navBar;
        if (Hit(nb.m_closeRect, p.x(), p.y())) {
            if (button == Qt::LeftButton)
                CloseNavigationDoc(doc);
            // Returns at once, as closing can change the list being walked. Other buttons on the
            // close box end here too and do nothing.
            return;
        }
        for (int kind = 0; kind < kNavKinds; ++kind) {
            CWinSettings* ws = nb.m_items[kind];
            if (!ws || !Hit(ws->m_iconRect, p.x(), p.y()))
                continue;
            // Kinds 1 and 9 can be opened on demand, so that GetTileForm below has a window to
            // find.
            if (kind == 1 && !doc->m_tranWin)
                doc->OpenTran(true, false);
            else if (kind == 9 && !doc->m_freqWin)
                doc->OpenFreq(true);
            ui::TDocForm* form = GetTileForm(doc, kind);
            if (!form)
                continue;
            // The window is brought up before the menu opens, because the menu's commands act on
            // the active document.
            NavigationMouseDown(form, true);
            if (right)
                PopupNavigationMenu(ws, popupAt);
            return;
        }
        if (Hit(nb.m_itemRect, p.x(), p.y())) {
            // The document's other windows that are not minimised come up first and its own window
            // last, so that one ends in front.
            for (int kind = 1; kind < kNavKinds; ++kind) {
                if (!nb.m_items[kind])
                    continue;
                ui::TDocForm* form = GetTileForm(doc, kind);
                if (form && !form->IsMinimized())
                    form->ShowForm();
            }
            NavigationMouseDown(DocWindow(doc), true);
            OutNavigationBar(true);
            if (right)
                PopupNavigationMenu(doc->m_cirSettings, popupAt);
            return;
        }
    }
    // A right click beside the items has no window to act on; null reduces the menu to New and
    // Open.
    if (right)
        PopupNavigationMenu(nullptr, popupAt);
}

void TMainForm::NavigationScrollPaintBoxMouseDown(ui::TPaintBox* sender, Qt::MouseButton button)
{
    if (!sender || button == Qt::RightButton || ListTornDown(this))
        return;
    const bool right = sender->property("Tag").toInt() == 1;
    if (right ? !m_navCanScrollRight : !m_navCanScrollLeft)
        return;
    // The new offset has to be stored before CreateNavigationBar, whose measuring starts from it.
    m_navOffset = nav::ScrollOffset(Measure(this, false), NavigationPaintBox->width(), right);
    CreateNavigationBar(false);
    DrawNavigationBar();
}

// ---- the pop-up menu ------------------------------------------------------------

void TMainForm::CreateNavigationPopup()
{
    // The name given here is what PopupNavigationMenu looks an entry up by. Renaming one means
    // changing both places, or opening the menu throws.
    auto item = [this](const char* name, const char* caption, std::function<void(ui::TAction*)> run) {
        auto* a = new ui::TAction(NavigationPopupMenu, QString::fromLatin1(name), QString::fromLatin1(caption));
        a->OnExecute = std::move(run);
        NavigationPopupMenu->addAction(a);
        return a;
    };
    // The floating command is one of the main actions when they have it.
    ui::TAction* floating = FindAction("FloatCirAction");
    if (!floating)
        floating = new ui::TAction(NavigationPopupMenu, QStringLiteral("FloatCirAction"),
                                   QStringLiteral("Floating window"));
    // Set in either case, so a floating command shared with the main actions runs this handler
    // wherever it is triggered from.
    floating->OnExecute = [this](ui::TAction* a) { FloatCirActionExecute(a); };
    NavigationPopupMenu->addAction(floating);
    item("CloseToolItem", "Close tool", [this](ui::TAction* a) { CloseToolItemClick(a); });
    QAction* separator = NavigationPopupMenu->addSeparator();
    separator->setObjectName(QStringLiteral("CloseToolSeparator"));
    item("NewPopupItem", "&New", [this](ui::TAction*) { FileNewDoc(); });
    item("OpenPopupItem", "&Open", [this](ui::TAction*) { FileOpenDoc(); });
    item("SavePopupItem", "&Save", [this](ui::TAction*) { FileSaveDoc(true); });
    item("SaveAsPopupItem", "Save &As...", [this](ui::TAction*) { FileSaveDocAs(true, false); });
    item("SaveAsEncryptedPopUpItem", "Save As encrypted...", [this](ui::TAction*) { FileSaveDocAs(true, true); });
    item("ClosePopupItem", "Close", [this](ui::TAction*) { FileClose(true); });
}

// Fits the one menu to what was clicked. Kind 1 offers floating, Close tool and the save entries;
// kind 0 has Close in place of Close tool; null leaves New and Open.
void TMainForm::PopupNavigationMenu(CWinSettings* ws, const QPoint& at)
{
    // By the menu's entries: the floating command may belong to the main
    // window rather than to the menu.
    auto action = [this](const char* name) -> QAction* {
        for (QAction* a : NavigationPopupMenu->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        throw std::logic_error(std::string("No pop-up entry ") + name);
    };
    auto* floating = qobject_cast<ui::TAction*>(action("FloatCirAction"));
    auto* closeTool = qobject_cast<ui::TAction*>(action("CloseToolItem"));
    if (!floating || !closeTool)
        throw std::logic_error("The pop-up's commands are not actions");
    floating->SetVisible(false);
    // Remembered for FloatCirActionExecute, which compares the pointer with the active document's
    // settings and does not read through it.
    m_popupWinSettings = ws;
    const int kind = ws ? ws->m_kind : -1;
    const bool tool = ws && kind != 0;
    closeTool->SetVisible(tool);
    action("CloseToolSeparator")->setVisible(tool);
    if (tool) {
        // Carries the kind to CloseToolItemClick, which has no other way to know which window was
        // clicked.
        closeTool->Tag = kind;
        closeTool->SetCaption("Close " + ws->m_caption);
    }
    // The power window cannot float.
    if (ws && kind != 8) {
        floating->ImageIndex = FloatImageIndex(kind);
        floating->setIcon(ImageList.Icon(floating->ImageIndex));
        floating->SetChecked(ws->m_floating);
        floating->SetVisible(true);
    }
    for (const char* name : {"SavePopupItem", "SaveAsPopupItem", "SaveAsEncryptedPopUpItem"})
        action(name)->setVisible(ws != nullptr);
    action("ClosePopupItem")->setVisible(ws && kind == 0);
    action("NewPopupItem")->setVisible(!ws);
    action("OpenPopupItem")->setVisible(!ws);
    NavigationPopupMenu->popup(at);
}

// Works on the active document and the kind in the sender's Tag. Calling a document's Open method
// with false closes that window.
void TMainForm::CloseToolItemClick(ui::TAction* sender)
{
    CGuiDoc* doc = m_activeGuiDoc;
    if (!doc || !sender)
        return;
    const int kind = sender->Tag;
    switch (kind) {
    case 1: doc->OpenTran(false, false); return;
    case 3: doc->OpenXY(false); return;
    case 4: doc->OpenED(false); return;
    case 5: doc->OpenAH(false); return;
    case 6: doc->OpenFFT(false); return;
    case 9: doc->OpenFreq(false); return;
    case 11: doc->OpenSmith(false); return;
    case 12: doc->OpenNy(false); return;
    case 2:
    case 7:
    case 8:
    case 10:
    case 13:
    case 14:
        // These have no close command of the document yet; the window's
        // own close ends it the same way (its end clears the slot).
        if (ui::TDocForm* form = GetTileForm(doc, kind))
            form->CloseForm();
        return;
    default: return;
    }
}

void TMainForm::FloatCirActionExecute(ui::TAction*)
{
    CGuiDoc* doc = m_activeGuiDoc;
    if (!doc || !m_popupWinSettings)
        return;
    // The target must still be one of the active document's windows: the
    // menu may have outlived the document it was opened for.
    int kind = -1;
    // Stops at the first match. Slots without settings give null, which cannot match, as a null
    // target was turned away above.
    for (int k = 0; k < kNavKinds && kind < 0; ++k)
        if (SettingsOf(doc, k) == m_popupWinSettings)
            kind = k;
    if (kind < 0 || kind == 8)
        return;
    m_calls->Record("FloatCirAction " + std::to_string(kind));
    // As each window's own Float button: the other state.
    switch (kind) {
    // Kind 0 is told the wanted state, the opposite of its current flag; kinds 1 and 9 leave the
    // switch to the window's own Float action.
    case 0:
        if (doc->m_cirWin)
            doc->m_cirWin->WinFloatExecute(!doc->m_cirSettings->m_floating);
        break;
    case 1:
        if (doc->m_tranWin)
            doc->m_tranWin->WinFloatActionExecute(nullptr);
        break;
    case 9:
        if (doc->m_freqWin)
            doc->m_freqWin->WinFloatActionExecute(nullptr);
        break;
    default:
        break;
    }
}

// ---- set-up -----------------------------------------------------------------------

void TMainForm::CreateNavigation()
{
    AddNavigationIcons(NBImageList);
    CreateNavigationPopup();
    NavigationPaintBox->OnPaint = [this] { NavigationPaintBoxPaint(); };
    // The coordinates are dropped because the handler asks the mouse for its position.
    NavigationPaintBox->OnMouseMove = [this](ui::TShiftState, int, int) { NavigationPaintBoxMouseMove(); };
    NavigationPaintBox->OnMouseDown = [this](ui::TMouseButton b, ui::TShiftState, int x, int y) {
        NavigationPaintBoxMouseDown(QtButton(b), x, y);
    };
    for (ui::TPaintBox* box : {NavigationLeftPaintBox, NavigationRightPaintBox}) {
        // The box is captured by value; a reference to the loop variable would be dangling by the
        // time the box paints.
        box->OnPaint = [this, box] { NavigationScrollPaintBoxPaint(box); };
        box->OnMouseDown = [this, box](ui::TMouseButton b, ui::TShiftState, int, int) {
            NavigationScrollPaintBoxMouseDown(box, QtButton(b));
        };
    }
}
