// The settings panel's cursors page: the two graph cursors' positions,
// their locks, and the ten commands that move them.

#include "Settings.h"

#include "Controls.h"
#include "CursorAccept.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PageFields.h"
#include "QtText.h"
#include "Scale.h"
#include "SettingsPages.h"
#include "StoreLock.h"
#include "TranCurs.h"
#include "Traces.h"
#include "Utils.h"
#include "WinSettings.h"
#include "globals.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {

// Size of the move table and bound of every loop over CursorMoveButtons; a new command needs a
// table row, a larger count and room in that array.
constexpr int kCursorMoveCount = 10;

// One row describes one move button. The row's index is the tag handed to CGuiTran::MoveCursor, so
// rows cannot be reordered for looks alone.
struct SCursorMove {
    const char* name;
    const char* hint;
    QStyle::StandardPixmap icon;
    bool both;    // on the "Move both cursors" bar
    bool acOnly;  // the unity-gain moves
};

// By tag, the order of CGuiTran::MoveCursor's commands.
const SCursorMove kCursorMoves[kCursorMoveCount] = {
    {"TranCursRightMin", "Right minimum", QStyle::SP_ArrowDown, false, false},
    {"TranCursRightMax", "Right maximum", QStyle::SP_ArrowUp, false, false},
    {"TranCursLeftMin", "Left minimum", QStyle::SP_ArrowDown, false, false},
    {"TranCursLeftMax", "Left maximum", QStyle::SP_ArrowUp, false, false},
    {"TranCursorsMin", "Minimums", QStyle::SP_ArrowDown, true, false},
    {"TranCursorsMax", "Maximums", QStyle::SP_ArrowUp, true, false},
    {"TranCursLeftZero", "Left unity gain", QStyle::SP_ArrowLeft, false, true},
    {"TranCursRightZero", "Right unity gain", QStyle::SP_ArrowRight, false, true},
    {"TranCursScreen", "Screen", QStyle::SP_DesktopIcon, true, false},
    {"TranCursData", "Data", QStyle::SP_FileIcon, true, false},
};

// Tells the page of a press on a cursor field before the field takes it, so
// that the field still gets the focus and the caret.
class CCursorFieldPress : public QObject {
public:
    // The parent owns the filter, so it lives as long as the form whose method the callback calls.
    CCursorFieldPress(QObject* parent, std::function<void(QObject*)> press) : QObject(parent), m_press(std::move(press))
    {
    }

protected:
    // The callback runs before the field handles the press. Any refill of the texts is therefore
    // finished when the field places its caret. The result is false in every case, so no event is
    // swallowed.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A disabled field still passes its presses through its filters.
        const auto* field = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::MouseButtonPress && field && field->isEnabled())
            m_press(watched);
        return false;
    }

private:
    std::function<void(QObject*)> m_press;
};

// Changes only the background in a copy of the field's palette, so its other colours stay. The
// modified flag ends up cleared, which means that only later typing sets it; AcceptCursors uses it
// to tell typed fields from filled ones.
void PaintCursorField(QLineEdit* e, const QColor& colour, bool readOnly)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Base, colour);
    e->setPalette(p);
    e->setReadOnly(readOnly);
    e->setModified(false);
}

}  // namespace

