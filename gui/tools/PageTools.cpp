// The settings panel's tool analysis pages: what the DC sweep, the XY
// diagram, the histograms, the FFT, the eye diagram and the Smith chart
// compute, and over which data interval.

#include "Settings.h"

#include "Controls.h"
#include "Doc.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PageFields.h"
#include "QtText.h"
#include "Scale.h"
#include "SettingsPages.h"
#include "StoreLock.h"
#include "TableItem.h"
#include "ToolAccept.h"
#include "ToolWin.h"
#include "Trace.h"
#include "Traces.h"
#include "TranCurs.h"
#include "Utils.h"
#include "WinSettings.h"
#include "_fft.h"
#include "globals.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {

// These four are masks of m_fftType and combine freely: UpdateFFT tests them one by one, and
// FFTTracesCheckBoxClick sets or clears them. Line plus points is 1 | 64 = 65. A bit outside the
// four, such as 8, passes through the page unchanged.
constexpr int kFftStyleLine = 1;
constexpr int kFftStyleHistogram = 2;
constexpr int kFftStyleBars = 4;
constexpr int kFftStylePoints = 64;
// Box i stands for bit 1 << i of m_smithStatus, in the order of the names in CreateToolPages: R is
// 1, VSWR is 32, all six together are 63. Reordering the names changes what a stored status means.
constexpr int kSmithStatusBits = 6;

// A typed count stays as typed: "1" is not completed to the item "10".
void TypedCountCombo(QComboBox* combo, ui::CPageFields* fields)
{
    // Qt gives a combo box its line edit and its default completer when it becomes editable, so
    // the completer can be taken away after this call but not before it.
    combo->setEditable(true);
    combo->setCompleter(nullptr);
    fields->Watch(combo);
}

// Creating a field and registering it with the page's watcher go together here, since
// CreateToolPages connects no signal of these edits itself.
QLineEdit* NewToolField(QWidget* parent, const char* name, ui::CPageFields* fields)
{
    auto* e = ui::NewNamed<QLineEdit>(parent, name);
    fields->Watch(e);
    return e;
}

QStringList FftPointItems()
{
    QStringList items;
    // Gives ten items, 256 (2^8) to 131072 (2^17). UpdateFFT and AcceptFFT turn an exponent into a
    // row by subtracting 8 and back by adding it, so a change of the first exponent must be made
    // there too.
    for (int pow = 8; pow <= 17; ++pow)
        items << QString::number(1 << pow);
    return items;
}

QStringList FftWindowItems()
{
    QStringList items;
    // The row number is stored directly as m_fftWindow, so the items must keep the order of
    // fft_window_names.
    for (const char* name : fft_window_names)
        items << QString::fromLatin1(name);
    return items;
}

// One item per trace of the list, by its name; the first trace carrying
// the mark, -1 for none.
int AddTraceNames(QComboBox* combo, CTraces& traces, bool CTrace::*mark)
{
    // Row i of the added names is trace i. The -1 for no mark suits both callers: the XY list
    // takes it as no selection, and the divisor list adds 1 for its leading "None" and lands on
    // row 0.
    int marked = -1;
    for (int i = 0; i < traces.GetSize(); ++i) {
        CTrace* t = traces.At(i);
        combo->addItem(ui::toQ(t->GetTraceName()));
        // If several traces carry the mark, the later ones still get an item but do not change the
        // result.
        if (t->*mark && marked < 0)
            marked = i;
    }
    return marked;
}

// The DC page's lists apply only an item picked from their drop-down (a
// typed text waits for Enter); the parameter list is filled as it opens.
class CDropDownCombo : public QComboBox {
public:
    // dropDown runs before each opening of the list and may be null for a fixed list; picked runs
    // after a choice from the opened list. Both are kept as copies, because the box outlives the
    // constructor's arguments.
    CDropDownCombo(QWidget* parent, const char* name, std::function<void()> dropDown, std::function<void()> picked)
        : QComboBox(parent), m_dropDown(std::move(dropDown))
    {
        setObjectName(QString::fromLatin1(name));
        // Qt also emits activated for the arrow keys and the mouse wheel on a closed box. The
        // m_popup flag tells a choice from the opened list apart from those.
        connect(this, &QComboBox::activated, this, [this, picked] {
            if (m_popup && picked)
                picked();
            m_popup = false;
        });
    }
    void showPopup() override
    {
        // The fill has to come before the base class opens the popup, which shows the items
        // present at that moment.
        if (m_dropDown)
            ui::Guard(m_dropDown);
        m_popup = true;
        QComboBox::showPopup();
    }

private:
    // Null for the points and bins lists, whose items are fixed; the parameter list passes
    // DCNameComboBoxDropDown.
    std::function<void()> m_dropDown;
    // Raised when the list opens and lowered by the next activated signal, which is what lets that
    // signal count as a pick.
    bool m_popup = false;
};

}  // namespace

