#pragma once
// A choice among fixed texts: the chosen index into a null-terminated table.
// The index lives here, or in an int of the owner when target is set (the
// waveform keeps its slope and sweep type as plain ints that its file form
// reads and writes); Get and Set reach whichever holds it.

struct SText {
    int index = 0;
    const char* const* texts = nullptr;
    int* target = nullptr;

    int Get() const { return target ? *target : index; }
    void Set(int i)
    {
        if (target)
            *target = i;
        else
            index = i;
    }
    int Count() const
    {
        int n = 0;
        while (texts && texts[n])
            ++n;
        return n;
    }
    // The chosen text; empty when the index lies outside the table.
    const char* GetText() const
    {
        const int i = Get();
        return (i >= 0 && i < Count()) ? texts[i] : "";
    }
};
