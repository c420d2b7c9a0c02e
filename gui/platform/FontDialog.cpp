/*
 * Shows Qt's font dialog for a FontSpec and converts the font both ways. ToQFont makes the
 * starting font; Apply and OK both go through FromQFont with the current Font as its base, so an
 * applied font stays in Font even when the dialog is then cancelled.
 */
#include "FontDialog.h"

#include "Guard.h"
#include "Modal.h"
#include "QtText.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace ui {

QFont TFontDialog::ToQFont(const FontSpec& font)
{
    QFont f(toQ(font.name.c_str()));
    // The dialog lists real families only: show the one the name resolves to.
    f.setFamily(QFontInfo(f).family());
    f.setPointSize(std::clamp(font.size, 1, 999));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeout);
    return f;
}

FontSpec TFontDialog::FromQFont(const QFont& font, const FontSpec& base)
{
    FontSpec r = base;
    // Names in files stay as they are unless the user picked another family.
    if (font.family() != QFontInfo(QFont(toQ(base.name.c_str()))).family())
        r.name = fromQ(font.family()).str();
    // An unchanged size leaves height alone. Otherwise height is cleared, as FakeMetrics, for one,
    // lets a height above 0 override the size: size 10 with height 20, changed to 12 points, gives
    // size 12 and height 0.
    if (font.pointSize() > 0 && font.pointSize() != base.size) {
        r.size = font.pointSize();
        r.height = 0;
    }
    r.bold = font.bold();
    r.italic = font.italic();
    r.underline = font.underline();
    r.strikeout = font.strikeOut();
    return r;
}

bool TFontDialog::Execute()
{
    AssertGuiThread();
    ScopedDialog<QFontDialog> dlg(ToQFont(Font), m_owner ? m_owner : QApplication::activeWindow());
    dlg->setOption(QFontDialog::DontUseNativeDialog);
    dlg->setWindowModality(Qt::ApplicationModal);
    dlg->setWindowTitle(QStringLiteral("Font"));
    if (auto* box = dlg->findChild<QDialogButtonBox*>()) {
        QPushButton* apply = box->addButton(QStringLiteral("Apply"), QDialogButtonBox::ApplyRole);
        apply->setObjectName(QStringLiteral("ApplyBtn"));
        // The button's handler holds only a guarded pointer, which reads null once the dialog is
        // destroyed.
        QPointer<QFontDialog> shown = dlg.get();
        OnClick(apply, [this, shown] {
            if (!shown)
                return;
            Font = FromQFont(shown->currentFont(), Font);
            if (OnApply)
                OnApply();
        });
    }
    // QDialog::Accepted is mrOk.
    if (Modal::Run(dlg.get(), QStringLiteral("TFontDialog")) != mrOk || !dlg)
        return false;
    Font = FromQFont(dlg->currentFont(), Font);
    return true;
}

}  // namespace ui
