// The decoder of symbol drawing programs.

#include "PictProgram.h"

namespace {

// Operand count of every command but the text, which runs to its 0.
int operand_count(int code)
{
    switch (code) {
    case pcMove:
    case pcLine:
        return 2;
    case pcCircle:
    case pcDisc:
        return 3;
    default:  // 'r', 'f', 'b', 's' and unknown codes
        return 4;
    }
}

}  // namespace

// Commands reach the target as they are decoded, so when the result is false the target has
// already received everything before the incomplete command.
bool PictDecode(const int* program, CPictTarget& target, int length)
{
    if (!program)
        return true;
    int i = 0;
    // The bound is tested before the read. Reaching it exactly between two commands is a normal
    // end, so a program without its end code still gives true there.
    while (i < length && program[i] != pcEnd) {
        const int code = program[i++];
        if (code == pcText) {
            if (length - i < 4)
                return false;
            const int* a = program + i;
            i += 4;
            AnsiString text;
            while (i < length && program[i] != 0)
                text += static_cast<char>(program[i++] & 255);
            // The loop stops at the 0 or at the bound; at the bound the text is unterminated and
            // is not drawn.
            if (i >= length)
                return false;
            ++i;  // the text's 0
            target.Text(a[0], a[1], a[2], a[3], text);
            continue;
        }
        const int n = operand_count(code);
        // A circle cut to 'c', x, y with length 3 has i = 1, and 3 - 1 = 2 is below 3, so it is
        // refused. Subtracting from length cannot overflow, even at INT_MAX.
        if (length - i < n)
            return false;
        const int* a = program + i;
        i += n;
        switch (code) {
        case pcMove:
            target.MoveTo(a[0], a[1]);
            break;
        case pcLine:
            target.LineTo(a[0], a[1]);
            break;
        case pcCircle:
            target.Circle(a[0], a[1], a[2]);
            break;
        case pcDisc:
            target.Disc(a[0], a[1], a[2]);
            break;
        case pcRect:
            target.Rect(a[0], a[1], a[2], a[3]);
            break;
        case pcFill:
            target.Fill(a[0], a[1], a[2], a[3]);
            break;
        case pcBox:
            target.Box(a[0], a[1], a[2], a[3]);
            break;
        case pcChar:
            target.Char(a[0], a[1], a[2], static_cast<char>(a[3] & 255));
            break;
        // An unknown code's four operands were already skipped, which keeps i on the next command.
        default:
            break;
        }
    }
    return true;
}
