#pragma once
// The loop sweep of the script window: how many values From, To and Step
// give (the page's points counter) and the check made before a loop sweep
// starts. Qt-free.

#include "AnsiString.h"

// Step modes of the loop: added, a percentage, a factor.
enum ESweepStepMode { smAdd = 0, smPercent = 1, smFactor = 2 };

// The values the loop gives, the first one that reaches or passes To
// included; counting stops above 100, so 101 stands for more.
int SweepPointCount(double from, double to, double step, int mode);

// The counter's text: empty while a text does not parse or is infinite,
// "> 100" for 101 values or more, else the count.
AnsiString SweepPointsText(const AnsiString& from, const AnsiString& to, const AnsiString& step, int mode);

// Parses the three texts (the step keeps its sign) and returns the message
// that refuses the sweep, empty when it may start. A factor step that
// cannot reach To (1, or From or To 0) is refused as well.
AnsiString CheckSweepValues(const AnsiString& from, const AnsiString& to, const AnsiString& step, int mode,
                            double& fromValue, double& toValue, double& stepValue);
