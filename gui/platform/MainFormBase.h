#pragma once
// The main window: a QMainWindow whose centre is a top panel (tool bar,
// navigation strip) over the MDI area that holds the docked document
// windows.

#include <QMainWindow>

class QMdiArea;

namespace ui {

class TMainFormBase : public QMainWindow {
    Q_OBJECT
public:
    TMainFormBase(const QString& objectName, const QString& caption);
    QMdiArea* MdiArea() const { return m_mdi; }
    // Puts panel above the MDI area, across the window.
    void SetTopPanel(QWidget* panel);

private:
    QMdiArea* m_mdi;
};

}  // namespace ui
