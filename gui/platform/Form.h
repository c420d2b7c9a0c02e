#pragma once
// The base of every program-wide form and dialog. ShowModal runs the form
// through the modal hook and returns its modal result (1 OK, 2 Cancel,
// 4 the other dialog, 6 the alternative choice); a button given a modal
// result closes the form with it.

#include <QDialog>

#include <functional>

class QAbstractButton;
class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;

namespace ui {

class TForm : public QDialog {
    Q_OBJECT
public:
    // Program-wide forms have the main window as parent; a tool window
    // stays above it and has no task-bar entry.
    TForm(QWidget* parent, const QString& objectName, const QString& caption, bool tool = false);

    int ShowModal();
    void SetModalResult(int result);
    int ModalResult() const { return m_modalResult; }
    void SetButtonResult(QAbstractButton* button, int result);

    // The help topic F1 opens in this form; 0 none.
    int HelpContext = 0;
    // Opens the help at a topic; set once by the program.
    using HelpHandler = std::function<void(int topic)>;
    static void SetHelpHandler(HelpHandler handler);
    // Opens the topic through the handler; false when none is set.
    static bool OpenHelp(int topic);

protected:
    // A form whose window is not built yet: shown modally without a
    // handler it answers Cancel at once instead of showing an empty window.
    void SetStandIn() { m_standIn = true; }

    // A named button; one with a modal result other than mrNone closes the
    // form with it, mrOk also makes it the default button.
    QPushButton* NewButton(const QString& objectName, const QString& text, int result);
    // "OK" and "Cancel" as OkBtn and CancelBtn, right-aligned in a new row.
    QHBoxLayout* NewOkCancelRow(QPushButton*& ok, QPushButton*& cancel);
    // Moves the form to the middle of its parent's screen (its own without).
    void CentreOnScreen();
    // A read-only text without frame on the given background, for notices.
    QPlainTextEdit* NewNoticeMemo(const QString& objectName, QPalette::ColorRole background);

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    int m_modalResult = 0;
    bool m_standIn = false;
};

}  // namespace ui
