#pragma once
// More Windows: every open document window by its caption, in the main
// window's window order (documents in order, then window kinds 0 to 14).
// OK or a double click brings the chosen window forward and closes the
// list with 1.

#include "Form.h"

#include <QPointer>

#include <functional>
#include <vector>

class QListWidget;
class QPushButton;

namespace ui {
class TAction;
}

class TMoreWindowsForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TMoreWindowsForm(QWidget* parent);

    QListWidget* MoreWindowsListBox;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    ui::TAction* OKAction;

    // The windows to list, asked at each showing; unset, the main
    // window's (GetGuiDocCount, GetGuiDoc, GetTileForm).
    std::function<std::vector<QWidget*>()> m_windowList;
    // Brings the n-th window of that list (from 1) forward; unset, the
    // main window's ShowWindowList.
    std::function<bool(int n)> m_showWindow;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::vector<QWidget*> Windows() const;
    void FormShow();
    void OKActionUpdate();
    void OKActionExecute();

    // The windows as listed; one closed since shows nothing when chosen.
    std::vector<QPointer<QWidget>> m_listed;
};

extern TMoreWindowsForm* MoreWindowsForm;
