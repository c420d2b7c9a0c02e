// The Scope page's panels of the scope window: analog and digital
// channels, buses, segments and fast frames. Each edit goes to the
// instrument at once and the instrument's reply is what is kept; without
// an instrument the panels prepare the settings locally.

#include "Scope.h"

#include "FlagHold.h"
#include "Guard.h"
#include "QtText.h"
#include "ScopeCommands.h"
#include "ScopeSamples.h"

#include <QComboBox>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

template <typename T>
T* PanelControl(T* control, const char* name)
{
    // The names are more than decoration: BusSelect finds the caption "BusPositionLabel" by its
    // name, so a name changed here has to change there as well.
    control->setObjectName(QString::fromUtf8(name));
    return control;
}

QListWidget* NewPanelCheckList(QWidget* parent, const char* name)
{
    auto* list = PanelControl(new QListWidget(parent), name);
    list->setMinimumWidth(150);
    return list;
}

QLineEdit* NewPanelEdit(QWidget* parent, const char* name)
{
    return PanelControl(new QLineEdit(parent), name);
}

QLabel* NewPanelLabel(QWidget* parent, const char* name, const char* text)
{
    return PanelControl(new QLabel(QString::fromUtf8(text), parent), name);
}

// "Check all" and "Uncheck all" under a list.
QHBoxLayout* PanelAllRow(QWidget* parent, const char* all, const char* none, QPushButton*& on, QPushButton*& off)
{
    // The buttons go back through on and off for the caller to connect. The returned row has no
    // parent yet; the caller's addLayout takes it over.
    on = PanelControl(new QPushButton(QStringLiteral("Check all"), parent), all);
    off = PanelControl(new QPushButton(QStringLiteral("Uncheck all"), parent), none);
    for (QPushButton* b : {on, off}) {
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("color: navy; text-decoration: underline;"));
    }
    auto* row = new QHBoxLayout;
    row->addWidget(on);
    row->addWidget(off);
    row->addStretch(1);
    return row;
}

int PanelRow(const QListWidget* list)
{
    return list->currentRow();
}

AnsiString PanelText(const QLineEdit* edit)
{
    return ui::fromQ(edit->text());
}

AnsiString PanelNumber(long long n)
{
    return AnsiString(n);
}

}  // namespace

