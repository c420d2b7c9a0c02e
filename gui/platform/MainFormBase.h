#pragma once
// The main window: a QMainWindow whose centre is the MDI area that holds
// the docked document windows.

#include <QMainWindow>

class QMdiArea;

namespace ui {

class TMainFormBase : public QMainWindow {
    Q_OBJECT
public:
    TMainFormBase(const QString& objectName, const QString& caption);
    QMdiArea* MdiArea() const { return m_mdi; }

private:
    QMdiArea* m_mdi;
};

}  // namespace ui
