// The settings panel's tool screen pages: display flags and axis values of
// the DC sweep, XY, amplitude histogram, histogram, eye diagram and Nyquist
// windows and the Smith chart. Each page is one table of boxes and fields.

#include "Settings.h"

#include "Controls.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "PageFields.h"
#include "QtText.h"
#include "Scale.h"
#include "SettingsPages.h"
#include "StoreLock.h"
#include "ToolAccept.h"
#include "ToolWin.h"
#include "WinSettings.h"
#include "globals.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <string>
#include <vector>

// Builds the tool screen pages from tables of checkboxes and number fields, fills them from the
// bound window settings and writes the edits back. ToolScreenTables describes the pages,
// CreateToolScreenPages turns each description into widgets and keeps it in m_toolScreens, and
// ToolScreen finds it again by page number. AcceptToolScreen stores the boxes first, stores the
// field values only when the whole set passes its check, and ends by refilling the page through
// UpdateToolScreen. A description must be registered before its fit buttons are made, since they
// look up their name prefix there.
struct TSettingsForm::SToolScreen {
    // One checkbox and the settings flag it mirrors. The member pointer lets UpdateToolScreen and
    // AcceptToolScreen handle a page's flags in a plain loop.
    struct SBox {
        const char* name;
        const char* text;
        bool CWinSettings::*flag;
        // Null until CreateToolScreenPages makes the widget, so the page has to be built before it
        // is filled or accepted.
        QCheckBox* box = nullptr;
    };
    // One number field with its accessors into the scale. They are functions rather than member
    // pointers because the eye's m_start has to be read through load(). The order of a page's
    // fields matters, as the checks refer to them by position.
    struct SField {
        const char* name;
        const char* caption;
        std::function<double(const CScale&)> get;
        std::function<void(CScale&, double)> set;
        // The axis group the field sits in.
        EToolAxis axis = taNone;
        QLineEdit* edit = nullptr;
    };
    // Both the index into m_pages and the key by which ToolScreen finds this description.
    int page;
    std::vector<SBox> boxes;
    std::vector<SField> fields;
    // Positions in fields that tell ReadScreen which value plays which part, for example left = 0
    // and right = 1 on the DC page. A field inserted ahead of these shifts them, so the numbers
    // must be changed along with the list.
    toolaccept::SScreenChecks checks;
    // The window redrawn after an accept.
    std::function<void(CGuiDoc*)> draw;
    // The eye's offset lies within one period.
    bool eyeOffset = false;
    // Significant digits of the fields.
    int digits = 12;
    // The tool window the fit buttons fit, and the buttons' name prefix
    // (none: the page has no fit buttons).
    int kind = -1;
    // The prefix also names the axis group boxes, so a page whose fields have an axis needs one
    // even without fit buttons, as the Nyquist page does.
    const char* prefix = nullptr;
    // Looked at when CreateToolScreenPages closes an axis group. A page with no fields in its
    // table opens no group, so that loop adds no button there whatever these two say.
    bool horFit = false;
    bool vertFit = false;
};