// Builds the controls of the five pages and ties them to their handlers. The tab sheets must exist
// already, since they are the parents. The signals fall in two groups: clicked, returnPressed,
// itemClicked and activated come from the user, while currentRowChanged, itemChanged and
// currentIndexChanged also fire when the program changes a control. For the second group, code
// that refills a list or a box holds m_updating, and the lambda or the handler tests it.
void TScopeForm::BuildChannelPages()
{
    // ---- analog ----
    AnalogCheckListBox = NewPanelCheckList(AnalogTabSheet, "AnalogCheckListBox");
    AnalogGroupBox = PanelControl(new QGroupBox(AnalogTabSheet), "AnalogGroupBox");
    AnalogLabelLabel = NewPanelLabel(AnalogGroupBox, "AnalogLabelLabel", "Label");
    AnalogLabelEdit = NewPanelEdit(AnalogGroupBox, "AnalogLabelEdit");
    AnalogScaleLabel = NewPanelLabel(AnalogGroupBox, "AnalogScaleLabel", "Scale");
    AnalogScaleEdit = NewPanelEdit(AnalogGroupBox, "AnalogScaleEdit");
    AnalogOffsetLabel = NewPanelLabel(AnalogGroupBox, "AnalogOffsetLabel", "Offset");
    AnalogOffsetEdit = NewPanelEdit(AnalogGroupBox, "AnalogOffsetEdit");
    AnalogColorPanel = NewPanelLabel(AnalogGroupBox, "AnalogColorPanel", "");
    AnalogColorPanel->setFixedSize(40, 16);
    AnalogColorPanel->setAutoFillBackground(true);
    auto* group = new QGridLayout(AnalogGroupBox);
    group->addWidget(AnalogLabelLabel, 0, 0);
    group->addWidget(AnalogLabelEdit, 0, 1);
    group->addWidget(AnalogScaleLabel, 1, 0);
    group->addWidget(AnalogScaleEdit, 1, 1);
    group->addWidget(AnalogOffsetLabel, 2, 0);
    group->addWidget(AnalogOffsetEdit, 2, 1);
    group->addWidget(AnalogColorPanel, 3, 1);
    ShowLabelsCheckBox = PanelControl(new QCheckBox(QStringLiteral("Show labels"), AnalogTabSheet),
                                      "ShowLabelsCheckBox");
    auto* analog = new QGridLayout(AnalogTabSheet);
    analog->addWidget(ShowLabelsCheckBox, 0, 0);
    analog->addWidget(AnalogCheckListBox, 1, 0);
    analog->addLayout(PanelAllRow(AnalogTabSheet, "AllAnalogBtn", "NoAnalogBtn", AllAnalogBtn, NoAnalogBtn), 2, 0);
    analog->addWidget(AnalogGroupBox, 1, 1, Qt::AlignTop);
    analog->setRowStretch(1, 1);
    // The test keeps a refill of the list, which moves the current row as lines come and go, from
    // selecting a channel at every step.
    ui::Connect(AnalogCheckListBox, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_updating)
            AnalogSelect(row);
    });
    // Fires for a changed text as well as for a changed check, whoever made the change. Code that
    // edits a line must therefore hold m_updating, or the edit is taken for a click of the user.
    ui::Connect(AnalogCheckListBox, &QListWidget::itemChanged, this, [this] { AnalogCheckListBoxClickCheck(); });
    ui::OnClick(AllAnalogBtn, [this] { AllAnalogBtnClick(1); });
    ui::OnClick(NoAnalogBtn, [this] { AllAnalogBtnClick(0); });
    // A value is sent on Enter only. Leaving the field sends nothing and keeps the typed text on
    // display until the next selection.
    ui::Connect(AnalogLabelEdit, &QLineEdit::returnPressed, this, [this] { AnalogLabelEnter(); });
    ui::Connect(AnalogScaleEdit, &QLineEdit::returnPressed, this, [this] { AnalogScaleEnter(); });
    ui::Connect(AnalogOffsetEdit, &QLineEdit::returnPressed, this, [this] { AnalogOffsetEnter(); });
    ui::Connect(ShowLabelsCheckBox, &QCheckBox::clicked, this, [this] { ShowLabelsCheckBoxClick(); });

    // ---- digital ----
    DigitalCheckListBox = NewPanelCheckList(DigitalTabSheet, "DigitalCheckListBox");
    DigitalGroupBox = PanelControl(new QGroupBox(DigitalTabSheet), "DigitalGroupBox");
    DigitalLabelEdit = NewPanelEdit(DigitalGroupBox, "DigitalLabelEdit");
    DigitalPositionComboBox = PanelControl(new QComboBox(DigitalGroupBox), "DigitalPositionComboBox");
    DigitalPositionComboBox->setEditable(true);
    // Typed positions are allowed, but they are not added to the list of presets.
    DigitalPositionComboBox->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 0; i < 32; ++i)
        DigitalPositionComboBox->addItem(QString::number(i));
    auto* dgroup = new QGridLayout(DigitalGroupBox);
    dgroup->addWidget(NewPanelLabel(DigitalGroupBox, "DigitalLabelLabel", "Label"), 0, 0);
    dgroup->addWidget(DigitalLabelEdit, 0, 1);
    dgroup->addWidget(NewPanelLabel(DigitalGroupBox, "DigitalPositionLabel", "Position"), 1, 0);
    dgroup->addWidget(DigitalPositionComboBox, 1, 1);
    auto* digital = new QGridLayout(DigitalTabSheet);
    digital->addWidget(DigitalCheckListBox, 0, 0);
    digital->addLayout(PanelAllRow(DigitalTabSheet, "AllDigBtn", "NoDigBtn", AllDigBtn, NoDigBtn), 1, 0);
    digital->addWidget(DigitalGroupBox, 0, 1, Qt::AlignTop);
    digital->setRowStretch(0, 1);
    ui::Connect(DigitalCheckListBox, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_updating)
            DigitalSelect(row);
    });
    ui::Connect(DigitalCheckListBox, &QListWidget::itemChanged, this, [this] { DigitalCheckListBoxClickCheck(); });
    ui::OnClick(AllDigBtn, [this] { AllDigBtnClick(1); });
    ui::OnClick(NoDigBtn, [this] { AllDigBtnClick(0); });
    ui::Connect(DigitalLabelEdit, &QLineEdit::returnPressed, this, [this] { DigitalLabelEnter(); });
    // There are two ways in: Enter after typing, and picking a preset from the list, which the
    // activated signal below reports.
    ui::Connect(DigitalPositionComboBox->lineEdit(), &QLineEdit::returnPressed, this,
                [this] { DigitalPositionEnter(); });
    ui::Connect(DigitalPositionComboBox, &QComboBox::activated, this, [this] {
        if (!m_updating)
            DigitalPositionEnter();
    });

    // ---- buses ----
    BusCheckListBox = NewPanelCheckList(BusTabSheet, "BusCheckListBox");
    BusGroupBox = PanelControl(new QGroupBox(BusTabSheet), "BusGroupBox");
    BusLabelEdit = NewPanelEdit(BusGroupBox, "BusLabelEdit");
    BusPositionComboBox = PanelControl(new QComboBox(BusGroupBox), "BusPositionComboBox");
    BusPositionComboBox->setEditable(true);
    BusPositionComboBox->setInsertPolicy(QComboBox::NoInsert);
    for (int i = -5; i <= 5; ++i)
        BusPositionComboBox->addItem(QString::number(i));
    BusUnsignComboBox = PanelControl(new QComboBox(BusGroupBox), "BusUnsignComboBox");
    BusUnsignComboBox->addItems({QStringLiteral("Signed"), QStringLiteral("Unsigned")});
    BusBitsListBox = PanelControl(new QListWidget(BusGroupBox), "BusBitsListBox");
    BusBitsSourceListBox = PanelControl(new QListWidget(BusGroupBox), "BusBitsSourceListBox");
    BusAddBitBtn = PanelControl(new QPushButton(QStringLiteral("Add"), BusGroupBox), "BusAddBitBtn");
    BusRemoveBitBtn = PanelControl(new QPushButton(QStringLiteral("Remove"), BusGroupBox), "BusRemoveBitBtn");
    BusClearBitsBtn = PanelControl(new QPushButton(QStringLiteral("Clear"), BusGroupBox), "BusClearBitsBtn");
    auto* bgroup = new QGridLayout(BusGroupBox);
    bgroup->addWidget(NewPanelLabel(BusGroupBox, "BusLabelLabel", "Label"), 0, 0);
    bgroup->addWidget(BusLabelEdit, 0, 1, 1, 2);
    bgroup->addWidget(NewPanelLabel(BusGroupBox, "BusPositionLabel", "Position"), 1, 0);
    bgroup->addWidget(BusPositionComboBox, 1, 1, 1, 2);
    bgroup->addWidget(BusUnsignComboBox, 2, 1, 1, 2);
    // The list of bits spans rows 3 to 5, so this caption stands at its upper end and "LSB" at its
    // lower end. That matches the order of the bits text, most significant first.
    bgroup->addWidget(NewPanelLabel(BusGroupBox, "BusMsbLabel", "MSB"), 3, 0, Qt::AlignTop);
    bgroup->addWidget(BusBitsListBox, 3, 1, 3, 1);
    bgroup->addWidget(NewPanelLabel(BusGroupBox, "BusLsbLabel", "LSB"), 5, 0, Qt::AlignBottom);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {BusAddBitBtn, BusRemoveBitBtn, BusClearBitsBtn})
        buttons->addWidget(b);
    buttons->addStretch(1);
    bgroup->addLayout(buttons, 3, 2, 3, 1);
    bgroup->addWidget(BusBitsSourceListBox, 3, 3, 3, 1);
    for (QListWidget* l : {BusBitsListBox, BusBitsSourceListBox})
        l->setMaximumWidth(70);
    auto* bus = new QGridLayout(BusTabSheet);
    bus->addWidget(BusCheckListBox, 0, 0);
    bus->addLayout(PanelAllRow(BusTabSheet, "AllBusBtn", "NoBusBtn", AllBusBtn, NoBusBtn), 1, 0);
    bus->addWidget(BusGroupBox, 0, 1, 2, 1, Qt::AlignTop);
    bus->setRowStretch(0, 1);
    ui::Connect(BusCheckListBox, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_updating)
            return;
        // Held for the whole selection, because BusSelect sets the signed box and refills both bit
        // lists, and the handlers of these controls would answer as if the user had acted.
        ui::CFlagHold selecting(m_updating);
        BusSelect(row);
    });
    ui::Connect(BusCheckListBox, &QListWidget::itemChanged, this, [this] { BusCheckListBoxClickCheck(); });
    ui::OnClick(AllBusBtn, [this] { AllBusBtnClick(1); });
    ui::OnClick(NoBusBtn, [this] { AllBusBtnClick(0); });
    ui::OnClick(BusAddBitBtn, [this] { BusAddBitBtnClick(); });
    ui::OnClick(BusRemoveBitBtn, [this] { BusRemoveBitBtnClick(); });
    ui::OnClick(BusClearBitsBtn, [this] { BusClearBitsBtnClick(); });
    // Qt reports row -1 when a list has no current line, so the two buttons are enabled only while
    // there is something to remove or to add.
    ui::Connect(BusBitsListBox, &QListWidget::currentRowChanged, this,
                [this](int row) { BusRemoveBitBtn->setEnabled(row >= 0); });
    ui::Connect(BusBitsSourceListBox, &QListWidget::currentRowChanged, this,
                [this](int row) { BusAddBitBtn->setEnabled(row >= 0); });
    ui::Connect(BusLabelEdit, &QLineEdit::returnPressed, this, [this] { BusLabelEnter(); });
    ui::Connect(BusPositionComboBox->lineEdit(), &QLineEdit::returnPressed, this, [this] { BusPositionEnter(); });
    ui::Connect(BusPositionComboBox, &QComboBox::activated, this, [this] {
        if (!m_updating)
            BusPositionEnter();
    });
    // Also fires when BusSelect shows another bus; the handler tests m_updating itself.
    ui::Connect(BusUnsignComboBox, &QComboBox::currentIndexChanged, this, [this] { BusUnsignComboBoxChange(); });

    // ---- segments and fast frames ----
    SegmCheckBox = PanelControl(new QCheckBox(QStringLiteral("Segmented ON"), SegmTabSheet), "SegmCheckBox");
    SegmCountEdit = NewPanelEdit(SegmTabSheet, "SegmCountEdit");
    SegmCountEdit->setText(QStringLiteral("10"));
    SegmIndexListBox = PanelControl(new QListWidget(SegmTabSheet), "SegmIndexListBox");
    auto* segm = new QGridLayout(SegmTabSheet);
    segm->addWidget(SegmCheckBox, 0, 0, 1, 2);
    segm->addWidget(NewPanelLabel(SegmTabSheet, "SegmCountLabel", "Count"), 1, 0);
    segm->addWidget(SegmCountEdit, 1, 1);
    segm->addWidget(SegmIndexListBox, 0, 2, 3, 1);
    segm->setRowStretch(2, 1);
    ui::Connect(SegmCheckBox, &QCheckBox::clicked, this, [this] { SegmCheckBoxClick(); });
    ui::Connect(SegmCountEdit, &QLineEdit::returnPressed, this, [this] { SegmCountEnter(); });
    ui::Connect(SegmIndexListBox, &QListWidget::itemClicked, this, [this] { SegmIndexListBoxClick(); });

    FastFrameCheckBox =
        PanelControl(new QCheckBox(QStringLiteral("Fast Frame ON"), FastFrameTabSheet), "FastFrameCheckBox");
    FastFrameCountEdit = NewPanelEdit(FastFrameTabSheet, "FastFrameCountEdit");
    FastFrameCountEdit->setText(QStringLiteral("10"));
    auto* fast = new QGridLayout(FastFrameTabSheet);
    fast->addWidget(FastFrameCheckBox, 0, 0, 1, 2);
    fast->addWidget(NewPanelLabel(FastFrameTabSheet, "FastFrameCountLabel", "Count"), 1, 0);
    fast->addWidget(FastFrameCountEdit, 1, 1);
    fast->setRowStretch(2, 1);
    fast->setColumnStretch(2, 1);
    ui::Connect(FastFrameCheckBox, &QCheckBox::clicked, this, [this] { FastFrameCheckBoxClick(); });
    ui::Connect(FastFrameCountEdit, &QLineEdit::returnPressed, this, [this] { FastFrameCountEnter(); });
    // Puts the pages into their state without a selection, with fields empty and disabled. These
    // calls have to stay last, as they touch controls created above.
    AnalogSelect(-1);
    DigitalSelect(-1);
    BusSelect(-1);
}

