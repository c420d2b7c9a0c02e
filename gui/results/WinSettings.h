#pragma once
// The settings of one document window, kept whether the window is open or
// not: a stand-in until the result views are built. It keeps its kind,
// caption, flags, placements and scale; a load keeps the node whole and the
// next store writes it back, so a file's window settings survive unchanged.

#include "AnsiString.h"
#include "KeptChildren.h"
#include "Types.h"

#include <memory>
#include <vector>

class CGuiDoc;
class CScale;
class CTranText;
class CXMLNode;
class QWidget;

class CWinSettings {
public:
    int m_kind;
    AnsiString m_caption;
    bool m_visible = false;
    bool m_floating = false;
    bool m_cursors = false;
    CScale* m_scale;  // owned
    // Where the navigation bar drew this window's icon (bar pixels), and
    // the window's picture in the main image list.
    TRect m_iconRect{0, 0, 0, 0};
    int m_imageIndex = -1;
    // The window's free texts.
    std::vector<std::unique_ptr<CTranText>> m_texts;

    explicit CWinSettings(int kind);
    CWinSettings(const CWinSettings&) = delete;
    CWinSettings& operator=(const CWinSettings&) = delete;
    virtual ~CWinSettings();

    // Placements by mode: the docked one in the main window's area, the
    // floating one relative to its monitor. A width of 0: never taken.
    int m_normalState = 0;  // 0 normal, 1 minimized, 2 maximized
    int m_normalLeft = 0, m_normalTop = 0, m_normalWidth = 0, m_normalHeight = 0;
    int m_monitor = 0;
    int m_floatState = 0;
    int m_floatLeft = 0, m_floatTop = 0, m_floatWidth = 0, m_floatHeight = 0;

    // Records whether the window is open and, for an open one, its
    // placement for the present mode.
    void GetWinSettings(QWidget* form);
    // Applies the placement stored for the present mode.
    void SetWinSettings(QWidget* form);
    void SerializeWinSettings(CXMLNode* node);
    // The text dialog on text, one of m_texts; a text left empty is
    // removed.
    void EditText(CGuiDoc* doc, CTranText* text);

private:
    ui::CKeptChildren m_kept{{"Win", "Attributes", "Legend", "Scale", "Texts"}};
};
