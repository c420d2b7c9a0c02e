#pragma once
// A developer's text log: lines arrive through Out while the window is
// shown; the menu clears, saves or copies them. Nothing of the program
// shows the window.

#include "AnsiString.h"
#include "FileDialogs.h"
#include "Form.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;

class TDebugForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TDebugForm(QWidget* parent);

    QPlainTextEdit* Memo;
    QMenuBar* DebugMenu;
    QAction* ClearItem;
    QAction* SaveItem;
    QAction* CopyItem;
    // Kept from the window's design; they do nothing.
    QPushButton* RunBtn;
    QLineEdit* CoresEdit;
    QLabel* CoresLabel;
    QCheckBox* CheckBox;
    ui::TSaveDialog ExportDialog{this};

    // Appends line while the window is visible; drops it otherwise.
    void Out(const AnsiString& line);

    void ClearItemClick();
    void SaveItemClick();
    void CopyItemClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_placed = false;
};

extern TDebugForm* DebugForm;
