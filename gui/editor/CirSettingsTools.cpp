// The Tools pages: schematic-wide changes that act at once when their
// Execute button is pressed. Initial conditions, parameters and transforms
// travel to the components as one SCirTools request, which each element
// class applies to its own parameters.
#include "CirSettings.h"

#include "CirTools.h"
#include "CirWin.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "ElemSet.h"
#include "ElemWin.h"
#include "FormulaValue.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Param.h"
#include "ParamListFrame.h"
#include "QtText.h"
#include "Settings.h"
#include "Sheet.h"
#include "TranCurs.h"
#include "Utils.h"
#include "VarWin.h"
#include "WinSettings.h"
#include "globals.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Attachment rows keep the component's m_id under this role, and ExecuteAttachmentBtnClick uses it
// to find the component again when the button is pressed.
constexpr int kCirSettingsToolsIdRole = Qt::UserRole;

void RefreshCmpWindowCirSettingsTools()
{
    if (ElemWinForm)
        ElemWinForm->Update();
}

// The name is optional and becomes the widget's object name only when given. Plain text format
// makes Qt show characters such as "<" or "&lt;" literally, where its automatic detection could
// read them as rich text.
QLabel* NewLabelCirSettingsTools(QWidget* parent, const char* text, const char* name = nullptr)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QCheckBox* NewCheckBox(QWidget* parent, const char* name, const char* text)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QPushButton* NewPushButton(QWidget* parent, const char* name, const char* text)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// The flat, underlined "Execute" of every tool, with a glyph.
QPushButton* NewExecuteButton(QWidget* parent, const char* name)
{
    QPushButton* button = NewPushButton(parent, name, "Execute");
    button->setFlat(true);
    button->setIcon(button->style()->standardIcon(QStyle::SP_MediaPlay));
    // The font is changed on a copy, so it must be handed back with setFont or the underline would
    // not appear.
    QFont font = button->font();
    font.setUnderline(true);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    // The fixed size policy keeps the button as wide as its text in the vertical layouts;
    // otherwise it would stretch over the page.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QLineEdit* NewEditCirSettingsTools(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaximumWidth(140);
    return edit;
}

// With editable set, the items are only suggestions and the user may type another value. The
// reader must then use currentText, as DBtnClick does, and not the index.
QComboBox* NewComboBox(QWidget* parent, const char* name, std::initializer_list<const char*> items,
                       bool editable = false)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(editable);
    for (const char* item : items)
        combo->addItem(QString::fromLatin1(item));
    return combo;
}

QGroupBox* NewGroup(QWidget* parent, const char* title)
{
    auto* group = new QGroupBox(QString::fromLatin1(title), parent);
    return group;
}

// A radio group: the buttons in a titled box, their ids the item indexes.
QButtonGroup* NewRadioGroup(QGroupBox* box, const char* name, std::initializer_list<const char*> items)
{
    auto* group = new QButtonGroup(box);
    group->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(box);
    // Ids follow the order of the items from 0, so checkedId returns 1 for the second choice. The
    // renumber handlers rely on this, and reordering the items would change what they request.
    int id = 0;
    for (const char* item : items) {
        auto* button = new QRadioButton(QString::fromLatin1(item), box);
        group->addButton(button, id++);
        layout->addWidget(button);
    }
    // The first choice is preselected so that the group always has an answer. The item list must
    // not be empty, since button(0) would then be null.
    group->button(0)->setChecked(true);
    return group;
}

// An edit with its caption before and its unit after.
QHBoxLayout* EditRow(QWidget* parent, const char* caption, QLineEdit* edit, const char* unit)
{
    auto* row = new QHBoxLayout;
    QLabel* label = NewLabelCirSettingsTools(parent, caption);
    // The common minimum width lines up the edits of rows placed under each other, such as f1 and
    // f2.
    label->setMinimumWidth(40);
    row->addWidget(label);
    row->addWidget(edit);
    if (unit)
        row->addWidget(NewLabelCirSettingsTools(parent, unit));
    row->addStretch();
    return row;
}

QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    for (QWidget* b : buttons)
        row->addWidget(b);
    row->addStretch();
    return row;
}

}  // namespace

// The defaults are set last, because ResetToolsPages touches widgets from all of these pages and
// they must exist by then.
void TCirSettingsForm::CreateToolsPages()
{
    CreateCleanUpPage();
    CreateRenumberPage();
    CreateICPage();
    CreateParametersPage();
    CreateAttachmentsPage();
    CreateTransformPage();
    ResetToolsPages();
}

// ---- building the pages -----------------------------------------------------------