// Builds the fields, the lock boxes and the two move bars. CursorsTabSheet and m_fields must exist
// beforehand. The positions and states are filled in later by UpdateCursors.
void TSettingsForm::CreateCursorsPage()
{
    QWidget* page = CursorsTabSheet;
    CursorsLeftEdit = ui::NewNamed<QLineEdit>(page, "CursorsLeftEdit");
    CursorsRightEdit = ui::NewNamed<QLineEdit>(page, "CursorsRightEdit");
    CursorsIntervalEdit = ui::NewNamed<QLineEdit>(page, "CursorsIntervalEdit");
    for (QLineEdit* e : {CursorsLeftEdit, CursorsRightEdit, CursorsIntervalEdit})
        m_fields->Watch(e);
    // Pressing a position field makes its cursor the active one. The interval field gets no
    // filter, since it belongs to neither cursor. The comparison gives true for the right field
    // and false for the left.
    auto* press = new CCursorFieldPress(this, [this](QObject* field) {
        ui::Guard([this, field] { CursorsEditMouseDown(field == CursorsRightEdit); });
    });
    CursorsLeftEdit->installEventFilter(press);
    CursorsRightEdit->installEventFilter(press);
    CursorsShowCheckBox = ui::NewNamed<QCheckBox>(page, "CursorsShowCheckBox", "Show cursors");
    CursorsLockedCheckBox = ui::NewNamed<QCheckBox>(page, "CursorsLockedCheckBox", "Lock position");
    CursorsIntervalCheckBox = ui::NewNamed<QCheckBox>(page, "CursorsIntervalCheckBox", "Lock interval");
    CursorsScreenCheckBox = ui::NewNamed<QCheckBox>(page, "CursorsScreenCheckBox", "Lock to screen");
    ActiveCursorsToolBar = ui::NewToolBar(page, "ActiveCursorsToolBar", Qt::Horizontal, true);
    BothCursorsToolBar = ui::NewToolBar(page, "BothCursorsToolBar", Qt::Horizontal, true);
    CursMoveBothLabel = new QLabel(QStringLiteral("Move both cursors:"), page);
    CursMoveBothLabel->setObjectName(QStringLiteral("CursMoveBothLabel"));
    // The tag serves as table row, button index and move command at once. For example, tag 0 goes
    // to the active-cursor bar, and tag 4, whose both flag is set, to the other.
    for (int tag = 0; tag < kCursorMoveCount; ++tag) {
        const SCursorMove& m = kCursorMoves[tag];
        QToolBar* bar = m.both ? BothCursorsToolBar : ActiveCursorsToolBar;
        QToolButton* b = ui::NewToolButton(bar, m.name, m.icon, m.hint);
        bar->addWidget(b);
        CursorMoveButtons[tag] = b;
        // The tag is captured by value, as the loop variable is gone by the time a button is
        // clicked.
        connect(b, &QToolButton::clicked, this, [this, tag] { ui::Guard([this, tag] { TranCursMove(true, tag); }); });
    }
    auto* g = new QGridLayout;
    const char* captions[] = {"Left", "Right", "Interval"};
    QLineEdit* edits[] = {CursorsLeftEdit, CursorsRightEdit, CursorsIntervalEdit};
    for (int i = 0; i < 3; ++i) {
        g->addWidget(new QLabel(QString::fromLatin1(captions[i]), page), i, 0);
        g->addWidget(edits[i], i, 1);
    }
    auto* l = new QVBoxLayout(page);
    l->addLayout(g);
    for (QCheckBox* b : {CursorsShowCheckBox, CursorsLockedCheckBox, CursorsIntervalCheckBox, CursorsScreenCheckBox}) {
        l->addWidget(b);
        // clicked is not emitted by setChecked, so UpdateCursors can set these boxes without
        // starting an accept.
        connect(b, &QCheckBox::clicked, this, [this] { ToolPageClick(&TSettingsForm::AcceptCursors); });
    }
    l->addWidget(new QLabel(QStringLiteral("Move active cursor:"), page));
    l->addWidget(ActiveCursorsToolBar);
    l->addWidget(CursMoveBothLabel);
    l->addWidget(BothCursorsToolBar);
    l->addStretch(1);
}

// Answers whether the move is allowed now and, with doIt, also performs it. UpdateCursorMoves asks
// with false to enable the buttons; a click asks again with true, so a move that has become
// impossible since the last refresh does nothing.
bool TSettingsForm::TranCursMove(bool doIt, int tag)
{
    cursoraccept::SMoveState s;
    s.bound = Bound() && m_guiTran;
    // Without a bound document and a graph the other fields keep their defaults, because reading
    // them would follow null pointers.
    if (s.bound) {
        s.scriptRunning = IsScriptRunning();
        s.positionLocked = m_guiTran->m_cursorsLocked;
        s.screenLocked = m_guiTran->m_screenLocked;
        s.acSweepRunning = m_doc->IsSimRunning(4);
        s.selectedTraces = static_cast<int>(SelectedTraces().size());
        s.tranRun = m_guiTran->m_isTran;
    }
    if (!cursoraccept::CanMoveCursors(tag, s))
        return false;
    if (doIt) {
        {
            // The lock covers just the move; UpdateCursors takes its own.
            const CStoreLock lock(m_tran);
            m_guiTran->MoveCursor(tag);
        }
        UpdateCursors();
    }
    return true;
}

