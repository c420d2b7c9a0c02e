#pragma once
// A shown transient window over traces made in the test, for the mouse,
// key, zoom and drag tests: floating, 800 by 560, the settings window
// bound to it, the screen 0 … 1 ms. Its geometry is the last pass's, so a
// test reads pixels from the window's own fields after Pass().

#include "GuiTest.h"

#include "AW.h"
#include "Data.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PaintBox.h"
#include "Scale.h"
#include "Settings.h"
#include "Trace.h"
#include "TranCurs.h"
#include "TranWin.h"
#include "Traces.h"
#include "WinSettings.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace guitest {

struct TranFixture {
    TranFixture()
    {
        StopStartUpTimers();
        doc.m_tranSettings->m_floating = true;
        doc.OpenTran(true, false);
        win = doc.m_tranWin;
        view = doc.m_tranGuiTran;
        scale = view->m_scale;
        traces = view->m_traces;
        settings = view->m_winSettings;
        win->resize(800, 560);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !win->TranWinShowTimer->isActive() && !win->PlotPending(); }, 2000));
        if (SettingsForm)
            SettingsForm->InitSettings(&doc, doc.m_tranSettings, nullptr);
        settings->m_legend = false;
        scale->SetTranTime(0, 1e-3);
        view->CreateRun();
        Pass();
    }
    ~TranFixture() { doc.OpenTran(false, true); }
    TranFixture(const TranFixture&) = delete;
    TranFixture& operator=(const TranFixture&) = delete;

    // An analog trace of the current run through the points (t, v).
    CTrace* Analog(const char* name, const std::vector<std::pair<double, double>>& points, int pane = 0)
    {
        CTrace* t = Add(name, tmAnalog, pane);
        CData* d = t->CreateRunData(true);
        for (const auto& p : points)
            d->AddDataPoint(p.first, p.second);
        return t;
    }
    // n + 1 points of f(t) over from … to.
    CTrace* Curve(const char* name, double from, double to, int n, const std::function<double(double)>& f,
                  int pane = 0)
    {
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i <= n; ++i) {
            const double t = from + (to - from) * i / n;
            points.emplace_back(t, f(t));
        }
        return Analog(name, points, pane);
    }
    CTrace* Digital(const char* name, const std::vector<std::pair<double, double>>& points)
    {
        CTrace* t = Add(name, tmDigital, 0);
        CData* d = t->CreateRunData(true);
        for (const auto& p : points)
            d->AddDataPoint(p.first, p.second);
        return t;
    }
    CTrace* Add(const char* name, int mode, int pane)
    {
        auto* t = new CTrace(traces);
        t->m_name = name;
        t->m_type = ttData;
        t->m_cmpId = -1;
        t->m_mode = mode;
        t->m_pane = pane;
        traces->Add(t);
        return t;
    }
    void Panes(int n)
    {
        while (doc.GetAWSize() < n)
            doc.AddAW(false);
        doc.m_awLayoutHeight = 0;
    }
    // A full pass now: the geometry fields hold for what follows.
    void Pass() { win->FullRedraw(); }

    // Paint-box pixels: the column of time t, the row of value v of an
    // analog trace.
    int X(double t) const
    {
        return win->m_analogRect.left + static_cast<int>(scale->GetCursX(t, win->m_plotWidth));
    }
    // Through the trace's drawing transform of the last pass.
    int Y(const CTrace* t, double v) const { return static_cast<int>(v * t->m_yGain + t->m_yOffset); }
    // The time at a paint-box column.
    double T(int x) const { return scale->GetT(x - win->m_analogRect.left, win->m_plotWidth); }

    CGuiDoc doc;
    TTranWinForm* win = nullptr;
    CGuiTran* view = nullptr;
    CScale* scale = nullptr;
    CTraces* traces = nullptr;
    CWinSettings* settings = nullptr;
};

// examples/rlc.zq9 run in its transient window (floating, 800 by 560,
// single-screen mode, the legend off) to the screen end, the plot drawn;
// v becomes the example's V(C1). Null, with a failure, when that does not
// work.
inline TTranWinForm* RunRlcInTranWin(CGuiDoc*& doc, CTrace*& v)
{
    StopStartUpTimers();
    v = OpenRlcWithVC1(doc);
    if (!v)
        return nullptr;
    doc->m_tranSettings->m_legend = false;
    doc->m_tranSettings->m_floating = true;
    doc->m_tranMode = 0;
    doc->OpenTran(true, false);
    TTranWinForm* w = doc->m_tranWin;
    if (w)
        w->resize(800, 560);
    if (!w || !doc->TransientStart(true)) {
        ADD_FAILURE() << "the transient window did not run";
        return nullptr;
    }
    const bool ran = QTest::qWaitFor(
        [&] { return doc->m_tranThread && !doc->m_tranRunning && v->m_data && v->m_data->m_count > 100; }, 30000);
    if (!ran || !QTest::qWaitFor([&] { return !w->PlotPending(); }, 2000)) {
        ADD_FAILURE() << "the run did not reach the screen end";
        return nullptr;
    }
    return w;
}

}  // namespace guitest
