/*
 * Builds the f(t) and f(s) input panels and turns their fields into lines of sample text. Both
 * generators follow the same path: read and evaluate the fields, check the range against the
 * number of lines that will stay, clear the old lines if asked, then let datastrings append the
 * points. Up to the clearing, a failure leaves the caller's lines untouched. BuildGeneratorPanels
 * must run before either generator, since they read the widgets it creates.
 */
#include "GeneratorPanels.h"

#include "AnsiString.h"
#include "Controls.h"
#include "DataStrings.h"
#include "QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdint>
#include <utility>

namespace {

QPushButton* NewAddButton(QWidget* parent, const char* name, const char* hint)
{
    auto* button = new QPushButton(QStringLiteral("Add"), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromLatin1(hint));
    // Enter in a field must not close the form.
    button->setAutoDefault(false);
    return button;
}

QLabel* AddLabelled(QGridLayout* grid, int row, const char* label, QWidget* field)
{
    // The label shares the field's parent, so hiding the panel hides both. The label is returned
    // for callers that keep it; the f(s) panel does not.
    auto* l = new QLabel(QString::fromLatin1(label), field->parentWidget());
    l->setBuddy(field);
    grid->addWidget(l, row, 0);
    grid->addWidget(field, row, 1);
    return l;
}

std::string Text(const QLineEdit* edit)
{
    return ui::fromQ(edit->text()).str();
}

// The function and the bounds, each failure with its message and the
// field's focus.
bool ReadFields(QLineEdit* function, std::initializer_list<std::pair<QLineEdit*, double*>> bounds, CExprDoc* doc,
                std::string& error)
{
    // A blank function is reported before any bound is evaluated. Its text is not parsed here, so
    // a mistake in it shows up later, during generation.
    if (function->text().trimmed().isEmpty()) {
        function->setFocus();
        error = "No function";
        return false;
    }
    // Bounds are evaluated in the order listed, and the first failure ends the loop. Each result
    // goes straight into the caller's variable, so after a failure some variables may be set and
    // others not; callers must not use them then.
    for (auto [edit, value] : bounds)
        if (!datastrings::EvalValue(Text(edit), doc, *value, error)) {
            edit->setFocus();
            return false;
        }
    return true;
}

}  // namespace

// Expects a page without a layout, because it installs its own. The Add buttons are created but
// not connected, which is left to the form that derives from this class.
void CGeneratorPanels::BuildGeneratorPanels(QWidget* page, const char* clear)
{
    TranFunctionPanel = ui::NewNamed<QWidget>(page, "TranFunctionPanel");
    TranFuncEdit = ui::NewNamed<QLineEdit>(TranFunctionPanel, "TranFuncEdit", "");
    TranFromEdit = ui::NewNamed<QLineEdit>(TranFunctionPanel, "TranFromEdit", "0");
    TranToEdit = ui::NewNamed<QLineEdit>(TranFunctionPanel, "TranToEdit", "1");
    TranStepEdit = ui::NewNamed<QLineEdit>(TranFunctionPanel, "TranStepEdit", "0.1");
    TranClearOldCheckBox = ui::NewNamed<QCheckBox>(TranFunctionPanel, "TranClearOldCheckBox", clear);
    TranAddBtn = NewAddButton(TranFunctionPanel, "TranAddBtn", "Add transient points");
    auto* tranGrid = new QGridLayout(TranFunctionPanel);
    TranFuncLabel = AddLabelled(tranGrid, 0, "f(t) = ", TranFuncEdit);
    TranFromLabel = AddLabelled(tranGrid, 1, "From, s", TranFromEdit);
    TranToLabel = AddLabelled(tranGrid, 2, "To, s", TranToEdit);
    TranStepLabel = AddLabelled(tranGrid, 3, "Step, s", TranStepEdit);
    tranGrid->addWidget(TranClearOldCheckBox, 4, 1);
    tranGrid->addWidget(TranAddBtn, 5, 1, Qt::AlignLeft);
    // Row 6 is empty and takes the spare height, which keeps the fields together at the top.
    tranGrid->setRowStretch(6, 1);

    ACFunctionPanel = ui::NewNamed<QWidget>(page, "ACFunctionPanel");
    ACFuncEdit = ui::NewNamed<QLineEdit>(ACFunctionPanel, "ACFuncEdit", "");
    ACFromEdit = ui::NewNamed<QLineEdit>(ACFunctionPanel, "ACFromEdit", "0.1");
    ACToEdit = ui::NewNamed<QLineEdit>(ACFunctionPanel, "ACToEdit", "10");
    ACPointsEdit = ui::NewNamed<QLineEdit>(ACFunctionPanel, "ACPointsEdit", "100");
    ACScaleComboBox = ui::NewList(ACFunctionPanel, "ACScaleComboBox", {QStringLiteral("Lin"), QStringLiteral("Log")});
    // Log is the initial scale. GenerateACLines recognises it by index 1, so the order of the two
    // entries matters.
    ACScaleComboBox->setCurrentIndex(1);
    ACContPhaseCheckBox = ui::NewNamed<QCheckBox>(ACFunctionPanel, "ACContPhaseCheckBox", "Continuous phase");
    ACClearOldCheckBox = ui::NewNamed<QCheckBox>(ACFunctionPanel, "ACClearOldCheckBox", clear);
    ACAddBtn = NewAddButton(ACFunctionPanel, "ACAddBtn", "Add AC points");
    auto* acGrid = new QGridLayout(ACFunctionPanel);
    AddLabelled(acGrid, 0, "f(s) = ", ACFuncEdit);
    AddLabelled(acGrid, 1, "From, Hz", ACFromEdit);
    AddLabelled(acGrid, 2, "To, Hz", ACToEdit);
    AddLabelled(acGrid, 3, "Points", ACPointsEdit);
    AddLabelled(acGrid, 4, "Scale", ACScaleComboBox);
    acGrid->addWidget(ACContPhaseCheckBox, 5, 1);
    acGrid->addWidget(ACClearOldCheckBox, 6, 1);
    acGrid->addWidget(ACAddBtn, 7, 1, Qt::AlignLeft);
    acGrid->setRowStretch(8, 1);

    // The layout gives both panels a place, and a hidden panel takes up none, so a form can show
    // just the one that suits its data.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TranFunctionPanel);
    layout->addWidget(ACFunctionPanel);
}

