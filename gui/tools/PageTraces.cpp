// The settings panel's trace format pages: the properties of the traces
// selected in the trace list, edited together, for the transient run's
// windows and for the AC run's.

#include "Settings.h"

#include "ColorList.h"
#include "Doc.h"
#include "EditStrings.h"
#include "Controls.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "FreqListCore.h"
#include "GuiTran.h"
#include "PageFields.h"
#include "QtColor.h"
#include "QtText.h"
#include "Scale.h"
#include "SettingsPages.h"
#include "StoreLock.h"
#include "Trace.h"
#include "TraceAccept.h"
#include "TraceOperEdit.h"
#include "Traces.h"
#include "Tran.h"
#include "TranWin.h"
#include "Utils.h"
#include "WinSettings.h"
#include "globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shows the properties of the traces selected in the trace list and applies edits back to them, on
// one page for the transient family and one for the AC family. CreateTracePages builds both pages
// from shared code. RefreshTracePage fills one with what the selection has in common, leaving
// differing values blank, and does so under m_updating so that the controls' signals do not start
// an apply. AcceptTracePage collects what the visible controls offer, checks it as a whole and
// then changes the traces under a CStoreLock on m_tran. The color, autoscale and reset buttons
// change the selection directly and then refill the page.
const QStringList kTraceWidths = {"1", "2", "3", "4", "5", "6", "7", "8"};
// The position is the value here: ShowItem and TakenItem work with the index, so the entry "1" is
// value 2. Reordering the list, or adding an entry anywhere but at its end, changes what existing
// values mean. The same holds for the marker and shape lists below.
const QStringList kTraceLines = {"None", "Line", "1", "2", "3", "4", "5"};
const QStringList kTraceMarkers = {"None", "Data points", "1", "2", "3", "4"};
const QStringList kTraceShapes = {"0", "1", "2", "3", "4", "5"};

// The kinds whose traces all draw as analog ones.
bool AllAnalogKind(int kind)
{
    // In PageToolsScreen.cpp these kinds belong to the XY (3), eye diagram (4) and DC sweep (14)
    // pages.
    return kind == 3 || kind == 4 || kind == 14;
}

// The kinds whose page can offer scale and mid. Kind 1 is kept apart from the all-analog ones
// because its traces may also be digital or bus, so FillTracePage tests the mode as well.
bool AnalogPanelKind(int kind)
{
    return kind == 1 || AllAnalogKind(kind);
}

// Gives the word shown above the name of a single trace. Types without a case get "Trace", the
// same word FillTracePage shows for a selection of several.
const char* TranTypeWord(int type)
{
    switch (type) {
    case ttV: return "V";
    case ttI: return "I";
    case ttP: return "P";
    case ttS: return "State";
    case ttVar: return "Variable";
    case ttFunction: return "Function";
    case ttScope: return "Scope";
    case ttMath: return "Math";
    case ttData: return "Data";
    default: return "Trace";
    }
}

// Kept apart from TranTypeWord because the families differ: ttZ or ttGamma have a word only here,
// ttP or ttScope only there. Types listed in both get the same word.
const char* FreqTypeWord(int type)
{
    switch (type) {
    case ttV: return "V";
    case ttI: return "I";
    case ttFunction: return "Function";
    case ttZ: return "Z";
    case ttY: return "Y";
    case ttGamma: return "Gamma";
    case ttVSWR: return "VSWR";
    case ttLoop: return "Loop";
    case ttMath: return "Math";
    case ttData: return "Data";
    default: return "Trace";
    }
}

// Makes a combo box that starts with nothing chosen. Only editable boxes are handed to
// fields->Watch; for the list-only ones CreateTracePages connects currentIndexChanged itself.
QComboBox* NewTraceCombo(QWidget* parent, const char* name, const QStringList& items, bool editable,
                         ui::CPageFields* fields)
{
    auto* c = ui::NewNamed<QComboBox>(parent, name);
    c->addItems(items);
    c->setEditable(editable);
    if (editable)
        fields->Watch(c);
    // Adding items to an empty box selects the first one. Clearing the choice keeps a box that was
    // not filled yet from reading as a value.
    c->setCurrentIndex(-1);
    return c;
}

// The text a box was filled with: an apply takes only what the user
// changed, so that the shown rounding never reaches a trace.
constexpr const char* kShownText = "zq9ShownText";

// Shows a text and records it as the shown one, which TakenText compares with later. A scale
// rounded to 10 digits for display therefore equals its record and is left out of the apply, so
// the trace keeps its full value.
void ShowTraceText(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(-1);
    box->setEditText(text);
    box->setProperty(kShownText, text);
}

// A field of the selection into an editable box: empty when they differ.
void ShowNumber(QComboBox* box, const std::optional<double>& v, int digits)
{
    ShowTraceText(box, v ? ui::toQ(sprintf3(*v, digits)) : QString());
}

// Selects an item by its index. The box goes blank when the selection differs or the value lies
// outside the list: with 7 items, 0 to 6 are shown and 7 is not.
void ShowItem(QComboBox* box, const std::optional<int>& v)
{
    box->setCurrentIndex(v && *v >= 0 && *v < box->count() ? *v : -1);
}

// A selection that differs shows as partially checked. The third state is enabled only then, so
// with a common value the user's clicks move between checked and unchecked.
void ShowTraceCheck(QCheckBox* box, const std::optional<bool>& v)
{
    box->setTristate(!v);
    box->setCheckState(!v ? Qt::PartiallyChecked : *v ? Qt::Checked : Qt::Unchecked);
}

// Being read-only also carries meaning: AcceptTracePage takes the name and expression only from
// fields that are not. The color comes from the default palette and not from the edit, so
// switching back restores the normal background.
void SetFieldReadOnly(QLineEdit* edit, bool readOnly)
{
    edit->setReadOnly(readOnly);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, readOnly ? QPalette().color(QPalette::Button) : QPalette().color(QPalette::Base));
    edit->setPalette(p);
}

// What a box holds for the apply: an item, or nothing while hidden.
std::optional<int> TakenItem(const QComboBox* box)
{
    // isVisibleTo asks whether the box would show together with its window, so it is also false
    // for a box inside a hidden panel. Such a box may still hold a value from the last fill, which
    // must not reach the traces.
    if (!box->isVisibleTo(box->window()) || box->currentIndex() < 0 || box->currentText().isEmpty())
        return std::nullopt;
    return box->currentIndex();
}

// Offers a text only when the box is visible, not blank and different from what ShowTraceText put
// there. A selection with differing values shows blank and so stays as it is until something is
// typed, and emptying a field does not count as a change.
std::optional<AnsiString> TakenText(const QComboBox* box)
{
    if (!box->isVisibleTo(box->window()) || box->currentText().trimmed().isEmpty() ||
        box->currentText() == box->property(kShownText).toString())
        return std::nullopt;
    return ui::fromQ(box->currentText());
}

std::optional<bool> TakenCheck(const QCheckBox* box)
{
    if (!box->isVisibleTo(box->window()))
        return std::nullopt;
    return box->checkState() != Qt::Unchecked;
}

}  // namespace

// ---- building the pages ---------------------------------------------------------------