// Builds the interval box that several tool pages share and writes its three widgets into fields,
// from where FillInterval, UpdateToolInterval and ReadToolInterval use them. The prefix keeps
// object names apart: "XY" gives XYIntervalComboBox. The caller connects the combo itself, since
// each page has its own accept method.
QGroupBox* TSettingsForm::NewIntervalGroup(QWidget* page, const char* prefix, SToolInterval& fields)
{
    const std::string p = prefix;
    auto* group = ui::NewNamed<QGroupBox>(page, (p + "IntervalGroupBox").c_str(), " Interval :");
    // The row is the interval mode as stored in m_interval: 0 cursors, 1 screen, 2 all data, 3
    // selection. FillInterval, StoreToolInterval and the cursor test in UpdateHistogram depend on
    // this order.
    fields.combo = ui::NewList(group, (p + "IntervalComboBox").c_str(), {"Cursors", "Screen", "All data", "Selection"});
    fields.left = NewToolField(group, (p + "IntervalLeftEdit").c_str(), m_fields);
    fields.right = NewToolField(group, (p + "IntervalRightEdit").c_str(), m_fields);
    auto* g = new QGridLayout(group);
    g->addWidget(fields.combo, 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Left"), group), 1, 0);
    g->addWidget(fields.left, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Right"), group), 2, 0);
    g->addWidget(fields.right, 2, 1);
    return group;
}

// Shows mode and limits from the bound settings. The callers raise m_updating around it and have
// passed PageRefresh, so m_settings is used here without a check.
void TSettingsForm::FillInterval(const SToolInterval& f)
{
    // A stored mode outside 0 ... 3 is shown as "All data" and is not corrected in the settings:
    // with 7 the combo stands on row 2 while m_interval stays 7 until the page is accepted.
    f.combo->setCurrentIndex(m_settings->m_interval >= 0 && m_settings->m_interval <= 3 ? m_settings->m_interval : 2);
    // The limits can be typed in "Selection" mode alone. In the other modes the fields merely
    // display the stored numbers, so they are locked against input.
    const bool typed = m_settings->m_interval == 3;
    ui::SetFieldReadOnly(f.left, !typed);
    ui::SetFieldReadOnly(f.right, !typed);
    f.left->setText(ui::toQ(sprintf3(m_settings->m_left, 8)));
    f.right->setText(ui::toQ(sprintf3(m_settings->m_right, 8)));
}

// Refreshes the two limits and nothing else, leaving the mode and the read-only state as they are.
// A page that is not in front is skipped, so callers may report an interval change without knowing
// which page is open.
void TSettingsForm::UpdateToolInterval(const SToolInterval& f, int page)
{
    if (!Bound() || ShownPage() != page)
        return;
    // The former value is put back instead of false: if this runs inside another page fill, the
    // flag must stay raised until that outer fill ends.
    const bool wasUpdating = m_updating;
    m_updating = true;
    f.left->setText(ui::toQ(sprintf3(m_settings->m_left, 8)));
    f.right->setText(ui::toQ(sprintf3(m_settings->m_right, 8)));
    m_updating = wasUpdating;
}

// Checks the page's interval against the stored one without changing the settings. On failure the
// error is shown and the result is false; the accept methods then store nothing and refill the
// page. Callers may use out after a true result only.
bool TSettingsForm::ReadToolInterval(const SToolInterval& f, toolaccept::SInterval& out)
{
    const toolaccept::SInterval stored{m_settings->m_interval, m_settings->m_left, m_settings->m_right};
    AnsiString error;
    if (toolaccept::ReadInterval(f.combo->currentIndex(), ui::fromQ(f.left->text()), ui::fromQ(f.right->text()), stored,
                                 *m_engineDoc, out, error))
        return true;
    PageError(error);
    return false;
}

// Writes the checked interval and passes it on to the graph view if there is one. The document is
// not marked as modified here; each accept method does that after its other values are stored.
void TSettingsForm::StoreToolInterval(const toolaccept::SInterval& interval)
{
    m_settings->m_interval = interval.mode;
    m_settings->m_left = interval.left;
    m_settings->m_right = interval.right;
    if (m_guiTran)
        m_guiTran->UpdateInterval(m_settings);
}

// The usual path from a widget's signal to an accept method. A signal raised while the page is
// being filled, or with nothing bound, is dropped; otherwise accept runs under the store lock
// inside Guard. UpdateXY and UpdateHistogram take the same lock again from within accept, so
// CStoreLock must allow nesting on one thread.
void TSettingsForm::ToolPageClick(const std::function<void()>& accept)
{
    if (m_updating || !Bound())
        return;
    // The lock is a local of the guarded function, so an exception leaving accept releases it
    // before it reaches Guard. Since accept is captured by reference, this function object must
    // not be kept beyond the call.
    ui::Guard([this, &accept] {
        const CStoreLock lock(m_tran);
        accept();
    });
}

// Lets a connection name the accept method directly. The lambda converts to std::function and not
// to a member pointer, so the call goes to the other overload and does not recurse.
void TSettingsForm::ToolPageClick(void (TSettingsForm::*accept)())
{
    ToolPageClick([this, accept] { (this->*accept)(); });
}

// Creates the widgets and their connections; the values come later from the Update methods. The
// combo and check box signals used, activated and clicked, are sent for user actions and not by
// setCurrentIndex or setChecked, so a fill does not trigger an accept. The histogram lists use
// itemChanged and need their signals blocked instead.
void TSettingsForm::CreateToolPages()
{
    // ---- DC sweep
    QWidget* page = DCTabSheet;
    auto dcPicked = [this] { ToolPageClick(&TSettingsForm::AcceptDC); };
    // The list starts empty and is read from the document each time it opens, so it follows
    // changes of the circuit without being told of them.
    DCNameComboBox = new CDropDownCombo(page, "DCNameComboBox", [this] { DCNameComboBoxDropDown(); }, dcPicked);
    TypedCountCombo(DCNameComboBox, m_fields);
    DCFromEdit = NewToolField(page, "DCFromEdit", m_fields);
    DCToEdit = NewToolField(page, "DCToEdit", m_fields);
    DCPointsComboBox = new CDropDownCombo(page, "DCPointsComboBox", nullptr, dcPicked);
    DCPointsComboBox->addItems({"5", "10", "20", "50", "100", "200", "500", "1000"});
    TypedCountCombo(DCPointsComboBox, m_fields);
    {
        auto* g = new QGridLayout(page);
        const char* captions[] = {"Parameter", "From", "To", "Points"};
        QWidget* fields[] = {DCNameComboBox, DCFromEdit, DCToEdit, DCPointsComboBox};
        // Captions and fields are paired by index, so both arrays and the bound of 4 have to
        // change together.
        for (int i = 0; i < 4; ++i) {
            g->addWidget(new QLabel(QString::fromLatin1(captions[i]), page), i, 0);
            g->addWidget(fields[i], i, 1);
        }
        // Row 4 is empty and takes the spare height, which keeps the four fields at the top of the
        // page.
        g->setRowStretch(4, 1);
    }

    // ---- XY diagram
    page = XYTabSheet;
    // Filled by UpdateXY with the current trace names.
    XYActTraceComboBox = ui::NewList(page, "XYActTraceComboBox", {});
    {
        auto* l = new QVBoxLayout(page);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("X  axis"), page));
        row->addWidget(XYActTraceComboBox, 1);
        l->addLayout(row);
        // This call sets m_xyInterval.combo, so it must come before the connections below that use
        // the pointer. The same order holds on the other pages with an interval box.
        l->addWidget(NewIntervalGroup(page, "XY", m_xyInterval));
        l->addStretch(1);
    }
    for (QComboBox* c : {XYActTraceComboBox, m_xyInterval.combo})
        connect(c, &QComboBox::activated, this, [this] { ToolPageClick(&TSettingsForm::AcceptXY); });

    // ---- amplitude histogram
    page = AHTabSheet;
    auto* range = ui::NewNamed<QGroupBox>(page, "AHRangeGroupBox", " Amplitude range ");
    AHFromEdit = NewToolField(range, "AHFromEdit", m_fields);
    AHToEdit = NewToolField(range, "AHToEdit", m_fields);
    {
        auto* g = new QGridLayout(range);
        g->addWidget(new QLabel(QStringLiteral("From"), range), 0, 0);
        g->addWidget(AHFromEdit, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("To"), range), 1, 0);
        g->addWidget(AHToEdit, 1, 1);
    }
    // The pick handler is passed to the constructor, which is why this box is missing from the
    // connections further down.
    AHBinsComboBox =
        new CDropDownCombo(page, "AHBinsComboBox", nullptr, [this] { ToolPageClick(&TSettingsForm::AcceptAH); });
    AHBinsComboBox->addItems({"10", "100", "1000"});
    TypedCountCombo(AHBinsComboBox, m_fields);
    AHInterpolationCheckBox = ui::NewNamed<QCheckBox>(page, "AHInterpolationCheckBox", "Linear interpolation");
    AHAutoselectBtn = ui::NewNamed<QPushButton>(page, "AHAutoselectBtn", "Autoselect range and scales");
    {
        auto* l = new QVBoxLayout(page);
        l->addWidget(range);
        auto* bins = new QHBoxLayout;
        bins->addWidget(new QLabel(QStringLiteral("Bins"), page));
        bins->addWidget(AHBinsComboBox, 1);
        l->addLayout(bins);
        l->addWidget(AHInterpolationCheckBox);
        l->addWidget(new QLabel(QStringLiteral("(between transient data points)"), page));
        l->addWidget(NewIntervalGroup(page, "AH", m_ahInterval));
        l->addWidget(AHAutoselectBtn);
        l->addStretch(1);
    }
    connect(AHInterpolationCheckBox, &QCheckBox::clicked, this, [this] { ToolPageClick(&TSettingsForm::AcceptAH); });
    connect(m_ahInterval.combo, &QComboBox::activated, this, [this] { ToolPageClick(&TSettingsForm::AcceptAH); });
    // Goes through Guard without ToolPageClick: the handler has conditions of its own and takes no
    // values from the page.
    connect(AHAutoselectBtn, &QPushButton::clicked, this, [this] { ui::Guard([this] { AHAutoselectBtnClick(); }); });

    // ---- histograms of the value table, transient and AC
    NewHistogramPage(CSTabSheet, "CS", CSYCheckListBox, CSXRadioGroup, &TSettingsForm::AcceptCS);
    NewHistogramPage(FCSTabSheet, "FCS", FCSYCheckListBox, FCSXRadioGroup, &TSettingsForm::AcceptFCS);

    // ---- FFT
    page = FFTTabSheet;
    FFTPointsComboBox = ui::NewList(page, "FFTPointsComboBox", FftPointItems());
    // The row is stored as m_fftZp and is the power of two of the padding: row 0 is none, row 3 is
    // "X 8", row 4 is "X 16".
    FFTZPComboBox = ui::NewList(page, "FFTZPComboBox", {"None", "X 2", "X 4", "X 8", "X 16"});
    FFTWindowComboBox = ui::NewList(page, "FFTWindowComboBox", FftWindowItems());
    FFTCopyACCheckBox = ui::NewNamed<QCheckBox>(page, "FFTCopyACCheckBox", "Show FFT traces in AC window");
    FFTShowTranCheckBox = ui::NewNamed<QCheckBox>(page, "FFTShowTranCheckBox", "Show FFT points in Transient");
    // UpdateFFT shows or hides the icon from the stored point count and padding, so it follows an
    // accepted choice.
    FFTWarningImage = ui::NewNamed<QLabel>(page, "FFTWarningImage");
    FFTWarningImage->setPixmap(page->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(24, 24));
    FFTWarningImage->setToolTip(QStringLiteral("FFT calculation may be slow:\ntoo many data points"));
    // Row 0 stays "None"; UpdateFFTTraceNames adds the traces behind it, which puts trace i on row
    // i + 1.
    FFTDivideComboBox = ui::NewList(page, "FFTDivideComboBox", {QStringLiteral("None")});
    auto* styles = ui::NewNamed<QGroupBox>(page, "FFTStyleGroupBox", " Show traces as:  ");
    FFTLineCheckBox = ui::NewNamed<QCheckBox>(styles, "FFTLineCheckBox", "Line");
    FFTHistogramCheckBox = ui::NewNamed<QCheckBox>(styles, "FFTHistogramCheckBox", "Histogram");
    FFTBarsCheckBox = ui::NewNamed<QCheckBox>(styles, "FFTBarsCheckBox", "Bars");
    FFTPointsCheckBox = ui::NewNamed<QCheckBox>(styles, "FFTPointsCheckBox", "Points");
    {
        auto* sg = new QGridLayout(styles);
        sg->addWidget(FFTLineCheckBox, 0, 0);
        sg->addWidget(FFTHistogramCheckBox, 0, 1);
        sg->addWidget(FFTBarsCheckBox, 1, 0);
        sg->addWidget(FFTPointsCheckBox, 1, 1);
        auto* l = new QVBoxLayout(page);
        auto* g = new QGridLayout;
        g->addWidget(new QLabel(QStringLiteral("FFT points"), page), 0, 0);
        g->addWidget(FFTPointsComboBox, 0, 1);
        g->addWidget(FFTWarningImage, 0, 2);
        g->addWidget(new QLabel(QStringLiteral("Zero padding"), page), 1, 0);
        g->addWidget(FFTZPComboBox, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Window"), page), 2, 0);
        g->addWidget(FFTWindowComboBox, 2, 1);
        g->addWidget(new QLabel(QStringLiteral("Divide by"), page), 3, 0);
        g->addWidget(FFTDivideComboBox, 3, 1);
        l->addLayout(g);
        l->addWidget(FFTCopyACCheckBox);
        l->addWidget(FFTShowTranCheckBox);
        l->addWidget(NewIntervalGroup(page, "FFT", m_fftInterval));
        l->addWidget(styles);
        l->addStretch(1);
    }
    for (QComboBox* c : {m_fftInterval.combo, FFTPointsComboBox, FFTZPComboBox, FFTWindowComboBox})
        connect(c, &QComboBox::activated, this, [this] { ToolPageClick(&TSettingsForm::AcceptFFT); });
    for (QCheckBox* b : {FFTCopyACCheckBox, FFTShowTranCheckBox})
        connect(b, &QCheckBox::clicked, this, [this] { ToolPageClick(&TSettingsForm::AcceptFFT); });
    // The handler needs the chosen row and takes the store lock itself, so it is connected without
    // ToolPageClick.
    connect(FFTDivideComboBox, &QComboBox::activated, this,
            [this](int index) { ui::Guard([this, index] { FFTDivideComboBoxChange(index); }); });
    // The styles change the drawing and not the spectra, so they have a handler that redraws
    // without the recalculation of AcceptFFT.
    for (QCheckBox* b : {FFTLineCheckBox, FFTHistogramCheckBox, FFTBarsCheckBox, FFTPointsCheckBox})
        connect(b, &QCheckBox::clicked, this, [this] { ui::Guard([this] { FFTTracesCheckBoxClick(); }); });

    // ---- eye diagram
    page = EDTabSheet;
    EDTimeEdit = NewToolField(page, "EDTimeEdit", m_fields);
    EDGetCursorsBtn = ui::NewNamed<QPushButton>(page, "EDGetCursorsBtn", "Use interval between cursors");
    {
        auto* l = new QVBoxLayout(page);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Width, s:"), page));
        row->addWidget(EDTimeEdit, 1);
        l->addLayout(row);
        l->addWidget(EDGetCursorsBtn);
        l->addWidget(NewIntervalGroup(page, "ED", m_edInterval));
        l->addStretch(1);
    }
    connect(m_edInterval.combo, &QComboBox::activated, this, [this] { ToolPageClick(&TSettingsForm::AcceptED); });
    connect(EDGetCursorsBtn, &QPushButton::clicked, this, [this] { ui::Guard([this] { EDGetCursorsBtnClick(); }); });

    // ---- Smith chart
    page = SmithTabSheet;
    SmithZ0Edit = NewToolField(page, "SmithZ0Edit", m_fields);
    SmithZGammaCheckBox = ui::NewNamed<QCheckBox>(page, "SmithZGammaCheckBox", "Z, Y and Gamma traces only");
    auto* status = ui::NewNamed<QGroupBox>(page, "SmithStatusGroupBox", " Status ");
    {
        const char* names[kSmithStatusBits] = {"SmithRCheckBox",     "SmithXCheckBox",     "SmithZCheckBox",
                                               "SmithPhaseCheckBox", "SmithGammaCheckBox", "SmithVSWRCheckBox"};
        const char* texts[kSmithStatusBits] = {"R", "X", "Z", "Phase", "Gamma", "VSWR"};
        auto* sg = new QGridLayout(status);
        // Lays the boxes out in two rows of three: box 4, Gamma, goes to row 4 / 3 = 1 and column
        // 4 % 3 = 1.
        for (int i = 0; i < kSmithStatusBits; ++i) {
            SmithStatusBoxes[i] = ui::NewNamed<QCheckBox>(status, names[i], texts[i]);
            sg->addWidget(SmithStatusBoxes[i], i / 3, i % 3);
            connect(SmithStatusBoxes[i], &QCheckBox::clicked, this,
                    [this] { ToolPageClick(&TSettingsForm::AcceptSmith); });
        }
        auto* l = new QVBoxLayout(page);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Z0. Ohm"), page));
        row->addWidget(SmithZ0Edit, 1);
        l->addLayout(row);
        l->addWidget(SmithZGammaCheckBox);
        l->addWidget(status);
        l->addWidget(NewIntervalGroup(page, "Smith", m_smithInterval));
        l->addStretch(1);
    }
    connect(SmithZGammaCheckBox, &QCheckBox::clicked, this, [this] { ToolPageClick(&TSettingsForm::AcceptSmith); });
    connect(m_smithInterval.combo, &QComboBox::activated, this,
            [this] { ToolPageClick(&TSettingsForm::AcceptSmith); });

    // ---- Nyquist plot
    page = NyTabSheet;
    {
        auto* l = new QVBoxLayout(page);
        l->addWidget(NewIntervalGroup(page, "Ny", m_nyInterval));
        l->addStretch(1);
    }
    connect(m_nyInterval.combo, &QComboBox::activated, this, [this] { ToolPageClick(&TSettingsForm::AcceptNy); });
}

