#pragma once
// The command words of the command executor, in the order they are
// compared, with the modes that allow each and what each needs: the
// tests that run before a word's own work.

#include "AnsiString.h"

#include <functional>

// Where a line comes from.
enum CommandMode { cmConsole = 0, cmScript = 1, cmRemote = 2 };

// Without an active document: go on, fail with "No active document",
// fail with "No document", or reply "No active document".
enum ECommandDocTest { cdNotNeeded, cdNoActiveDocument, cdNoDocument, cdReplyNoActiveDocument };
// While an analysis runs: go on, fail with "Simulation is running", or
// reply "0".
enum ECommandRunTest { crNotTested, crRefused, crAnswersZero };

struct SCommandWord {
    const char* word;
    unsigned modes;       // bit m set: allowed in mode m
    const char* refusal;  // the failure in a mode that is not allowed
    int doc;              // ECommandDocTest
    int run;              // ECommandRunTest
    // Refused over the remote link unless the preference allows it.
    bool remoteNeedsAllowRun;
};

int CommandWordCount();
const SCommandWord& CommandWordAt(int i);
// The first word equal to word without regard to case; null for none.
const SCommandWord* FindCommandWord(const AnsiString& word);

// The mode, document and run tests, in that order: throws the refusal as
// std::runtime_error; true with reply set when the word replies instead of
// acting; false when the word goes on to its own work. running is asked
// only with a document.
bool TestCommandWord(const SCommandWord& w, int mode, bool hasDoc, const std::function<bool()>& running,
                     bool allowRun, AnsiString& reply);
