// Draws the example schematics: zq9_draw_examples <examples folder> [name ...]
// opens each one in the program, places its components and wires, adds its
// traces and saves it through the program's own save. --pins lists where
// each component's pins fall at each turn instead.

#include "App.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "Element.h"
#include "ElemSet.h"
#include "Entry.h"
#include "ExampleDrawing.h"
#include "Forms.h"
#include "GuiDoc.h"
#include "Main.h"
#include "Modal.h"
#include "Preferences.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Layout = std::function<void(CExampleDrawing&)>;

const std::map<std::string, Layout>& Layouts();

void ListPins(CGuiDoc* doc)
{
    CCmps* cmps = doc->m_doc->m_cmps;
    for (int c = 0; c < cmps->GetCount(); ++c) {
        CCmp* cmp = cmps->GetAt(c);
        std::printf("  %s %s:", cmp->m_name.c_str(), cmp->m_type->id);
        for (int dir = 0; dir < 4; ++dir) {
            CElement e;
            if (!e.SetCursElement(AnsiString(cmp->m_type->id), {0, 0}, dir, cmp->m_view))
                continue;
            e.m_cmp = cmp;
            const TRect b = e.GetBody();
            std::printf(" | d%d body %d,%d..%d,%d pins", dir, b.left, b.top, b.right, b.bottom);
            for (int i = 0; i < e.GetPctPinCount(); ++i) {
                const TPoint p = e.GetPctPinPoint(i);
                std::printf(" %d,%d", p.x, p.y);
            }
        }
        std::printf("\n");
    }
}

bool DrawOne(CGuiDoc* doc, const std::string& name, const Layout& layout)
{
    CExampleDrawing drawing(doc);
    layout(drawing);
    const std::string faults = drawing.Finish();
    if (!faults.empty()) {
        std::fprintf(stderr, "%s:\n%s", name.c_str(), faults.c_str());
        return false;
    }
    // The examples' folder is kept in git: no backup copies beside them.
    DocBackup = false;
    if (!MainForm->SaveGuiDocMain(doc)) {
        std::fprintf(stderr, "%s: not saved: %s\n", name.c_str(), doc->m_error.c_str());
        return false;
    }
    std::printf("%s: drawn\n", doc->m_doc->m_doc_file.c_str());
    return true;
}

int Draw(const std::string& folder, std::vector<std::string> names, bool pins)
{
    if (names.empty())
        for (const auto& [name, layout] : Layouts())
            names.push_back(name);
    int failed = 0;
    for (const std::string& name : names) {
        const auto layout = Layouts().find(name);
        static const Layout none = [](CExampleDrawing&) {};
        if (layout == Layouts().end() && !pins) {
            std::fprintf(stderr, "%s: no drawing for it\n", name.c_str());
            ++failed;
            continue;
        }
        const std::string file = (std::filesystem::path(folder) / (name + ".zq9")).string();
        if (!MainForm->OpenGuiDocMain(AnsiString(file.c_str()), true)) {
            std::fprintf(stderr, "%s: cannot open\n", file.c_str());
            ++failed;
            continue;
        }
        CGuiDoc* doc = MainForm->m_activeGuiDoc;
        if (pins) {
            std::printf("%s\n", name.c_str());
            ListPins(doc);
        } else if (!DrawOne(doc, name, layout == Layouts().end() ? none : layout->second)) {
            ++failed;
        }
        // Closed before the next one opens, which then takes the first
        // window place, not the next one down.
        MainForm->CloseGuiDocMain(true);
        QCoreApplication::processEvents();
    }
    return failed ? 1 : 0;
}

// ---- the drawings -------------------------------------------------------------------------
// Grid points, y down. A two-pin symbol turned by 1 has pin 1 at its
// point and pin 0 two steps below; turned by 2, pin 0 two steps left of
// it; turned by 3, pin 0 two steps above; unturned, pin 0 two steps right.
// Sources and capacitors have pin 0 on the minus side, diodes on the
// cathode.

void RcStep(CExampleDrawing& d)
{
    d.Title("RC step response", "A 1 V step at 0.5 ms through 1 kOhm into 1 uF:\nV(OUT) reaches 1 - 1/e = 0.632 V one time constant (1 ms) later.", {0, -5});
    d.Place("VSTEP", {0, 2}, 1);
    d.Place("R1", {6, 0}, 2);
    d.Place("C1", {9, 2}, 1);
    d.Wire({{0, 2}, {0, 0}, {4, 0}});
    d.Wire({{6, 0}, {9, 0}, {9, 2}});
    d.Label("IN", {0, 0});
    d.Label("OUT", {9, 0});
    d.Ground({0, 4});
    d.Ground({9, 4});
    d.VTrace("IN", 0.5, 0.6);
    d.VTrace("OUT", 0.5, 0.6);
    // The step and one time constant after it.
    d.Cursors(true, 0.5e-3, 1.5e-3);
}

