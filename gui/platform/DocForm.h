#pragma once
// The base of a document's windows (schematic, transient, AC, tools): a
// widget docked in the main window's MDI area or floating in a frame of
// its own.

#include <QWidget>

namespace ui {

class TDocForm : public QWidget {
    Q_OBJECT
public:
    TDocForm(QWidget* parent, const QString& objectName, const QString& caption);
};

}  // namespace ui