void TSettingsForm::CreateTracePages()
{
    // Addresses of the form members that both pages have, so that one loop can create the widgets
    // and store them in either the Tran or the Freq members.
    struct SCommon {
        QLabel** info;
        QWidget** panel;
        QLabel** type;
        QLineEdit** name;
        QLabel** error;
        QLineEdit** expr;
        QToolButton** edit;
        QToolButton** color;
        QComboBox** width;
        QWidget** advanced;
        QComboBox **line, **marker, **shape, **size;
        QWidget** simple;
        QCheckBox **simpleLine, **simpleDp;
    };
    const bool tranPage[2] = {true, false};
    // The addresses must follow the member order of SCommon. Several neighbors have the same type,
    // so two swapped entries would still compile and put a widget into the wrong member.
    const SCommon parts[2] = {
        {&TranTraceInfoLabel, &TranTracePanel, &TranTraceTypeLabel, &TranTraceNameEdit, &TranTraceErrorLabel,
         &TranTraceExprEdit, &TranTraceEditToolBtn, &TranTraceColorPaintBox, &TranTraceWidthComboBox,
         &TranFormatAdvancedPanel, &TranTraceLineComboBox, &TranTraceMarkerComboBox, &TranTraceMarkerStyleComboBox,
         &TranTraceMarkerSizeComboBox, &TranFormatSimplePanel, &TranTraceSimpleLineCheckBox,
         &TranTraceSimpleDPCheckBox},
        {&FreqTraceInfoLabel, &FreqTracePanel, &FreqTraceTypeLabel, &FreqTraceNameEdit, &FreqTraceErrorLabel,
         &FreqTraceExprEdit, &FreqTraceEditToolBtn, &FreqTraceColorPaintBox, &FreqTraceWidthComboBox,
         &FreqFormatAdvancedPanel, &FreqTraceLineComboBox, &FreqTraceMarkerComboBox, &FreqTraceMarkerStyleComboBox,
         &FreqTraceMarkerSizeComboBox, &FreqFormatSimplePanel, &FreqTraceSimpleLineCheckBox,
         &FreqTraceSimpleDPCheckBox},
    };
    // The pages' row layouts outlive the loop, because each page appends its own controls to them
    // afterwards: index 0 for the transient page, 1 for the AC page.
    QVBoxLayout* panelRows[2] = {};
    for (int p = 0; p < 2; ++p) {
        const bool tran = tranPage[p];
        const SCommon& c = parts[p];
        QWidget* sheet = tran ? TranTracesTabSheet : FreqTracesTabSheet;
        const QString pre = tran ? QStringLiteral("Tran") : QStringLiteral("Freq");
        // Builds an object name such as TranTraceNameEdit. The result is a temporary that owns its
        // characters, so constData() may be used only within the same statement.
        auto name = [&](const char* rest) { return (pre + QLatin1String(rest)).toLatin1(); };
        *c.info = ui::NewNamed<QLabel>(sheet, name("TraceInfoLabel").constData());
        (*c.info)->setAlignment(Qt::AlignCenter);
        QWidget* panel = *c.panel = ui::NewNamed<QWidget>(sheet, name("TracePanel").constData());
        *c.type = ui::NewNamed<QLabel>(panel, name("TraceTypeLabel").constData());
        *c.name = ui::NewNamed<QLineEdit>(panel, name("TraceNameEdit").constData());
        m_fields->Watch(*c.name);
        *c.error = ui::NewNamed<QLabel>(panel, name("TraceErrorLabel").constData());
        *c.expr = ui::NewNamed<QLineEdit>(panel, name("TraceExprEdit").constData());
        m_fields->Watch(*c.expr);
        *c.edit = ui::NewToolButton(panel, name("TraceEditToolBtn").constData(), QStyle::SP_FileDialogDetailedView,
                                    "Edit Function");
        *c.color = ui::NewNamed<QToolButton>(panel, name("TraceColorPaintBox").constData());
        (*c.color)->setToolTip(QStringLiteral("Click to select color of selected traces"));
        (*c.color)->setIconSize(QSize(40, 14));
        (*c.color)->setAutoRaise(true);
        *c.width = NewTraceCombo(panel, name("TraceWidthComboBox").constData(), kTraceWidths, true, m_fields);
        QWidget* adv = *c.advanced = ui::NewNamed<QWidget>(panel, name("FormatAdvancedPanel").constData());
        *c.line = NewTraceCombo(adv, name("TraceLineComboBox").constData(), kTraceLines, false, m_fields);
        *c.marker = NewTraceCombo(adv, name("TraceMarkerComboBox").constData(), kTraceMarkers, false, m_fields);
        *c.shape = NewTraceCombo(adv, name("TraceMarkerStyleComboBox").constData(), kTraceShapes, false, m_fields);
        *c.size = NewTraceCombo(adv, name("TraceMarkerSizeComboBox").constData(), kTraceWidths, false, m_fields);
        auto* ag = new QGridLayout(adv);
        ag->setContentsMargins(0, 0, 0, 0);
        ag->addWidget(new QLabel(QStringLiteral("Line"), adv), 0, 0);
        ag->addWidget(*c.line, 0, 1, 1, 2);
        ag->addWidget(new QLabel(QStringLiteral("Markers"), adv), 1, 0);
        ag->addWidget(*c.marker, 1, 1, 1, 2);
        ag->addWidget(ui::NewNamed<QLabel>(adv, name("TraceMarkerStyleLabel").constData(), "Shape/Size"), 2, 0);
        ag->addWidget(*c.shape, 2, 1);
        ag->addWidget(*c.size, 2, 2);
        // Both format panels are created, but FillTracePage shows at most one of them, chosen by
        // m_advancedFormat.
        QWidget* simple = *c.simple = ui::NewNamed<QWidget>(panel, name("FormatSimplePanel").constData());
        *c.simpleLine = ui::NewNamed<QCheckBox>(simple, name("TraceSimpleLineCheckBox").constData(), "Line");
        *c.simpleDp = ui::NewNamed<QCheckBox>(simple, name("TraceSimpleDPCheckBox").constData(), "Data points");
        auto* sl = new QHBoxLayout(simple);
        sl->setContentsMargins(0, 0, 0, 0);
        sl->addWidget(*c.simpleLine);
        sl->addWidget(*c.simpleDp);

        auto* head = new QGridLayout;
        head->addWidget(*c.type, 0, 0, 1, 3);
        head->addWidget(new QLabel(QStringLiteral("Name"), panel), 1, 0);
        head->addWidget(*c.name, 1, 1, 1, 2);
        head->addWidget(*c.error, 2, 0, 1, 3);
        head->addWidget(new QLabel(QStringLiteral("Trace"), panel), 3, 0);
        head->addWidget(*c.expr, 3, 1);
        head->addWidget(*c.edit, 3, 2);
        head->addWidget(new QLabel(QStringLiteral("Color"), panel), 4, 0);
        head->addWidget(*c.color, 4, 1, Qt::AlignLeft);
        head->addWidget(new QLabel(QStringLiteral("Width"), panel), 5, 0);
        head->addWidget(*c.width, 5, 1);
        // The format panels are not placed here. Each page adds them after its own controls, so
        // that they come below those.
        auto* rows = panelRows[p] = new QVBoxLayout(panel);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->addLayout(head);
        auto* sheetRows = new QVBoxLayout(sheet);
        sheetRows->addWidget(*c.info);
        sheetRows->addWidget(panel, 1);

        QLineEdit* nameEdit = *c.name;
        // textEdited fires for typing and not for setText, so filling the page does not run this
        // check. The warning follows each keystroke, while the name itself is stored only by an
        // apply.
        connect(nameEdit, &QLineEdit::textEdited, this, [this, tran] {
            ui::Guard([&] { tran ? UpdateTranTraceErrorLabel() : UpdateFreqTraceErrorLabel(); });
        });
        // The buttons of both pages lead to the same handlers, which tell the pages apart by
        // m_tranFamily.
        connect(*c.color, &QToolButton::clicked, this, [this] { ui::Guard([this] { TranTraceColorPaintBoxClick(); }); });
        connect(*c.edit, &QToolButton::clicked, this, [this] { ui::Guard([this] { TraceEditBtnClick(); }); });
        // Applies the active page at once. currentIndexChanged also fires when FillTracePage sets
        // a box, so without the m_updating test a page could be applied while it is only half
        // filled.
        auto applyNow = [this] {
            if (m_updating)
                return;
            ui::Guard([this] {
                const CStoreLock lock(m_tran);
                AcceptActive();
            });
        };
        for (QComboBox* box : {*c.line, *c.marker, *c.shape, *c.size})
            connect(box, &QComboBox::currentIndexChanged, this, applyNow);
        // The width box is editable, so only a pick from its list applies here; typed text is left
        // to m_fields, which watches the box.
        connect(*c.width, &QComboBox::activated, this, applyNow);
        for (QCheckBox* box : {*c.simpleLine, *c.simpleDp})
            connect(box, &QCheckBox::clicked, this, applyNow);
    }

    // The transient page's own controls.
    QWidget* panel = TranTracePanel;
    // The transient page continues with the mode and shift rows, then the vertical panels, the
    // format panels and the math row, in the order they are added to panelRows[0].
    auto* own = new QGridLayout;
    TranTraceModeComboBox = NewTraceCombo(panel, "TranTraceModeComboBox", {"Analog", "Digital", "Bus"}, false, m_fields);
    TranTraceShiftLabel = ui::NewNamed<QLabel>(panel, "TranTraceShiftLabel", "Time shift, s");
    TranTraceShiftComboBox = NewTraceCombo(panel, "TranTraceShiftComboBox", {"0"}, true, m_fields);
    TranTraceShiftBtn = ui::NewToolButton(panel, "TranTraceShiftBtn", QStyle::SP_ArrowRight,
                                          "Change shift of selected traces by mouse");
    TranTraceShiftBtn->setCheckable(true);
    own->addWidget(new QLabel(QStringLiteral("Mode"), panel), 0, 0);
    own->addWidget(TranTraceModeComboBox, 0, 1, 1, 2);
    own->addWidget(TranTraceShiftLabel, 1, 0);
    own->addWidget(TranTraceShiftComboBox, 1, 1);
    own->addWidget(TranTraceShiftBtn, 1, 2);
    panelRows[0]->addLayout(own);

    // The analog, digital and bus panels are stacked in one column, and FillTracePage shows at
    // most one of them, by the mode the selection has in common.
    TranTraceVertAnalogPanel = ui::NewNamed<QWidget>(panel, "TranTraceVertAnalogPanel");
    QWidget* ap = TranTraceVertAnalogPanel;
    // The list starts empty. FillTracePage fills it from the trace's own scale history when a
    // single trace is selected.
    TranTraceScaleComboBox = NewTraceCombo(ap, "TranTraceScaleComboBox", {}, true, m_fields);
    TranTraceMidComboBox = NewTraceCombo(ap, "TranTraceMidComboBox", {"0"}, true, m_fields);
    TranTraceVertAutoBtn = ui::NewToolButton(ap, "TranTraceVertAutoBtn", QStyle::SP_TitleBarUnshadeButton,
                                             "Autoscale selected traces");
    TranTraceResetBtn =
        ui::NewToolButton(ap, "TranTraceResetBtn", QStyle::SP_DialogResetButton, "Reset scale of selected traces");
    TranTraceScaleCopyBtn = ui::NewToolButton(ap, "TranTraceScaleCopyBtn", QStyle::SP_DialogSaveButton, "Copy scales");
    TranTraceScalePasteBtn =
        ui::NewToolButton(ap, "TranTraceScalePasteBtn", QStyle::SP_DialogOpenButton, "Paste scales");
    auto* ag = new QGridLayout(ap);
    ag->setContentsMargins(0, 0, 0, 0);
    ag->addWidget(new QLabel(QStringLiteral("Scale"), ap), 0, 0);
    ag->addWidget(TranTraceScaleComboBox, 0, 1);
    ag->addWidget(TranTraceVertAutoBtn, 0, 2);
    ag->addWidget(TranTraceScaleCopyBtn, 0, 3);
    ag->addWidget(new QLabel(QStringLiteral("Mid"), ap), 1, 0);
    ag->addWidget(TranTraceMidComboBox, 1, 1);
    ag->addWidget(TranTraceResetBtn, 1, 2);
    ag->addWidget(TranTraceScalePasteBtn, 1, 3);
    panelRows[0]->addWidget(ap);

    TranTraceVertDigitalPanel = ui::NewNamed<QWidget>(panel, "TranTraceVertDigitalPanel");
    QWidget* dp = TranTraceVertDigitalPanel;
    TranTraceDigThresholdComboBox = NewTraceCombo(dp, "TranTraceDigThresholdComboBox", {}, true, m_fields);
    TranTraceDigResetBtn = ui::NewToolButton(dp, "TranTraceDigResetBtn", QStyle::SP_DialogResetButton,
                                             "Reset Threshold of selected traces");
    auto* dg = new QHBoxLayout(dp);
    dg->setContentsMargins(0, 0, 0, 0);
    dg->addWidget(new QLabel(QStringLiteral("Threshold"), dp));
    dg->addWidget(TranTraceDigThresholdComboBox, 1);
    dg->addWidget(TranTraceDigResetBtn);
    panelRows[0]->addWidget(dp);

    TranTraceVertBusPanel = ui::NewNamed<QWidget>(panel, "TranTraceVertBusPanel");
    QWidget* bp = TranTraceVertBusPanel;
    TranTraceBusFormatComboBox = NewTraceCombo(bp, "TranTraceBusFormatComboBox",
                                               {"Binary", "Octal", "Hex", "Decimal", "Text"}, false, m_fields);
    TranTraceBusFPLabel = ui::NewNamed<QLabel>(bp, "TranTraceBusFPLabel", "Fixed point");
    QStringList digits;
    // Offers 0 to 16, which makes 17 entries. The box is editable and read as text, so other
    // numbers can be typed and are left to traceaccept::Read to judge.
    for (int i = 0; i <= 16; ++i)
        digits << QString::number(i);
    TranTraceBusFPComboBox = NewTraceCombo(bp, "TranTraceBusFPComboBox", digits, true, m_fields);
    TranTraceBusTextBtn = ui::NewToolButton(bp, "TranTraceBusTextBtn", QStyle::SP_FileDialogDetailedView, "Edit text");
    auto* bg = new QGridLayout(bp);
    bg->setContentsMargins(0, 0, 0, 0);
    bg->addWidget(new QLabel(QStringLiteral("Format"), bp), 0, 0);
    bg->addWidget(TranTraceBusFormatComboBox, 0, 1);
    bg->addWidget(TranTraceBusTextBtn, 0, 2);
    bg->addWidget(TranTraceBusFPLabel, 1, 0);
    bg->addWidget(TranTraceBusFPComboBox, 1, 1);
    panelRows[0]->addWidget(bp);

    panelRows[0]->addWidget(TranFormatAdvancedPanel);
    panelRows[0]->addWidget(TranFormatSimplePanel);
    TranFormatDigPanel = ui::NewNamed<QWidget>(panel, "TranFormatDigPanel");
    TranTraceDigStyleComboBox = NewTraceCombo(TranFormatDigPanel, "TranTraceDigStyleComboBox",
                                              {"Normal", "Bold", "Fill", "Solid"}, false, m_fields);
    auto* fdg = new QHBoxLayout(TranFormatDigPanel);
    fdg->setContentsMargins(0, 0, 0, 0);
    fdg->addWidget(new QLabel(QStringLiteral("Style"), TranFormatDigPanel));
    fdg->addWidget(TranTraceDigStyleComboBox, 1);
    panelRows[0]->addWidget(TranFormatDigPanel);
    TranFormatBusPanel = ui::NewNamed<QWidget>(panel, "TranFormatBusPanel");
    TranTraceBusContentComboBox = NewTraceCombo(TranFormatBusPanel, "TranTraceBusContentComboBox",
                                                {"None", "Normal", "Bold", "Fill", "Solid"}, false, m_fields);
    auto* fbg = new QHBoxLayout(TranFormatBusPanel);
    fbg->setContentsMargins(0, 0, 0, 0);
    fbg->addWidget(new QLabel(QStringLiteral("Bus content"), TranFormatBusPanel));
    fbg->addWidget(TranTraceBusContentComboBox, 1);
    panelRows[0]->addWidget(TranFormatBusPanel);
    // The histogram and FFT windows' drawing choices come with those tools.
    TranMathAutoCheckBox = ui::NewNamed<QCheckBox>(panel, "TranMathAutoCheckBox", "Auto recalc");
    TranRecalcBtn = ui::NewNamed<QPushButton>(panel, "TranRecalcBtn", "Recalc Math traces");
    // In a dialog, Enter typed into a field can press an auto-default button. Turning this off
    // keeps Enter from starting a recalculation.
    TranRecalcBtn->setAutoDefault(false);
    auto* mathRow = new QHBoxLayout;
    mathRow->addWidget(TranMathAutoCheckBox);
    mathRow->addWidget(TranRecalcBtn);
    panelRows[0]->addLayout(mathRow);
    panelRows[0]->addStretch(1);

    // The AC page's own controls.
    panel = FreqTracePanel;
    FreqTraceOutLabel = ui::NewNamed<QLabel>(panel, "FreqTraceOutLabel", "Display");
    FreqTraceOutComboBox = NewTraceCombo(panel, "FreqTraceOutComboBox", {"Mag/Phase", "Re", "Im"}, false, m_fields);
    FreqTracePhaseWidthLabel = ui::NewNamed<QLabel>(panel, "FreqTracePhaseWidthLabel", "Phase width");
    FreqTracePhaseWidthComboBox =
        NewTraceCombo(panel, "FreqTracePhaseWidthComboBox", kTraceWidths, true, m_fields);
    auto* fown = new QGridLayout;
    fown->addWidget(FreqTraceOutLabel, 0, 0);
    fown->addWidget(FreqTraceOutComboBox, 0, 1);
    fown->addWidget(FreqTracePhaseWidthLabel, 1, 0);
    fown->addWidget(FreqTracePhaseWidthComboBox, 1, 1);
    panelRows[1]->addLayout(fown);
    panelRows[1]->addWidget(FreqFormatAdvancedPanel);
    panelRows[1]->addWidget(FreqFormatSimplePanel);
    panelRows[1]->addStretch(1);

    // The same action as in the loop above, whose lambda went out of scope with each pass.
    auto applyNow = [this] {
        if (m_updating)
            return;
        ui::Guard([this] {
            const CStoreLock lock(m_tran);
            AcceptActive();
        });
    };
    for (QComboBox* box : {TranTraceModeComboBox, TranTraceBusFormatComboBox, TranTraceDigStyleComboBox,
                           TranTraceBusContentComboBox, FreqTraceOutComboBox})
        connect(box, &QComboBox::currentIndexChanged, this, applyNow);
    connect(FreqTracePhaseWidthComboBox, &QComboBox::activated, this, applyNow);
    connect(TranTraceVertAutoBtn, &QToolButton::clicked, this, [this] { ui::Guard([this] { TranTraceVertAutoBtnClick(); }); });
    for (QToolButton* b : {TranTraceResetBtn, TranTraceDigResetBtn})
        connect(b, &QToolButton::clicked, this, [this] { ui::Guard([this] { TranTraceResetBtnClick(); }); });
    connect(TranTraceBusTextBtn, &QToolButton::clicked, this, [this] { ui::Guard([this] { TranTraceBusTextBtnClick(); }); });
    // The button is checkable, so the click itself has already flipped it. Its state is set again
    // from the window's m_cursMode, so a shift that did not start leaves the button up.
    connect(TranTraceShiftBtn, &QToolButton::clicked, this, [this] {
        ui::Guard([this] { TranTraceShiftExecute(); });
        TranTraceShiftBtn->setChecked(m_doc && m_doc->m_tranWin && m_doc->m_tranWin->m_cursMode == 3);
    });
    connect(TranTraceScaleCopyBtn, &QToolButton::clicked, this, [this] { ui::Guard([this] { CopyTraceScale(true); }); });
    connect(TranTraceScalePasteBtn, &QToolButton::clicked, this, [this] { ui::Guard([this] { PasteTraceScale(true); }); });
    connect(TranRecalcBtn, &QPushButton::clicked, this, [this] { ui::Guard([this] { TranMathManualBtnClick(); }); });
    connect(TranMathAutoCheckBox, &QCheckBox::clicked, this, [this] {
        if (!m_updating)
            ui::Guard([this] { TranMathAutoCheckBoxClick(); });
    });
    // Picking a recent scale or the document's threshold applies it.
    for (QComboBox* box : {TranTraceScaleComboBox, TranTraceMidComboBox, TranTraceDigThresholdComboBox,
                           TranTraceShiftComboBox, TranTraceBusFPComboBox})
        connect(box, &QComboBox::activated, this, applyNow);
}

