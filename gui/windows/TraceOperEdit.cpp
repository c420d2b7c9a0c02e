/*
 * Runs the dialog that adds a math trace or edits the definition of an existing one.
 * InitTraceOperEdit must come before the form is shown: it copies the trace's settings, or
 * defaults for a new one, into members and from there into the controls. While the dialog is open,
 * UpdateAllMath matches the visible panel and the interval ends to the chosen function and
 * interval. OK reads the controls back into the members and closes with mrOk; the trace itself is
 * not written here, so the caller takes the result from the members. m_updating keeps the change
 * handlers from calling UpdateAllMath while code is filling the controls.
 */
#include "TraceOperEdit.h"

#include "Action.h"
#include "Controls.h"
#include "DocBase.h"
#include "Guard.h"
#include "GuiTran.h"
#include "Modal.h"
#include "QtText.h"
#include "Trace.h"
#include "TranCurs.h"
#include "Tran.h"
#include "Traces.h"
#include "Utils.h"
#include "globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

TTraceOperEditForm* TraceOperEditForm = nullptr;

namespace {

// An editable combo box that tells before its list drops down and once
// the pick that closed it (if any) was handled.
class CDropDownComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Runs before the list opens, while the edit still holds the user's own text and cursor
    // position.
    std::function<void()> OnDropDown;
    // Runs from the event loop after the list has closed, not inside hidePopup().
    std::function<void()> OnClosedUp;

    void showPopup() override
    {
        if (OnDropDown)
            ui::Guard(OnDropDown);
        QComboBox::showPopup();
    }

    void hidePopup() override
    {
        QComboBox::hidePopup();
        // The pick is signalled right after the list closes.
        if (OnClosedUp)
            QTimer::singleShot(0, this, [this] { ui::Guard(OnClosedUp); });
    }
};

QLabel* NewLabel(QWidget* parent, const char* text)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    // Stops Qt from guessing whether the text is rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Also gives the panel its layout, so it suits only panels that hold nothing but this box. The
// stretch keeps the box at the top of a panel taller than it needs.
QCheckBox* NewRangeCheck(QWidget* panel, const char* name)
{
    auto* check = new QCheckBox(QStringLiteral("Show over entire range of the Trace"), panel);
    check->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(check);
    layout->addStretch();
    return check;
}

// A panel of label-and-control rows.
QGridLayout* PanelGrid(QWidget* panel)
{
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    return grid;
}

// An index outside the list selects nothing instead of a wrong entry. OkActionExecute skips a list
// without a selection, so an odd value survives editing: an order of 7 in the list of six shows as
// blank and is still 7 after OK.
void SetIndex(QComboBox* list, int index)
{
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

// The number of text; the empty text would read as 0, and infinite
// values are no setting a math function can use.
bool ParseNumber(const QString& text, double& value)
{
    // The result goes through a local, so value changes only when all tests pass. Callers rely on
    // this to keep their previous number when the text is bad.
    double v = 0;
    if (text.trimmed().isEmpty() || !indig(ui::fromQ(text), v) || !IsGood(v))
        return false;
    value = v;
    return true;
}

// The number in edit; false after "Invalid value", the edit then has the
// focus.
bool ReadNumber(QLineEdit* edit, double& value)
{
    double v = 0;
    if (!ParseNumber(edit->text(), v)) {
        // Selecting the whole text lets the user type straight over the bad number once the
        // message is gone.
        edit->setFocus();
        edit->selectAll();
        Err("", "Invalid value");
        return false;
    }
    value = v;
    return true;
}

// Switches the edit on or off and gives it a matching background: the normal field colour when on,
// the button colour when off.
void SetEditable(QLineEdit* edit, bool on)
{
    edit->setEnabled(on);
    QPalette colours = edit->palette();
    // The colour comes from the parent's palette because the edit's own palette was already
    // changed by earlier calls. It is then set for all three colour groups, so it does not shift
    // when the window loses focus.
    const QColor back = edit->parentWidget()->palette().color(on ? QPalette::Base : QPalette::Button);
    colours.setColor(QPalette::Active, QPalette::Base, back);
    colours.setColor(QPalette::Inactive, QPalette::Base, back);
    colours.setColor(QPalette::Disabled, QPalette::Base, back);
    edit->setPalette(colours);
}

}  // namespace

