#pragma once
// The actions a graph window forwards to its result view's commands (cursors,
// annotations, table, stored runs, data), named after the window's prefix:
// "Tran" gives TranShowCursorsAction, "Freq" FreqShowCursorsAction.

#include <functional>

class CGuiTran;
class QObject;

void BindViewCommands(QObject* form, const char* prefix, std::function<CGuiTran*()> view);
