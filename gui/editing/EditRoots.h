#pragma once
// The zeros and poles editor: two small tables of up to five roots each
// and a plot of the complex plane (zeros red circles, poles blue crosses).
// The caller sets the caption and m_text, shows it modally and on OK takes
// m_text back. A complex root always comes with its conjugate: typing one
// adds its partner, and a pair is edited and removed as one.

#include "AnsiString.h"
#include "Form.h"
#include "RootsModel.h"

class QMenu;
class QPushButton;
class QTableWidget;
class QToolBar;

namespace ui {
class TAction;
class TPaintBox;
}  // namespace ui

class TEditRootsForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TEditRootsForm(QWidget* parent);

    // Set by the caller before showing, written by OK: the roots text.
    AnsiString m_text;

    QTableWidget* ZeroStringGrid;
    QTableWidget* PoleStringGrid;
    QToolBar* ZeroToolBar;
    QToolBar* PoleToolBar;
    ui::TAction* ZeroMinus;
    ui::TAction* ZeroDelete;
    ui::TAction* ZeroUpdate;
    ui::TAction* PoleMinus;
    ui::TAction* PoleDelete;
    ui::TAction* PoleUpdate;
    ui::TAction* OpenRoots;
    ui::TAction* SaveRoots;
    ui::TPaintBox* PaintBox;
    QMenu* RootsPopupMenu;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

    const editroots::CRootList& Zeros() const { return m_zeros; }
    const editroots::CRootList& Poles() const { return m_poles; }

    void FormShow();
    void OkBtnClick();
    void UpdateList(bool poles);
    void UpdateIndex(bool poles);
    bool AcceptList(bool poles);
    void DrawRoots();
    void UpdateGraphs();
    void SaveRootsImage(int kind);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableWidget* Grid(bool poles) const { return poles ? PoleStringGrid : ZeroStringGrid; }
    editroots::CRootList& List(bool poles) { return poles ? m_poles : m_zeros; }
    QTableWidget* NewGrid(const char* name);
    QToolBar* NewListBar(const char* name, bool poles);
    void GridKeyEnter(bool poles);
    void GridSelectCell(bool poles, int row);
    void MinusExecute(bool poles);
    void DeleteExecute(bool poles);

    bool m_showing = false;
    // Set while a table is rewritten: its cell changes are not the user's.
    bool m_updating = false;
    editroots::CRootList m_zeros;
    editroots::CRootList m_poles;
};

extern TEditRootsForm* EditRootsForm;