// ---- filling ----------------------------------------------------------------------------

std::vector<CTrace*> TSettingsForm::SelectedTraces() const
{
    // Lists the selected traces in store order, so the first entry is the one whose color, marker
    // and bus text stand for the whole selection. With no trace store the list is empty. The
    // pointers still belong to the store, and the color and bus text handlers fetch the list again
    // after their dialogs.
    std::vector<CTrace*> selected;
    for (int i = 0; m_traces && i < m_traces->GetSize(); ++i)
        if (CTrace* t = m_traces->At(i); t->m_selected)
            selected.push_back(t);
    return selected;
}

// Draws the swatch from m_traceColor and m_sameColor, which must both be set first. Differing
// colors give black hatching on white. A black trace gets a white inner frame, which sets it off
// from the black border.
void TSettingsForm::PaintColorBox(QToolButton* box)
{
    QPixmap pix(box->iconSize());
    pix.fill(m_sameColor ? ui::qcolor(m_traceColor) : QColor(Qt::white));
    QPainter p(&pix);
    if (!m_sameColor) {
        p.setPen(Qt::black);
        // The diagonals start one height to the left of the edge so that the corner is hatched
        // too. With the 40 by 14 icon, x runs -14, -6, 2 and on to 34, and the first line ends in
        // the top left corner.
        for (int x = -pix.height(); x < pix.width(); x += 8)
            p.drawLine(x, pix.height(), x + pix.height(), 0);
    }
    p.setPen(Qt::black);
    p.drawRect(0, 0, pix.width() - 1, pix.height() - 1);
    // The mask leaves out the top byte, so only the 24 low bits decide whether the color counts as
    // black.
    if (m_sameColor && (m_traceColor & 0xFFFFFF) == 0) {
        p.setPen(Qt::white);
        p.drawRect(1, 1, pix.width() - 3, pix.height() - 3);
    }
    // The painter has to finish before the pixmap is copied into the icon, as a pixmap should not
    // be copied while it is being painted on.
    p.end();
    box->setIcon(QIcon(pix));
}

