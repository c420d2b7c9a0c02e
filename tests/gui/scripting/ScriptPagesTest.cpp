/*
 * Checks the rules that turn a snapshot of the script window into the states of its controls and
 * its status line. ScriptControlStates takes all it needs from one struct, so each case fills that
 * struct and compares the result. Letters packs the control flags into a short text, which lets a
 * row show the whole window at once.
 */
#include "ScriptPages.h"

#include <gtest/gtest.h>

#include <string>

namespace scriptpages_test {

// The states as letters: O open, S save, K check, C clear, F font, U
// clean-up visible and enabled, L command line, T stop, R run; a lower
// case letter for a visible but disabled control.
std::string Letters(const SScriptControls& c)
{
    // Each control has a fixed position in the text, so two results can be compared letter by
    // letter.
    std::string s;
    s += c.open ? 'O' : 'o';
    s += c.save ? 'S' : 's';
    // Visibility goes first: a hidden control gives "-" whatever its enabled flag says.
    s += c.checkVisible ? (c.check ? "K" : "k") : "-";
    s += c.clear ? 'C' : 'c';
    s += c.font ? 'F' : 'f';
    s += c.cleanUpVisible ? (c.cleanUp ? "U" : "u") : "-";
    s += c.cmdLine ? 'L' : 'l';
    s += c.stop ? 'T' : 't';
    s += c.run ? 'R' : 'r';
    return s;
}

}  // namespace scriptpages_test

TEST(ScriptPages, EnabledStates)
{
    // A running script leaves only Stop enabled. With runOnShow set and nothing running, the
    // editing buttons are already locked and Stop is on, but Run stays on too. On the Sweep and
    // Optimization pages, a missing document turns Run off.
    struct {
        int page;
        bool loop, running, runOnShow, free, doc;
        const char* letters;
        EScriptStatus status;
    } const cases[] = {
        {spScript, true, false, false, true, false, "OSKCF-LtR", ssFileName},
        {spScript, true, false, false, false, true, "OSKCF-Ltr", ssFileName},
        {spScript, true, true, false, true, true, "oskcf-lTr", ssFileName},
        {spScript, true, false, true, true, true, "oskcf-LtR", ssFileName},
        {spConsole, true, false, false, true, true, "oskCF-Ltr", ssFileName},
        {spSweep, true, false, false, true, true, "oskcf-LtR", ssEmpty},
        {spSweep, false, false, false, true, true, "oskCf-LtR", ssEmpty},
        {spSweep, false, false, false, true, false, "oskCf-Ltr", ssEmpty},
        {spOptimization, true, false, false, true, true, "os-CfULtR", ssOptimization},
        {spOptimization, true, false, false, true, false, "os-CfULtr", ssOptimization},
        {spOptimization, true, true, false, true, true, "os-cfulTr", ssOptimization},
    };
    for (const auto& c : cases) {
        // A new state for each case keeps flags from leaking from one row into the next.
        SScriptWindowState s;
        s.page = c.page;
        s.loopTab = c.loop;
        s.scriptRunning = c.running;
        s.runOnShow = c.runOnShow;
        s.free = c.free;
        s.docBound = c.doc;
        const SScriptControls controls = ScriptControlStates(s);
        EXPECT_EQ(scriptpages_test::Letters(controls), c.letters) << "page " << c.page << " running " << c.running;
        EXPECT_EQ(controls.status, c.status);
    }
}