// Creates all controls and connections once. The function, trace and expression lists stay empty
// here; InitTraceOperEdit fills them each time the form is used.
TTraceOperEditForm::TTraceOperEditForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("TraceOperEditForm"), QStringLiteral("Edit Math trace"))
{
    // With CustomizeWindowHint Qt adds no default title bar buttons, so only the hints named here
    // apply.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    HelpContext = 1;

    Label1 = NewLabel(this, "Operation");
    TypeComboBox = ui::NewList(this, "TypeComboBox", {});
    Label1->setBuddy(TypeComboBox);

    FunctionGroupBox = new QGroupBox(this);
    FunctionGroupBox->setObjectName(QStringLiteral("FunctionGroupBox"));
    TraceLabel = NewLabel(FunctionGroupBox, "Trace");
    TraceComboBox = ui::NewList(FunctionGroupBox, "TraceComboBox", {});
    TraceLabel->setBuddy(TraceComboBox);
    FunctionLabel = NewLabel(FunctionGroupBox, "Function");
    auto* function = new CDropDownComboBox(FunctionGroupBox);
    function->setObjectName(QStringLiteral("FunctionComboBox"));
    function->setEditable(true);
    // The default completer would finish typed text with list entries and so alter an expression
    // while it is being written. NoInsert likewise keeps Enter from adding the expression to the
    // list of trace names.
    function->setCompleter(nullptr);
    function->setInsertPolicy(QComboBox::NoInsert);
    function->OnDropDown = [this] { FunctionComboBoxDropDown(); };
    // The flag is true from the opening of the list until its pick has been signalled, which is
    // how FunctionComboBoxSelect recognises a real pick.
    function->OnClosedUp = [this] { m_listShown = false; };
    FunctionComboBox = function;
    FunctionLabel->setBuddy(FunctionComboBox);
    // Long names must not widen the dialog.
    for (QComboBox* list : {TypeComboBox, TraceComboBox, FunctionComboBox}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(8);
    }

    // The parameter panels lie on top of each other in one grid cell and UpdateAllMath shows one
    // at a time. This one stays empty, for functions without parameters.
    NoneFunctionPanel = ui::NewNamed<QWidget>(FunctionGroupBox, "NoneFunctionPanel");
    MinFunctionPanel = ui::NewNamed<QWidget>(FunctionGroupBox, "MinFunctionPanel");
    MinRangeCheckBox = NewRangeCheck(MinFunctionPanel, "MinRangeCheckBox");
    MaxFunctionPanel = ui::NewNamed<QWidget>(FunctionGroupBox, "MaxFunctionPanel");
    MaxRangeCheckBox = NewRangeCheck(MaxFunctionPanel, "MaxRangeCheckBox");
    MeanFunctionPanel = ui::NewNamed<QWidget>(FunctionGroupBox, "MeanFunctionPanel");
    MeanRangeCheckBox = NewRangeCheck(MeanFunctionPanel, "MeanRangeCheckBox");

    FilterFunctionPanel = ui::NewNamed<QWidget>(FunctionGroupBox, "FilterFunctionPanel");
    FilterTCEdit = ui::NewNamed<QLineEdit>(FilterFunctionPanel, "FilterTCEdit");
    {
        QGridLayout* g = PanelGrid(FilterFunctionPanel);
        g->addWidget(NewLabel(FilterFunctionPanel, "Time constant, s"), 0, 0);
        g->addWidget(FilterTCEdit, 0, 1);
        g->setRowStretch(1, 1);
    }
    MovFunctionPanel = ui::NewNamed<QWidget>(FunctionGroupBox, "MovFunctionPanel");
    WindowEdit = ui::NewNamed<QLineEdit>(MovFunctionPanel, "WindowEdit");
    {
        QGridLayout* g = PanelGrid(MovFunctionPanel);
        g->addWidget(NewLabel(MovFunctionPanel, "Window, s"), 0, 0);
        g->addWidget(WindowEdit, 0, 1);
        g->setRowStretch(1, 1);
    }
    RegrFunctionPanel = ui::NewNamed<QWidget>(FunctionGroupBox, "RegrFunctionPanel");
    // Each entry stands at the index equal to its order, so m_order is set and read as the list
    // index without conversion.
    OrderComboBox = ui::NewList(RegrFunctionPanel, "OrderComboBox",
                            {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                             QStringLiteral("4"), QStringLiteral("5")});
    RegRangeCheckBox = new QCheckBox(QStringLiteral("Show over entire range of the Trace"), RegrFunctionPanel);
    RegRangeCheckBox->setObjectName(QStringLiteral("RegRangeCheckBox"));
    {
        QGridLayout* g = PanelGrid(RegrFunctionPanel);
        // The spare width goes to the empty third column, so the one-digit list stays narrow while
        // the check box below spans all three.
        g->setColumnStretch(1, 0);
        g->setColumnStretch(2, 1);
        g->addWidget(NewLabel(RegrFunctionPanel, "Polynimial order"), 0, 0);
        g->addWidget(OrderComboBox, 0, 1);
        g->addWidget(RegRangeCheckBox, 1, 0, 1, 3);
        g->setRowStretch(2, 1);
    }
    CounterFunctionPanel = ui::NewNamed<QWidget>(FunctionGroupBox, "CounterFunctionPanel");
    ThresholdEdit = ui::NewNamed<QLineEdit>(CounterFunctionPanel, "ThresholdEdit");
    // As with the order, m_edge is the list index: 0 for "Up", 1 for "Down".
    EdgeComboBox = ui::NewList(CounterFunctionPanel, "EdgeComboBox", {QStringLiteral("Up"), QStringLiteral("Down")});
    {
        QGridLayout* g = PanelGrid(CounterFunctionPanel);
        g->addWidget(NewLabel(CounterFunctionPanel, "Threshold, V"), 0, 0);
        g->addWidget(ThresholdEdit, 0, 1);
        g->addWidget(NewLabel(CounterFunctionPanel, "Edge"), 1, 0);
        g->addWidget(EdgeComboBox, 1, 1);
        g->setRowStretch(2, 1);
    }

    // One label column for the source row and every panel.
    {
        // findChildren also searches the panels inside the group box, so this has to run after all
        // of them are built. The labels of the interval box have another parent and are not
        // affected.
        const QList<QLabel*> labels = FunctionGroupBox->findChildren<QLabel*>();
        int width = 0;
        for (const QLabel* label : labels)
            width = std::max(width, label->sizeHint().width());
        for (QLabel* label : labels)
            label->setMinimumWidth(width);
    }
    {
        auto* g = new QGridLayout(FunctionGroupBox);
        g->setColumnStretch(1, 1);
        // The trace list and the expression take turns in one row, the
        // parameter panels in the one below.
        g->addWidget(TraceLabel, 0, 0);
        g->addWidget(TraceComboBox, 0, 1);
        g->addWidget(FunctionLabel, 0, 0);
        g->addWidget(FunctionComboBox, 0, 1);
        // As high as the highest panel, so that switching moves nothing.
        int height = 0;
        for (QWidget* panel : {NoneFunctionPanel, MinFunctionPanel, MaxFunctionPanel, MeanFunctionPanel,
                               FilterFunctionPanel, MovFunctionPanel, RegrFunctionPanel, CounterFunctionPanel}) {
            g->addWidget(panel, 1, 0, 1, 2);
            height = std::max(height, panel->sizeHint().height());
        }
        g->setRowMinimumHeight(1, height);
    }

    RangeGroupBox = new QGroupBox(QStringLiteral(" Interval :       "), this);
    RangeGroupBox->setObjectName(QStringLiteral("RangeGroupBox"));
    // The entry order fixes the meaning of m_range: 0 cursors, 1 screen, 2 all data, 3 selection.
    // UpdateAllMath and OkActionExecute test these numbers directly.
    RangeComboBox = ui::NewList(RangeGroupBox, "RangeComboBox",
                            {QStringLiteral("Cursors"), QStringLiteral("Screen"), QStringLiteral("All data"),
                             QStringLiteral("Selection")});
    LeftEdit = ui::NewNamed<QLineEdit>(RangeGroupBox, "LeftEdit");
    RightEdit = ui::NewNamed<QLineEdit>(RangeGroupBox, "RightEdit");
    {
        auto* g = new QGridLayout(RangeGroupBox);
        g->addWidget(RangeComboBox, 0, 0, 1, 4);
        auto* left = NewLabel(RangeGroupBox, "Left");
        left->setBuddy(LeftEdit);
        auto* right = NewLabel(RangeGroupBox, "Right");
        right->setBuddy(RightEdit);
        g->addWidget(left, 1, 0);
        g->addWidget(LeftEdit, 1, 1);
        g->addWidget(right, 1, 2);
        g->addWidget(RightEdit, 1, 3);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
    }

    OkAction = new ui::TAction(this, QStringLiteral("OkAction"), QStringLiteral("OK"));
    OkAction->OnUpdate = [this](ui::TAction*) { OkActionUpdate(); };
    OkAction->OnExecute = [this](ui::TAction*) { OkActionExecute(); };
    // With mrNone the button does not close the form by itself. The click runs OkAction, which
    // sets mrOk only after the numbers it needs have parsed.
    OkBtn = NewButton(QStringLiteral("OkBtn"), OkAction->text(), ui::mrNone);
    OkBtn->setDefault(true);
    ui::OnClick(OkBtn, [this] { OkAction->Execute(); });
    // A QPushButton does not follow an action on its own, so the enabled state is copied over at
    // each change.
    connect(OkAction, &QAction::changed, OkBtn, [this] { OkBtn->setEnabled(OkAction->isEnabled()); });
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrCancel);

    // Delays the insertion of a picked name until the combo box has finished handling the pick.
    FunctionTimer = new QTimer(this);
    FunctionTimer->setObjectName(QStringLiteral("FunctionTimer"));
    FunctionTimer->setInterval(20);

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(TypeComboBox, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(FunctionGroupBox);
    layout->addWidget(RangeGroupBox);
    layout->addStretch();
    layout->addLayout(buttons);

    ui::Connect(TypeComboBox, &QComboBox::currentIndexChanged, this, [this] { TypeComboBoxChange(); });
    ui::Connect(RangeComboBox, &QComboBox::currentIndexChanged, this, [this] { RangeComboBoxChange(); });
    // activated comes only from user actions, unlike currentIndexChanged, which also fires when
    // code changes the index.
    ui::Connect(FunctionComboBox, &QComboBox::activated, this, [this] { FunctionComboBoxSelect(); });
    ui::Connect(FunctionTimer, &QTimer::timeout, this, [this] { FunctionTimerTimer(); });
    // OK follows the texts it depends on at once, not only at the next pass.
    ui::Connect(TraceComboBox, &QComboBox::currentIndexChanged, this, [this] { OkAction->Update(); });
    ui::Connect(FunctionComboBox, &QComboBox::editTextChanged, this, [this] { OkAction->Update(); });

    for (QLineEdit* edit : {LeftEdit, RightEdit})
        SetEditable(edit, false);
    setFixedSize(331, 314);
}

