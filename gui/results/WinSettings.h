#pragma once
// The settings of one document window, kept whether the window is open or
// not: a stand-in until the result views are built. It keeps its kind,
// caption, flags and scale; a load keeps the node whole and the next store
// writes it back, so a file's window settings survive unchanged.

#include "AnsiString.h"
#include "KeptChildren.h"
#include "Types.h"

class CScale;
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

    explicit CWinSettings(int kind);
    CWinSettings(const CWinSettings&) = delete;
    CWinSettings& operator=(const CWinSettings&) = delete;
    virtual ~CWinSettings();

    // Records whether the window is open; its placement is not kept yet.
    void GetWinSettings(QWidget* form);
    void SerializeWinSettings(CXMLNode* node);

private:
    ui::CKeptChildren m_kept{{"Win", "Attributes", "Legend", "Scale", "Texts"}};
};
