#pragma once
// The newsletter sign-up: after the prompt the main window hands the
// address the user typed to the newsletter service.

#include "AnsiString.h"

// Sends the sign-up request in the background and returns at once; the
// reply is ignored. Nothing is sent while the service address or the
// trimmed e-mail address is empty.
void SendSubscribeRequest(const AnsiString& serviceAddress, const AnsiString& email);