// ---- DC sweep -------------------------------------------------------------------------

void TSettingsForm::UpdateDC()
{
    // The members of m_doc are read below without a check, so PageRefresh must refuse when no
    // document is bound. The other Update methods rely on it in the same way.
    if (!PageRefresh("UpdateDC", settingspages::pgDC))
        return;
    const bool wasUpdating = m_updating;
    m_updating = true;
    DCNameComboBox->setCurrentText(ui::toQ(m_doc->m_dcName));
    DCFromEdit->setText(ui::toQ(sprintf3(m_doc->m_dcFrom, 12)));
    DCToEdit->setText(ui::toQ(sprintf3(m_doc->m_dcTo, 12)));
    DCPointsComboBox->setCurrentText(QString::number(m_doc->m_dcPoints));
    m_updating = wasUpdating;
    PageFilled();
}

// The four fields are read into a temporary and reach the document together or not at all. The
// page is refilled in both cases, so a rejected entry gives way to the stored values. Unlike
// AcceptAH this starts no calculation and no drawing.
void TSettingsForm::AcceptDC()
{
    m_calls.Record("AcceptDC");
    if (!Bound())
        return;
    const AnsiString name = ui::fromQ(DCNameComboBox->currentText());
    toolaccept::SDcValues v;
    AnsiString error;
    if (toolaccept::ReadDc(name, ui::fromQ(DCFromEdit->text()), ui::fromQ(DCToEdit->text()),
                           ui::fromQ(DCPointsComboBox->currentText()), *m_engineDoc, v, error)) {
        m_doc->m_dcName = name;
        m_doc->m_dcFrom = v.from;
        m_doc->m_dcTo = v.to;
        m_doc->m_dcPoints = v.points;
        m_doc->Modified();
    } else {
        PageError(error);
    }
    UpdateDC();
}

