#pragma once
// Open recent schematic: the main window's recent-file list with a preview
// of the selected file. The dialog edits that list in place (entries whose
// files are gone leave it as soon as it is shown); the main window opens
// the file afterwards. Results: 1 open the entry at m_selectedIndex, 2
// nothing to do, 4 show the ordinary open dialog.

#include "Form.h"

class CXMLNode;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

class TFileReopenForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TFileReopenForm(QWidget* parent);

    QTreeWidget* FilesListView;
    QPushButton* SpeedButton1;
    QPushButton* RemoveFileBtn;
    QPushButton* ClearListBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QWidget* ReopenPanel;
    QLabel* ReopenImage;
    QPlainTextEdit* ReopenMemo;

    // The recent-file list's index of the selected row; -1 while no row
    // is selected, so that a stale index never opens another file.
    int m_selectedIndex = -1;

    // Stores or loads the dialog's placement in the child "Win" of node,
    // by the node's direction; false for a null node.
    bool SerializeReopenWin(CXMLNode* node);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FilesListViewSelectItem();
    void RemoveFileBtnClick();
    void ClearListBtnClick();
};

extern TFileReopenForm* FileReopenForm;
