#pragma once
// The font dialog: Qt's own (non-native) font dialog, application-modal,
// through the modal hook as "TFontDialog", with an Apply button added
// ("ApplyBtn") that hands the font shown so far to OnApply while the
// dialog stays open. Qt's dialog has no colour: the font keeps its own.

#include "Canvas.h"

#include <functional>

class QFont;
class QWidget;

namespace ui {

class TFontDialog {
public:
    explicit TFontDialog(QWidget* owner = nullptr) : m_owner(owner) {}
    TFontDialog(const TFontDialog&) = delete;
    TFontDialog& operator=(const TFontDialog&) = delete;

    // The font shown at the start; on OK the font chosen. An Apply sets it
    // to the font shown before OnApply runs.
    FontSpec Font;
    std::function<void()> OnApply;

    // True on OK.
    bool Execute();

    // The font as the dialog shows it, and back. A family the dialog shows
    // for the font's own name (a substitute) keeps that name.
    static QFont ToQFont(const FontSpec& font);
    static FontSpec FromQFont(const QFont& font, const FontSpec& base);

private:
    QWidget* m_owner;
};

}  // namespace ui
