#pragma once
// What the program's benchmarks share: one offscreen application and the
// process's peak resident memory (run one benchmark per process to read it
// per operation).

#include <QApplication>

#include <sys/resource.h>

namespace guibench {

inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "zq9_gui_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

inline double PeakMB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

}  // namespace guibench
