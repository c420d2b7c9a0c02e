#pragma once
// The saved state of a window that is not built yet: what a load reads is
// kept whole and written back by the next store, so that the user's
// settings of that window survive a session of this program.

#include "AnsiString.h"

class CXMLNode;

namespace ui {

class CKeptNode {
public:
    // By the node's direction; a null node does nothing.
    void Serialize(CXMLNode* node);
    const AnsiString& Text() const { return m_text; }

private:
    AnsiString m_text;
};

}  // namespace ui
