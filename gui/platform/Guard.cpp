#include "Guard.h"

#include "MessageBox.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTimer>

namespace ui {

QString ExceptionText(std::exception_ptr e)
{
    QString text;
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const std::exception& x) {
        text = QString::fromUtf8(x.what());
    } catch (...) {
    }
    return text.isEmpty() ? QStringLiteral("Unexpected error") : text;
}

void ShowErrorText(const QString& text)
{
    MessageBox(QString(), text, kMbOk | kMbIconError);
}

bool Guard(const std::function<void()>& fn)
{
    try {
        fn();
        return true;
    } catch (...) {
        // The box comes from the event loop, once the handler's frames are
        // gone: a modal loop inside a paint event, or one during which the
        // handler's own object is deleted, would run on freed or busy state.
        const QString text = ExceptionText(std::current_exception());
        QTimer::singleShot(0, QCoreApplication::instance(), [text]() {
            try {
                ShowErrorText(text);
            } catch (...) {
                // Nothing more can be shown; the program goes on.
            }
        });
        return false;
    }
}

QMetaObject::Connection OnClick(QAbstractButton* button, std::function<void()> fn)
{
    return QObject::connect(button, &QAbstractButton::clicked, button, [fn = std::move(fn)]() { Guard(fn); });
}

}  // namespace ui
