#pragma once
// Select traces to import: the variables of a raw file as a check list, all
// unticked, with "Check all" and "Uncheck all" links; OK imports the ticked
// ones.

#include "AnsiString.h"
#include "CallLog.h"
#include "Form.h"

#include <vector>

class QListWidget;
class QPushButton;
class QWidget;

class TSelectRAWForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TSelectRAWForm(QWidget* parent);

    QListWidget* SelectRAWCheckListBox;
    QWidget* SelectRAWPanel;
    QPushButton* SelectRAWCheckAllBtn;
    QPushButton* SelectRAWUncheckAllBtn;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // Offers names, all unticked, and runs the form modally; false unless it
    // ends with OK, else ticked holds the marks in the names' order.
    bool Choose(const std::vector<AnsiString>& names, std::vector<bool>& ticked);
    // Ticks every item for the tag 1, clears every tick for another.
    void SelectRAWCheckAllBtnClick(int tag);

    ui::CCallLog m_calls;
};

extern TSelectRAWForm* SelectRAWForm;