// Rebuilds the parameter list just before it opens. Clearing the list also empties the edit line,
// so the typed text is saved first and restored at the end.
void TSettingsForm::DCNameComboBoxDropDown()
{
    const QString typed = DCNameComboBox->currentText();
    const bool wasUpdating = m_updating;
    m_updating = true;
    DCNameComboBox->clear();
    // Qt opens no popup for a list without items, so an unbound page gets one blank item.
    if (Bound())
        m_doc->FillDropDownCmps(DCNameComboBox);
    else
        DCNameComboBox->addItem(QString());
    DCNameComboBox->setCurrentText(typed);
    m_updating = wasUpdating;
}

// ---- amplitude histogram ----------------------------------------------------------------

void TSettingsForm::UpdateAH()
{
    if (!PageRefresh("UpdateAH", settingspages::pgAH))
        return;
    const bool wasUpdating = m_updating;
    m_updating = true;
    AHFromEdit->setText(ui::toQ(sprintf3(m_doc->m_ahFrom, 12)));
    AHToEdit->setText(ui::toQ(sprintf3(m_doc->m_ahTo, 12)));
    AHBinsComboBox->setCurrentText(QString::number(m_doc->m_ahBins));
    AHInterpolationCheckBox->setChecked(m_doc->m_ahInterp);
    FillInterval(m_ahInterval);
    m_updating = wasUpdating;
    PageFilled();
}

