#pragma once
// The remote request scope: while one lives the program serves one HTTP
// request. Nothing may show then; the texts of the messages it would have
// shown go into the reply, and file names follow the link's folder rule.

#include "AnsiString.h"

#include <string>
#include <vector>

// What the link's window says at its start while HTTPFolder is empty.
extern const char* const kRemoteNamesNotConfined;

class CRemoteScope {
public:
    CRemoteScope();
    ~CRemoteScope();
    CRemoteScope(const CRemoteScope&) = delete;
    CRemoteScope& operator=(const CRemoteScope&) = delete;

    // The innermost scope alive, null outside any request.
    static CRemoteScope* Active();

    void AddMessage(const AnsiString& text);
    // The kept message texts, one a line.
    AnsiString Messages() const;

    // A file name of a script word or remote command: inside a request
    // through RemoteFileName with the HTTPFolder preference, else as given.
    static AnsiString FileName(const AnsiString& name, bool schematicSave);

private:
    CRemoteScope* m_previous;
    std::vector<std::string> m_messages;
};
