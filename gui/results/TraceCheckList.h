#pragma once
// The check list of traces that the data dialogs share: each item a check
// box, the trace's colour swatch and its name; and the state of the
// "Check all" box over it.

#include "Types.h"

#include <Qt>

class CTrace;
class QListWidget;
class QWidget;

namespace tracechecks {

// An empty list, one item selectable at a time.
QListWidget* NewTraceCheckList(QWidget* parent, const char* name);
// Appends trace with its name and colour, checked or not.
void AddTrace(QListWidget* list, CTrace* trace, bool checked);
bool IsChecked(const QListWidget* list, int row);
int CheckedCount(const QListWidget* list);
// The background of a row while it is not selected (white unless set).
void SetRowBack(QListWidget* list, int row, TColor back);
// Unchecked with none checked, checked with all, partly otherwise.
Qt::CheckState CheckAllState(const QListWidget* list);
// Every item checked or unchecked, without the list's signals.
void CheckAll(QListWidget* list, bool checked);

}  // namespace tracechecks
