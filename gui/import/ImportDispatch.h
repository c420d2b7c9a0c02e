#pragma once
// Which reader takes a file of the import command, by its extension in any
// letter case; anything else is a table.

#include "AnsiString.h"

enum class EImportReader { ISF, WFM, BIN, RAW, QRAW, TRC, WDF, Table };

EImportReader ImportReaderOf(const AnsiString& path);

// The name of a reader's format ("ISF" ...; "table" for tables).
const char* ImportReaderName(EImportReader reader);

// Readers an AC result set does not take: true with the caption and text
// to show ("Import ISF", "ISF file format is not supported for AC").
bool ACRefusal(EImportReader reader, AnsiString& caption, AnsiString& text);

// The filters of the import dialog for a transient or an AC result set.
const char* ImportFilter(bool tran);
