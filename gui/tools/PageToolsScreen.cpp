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
#include "WinSettings.h"
#include "globals.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <functional>
#include <string>
#include <vector>

struct TSettingsForm::SToolScreen {
    struct SBox {
        const char* name;
        const char* text;
        bool CWinSettings::*flag;
        QCheckBox* box = nullptr;
    };
    struct SField {
        const char* name;
        const char* caption;
        std::function<double(const CScale&)> get;
        std::function<void(CScale&, double)> set;
        QLineEdit* edit = nullptr;
    };
    int page;
    std::vector<SBox> boxes;
    std::vector<SField> fields;
    toolaccept::SScreenChecks checks;
    // The window redrawn after an accept.
    std::function<void(CGuiDoc*)> draw;
    // The eye's offset lies within one period.
    bool eyeOffset = false;
    // Significant digits of the fields.
    int digits = 12;
};

namespace {

using Screen = TSettingsForm::SToolScreen;

Screen::SField ScaleField(const char* name, const char* caption, double CScale::*member)
{
    return {name, caption, [member](const CScale& s) { return s.*member; },
            [member](CScale& s, double v) { s.*member = v; }};
}

std::vector<Screen> ToolScreenTables()
{
    using W = CWinSettings;
    const char* vgrid = "Vertical gridlines";
    const char* hgrid = "Horizontal gridlines";
    std::vector<Screen> t;
    Screen dc{settingspages::pgDCScreen,
              {{"DCNumbersCheckBox", "Numbers", &W::m_numbers},
               {"DCLegendCheckBox", "Legend", &W::m_legend},
               {"DCVGridCheckBox", vgrid, &W::m_vertGrid},
               {"DCHGridCheckBox", hgrid, &W::m_horGrid}},
              {ScaleField("DCXLeftEdit", "Left", &CScale::m_left), ScaleField("DCXRightEdit", "Right", &CScale::m_right),
               ScaleField("DCYScaleEdit", "Multiplier", &CScale::m_ys),
               ScaleField("DCYMidEdit", "Offset", &CScale::m_ym)},
              {},
              [](CGuiDoc* d) { d->DrawDC(); }};
    dc.checks.left = 0;
    dc.checks.right = 1;
    // The plot divides by the multiplier.
    dc.checks.multipliers = {2};
    t.push_back(dc);
    Screen xy{settingspages::pgXYScreen,
              {{"XYNumbersCheckBox", "Numbers", &W::m_numbers},
               {"XYLegendCheckBox", "Legend", &W::m_legend},
               {"XYAnnotationsCheckBox", "Annotations", &W::m_annotations},
               {"XYCursorsCheckBox", "Markers", &W::m_cursors},
               {"XYVertGridCheckBox", vgrid, &W::m_vertGrid},
               {"XYHorGridCheckBox", hgrid, &W::m_horGrid}},
              {ScaleField("XYXScaleEdit", "Horizontal multiplier", &CScale::m_xs),
               ScaleField("XYXMidEdit", "Horizontal offset", &CScale::m_xm),
               ScaleField("XYYScaleEdit", "Vertical multiplier", &CScale::m_ys),
               ScaleField("XYYMidEdit", "Vertical offset", &CScale::m_ym)},
              {},
              [](CGuiDoc* d) { d->DrawXY(true); }};
    xy.checks.multipliers = {0, 2};
    t.push_back(xy);
    Screen ah{settingspages::pgAHScreen,
              {{"AHNumbersCheckBox", "Numbers", &W::m_numbers},
               {"AHLegendCheckBox", "Legend", &W::m_legend},
               {"AHAnnotationsCheckBox", "Annotations", &W::m_annotations},
               {"AHCursorsCheckBox", "Markers", &W::m_cursors},
               {"AHVGridCheckBox", vgrid, &W::m_vertGrid},
               {"AHHGridCheckBox", hgrid, &W::m_horGrid}},
              {ScaleField("AHLeftEdit", "Left", &CScale::m_left), ScaleField("AHRightEdit", "Right", &CScale::m_right),
               ScaleField("AHTopEdit", "Top", &CScale::m_top), ScaleField("AHBottomEdit", "Bottom", &CScale::m_bot)},
              {},
              [](CGuiDoc* d) { d->DrawAH(true); }};
    ah.checks.left = 0;
    ah.checks.right = 1;
    ah.checks.top = 2;
    ah.checks.bottom = 3;
    t.push_back(ah);
    Screen cs{settingspages::pgCSScreen,
              {{"CSNumbersCheckBox", "Numbers", &W::m_numbers},
               {"CSLegendCheckBox", "Legend", &W::m_legend},
               {"CSVGridCheckBox", vgrid, &W::m_vertGrid},
               {"CSHGridCheckBox", hgrid, &W::m_horGrid},
               {"CSNamesCheckBox", "Names", &W::m_names}},
              {ScaleField("CSYTopEdit", "Top", &CScale::m_top), ScaleField("CSYBotEdit", "Bottom", &CScale::m_bot)},
              {},
              [](CGuiDoc* d) { d->DrawCS(); }};
    cs.checks.top = 0;
    cs.checks.bottom = 1;
    t.push_back(cs);
    Screen ed{settingspages::pgEDScreen,
              {{"EDNumbersCheckBox", "Numbers", &W::m_numbers},
               {"EDLegendCheckBox", "Legend", &W::m_legend},
               {"EDAnnotationsCheckBox", "Annotations", &W::m_annotations},
               {"EDCursorsCheckBox", "Markers", &W::m_cursors},
               {"EDVertGridCheckBox", vgrid, &W::m_vertGrid},
               {"EDHorGridCheckBox", hgrid, &W::m_horGrid}},
              {ScaleField("EDYScaleEdit", "Vertical multiplier", &CScale::m_ys),
               ScaleField("EDYMidEdit", "Vertical offset", &CScale::m_ym),
               {"EDXOffsetEdit", "Horizontal offset", [](const CScale& s) { return s.m_start.load(); },
                [](CScale& s, double v) { s.m_start = v; }}},
              {},
              [](CGuiDoc* d) { d->DrawED(true); }};
    ed.checks.multipliers = {0};
    ed.eyeOffset = true;
    t.push_back(ed);
    Screen ny{settingspages::pgNyScreen,
              {{"NyNumbersCheckBox", "Numbers", &W::m_numbers},
               {"NyLegendCheckBox", "Legend", &W::m_legend},
               {"NyAnnotationsCheckBox", "Annotations", &W::m_annotations},
               {"NyCursorsCheckBox", "Markers", &W::m_cursors},
               {"NyGridCheckBox", "Gridlines", &W::m_vertGrid},
               {"NyCircleCheckBox", "Unity circle", &W::m_horGrid}},
              {ScaleField("NyScaleEdit", "Scale", &CScale::m_s), ScaleField("NyXMidEdit", "X center", &CScale::m_xm),
               ScaleField("NyYMidEdit", "Y center", &CScale::m_ym)},
              {},
              [](CGuiDoc* d) { d->DrawNy(true); }};
    ny.checks.scale = 0;
    t.push_back(ny);
    Screen smith{settingspages::pgSmithScreen,
                 {{"SmithLegendCheckBox", "Legend", &W::m_legend},
                  {"SmithAnnotationsCheckBox", "Annotations", &W::m_annotations},
                  {"SmithCursorsCheckBox", "Markers", &W::m_cursors}},
                 {ScaleField("SmithScaleEdit", "Scale", &CScale::m_s),
                  ScaleField("SmithXMidEdit", "X center", &CScale::m_xm),
                  ScaleField("SmithYMidEdit", "Y center", &CScale::m_ym)},
                 {},
                 [](CGuiDoc* d) { d->DrawSmith(true); }};
    smith.checks.scale = 0;
    smith.digits = 8;
    t.push_back(smith);
    // The FFT and AC histogram pages carry their axes themselves.
    t.push_back({settingspages::pgFCSScreen,
                 {{"FCSNumbersCheckBox", "Numbers", &W::m_numbers},
                  {"FCSLegendCheckBox", "Legend", &W::m_legend},
                  {"FCSVGridCheckBox", vgrid, &W::m_vertGrid},
                  {"FCSHGridCheckBox", hgrid, &W::m_horGrid},
                  {"FCSNamesCheckBox", "Names", &W::m_names}},
                 {},
                 {},
                 [](CGuiDoc* d) { d->DrawFCS(); }});
    t.push_back({settingspages::pgFFTScreen,
                 {{"FFTNumbersCheckBox", "Numbers", &W::m_numbers},
                  {"FFTLegendCheckBox", "Legend", &W::m_legend},
                  {"FFTVGridCheckBox", vgrid, &W::m_vertGrid},
                  {"FFTHGridCheckBox", hgrid, &W::m_horGrid}},
                 {},
                 {},
                 [](CGuiDoc* d) { d->DrawFFT(); }});
    return t;
}

}  // namespace