// Fills one page from the selection; RefreshTracePage calls it with the lock held and m_updating
// set. With nothing selected the panel gives way to a short message. Otherwise traceaccept::Common
// reduces the selection to one optional per property, and an empty one leaves its control blank or
// partially checked.
void TSettingsForm::FillTracePage(bool tran)
{
    const int kind = m_settings->m_kind;
    const std::vector<CTrace*> selected = SelectedTraces();
    QLabel* info = tran ? TranTraceInfoLabel : FreqTraceInfoLabel;
    QWidget* panel = tran ? TranTracePanel : FreqTracePanel;
    if (selected.empty()) {
        panel->setVisible(false);
        info->setVisible(true);
        info->setText(m_traces->GetSize() ? QStringLiteral("No traces selected") : QStringLiteral("No traces"));
        return;
    }
    info->setVisible(false);
    panel->setVisible(true);
    const std::vector<const CTrace*> shown(selected.begin(), selected.end());
    const traceaccept::SShared s = traceaccept::Common(shown, tran && AllAnalogKind(kind));
    QLabel* type = tran ? TranTraceTypeLabel : FreqTraceTypeLabel;
    QLineEdit* name = tran ? TranTraceNameEdit : FreqTraceNameEdit;
    QLineEdit* expr = tran ? TranTraceExprEdit : FreqTraceExprEdit;
    QToolButton* edit = tran ? TranTraceEditToolBtn : FreqTraceEditToolBtn;
    // Name and expression belong to a single trace. With several selected both fields are cleared
    // and made read-only, which keeps AcceptTracePage from giving one name to them all.
    if (selected.size() == 1) {
        const CTrace* t = selected[0];
        name->setText(ui::toQ(t->m_name));
        SetFieldReadOnly(name, false);
        type->setText(QString::fromLatin1(tran ? TranTypeWord(t->m_type) : FreqTypeWord(t->m_type)));
        const bool function = t->m_type == ttFunction, math = t->m_type == ttMath;
        expr->setText(ui::toQ(math ? t->GetTraceExpr() : t->m_expr));
        // The expression can be typed here only for a function trace with a non-negative m_cmpId.
        // A math trace is changed through the edit button instead.
        SetFieldReadOnly(expr, !(function && t->m_cmpId >= 0));
        edit->setVisible(function || math);
        edit->setToolTip(math ? QStringLiteral("Edit Math") : QStringLiteral("Edit Function"));
    } else {
        name->clear();
        expr->clear();
        SetFieldReadOnly(name, true);
        SetFieldReadOnly(expr, true);
        type->setText(QStringLiteral("Trace"));
        edit->setVisible(false);
    }
    // The first trace's color is kept even when the others differ; m_sameColor decides whether the
    // swatch shows it.
    m_traceColor = selected[0]->m_color;
    m_sameColor = s.color.has_value();
    PaintColorBox(tran ? TranTraceColorPaintBox : FreqTraceColorPaintBox);
    QComboBox* width = tran ? TranTraceWidthComboBox : FreqTraceWidthComboBox;
    ShowTraceText(width, s.width ? QString::number(*s.width) : QString());
    const bool advanced = m_doc->m_advancedFormat;
    QWidget* advPanel = tran ? TranFormatAdvancedPanel : FreqFormatAdvancedPanel;
    QWidget* simplePanel = tran ? TranFormatSimplePanel : FreqFormatSimplePanel;
    // Fills the controls of both format panels but shows at most one. With show false both are
    // hidden, and AcceptTracePage then leaves line and marker as they are.
    auto fillFormat = [&](bool show) {
        advPanel->setVisible(show && advanced);
        simplePanel->setVisible(show && !advanced);
        ShowItem(tran ? TranTraceLineComboBox : FreqTraceLineComboBox, s.line);
        ShowItem(tran ? TranTraceMarkerComboBox : FreqTraceMarkerComboBox, s.marker);
        ShowItem(tran ? TranTraceMarkerStyleComboBox : FreqTraceMarkerStyleComboBox, s.markerStyle);
        // The size box shares its list with the width box but works by index, so its entry "1" is
        // value 0, while the width box is read by its text.
        ShowItem(tran ? TranTraceMarkerSizeComboBox : FreqTraceMarkerSizeComboBox, s.markerSize);
        // Shape and size are offered only when the first selected trace has markers. Once hidden,
        // TakenItem passes them over.
        const bool markers = selected[0]->m_marker > 0;
        for (QWidget* w : {static_cast<QWidget*>(tran ? TranTraceMarkerStyleComboBox : FreqTraceMarkerStyleComboBox),
                           static_cast<QWidget*>(tran ? TranTraceMarkerSizeComboBox : FreqTraceMarkerSizeComboBox)})
            w->setVisible(markers);
        ShowTraceCheck(tran ? TranTraceSimpleLineCheckBox : FreqTraceSimpleLineCheckBox, s.simpleLine);
        ShowTraceCheck(tran ? TranTraceSimpleDPCheckBox : FreqTraceSimpleDPCheckBox, s.simpleDataPoints);
    };
    if (!tran) {
        // The display and phase width controls show only for kind 9. For other kinds they are
        // filled all the same but stay hidden, so an apply does not take them.
        FreqTraceOutLabel->setVisible(kind == 9);
        FreqTraceOutComboBox->setVisible(kind == 9);
        FreqTracePhaseWidthLabel->setVisible(kind == 9);
        FreqTracePhaseWidthComboBox->setVisible(kind == 9);
        ShowItem(FreqTraceOutComboBox, s.acOutput);
        ShowTraceText(FreqTracePhaseWidthComboBox, s.phaseWidth ? QString::number(*s.phaseWidth) : QString());
        // Kind 13, the FCS page's kind in PageToolsScreen.cpp, offers no line and marker formats.
        fillFormat(kind != 13);
        return;
    }
    const bool modeKind = kind == 1;
    TranTraceModeComboBox->setEnabled(modeKind);
    // Outside kind 1 the mode counts as analog whatever the traces hold, which keeps the digital
    // and bus panels hidden. The mode box is disabled then, and AcceptTracePage skips it for that
    // reason.
    const std::optional<int> mode = modeKind ? s.mode : std::optional<int>(tmAnalog);
    ShowItem(TranTraceModeComboBox, mode);
    TranTraceShiftLabel->setVisible(modeKind);
    TranTraceShiftComboBox->setVisible(modeKind);
    TranTraceShiftBtn->setVisible(modeKind && m_doc->m_tranWin);
    TranTraceShiftBtn->setChecked(m_doc->m_tranWin && m_doc->m_tranWin->m_cursMode == 3);
    ShowNumber(TranTraceShiftComboBox, s.shift, 12);
    // When the selected modes differ the optional is empty and all three flags are false. The
    // vertical and format panels are then hidden together, leaving only what applies to every
    // mode, such as color and width.
    const bool analog = mode && *mode == tmAnalog && AnalogPanelKind(kind);
    const bool digital = modeKind && mode && *mode == tmDigital;
    const bool bus = modeKind && mode && *mode == tmBus;
    TranTraceVertAnalogPanel->setVisible(analog);
    ShowNumber(TranTraceMidComboBox, s.mid, 10);
    TranTraceScaleComboBox->clear();
    // A scale history belongs to one trace, so the list stays empty for a larger selection. Adding
    // the first item to an empty box also selects it and puts its text into the edit, so
    // ShowNumber has to follow the filling.
    if (selected.size() == 1)
        for (const AnsiString& h : freqlist::ListLines(selected[0]->m_scaleHistory))
            TranTraceScaleComboBox->addItem(ui::toQ(h));
    ShowNumber(TranTraceScaleComboBox, s.scale, 10);
    TranTraceVertDigitalPanel->setVisible(digital);
    TranTraceDigThresholdComboBox->clear();
    // The document's threshold is the one entry on offer. As with the scale list, adding it
    // changes the edit text, so the selection's own threshold is shown afterwards.
    TranTraceDigThresholdComboBox->addItem(ui::toQ(sprintf3(m_engineDoc->thr, 12)));
    ShowNumber(TranTraceDigThresholdComboBox, s.threshold, 12);
    TranFormatDigPanel->setVisible(digital);
    ShowItem(TranTraceDigStyleComboBox, s.digStyle);
    TranTraceVertBusPanel->setVisible(bus);
    ShowItem(TranTraceBusFormatComboBox, s.busFormat);
    // The text format swaps the fixed point box for the button that opens the text editor.
    // Differing formats count as not being text.
    const bool allText = s.busFormat && *s.busFormat == bfTxt;
    TranTraceBusFPLabel->setVisible(!allText);
    TranTraceBusFPComboBox->setVisible(!allText);
    ShowTraceText(TranTraceBusFPComboBox, s.busFp ? QString::number(*s.busFp) : QString());
    TranTraceBusTextBtn->setVisible(allText);
    TranFormatBusPanel->setVisible(bus);
    // The list begins with None, so a stored value is shown one place further down: -1 selects
    // None and 0 selects Normal.
    ShowItem(TranTraceBusContentComboBox, s.busContent ? std::optional<int>(*s.busContent + 1) : std::nullopt);
    fillFormat(analog);
    // Looks through the whole store and not just the selection, because the recalculation button
    // works on all math traces.
    bool anyMath = false;
    for (int i = 0; i < m_traces->GetSize(); ++i)
        anyMath = anyMath || m_traces->At(i)->m_type == ttMath;
    TranMathAutoCheckBox->setVisible(anyMath);
    TranRecalcBtn->setVisible(anyMath);
    // The box and the flag have opposite meanings: checked stands for m_mathManual being false.
    TranMathAutoCheckBox->setChecked(!m_guiTran->m_mathManual);
}