namespace {

using Screen = TSettingsForm::SToolScreen;

// Wraps a plain double member of CScale in a getter and a setter. Both capture the member pointer
// by value, so they stay valid when the table entry is copied.
Screen::SField ScaleField(const char* name, const char* caption, double CScale::*member,
                          TSettingsForm::EToolAxis axis = TSettingsForm::taNone)
{
    return {name, caption, [member](const CScale& s) { return s.*member; },
            [member](CScale& s, double v) { s.*member = v; }, axis};
}

// Sets the members that the initializer lists in ToolScreenTables leave at their defaults, since
// those lists stop at draw.
void SetFits(Screen& s, int kind, const char* prefix, bool hor, bool vert)
{
    s.kind = kind;
    s.prefix = prefix;
    s.horFit = hor;
    s.vertFit = vert;
}

// Gives the title of an axis group. Whatever is neither taScale nor taHor gets the vertical title,
// so taNone must not be passed; the caller opens groups only for fields that have an axis.
const char* AxisCaption(TSettingsForm::EToolAxis axis)
{
    if (axis == TSettingsForm::taScale)
        return " Scale ";
    return axis == TSettingsForm::taHor ? " Horizontal " : " Vertical ";
}

// Describes the nine pages in the order they are built. Each call returns fresh descriptions with
// null widget pointers, so the caller has to keep its own copy once it has made the widgets.
std::vector<Screen> ToolScreenTables()
{
    using W = CWinSettings;
    constexpr TSettingsForm::EToolAxis H = TSettingsForm::taHor;
    constexpr TSettingsForm::EToolAxis V = TSettingsForm::taVert;
    constexpr TSettingsForm::EToolAxis S = TSettingsForm::taScale;
    const char* vgrid = "Vertical gridlines";
    const char* hgrid = "Horizontal gridlines";
    std::vector<Screen> t;
    Screen dc{settingspages::pgDCScreen,
              {{"DCNumbersCheckBox", "Numbers", &W::m_numbers},
               {"DCLegendCheckBox", "Legend", &W::m_legend},
               {"DCVGridCheckBox", vgrid, &W::m_vertGrid},
               {"DCHGridCheckBox", hgrid, &W::m_horGrid}},
              {ScaleField("DCXLeftEdit", "Left", &CScale::m_left, H),
               ScaleField("DCXRightEdit", "Right", &CScale::m_right, H),
               ScaleField("DCYScaleEdit", "Multiplier", &CScale::m_ys, V),
               ScaleField("DCYMidEdit", "Offset", &CScale::m_ym, V)},
              {},
              [](CGuiDoc* d) { d->DrawDC(); }};
    // Positions in the field list above: 0 is DCXLeftEdit, 1 is DCXRightEdit, and the multiplier
    // DCYScaleEdit is 2.
    dc.checks.left = 0;
    dc.checks.right = 1;
    // The plot divides by the multiplier.
    dc.checks.multipliers = {2};
    // The kind given here is the one ToolScreenFit passes to GetToolWinForm to find the window to
    // fit.
    SetFits(dc, 14, "DC", true, true);
    t.push_back(dc);
    Screen xy{settingspages::pgXYScreen,
              {{"XYNumbersCheckBox", "Numbers", &W::m_numbers},
               {"XYLegendCheckBox", "Legend", &W::m_legend},
               {"XYAnnotationsCheckBox", "Annotations", &W::m_annotations},
               {"XYCursorsCheckBox", "Markers", &W::m_cursors},
               {"XYVertGridCheckBox", vgrid, &W::m_vertGrid},
               {"XYHorGridCheckBox", hgrid, &W::m_horGrid}},
              {ScaleField("XYXScaleEdit", "Multiplier", &CScale::m_xs, H),
               ScaleField("XYXMidEdit", "Offset", &CScale::m_xm, H),
               ScaleField("XYYScaleEdit", "Multiplier", &CScale::m_ys, V),
               ScaleField("XYYMidEdit", "Offset", &CScale::m_ym, V)},
              {},
              [](CGuiDoc* d) { d->DrawXY(true); }};
    // Fields 0 and 2 are the two multipliers; the offsets at 1 and 3 are left out of this check.
    xy.checks.multipliers = {0, 2};
    SetFits(xy, 3, "XY", true, true);
    t.push_back(xy);
    Screen ah{settingspages::pgAHScreen,
              {{"AHNumbersCheckBox", "Numbers", &W::m_numbers},
               {"AHLegendCheckBox", "Legend", &W::m_legend},
               {"AHAnnotationsCheckBox", "Annotations", &W::m_annotations},
               {"AHCursorsCheckBox", "Markers", &W::m_cursors},
               {"AHVGridCheckBox", vgrid, &W::m_vertGrid},
               {"AHHGridCheckBox", hgrid, &W::m_horGrid}},
              {ScaleField("AHLeftEdit", "Left", &CScale::m_left, H),
               ScaleField("AHRightEdit", "Right", &CScale::m_right, H),
               ScaleField("AHTopEdit", "Top", &CScale::m_top, V),
               ScaleField("AHBottomEdit", "Bottom", &CScale::m_bot, V)},
              {},
              [](CGuiDoc* d) { d->DrawAH(true); }};
    ah.checks.left = 0;
    ah.checks.right = 1;
    // The vertical pair follows the horizontal one in this list, hence 2 and 3. The CS page has no
    // horizontal pair, so there the same roles are 0 and 1.
    ah.checks.top = 2;
    ah.checks.bottom = 3;
    SetFits(ah, 5, "AH", true, true);
    t.push_back(ah);
    Screen cs{settingspages::pgCSScreen,
              {{"CSNumbersCheckBox", "Numbers", &W::m_numbers},
               {"CSLegendCheckBox", "Legend", &W::m_legend},
               {"CSVGridCheckBox", vgrid, &W::m_vertGrid},
               {"CSHGridCheckBox", hgrid, &W::m_horGrid},
               {"CSNamesCheckBox", "Names", &W::m_names}},
              {ScaleField("CSYTopEdit", "Top", &CScale::m_top, V),
               ScaleField("CSYBotEdit", "Bottom", &CScale::m_bot, V)},
              {},
              [](CGuiDoc* d) { d->DrawCS(); }};
    cs.checks.top = 0;
    cs.checks.bottom = 1;
    // The page has no horizontal fields, so only the vertical fit is offered.
    SetFits(cs, 7, "CS", false, true);
    t.push_back(cs);
    // The horizontal offset spells out its accessors because ScaleField takes a pointer to a plain
    // double member, while m_start is read through load().
    Screen ed{settingspages::pgEDScreen,
              {{"EDNumbersCheckBox", "Numbers", &W::m_numbers},
               {"EDLegendCheckBox", "Legend", &W::m_legend},
               {"EDAnnotationsCheckBox", "Annotations", &W::m_annotations},
               {"EDCursorsCheckBox", "Markers", &W::m_cursors},
               {"EDVertGridCheckBox", vgrid, &W::m_vertGrid},
               {"EDHorGridCheckBox", hgrid, &W::m_horGrid}},
              {ScaleField("EDYScaleEdit", "Multiplier", &CScale::m_ys, V),
               ScaleField("EDYMidEdit", "Offset", &CScale::m_ym, V),
               {"EDXOffsetEdit", "Offset", [](const CScale& s) { return s.m_start.load(); },
                [](CScale& s, double v) { s.m_start = v; }, H}},
              {},
              [](CGuiDoc* d) { d->DrawED(true); }};
    ed.checks.multipliers = {0};
    // With this flag AcceptToolScreen wraps values.back(), so EDXOffsetEdit must stay the last
    // field of the page.
    ed.eyeOffset = true;
    SetFits(ed, 4, "ED", false, true);
    t.push_back(ed);
    // This page reuses the two grid flags: m_vertGrid stands for the gridlines and m_horGrid for
    // the unity circle.
    Screen ny{settingspages::pgNyScreen,
              {{"NyNumbersCheckBox", "Numbers", &W::m_numbers},
               {"NyLegendCheckBox", "Legend", &W::m_legend},
               {"NyAnnotationsCheckBox", "Annotations", &W::m_annotations},
               {"NyCursorsCheckBox", "Markers", &W::m_cursors},
               {"NyGridCheckBox", "Gridlines", &W::m_vertGrid},
               {"NyCircleCheckBox", "Unity circle", &W::m_horGrid}},
              {ScaleField("NyScaleEdit", "Scale", &CScale::m_s, S), ScaleField("NyXMidEdit", "X center", &CScale::m_xm, S),
               ScaleField("NyYMidEdit", "Y center", &CScale::m_ym, S)},
              {},
              [](CGuiDoc* d) { d->DrawNy(true); }};
    ny.checks.scale = 0;
    // Both fits are off, yet the prefix is still needed: the group of the S fields is named from
    // it, giving NyScaleGroupBox.
    SetFits(ny, 12, "Ny", false, false);
    t.push_back(ny);
    Screen smith{settingspages::pgSmithScreen,
                 {{"SmithLegendCheckBox", "Legend", &W::m_legend},
                  {"SmithAnnotationsCheckBox", "Annotations", &W::m_annotations},
                  {"SmithCursorsCheckBox", "Markers", &W::m_cursors}},
                 {ScaleField("SmithScaleEdit", "Scale", &CScale::m_s, S),
                  ScaleField("SmithXMidEdit", "X center", &CScale::m_xm, S),
                  ScaleField("SmithYMidEdit", "Y center", &CScale::m_ym, S)},
                 {},
                 [](CGuiDoc* d) { d->DrawSmith(true); }};
    smith.checks.scale = 0;
    SetFits(smith, 11, "Smith", false, false);
    // An accept parses the text in the fields, so this number also sets how finely an accepted
    // value is kept.
    smith.digits = 8;
    t.push_back(smith);
    // The FFT and AC histogram pages carry their axes themselves.
    Screen fcs{settingspages::pgFCSScreen,
               {{"FCSNumbersCheckBox", "Numbers", &W::m_numbers},
                {"FCSLegendCheckBox", "Legend", &W::m_legend},
                {"FCSVGridCheckBox", vgrid, &W::m_vertGrid},
                {"FCSHGridCheckBox", hgrid, &W::m_horGrid},
                {"FCSNamesCheckBox", "Names", &W::m_names}},
               {},
               {},
               [](CGuiDoc* d) { d->DrawFCS(); }};
    SetFits(fcs, 13, "FCS", false, true);
    t.push_back(fcs);
    Screen fft{settingspages::pgFFTScreen,
               {{"FFTNumbersCheckBox", "Numbers", &W::m_numbers},
                {"FFTLegendCheckBox", "Legend", &W::m_legend},
                {"FFTVGridCheckBox", vgrid, &W::m_vertGrid},
                {"FFTHGridCheckBox", hgrid, &W::m_horGrid}},
               {},
               {},
               [](CGuiDoc* d) { d->DrawFFT(); }};
    SetFits(fft, 6, "FFT", true, true);
    t.push_back(fft);
    return t;
}

}  // namespace