void TCirSettingsForm::CreateCleanUpPage()
{
    QWidget* page = CleanUpTabSheet;
    CirRWCheckBox = NewCheckBox(page, "CirRWCheckBox", "Delete unconnected wires");
    CirRCCheckBox = NewCheckBox(page, "CirRCCheckBox", "Delete unconnected components");
    CirRPCheckBox = NewCheckBox(page, "CirRPCheckBox", "Delete all drawings");
    CirCheckAllBtn = NewPushButton(page, "CirCheckAllBtn", "Check all");
    CirUncheckAllBtn = NewPushButton(page, "CirUncheckAllBtn", "Uncheck all");
    CirBtn = NewExecuteButton(page, "CirBtn");
    auto* layout = new QVBoxLayout(page);
    // The page lists wires, components and drawings in this order, while CirBtnClick passes
    // components first. Keep the two apart when adding a choice.
    for (QWidget* w : {CirRWCheckBox, CirRCCheckBox, CirRPCheckBox})
        layout->addWidget(w);
    layout->addSpacing(8);
    layout->addLayout(ButtonRow({CirCheckAllBtn, CirUncheckAllBtn}));
    layout->addSpacing(8);
    layout->addWidget(CirBtn);
    layout->addStretch();
    // The two buttons share one handler: 1 checks all boxes and 0 unchecks them. The IC and
    // attachment pages use the same convention.
    ui::OnClick(CirCheckAllBtn, [this] { CirCheckAllBtnClick(1); });
    ui::OnClick(CirUncheckAllBtn, [this] { CirCheckAllBtnClick(0); });
    ui::OnClick(CirBtn, [this] { CirBtnClick(); });
}