void TTraceOperEditForm::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Centring then would move the dialog away from where the user put it.
    if (!event->spontaneous()) {
        CentreOnScreen();
        OkAction->Update();
    }
    ui::TForm::showEvent(event);
}

// The position in the list is not the function's id, as the transient and frequency lists are
// filled from different tables. The id is therefore kept as item data; -1 means that nothing is
// chosen.
int TTraceOperEditForm::SelectedFunction() const
{
    const int i = TypeComboBox->currentIndex();
    return i < 0 ? -1 : TypeComboBox->itemData(i).toInt();
}

// Loads the form for trace, or for a new trace when trace is null. A null guiTran is accepted too
// and leaves the trace lists empty.
void TTraceOperEditForm::InitTraceOperEdit(CGuiTran* guiTran, CTrace* trace)
{
    m_guiTran = guiTran;
    m_tran = guiTran ? guiTran->m_tran : nullptr;
    m_traces = guiTran ? guiTran->m_traces : nullptr;
    m_trace = trace;

    if (trace) {
        setWindowTitle(ui::toQ("Edit trace: " + trace->GetTraceName()));
        m_expression = trace->m_expr;
        m_function = trace->m_function;
        m_range = trace->m_range;
        m_left = trace->m_left;
        m_right = trace->m_right;
        m_minRange = trace->m_minRange;
        m_maxRange = trace->m_maxRange;
        m_meanRange = trace->m_meanRange;
        m_timeConstant = trace->m_tc;
        m_window = trace->m_window;
        m_order = trace->m_order;
        m_regRange = trace->m_regRange;
        m_threshold = trace->m_threshold;
        m_edge = trace->m_edge;
    } else {
        // A new trace gets defaults for its function and parameters, while m_range, m_left and
        // m_right are not touched: the interval the form last held is offered again.
        setWindowTitle(QStringLiteral("Add trace"));
        m_expression = AnsiString();
        m_function = tfFunction;
        m_minRange = m_maxRange = m_meanRange = false;
        m_timeConstant = 1.0;
        m_window = 0.1;
        m_order = 1;
        m_regRange = false;
        // The threshold starts from the document's thr, or from 2.5 when there is no document to
        // ask.
        m_threshold = m_tran && m_tran->m_doc ? m_tran->m_doc->thr : 2.5;
        m_edge = 0;
    }
    // These are the ends on display, which change with the chosen interval. m_left and m_right
    // change only on OK, so a cancelled dialog leaves them alone.
    m_shownLeft = m_left;
    m_shownRight = m_right;

    m_updating = true;
    {
        // Adding the first item to an empty combo box selects it and signals the change.
        // m_updating alone would not be enough, since the type handler and the text connections
        // call OkAction->Update regardless of it, on half-filled lists.
        const QSignalBlocker blockTrace(TraceComboBox);
        const QSignalBlocker blockFunction(FunctionComboBox);
        const QSignalBlocker blockType(TypeComboBox);
        const QSignalBlocker blockRange(RangeComboBox);
        TraceComboBox->clear();
        FunctionComboBox->clear();
        const QString expression = ui::toQ(m_expression);
        int selected = -1;
        for (int i = 0; m_traces && i < m_traces->GetSize(); ++i) {
            CTrace* t = m_traces->At(i);
            // The edited trace is left out of both lists, so it cannot be picked as its own
            // source.
            if (t == trace)
                continue;
            const QString name = ui::toQ(t->GetTraceName());
            TraceComboBox->addItem(name);
            FunctionComboBox->addItem(name);
            // The list position is taken from count() because the skipped trace shifts the later
            // ones: when trace 1 of 0 to 2 is edited, trace 2 stands at position 1. If names
            // repeat, the first match wins.
            if (selected < 0 && name == expression)
                selected = TraceComboBox->count() - 1;
        }
        // This also undoes the automatic selection of the first item: an expression that names no
        // listed trace ends with no selection.
        TraceComboBox->setCurrentIndex(selected);

        TypeComboBox->clear();
        const bool transient = !m_tran || m_tran->m_transient;
        int type = -1;
        // The tables end with an entry whose id is -1. Without a result set the transient table is
        // used.
        for (const STraceFunction* f = transient ? CTrace::TranTraceFunction : CTrace::FreqTraceFunction; f->id != -1;
             ++f) {
            TypeComboBox->addItem(QString::fromLatin1(f->name), f->id);
            if (f->id == m_function)
                type = TypeComboBox->count() - 1;
        }
        // A function that the table lacks leaves the list without a selection. SelectedFunction
        // then returns -1, and OK keeps the old id.
        TypeComboBox->setCurrentIndex(type);

        MinRangeCheckBox->setChecked(m_minRange);
        MaxRangeCheckBox->setChecked(m_maxRange);
        MeanRangeCheckBox->setChecked(m_meanRange);
        FilterTCEdit->setText(ui::toQ(sprintf3(m_timeConstant, 6)));
        WindowEdit->setText(ui::toQ(sprintf3(m_window, 6)));
        SetIndex(OrderComboBox, m_order);
        RegRangeCheckBox->setChecked(m_regRange);
        ThresholdEdit->setText(ui::toQ(sprintf3(m_threshold, 3)));
        SetIndex(EdgeComboBox, m_edge);
        // Has to follow the filling of the list, as the first added name became current and
        // replaced the edit's text.
        FunctionComboBox->setEditText(expression);
        SetIndex(RangeComboBox, m_range);
    }
    m_updating = false;

    // Replaces the change handlers that were blocked above, in one pass with all controls filled.
    UpdateAllMath();
    m_savedText.clear();
    m_savedPos = 0;
    m_listShown = false;
    // Drops a pick still waiting from an earlier use of the form, which would otherwise overwrite
    // the expression just loaded.
    FunctionTimer->stop();
    OkAction->Update();
}