void TSettingsForm::CreateToolScreenPages()
{
    for (Screen& s : ToolScreenTables()) {
        // The copy gets a lasting address. ToolScreen hands out raw pointers to it, and these stay
        // valid while m_toolScreens grows, as only the shared pointers move.
        auto screen = std::make_shared<Screen>(s);
        // Known before its controls, which the fit buttons look it up by.
        m_toolScreens.push_back(screen);
        QWidget* page = m_pages[static_cast<size_t>(screen->page)];
        auto* grid = new QGridLayout(page);
        int row = 0;
        // Fields of one axis share a group that ends with the axis's fit.
        QGroupBox* group = nullptr;
        EToolAxis groupAxis = taNone;
        QGridLayout* groupGrid = nullptr;
        int groupRow = 0;
        // Closes the open axis group, if there is one. The fit button spans all the group's field
        // rows, so it can be placed only once their number is known: with two fields groupRow is 2
        // and the button covers rows 0 and 1. A scale group gets no button.
        const auto endGroup = [&] {
            if (group && ((groupAxis == taHor && screen->horFit) || (groupAxis == taVert && screen->vertFit)))
                groupGrid->addWidget(NewToolFitButton(group, screen->page, groupAxis), 0, 2, groupRow, 1, Qt::AlignTop);
            group = nullptr;
            groupAxis = taNone;
        };
        for (Screen::SField& f : screen->fields) {
            if (f.axis == taNone) {
                endGroup();
                f.edit = ui::NewNamed<QLineEdit>(page, f.name);
                grid->addWidget(new QLabel(QString::fromLatin1(f.caption), page), row, 0);
                grid->addWidget(f.edit, row++, 1);
            } else {
                // Groups follow runs of equal axes, so the fields of one axis must be adjacent in
                // the table. H, H, V, V on the XY page gives two groups; H, V, H would give three,
                // two of them with the same object name.
                if (groupAxis != f.axis) {
                    endGroup();
                    groupAxis = f.axis;
                    const char* groupName = f.axis == taHor   ? "HorGroupBox"
                                            : f.axis == taVert ? "VertGroupBox"
                                                               : "ScaleGroupBox";
                    // Prefix and suffix make names such as DCHorGroupBox. The temporary string
                    // lives until the call ends, which keeps the c_str() pointer valid for it.
                    group = ui::NewNamed<QGroupBox>(page, (std::string(screen->prefix) + groupName).c_str(),
                                                    AxisCaption(f.axis));
                    groupGrid = new QGridLayout(group);
                    groupGrid->setContentsMargins(6, 2, 6, 2);
                    groupGrid->setVerticalSpacing(2);
                    groupRow = 0;
                    grid->addWidget(group, row++, 0, 1, 2);
                }
                f.edit = ui::NewNamed<QLineEdit>(group, f.name);
                groupGrid->addWidget(new QLabel(QString::fromLatin1(f.caption), group), groupRow, 0);
                groupGrid->addWidget(f.edit, groupRow++, 1);
            }
            m_fields->Watch(f.edit);
        }
        // No further field follows to close the last group, so its fit button is added here.
        endGroup();
        // Their axes first, like the other pages' fields.
        if (screen->page == settingspages::pgFCSScreen)
            CreateFCSScreen(page, grid, row);
        if (screen->page == settingspages::pgFFTScreen)
            CreateFFTScreen(page, grid, row);
        for (Screen::SBox& b : screen->boxes) {
            b.box = ui::NewNamed<QCheckBox>(page, b.name, b.text);
            grid->addWidget(b.box, row++, 0, 1, 2);
            // A click accepts the whole page, not just this box. The clicked signal comes from the
            // user and not from setChecked, so filling the page does not start an accept.
            const int p = screen->page;
            connect(b.box, &QCheckBox::clicked, this, [this, p] { ToolPageClick([this, p] { AcceptToolScreen(p); }); });
        }
        if (screen->page == settingspages::pgSmithScreen)
            CreateSmithScreen(page, grid, row);
        // The empty last row takes up the spare height, which keeps the controls together at the
        // top.
        grid->setRowStretch(row, 1);
    }
}