// ---- the panel action ------------------------------------------------------------

bool TScopeForm::PanelAction(const std::function<bool()>& body)
{
    // The frame around a panel's exchange with the instrument. The log is cleared first, so it
    // shows this action alone, and body runs only when Connect succeeds. Disconnect follows
    // whether body returned true or false, so a body can return at its first failed command
    // without tidying up. "OK" is logged for a true result only. A body must not start another
    // PanelAction, which would clear the log and disconnect in the middle of this one.
    LogMemo->clear();
    if (!Connect())
        return false;
    const bool ok = body();
    if (ok)
        AddScopeLog("OK");
    Disconnect();
    return ok;
}

bool TScopeForm::SetAndAsk(const AnsiString& header, const AnsiString& text, AnsiString& reply)
{
    // For the header ":ACQ:SEGM:COUN" and the text "20" this sends ":ACQ:SEGM:COUN 20" and then
    // ":ACQ:SEGM:COUN?". The second query matters because an instrument may round or limit a
    // value, and callers keep what it reports. On failure reply is left as it was.
    if (!Send(header + " " + text) || !Send(header + "?"))
        return false;
    reply = GetReadStr();
    return true;
}

// The label as the instrument keeps it: sent quoted, read back without its
// quotes; without an instrument the text itself.
bool TScopeForm::LabelAction(ScopeChannel kind, int index, const AnsiString& text, AnsiString& label)
{
    if (Maker() == 0) {
        label = text;
        return true;
    }
    AnsiString reply;
    if (!SetAndAsk(ScopeLabelHeader(Maker(), kind, index), "\"" + text + "\"", reply))
        return false;
    // The first and last characters are the quotes. A reply of the two quotes alone gives an empty
    // label, and a shorter one is treated the same way.
    label = reply.Length() >= 2 ? reply.SubString(2, reply.Length() - 2) : AnsiString();
    return true;
}

