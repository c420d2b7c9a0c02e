#pragma once
// Symbol drawing programs: how element symbols, the custom blocks' own
// symbols and the editor's marks are stored. A program is a sequence of
// ints, each command its letter's character code followed by its operands;
// 0 ends it. Coordinates are in 1/32 of a grid unit on the unturned symbol.
//
//   'm' x, y                 move to the point
//   'l' x, y                 line from the current point to the point
//   'c' x, y, r              circle outline
//   'e' x, y, r              filled circle
//   'r' x1, y1, x2, y2       rectangle outline
//   'f' x1, y1, x2, y2       rectangle filled with the symbol's fill colour
//   'b' x1, y1, x2, y2       box: outline and fill
//   's' x, y, size, c        one character (the low byte of c) centred on
//                            the point
//   't' x, y, size, rot, c1, c2, ..., 0
//                            a text of the characters up to the 0
//   any other code           four operands, nothing drawn
//
// The engine only carries programs; PictDecode turns one into calls on a
// drawing target, which the schematic view implements for its canvas.

#include "AnsiString.h"

#include <climits>

enum EPictCode {
    pcEnd = 0,
    pcCircle = 'c',
    pcBox = 'b',
    pcDisc = 'e',
    pcFill = 'f',
    pcLine = 'l',
    pcMove = 'm',
    pcRect = 'r',
    pcChar = 's',
    pcText = 't',
};

class CPictTarget {
public:
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void Circle(int x, int y, int r) = 0;
    virtual void Disc(int x, int y, int r) = 0;
    virtual void Rect(int x1, int y1, int x2, int y2) = 0;
    virtual void Fill(int x1, int y1, int x2, int y2) = 0;
    virtual void Box(int x1, int y1, int x2, int y2) = 0;
    virtual void Char(int x, int y, int size, char c) = 0;
    virtual void Text(int x, int y, int size, int rot, const AnsiString& text) = 0;

protected:
    ~CPictTarget() = default;
};

// Draws the program on the target up to its end code. length bounds the
// ints read (programs built at run time know it); a program whose last
// command is cut short by that bound is not drawn further and gives false.
// A null program draws nothing and gives true.
bool PictDecode(const int* program, CPictTarget& target, int length = INT_MAX);
