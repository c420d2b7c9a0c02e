#pragma once
// Exceptions never cross a Qt frame: every handler the platform layer
// connects runs inside Guard, which shows the exception's text in the
// program's error box, and the program goes on.

#include <QObject>

#include <exception>
#include <functional>
#include <type_traits>

class QAbstractButton;

namespace ui {

// The text an exception carries; "Unexpected error" when it has none.
QString ExceptionText(std::exception_ptr e);

// The program's error box: caption the application name, the text as it
// stands.
void ShowErrorText(const QString& text);

// Runs fn; an exception it throws is swallowed and its text shown from
// the event loop right after. False when one was thrown.
bool Guard(const std::function<void()>& fn);

// Calls a slot with the signal's arguments, or with none when it takes
// none.
template <typename Fn, typename... Args>
void CallSlot(const Fn& fn, Args&... args)
{
    if constexpr (std::is_invocable_v<const Fn&, Args&...>)
        fn(args...);
    else
        fn();
}

// connect() with the slot inside Guard; a slot may take the signal's
// arguments or none. The lambda's return type is given, so that Qt's count
// of the arguments it accepts instantiates no body.
template <typename Sender, typename Signal, typename Fn>
QMetaObject::Connection Connect(Sender* sender, Signal signal, QObject* context, Fn fn)
{
    return QObject::connect(sender, signal, context,
                            [fn](auto&&... args) -> void { Guard([&]() { CallSlot(fn, args...); }); });
}

// The button's click handler, guarded.
QMetaObject::Connection OnClick(QAbstractButton* button, std::function<void()> fn);

}  // namespace ui