// ---- analog and digital channels ------------------------------------------------

void TScopeForm::AnalogSelect(int index)
{
    // Fills the fields from the record of the channel and sends nothing, so the record must be up
    // to date before the call. An index outside the table, such as the -1 of an empty list, clears
    // and disables the fields.
    m_calls.Record("AnalogSelect " + std::to_string(index));
    const bool on = index >= 0 && index < CScopeConfig::kAnalog;
    for (QWidget* w : std::initializer_list<QWidget*>{AnalogLabelEdit, AnalogScaleEdit, AnalogOffsetEdit})
        w->setEnabled(on);
    AnalogColorPanel->setVisible(on);
    if (!on) {
        AnalogGroupBox->setTitle(QString());
        AnalogLabelEdit->clear();
        AnalogScaleEdit->clear();
        AnalogOffsetEdit->clear();
        return;
    }
    const SScopeAnalog& a = m_config.m_analog[index];
    AnalogGroupBox->setTitle(ui::toQ(" CH" + PanelNumber(index + 1) + " "));
    AnalogLabelEdit->setText(ui::toQ(a.label));
    AnalogScaleEdit->setText(ui::toQ(a.scale));
    AnalogOffsetEdit->setText(ui::toQ(a.offset));
    const uint32_t c = a.color;
    // The color is stored as 0x00BBGGRR, so the lowest byte is red: 0xFFFF00 becomes
    // rgb(0,255,255).
    AnalogColorPanel->setStyleSheet(
        QStringLiteral("background: rgb(%1,%2,%3);").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF));
}

void TScopeForm::DigitalSelect(int index)
{
    m_calls.Record("DigitalSelect " + std::to_string(index));
    const bool on = index >= 0 && index < CScopeConfig::kDigital;
    DigitalLabelEdit->setEnabled(on);
    DigitalPositionComboBox->setEnabled(on);
    // Stays in force until the method returns, so handlers that test m_updating ignore the refill
    // on both paths.
    ui::CFlagHold filling(m_updating);
    if (!on) {
        DigitalLabelEdit->clear();
        DigitalPositionComboBox->setEditText(QString());
        DigitalGroupBox->setTitle(QString());
        return;
    }
    const SScopeDigital& d = m_config.m_digital[index];
    DigitalLabelEdit->setText(ui::toQ(d.label));
    // The record has two position fields. Makers 3 and 4 use divisions, a real number, while 2 and
    // the panel without an instrument use the whole number in position.
    const int maker = Maker();
    if (maker == 3 || maker == 4)
        DigitalPositionComboBox->setEditText(ui::toQ(FloatToStr(d.divisions)));
    else if (maker == 0 || maker == 2)
        DigitalPositionComboBox->setEditText(QString::number(d.position));
    DigitalGroupBox->setTitle(ui::toQ(" D" + PanelNumber(index) + " "));
}

// Sends the display command of every line whose check differs from its
// flag, in list order, the flag taking the check first.
void TScopeForm::SendChangedChecks(QListWidget* list, ScopeChannel kind, bool* (TScopeForm::*flag)(int))
{
    // The program's own edits of a list end here, before a connection is made.
    if (m_updating)
        return;
    PanelAction([this, list, kind, flag] {
        // The signal does not say what changed, so each line's check is compared with its record,
        // and only lines that differ are sent. If D0 and D1 were both shown and the user unchecks
        // D1, D0 compares equal and one command goes out, for D1.
        for (int i = 0; i < list->count(); ++i) {
            bool* shown = (this->*flag)(i);
            const bool checked = list->item(i)->checkState() == Qt::Checked;
            if (!shown || checked == *shown)
                continue;
            *shown = checked;
            // An empty command means that there is nothing to send for this maker and channel; the
            // flag above has still taken the check, so the panel works locally.
            const AnsiString command = ScopeDisplayCommand(Maker(), kind, i, checked);
            if (!command.IsEmpty() && !Send(command))
                return false;
        }
        return true;
    });
}

