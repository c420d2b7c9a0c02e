#pragma once
// The command dialects of the instrument link: the maker from the identity
// reply and the acquisition sequences of each maker. No Qt.

#include "AnsiString.h"

#include <vector>

// The maker code (ScopeMaker, 1 to 5) of an identity reply, with its name
// for the caption.
int DecideScopeMaker(const AnsiString& idn, AnsiString& name);

enum class ScopeAcquisition { Run, Single, Stop };
// The commands in sending order; none for makers 0 and 1. autoMode chooses
// the LeCroy trigger mode of Run.
std::vector<const char*> AcquisitionCommands(int maker, ScopeAcquisition action, bool autoMode);

// A quoted label reply without its quotes; empty when there is nothing
// between them.
AnsiString ScopeLabelOf(const AnsiString& reply);
// The digital channels of the set bits 15 down to 0 of mask, "D2,D1,D0"
// for 7; bits above 15 name no channel.
AnsiString ScopeMaskBits(long long mask);
// The leading whole number of a reply; false (value unchanged) when there
// is none.
bool ScopeReplyInt(const AnsiString& reply, long long& value);
bool ScopeReplyReal(const AnsiString& reply, double& value);