// Derives everything that depends on the chosen function and interval from the two lists, so it
// can be called after any change to either.
void TTraceOperEditForm::UpdateAllMath()
{
    m_updating = true;
    const int id = SelectedFunction();

    const std::initializer_list<QWidget*> panels{NoneFunctionPanel, MinFunctionPanel, MaxFunctionPanel,
                                                 MeanFunctionPanel, FilterFunctionPanel, MovFunctionPanel,
                                                 RegrFunctionPanel, CounterFunctionPanel};
    // All panels are hidden before one is shown, so two are never visible in the shared cell.
    for (QWidget* panel : panels)
        panel->setVisible(false);
    // Exactly one of the trace list and the expression box is visible. With no function chosen, id
    // is -1 and the trace list is the one shown.
    TraceComboBox->setVisible(id != tfFunction);
    TraceLabel->setVisible(id != tfFunction);
    FunctionComboBox->setVisible(id == tfFunction);
    FunctionLabel->setVisible(id == tfFunction);

    // Stays in place for ids without parameters and for -1.
    QWidget* shown = NoneFunctionPanel;
    switch (id) {
    case tfMin: shown = MinFunctionPanel; break;
    case tfMax: shown = MaxFunctionPanel; break;
    case tfMean: shown = MeanFunctionPanel; break;
    case tfLPF:
    case tfHPF: shown = FilterFunctionPanel; break;
    case tfMovAver:
    case tfMovRMS:
    case tfMovSD: shown = MovFunctionPanel; break;
    case tfRegression: shown = RegrFunctionPanel; break;
    case tfCounter:
    case tfFVConverter:
    case tfTVConverter: shown = CounterFunctionPanel; break;
    default: break;
    }
    shown->setVisible(true);

    // Only Cursors and Screen load new ends. The other choices keep the last ones, so going from
    // Screen at 0.1 to 0.5 over to Selection starts with 0.1 and 0.5, now open for editing.
    switch (RangeComboBox->currentIndex()) {
    case 0:
        if (m_guiTran) {
            m_shownLeft = m_guiTran->m_cursor1->m_pos;
            m_shownRight = m_guiTran->m_cursor2->m_pos;
        }
        break;
    case 1:
        if (m_guiTran)
            m_guiTran->GetScreen(m_shownLeft, m_shownRight);
        break;
    default: break;
    }
    const int range = RangeComboBox->currentIndex();
    // All data has no ends to show. Only the edits are cleared; m_shownLeft and m_shownRight keep
    // their values for a later switch to Selection.
    if (range == 2) {
        LeftEdit->clear();
        RightEdit->clear();
    } else {
        LeftEdit->setText(ui::toQ(sprintf3(m_shownLeft, 6)));
        RightEdit->setText(ui::toQ(sprintf3(m_shownRight, 6)));
    }
    SetEditable(LeftEdit, range == 3);
    SetEditable(RightEdit, range == 3);
    m_updating = false;
}

