#pragma once
// File names between the program and Qt. The program keeps a name as the
// bytes the system uses for it; Qt keeps it decoded from the local 8-bit
// encoding, where bytes that are no text in it (a Latin-1 name on a UTF-8
// system) become U+FFFD and do not encode back.

#include "AnsiString.h"

#include <QString>

class QFile;

namespace ui {

// The name as Qt's dialogs and file lists hold it.
QString FileNameToQ(const AnsiString& name);

// The bytes of a name Qt hands over (a dialog's choice, a command-line
// argument). A part of the path that holds U+FFFD and is not on disk as
// encoded is matched against its folder's entries as Qt decodes them; a
// part that matches no entry, or more than one, stays as encoded.
AnsiString FileNameFromQ(const QString& name);

// Whether the name, as its bytes, is on disk (a dangling link counts), is
// a folder, is a regular file; Qt's own checks miss names that are not
// text.
bool FileNameExists(const AnsiString& name);
bool IsFolderName(const AnsiString& name);
bool IsRegularFile(const AnsiString& name);

// Opens the regular file of that name (its bytes) for reading into file,
// for Qt's readers; false for a name that is no regular file or cannot be
// opened.
bool OpenForReading(QFile& file, const AnsiString& name);

// The name with its last extension replaced by ext (".csv"; empty drops
// it), byte for byte; a dot that starts the file's own name is none.
AnsiString ReplaceExtension(const AnsiString& name, const AnsiString& ext);

}  // namespace ui
