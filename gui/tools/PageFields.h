#pragma once
// The typed fields of the settings panel's pages: Enter applies the page,
// Escape refills it (dropping what was typed), and a typed key paints the
// field light yellow (0xCCFFFF) until the page is refilled. Every key is
// left alone while blocked answers true (a script runs). Typing also tells
// the page that it has something to apply.

#include <QObject>

#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;

namespace ui {

class CPageFields : public QObject {
public:
    struct SHandlers {
        std::function<void()> apply;
        std::function<void()> refill;
        std::function<void()> changed;
        std::function<bool()> blocked;
    };
    CPageFields(QObject* parent, SHandlers handlers);

    void Watch(QLineEdit* edit, bool readOnlyCounts = true);
    // An editable combo box: its edit is watched, read-only or not.
    void Watch(QComboBox* combo);
    // Every field its normal window colour again.
    void ClearMarks();
    bool IsMarked(const QWidget* field) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SField {
        QLineEdit* edit;
        bool readOnlyCounts;
    };
    SHandlers m_handlers;
    std::vector<SField> m_fields;
    const SField* Find(const QObject* o) const;
    void Mark(QLineEdit* edit, bool on);
};

// A field that shows a value it does not take: read-only on the button
// colour, or editable on the window colour again.
void SetFieldReadOnly(QLineEdit* edit, bool readOnly);

}  // namespace ui
