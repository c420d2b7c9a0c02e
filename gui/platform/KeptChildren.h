#pragma once
// The saved children of a model that is not built yet, when it shares its
// node with others: what a load finds under the given names is kept and
// the next store writes it back, and nothing else of the node is touched.

#include "AnsiString.h"

#include <string>
#include <utility>
#include <vector>

class CXMLNode;

namespace ui {

class CKeptChildren {
public:
    explicit CKeptChildren(std::vector<std::string> names) : m_names(std::move(names)) {}

    // By the node's direction; a null node does nothing.
    void Serialize(CXMLNode* node);

private:
    std::vector<std::string> m_names;
    std::vector<AnsiString> m_kept;  // each child as text, in file order
};

}  // namespace ui
