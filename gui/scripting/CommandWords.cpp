/*
 * Decides, before a command word does its own work, whether it may run now. A word is looked up
 * with FindCommandWord and its table row goes to TestCommandWord, which throws, hands back a ready
 * reply or lets the word go on. The differences between words are data in the rows, so the test
 * itself names no word.
 */
#include "CommandWords.h"

#include <stdexcept>
#include <string>

namespace {

// Bit m stands for mode m, so 1 + 2 + 4 = 7 covers console, script and remote. A further mode
// needs a new bit here and a wider range check in TestCommandWord.
constexpr unsigned kAllModes = 7;
constexpr unsigned kScriptOnly = 1u << cmScript;
constexpr unsigned kNotScript = (1u << cmConsole) | (1u << cmRemote);

// The scope words share one form of row: allowed in every mode, without a document and while an
// analysis runs.
#define ZQ9_SCOPE_WORD(name) {name, kAllModes, nullptr, cdNotNeeded, crNotTested, false}

// The values follow the order of SCommandWord's fields. Rows without a refusal text allow every
// mode, so the general text in TestCommandWord serves them only for a mode outside 0 to 2.
const SCommandWord kCommandWords[] = {
    {"logdata", kScriptOnly, "Command 'logdata' not allowed", cdNoActiveDocument, crRefused, false},
    {"export", kAllModes, nullptr, cdNoActiveDocument, crRefused, false},
    {"import", kAllModes, nullptr, cdNoActiveDocument, crRefused, false},
    {"exit", kAllModes, nullptr, cdNotNeeded, crNotTested, false},
    {"sleep", kScriptOnly, "Command 'sleep' is not allowed", cdNotNeeded, crNotTested, false},
    {"open", kAllModes, nullptr, cdNotNeeded, crNotTested, false},
    {"close", kAllModes, nullptr, cdReplyNoActiveDocument, crRefused, false},
    {"tran", kAllModes, nullptr, cdNoActiveDocument, crRefused, false},
    {"cont", kAllModes, nullptr, cdNoActiveDocument, crRefused, false},
    {"pause", kNotScript, "Command 'pause' not allowed", cdNoActiveDocument, crNotTested, false},
    {"stop", kAllModes, nullptr, cdNoActiveDocument, crNotTested, false},
    {"ac", kAllModes, nullptr, cdNoActiveDocument, crRefused, false},
    {"ready", kNotScript, "Command 'ready' not allowed", cdNoActiveDocument, crAnswersZero, false},
    {"save", kAllModes, nullptr, cdNoActiveDocument, crRefused, false},
    {"saveic", kAllModes, nullptr, cdNoActiveDocument, crRefused, false},
    {"savedata", kAllModes, nullptr, cdNoActiveDocument, crRefused, false},
    {"store", kAllModes, nullptr, cdNoActiveDocument, crRefused, false},
    {"storetext", kAllModes, nullptr, cdNoActiveDocument, crRefused, false},
    {"clear", kAllModes, nullptr, cdNoDocument, crRefused, false},
    {"cursors", kAllModes, nullptr, cdNoActiveDocument, crRefused, false},
    {"display", kAllModes, nullptr, cdNoDocument, crRefused, false},
    {"silent", kAllModes, nullptr, cdNoDocument, crNotTested, false},
    {"traces", kAllModes, nullptr, cdNoActiveDocument, crRefused, false},
    {"rununtil", kAllModes, nullptr, cdNoActiveDocument, crRefused, false},
    // Starts any program: over the link only when the user allowed it.
    {"cmd", kAllModes, nullptr, cdNotNeeded, crNotTested, true},
    ZQ9_SCOPE_WORD("scope.clear"),
    ZQ9_SCOPE_WORD("scope.on"),
    ZQ9_SCOPE_WORD("scope.off"),
    ZQ9_SCOPE_WORD("scope.getn"),
    ZQ9_SCOPE_WORD("scope.get"),
    ZQ9_SCOPE_WORD("scope.select"),
    ZQ9_SCOPE_WORD("scope.status"),
    ZQ9_SCOPE_WORD("scope.refresh"),
    ZQ9_SCOPE_WORD("scope.update"),
    ZQ9_SCOPE_WORD("scope.run"),
    ZQ9_SCOPE_WORD("scope.single"),
    ZQ9_SCOPE_WORD("scope.stop"),
    ZQ9_SCOPE_WORD("scope.read"),
    ZQ9_SCOPE_WORD("scope.image"),
    ZQ9_SCOPE_WORD("scope.log"),
    ZQ9_SCOPE_WORD("scope.cmd"),
    ZQ9_SCOPE_WORD("scope.wg.on"),
    ZQ9_SCOPE_WORD("scope.wg.off"),
    ZQ9_SCOPE_WORD("scope.wg.send"),
    ZQ9_SCOPE_WORD("scope.wg.source"),
    {"show", kAllModes, nullptr, cdNoActiveDocument, crRefused, false},
};

#undef ZQ9_SCOPE_WORD

// Being noreturn, it also ends the cases of the document switch that call it, which have no break.
[[noreturn]] void WordRefused(const char* text)
{
    throw std::runtime_error(text);
}

}  // namespace

int CommandWordCount()
{
    return static_cast<int>(sizeof kCommandWords / sizeof kCommandWords[0]);
}

// The caller keeps i from 0 to CommandWordCount() - 1. The reference is to the static table and
// stays valid.
const SCommandWord& CommandWordAt(int i)
{
    return kCommandWords[i];
}

// Whole words are compared, so "saveic" passes over the "save" row before it. The pointer leads
// into the static table and must not be freed.
const SCommandWord* FindCommandWord(const AnsiString& word)
{
    for (const SCommandWord& w : kCommandWords)
        if (word.AnsiCompareIC(w.word) == 0)
            return &w;
    return nullptr;
}

bool TestCommandWord(const SCommandWord& w, int mode, bool hasDoc, const std::function<bool()>& running,
                     bool allowRun, AnsiString& reply)
{
    // Emptied first, so that no text from an earlier call is left when the result is false.
    reply = AnsiString();
    // The range is tested before the shift, as a negative or too large shift count is undefined.
    // For "pause" modes is 1 + 4 = 5; in script mode 5 & 2 is 0 and the word is refused.
    if (mode < 0 || mode > 2 || !(w.modes & (1u << mode)))
        WordRefused(w.refusal ? w.refusal : "Command not allowed");
    // allowRun counts for the remote mode alone; console and script lines pass whatever it says.
    if (w.remoteNeedsAllowRun && mode == cmRemote && !allowRun)
        throw std::runtime_error(std::string("Command '") + w.word + "' is not allowed");
    if (!hasDoc) {
        switch (w.doc) {
        case cdNoActiveDocument:
            WordRefused("No active document");
        case cdNoDocument:
            WordRefused("No document");
        // Not a failure: "close" without a document gets this text as an ordinary reply, with no
        // exception thrown.
        case cdReplyNoActiveDocument:
            reply = "No active document";
            return true;
        default:
            break;
        }
    }
    // running is called last and only for rows that ask for it; an empty function counts as no
    // analysis running.
    if (w.run != crNotTested && hasDoc && running && running()) {
        if (w.run == crRefused)
            WordRefused("Simulation is running");
        reply = "0";
        return true;
    }
    return false;
}
