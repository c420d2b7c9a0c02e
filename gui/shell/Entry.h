#pragma once
// The program's entry: creates the program-wide forms in their order,
// runs the loop, and deletes them in reverse. A failure before the loop
// is shown with its text and ends the program with status 1. Meanwhile
// the Qt dispatcher is installed, so that worker threads reach the GUI
// thread.

#include <functional>
#include <string>
#include <vector>

struct SFormSlot {
    const char* name;
    std::function<void()> create;
    std::function<void()> destroy;
};

// loop runs once the forms exist and the main window (when there is one)
// shows; its result is the program's. log, when given, receives
// "create <name>" and "delete <name>" in order.
int RunProgram(const std::vector<SFormSlot>& forms, const std::function<int()>& loop,
               std::vector<std::string>* log = nullptr);