void TSettingsForm::CreateToolScreenPages()
{
    for (Screen& s : ToolScreenTables()) {
        auto screen = std::make_shared<Screen>(s);
        QWidget* page = m_pages[static_cast<size_t>(screen->page)];
        auto* grid = new QGridLayout(page);
        int row = 0;
        for (Screen::SField& f : screen->fields) {
            f.edit = ui::NewNamed<QLineEdit>(page, f.name);
            m_fields->Watch(f.edit);
            grid->addWidget(new QLabel(QString::fromLatin1(f.caption), page), row, 0);
            grid->addWidget(f.edit, row++, 1);
        }
        for (Screen::SBox& b : screen->boxes) {
            b.box = ui::NewNamed<QCheckBox>(page, b.name, b.text);
            grid->addWidget(b.box, row++, 0, 1, 2);
            const int p = screen->page;
            connect(b.box, &QCheckBox::clicked, this, [this, p] {
                if (m_updating || !Bound())
                    return;
                ui::Guard([this, p] {
                    const CStoreLock lock(m_tran);
                    AcceptToolScreen(p);
                });
            });
        }
        if (screen->page == settingspages::pgSmithScreen)
            CreateSmithScreen(page, grid, row);
        if (screen->page == settingspages::pgFCSScreen)
            CreateFCSScreen(page, grid, row);
        if (screen->page == settingspages::pgFFTScreen)
            CreateFFTScreen(page, grid, row);
        grid->setRowStretch(row, 1);
        m_toolScreens.push_back(screen);
    }
}

