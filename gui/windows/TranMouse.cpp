// The transient window's keys, hover feedback, double and right clicks,
// wheel and mouse modes.

#include "TranWin.h"

bool TTranWinForm::FormKeyDown(int&, ui::TShiftState) { return false; }
void TTranWinForm::FormKeyUp(int&, ui::TShiftState) {}
void TTranWinForm::SetCtrlKey(TPoint, bool, bool) {}
TPoint TTranWinForm::GetMousePos() const { return {}; }
void TTranWinForm::DoKey(int) {}
TTranWinForm::SHover TTranWinForm::HoverFeedback(TPoint) { return {}; }
void TTranWinForm::UpdateMouseStatus(TPoint) {}
void TTranWinForm::SetMousePointer(int c) { m_pointer = c; }
bool TTranWinForm::TranCursMode(bool, int, bool*) { return false; }
void TTranWinForm::PaintBoxDblClick() {}
void TTranWinForm::OnDblClick(TPoint) {}
void TTranWinForm::OnRButtonDown(TPoint) {}
bool TTranWinForm::FormMouseWheel(ui::TShiftState, int) { return false; }
void TTranWinForm::ActivateAW(TPoint) {}
int TTranWinForm::GetPointAW(TPoint) const { return 0; }
bool TTranWinForm::CheckAnnotationPoint(const CAnnotation*, TPoint) const { return false; }
void TTranWinForm::DisplayTranStatusText(const AnsiString& text)
{
    m_calls.Record("DisplayTranStatusText " + text.str());
}