// The amplitude fields are checked first and the interval second, so one attempt reports one
// error. Nothing is stored until both have passed, and the page is refilled either way.
void TSettingsForm::AcceptAH()
{
    m_calls.Record("AcceptAH");
    if (!Bound() || m_updating)
        return;
    toolaccept::SAhValues v;
    toolaccept::SInterval interval;
    AnsiString error;
    if (!toolaccept::ReadAh(ui::fromQ(AHFromEdit->text()), ui::fromQ(AHToEdit->text()),
                            ui::fromQ(AHBinsComboBox->currentText()), *m_engineDoc, v, error)) {
        PageError(error);
    } else if (ReadToolInterval(m_ahInterval, interval)) {
        m_doc->m_ahInterp = AHInterpolationCheckBox->isChecked();
        m_doc->m_ahFrom = v.from;
        m_doc->m_ahTo = v.to;
        m_doc->m_ahBins = v.bins;
        // Interval, range and bins must all be in place before CalcAH counts, and the counting
        // comes before the drawing.
        StoreToolInterval(interval);
        m_doc->Modified();
        m_doc->CalcAH();
        m_doc->DrawAH(true);
    }
    UpdateAH();
}

// Does nothing while a script or a simulation runs. The choice of range is a method of the
// histogram window, so the button also needs that window to be open. The refill afterwards brings
// the new values into the fields.
void TSettingsForm::AHAutoselectBtnClick()
{
    if (!Bound() || IsScriptRunning() || m_doc->IsSimRunning(-1) || !m_doc->m_ahWin)
        return;
    m_doc->m_ahWin->AutoAH();
    UpdateAH();
}

void TSettingsForm::UpdateAHInterval()
{
    UpdateToolInterval(m_ahInterval, settingspages::pgAH);
}

// ---- FFT --------------------------------------------------------------------------------

void TSettingsForm::UpdateFFT()
{
    if (!PageRefresh("UpdateFFT", settingspages::pgFFT))
        return;
    const bool wasUpdating = m_updating;
    m_updating = true;
    // An exponent from a file outside 8 ... 17 is kept as the page shows it.
    m_doc->m_fftPow = toolaccept::LimitFftPow(m_doc->m_fftPow);
    // The exponent was limited just above, so the row is within 0 ... 9: an exponent of 10 selects
    // row 2, which reads 1024.
    FFTPointsComboBox->setCurrentIndex(m_doc->m_fftPow - 8);
    FFTWindowComboBox->setCurrentIndex(m_doc->m_fftWindow);
    FFTZPComboBox->setCurrentIndex(m_doc->m_fftZp);
    FillInterval(m_fftInterval);
    FFTCopyACCheckBox->setChecked(m_doc->m_fftCopy);
    FFTShowTranCheckBox->setChecked(m_doc->m_fftTran);
    FFTWarningImage->setVisible(toolaccept::FftSlow(m_doc->m_fftPow, m_doc->m_fftZp));
    // Each box shows its own bit, also when it is disabled below; a style of 5 ticks Line (1) and
    // Bars (4).
    const int style = m_doc->m_fftType;
    FFTLineCheckBox->setChecked(style & kFftStyleLine);
    FFTHistogramCheckBox->setChecked(style & kFftStyleHistogram);
    FFTBarsCheckBox->setChecked(style & kFftStyleBars);
    FFTPointsCheckBox->setChecked(style & kFftStylePoints);
    // Histogram steps need a linear frequency axis, bars a linear magnitude.
    FFTHistogramCheckBox->setEnabled(!m_scale || !m_scale->m_hlog);
    FFTBarsCheckBox->setEnabled(!m_scale || !m_scale->m_vlog);
    m_updating = wasUpdating;
    PageFilled();
}

// Stores the whole page, recalculates the spectra and redraws them, provided the interval is
// valid. Both ways in, ToolPageClick and FFTDivideComboBoxChange, hold the store lock at this
// point.
void TSettingsForm::AcceptFFT()
{
    m_calls.Record("AcceptFFT");
    if (!Bound() || m_updating)
        return;
    toolaccept::SInterval interval;
    if (ReadToolInterval(m_fftInterval, interval)) {
        StoreToolInterval(interval);
        // Without a selected row this is -1 + 8 = 7, below the smallest exponent, and LimitFftPow
        // has to bring it back into range.
        m_doc->m_fftPow = toolaccept::LimitFftPow(FFTPointsComboBox->currentIndex() + 8);
        // Qt reports -1 for no selection; the first row is stored instead, here and for the
        // padding.
        m_doc->m_fftWindow = std::max(0, FFTWindowComboBox->currentIndex());
        m_doc->m_fftZp = std::max(0, FFTZPComboBox->currentIndex());
        m_doc->m_fftCopy = FFTCopyACCheckBox->isChecked();
        // The old value must be read before it is overwritten, because the transient window is
        // redrawn here just when the marks go from shown to hidden.
        const bool wasShown = m_doc->m_fftTran;
        m_doc->m_fftTran = FFTShowTranCheckBox->isChecked();
        // The transient window drops the marks of the FFT points.
        if (wasShown && !m_doc->m_fftTran && m_doc->m_tranGuiTran)
            m_doc->m_tranGuiTran->DrawTran(true);
        m_doc->Modified();
        // The spectra are computed from the values stored above and must be ready before DrawFFT
        // shows them.
        m_doc->CalcFFT();
        m_doc->DrawFFT();
    }
    UpdateFFT();
}

