#pragma once
// The symbol of components whose pins the user lays out and whose code
// runs inside: a box with a lead per pin and, for a trigger on the bottom,
// its edge mark (view 0 rising, view 1 falling). Code and user DLL
// components share it.

class CCustomElemType;

void BuildCodeSymbol(CCustomElemType& custom, bool triggered);
