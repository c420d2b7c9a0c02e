#pragma once
// The value table's pop-up menu of a graph window: prepared by a right
// click on a cell, its items act on that cell, found again by its place
// (the table may have been rebuilt while the menu was open), or on the
// trace of its row.

#include <QPoint>

#include <array>
#include <functional>

class CGuiDoc;
class CGuiTran;
class CWinSettings;
class QAction;
class QMenu;
class QWidget;
struct STableCell;

class CTableMenu {
public:
    struct SSetup {
        const char* menuName = "";
        // The row item's object name and caption before a trace names it.
        const char* hideItem = "";
        const char* hideCaption = "";
        std::array<const char*, 4> intervalCaptions{};
        // The window's preferences action, last in the menu.
        QAction* preferences = nullptr;
        // The transient table redraws the cursor window after an interval
        // change, the AC one the AC histogram; each has its floating window.
        bool transient = true;
        std::function<CGuiDoc*()> doc;
        std::function<CGuiTran*()> view;
        std::function<CWinSettings*()> settings;
    };
    CTableMenu(QWidget* owner, SSetup setup);

    QMenu* Menu() const { return m_menu; }
    // The menu prepared for the cell at col, row and shown at global.
    void Popup(const STableCell& cell, int col, int row, QPoint global);

    void HideRowClick();
    void IntervalClick(int tag);
    void CopyClick();
    void InvertClick();
    void RestoreColorsClick();
    void ExportClick();
    void CopyImage(QAction* sender);
    void PrintClick();

    // The trace the menu's row belongs to, -1 for none.
    int m_row = -1;
    int m_cellCol = -1;
    int m_cellRow = -1;

private:
    STableCell* Cell() const;

    SSetup m_setup;
    QMenu* m_menu;
};
