#pragma once
// The schematic check's messages of one document: one row per message
// (the object it is about and the message), or a single "OK" row when the
// check found nothing. A row jumps to the message's place; the second
// column's header runs the check again. One window serves the program and
// is bound to one document at a time.

#include "Form.h"
#include "ImageList.h"

class CGuiDoc;
class CXMLNode;
class QAction;
class QMenu;
class QTreeWidget;

class TMessagesWinForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TMessagesWinForm(QWidget* parent);

    QTreeWidget* MessagesListView;
    QMenu* MessagesPopupMenu;
    QAction* CloseWindowItem;
    QAction* CheckSchematicItem;
    QAction* PreferencesItem;
    // 0 the "OK" row, 1 a message.
    ui::TImageList ImageList;

    // Binds the window to doc (null for none), sets the caption and refills
    // the list.
    void InitMessages(CGuiDoc* doc);
    // Not owned; kept until another document binds the window.
    CGuiDoc* m_doc = nullptr;
    // Refills the list from m_doc.
    void Update();
    // Stores or loads the window's placement in the child "Win" of node, by
    // the node's direction; false for a null node.
    bool SerializeMessages(CXMLNode* node);

    void MessagesListViewClick();
    void MessagesListViewColumnClick(int column);
    void CheckSchematicItemClick();
    void PreferencesItemClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Centred on the screen at the first showing unless a place was loaded.
    bool m_placed = false;
};

extern TMessagesWinForm* MessagesWinForm;
