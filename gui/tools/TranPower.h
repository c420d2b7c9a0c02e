#pragma once
// The power window of a document: over the interval between the transient
// window's cursors, the RMS values of a voltage and a current trace, their
// mean power and power factor, and a third trace's first harmonics and
// total harmonic distortion. The choices and the harmonics count live in
// the document ("nv", "ni", "nthd" as trace positions, "nh"); the window
// follows the traces by id while it is open and writes their positions
// back.

#include "CallLog.h"
#include "DocForm.h"
#include "PowerCalc.h"

class CData;
class CGuiDoc;
class CGuiTran;
class CTran;
class CTrace;
class CTraces;
class CWinSettings;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QTreeWidget;

class TTranPowerForm : public ui::TDocForm {
    Q_OBJECT
public:
    TTranPowerForm(QWidget* owner, CGuiDoc* doc, CWinSettings* settings);

    CGuiDoc* m_doc;
    CWinSettings* m_settings;
    CGuiTran* m_guiTran = nullptr;
    CTran* m_tran = nullptr;
    CTraces* m_traces = nullptr;

    double m_vRms = 0;
    double m_iRms = 0;
    double m_power = 0;
    double m_thd = 0;
    double m_harm[powercalc::kMaxHarmonics] = {};

    void SetCaption();
    // The trace list changed: the choices again, and the results.
    void NewTrace();
    // All three lists from the trace list, each selecting its trace; true
    // when any of the three is chosen.
    bool UpdateTraceList();
    // Computes and shows everything over [from, to]; NaN ends blank it.
    void CalcTranPower(double from, double to);

    // A trace's data as the window measures it: its own loaded data, else
    // the run the transient view shows; null without either.
    CData* TraceData(CTrace* trace) const;

    QTabWidget* PowerPageControl;
    QComboBox* VComboBox;
    QComboBox* IComboBox;
    QLineEdit* VRMSEdit;
    QLineEdit* IRMSEdit;
    QLineEdit* PowerEdit;
    QLineEdit* PFEdit;
    QComboBox* THDComboBox;
    QComboBox* NHComboBox;
    QLineEdit* THDEdit;
    QTreeWidget* THDListView;

    ui::CCallLog m_calls;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void ComboBoxChange();
    void NHComboBoxChange();
    // The document's position text of a choice into a trace id, and back.
    int IdAt(const AnsiString& position) const;
    AnsiString PositionOf(int id) const;
    void FillList(QComboBox* list, int id);

    // The chosen traces by id; 0 for none.
    int m_vId = 0;
    int m_iId = 0;
    int m_thdId = 0;
    bool m_filling = false;
    bool m_placed = false;
};