void TSettingsForm::UpdateTranTraces()
{
    RefreshTracePage(true);
}

void TSettingsForm::UpdateFreqTraces()
{
    RefreshTracePage(false);
}

// Refills the page of either family. The lock covers the whole fill, so the traces are read in one
// consistent state. If PageRefresh or RowsInStep returns false, the page is left as it is.
void TSettingsForm::RefreshTracePage(bool tran)
{
    const CStoreLock lock(m_tran);
    if (!PageRefresh(tran ? "UpdateTranTraces" : "UpdateFreqTraces",
                     tran ? settingspages::pgTranTraces : settingspages::pgFreqTraces) ||
        !RowsInStep())
        return;
    // The earlier value is restored afterwards, so a refill that runs inside another update does
    // not clear the outer one's flag.
    const bool wasUpdating = m_updating;
    m_updating = true;
    FillTracePage(tran);
    UpdateTranTraceErrorLabel();
    m_updating = wasUpdating;
    PageFilled();
    // Only here: the paste state reads the clipboard.
    UpdateTraceCommands();
}

// Checks the name as typed, not as stored, so it can run on every keystroke as well as after a
// fill. m_tranFamily picks the page, which is why the AC variant simply calls this one.
void TSettingsForm::UpdateTranTraceErrorLabel()
{
    QLineEdit* name = m_tranFamily ? TranTraceNameEdit : FreqTraceNameEdit;
    QLabel* label = m_tranFamily ? TranTraceErrorLabel : FreqTraceErrorLabel;
    // Cleared before the test for a bound document, so no old warning stays on an unbound page.
    label->clear();
    if (!Bound())
        return;
    std::vector<AnsiString> others;
    // Selected traces are left out, as otherwise a trace's own stored name would count as a clash
    // with the text in the field.
    for (int i = 0; i < m_traces->GetSize(); ++i)
        if (const CTrace* t = m_traces->At(i); !t->m_selected)
            others.push_back(t->m_name);
    const traceaccept::ENameWarning w = traceaccept::NameWarning(ui::fromQ(name->text()), others);
    label->setText(QString::fromLatin1(traceaccept::NameWarningText(w)));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, ui::qcolor(traceaccept::NameWarningColor(w)));
    label->setPalette(p);
}