// Searches the descriptions by page number and returns null for a page that has none. The result
// still belongs to m_toolScreens.
TSettingsForm::SToolScreen* TSettingsForm::ToolScreen(int page) const
{
    for (const auto& s : m_toolScreens)
        if (s->page == page)
            return s.get();
    return nullptr;
}

// Fills the boxes and fields from the bound settings, then lets the Smith, FCS and FFT pages fill
// their own controls. It does nothing for a page without a description or when PageRefresh returns
// false.
void TSettingsForm::UpdateToolScreen(int page)
{
    SToolScreen* s = ToolScreen(page);
    if (!s || !PageRefresh((std::string("Update ") + settingspages::PageName(page)).c_str(), page))
        return;
    // The earlier value is put back at the end instead of false, so a refill that runs inside
    // another update leaves the outer one's flag set.
    const bool wasUpdating = m_updating;
    m_updating = true;
    for (const SToolScreen::SBox& b : s->boxes)
        b.box->setChecked(m_settings->*b.flag);
    for (const SToolScreen::SField& f : s->fields)
        f.edit->setText(ui::toQ(sprintf3(f.get(*m_settings->m_scale), s->digits)));
    if (page == settingspages::pgSmithScreen)
        UpdateSmithScreen();
    if (page == settingspages::pgFCSScreen)
        UpdateFCSScreen();
    if (page == settingspages::pgFFTScreen)
        UpdateFFTScreen();
    m_updating = wasUpdating;
    PageFilled();
}

