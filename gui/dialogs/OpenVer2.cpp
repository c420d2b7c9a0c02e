/*
 * Builds a small notice dialog whose text area takes the spare height above an OK button at the
 * right.
 */
#include "OpenVer2.h"

#include "Modal.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TOpenVer2Form* OpenVer2Form = nullptr;

TOpenVer2Form::TOpenVer2Form(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("OpenVer2Form"), QString())
{
    // CustomizeWindowHint drops the default title bar buttons and the title hint brings back the
    // bare title, so the bar offers no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // On the button face, as a notice rather than an editor.
    Memo = NewNoticeMemo(QStringLiteral("Memo"), QPalette::Button);
    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), ui::mrOk);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(OkBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo, 1);
    layout->addLayout(bottom);
    resize(480, 260);
}