void TSettingsForm::UpdateFreqTraceErrorLabel()
{
    UpdateTranTraceErrorLabel();
}

// ---- applying ---------------------------------------------------------------------------

void TSettingsForm::AcceptTranTraces()
{
    AcceptTracePage(true);
}

void TSettingsForm::AcceptFreqTraces()
{
    AcceptTracePage(false);
}

// Collects the values from the controls, has traceaccept::Read check them all and then applies
// them to each selected trace. If one value is refused, no trace is changed and the page is
// refilled, which puts the old values back. The call is recorded even when the tests after it end
// it.
void TSettingsForm::AcceptTracePage(bool tran)
{
    m_calls.Record(tran ? "AcceptTranTraces" : "AcceptFreqTraces");
    if (!Bound() || m_updating || !RowsInStep())
        return;
    const int kind = m_settings->m_kind;
    traceaccept::SFormatTexts t;
    if (tran) {
        // For kinds other than 1 the disabled box shows analog whatever the traces hold. Taking it
        // would overwrite their stored modes.
        if (TranTraceModeComboBox->isEnabled())
            t.mode = TakenItem(TranTraceModeComboBox);
        t.scale = TakenText(TranTraceScaleComboBox);
        t.mid = TakenText(TranTraceMidComboBox);
        t.threshold = TakenText(TranTraceDigThresholdComboBox);
        t.digStyle = TakenItem(TranTraceDigStyleComboBox);
        t.busFormat = TakenItem(TranTraceBusFormatComboBox);
        t.busFp = TakenText(TranTraceBusFPComboBox);
        t.busContent = TakenItem(TranTraceBusContentComboBox);
        t.shift = TakenText(TranTraceShiftComboBox);
    } else {
        t.acOutput = TakenItem(FreqTraceOutComboBox);
        t.phaseWidth = TakenText(FreqTracePhaseWidthComboBox);
    }
    // At most one of the two format panels is visible, so either these four items or the two
    // simple checks are taken, not both.
    if ((tran ? TranFormatAdvancedPanel : FreqFormatAdvancedPanel)->isVisibleTo(this)) {
        t.line = TakenItem(tran ? TranTraceLineComboBox : FreqTraceLineComboBox);
        t.marker = TakenItem(tran ? TranTraceMarkerComboBox : FreqTraceMarkerComboBox);
        t.markerStyle = TakenItem(tran ? TranTraceMarkerStyleComboBox : FreqTraceMarkerStyleComboBox);
        t.markerSize = TakenItem(tran ? TranTraceMarkerSizeComboBox : FreqTraceMarkerSizeComboBox);
    }
    if ((tran ? TranFormatSimplePanel : FreqFormatSimplePanel)->isVisibleTo(this)) {
        t.simpleLine = TakenCheck(tran ? TranTraceSimpleLineCheckBox : FreqTraceSimpleLineCheckBox);
        t.simpleDataPoints = TakenCheck(tran ? TranTraceSimpleDPCheckBox : FreqTraceSimpleDPCheckBox);
    }
    t.width = TakenText(tran ? TranTraceWidthComboBox : FreqTraceWidthComboBox);
    traceaccept::SFormatValues v;
    AnsiString error;
    // Read sees all texts before any trace is touched, so an error in one field cannot leave the
    // selection half changed.
    if (!traceaccept::Read(t, *m_engineDoc, v, error)) {
        PageError(error);
        UpdateTraceNames();
        tran ? UpdateTranTraces() : UpdateFreqTraces();
        return;
    }
    const std::vector<CTrace*> selected = SelectedTraces();
    QLineEdit* nameEdit = tran ? TranTraceNameEdit : FreqTraceNameEdit;
    QLineEdit* exprEdit = tran ? TranTraceExprEdit : FreqTraceExprEdit;
    // A read-only field means several traces are selected or the field may not be edited. The size
    // is tested as well, because the name and expression must never be spread over a selection.
    const bool nameTaken = selected.size() == 1 && !nameEdit->isReadOnly();
    const bool exprTaken = selected.size() == 1 && !exprEdit->isReadOnly();
    // A single trace with an editable name enters this branch even when no other value was taken;
    // the comparisons in the loop then decide whether the name or expression really changed.
    if (v.Any() || nameTaken || exprTaken) {
        const CStoreLock lock(m_tran);
        // Pushed once and before the loop, while the traces still have their old scale and mid.
        if (tran && (v.scale || v.mid) && m_doc->m_tranSettings)
            m_doc->TranPushScale(0);
        traceaccept::SApplied applied;
        const traceaccept::SContext context{kind, m_doc->GetAWSize(), m_doc->m_activeAW};
        bool renamed = false;
        for (CTrace* trace : selected) {
            if (nameTaken) {
                // Trimmed before the comparison, so a space typed at either end is not a rename.
                const AnsiString name = ui::fromQ(nameEdit->text()).Trim();
                if (name != trace->m_name) {
                    // This runs on all traces while the old name is still stored, and
                    // ChangeIndexToName follows once the new one is in place. Moving the
                    // assignment up would change what the dependences are built from.
                    for (int i = 0; i < m_traces->GetSize(); ++i)
                        m_traces->At(i)->CreateTraceRecalcDependence();
                    trace->m_name = name;
                    m_guiTran->ChangeIndexToName(nullptr);
                    applied.recalc = renamed = true;
                    // Only traces with a non-negative m_cmpId mark the document as modified; the
                    // others can be renamed without it.
                    if (trace->m_cmpId >= 0)
                        applied.modified = true;
                }
            }
            if (exprTaken) {
                const AnsiString expr = ui::fromQ(exprEdit->text());
                if (expr != trace->m_expr) {
                    trace->m_expr = expr;
                    trace->m_changed = true;
                    applied.recalc = true;
                    if (trace->m_cmpId >= 0)
                        applied.modified = true;
                }
            }
            // Results gather in applied over the whole selection, so the slower steps after the
            // loop run at most once however many traces were changed.
            traceaccept::Apply(v, *trace, context, applied);
        }
        if (applied.modified)
            m_doc->Modified();
        // The list is rebuilt only when a mode changed and ArrangeTraces returns true.
        if (applied.modeChanged && m_traces->ArrangeTraces())
            CreateTraceList();
        // Math traces can build on other traces, so they are recalculated after CalcTran and not
        // before it.
        if (applied.recalc) {
            m_guiTran->CalcTran(false);
            m_guiTran->RecalcAllMath(true);
        }
        if (renamed || applied.modeChanged || v.acOutput)
            UpdateTraceNames();
        m_doc->NewTrace(tran);
    }
    // Also reached when nothing was taken. The refill drops spaces around a name and records the
    // shown texts anew, so the same edit is not taken a second time by the next apply.
    UpdateTraceNames();
    tran ? UpdateTranTraces() : UpdateFreqTraces();
}