void Rlc(CExampleDrawing& d)
{
    d.Title("Series RLC", "A 1 V step through 10 Ohm and 1 mH into 10 uF (zeta 0.5):\nV(OUT) overshoots to 1.163 V, rings at about 1.6 kHz and settles at 1 V.", {0, -5});
    d.Place("V1", {0, 2}, 1);
    d.Place("R1", {5, 0}, 2);
    d.Place("L1", {9, 0}, 2);
    d.Place("C1", {12, 2}, 1);
    d.Wire({{0, 2}, {0, 0}, {3, 0}});
    d.Wire({{5, 0}, {7, 0}});
    d.Wire({{9, 0}, {12, 0}, {12, 2}});
    d.Label("OUT", {12, 0});
    d.Ground({0, 4});
    d.Ground({12, 4});
    // The file's own traces V(C1), transient and AC, are the output's.
    d.VTrace("C1", 0.5, 1);
    d.ACTrace("C1");
    d.ACView(10, 100e3, 1e-3, 10);
}

void Buck(CExampleDrawing& d)
{
    d.Title("Buck converter", "24 V in, switch at 100 kHz with duty 0.25, 100 uH, 10 uF, 10 Ohm:\nmean V(OUT) = D Vin = 6 V; I(L1) ripples by 0.45 A.", {0, -5});
    d.Place("VIN", {0, 2}, 1);
    d.Place("S1", {6, 0}, 2);
    d.Place("D1", {9, 4}, 3);
    d.Place("L1", {15, 0}, 2);
    d.Place("COUT", {18, 2}, 1);
    d.Place("RLOAD", {23, 2}, 1);
    d.Wire({{0, 2}, {0, 0}, {4, 0}});
    d.Wire({{6, 0}, {9, 0}, {13, 0}});
    d.Wire({{9, 0}, {9, 2}});
    d.Wire({{15, 0}, {18, 0}, {23, 0}, {23, 2}});
    d.Wire({{18, 0}, {18, 2}});
    d.Label("SW", {9, 0});
    d.Label("OUT", {23, 0});
    for (int x : {0, 9, 18, 23})
        d.Ground({x, 4});
    d.VTrace("OUT", 6, 6);
    // The inductor's current counts from its OUT end: negative.
    d.NewPane();
    d.ITrace("L1", -1.25, 1.25);
    d.Cursors(true, 2e-3, 3e-3);
}

void Boost(CExampleDrawing& d)
{
    d.Title("Boost converter", "12 V in, switch to ground at 100 kHz with duty 0.5, 100 uH, 22 uF, 20 Ohm:\nmean V(OUT) = Vin / (1 - D) = 24 V.", {0, -5});
    d.Place("VIN", {0, 2}, 1);
    d.Place("L1", {6, 0}, 2);
    d.Place("S1", {8, 4}, 3);
    d.Place("D1", {10, 0}, 0);
    d.Place("COUT", {18, 2}, 1);
    d.Place("RLOAD", {23, 2}, 1);
    d.Wire({{0, 2}, {0, 0}, {4, 0}});
    d.Wire({{6, 0}, {8, 0}, {10, 0}});
    d.Wire({{8, 0}, {8, 2}});
    d.Wire({{12, 0}, {18, 0}, {23, 0}, {23, 2}});
    d.Wire({{18, 0}, {18, 2}});
    d.Label("SW", {8, 0});
    d.Label("OUT", {23, 0});
    for (int x : {0, 8, 18, 23})
        d.Ground({x, 4});
    d.VTrace("OUT", 22, 22);
    d.NewPane();
    d.ITrace("L1", -6, 6.5);
    d.Cursors(true, 5e-3, 6e-3);
}

void Halfwave(CExampleDrawing& d)
{
    d.Title("Half-wave rectifier", "12 V peak at 50 Hz, a 0.7 V diode, 1000 uF and 1 kOhm:\nV(OUT) peaks at 11.3 V and ripples by about I/(f C) = 0.23 V.", {0, -5});
    d.Place("VAC", {0, 2}, 1);
    d.Place("D1", {6, 0}, 0);
    d.Place("CRES", {11, 2}, 1);
    d.Place("RLOAD", {17, 2}, 1);
    d.Wire({{0, 2}, {0, 0}, {6, 0}});
    d.Wire({{8, 0}, {11, 0}, {17, 0}, {17, 2}});
    d.Wire({{11, 0}, {11, 2}});
    d.Label("OUT", {17, 0});
    for (int x : {0, 11, 17})
        d.Ground({x, 4});
    d.VTrace("VAC", 0, 15);
    d.VTrace("OUT", 0, 15);
    d.Cursors(true, 25e-3, 45e-3);
}