void TTraceOperEditForm::TypeComboBoxChange()
{
    if (!m_updating)
        UpdateAllMath();
    // The function decides whether the trace list or the expression counts for OK, so its state is
    // checked again.
    OkAction->Update();
}

void TTraceOperEditForm::RangeComboBoxChange()
{
    if (!m_updating)
        UpdateAllMath();
}

// Picking an entry replaces the edit's whole text with that entry. The text and cursor are saved
// here so that FunctionTimerTimer can put the name into the expression instead.
void TTraceOperEditForm::FunctionComboBoxDropDown()
{
    m_savedText = FunctionComboBox->currentText();
    m_savedPos = FunctionComboBox->lineEdit()->cursorPosition();
    m_listShown = true;
}

void TTraceOperEditForm::FunctionComboBoxSelect()
{
    // Enter and the arrow keys in the edit select too; only a pick from
    // the list goes into the saved text.
    if (m_listShown)
        FunctionTimer->start();
}

// Inserts the picked name at the saved cursor position. With "A+B", the cursor at 2 and "V1"
// picked, the text becomes "A+V1B" and the cursor moves to 4, right behind the name.
void TTraceOperEditForm::FunctionTimerTimer()
{
    // A QTimer repeats by default; without the stop the text would be rebuilt at each interval,
    // undoing what the user types next.
    FunctionTimer->stop();
    const int index = FunctionComboBox->currentIndex();
    if (index < 0)
        return;
    const QString name = FunctionComboBox->itemText(index);
    const int pos = std::clamp(m_savedPos, 0, static_cast<int>(m_savedText.size()));
    QString text = m_savedText;
    text.insert(pos, name);
    FunctionComboBox->setEditText(text);
    FunctionComboBox->lineEdit()->deselect();
    FunctionComboBox->lineEdit()->setCursorPosition(pos + static_cast<int>(name.size()));
}