CGeneratorPanels::EAdded CGeneratorPanels::GenerateTranLines(CExprDoc* doc, std::vector<std::string>& lines,
                                                             std::string& error)
{
    double from = 0, to = 0, step = 0;
    if (!ReadFields(TranFuncEdit, {{TranFromEdit, &from}, {TranToEdit, &to}, {TranStepEdit, &step}}, doc, error))
        return EAdded::refused;
    const bool clear = TranClearOldCheckBox->isChecked();
    // Lines about to be cleared do not count towards the check: with 500 old lines, 0 is passed
    // when the clear box is checked and 500 when it is not.
    error = datastrings::CheckTranRange(from, to, step, clear ? 0 : static_cast<int64_t>(lines.size()));
    if (!error.empty())
        return EAdded::refused;
    // Clearing waits until every check has passed, so a refusal keeps the old lines. After this
    // point they are gone, even if the function then stops at its first point.
    if (clear)
        lines.clear();
    return datastrings::GenerateTran(Text(TranFuncEdit), from, to, step, doc, lines, error) ? EAdded::added
                                                                                         : EAdded::stopped;
}

CGeneratorPanels::EAdded CGeneratorPanels::GenerateACLines(CExprDoc* doc, bool dB, std::vector<std::string>& lines,
                                                           std::string& error)
{
    double from = 0, to = 0;
    if (!ReadFields(ACFuncEdit, {{ACFromEdit, &from}, {ACToEdit, &to}}, doc, error))
        return EAdded::refused;
    // The point count is read apart from the bounds and is judged by CheckACRange together with
    // them.
    const int64_t points = datastrings::ReadPoints(Text(ACPointsEdit));
    const bool log = ACScaleComboBox->currentIndex() == 1;
    const bool clear = ACClearOldCheckBox->isChecked();
    error = datastrings::CheckACRange(from, to, points, log, clear ? 0 : static_cast<int64_t>(lines.size()));
    if (!error.empty())
        return EAdded::refused;
    if (clear)
        lines.clear();
    // The dB choice comes from the caller, while scale and phase handling come from the panel.
    // Failure here is reported as stopped rather than refused, because lines may already have been
    // cleared or added.
    return datastrings::GenerateAC(Text(ACFuncEdit), from, to, points, log, dB, ACContPhaseCheckBox->isChecked(), doc,
                                   lines, error)
               ? EAdded::added
               : EAdded::stopped;
}