TSettingsForm::SToolScreen* TSettingsForm::ToolScreen(int page) const
{
    for (const auto& s : m_toolScreens)
        if (s->page == page)
            return s.get();
    return nullptr;
}

void TSettingsForm::UpdateToolScreen(int page)
{
    SToolScreen* s = ToolScreen(page);
    if (!s || !PageRefresh((std::string("Update ") + settingspages::PageName(page)).c_str(), page))
        return;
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

void TSettingsForm::AcceptToolScreen(int page)
{
    SToolScreen* s = ToolScreen(page);
    if (!s || !Bound())
        return;
    // The boxes apply even when a value is refused.
    for (const SToolScreen::SBox& b : s->boxes)
        m_settings->*b.flag = b.box->isChecked();
    if (page == settingspages::pgFCSScreen || page == settingspages::pgFFTScreen) {
        if (page == settingspages::pgFCSScreen)
            AcceptFCSScreen();
        else
            AcceptFFTScreen();
        UpdateToolScreen(page);
        return;
    }
    const bool smith = page == settingspages::pgSmithScreen;
    if (smith)
        m_doc->m_smithGrid = SmithGridComboBox->currentIndex();
    std::vector<AnsiString> texts;
    for (const SToolScreen::SField& f : s->fields)
        texts.push_back(ui::fromQ(f.edit->text()));
    CScale& scale = *m_settings->m_scale;
    std::vector<double> values;
    AnsiString error;
    double vswrRe = 0;
    double vswrIm = 0;
    if (!toolaccept::ReadScreen(texts, s->checks, *m_engineDoc, values, error) ||
        (smith && !ReadSmithScreen(vswrRe, vswrIm, error))) {
        PageError(error);
        UpdateToolScreen(page);
        return;
    }
    if (s->eyeOffset)
        values.back() = toolaccept::WrapEyeOffset(values.back(), scale.m_screen);
    std::vector<double> stored;
    for (const SToolScreen::SField& f : s->fields)
        stored.push_back(f.get(scale));
    if (toolaccept::ValuesDiffer(values, stored))
        scale.PushScale(0);
    for (size_t i = 0; i < values.size(); ++i)
        s->fields[i].set(scale, values[i]);
    if (smith)
        StoreSmithScreen(vswrRe, vswrIm);
    m_doc->Modified();
    s->draw(m_doc);
    UpdateToolScreen(page);
}
