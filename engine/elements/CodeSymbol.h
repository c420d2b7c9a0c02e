#pragma once
// The symbol of components whose pins the user lays out and whose code
// runs inside: a box with a lead per pin and, for a trigger on the bottom,
// its edge mark (view 0 rising, view 1 falling). Code and user DLL
// components share it.

class CCustomElemType;

// A new component's layout: a 2 x 3 box with inputs x1..x3 on the left
// and outputs y1..y3 on the right.
void SetDefaultCodeShape(CCustomElemType& custom);
// The symbol BuildCodeSymbol gives that layout, for the records' palette
// entry and the element being placed.
extern const int default_code_symbol[];
void BuildCodeSymbol(CCustomElemType& custom, bool triggered);