void TCirSettingsForm::CreateRenumberPage()
{
    QWidget* page = RenumberTabSheet;
    QGroupBox* order = NewGroup(page, " Order ");
    RenumberOrderRadioGroup = NewRadioGroup(order, "RenumberOrderRadioGroup",
                                            {"Left to Right, then Top to Bottom", "Top to Bottom, then Left to Right"});
    QGroupBox* names = NewGroup(page, " Names ");
    RenumberNamesRadioGroup =
        NewRadioGroup(names, "RenumberNamesRadioGroup", {"All (numerical and text)", "Numerical names only"});
    auto* example = new QFrame(page);
    example->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(example);
    grid->setHorizontalSpacing(24);
    // The nine labels fill a 3 by 3 grid row by row: index 5 lands in row 1, column 2. The example
    // table in RenumberChanged is laid out in the same order.
    for (int i = 0; i < 9; ++i) {
        const std::string name = "LabelR" + std::to_string(i + 1);
        LabelR[i] = NewLabelCirSettingsTools(example, "", name.c_str());
        LabelR[i]->setAlignment(Qt::AlignCenter);
        LabelR[i]->setMinimumWidth(36);
        grid->addWidget(LabelR[i], i / 3, i % 3);
    }
    RenumberBtn = NewExecuteButton(page, "RenumberBtn");
    auto* choices = new QVBoxLayout;
    choices->addWidget(order);
    choices->addWidget(names);
    auto* top = new QHBoxLayout;
    top->addLayout(choices, 1);
    top->addWidget(example, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addWidget(RenumberBtn);
    layout->addStretch();
    for (QButtonGroup* g : {RenumberOrderRadioGroup, RenumberNamesRadioGroup})
        ui::Connect(g, &QButtonGroup::idClicked, this, [this] { RenumberChanged(); });
    ui::OnClick(RenumberBtn, [this] { RenumberBtnClick(); });
    // The labels were created empty. Preselecting the first radio buttons does not emit idClicked,
    // which reports user clicks only, so the example is filled in here by hand.
    RenumberChanged();
}

void TCirSettingsForm::CreateICPage()
{
    QWidget* page = ICTabSheet;
    ICCCheckBox = NewCheckBox(page, "ICCCheckBox", "Set capacitors to");
    // The order of the entries matters: ICBtnClick sends the index of the chosen entry, not its
    // text. For capacitors, 0 asks for no IC and 1 for 0 V.
    ICCComboBox = NewComboBox(page, "ICCComboBox", {"empty (no IC)", "0 V"});
    ICLCheckBox = NewCheckBox(page, "ICLCheckBox", "Set inductors to");
    ICLComboBox = NewComboBox(page, "ICLComboBox", {"empty (no IC)", "0 A"});
    ICOCheckBox = NewCheckBox(page, "ICOCheckBox", "Set amplifiers to");
    ICOComboBox = NewComboBox(page, "ICOComboBox", {"empty (no IC)", "0 V"});
    ICDCheckBox = NewCheckBox(page, "ICDCheckBox", "Set diodes to ");
    ICDComboBox = NewComboBox(page, "ICDComboBox", {"Off", "On"});
    ICSCheckBox = NewCheckBox(page, "ICSCheckBox", "Set switches to ");
    ICSComboBox = NewComboBox(page, "ICSComboBox", {"Off", "On"});
    ICFCheckBox = NewCheckBox(page, "ICFCheckBox", "Set function outputs to 0");
    ICSSCheckBox = NewCheckBox(page, "ICSSCheckBox", "Clear subcircuits IC");
    ICCodeCheckBox = NewCheckBox(page, "ICCodeCheckBox", "Clear C-code and DLL IC");
    ICDelayCheckBox = NewCheckBox(page, "ICDelayCheckBox", "Set \"Delay\" of labels, sources, switches,");
    QLabel* delayLine = NewLabelCirSettingsTools(page, "and logic generatior to 0", "Label14");
    ICCheckAllBtn = NewPushButton(page, "ICCheckAllBtn", "Check all");
    ICUncheckAllBtn = NewPushButton(page, "ICUncheckAllBtn", "Uncheck all");
    ICBtn = NewExecuteButton(page, "ICBtn");

    auto* pairs = new QGridLayout;
    int row = 0;
    // Each check box shares a grid row with its combo box. The check says whether that kind of
    // element is changed at all, and the combo says what it is set to.
    for (auto [box, combo] : {std::pair{ICCCheckBox, ICCComboBox}, std::pair{ICLCheckBox, ICLComboBox},
                              std::pair{ICOCheckBox, ICOComboBox}, std::pair{ICDCheckBox, ICDComboBox},
                              std::pair{ICSCheckBox, ICSComboBox}}) {
        pairs->addWidget(box, row, 0);
        pairs->addWidget(combo, row, 1);
        ++row;
    }
    pairs->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(pairs);
    for (QWidget* w : {ICFCheckBox, ICSSCheckBox, ICCodeCheckBox, ICDelayCheckBox})
        layout->addWidget(w);
    // The second line of the delay box's text, under its text.
    delayLine->setContentsMargins(ICDelayCheckBox->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4, 0, 0, 0);
    layout->addWidget(delayLine);
    layout->addSpacing(8);
    layout->addLayout(ButtonRow({ICCheckAllBtn, ICUncheckAllBtn}));
    layout->addSpacing(8);
    layout->addWidget(ICBtn);
    layout->addStretch();
    ui::OnClick(ICCheckAllBtn, [this] { ICCheckAllBtnClick(1); });
    ui::OnClick(ICUncheckAllBtn, [this] { ICCheckAllBtnClick(0); });
    ui::OnClick(ICBtn, [this] { ICBtnClick(); });
}

void TCirSettingsForm::CreateParametersPage()
{
    QWidget* page = ParametersTabSheet;
    QGroupBox* diodes = NewGroup(page, " Set diodes ");
    DVdCheckBox = NewCheckBox(diodes, "DVdCheckBox", "Diodes Vd");
    TVbeCheckBox = NewCheckBox(diodes, "TVbeCheckBox", "Transistors Vbe");
    // Editable, so any voltage can be typed besides the four offered. The text is parsed only when
    // Execute is pressed.
    DVdComboBox = NewComboBox(diodes, "DVdComboBox", {"0", "0.5", "0.7", "1.0"}, true);
    DVdComboBox->setMaximumWidth(140);
    DBtn = NewExecuteButton(diodes, "DBtn");
    auto* diodeRow = new QHBoxLayout;
    diodeRow->addWidget(DVdComboBox);
    diodeRow->addWidget(NewLabelCirSettingsTools(diodes, "V"));
    diodeRow->addSpacing(16);
    diodeRow->addWidget(DBtn);
    diodeRow->addStretch();
    auto* diodeLayout = new QVBoxLayout(diodes);
    diodeLayout->addLayout(ButtonRow({DVdCheckBox, TVbeCheckBox}));
    diodeLayout->addLayout(diodeRow);

    QGroupBox* period = NewGroup(page, " Set period of Sin/Pulse/Clock models ");
    SSPCheckBox = NewCheckBox(period, "SSPCheckBox", "Sin sources");
    PSPCheckBox = NewCheckBox(period, "PSPCheckBox", "Pulse sources");
    PSSPCheckBox = NewCheckBox(period, "PSSPCheckBox", "Switches");
    LGSPCheckBox = NewCheckBox(period, "LGSPCheckBox", "Logic generators");
    PeriodEdit = NewEditCirSettingsTools(period, "PeriodEdit");
    PeriodBtn = NewExecuteButton(period, "PeriodBtn");
    auto* periodGrid = new QGridLayout;
    periodGrid->addWidget(SSPCheckBox, 0, 0);
    periodGrid->addWidget(PSPCheckBox, 1, 0);
    periodGrid->addWidget(PSSPCheckBox, 0, 1);
    periodGrid->addWidget(LGSPCheckBox, 1, 1);
    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(PeriodEdit);
    periodRow->addWidget(NewLabelCirSettingsTools(period, "s"));
    periodRow->addStretch();
    auto* periodLayout = new QVBoxLayout(period);
    periodLayout->addLayout(periodGrid);
    periodLayout->addLayout(periodRow);
    // The row already holds the edit at 0, the unit at 1 and the stretch at 2. The gap goes in at
    // 2 and the button at 3, which pushes the stretch to the end and keeps everything to the left.
    periodRow->insertSpacing(2, 16);
    periodRow->insertWidget(3, PeriodBtn);
    periodLayout->addWidget(NewLabelCirSettingsTools(period, "Width, slopes, and delay will change"));
    periodLayout->addWidget(NewLabelCirSettingsTools(period, "proportionally to period"));

    QGroupBox* formulas = NewGroup(page, " Formulas ");
    ClearFormulasCheckBox = NewCheckBox(formulas, "ClearFormulasCheckBox", "Replace all formulas with values");
    ClearFormulasBtn = NewExecuteButton(formulas, "ClearFormulasBtn");
    auto* formulasLayout = new QHBoxLayout(formulas);
    formulasLayout->addWidget(ClearFormulasCheckBox);
    formulasLayout->addSpacing(16);
    formulasLayout->addWidget(ClearFormulasBtn);
    formulasLayout->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(diodes);
    layout->addWidget(period);
    layout->addWidget(formulas);
    layout->addStretch();
    ui::OnClick(DBtn, [this] { DBtnClick(); });
    ui::OnClick(PeriodBtn, [this] { PeriodBtnClick(); });
    ui::OnClick(ClearFormulasBtn, [this] { ClearFormulasBtnClick(); });
}

void TCirSettingsForm::CreateAttachmentsPage()
{
    QWidget* page = AttachmentsTabSheet;
    QLabel* hint = NewLabelCirSettingsTools(page, "Check to attach a file, uncheck to remove attachment");
    AttachmentsListView = new QTreeWidget(page);
    AttachmentsListView->setObjectName(QStringLiteral("AttachmentsListView"));
    AttachmentsListView->setColumnCount(4);
    AttachmentsListView->setHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Model"), QStringLiteral("File")});
    AttachmentsListView->setRootIsDecorated(false);
    AttachmentsListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only the texts are locked against editing. The check boxes still work, but a change there is
    // just a mark: nothing happens to a component until Execute is pressed.
    AttachmentsListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AttachmentsListView->setAllColumnsShowFocus(true);
    CheckAllAttachmentBtn = NewPushButton(page, "CheckAllAttachmentBtn", "Check all");
    UncheckAllAttachmentBtn = NewPushButton(page, "UncheckAllAttachmentBtn", "Uncheck all");
    AttachmentsSaveCheckBox =
        NewCheckBox(page, "AttachmentsSaveCheckBox", "When removing attachment, save to file");
    ExecuteAttachmentBtn = NewExecuteButton(page, "ExecuteAttachmentBtn");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(hint);
    layout->addWidget(AttachmentsListView, 1);
    layout->addLayout(ButtonRow({CheckAllAttachmentBtn, UncheckAllAttachmentBtn}));
    layout->addWidget(AttachmentsSaveCheckBox);
    layout->addWidget(ExecuteAttachmentBtn);
    ui::OnClick(CheckAllAttachmentBtn, [this] { CheckAllAttachmentBtnClick(1); });
    ui::OnClick(UncheckAllAttachmentBtn, [this] { CheckAllAttachmentBtnClick(0); });
    ui::OnClick(ExecuteAttachmentBtn, [this] { ExecuteAttachmentBtnClick(); });
}

void TCirSettingsForm::CreateTransformPage()
{
    QWidget* page = TransformTabSheet;
    QGroupBox* freq = NewGroup(page, " Frequency ");
    f1Edit = NewEditCirSettingsTools(freq, "f1Edit");
    f2Edit = NewEditCirSettingsTools(freq, "f2Edit");
    // The three choices exclude each other without a button group because they share one parent
    // widget. With f1 = 1 and f2 = 10 this one divides C and L by 10, so both R*C and sqrt(L*C)
    // shrink tenfold and the response moves up tenfold.
    RRadioButton = new QRadioButton(QStringLiteral("R = const,  C -> C * f1/f2,   L -> L * f1/f2"), freq);
    RRadioButton->setObjectName(QStringLiteral("RRadioButton"));
    // For the same tenfold shift with C kept, R is divided by 10 and L by 100, so R*C, L/R and
    // sqrt(L*C) all shrink by 10.
    CRadioButton = new QRadioButton(QStringLiteral("C = const,  R -> R * f1/f2,   L -> L * (f1/f2)^2"), freq);
    CRadioButton->setObjectName(QStringLiteral("CRadioButton"));
    // With L kept, R grows by 10 and C is divided by 100, which again makes R*C, L/R and sqrt(L*C)
    // ten times smaller.
    LRadioButton = new QRadioButton(QStringLiteral("L = const,  R -> R * f2/f1,   C -> C * (f1/f2)^2"), freq);
    LRadioButton->setObjectName(QStringLiteral("LRadioButton"));
    FreqBtn = NewExecuteButton(freq, "FreqBtn");
    auto* freqLayout = new QVBoxLayout(freq);
    freqLayout->addLayout(EditRow(freq, "f1", f1Edit, "Hz"));
    freqLayout->addLayout(EditRow(freq, "f2", f2Edit, "Hz"));
    for (QWidget* w : {RRadioButton, CRadioButton, LRadioButton})
        freqLayout->addWidget(w);
    freqLayout->addWidget(NewLabelCirSettingsTools(freq, "Only R, C, and L models will change"));
    freqLayout->addWidget(FreqBtn);

    QGroupBox* imp = NewGroup(page, " Impedance ");
    r1Edit = NewEditCirSettingsTools(imp, "r1Edit");
    r2Edit = NewEditCirSettingsTools(imp, "r2Edit");
    ImpedanceBtn = NewExecuteButton(imp, "ImpedanceBtn");
    auto* impLayout = new QVBoxLayout(imp);
    impLayout->addLayout(EditRow(imp, "r1", r1Edit, "Ohm"));
    impLayout->addLayout(EditRow(imp, "r2", r2Edit, "Ohm"));
    impLayout->addWidget(ImpedanceBtn);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(freq);
    layout->addWidget(imp);
    layout->addStretch();
    ui::OnClick(FreqBtn, [this] { FreqBtnClick(); });
    ui::OnClick(ImpedanceBtn, [this] { ImpedanceBtnClick(); });
}

// ---- showing ------------------------------------------------------------------------

void TCirSettingsForm::ResetToolsPages()
{
    // Drawings are left out by default, so a plain Execute removes only unconnected wires and
    // components.
    CirRWCheckBox->setChecked(true);
    CirRCCheckBox->setChecked(true);
    CirRPCheckBox->setChecked(false);
    for (QComboBox* combo : {ICCComboBox, ICLComboBox, ICOComboBox, ICDComboBox, ICSComboBox})
        combo->setCurrentIndex(0);
    for (QCheckBox* box : {ICCCheckBox, ICLCheckBox, ICOCheckBox, ICDCheckBox, ICSCheckBox, ICFCheckBox,
                           ICSSCheckBox, ICCodeCheckBox})
        box->setChecked(true);
    // The delay box is the only one of the IC page's check boxes that starts unchecked. Check all
    // turns it on as well.
    ICDelayCheckBox->setChecked(false);
    DVdCheckBox->setChecked(false);
    TVbeCheckBox->setChecked(false);
    DVdComboBox->setCurrentText(QStringLiteral("0"));
    for (QCheckBox* box : {SSPCheckBox, PSPCheckBox, PSSPCheckBox, LGSPCheckBox})
        box->setChecked(false);
    PeriodEdit->setText(QStringLiteral("1"));
    ClearFormulasCheckBox->setChecked(true);
    AttachmentsSaveCheckBox->setChecked(true);
    // Checking one radio button unchecks the other two, as they share a parent.
    RRadioButton->setChecked(true);
    // Equal resistances give a ratio of 1, so values must be entered before the impedance
    // transform has anything to scale. The frequencies below start from the same neutral 1 and 1.
    r1Edit->setText(QStringLiteral("1"));
    r2Edit->setText(QStringLiteral("1"));
    // With the AC cursors shown, the transform goes from the other cursor's
    // frequency to the active one's.
    AnsiString f1 = "1", f2 = "1";
    // Each pointer is tested before it is used, and the short-circuit order matters. If one is
    // missing or the cursors are hidden, both frequencies keep the default of 1.
    if (m_doc && m_doc->m_freqSettings && m_doc->m_freqSettings->m_cursors && m_doc->m_freqGuiTran) {
        const CGuiTran* view = m_doc->m_freqGuiTran;
        // When the first cursor is not active, the second is taken as the active one. With the
        // first active at 10 kHz and the second at 1 kHz, f1 becomes 1 kHz and f2 10 kHz, a shift
        // up by ten.
        const bool firstActive = view->m_cursor1->m_active;
        const CTranCurs* active = firstActive ? view->m_cursor1 : view->m_cursor2;
        const CTranCurs* other = firstActive ? view->m_cursor2 : view->m_cursor1;
        f2 = sprintf3(active->m_pos, 8);
        f1 = sprintf3(other->m_pos, 8);
    }
    f1Edit->setText(ui::toQ(f1));
    f2Edit->setText(ui::toQ(f2));
    // The attachment button is enabled here with the others, but UpdateAttachmentsList sets it
    // again according to whether the list has rows.
    for (QPushButton* b : {CirBtn, ClearFormulasBtn, RenumberBtn, ICBtn, DBtn, PeriodBtn, FreqBtn, ImpedanceBtn,
                           ExecuteAttachmentBtn})
        b->setEnabled(true);
}

// Only these two pages have content to work out anew: the renumber example follows its radio
// buttons and the attachment list follows the document. For other pages nothing is done.
void TCirSettingsForm::UpdateToolsPage(QWidget* page)
{
    if (page == RenumberTabSheet)
        RenumberChanged();
    else if (page == AttachmentsTabSheet)
        UpdateAttachmentsList();
}

// Last step shared by the diode, period, frequency and impedance tools, which check their input
// before they fill a request. Initial conditions do not come through here, as ICBtnClick walks the
// components itself.
void TCirSettingsForm::ExecuteTools(SCirTools* request)
{
    if (!m_doc || !request)
        return;
    m_doc->ExecuteCirTools(request);
    RefreshCmpWindowCirSettingsTools();
}

// On failure the parser's message is shown at once, so callers just return. Those that read two
// numbers chain the calls with ||, so a bad first number gives one message and the second is not
// parsed.
bool TCirSettingsForm::ReadToolNumber(const AnsiString& text, double& value)
{
    if (indig(text, value))
        return true;
    Err("Error", m_global_errstr);
    return false;
}

// ---- Clean up -----------------------------------------------------------------------

void TCirSettingsForm::CirCheckAllBtnClick(int tag)
{
    for (QCheckBox* box : {CirRWCheckBox, CirRCCheckBox, CirRPCheckBox})
        box->setChecked(tag == 1);
}

void TCirSettingsForm::CirBtnClick()
{
    if (!m_doc)
        return;
    // The step is opened once before the loop, so the clean-up of all sheets belongs to one undo
    // step.
    m_doc->StartUndo();
    // Sheets that come back null are skipped. The flags are passed as components, wires, drawings,
    // which differs from the order of the boxes on the page.
    for (int i = 0; i < m_doc->GetSheetCount(); ++i)
        if (CSheet* sheet = m_doc->GetSheet(i))
            sheet->CleanUp(CirRCCheckBox->isChecked(), CirRWCheckBox->isChecked(), CirRPCheckBox->isChecked());
    m_doc->CleanUndo();
    RefreshCmpWindowCirSettingsTools();
    if (m_doc->m_cirWin)
        m_doc->m_cirWin->DrawCir();
    m_doc->Modified();
    m_doc->SetTranContMode(4);
}

// ---- Renumber -----------------------------------------------------------------------

void TCirSettingsForm::RenumberChanged()
{
    // One row for each pair of choices, each read as the 3 by 3 grid from left to right. In the
    // rows for numerical names only, Rin and Rout keep their text names and the numbers run 1 to 7
    // around them.
    static const char* const kExamples[4][9] = {
        {"R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9"},
        {"R1", "R4", "R7", "R2", "R5", "R8", "R3", "R6", "R9"},
        {"Rin", "R1", "R2", "R3", "R4", "Rout", "R5", "R6", "R7"},
        {"Rin", "R3", "R6", "R1", "R4", "Rout", "R2", "R5", "R7"},
    };
    // Anything but id 1 counts as the first choice, including the -1 that checkedId returns when
    // nothing is checked. The table index therefore stays within 0 to 3.
    const int order = RenumberOrderRadioGroup->checkedId() == 1 ? 1 : 0;
    const int names = RenumberNamesRadioGroup->checkedId() == 1 ? 1 : 0;
    // The names choice picks the pair of rows and the order picks within it. Numerical names only
    // with top to bottom gives 1 * 2 + 1 = 3, the last row.
    for (int i = 0; i < 9; ++i)
        LabelR[i]->setText(QString::fromLatin1(kExamples[names * 2 + order][i]));
}

void TCirSettingsForm::RenumberBtnClick()
{
    if (!m_doc)
        return;
    // The choices are read exactly as in RenumberChanged, so the example on the page matches what
    // is requested here. Change both together.
    const int order = RenumberOrderRadioGroup->checkedId() == 1 ? 1 : 0;
    const int names = RenumberNamesRadioGroup->checkedId() == 1 ? 1 : 0;
    m_doc->Renumber(order, names, nullptr, AnsiString());
    // Component names also appear in the variable list, the trace names and the AC source choice.
    // Each of these windows may not exist, so each is tested before it is refreshed.
    if (VarWinForm)
        VarWinForm->UpdateVarList();
    RefreshCmpWindowCirSettingsTools();
    if (SettingsForm) {
        SettingsForm->UpdateTraceNames();
        SettingsForm->UpdateACSource();
        SettingsForm->UpdateActive();
    }
    if (m_doc->m_cirWin)
        m_doc->m_cirWin->DrawCir();
    m_doc->SetTranContMode(4);
}

// ---- Initial Conditions ---------------------------------------------------------------

void TCirSettingsForm::ICCheckAllBtnClick(int tag)
{
    for (QCheckBox* box : {ICCCheckBox, ICLCheckBox, ICOCheckBox, ICDCheckBox, ICSCheckBox, ICFCheckBox,
                           ICSSCheckBox, ICCodeCheckBox, ICDelayCheckBox})
        box->setChecked(tag == 1);
}

// Builds one request from the check boxes and hands it to the components one by one. Subcircuits
// are treated here directly, and the other components apply the request through their own
// CirTools.
void TCirSettingsForm::ICBtnClick()
{
    if (!m_doc)
        return;
    SCirTools request;
    // The code names the kind of request: 1 for initial conditions, 2 for junction voltages, 3 for
    // the period, 4 for frequency and 5 for impedance. Each handler fills only the fields that
    // belong to its kind.
    request.code = 1;
    // An unchecked box gives -1, which leaves that kind of element alone. A checked one gives the
    // combo index: capacitors checked with "0 V" chosen give 1, with "empty (no IC)" 0.
    auto choice = [](QCheckBox* box, QComboBox* combo) { return box->isChecked() ? combo->currentIndex() : -1; };
    // These boxes have no combo beside them, so there are just two results: 0 to act and -1 to
    // leave alone. The subcircuit test in the loop below compares with 0 for this reason.
    auto act = [](QCheckBox* box) { return box->isChecked() ? 0 : -1; };
    request.capacitors = choice(ICCCheckBox, ICCComboBox);
    request.inductors = choice(ICLCheckBox, ICLComboBox);
    request.amplifiers = choice(ICOCheckBox, ICOComboBox);
    request.diodes = choice(ICDCheckBox, ICDComboBox);
    request.switches = choice(ICSCheckBox, ICSComboBox);
    request.functions = act(ICFCheckBox);
    request.subcircuits = act(ICSSCheckBox);
    request.codeDll = act(ICCodeCheckBox);
    request.delay = act(ICDelayCheckBox);
    CCmps* cmps = m_doc->m_doc->m_cmps;
    for (int i = 0; i < cmps->GetCount(); ++i) {
        CCmp* cmp = cmps->GetAt(i);
        // A subcircuit keeps its initial conditions as text in m_subcir, so clearing them means
        // emptying that string. CirTools is not called for it, whether or not the box is checked.
        if (cmp->m_model == mn_SubCir) {
            if (request.subcircuits == 0)
                cmp->m_subcir.m_ic = AnsiString();
        } else {
            cmp->CirTools(&request);
        }
    }
    RefreshCmpWindowCirSettingsTools();
    m_doc->Modified();
}

// ---- Parameters -----------------------------------------------------------------------

void TCirSettingsForm::DBtnClick()
{
    // The document test stands first, so without a document the text is not parsed and no message
    // appears.
    double voltage = 0;
    if (!m_doc || !ReadToolNumber(ui::fromQ(DVdComboBox->currentText()), voltage))
        return;
    // An infinite voltage would reach every diode's and transistor's model.
    if (!std::isfinite(voltage)) {
        Err("", "Infinite value not allowed");
        return;
    }
    SCirTools request;
    request.code = 2;
    // The two flags are independent, and one voltage serves both diodes and transistors. Zero and
    // negative values pass, since only values that are not finite are refused.
    request.setVd = DVdCheckBox->isChecked();
    request.setVbe = TVbeCheckBox->isChecked();
    request.voltage = voltage;
    ExecuteTools(&request);
}

// Text that cannot be read and values that are not finite are reported, while zero and negative
// periods end silently. Only a finite, positive period reaches the components, which matters
// because the other times of a waveform are to follow it in proportion.
void TCirSettingsForm::PeriodBtnClick()
{
    double period = 0;
    if (!m_doc || !ReadToolNumber(ui::fromQ(PeriodEdit->text()), period))
        return;
    if (!std::isfinite(period)) {
        Err("", "Infinite value not allowed");
        return;
    }
    // No waveform has a period of zero or less: ignored, as f <= 0 is.
    if (period <= 0)
        return;
    SCirTools request;
    request.code = 3;
    request.sineSources = SSPCheckBox->isChecked();
    request.pulseSources = PSPCheckBox->isChecked();
    request.periodSwitches = PSSPCheckBox->isChecked();
    request.logicGenerators = LGSPCheckBox->isChecked();
    request.period = period;
    ExecuteTools(&request);
}

// Works within an undo step its caller has opened, so it must be called between StartUndo and
// CleanUndo. A null component or one without parameters is passed over.
void TCirSettingsForm::ClearFormulas(CCmp* cmp)
{
    // The rows are shared by all components of a type: used at once.
    CParam* params = cmp ? cmp->GetParamsList() : nullptr;
    if (!params)
        return;
    // The list has no count: the row with a null m_name ends it.
    for (CParam* p = params; p->m_name; ++p) {
        // The kind must be tested before the cast below, because m_ptr points to a CFormula only
        // in formula rows.
        if (p->m_kind != pkFormula || !p->m_ptr)
            continue;
        // Recorded before the formula is cleared, while the parameter still holds it.
        m_doc->AddUndo("param_cmp", cmp, p);
        static_cast<CFormula*>(p->m_ptr)->ClearFormula();
    }
}

void TCirSettingsForm::ClearFormulasBtnClick()
{
    // The check box acts as a second consent: with it unchecked, Execute does nothing.
    if (!m_doc || !ClearFormulasCheckBox->isChecked())
        return;
    m_doc->StartUndo();
    CCmps* cmps = m_doc->m_doc->m_cmps;
    for (int i = 0; i < cmps->GetCount(); ++i)
        ClearFormulas(cmps->GetAt(i));
    m_doc->CleanUndo();
    // Open parameter lists may still show formulas that are gone, so they are refreshed. Hidden
    // windows are skipped.
    if (ElemWinForm && ElemWinForm->isVisible() && ElemWinForm->ParamFrame)
        ElemWinForm->ParamFrame->UpdateParams();
    if (VarWinForm && VarWinForm->isVisible() && VarWinForm->ParamFrame)
        VarWinForm->ParamFrame->UpdateParams();
    m_doc->Modified();
    m_doc->SetTranContMode(4);
}

// ---- Transform ------------------------------------------------------------------------

void TCirSettingsForm::FreqBtnClick()
{
    double f1 = 0, f2 = 0;
    if (!m_doc || !ReadToolNumber(ui::fromQ(f1Edit->text()), f1) || !ReadToolNumber(ui::fromQ(f2Edit->text()), f2))
        return;
    if (std::isinf(f1) || std::isinf(f2)) {
        Err("", "Infinite frequency");
        return;
    }
    // Written as a negated comparison so that NaN is turned away too: it passes the isinf test
    // above, but NaN > 0 is false. It also keeps zero out of the division below.
    if (!(f1 > 0) || !(f2 > 0))
        return;
    SCirTools request;
    request.code = 4;
    // The number tells which element keeps its value: 1 for R, 2 for C and 3 for L. L is the
    // fallback when neither of the other two buttons is checked.
    request.constant = RRadioButton->isChecked() ? 1 : CRadioButton->isChecked() ? 2 : 3;
    // The ratio is new over old: 1 kHz to 10 kHz gives 10. The captions on the page use f1/f2, the
    // inverse of this number, so mind the direction when applying it.
    request.freqRatio = f2 / f1;
    ExecuteTools(&request);
}

void TCirSettingsForm::ImpedanceBtnClick()
{
    double r1 = 0, r2 = 0;
    if (!m_doc || !ReadToolNumber(ui::fromQ(r1Edit->text()), r1) || !ReadToolNumber(ui::fromQ(r2Edit->text()), r2))
        return;
    if (std::isinf(r1) || std::isinf(r2)) {
        Err("", "Infinite value not allowed");
        return;
    }
    // Catches zero, negative values and NaN in the same way as the frequency tool, so the division
    // below gets a positive divisor.
    if (!(r1 > 0) || !(r2 > 0))
        return;
    SCirTools request;
    request.code = 5;
    // New over old again: going from 50 to 75 Ohm gives 1.5.
    request.impRatio = r2 / r1;
    ExecuteTools(&request);
}

// ---- Attachments ----------------------------------------------------------------------

void TCirSettingsForm::UpdateAttachmentsList()
{
    // The list is emptied even without a document, so no rows of an earlier one remain and the
    // button at the end is disabled.
    AttachmentsListView->clear();
    if (m_doc) {
        CCmps* cmps = m_doc->m_doc->m_cmps;
        QList<QTreeWidgetItem*> rows;
        for (int i = 0; i < cmps->GetCount(); ++i) {
            CCmp* cmp = cmps->GetAt(i);
            if (cmp->IsProtected() || !cmp->CanAttach())
                continue;
            const AnsiString file = m_doc->GetCmpFileName(cmp, false);
            // A DLL component without a file name has nothing to attach and is left out. Other
            // attachable components are listed even when their file column is empty.
            if (cmp->m_model == mn_DLL && file.IsEmpty())
                continue;
            const SElemModel* model = cmp->GetModel();
            auto* row = new QTreeWidgetItem;
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            row->setText(0, ui::toQ(cmp->m_name));
            // Type and description may both be null, in which case the cell stays empty. Line
            // breaks and runs of spaces in a description are folded into single spaces so that it
            // fits one row.
            row->setText(1, ui::toQ(AnsiString(cmp->m_type && cmp->m_type->descr ? cmp->m_type->descr : ""))
                                .simplified());
            row->setText(2, ui::toQ(AnsiString(model && model->name ? model->name : "")));
            row->setText(3, ui::toQ(file));
            row->setData(0, kCirSettingsToolsIdRole, cmp->m_id);
            // The check starts out showing whether the component has an attachment now.
            // ExecuteAttachmentBtnClick later compares the two again to find what the user
            // changed.
            row->setCheckState(0, cmp->m_attachment.IsEmpty() ? Qt::Unchecked : Qt::Checked);
            rows.append(row);
        }
        AttachmentsListView->addTopLevelItems(rows);
        for (int c = 0; c < 4; ++c)
            AttachmentsListView->resizeColumnToContents(c);
    }
    ExecuteAttachmentBtn->setEnabled(AttachmentsListView->topLevelItemCount() > 0);
}

// Changes only the marks in the list. Files and components stay untouched until Execute is pressed
// and confirmed.
void TCirSettingsForm::CheckAllAttachmentBtnClick(int tag)
{
    for (int i = 0; i < AttachmentsListView->topLevelItemCount(); ++i)
        AttachmentsListView->topLevelItem(i)->setCheckState(0, tag == 1 ? Qt::Checked : Qt::Unchecked);
}

void TCirSettingsForm::ExecuteAttachmentBtnClick()
{
    if (!m_doc ||
        !Ask("", "Do you want to attach file(s), or remove attachment(s) according to checkbox selection?"))
        return;
    for (int i = 0; i < AttachmentsListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = AttachmentsListView->topLevelItem(i);
        // The component is looked up by its id, and a row whose component no longer exists is
        // skipped below.
        CCmp* cmp = m_doc->m_doc->m_cmps->GetCmp(row->data(0, kCirSettingsToolsIdRole).toInt());
        // Rows whose check agrees with the present state are skipped. The call below is not told
        // whether to attach or remove, so only rows that differ may reach it: checked without an
        // attachment, or unchecked with one.
        if (!cmp || (row->checkState(0) == Qt::Checked) == !cmp->m_attachment.IsEmpty())
            continue;
        m_doc->AttachmentExecute(cmp, false, AttachmentsSaveCheckBox->isChecked());
        RefreshCmpWindowCirSettingsTools();
    }
    m_doc->Modified();
}