// This and the next two methods share one signature, so that SendChangedChecks can serve the three
// tables through a pointer to member. A null result marks a line without a record, which it skips.
bool* TScopeForm::AnalogShown(int i)
{
    return i >= 0 && i < CScopeConfig::kAnalog ? &m_config.m_analog[i].shown : nullptr;
}

bool* TScopeForm::DigitalShown(int i)
{
    return i >= 0 && i < CScopeConfig::kDigital ? &m_config.m_digital[i].shown : nullptr;
}

bool* TScopeForm::BusShown(int i)
{
    return i >= 0 && i < CScopeConfig::kBus ? &m_config.m_bus[i].shown : nullptr;
}

void TScopeForm::AnalogCheckListBoxClickCheck()
{
    SendChangedChecks(AnalogCheckListBox, ScopeChannel::Analog, &TScopeForm::AnalogShown);
}

void TScopeForm::DigitalCheckListBoxClickCheck()
{
    SendChangedChecks(DigitalCheckListBox, ScopeChannel::Digital, &TScopeForm::DigitalShown);
}

void TScopeForm::BusCheckListBoxClickCheck()
{
    SendChangedChecks(BusCheckListBox, ScopeChannel::Bus, &TScopeForm::BusShown);
}

// A label typed with Enter for the selected line of list; the list line
// reads prefix, the channel's number and the label.
void TScopeForm::LabelEnter(ScopeChannel kind, QListWidget* list, QLineEdit* edit)
{
    // The row is an index from 0 for each kind, and the bound comes from the table that kind
    // writes to. Without an instrument the header test is passed over, since LabelAction then
    // keeps the text locally.
    const int i = PanelRow(list);
    const int count = kind == ScopeChannel::Analog    ? CScopeConfig::kAnalog
                      : kind == ScopeChannel::Digital ? CScopeConfig::kDigital
                                                      : CScopeConfig::kBus;
    // A maker without a label command (LeCroy) is not sent a bare text.
    if (i < 0 || i >= count || (Maker() != 0 && ScopeLabelHeader(Maker(), kind, i).IsEmpty()))
        return;
    // Taken before the action starts, because the body overwrites the field with the label that
    // the instrument reports.
    const AnsiString text = PanelText(edit);
    PanelAction([this, kind, list, edit, i, text] {
        AnsiString label;
        if (!LabelAction(kind, i, text, label))
            return false;
        // Analog channels and buses are numbered from 1 and digital channels from 0, so row 2
        // becomes "CH3", "B3" or "D2". The text must match what CScopeConfig gives the view for
        // the same line.
        AnsiString line;
        if (kind == ScopeChannel::Analog) {
            m_config.m_analog[i].label = label;
            line = "CH" + PanelNumber(i + 1);
        } else if (kind == ScopeChannel::Digital) {
            m_config.m_digital[i].label = label;
            line = "D" + PanelNumber(i);
        } else {
            m_config.m_bus[i].label = label;
            line = "B" + PanelNumber(i + 1);
        }
        edit->setText(ui::toQ(label));
        // Setting the text fires itemChanged. Without the hold, SendChangedChecks would start a
        // second PanelAction inside this one.
        ui::CFlagHold setting(m_updating);
        list->item(i)->setText(ui::toQ(line + "  :  " + label));
        return true;
    });
}

void TScopeForm::AnalogLabelEnter()
{
    LabelEnter(ScopeChannel::Analog, AnalogCheckListBox, AnalogLabelEdit);
}

void TScopeForm::DigitalLabelEnter()
{
    LabelEnter(ScopeChannel::Digital, DigitalCheckListBox, DigitalLabelEdit);
}

void TScopeForm::BusLabelEnter()
{
    LabelEnter(ScopeChannel::Bus, BusCheckListBox, BusLabelEdit);
}

// The scale or offset of the selected analog channel: the instrument's
// reply is kept; without an instrument nothing is.
void TScopeForm::AnalogValueEnter(ScopeValue value, QLineEdit* edit)
{
    const int i = PanelRow(AnalogCheckListBox);
    // LeCroy is left out here, just as CScopeConfig reads no scale or offset from it.
    if (i < 0 || i >= CScopeConfig::kAnalog || Maker() == 5)
        return;
    const AnsiString text = PanelText(edit);
    PanelAction([this, value, edit, i, text] {
        if (Maker() == 0)
            return true;
        AnsiString reply;
        if (!SetAndAsk(ScopeValueHeader(Maker(), value, i), text, reply))
            return false;
        (value == ScopeValue::Scale ? m_config.m_analog[i].scale : m_config.m_analog[i].offset) = reply;
        // Shows the reply instead of the typed text, so the field agrees with the record when the
        // instrument has adjusted the value.
        edit->setText(ui::toQ(reply));
        return true;
    });
}

void TScopeForm::AnalogScaleEnter()
{
    AnalogValueEnter(ScopeValue::Scale, AnalogScaleEdit);
}

void TScopeForm::AnalogOffsetEnter()
{
    AnalogValueEnter(ScopeValue::Offset, AnalogOffsetEdit);
}