// Applies the line, histogram, bars and points boxes to the stored style. The window is redrawn in
// any case, but the document counts as modified only if the style really changed.
void TSettingsForm::FFTTracesCheckBoxClick()
{
    if (m_updating || !Bound())
        return;
    {
        // The inner block ends the lock before the redraw and the refill.
        const CStoreLock lock(m_tran);
        int style = m_doc->m_fftType;
        auto bit = [&style](int mask, const QCheckBox* box) {
            // A box disabled by a logarithmic axis leaves its bit alone, so the choice returns
            // with the linear axis. With style 3 and Histogram disabled, unticking Line gives 3 &
            // ~1 = 2, and the histogram bit survives.
            if (box->isEnabled())
                style = box->isChecked() ? style | mask : style & ~mask;
        };
        bit(kFftStyleLine, FFTLineCheckBox);
        bit(kFftStyleHistogram, FFTHistogramCheckBox);
        bit(kFftStyleBars, FFTBarsCheckBox);
        bit(kFftStylePoints, FFTPointsCheckBox);
        if (style != m_doc->m_fftType) {
            m_doc->m_fftType = style;
            // The styles are saved with the document.
            m_doc->Modified();
        }
    }
    m_doc->DrawFFT();
    UpdateFFT();
}

void TSettingsForm::UpdateFFTInterval()
{
    UpdateToolInterval(m_fftInterval, settingspages::pgFFT);
}

// ---- eye diagram ------------------------------------------------------------------------

void TSettingsForm::UpdateED()
{
    if (!PageRefresh("UpdateED", settingspages::pgED))
        return;
    const bool wasUpdating = m_updating;
    m_updating = true;
    // The width of the eye is the screen width of the window's scale, not a value of the document
    // object, so AcceptED and the cursor button write m_scale->m_screen.
    EDTimeEdit->setText(ui::toQ(sprintf3(m_scale->m_screen, 12)));
    FillInterval(m_edInterval);
    m_updating = wasUpdating;
    PageFilled();
}

// The width has to be positive and is checked before the interval; either failure leaves both as
// they were. The refill at the end then replaces the rejected text with the stored values.
void TSettingsForm::AcceptED()
{
    m_calls.Record("AcceptED");
    if (!Bound() || m_updating)
        return;
    double width = 0;
    toolaccept::SInterval interval;
    AnsiString error;
    if (!toolaccept::ReadPositive(ui::fromQ(EDTimeEdit->text()), "Interval <= 0", *m_engineDoc, width, error)) {
        PageError(error);
    } else if (ReadToolInterval(m_edInterval, interval)) {
        StoreToolInterval(interval);
        m_scale->m_screen = width;
        m_doc->Modified();
        m_doc->DrawED(true);
    }
    UpdateED();
}

// Takes the eye width from the transient window. It needs that window's settings with the cursors
// switched on, and its view; otherwise the click has no effect.
void TSettingsForm::EDGetCursorsBtnClick()
{
    if (m_updating || !Bound() || !m_doc->m_tranSettings || !m_doc->m_tranSettings->m_cursors)
        return;
    CGuiTran* tran = m_doc->m_tranGuiTran;
    if (!tran)
        return;
    {
        // The cursors belong to the transient view, so the lock is taken on that view's own store
        // and not on this form's m_tran.
        const CStoreLock lock(tran->m_tran);
        // The distance is signed: cursors at 1e-6 and 3e-6 give a width of 2e-6, while the same
        // two in reverse order give -2e-6 and are refused.
        const double d = tran->m_cursor2->m_pos - tran->m_cursor1->m_pos;
        // Written as a negation so that a NaN distance is refused too. The early return leaves the
        // old width in place.
        if (!(d > 0)) {
            PageError("Interval <= 0");
            return;
        }
        m_scale->m_screen = d;
        // The width is saved with the document.
        m_doc->Modified();
    }
    // Refill and redraw come after the block, when the transient store's lock has been released.
    UpdateED();
    m_doc->DrawED(true);
}

void TSettingsForm::UpdateEDInterval()
{
    UpdateToolInterval(m_edInterval, settingspages::pgED);
}

// ---- Smith chart ------------------------------------------------------------------------

void TSettingsForm::UpdateSmith()
{
    if (!PageRefresh("UpdateSmith", settingspages::pgSmith))
        return;
    const bool wasUpdating = m_updating;
    m_updating = true;
    SmithZ0Edit->setText(ui::toQ(sprintf3(m_doc->m_smithZ0, 4)));
    SmithZGammaCheckBox->setChecked(m_doc->m_smithZOnly);
    // Bit i ticks box i: a status of 9 is 1 + 8 and ticks R and Phase.
    for (int i = 0; i < kSmithStatusBits; ++i)
        SmithStatusBoxes[i]->setChecked(m_doc->m_smithStatus & (1 << i));
    FillInterval(m_smithInterval);
    m_updating = wasUpdating;
    PageFilled();
}

// Z0 must be positive and the interval valid before anything is stored. Each status box leads here
// as well, so ticking one also applies the Z0 text as it stands in the field.
void TSettingsForm::AcceptSmith()
{
    m_calls.Record("AcceptSmith");
    if (!Bound() || m_updating)
        return;
    double z0 = 0;
    toolaccept::SInterval interval;
    AnsiString error;
    if (!toolaccept::ReadPositive(ui::fromQ(SmithZ0Edit->text()), "Z0 <= 0", *m_engineDoc, z0, error)) {
        PageError(error);
    } else if (ReadToolInterval(m_smithInterval, interval)) {
        StoreToolInterval(interval);
        m_doc->m_smithZOnly = SmithZGammaCheckBox->isChecked();
        // The status is built up from zero: X and Gamma ticked give 2 | 16 = 18. Bits beyond the
        // six boxes are dropped by this.
        int status = 0;
        for (int i = 0; i < kSmithStatusBits; ++i)
            if (SmithStatusBoxes[i]->isChecked())
                status |= 1 << i;
        m_doc->m_smithStatus = status;
        m_doc->m_smithZ0 = z0;
        m_doc->Modified();
        m_doc->DrawSmith(true);
        // The chart window may be closed while its settings page is in use.
        if (m_doc->m_smithWin)
            m_doc->m_smithWin->ClearSmithStatus();
    }
    UpdateSmith();
}

void TSettingsForm::UpdateSmithInterval()
{
    UpdateToolInterval(m_smithInterval, settingspages::pgSmith);
}

// ---- Nyquist plot -----------------------------------------------------------------------

void TSettingsForm::UpdateNy()
{
    if (!PageRefresh("UpdateNy", settingspages::pgNy))
        return;
    const bool wasUpdating = m_updating;
    m_updating = true;
    FillInterval(m_nyInterval);
    m_updating = wasUpdating;
    PageFilled();
}

// The interval is the sole setting of this page, so a valid one is stored and drawn at once.
void TSettingsForm::AcceptNy()
{
    m_calls.Record("AcceptNy");
    if (!Bound() || m_updating)
        return;
    toolaccept::SInterval interval;
    if (ReadToolInterval(m_nyInterval, interval)) {
        StoreToolInterval(interval);
        m_doc->Modified();
        m_doc->DrawNy(true);
    }
    UpdateNy();
}

