#pragma once
// Sets a flag for one block and gives it back its old value when the block
// ends, by an exception too: a handler that threw must not leave a window
// believing it is still being filled.

namespace ui {

class CFlagHold {
public:
    explicit CFlagHold(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~CFlagHold() { m_flag = m_old; }
    CFlagHold(const CFlagHold&) = delete;
    CFlagHold& operator=(const CFlagHold&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

}  // namespace ui