// ---- the page's buttons -----------------------------------------------------------------

void TSettingsForm::TranTraceColorPaintBoxClick()
{
    if (IsScriptRunning() || !Bound() || !RowsInStep())
        return;
    std::vector<CTrace*> selected = SelectedTraces();
    if (selected.empty())
        return;
    // The dialog runs before the lock: a running simulation goes on.
    TColor color = selected[0]->m_color;
    if (!editcolor(color))
        return;
    {
        const CStoreLock lock(m_tran);
        // The selection is fetched again because it may have changed while the dialog was open.
        // The pointers from before the dialog are not used past this line.
        selected = SelectedTraces();
        bool documentTrace = false;
        for (CTrace* t : selected) {
            t->m_color = color;
            documentTrace = documentTrace || t->m_cmpId >= 0;
        }
        if (documentTrace)
            m_doc->Modified();
        UpdateTraceNames();
        m_doc->NewTrace(m_tranFamily);
    }
    // The block above has released the lock by now; the refresh takes its own.
    m_tranFamily ? UpdateTranTraces() : UpdateFreqTraces();
}

// Fits scale and mid of each selected trace to its lowest and highest values in the shown range.
// With m_start 2 and m_screen 5 that is the part from 2 to 7. A trace for which AutoScale returns
// false keeps its scale.
void TSettingsForm::TranTraceVertAutoBtnClick()
{
    if (!Bound() || IsScriptRunning() || !RowsInStep())
        return;
    {
        const CStoreLock lock(m_tran);
        if (m_doc->m_tranSettings)
            m_doc->TranPushScale(0);
        const int kind = m_settings->m_kind;
        for (CTrace* t : SelectedTraces()) {
            // On kind 1 digital and bus traces are passed over. On other kinds the stored mode is
            // not looked at, in line with FillTracePage, which treats their traces as analog.
            if (kind == 1 && t->m_mode != tmAnalog)
                continue;
            // NaN drops the limits of an earlier range before CalcMinMaxY works them out for this
            // one.
            t->m_minY = t->m_maxY = kNaN;
            m_guiTran->CalcMinMaxY(t, m_scale->m_start, m_scale->m_start + m_scale->m_screen, false, true);
            double scale = 0, mid = 0;
            if (!traceaccept::AutoScale(t->m_minY, t->m_maxY, t->m_scale, m_scale->m_vertMode, m_scale->m_ys,
                                        m_scale->m_ym, scale, mid))
                continue;
            // The history entry is made before the new values are assigned, so it is the scale
            // being replaced that is remembered.
            t->AddScaleHistory();
            t->m_scale = scale;
            t->m_mid = mid;
            m_doc->Modified();
        }
        m_doc->NewTrace(m_tranFamily);
    }
    UpdateTranTraces();
}

