#pragma once
// The parameter list of the components and variables windows: rows of
// name and value painted on one paint box, and one editor (an edit or a
// drop-down, with at most one button) moved onto the selected row. The
// frame knows nothing of undo: when the editor holds a change it calls
// m_onChange, and the owner records the step and lets AcceptParam store
// the text.

#include "AnsiString.h"
#include "Canvas.h"
#include "ParamCore.h"
#include "Param.h"

#include <QWidget>

#include <functional>
#include <vector>

class CCmp;
class CGuiDoc;
class QComboBox;
class QFrame;
class QLineEdit;
class QScrollBar;
class QToolButton;

namespace ui {
class TPaintBox;
}

class TParamListFrame : public QWidget {
    Q_OBJECT
public:
    explicit TParamListFrame(QWidget* parent);
    ~TParamListFrame() override;

    QFrame* Panel;
    ui::TPaintBox* ParamPaintBox;
    QScrollBar* ParamScrollBar;
    QLineEdit* ParamEdit;
    QComboBox* ParamComboBox;
    QToolButton* OpenBtn;
    QToolButton* EditBtn;
    QToolButton* FormulaBtn;

    // The light blue of the editors and of the selected row.
    static constexpr TColor kEditColor = 16772829;

    CGuiDoc* m_guiDoc = nullptr;
    CCmp* m_cmp = nullptr;
    AnsiString m_cmpName;
    // The frame's copies of the listed rows; they point at the same values.
    std::vector<CParam> m_params;
    std::vector<paramcore::SRowState> m_rows;
    int m_count = 0;
    int m_start = 0;
    int m_index = -1;
    int m_visibleRows = 0;
    int m_rowHeight = 11;
    int m_split = 50;
    QWidget* m_activeEditor = nullptr;
    int m_dragMode = 0;
    std::function<void(CParam*, QWidget*)> m_onChange;
    std::function<void()> m_onEnter;
    // Whether the values the rows point at still exist; the owner knows
    // when a component or variable went (an undo, a deletion). Without it
    // the rows are taken to be alive.
    std::function<bool()> m_rowsAlive;
    // The next Accept is skipped (a row about to be removed).
    bool m_skipAccept = false;
    // Set while the owner rebuilds what the frame shows: no painting.
    bool m_noPaint = false;
    // The next paint re-places the editor without focusing it.
    bool m_reshowAfterPaint = false;

    void InitParamList(CGuiDoc* doc, CParam* list, CCmp* cmp);
    void ClearParamList();
    void HideParam();
    void ShowParam(bool focus);
    void Accept();
    bool CheckParam(CParam* param, QWidget* editor);
    void AcceptParam(CParam* param, QWidget* editor, CGuiDoc* doc);
    void UpdateParams();
    void SetFont(const ui::FontSpec& font);
    void SetIndex(int row);
    int CheckVisible();
    void SetStart(int row);
    void Edit();
    void SetRunningParams(bool running);
    void DrawPLSplitter();

    // False, with the rows dropped unread, when their values have gone.
    bool RowsAlive();

    // The rectangle of row r in the paint box (r from 0, whatever is shown).
    TRect RowRect(int r) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Paint();
    void DrawParam(ui::TCanvas& c, int row, bool selected);
    void DrawIcon(ui::TCanvas& c, int kind, int y);
    void PlaceEditor(QWidget* w, int left, int top, int right, int height);
    void PlaceButton(QToolButton* b, int y);
    bool KeyDown(int key);
    void MoveTo(int row);
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp();
    void OpenBtnClick();
    void EditBtnClick();
    void FormulaBtnClick();
    void ButtonPressed();
    // Takes the editor's text back as typed: the road of Accept.
    void Take(const AnsiString& text);
    bool Busy() const;
    paramcore::SEditorValue EditorValue(QWidget* editor) const;
    paramcore::SRowState* RowOf(const CParam* param);
    // Bumped whenever the editor is placed or removed, so that a queued
    // acceptance finds out whether its editor is still the one shown.
    int m_placement = 0;
};
