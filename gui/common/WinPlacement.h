#pragma once
// A window's place as kept in the child "Win" of a node: the monitor it is
// on, its outer frame's left and top relative to that monitor and its
// outer size.

class CXMLNode;
class QWidget;

// Stores or loads the placement of form, by the node's direction. A null
// node does nothing; loading without a "Win" child leaves the window as it
// is. A loaded place is kept reachable on a monitor present now.
void SerializeWin(CXMLNode* node, QWidget* form);
