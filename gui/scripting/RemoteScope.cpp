/*
 * Keeps the live request scopes as a stack behind one static pointer: a scope remembers the one it
 * replaced and puts it back when destroyed, so scopes must end in the reverse order of their
 * start.
 */
#include "RemoteScope.h"

#include "Preferences.h"
#include "ScriptFileNames.h"

const char* const kRemoteNamesNotConfined = "File names are not confined: set a folder in Preferences to confine them";

namespace {

CRemoteScope* remote_scope_active = nullptr;

}  // namespace

CRemoteScope::CRemoteScope() : m_previous(remote_scope_active)
{
    remote_scope_active = this;
}

CRemoteScope::~CRemoteScope()
{
    remote_scope_active = m_previous;
}

CRemoteScope* CRemoteScope::Active()
{
    return remote_scope_active;
}

void CRemoteScope::AddMessage(const AnsiString& text)
{
    m_messages.push_back(text.str());
}

AnsiString CRemoteScope::Messages() const
{
    std::string all;
    for (const std::string& m : m_messages) {
        // Empty texts at the start add no line break: "" and "a" give "a".
        if (!all.empty())
            all += '\n';
        all += m;
    }
    return AnsiString(all);
}

AnsiString CRemoteScope::FileName(const AnsiString& name, bool schematicSave)
{
    if (!Active())
        return name;
    return RemoteFileName(name, HTTPFolder, schematicSave);
}
