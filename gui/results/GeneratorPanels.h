#pragma once
// The f(t) and f(s) panels of the editors that add points from a function
// (the trace data editor, the list editor): their fields, and the lines a
// press of their Add button makes. A form that has them derives from this
// and builds them once.

#include <string>
#include <vector>

class CExprDoc;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class CGeneratorPanels {
public:
    QWidget* TranFunctionPanel = nullptr;
    QLabel* TranFuncLabel = nullptr;
    QLabel* TranFromLabel = nullptr;
    QLabel* TranToLabel = nullptr;
    QLabel* TranStepLabel = nullptr;
    QLineEdit* TranFuncEdit = nullptr;
    QLineEdit* TranFromEdit = nullptr;
    QLineEdit* TranToEdit = nullptr;
    QLineEdit* TranStepEdit = nullptr;
    QCheckBox* TranClearOldCheckBox = nullptr;
    QPushButton* TranAddBtn = nullptr;
    QWidget* ACFunctionPanel = nullptr;
    QLineEdit* ACFuncEdit = nullptr;
    QLineEdit* ACFromEdit = nullptr;
    QLineEdit* ACToEdit = nullptr;
    QLineEdit* ACPointsEdit = nullptr;
    QComboBox* ACScaleComboBox = nullptr;
    QCheckBox* ACContPhaseCheckBox = nullptr;
    QCheckBox* ACClearOldCheckBox = nullptr;
    QPushButton* ACAddBtn = nullptr;

    enum class EAdded {
        refused,  // a field failed its check: nothing changed
        added,    // every point was added
        stopped,  // the function failed at a point: the ones before it stay
    };

protected:
    // Both panels, one above the other, into page; clear names the check
    // box that replaces the old lines.
    void BuildGeneratorPanels(QWidget* page, const char* clear);
    // The points of the f(t) (or f(s)) panel after lines, in place of them
    // when its clear box is checked; the message of a refusal or a stop in
    // error. A field that failed gets the focus.
    EAdded GenerateTranLines(CExprDoc* doc, std::vector<std::string>& lines, std::string& error);
    EAdded GenerateACLines(CExprDoc* doc, bool dB, std::vector<std::string>& lines, std::string& error);
};