void TSettingsForm::UpdateNyInterval()
{
    UpdateToolInterval(m_nyInterval, settingspages::pgNy);
}

// ---- XY diagram -------------------------------------------------------------------------

void TSettingsForm::UpdateXY()
{
    // Called from every trace-list change, not only under the page's lock.
    const CStoreLock lock(m_tran);
    if (!PageRefresh("UpdateXY", settingspages::pgXY))
        return;
    const bool wasUpdating = m_updating;
    m_updating = true;
    {
        // The blocker keeps the rebuilding of the list silent for every receiver, while m_updating
        // stops this form's own handlers alone.
        const QSignalBlocker block(XYActTraceComboBox);
        XYActTraceComboBox->clear();
        // The names are added while the argument is evaluated, so the row is set on a filled list.
        // Qt selects the first item added to an empty list by itself; the explicit -1 undoes that
        // when no trace is marked.
        XYActTraceComboBox->setCurrentIndex(AddTraceNames(XYActTraceComboBox, *m_traces, &CTrace::m_xy));
        FillInterval(m_xyInterval);
    }
    m_updating = wasUpdating;
    PageFilled();
}

// Makes the chosen trace the X axis and stores the interval. The final UpdateXY rebuilds the list
// from the traces, which also brings a list that was out of step up to date.
void TSettingsForm::AcceptXY()
{
    m_calls.Record("AcceptXY");
    if (!Bound() || m_updating)
        return;
    toolaccept::SInterval interval;
    if (ReadToolInterval(m_xyInterval, interval)) {
        // The items are the trace list's rows; a list out of step picks nothing.
        const int x = XYActTraceComboBox->currentIndex();
        // A mismatch in the count skips the axis choice but not the interval, which is still
        // stored and drawn.
        if (x >= 0 && XYActTraceComboBox->count() == m_traces->GetSize()) {
            // The loop visits the whole list, setting the mark on row x and clearing it on the
            // rest, so one X trace remains.
            for (int i = 0; i < m_traces->GetSize(); ++i)
                m_traces->At(i)->m_xy = i == x;
            SetTraceCheckList();
        }
        StoreToolInterval(interval);
        m_doc->Modified();
        m_doc->DrawXY(true);
    }
    UpdateXY();
}

void TSettingsForm::UpdateXYInterval()
{
    UpdateToolInterval(m_xyInterval, settingspages::pgXY);
}

// Maps a window kind to the page that shows its interval; kinds without such a page are ignored.
// UpdateToolInterval then drops the call unless that page is in front.
void TSettingsForm::UpdateWinInterval(int kind)
{
    switch (kind) {
    case 3: UpdateXYInterval(); break;
    case 4: UpdateEDInterval(); break;
    case 5: UpdateAHInterval(); break;
    case 6: UpdateFFTInterval(); break;
    case 11: UpdateSmithInterval(); break;
    case 12: UpdateNyInterval(); break;
    default: break;
    }
}

// ---- FFT divisor --------------------------------------------------------------------------

void TSettingsForm::UpdateFFTTraceNames()
{
    const bool wasUpdating = m_updating;
    m_updating = true;
    const QSignalBlocker block(FFTDivideComboBox);
    FFTDivideComboBox->clear();
    FFTDivideComboBox->addItem(QStringLiteral("None"));
    int divisor = -1;
    // Without a document the list is left with "None" alone, and divisor stays -1.
    if (Bound()) {
        const CStoreLock lock(m_tran);
        divisor = AddTraceNames(FFTDivideComboBox, *m_traces, &CTrace::m_fftDiv);
    }
    // Shifted by the leading "None": no marked trace gives -1 + 1 = 0, and trace 2 gives row 3.
    FFTDivideComboBox->setCurrentIndex(divisor + 1);
    m_updating = wasUpdating;
}

// Marks the chosen trace as divisor and has the spectra made again. Row 0 clears the mark
// everywhere.
void TSettingsForm::FFTDivideComboBoxChange(int index)
{
    if (m_updating || !Bound())
        return;
    // Three traces need four rows. If the counts differ, a row can no longer be matched to its
    // trace, so the list is read again and the pick is dropped.
    if (FFTDivideComboBox->count() != m_traces->GetSize() + 1) {
        UpdateFFTTraceNames();
        return;
    }
    // The spectra are read by the run's thread too: the flags change under
    // its lock, and the spectra are made again under it.
    const CStoreLock lock(m_tran);
    // Row 2 marks trace 1. Row 0 compares each i with -1, which matches none, so the division is
    // switched off.
    for (int i = 0; i < m_traces->GetSize(); ++i)
        m_traces->At(i)->m_fftDiv = i == index - 1;
    // Called directly, since this handler already runs inside Guard and holds the lock that
    // ToolPageClick would take.
    AcceptFFT();
}

// ---- histograms ---------------------------------------------------------------------------

// What the transient and the AC histogram pages differ in.
struct TSettingsForm::SHistogramPage {
    // The name that PageRefresh receives for this page.
    const char* update;
    int page;
    QListWidget* list;
    QButtonGroup* x;
    // Source of the table columns listed in Y. Null when there is no document or no such view,
    // which the users of the struct test.
    CGuiTran* view;
    // Settings of the main transient or AC window; their interval mode decides whether the
    // "active" row can be used.
    CWinSettings* mainWin;
    // Points into the document, as does columns, so that an accept can write through it. Both are
    // null without a document.
    bool* active;
    // Id of the X choice: 0 for "Traces", 1 for "Storage".
    int* columns;
    void (CGuiDoc::*draw)();
};

// Collects one page's widgets and document values, so that one set of methods serves both pages.
// It is built anew for each call because its pointers lead into the current document and must not
// be kept. InitCSList and InitFCSList do not test for a document, hence the null checks here.
TSettingsForm::SHistogramPage TSettingsForm::HistogramPage(bool ac)
{
    if (ac)
        return {"UpdateFCS",   settingspages::pgFCS, FCSYCheckListBox,  FCSXRadioGroup, m_doc ? m_doc->m_freqGuiTran : nullptr,
                m_doc ? m_doc->m_freqSettings : nullptr, m_doc ? &m_doc->m_fcsActive : nullptr,
                m_doc ? &m_doc->m_fcsX : nullptr, &CGuiDoc::DrawFCS};
    return {"UpdateCS",   settingspages::pgCS, CSYCheckListBox,  CSXRadioGroup, m_doc ? m_doc->m_tranGuiTran : nullptr,
            m_doc ? m_doc->m_tranSettings : nullptr, m_doc ? &m_doc->m_csActive : nullptr,
            m_doc ? &m_doc->m_csX : nullptr, &CGuiDoc::DrawCS};
}