void Bridge(CExampleDrawing& d)
{
    d.Title("Bridge rectifier", "12 V peak at 50 Hz, 0.7 V diodes, 470 uF and 1 kOhm:\nV(OUT) peaks at 12 - 1.4 = 10.6 V and ripples by about I/(2 f C) = 0.23 V.", {0, -7});
    d.Place("VAC", {0, 1}, 1);
    // Turned by 3: plus on top, minus below, the AC pins left and right;
    // its texts off the wires that reach them.
    d.Place("B1", {8, 1}, 3);
    d.Texts("B1", {83, -58}, {-26, 16});
    d.Place("CRES", {14, -2}, 1);
    d.Place("RLOAD", {20, -2}, 1);
    d.Wire({{0, 1}, {0, 0}, {8, 0}});
    d.Wire({{0, 3}, {0, 4}, {11, 4}, {11, 0}, {10, 0}});
    d.Wire({{9, -1}, {9, -2}, {14, -2}, {20, -2}});
    d.Label("OUT", {20, -2});
    d.Ground({9, 1});
    d.Ground({14, 0});
    d.Ground({20, 0});
    d.VTrace("VAC", 0, 15);
    d.VTrace("OUT", 0, 15);
    d.Cursors(true, 25e-3, 45e-3);
}

void Inverter(CExampleDrawing& d)
{
    d.Title("Full-bridge inverter", "100 V DC, legs A and B switching at 50 Hz 120 degrees apart, 20 mH, 100 uF, 10 Ohm:\nthe 50 Hz amplitude of V(RLOAD) is (4 Vdc / pi) sin 60 |H(50 Hz)| = 108.2 V.", {0, -5});
    d.Place("VDC", {0, 2}, 1);
    // Each leg: the common pin right, VDC above ground on the left.
    d.Place("SA", {6, 2}, 2);
    d.Place("SB", {20, 2}, 2);
    // The filter and load hang below, between the legs' outputs.
    d.Place("LF", {12, 7}, 2);
    d.Place("CF", {15, 7}, 1);
    d.Place("RLOAD", {19, 7}, 1);
    d.Wire({{0, 2}, {0, 0}, {4, 0}, {18, 0}, {18, 2}});
    d.Wire({{4, 0}, {4, 2}});
    d.Wire({{6, 2}, {8, 2}, {8, 7}, {10, 7}});
    d.Wire({{12, 7}, {15, 7}, {19, 7}});
    d.Wire({{20, 2}, {23, 2}, {23, 9}, {19, 9}, {15, 9}});
    d.Label("A", {8, 4});
    d.Label("OUT", {13, 7});
    d.Label("B", {23, 4});
    d.Ground({0, 4});
    d.Ground({4, 3});
    d.Ground({18, 3});
    d.VTrace("RLOAD", 0, 150);
    d.NewPane(true);
    d.VTrace("A", 50, 60);
    d.VTrace("B", 50, 60);
    // Two periods once the filter has settled.
    d.Cursors(true, 20e-3, 60e-3);
}

void LineReflection(CExampleDrawing& d)
{
    d.Title("Line reflection", "A 2 V step through 50 Ohm into a 50 Ohm, 1 us line ending in 150 Ohm:\nV(IN) is 1 V until the echo returns at 2.1 us, then 1.5 V; V(LOAD) is 1.5 V from 1.1 us.", {0, -5});
    d.Place("VSTEP", {0, 2}, 1);
    d.Place("RS", {4, 0}, 2);
    d.Place("T1", {9, 0}, 0);
    d.Place("RL", {14, 2}, 3);
    d.Wire({{0, 2}, {0, 0}, {2, 0}});
    d.Wire({{4, 0}, {9, 0}});
    d.Wire({{11, 0}, {14, 0}});
    d.Label("IN", {7, 0});
    d.Label("LOAD", {13, 0});
    d.Ground({0, 4});
    d.Ground({9, 1});
    d.Ground({11, 1});
    d.Ground({14, 2});
    d.VTrace("IN", 1, 1);
    d.VTrace("LOAD", 1, 1);
    // Before and after the echo.
    d.Cursors(true, 1.5e-6, 3.5e-6);
}

