/*
 * Starts Qt, then the ui layer, then runs the program's forms.
 */
#include "App.h"
#include "Entry.h"
#include "Forms.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ui::InitApplication();
    return RunProgram(ProgramForms(), [] { return QApplication::exec(); });
}