// Builds one histogram page and hands the list and the button group back through the references,
// which are members of the form. The prefix separates the object names: "FCS" gives
// FCSYCheckListBox and FCSXRadioGroup.
void TSettingsForm::NewHistogramPage(QWidget* page, const char* prefix, QListWidget*& list, QButtonGroup*& xGroup,
                                     void (TSettingsForm::*accept)())
{
    const std::string p = prefix;
    auto* y = ui::NewNamed<QGroupBox>(page, (p + "YGroupBox").c_str(), " Y ");
    list = ui::NewNamed<QListWidget>(y, (p + "YCheckListBox").c_str());
    (new QVBoxLayout(y))->addWidget(list);
    auto* x = ui::NewNamed<QGroupBox>(page, (p + "XRadioGroup").c_str(), " X ");
    xGroup = new QButtonGroup(page);
    auto* xl = new QVBoxLayout(x);
    const char* choices[] = {"Traces", "Storage"};
    for (int i = 0; i < 2; ++i) {
        auto* r = new QRadioButton(QString::fromLatin1(choices[i]), x);
        // The button's id is the value stored through columns, so the order of the choices
        // matters.
        xGroup->addButton(r, i);
        xl->addWidget(r);
    }
    auto* l = new QVBoxLayout(page);
    l->addWidget(y, 1);
    l->addWidget(x);
    // Unlike clicked, itemChanged is also sent when code adds or ticks an item. Every fill of this
    // list must therefore block its signals, or it would start an accept halfway through.
    connect(list, &QListWidget::itemChanged, this, [this, accept] { ToolPageClick(accept); });
    connect(xGroup, &QButtonGroup::idClicked, this, [this, accept] { ToolPageClick(accept); });
}

// Makes the rows without their ticks; UpdateHistogram sets those afterwards. Row 0 is "active" and
// table column i is row i + 1, an offset that the update and accept methods share.
void TSettingsForm::InitHistogramList(const SHistogramPage& h)
{
    const bool wasUpdating = m_updating;
    m_updating = true;
    {
        const QSignalBlocker block(h.list);
        h.list->clear();
        auto add = [&h](const QString& text) {
            auto* item = new QListWidgetItem(text, h.list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        };
        add(QStringLiteral("active"));
        // Without a view the list keeps its "active" row alone. The columns are read under the
        // lock of the view's own store.
        if (h.view) {
            const CStoreLock lock(h.view->m_tran);
            for (int i = 0; i < h.view->GetTableCount(); ++i)
                add(ui::toQ(h.view->GetTableItem(i)->m_name));
        }
    }
    m_updating = wasUpdating;
}

void TSettingsForm::InitCSList()
{
    InitHistogramList(HistogramPage(false));
}

void TSettingsForm::InitFCSList()
{
    InitHistogramList(HistogramPage(true));
}

// Shows the stored choices of one histogram page. The lock is taken before the row count is
// compared with the table and held until the ticks are set, so both steps see the same columns.
void TSettingsForm::UpdateHistogram(const SHistogramPage& h)
{
    const CStoreLock lock(m_tran);
    if (!PageRefresh(h.update, h.page) || !h.view)
        return;
    // Columns added or removed behind the list's back: read them again.
    if (h.list->count() != h.view->GetTableCount() + 1)
        InitHistogramList(h);
    const bool wasUpdating = m_updating;
    m_updating = true;
    {
        const QSignalBlocker block(h.list);
        // Any stored value other than 1 is shown as "Traces".
        if (QAbstractButton* b = h.x->button(*h.columns == 1 ? 1 : 0))
            b->setChecked(true);
        // The active interval's values exist only between the cursors.
        const bool cursors = h.mainWin && h.mainWin->m_interval == 0;
        // Row 0 exists here: a table of n columns requires n + 1 rows, at least one, and a list of
        // another length has just been rebuilt.
        QListWidgetItem* active = h.list->item(0);
        // Outside cursor mode the row is shown unticked even if the stored flag is true; the flag
        // itself is not changed.
        active->setCheckState(*h.active && cursors ? Qt::Checked : Qt::Unchecked);
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
        if (cursors)
            flags |= Qt::ItemIsEnabled;
        // Flags are set as a whole, so the row stays checkable in both modes and loses just its
        // enabled state. AcceptHistogram reads that state to decide whether the tick counts.
        active->setFlags(flags);
        for (int i = 0; i + 1 < h.list->count(); ++i)
            h.list->item(i + 1)->setCheckState(h.view->GetTableItem(i)->m_cs ? Qt::Checked : Qt::Unchecked);
    }
    m_updating = wasUpdating;
    PageFilled();
}

// Takes the ticks and the X choice from the page into the table and the document, then draws the
// histogram. There is no typed input, so nothing can be rejected.
void TSettingsForm::AcceptHistogram(const SHistogramPage& h)
{
    if (!Bound() || m_updating || !h.view)
        return;
    // Outside "Cursors" the row shows unticked and cannot be ticked: the
    // stored choice waits for that mode rather than being lost.
    if (h.list->item(0)->flags() & Qt::ItemIsEnabled)
        *h.active = h.list->item(0)->checkState() == Qt::Checked;
    // Bounded by both lengths, because the table may have gained or lost columns since the list
    // was filled. UpdateHistogram at the end brings the rows back in step.
    for (int i = 0; i < h.view->GetTableCount() && i + 1 < h.list->count(); ++i)
        h.view->GetTableItem(i)->m_cs = h.list->item(i + 1)->checkState() == Qt::Checked;
    *h.columns = std::max(0, h.x->checkedId());
    m_doc->Modified();
    (m_doc->*h.draw)();
    UpdateHistogram(h);
}

void TSettingsForm::UpdateCS()
{
    UpdateHistogram(HistogramPage(false));
}

void TSettingsForm::AcceptCS()
{
    m_calls.Record("AcceptCS");
    AcceptHistogram(HistogramPage(false));
}

void TSettingsForm::UpdateFCS()
{
    UpdateHistogram(HistogramPage(true));
}

void TSettingsForm::AcceptFCS()
{
    m_calls.Record("AcceptFCS");
    AcceptHistogram(HistogramPage(true));
}