// Applies the page in steps: the boxes, then the page's special parts, then the fields as one set.
// When a value is refused no field is stored; the error is reported and the refill puts the stored
// values back into the edits.
void TSettingsForm::AcceptToolScreen(int page)
{
    SToolScreen* s = ToolScreen(page);
    if (!s || !Bound())
        return;
    // The boxes apply even when a value is refused.
    for (const SToolScreen::SBox& b : s->boxes)
        m_settings->*b.flag = b.box->isChecked();
    // These two pages have no fields in the table. Their own methods read the axes, and the return
    // skips the common check, Modified() and draw below.
    if (page == settingspages::pgFCSScreen || page == settingspages::pgFFTScreen) {
        if (page == settingspages::pgFCSScreen)
            AcceptFCSScreen();
        else
            AcceptFFTScreen();
        UpdateToolScreen(page);
        return;
    }
    const bool smith = page == settingspages::pgSmithScreen;
    // Stored before the check like the boxes, so the chosen grid stays even when a value is
    // refused.
    if (smith)
        m_doc->m_smithGrid = SmithGridComboBox->currentIndex();
    std::vector<AnsiString> texts;
    // The texts keep the order of the fields, which is what the positions in checks count on.
    for (const SToolScreen::SField& f : s->fields)
        texts.push_back(ui::fromQ(f.edit->text()));
    CScale& scale = *m_settings->m_scale;
    std::vector<double> values;
    AnsiString error;
    double vswrRe = 0;
    double vswrIm = 0;
    // The Smith values are read only after the common fields have passed, so error comes from the
    // first of the two steps that failed.
    if (!toolaccept::ReadScreen(texts, s->checks, *m_engineDoc, values, error) ||
        (smith && !ReadSmithScreen(vswrRe, vswrIm, error))) {
        PageError(error);
        UpdateToolScreen(page);
        return;
    }
    // The wrap comes before the comparison below, so it is the wrapped offset that is compared and
    // stored.
    if (s->eyeOffset)
        values.back() = toolaccept::WrapEyeOffset(values.back(), scale.m_screen);
    std::vector<double> stored;
    for (const SToolScreen::SField& f : s->fields)
        stored.push_back(f.get(scale));
    // Pushed before the first setter runs, while the scale still holds the old values. If the
    // fields read back equal to the stored values, nothing is pushed.
    if (values != stored)
        scale.PushScale(0);
    for (size_t i = 0; i < values.size(); ++i)
        s->fields[i].set(scale, values[i]);
    if (smith)
        StoreSmithScreen(vswrRe, vswrIm);
    // Reached whenever the check passes, not just when a field differs, since a changed box also
    // has to mark the document and redraw the window.
    m_doc->Modified();
    s->draw(m_doc);
    // The refill shows what was really stored, for example the wrapped eye offset in place of the
    // typed one.
    UpdateToolScreen(page);
}