void TSettingsForm::UpdateCursorMoves()
{
    for (int tag = 0; tag < kCursorMoveCount; ++tag)
        CursorMoveButtons[tag]->setEnabled(TranCursMove(false, tag));
}

// Fills the page from the graph's cursors and locks, then brings the move buttons up to date.
// Texts typed but not yet accepted are overwritten.
void TSettingsForm::UpdateCursors()
{
    const CStoreLock lock(m_tran);
    // Comes before the page test, so it runs even when the cursors page itself is not refreshed.
    UpdateTableCursorEdit();
    if (!PageRefresh("UpdateCursors", settingspages::pgCursors) || !m_guiTran)
        return;
    const bool wasUpdating = m_updating;
    m_updating = true;
    CGuiTran* t = m_guiTran;
    CursorsShowCheckBox->setChecked(m_settings->m_cursors);
    CursorsLockedCheckBox->setChecked(t->m_cursorsLocked);
    CursorsIntervalCheckBox->setChecked(t->m_intervalLocked);
    CursorsScreenCheckBox->setChecked(t->m_screenLocked);
    CursorsLeftEdit->setText(ui::toQ(sprintf3(t->m_cursor1->m_pos, 12)));
    CursorsRightEdit->setText(ui::toQ(sprintf3(t->m_cursor2->m_pos, 12)));
    // The interval is right minus left and keeps its sign: with the left cursor at 3 and the right
    // one at 1 it reads -2.
    CursorsIntervalEdit->setText(ui::toQ(sprintf3(t->m_cursor2->m_pos - t->m_cursor1->m_pos, 12)));
    // Under the screen lock the positions follow the visible range, so the fields become read-only
    // and the plain ones take the button colour.
    const bool screen = t->m_screenLocked;
    const QColor plain = palette().color(screen ? QPalette::Button : QPalette::Base);
    // Only the first cursor's flag is read; the second counts as active whenever the first is not.
    // This relies on exactly one being active, and just that one's field gets the pale blue.
    const bool firstActive = t->m_cursor1->m_active;
    PaintCursorField(CursorsLeftEdit, firstActive ? QColor(221, 238, 255) : plain, screen);
    PaintCursorField(CursorsRightEdit, firstActive ? plain : QColor(221, 238, 255), screen);
    PaintCursorField(CursorsIntervalEdit, plain, screen);
    // Moving both cursors is offered for the transient graph only.
    BothCursorsToolBar->setVisible(t->m_isTran);
    CursMoveBothLabel->setVisible(t->m_isTran);
    for (int tag = 0; tag < kCursorMoveCount; ++tag)
        if (kCursorMoves[tag].acOnly)
            CursorMoveButtons[tag]->setVisible(!t->m_isTran);
    UpdateCursorMoves();
    m_updating = wasUpdating;
    PageFilled();
}

// Makes the pressed field's cursor the active one, then refreshes the page and redraws the graph.
// Nothing happens while a script is running.
void TSettingsForm::CursorsEditMouseDown(bool right)
{
    if (!Bound() || !m_guiTran || IsScriptRunning())
        return;
    CGuiTran* t = m_guiTran;
    {
        const CStoreLock lock(m_tran);
        // A press in the field that is already active must stop here, as the refresh below would
        // wipe out a text being edited.
        if ((right ? t->m_cursor2 : t->m_cursor1)->m_active)
            return;
        // Flipping both flags keeps one cursor active, provided that was so before.
        t->m_cursor1->m_active = !t->m_cursor1->m_active;
        t->m_cursor2->m_active = !t->m_cursor2->m_active;
    }
    UpdateCursors();
    t->DrawTran(true);
    t->CursorsChanged(1);
}