void OpampLowpass(CExampleDrawing& d)
{
    d.Title("Op-amp low-pass", "Inverting first-order low-pass, 1 kOhm in, 10 kOhm || 15.9 nF in the feedback:\ngain 10 at low frequency, 3 dB down at fc = 1 kHz (run the AC analysis).", {0, -9});
    d.Place("VIN", {0, 3}, 1);
    d.Place("RIN", {5, 2}, 2);
    // Mirrored: the inverting input above the other one.
    d.Place("U1", {8, 4}, 0, true);
    // Its texts below and right of it, off the feedback and the ground.
    d.Texts("U1", {144, 45}, {144, 77});
    d.Place("RF", {10, 0}, 2);
    d.Place("CF", {10, -3}, 2);
    d.Wire({{0, 3}, {0, 2}, {3, 2}});
    d.Wire({{5, 2}, {6, 2}, {8, 2}});
    d.Wire({{6, 2}, {6, 0}, {8, 0}});
    d.Wire({{6, 0}, {6, -3}, {8, -3}});
    d.Wire({{10, -3}, {12, -3}, {12, 0}, {12, 3}});
    d.Wire({{10, 0}, {12, 0}});
    d.Wire({{11, 3}, {12, 3}, {14, 3}});
    d.Label("IN", {0, 2});
    d.Label("OUT", {14, 3});
    d.Ground({0, 5});
    d.Ground({8, 4});
    d.VTrace("IN", 0, 1.5);
    d.NewPane();
    d.VTrace("OUT", 0, 10);
    d.Cursors(true, 3e-3, 4e-3);
    d.ACTrace("OUT");
    d.ACView(10, 100e3, 0.1, 100);
    d.Cursors(false, 10, 1e3);
}

void PiControl(CExampleDrawing& d)
{
    d.Title("PI control", "The Code component CTRL computes u = kp e + ki * integral of e (kp = 2, ki = 2000 /s)\nfor the RC plant (tau = 1 ms): V(OUT) follows the 5 V step at 0.5 ms as 5 (1 - exp(-2 t / tau)).", {0, -5});
    d.Place("VSET", {0, 3}, 1);
    d.Place("CTRL", {4, 0}, 0);
    d.Place("RP", {11, 0}, 2);
    d.Place("CP", {13, 2}, 1);
    d.Wire({{0, 3}, {0, 0}, {4, 0}});
    d.Wire({{7, 0}, {9, 0}});
    d.Wire({{11, 0}, {13, 0}, {15, 0}});
    d.Wire({{13, 0}, {13, 2}});
    d.Wire({{4, 1}, {2, 1}});
    d.Label("SP", {0, 0});
    d.Label("U", {8, 0});
    d.Label("OUT", {15, 0});
    // The measured output comes back to the input y by its label.
    d.Label("OUT", {2, 1}, {0, 24});
    d.Ground({0, 5});
    d.Ground({13, 4});
    d.VTrace("SP", 5, 6);
    d.VTrace("OUT", 5, 6);
    d.VTrace("U", 5, 6);
    // One closed-loop time constant after the step, and settled.
    d.Cursors(true, 1e-3, 10e-3);
}

void RippleCounter(CExampleDrawing& d)
{
    d.Title("Ripple counter", "Three D flip-flops, each clocked by the inverted output of the one before:\nQ1, Q2 and Q3 divide the 10 kHz clock by 2, 4 and 8.", {0, -7});
    d.Place("VCLK", {0, 3}, 1);
    d.Wire({{0, 3}, {0, 1}, {3, 1}});
    d.Label("CLK", {0, 1});
    d.Ground({0, 5});
    const char* ff[3] = {"FF1", "FF2", "FF3"};
    const char* q[3] = {"Q1", "Q2", "Q3"};
    for (int k = 0; k < 3; ++k) {
        const int x = 3 + 6 * k;
        // D at x,0, clock at x,1, Q at x+2,0, inverted Q at x+2,1.
        d.Place(ff[k], {x, 0}, 0);
        d.Wire({{x + 2, 0}, {x + 3, 0}});
        d.Label(q[k], {x + 3, 0});
        // The inverted output back to D over the top, and on to the next clock.
        d.Wire({{x + 2, 1}, {x + 4, 1}, {x + 4, -2}, {x - 1, -2}, {x - 1, 0}, {x, 0}});
        if (k < 2)
            d.Wire({{x + 4, 1}, {x + 6, 1}});
    }
    for (const char* name : {"CLK", "Q1", "Q2", "Q3"})
        d.DigitalTrace(name);
    // Room for the four digital traces, which are all it has.
    d.DigitalHeight(200);
    // Its 0 and 5 V levels and 2.5 V threshold are the clock's.
    d.LogicLevelsSet();
    // Eight clock periods: one of Q3.
    d.Cursors(true, 0.41e-3, 1.21e-3);
}

