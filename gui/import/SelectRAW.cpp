/*
 * Shows a list of names with tick boxes and hands back the marks. The constructor lays out a
 * dialog of fixed size: the list on top, a coloured strip with two links under it, then OK and
 * Cancel. Choose refills the list on each call, runs the form modally and copies the marks out by
 * position, so row i of the list has to stay name i throughout.
 */
#include "SelectRAW.h"

#include "Guard.h"
#include "Modal.h"
#include "QtText.h"

#include <QColor>
#include <QFont>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

TSelectRAWForm* SelectRAWForm = nullptr;

namespace {

QPushButton* NewSelectRAWLink(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFlat(true);
    // A push button in a dialog is otherwise auto-default, and Enter could press a link instead of
    // OK.
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    QPalette pal = b->palette();
    pal.setColor(QPalette::ButtonText, Qt::blue);
    b->setPalette(pal);
    QFont f = b->font();
    f.setUnderline(true);
    b->setFont(f);
    return b;
}

}  // namespace

TSelectRAWForm::TSelectRAWForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("SelectRAWForm"), QStringLiteral("Select traces to import"))
{
    // With CustomizeWindowHint only the listed parts are asked for: a title, but no close button
    // or system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SelectRAWCheckListBox = new QListWidget(this);
    SelectRAWCheckListBox->setObjectName(QStringLiteral("SelectRAWCheckListBox"));

    SelectRAWPanel = new QWidget(this);
    SelectRAWPanel->setObjectName(QStringLiteral("SelectRAWPanel"));
    SelectRAWPanel->setFixedHeight(61);
    auto* strip = new QWidget(SelectRAWPanel);
    strip->setObjectName(QStringLiteral("SelectRAWLinkStrip"));
    strip->setFixedHeight(27);
    // A plain child widget does not paint its palette's Window colour unless this is on; the strip
    // would stay uncoloured.
    strip->setAutoFillBackground(true);
    QPalette skyBlue = strip->palette();
    skyBlue.setColor(QPalette::Window, QColor(0xA6, 0xCA, 0xF0));
    strip->setPalette(skyBlue);
    SelectRAWCheckAllBtn = NewSelectRAWLink(strip, "SelectRAWCheckAllBtn", "Check all");
    SelectRAWUncheckAllBtn = NewSelectRAWLink(strip, "SelectRAWUncheckAllBtn", "Uncheck all");
    auto* links = new QHBoxLayout(strip);
    links->setContentsMargins(4, 0, 4, 0);
    links->addWidget(SelectRAWCheckAllBtn);
    links->addWidget(SelectRAWUncheckAllBtn);
    links->addStretch();

    OKBtn = NewButton(QStringLiteral("OKBtn"), QStringLiteral("OK"), ui::mrOk);
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrCancel);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 0, 4, 4);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* panel = new QVBoxLayout(SelectRAWPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(2);
    panel->addWidget(strip);
    panel->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(SelectRAWCheckListBox, 1);
    layout->addWidget(SelectRAWPanel);

    // Both links share one handler and differ only in the tag they pass.
    ui::OnClick(SelectRAWCheckAllBtn, [this] { SelectRAWCheckAllBtnClick(1); });
    ui::OnClick(SelectRAWUncheckAllBtn, [this] { SelectRAWCheckAllBtnClick(0); });
    setFixedSize(235, 343);
}

void TSelectRAWForm::SelectRAWCheckAllBtnClick(int tag)
{
    for (int i = 0; i < SelectRAWCheckListBox->count(); ++i)
        SelectRAWCheckListBox->item(i)->setCheckState(tag == 1 ? Qt::Checked : Qt::Unchecked);
}

bool TSelectRAWForm::Choose(const std::vector<AnsiString>& names, std::vector<bool>& ticked)
{
    m_calls.Record("Choose");
    SelectRAWCheckListBox->clear();
    for (const AnsiString& name : names) {
        // Given the list as parent, the item appends itself and belongs to the list, so the
        // clear() of the next call deletes it.
        auto* item = new QListWidgetItem(ui::toQ(name), SelectRAWCheckListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Also makes the box appear: the flag alone allows ticking, but an item without a check
        // state shows no box.
        item->setCheckState(Qt::Unchecked);
    }
    CentreOnScreen();
    if (ShowModal() != ui::mrOk)
        return false;
    // Reached only after OK; otherwise ticked stays as the caller passed it. Its size follows
    // names, and the loop's two bounds keep both the list and the vector in range.
    ticked.assign(names.size(), false);
    for (int i = 0; i < SelectRAWCheckListBox->count() && i < static_cast<int>(names.size()); ++i)
        ticked[static_cast<size_t>(i)] = SelectRAWCheckListBox->item(i)->checkState() == Qt::Checked;
    return true;
}