// Takes over the page in three steps: settle the locks, check the texts against them, and store
// everything only if that succeeds. UpdateCursors then shows the outcome.
void TSettingsForm::AcceptCursors()
{
    m_calls.Record("AcceptCursors");
    if (!Bound() || m_updating || !m_guiTran)
        return;
    CGuiTran* t = m_guiTran;
    // The stored locks and the boxes both go in, so that AcceptLocks can see which box has
    // changed.
    const cursoraccept::SLocks was{t->m_cursorsLocked, t->m_intervalLocked, t->m_screenLocked};
    const cursoraccept::SLocks boxes{CursorsLockedCheckBox->isChecked(), CursorsIntervalCheckBox->isChecked(),
                                     CursorsScreenCheckBox->isChecked()};
    const cursoraccept::SLocks locks = cursoraccept::AcceptLocks(was, boxes);
    cursoraccept::STexts texts;
    texts.left = ui::fromQ(CursorsLeftEdit->text());
    texts.right = ui::fromQ(CursorsRightEdit->text());
    texts.interval = ui::fromQ(CursorsIntervalEdit->text());
    // The fields hold formatted copies of the positions. The flags, with the stored positions
    // passed alongside, let an untouched field be told from one the user typed in.
    texts.leftModified = CursorsLeftEdit->isModified();
    texts.rightModified = CursorsRightEdit->isModified();
    texts.intervalModified = CursorsIntervalEdit->isModified();
    const cursoraccept::SCursors stored{t->m_cursor1->m_pos, t->m_cursor2->m_pos, t->m_cursor1->m_active};
    cursoraccept::SCursors out;
    AnsiString error;
    // A logarithmic axis matters only for the AC graph, and only when there is a scale to ask.
    const bool logAxis = !t->m_isTran && m_scale && m_scale->m_hlog;
    // Up to here neither the settings nor the graph has been written to, so a failure needs no
    // undoing: the refresh puts the old texts and boxes back.
    if (!cursoraccept::AcceptCursors(texts, locks, stored, logAxis, *m_engineDoc, out, error)) {
        PageError(error);
        UpdateCursors();
        return;
    }
    m_settings->m_cursors = CursorsShowCheckBox->isChecked();
    t->m_cursorsLocked = locks.position;
    t->m_intervalLocked = locks.interval;
    t->m_screenLocked = locks.screen;
    // The screen lock overrides the accepted positions and puts the cursors on the edges of the
    // view. A transient scale gives a start and a width, so start 2 and width 5 yield 2 and 7; the
    // AC scale gives both edges directly.
    if (locks.screen && m_scale) {
        if (t->m_isTran) {
            out.left = m_scale->m_start;
            out.right = m_scale->m_start + m_scale->m_screen;
        } else {
            out.left = m_scale->m_left;
            out.right = m_scale->m_right;
        }
    }
    t->m_cursor1->m_pos = out.left;
    t->m_cursor2->m_pos = out.right;
    // Writing the two flags as opposites makes sure that exactly one cursor is active.
    t->m_cursor1->m_active = out.firstActive;
    t->m_cursor2->m_active = !out.firstActive;
    t->CursorsChanged(1);
    t->DrawTran(true);
    // Also clears the modified flags, so that the same typing is not taken as new by the next
    // accept.
    UpdateCursors();
}

// Shows or hides the cursors by setting the check box and accepting the page, as a user's click
// would. When another page is shown it ends after the refresh.
void TSettingsForm::SetCursors(bool show)
{
    m_calls.Record(show ? "SetCursors true" : "SetCursors false");
    if (!Bound())
        return;
    // Refreshing first replaces any unaccepted typing, so the accept below works on the stored
    // positions.
    UpdateCursors();
    if (ShownPage() != settingspages::pgCursors)
        return;
    const bool wasUpdating = m_updating;
    m_updating = true;
    CursorsShowCheckBox->setChecked(show);
    // The flag has to be restored before AcceptCursors, which returns at once while it is set.
    m_updating = wasUpdating;
    const CStoreLock lock(m_tran);
    AcceptCursors();
}