// Serves both the scale and the threshold reset buttons; traceaccept::Reset gets the kind and the
// document's threshold and does the work per trace. The document is marked only when Reset
// returned true for a trace with a non-negative m_cmpId.
void TSettingsForm::TranTraceResetBtnClick()
{
    if (IsScriptRunning() || !Bound())
        return;
    {
        const CStoreLock lock(m_tran);
        if (m_doc->m_tranSettings)
            m_doc->TranPushScale(0);
        bool documentTrace = false;
        for (CTrace* t : SelectedTraces())
            if (traceaccept::Reset(*t, m_settings->m_kind, m_engineDoc->thr))
                documentTrace = documentTrace || t->m_cmpId >= 0;
        if (documentTrace)
            m_doc->Modified();
        m_doc->NewTrace(m_tranFamily);
    }
    UpdateTranTraces();
}

// Edits the text of the first selected trace and gives the result to the whole selection. The
// editor form is shared with the function editor in TraceEditBtnClick, so its title, button and
// content are set on each use.
void TSettingsForm::TranTraceBusTextBtnClick()
{
    if (!Bound() || !EditStringsForm)
        return;
    std::vector<CTrace*> selected = SelectedTraces();
    if (selected.empty())
        return;
    EditStringsForm->setWindowTitle(QStringLiteral("Bus text"));
    EditStringsForm->PlusBtn->setVisible(false);
    EditStringsForm->EditStringsMemo->setPlainText(ui::toQ(selected[0]->m_busText));
    // The editor runs before the lock: a running simulation goes on.
    if (EditStringsForm->ShowModal() != ui::mrOk)
        return;
    const AnsiString text = ui::fromQ(EditStringsForm->EditStringsMemo->toPlainText());
    {
        const CStoreLock lock(m_tran);
        // Fetched again after the editor closed; the earlier list served only for the starting
        // text.
        for (CTrace* t : SelectedTraces()) {
            t->m_busText = text;
            if (t->m_cmpId >= 0)
                m_doc->Modified();
        }
        m_doc->NewTrace(m_tranFamily);
    }
    UpdateTranTraces();
}

// Runs the math editor and copies the outcome into the trace. It returns true only when some field
// really changed; a cancel, a trace of another type, a lacking editor form and an OK without
// changes all give false, so the caller can skip the recalculation.
bool TSettingsForm::EditMathTrace(CTrace* trace)
{
    if (!trace || trace->m_type != ttMath || !TraceOperEditForm)
        return false;
    TTraceOperEditForm* f = TraceOperEditForm;
    f->InitTraceOperEdit(m_guiTran, trace);
    if (f->ShowModal() != ui::mrOk)
        return false;
    bool changed = false;
    // One generic lambda serves fields of different types and asks only for operator== and
    // assignment. It sets changed only when the values differ, and it never clears it.
    auto take = [&changed](auto& field, const auto& value) {
        if (!(field == value)) {
            field = value;
            changed = true;
        }
    };
    take(trace->m_expr, f->m_expression);
    take(trace->m_function, f->m_function);
    // Works on the function just taken over, so only the parameters tied to the new choice are
    // copied and the trace keeps its others. Function 12, for example, takes m_order and
    // m_regRange, while 13 to 15 share m_threshold and m_edge.
    switch (trace->m_function) {
    case 1: take(trace->m_minRange, f->m_minRange); break;
    case 2: take(trace->m_maxRange, f->m_maxRange); break;
    case 4: take(trace->m_meanRange, f->m_meanRange); break;
    case 7:
    case 8: take(trace->m_tc, f->m_timeConstant); break;
    case 9:
    case 10:
    case 11: take(trace->m_window, f->m_window); break;
    case 12:
        take(trace->m_order, f->m_order);
        take(trace->m_regRange, f->m_regRange);
        break;
    case 13:
    case 14:
    case 15:
        take(trace->m_threshold, f->m_threshold);
        take(trace->m_edge, f->m_edge);
        break;
    default: break;
    }
    take(trace->m_range, f->m_range);
    // The limits are copied only with range 3; for other ranges the trace keeps the ones it had.
    if (trace->m_range == 3) {
        take(trace->m_left, f->m_left);
        take(trace->m_right, f->m_right);
    }
    return changed;
}

// Edits a single trace: a function as text, a math trace in its own editor. Both ways then meet in
// the shared part that marks the trace as changed, informs m_guiTran and redraws. It is refused
// while a script or a simulation is running, and it returns for other trace types.
void TSettingsForm::TraceEditBtnClick()
{
    if (IsScriptRunning() || !Bound() || m_doc->IsSimRunning(0xFFFF) || !RowsInStep())
        return;
    const std::vector<CTrace*> selected = SelectedTraces();
    if (selected.size() != 1)
        return;
    CTrace* trace = selected[0];
    if (trace->m_type == ttFunction) {
        if (!EditStringsForm)
            return;
        EditStringsForm->setWindowTitle(ui::toQ("Edit Function: " + trace->m_name));
        EditStringsForm->PlusBtn->setVisible(false);
        EditStringsForm->EditStringsMemo->setPlainText(ui::toQ(trace->m_expr));
        if (EditStringsForm->ShowModal() != ui::mrOk)
            return;
        AnsiString text = ui::fromQ(EditStringsForm->EditStringsMemo->toPlainText());
        // The editor accepts several lines, so line breaks and tabs are taken out before the text
        // becomes the expression.
        remove_cr_lf_tab(text);
        const CStoreLock lock(m_tran);
        trace->m_expr = text;
    } else if (trace->m_type == ttMath) {
        // Runs for all traces before the editor can change the expression; ChangeIndexToName
        // follows for this trace once the edit is accepted.
        for (int i = 0; i < m_traces->GetSize(); ++i)
            m_traces->At(i)->CreateTraceRecalcDependence();
        // A cancel and an OK without changes both end here, so neither marks the document nor
        // starts a recalculation.
        if (!EditMathTrace(trace))
            return;
        m_guiTran->ChangeIndexToName(trace);
    } else {
        return;
    }
    {
        const CStoreLock lock(m_tran);
        UpdateTraceNames();
        // The store is reset first and the edited trace marked after it. In the reverse order the
        // reset could wipe the mark just made.
        m_traces->SetChanged(false);
        trace->m_changed = true;
        if (trace->m_cmpId >= 0)
            m_doc->Modified();
    }
    // Called after the block has ended, so the handler's lock is no longer held while the results
    // are worked out and drawn.
    m_guiTran->DataChanged();
    m_doc->NewTrace(m_tranFamily);
    m_tranFamily ? UpdateTranTraces() : UpdateFreqTraces();
}

// Brings the math traces, the table and the power up to date, and draws last so that the picture
// shows the results of all three. It does nothing on the AC family.
void TSettingsForm::TranMathManualBtnClick()
{
    if (!Bound() || !m_tranFamily)
        return;
    m_guiTran->RecalcAllMath(true);
    m_guiTran->RecalcTranTable(true);
    m_doc->CalcPower();
    m_guiTran->DrawTran(true);
}

// Recalculates once whichever way the box was switched, and only then stores the new setting.
// Turning it off leaves up-to-date math traces behind, and turning it on does not have to wait for
// the next run.
void TSettingsForm::TranMathAutoCheckBoxClick()
{
    if (!Bound() || !m_tranFamily)
        return;
    TranMathManualBtnClick();
    m_guiTran->m_mathManual = !TranMathAutoCheckBox->isChecked();
}