void SubRcFilter(CExampleDrawing& d)
{
    d.Title("RC low-pass block", "Used by subcircuit.zq9: its labels IN, OUT and GND become the block's pins.\nNo source of its own: run it through subcircuit.zq9.", {0, -5});
    d.Label("IN", {0, 0});
    d.Place("R1", {4, 0}, 2);
    d.Place("C1", {6, 0}, 1);
    d.Wire({{0, 0}, {2, 0}});
    d.Wire({{4, 0}, {6, 0}, {9, 0}});
    d.Wire({{6, 2}, {6, 3}, {9, 3}});
    d.Label("OUT", {9, 0});
    d.Label("GND", {9, 3});
    d.Ground({6, 3});
    d.VTrace("OUT", 0.5, 0.6);
}

void Subcircuit(CExampleDrawing& d)
{
    d.Title("Subcircuit", "Block X1 is the RC low-pass of sub_rc_filter.zq9, driving 1 kOhm from 1 V:\nV(OUT) settles at 0.5 V with a time constant of (1k || 1k) 1 uF = 0.5 ms.", {0, -5});
    d.Place("VIN", {0, 2}, 1);
    d.Place("X1", {4, 0}, 0);
    // Its file name right of the ground below it.
    d.Texts("X1", {32, -40}, {122, 42});
    d.Place("RLOAD", {12, 2}, 3);
    d.Wire({{0, 2}, {0, 0}, {4, 0}});
    d.Wire({{6, 0}, {12, 0}});
    d.Label("OUT", {12, 0});
    d.Ground({0, 4});
    d.Ground({5, 1});
    d.Ground({12, 2});
    d.VTrace("VIN", 0.5, 0.6);
    d.VTrace("OUT", 0.5, 0.6);
    d.Cursors(true, 0.5e-3, 5e-3);
}

const std::map<std::string, Layout>& Layouts()
{
    static const std::map<std::string, Layout> layouts = {
        {"boost_converter", Boost},
        {"bridge_rectifier", Bridge},
        {"buck_converter", Buck},
        {"fullbridge_inverter", Inverter},
        {"halfwave_rectifier", Halfwave},
        {"line_reflection", LineReflection},
        {"opamp_lowpass", OpampLowpass},
        {"pi_control", PiControl},
        {"rc_step", RcStep},
        {"ripple_counter", RippleCounter},
        {"rlc", Rlc},
        {"sub_rc_filter", SubRcFilter},
        {"subcircuit", Subcircuit},
    };
    return layouts;
}

}  // namespace

int main(int argc, char** argv)
{
    // No display and no preferences of the user: the files come out the
    // same wherever they are made.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "1");
    char home[] = "/tmp/zq9-draw-examples-XXXXXX";
    if (!mkdtemp(home)) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("HOME", home, 1);
    setenv("XDG_CONFIG_HOME", (std::string(home) + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (std::string(home) + "/.local/share").c_str(), 1);

    std::vector<std::string> args(argv + 1, argv + argc);
    bool pins = false;
    if (!args.empty() && args[0] == "--pins") {
        pins = true;
        args.erase(args.begin());
    }
    if (args.empty()) {
        std::fprintf(stderr, "usage: zq9_draw_examples [--pins] <examples folder> [name ...]\n");
        return 2;
    }
    const std::string folder = args[0];
    args.erase(args.begin());

    QApplication app(argc, argv);
    ui::InitApplication();
    // Nobody is there to answer: a question is a failure.
    ui::Modal::SetHandler([](const ui::ModalRequest& r) {
        std::fprintf(stderr, "unexpected dialog %s \"%s\"\n", r.className.toUtf8().constData(),
                     r.caption.toUtf8().constData());
        return ui::mrCancel;
    });
    const int result = RunProgram(ProgramForms(), [&] {
        // The start-up runs from the loop once the window shows.
        QDeadlineTimer deadline(10000);
        while (!MainForm->m_startupLoaded && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        for (QTimer* timer : {MainForm->FirstTimeTimer, MainForm->CFTimer, MainForm->HTTPTimer})
            timer->stop();
        return Draw(folder, args, pins);
    });
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return result;
}