void TScopeForm::AllAnalogBtnClick(int tag)
{
    const bool on = tag != 0;
    // Taken before the action because the loop sets checks between its commands. Each
    // setCheckState fires itemChanged, and without the hold each would open a further PanelAction
    // in the middle of this one.
    ui::CFlagHold setting(m_updating);
    PanelAction([this, on] {
        const int count = std::min(AnalogCheckListBox->count(), CScopeConfig::kAnalog);
        // One command a channel, or none for a maker without them.
        const std::vector<AnsiString> commands = ScopeAllCommands(Maker(), ScopeChannel::Analog, count, on);
        for (int i = 0; i < count; ++i) {
            // A channel's flag and check change only after its command went out. If the third of
            // four fails, the first two are switched and the others stay as they were. When
            // commands is shorter than count, the remaining channels change in the panel alone.
            if (static_cast<size_t>(i) < commands.size() && !Send(commands[static_cast<size_t>(i)]))
                return false;
            m_config.m_analog[i].shown = on;
            AnalogCheckListBox->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
        return true;
    });
}

void TScopeForm::AllDigBtnClick(int tag)
{
    const bool on = tag != 0;
    PanelAction([this, on] {
        // The commands all go out before a flag or a check changes, so a failure leaves the panel
        // as it was. AllAnalogBtnClick works channel by channel instead.
        for (const AnsiString& command : ScopeAllCommands(Maker(), ScopeChannel::Digital, 0, on))
            if (!Send(command))
                return false;
        ui::CFlagHold setting(m_updating);
        for (int i = 0; i < DigitalCheckListBox->count() && i < CScopeConfig::kDigital; ++i) {
            m_config.m_digital[i].shown = on;
            DigitalCheckListBox->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
        return true;
    });
}

void TScopeForm::DigitalPositionEnter()
{
    const int i = PanelRow(DigitalCheckListBox);
    if (i < 0 || i >= CScopeConfig::kDigital)
        return;
    const AnsiString text = ui::fromQ(DigitalPositionComboBox->currentText());
    PanelAction([this, i, text] {
        const int maker = Maker();
        const AnsiString header = ScopeValueHeader(maker, ScopeValue::DigitalPosition, i);
        // Without an instrument or a position command the action succeeds with nothing sent, and
        // the typed text is not kept in the record.
        if (maker == 0 || header.IsEmpty())
            return true;
        AnsiString reply;
        if (!SetAndAsk(header, text, reply))
            return false;
        SScopeDigital& d = m_config.m_digital[i];
        ui::CFlagHold setting(m_updating);
        // sscanf writes only when it finds a number. After an unreadable reply the record keeps
        // its old position, and the box returns to that value in place of the typed one.
        if (maker == 2) {
            std::sscanf(reply.c_str(), "%d", &d.position);
            DigitalPositionComboBox->setEditText(QString::number(d.position));
        } else {
            std::sscanf(reply.c_str(), "%lf", &d.divisions);
            DigitalPositionComboBox->setEditText(ui::toQ(FloatToStr(d.divisions)));
        }
        return true;
    });
}

void TScopeForm::ShowLabelsCheckBoxClick()
{
    if (m_updating)
        return;
    const bool on = ShowLabelsCheckBox->isChecked();
    PanelAction([this, on] {
        m_config.m_showLabels = on;
        // Only maker 2 is sent the display command. For the others the action ends well once the
        // flag is stored.
        return Maker() != 2 || Send(AnsiString(":DISP:LAB ") + (on ? "1" : "0"));
    });
}

// ---- buses -------------------------------------------------------------------

void TScopeForm::BusSelect(int index)
{
    // Shows one bus from its record without asking the instrument. The position box and its
    // caption are shown or hidden by maker on each call, also for index -1, so a change of maker
    // takes effect at the next selection.
    m_calls.Record("BusSelect " + std::to_string(index));
    const bool on = index >= 0 && index < CScopeConfig::kBus;
    for (QWidget* w : std::initializer_list<QWidget*>{BusLabelEdit, BusPositionComboBox, BusUnsignComboBox})
        w->setEnabled(on);
    // Only Tektronix buses have a position.
    const bool position = Maker() == 3 || Maker() == 4;
    BusPositionComboBox->setVisible(position);
    // The caption has no member of its own and is looked up by the name that BuildChannelPages
    // gave it. If the name is not found, the caption simply stays as it is.
    if (auto* caption = BusGroupBox->findChild<QLabel*>(QStringLiteral("BusPositionLabel")))
        caption->setVisible(position);
    ui::CFlagHold filling(m_updating);
    if (!on) {
        BusLabelEdit->clear();
        BusPositionComboBox->setEditText(QString());
        BusUnsignComboBox->setCurrentIndex(-1);
        BusGroupBox->setTitle(QString());
        return;
    }
    const SScopeBus& b = m_config.m_bus[index];
    BusLabelEdit->setText(ui::toQ(b.label));
    if (Maker() == 3 || Maker() == 4)
        BusPositionComboBox->setEditText(ui::toQ(FloatToStr(b.position)));
    // m_busUnsigned holds one bit for each bus, and the result is the box's row, 0 for "Signed"
    // and 1 for "Unsigned". With a value of 4, index 2 gives 1 and index 1 gives 0.
    BusUnsignComboBox->setCurrentIndex((m_busUnsigned >> index) & 1);
    SetBusBitsLists(index);
    BusGroupBox->setTitle(ui::toQ(" B" + PanelNumber(index + 1) + " "));
}

void TScopeForm::SetBusBitsLists(int index)
{
    if (index < 0 || index >= CScopeConfig::kBus)
        return;
    // The left list shows the bits of the bus in stored order, so a row in it is also an index
    // into ScopeBitItems, which BusRemoveBitBtnClick relies on. The right list offers the channels
    // from D15 down to D0 whose bit in the mask is clear. For "D3,D1" the left list shows D3 and
    // D1, and the right one has the other 14.
    BusBitsListBox->clear();
    for (const AnsiString& item : ScopeBitItems(m_config.m_bus[index].bits))
        BusBitsListBox->addItem(ui::toQ(item));
    const int mask = GetBusMask(index);
    BusBitsSourceListBox->clear();
    for (int c = 15; c >= 0; --c)
        if (!(mask & (1 << c)))
            BusBitsSourceListBox->addItem(QStringLiteral("D%1").arg(c));
    // Selects the last bit used and the first channel free, so that repeated clicks on a button
    // carry on from there. An empty list gives row -1, which means none.
    BusBitsListBox->setCurrentRow(BusBitsListBox->count() - 1);
    BusBitsSourceListBox->setCurrentRow(BusBitsSourceListBox->count() > 0 ? 0 : -1);
    // Set here as well, because currentRowChanged does not fire when the row number ends where it
    // was, while Clear depends on the number of lines and has no signal of its own.
    BusClearBitsBtn->setEnabled(BusBitsListBox->count() > 0);
    BusAddBitBtn->setEnabled(BusBitsSourceListBox->currentRow() >= 0);
    BusRemoveBitBtn->setEnabled(BusBitsListBox->currentRow() >= 0);
}

void TScopeForm::SendBusBits(int index)
{
    if (index < 0 || index >= CScopeConfig::kBus)
        return;
    // Sends the bits as they stand in the record, so callers must store them first. The list of
    // commands depends on the maker.
    PanelAction([this, index] {
        const AnsiString& bits = m_config.m_bus[index].bits;
        for (const AnsiString& command : ScopeBusBitsCommands(Maker(), index, bits))
            if (!Send(command))
                return false;
        // Maker 4 is also told to show the bus once it has bits, and the record and the check
        // follow only after that command went out. An empty bus is not switched on.
        if (Maker() == 4 && !bits.IsEmpty()) {
            if (!Send(ScopeDisplayCommand(4, ScopeChannel::Bus, index, true)))
                return false;
            m_config.m_bus[index].shown = true;
            ui::CFlagHold setting(m_updating);
            // The hold above keeps this check from sending the display command again, and the null
            // test covers a list shorter than the table.
            if (QListWidgetItem* item = BusCheckListBox->item(index))
                item->setCheckState(Qt::Checked);
        }
        return true;
    });
}

void TScopeForm::BusAddBitBtnClick()
{
    const int k = PanelRow(BusCheckListBox);
    QListWidgetItem* free = BusBitsSourceListBox->currentItem();
    if (k < 0 || k >= CScopeConfig::kBus || !free)
        return;
    const int maker = Maker();
    std::vector<AnsiString> items = ScopeBitItems(m_config.m_bus[k].bits);
    // Copied now, because SetBusBitsLists clears the source list, which deletes the item that free
    // points to.
    const AnsiString name = ui::fromQ(free->text());
    // Makers 3 and 4 take the new bit at the end, so the user's order of adding is kept and the
    // newest bit is the least significant. For 2 and the panel without an instrument,
    // ScopeInsertBit chooses the place. A maker outside these leaves the bus unchanged.
    if (maker == 3 || maker == 4)
        items.push_back(name);
    else if (maker == 0 || maker == 2)
        ScopeInsertBit(items, name);
    else
        return;
    // The record comes first, since both calls below read it. The lists are refilled before
    // sending, so they show the new bits even if the instrument cannot be reached.
    m_config.m_bus[k].bits = ScopeBitText(items);
    SetBusBitsLists(k);
    SendBusBits(k);
}

// A bus left without bits is switched off in the panel.
void TScopeForm::BusRemoveBitBtnClick()
{
    const int k = PanelRow(BusCheckListBox);
    const int row = BusBitsListBox->currentRow();
    if (k < 0 || k >= CScopeConfig::kBus || row < 0)
        return;
    std::vector<AnsiString> items = ScopeBitItems(m_config.m_bus[k].bits);
    // The list was filled from these items, so its row is their index. With "D3,D2,D0", removing
    // row 1 leaves "D3,D0".
    if (row < static_cast<int>(items.size()))
        items.erase(items.begin() + row);
    m_config.m_bus[k].bits = ScopeBitText(items);
    SetBusBitsLists(k);
    SendBusBits(k);
    // This comes after SendBusBits and sends no display command: the flag and the check change in
    // the panel alone. The hold matters although the two then agree, because SendChangedChecks
    // would still open a PanelAction and clear the log of the one just finished.
    if (m_config.m_bus[k].bits.IsEmpty()) {
        m_config.m_bus[k].shown = false;
        ui::CFlagHold setting(m_updating);
        BusCheckListBox->item(k)->setCheckState(Qt::Unchecked);
    }
}

void TScopeForm::BusClearBitsBtnClick()
{
    const int k = PanelRow(BusCheckListBox);
    if (k < 0 || k >= CScopeConfig::kBus)
        return;
    m_config.m_bus[k].bits = "";
    // As in the other two bit handlers, the lists and the commands are made from the record, which
    // therefore has to be emptied first.
    SetBusBitsLists(k);
    SendBusBits(k);
    m_config.m_bus[k].shown = false;
    ui::CFlagHold setting(m_updating);
    BusCheckListBox->item(k)->setCheckState(Qt::Unchecked);
}

void TScopeForm::AllBusBtnClick(int tag)
{
    const bool on = tag != 0;
    PanelAction([this, on] {
        for (int i = 0; i < BusCheckListBox->count() && i < CScopeConfig::kBus; ++i) {
            m_config.m_bus[i].shown = on;
            // A maker without a display command gives an empty text, and its buses are switched in
            // the panel only.
            const AnsiString command = ScopeDisplayCommand(Maker(), ScopeChannel::Bus, i, on);
            if (!command.IsEmpty() && !Send(command))
                return false;
        }
        // The checks follow in a loop of their own once every command has gone out. By then the
        // flags are set, and the hold keeps the changes from being sent a second time.
        ui::CFlagHold setting(m_updating);
        for (int i = 0; i < BusCheckListBox->count(); ++i)
            BusCheckListBox->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        return true;
    });
}

void TScopeForm::BusPositionEnter()
{
    const int k = PanelRow(BusCheckListBox);
    // Only the two Tektronix codes have a bus position, so other makers stop here without
    // connecting. The row counts from 0 and the command from 1, so row 0 asks for
    // ":BUS:B1:POSITION".
    if (k < 0 || k >= CScopeConfig::kBus || (Maker() != 3 && Maker() != 4))
        return;
    const AnsiString text = ui::fromQ(BusPositionComboBox->currentText());
    PanelAction([this, k, text] {
        AnsiString reply;
        if (!SetAndAsk(":BUS:B" + PanelNumber(k + 1) + ":POSITION", text, reply))
            return false;
        // An unreadable reply leaves the old position in the record, and the box then shows that
        // one again.
        std::sscanf(reply.c_str(), "%lf", &m_config.m_bus[k].position);
        ui::CFlagHold setting(m_updating);
        BusPositionComboBox->setEditText(ui::toQ(FloatToStr(m_config.m_bus[k].position)));
        return true;
    });
}

void TScopeForm::BusUnsignComboBoxChange()
{
    const int k = PanelRow(BusCheckListBox);
    if (m_updating || k < 0 || k >= CScopeConfig::kBus)
        return;
    // Clears the bus's bit and sets it again only for row 1, "Unsigned", so the order of the two
    // entries in the box matters. With a value of 5 and k 2, clearing leaves 1, and choosing
    // "Unsigned" makes it 5 again. The choice stays in the panel; nothing is sent.
    m_busUnsigned &= ~(1 << k);
    if (BusUnsignComboBox->currentIndex() == 1)
        m_busUnsigned |= 1 << k;
}

// ---- segments and fast frames -------------------------------------------------------

void TScopeForm::SegmCheckBoxClick()
{
    if (m_updating)
        return;
    const bool on = SegmCheckBox->isChecked();
    PanelAction([this, on] {
        m_config.m_segmented = on;
        // "SEGM" is also the reply that CScopeConfig::ReadSegments compares with to decide that
        // the mode is on.
        return Send(AnsiString(":ACQ:MODE ") + (on ? "SEGM" : "RTIM"));
    });
}

void TScopeForm::SegmCountEnter()
{
    const AnsiString text = PanelText(SegmCountEdit);
    PanelAction([this, text] {
        long long count = 0;
        // The count comes from the instrument's reply when there is one, not from the typed text,
        // so the list gets as many lines as the instrument reports. Without an instrument the
        // typed number is used directly.
        if (Maker() != 0) {
            AnsiString reply;
            if (!SetAndAsk(":ACQ:SEGM:COUN", text, reply))
                return false;
            SegmCountEdit->setText(ui::toQ(reply));
            count = std::atoll(reply.c_str());
        } else {
            count = std::atoll(text.c_str());
        }
        // A count past any instrument's memory would make a line each.
        if (count > CScopeConfig::kMaxSegments)
            return m_session.ReadStatus(-1);
        // When the length is unchanged the list stays as it is, with its selected line, and the
        // index is not asked for. The second test covers a count of 0 or less with an empty list,
        // where there is nothing to clear.
        if (count == SegmIndexListBox->count() || (count <= 0 && SegmIndexListBox->count() == 0))
            return true;
        ui::CFlagHold filling(m_updating);
        SegmIndexListBox->clear();
        for (long long i = 1; i <= count; ++i)
            SegmIndexListBox->addItem(QString::number(i));
        // Taken from the list itself, so it is right for a count below 0 as well, which adds no
        // lines.
        m_config.m_segmentEntries = SegmIndexListBox->count();
        if (Maker() == 0) {
            SegmIndexListBox->setCurrentRow(count > 0 ? 0 : -1);
            return true;
        }
        // Clearing the list lost the selected line, so the instrument is asked for its present
        // segment. It counts from 1: a reply of 3 selects row 2, and one that cannot be read
        // leaves index 0 and selects none.
        if (!Send(":ACQ:SEGM:IND?"))
            return false;
        long long index = 0;
        ScopeReplyInt(GetReadStr(), index);
        SegmIndexListBox->setCurrentRow(index >= 1 && index <= count ? static_cast<int>(index - 1) : -1);
        return true;
    });
}

void TScopeForm::SegmIndexListBoxClick()
{
    const int i = SegmIndexListBox->currentRow();
    if (i < 0)
        return;
    PanelAction([this, i] {
        // Other makers have no segment to choose through this command, so the click only moves the
        // line in the list.
        if (Maker() != 2)
            return true;
        AnsiString reply;
        if (!SetAndAsk(":ACQ:SEGM:IND", PanelNumber(i + 1), reply))
            return false;
        long long index = 0;
        ScopeReplyInt(reply, index);
        ui::CFlagHold filling(m_updating);
        // The line follows the instrument's answer, not the click. If row 7 is clicked, 8 is sent;
        // should the instrument report 5, the selection moves to row 4.
        SegmIndexListBox->setCurrentRow(index >= 1 && index <= SegmIndexListBox->count() ? static_cast<int>(index - 1)
                                                                                         : -1);
        return true;
    });
}

// The channels follow the mode: read again, also after a failure.
void TScopeForm::FastFrameCheckBoxClick()
{
    if (m_updating)
        return;
    const bool on = FastFrameCheckBox->isChecked();
    PanelAction([this, on] {
        m_config.m_segmented = on;
        return Send(AnsiString(":HOR:FAST:STATE ") + (on ? "1" : "0"));
    });
    // Stands outside the action on purpose: PanelAction has disconnected by now, and its result is
    // not looked at.
    ReadScope();
}

void TScopeForm::FastFrameCountEnter()
{
    const AnsiString text = PanelText(FastFrameCountEdit);
    PanelAction([this, text] {
        AnsiString reply;
        // There is no list of frames to refill, so the reply only replaces the text in the field.
        // After a failure the typed text stays for another try.
        if (!SetAndAsk(":HOR:FAST:COUN", text, reply))
            return false;
        FastFrameCountEdit->setText(ui::toQ(reply));
        return true;
    });
}
