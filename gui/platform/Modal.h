#pragma once
// Every modal the program shows (forms, message boxes, file, colour,
// font, folder, print and page dialogs) goes through Run, so that a
// handler can answer it in place of a person: tests fill controls and
// return a result; nothing then blocks.

#include <QPointer>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace ui {

// Modal results.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrOther = 4;     // go to the other dialog
constexpr int mrYes = 6;       // the alternative choice; Yes of a message box
constexpr int mrNo = 7;        // No of a message box

struct ModalRequest {
    QString className;
    QString caption;
    QWidget* widget = nullptr;
};

class Modal {
public:
    using Handler = std::function<int(const ModalRequest&)>;
    // Returns the previous handler; an empty one shows modals for real.
    static Handler SetHandler(Handler handler);
    static bool HasHandler();
    // Shows dialog modally (or hands it to the handler) and returns its
    // result.
    static int Run(QDialog* dialog, const QString& className);
};

// Sets a handler for one block and puts the previous one back.
class ScopedModalHandler {
public:
    explicit ScopedModalHandler(Modal::Handler handler) : m_previous(Modal::SetHandler(std::move(handler))) {}
    ~ScopedModalHandler() { Modal::SetHandler(std::move(m_previous)); }
    ScopedModalHandler(const ScopedModalHandler&) = delete;
    ScopedModalHandler& operator=(const ScopedModalHandler&) = delete;

private:
    Modal::Handler m_previous;
};

// A dialog made for one showing. Parented to a window, it may go with
// that window while it is shown (a window closed by a queued notice):
// then the pointer turns null instead of being freed twice.
template <typename T>
class ScopedDialog {
public:
    template <typename... Args>
    explicit ScopedDialog(Args&&... args) : m_dialog(new T(std::forward<Args>(args)...))
    {
    }
    ~ScopedDialog() { delete m_dialog.data(); }
    ScopedDialog(const ScopedDialog&) = delete;
    ScopedDialog& operator=(const ScopedDialog&) = delete;
    T* get() const { return m_dialog.data(); }
    T* operator->() const { return m_dialog.data(); }
    explicit operator bool() const { return !m_dialog.isNull(); }

private:
    QPointer<T> m_dialog;
};

// Ends the program when called off the GUI thread.
void AssertGuiThread();

}  // namespace ui
