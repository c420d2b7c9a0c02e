#pragma once
// A choice among fixed texts: the chosen index into a null-terminated table.

struct SText {
    int index = 0;
    const char* const* texts = nullptr;

    int Count() const
    {
        int n = 0;
        while (texts && texts[n])
            ++n;
        return n;
    }
    // The chosen text; empty when the index lies outside the table.
    const char* GetText() const { return (index >= 0 && index < Count()) ? texts[index] : ""; }
};