// Tests only that the source in use is not empty. The syntax of an expression is not examined
// here.
void TTraceOperEditForm::OkActionUpdate()
{
    const int id = SelectedFunction();
    OkAction->SetEnabled(id == tfFunction ? !FunctionComboBox->currentText().isEmpty()
                                          : !TraceComboBox->currentText().isEmpty());
}

// Works in two stages: numbers are read into locals with an early return on failure, and only then
// are the members written and the form closed.
void TTraceOperEditForm::OkActionExecute()
{
    const int id = SelectedFunction();
    // The numbers the chosen function and interval use are read first, so
    // that one that does not parse leaves every edited value as it was.
    double timeConstant = m_timeConstant, window = m_window, threshold = m_threshold;
    double left = m_left, right = m_right;
    const int range = RangeComboBox->currentIndex();
    const bool filter = id == tfLPF || id == tfHPF;
    const bool moving = id == tfMovAver || id == tfMovRMS || id == tfMovSD;
    const bool counter = id == tfCounter || id == tfFVConverter || id == tfTVConverter;
    if (filter && !ReadNumber(FilterTCEdit, timeConstant))
        return;
    if (moving && !ReadNumber(WindowEdit, window))
        return;
    if (counter && !ReadNumber(ThresholdEdit, threshold))
        return;
    // The right end is not read when the left one fails, so the user gets one message at a time.
    if (range == 3 && (!ReadNumber(LeftEdit, left) || !ReadNumber(RightEdit, right)))
        return;
    if (range != 3) {
        // Cursors and Screen loaded their ends; All data keeps the last.
        left = m_shownLeft;
        right = m_shownRight;
    }
    // The panels not shown keep a number that parses; their text does not
    // count for the chosen function.
    double v = 0;
    // Bad text in a hidden panel must not block OK. With Mean chosen and "abc" left in the time
    // constant, the loaded constant is kept and no message appears.
    if (!filter && ParseNumber(FilterTCEdit->text(), v))
        timeConstant = v;
    if (!moving && ParseNumber(WindowEdit->text(), v))
        window = v;
    if (!counter && ParseNumber(ThresholdEdit->text(), v))
        threshold = v;

    // No function chosen (one this result set lacks) keeps the old id.
    if (id >= 0)
        m_function = id;
    // m_expression serves both cases: for tfFunction it holds the typed expression, otherwise just
    // the source trace's name. InitTraceOperEdit finds the trace again by comparing that name.
    if (id != tfFunction) {
        if (!TraceComboBox->currentText().isEmpty())
            m_expression = ui::fromQ(TraceComboBox->currentText());
    } else {
        m_expression = ui::fromQ(FunctionComboBox->currentText());
    }
    m_minRange = MinRangeCheckBox->isChecked();
    m_maxRange = MaxRangeCheckBox->isChecked();
    m_meanRange = MeanRangeCheckBox->isChecked();
    m_timeConstant = timeConstant;
    m_window = window;
    m_threshold = threshold;
    // A list without a selection held a value it could not show, and that value is kept. The same
    // goes for the edge and the interval below.
    if (OrderComboBox->currentIndex() >= 0)
        m_order = OrderComboBox->currentIndex();
    if (EdgeComboBox->currentIndex() >= 0)
        m_edge = EdgeComboBox->currentIndex();
    m_regRange = RegRangeCheckBox->isChecked();
    if (range >= 0)
        m_range = range;
    m_left = left;
    m_right = right;
    // Comes last, so that the members are complete when the caller sees mrOk.
    SetModalResult(ui::mrOk);
}