// Makes a button named from the page's prefix, such as DCHorBtn or DCVertBtn. The click keeps the
// page number and looks the description up again when pressed.
QToolButton* TSettingsForm::NewToolFitButton(QWidget* parent, int page, EToolAxis axis)
{
    const SToolScreen* s = ToolScreen(page);
    const bool hor = axis == taHor;
    const std::string name = std::string(s ? s->prefix : "") + (hor ? "HorBtn" : "VertBtn");
    QToolButton* b = ui::NewToolButton(parent, name.c_str(), QStyle::SP_TitleBarMaxButton, "Fit the screen");
    connect(b, &QToolButton::clicked, this,
            [this, page, axis] { ui::Guard([this, page, axis] { ToolScreenFit(page, axis); }); });
    return b;
}

// Fits the tool window along one axis and refills the page from the scale the fit leaves behind.
// An axis other than taHor is fitted vertically.
void TSettingsForm::ToolScreenFit(int page, EToolAxis axis)
{
    const SToolScreen* s = ToolScreen(page);
    TToolWinForm* w = s && m_doc ? m_doc->GetToolWinForm(s->kind) : nullptr;
    // Only the document's window of the page's kind is fitted.
    if (!w)
        return;
    if (axis == taHor)
        w->ToolZoomHor(true, 0);
    else
        w->ToolZoomVert(true, 0);
    UpdateToolScreen(page);
}
