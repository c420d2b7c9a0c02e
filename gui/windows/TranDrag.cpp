// The transient window's left-button drags.

#include "TranWin.h"

void TTranWinForm::PaintBoxMouseDown(ui::TMouseButton, ui::TShiftState, TPoint) {}
void TTranWinForm::OnLButtonDown(TPoint) {}
void TTranWinForm::PaintBoxMouseMove(ui::TShiftState, TPoint) {}
void TTranWinForm::OnMouseMove(TPoint) {}
void TTranWinForm::PaintBoxMouseUp(ui::TMouseButton, ui::TShiftState, TPoint) {}
void TTranWinForm::OnLButtonUp(TPoint) {}
void TTranWinForm::CancelDrag() {}
void TTranWinForm::EndLostGesture() {}
void TTranWinForm::DrawDragFrame(ui::TCanvas*) {}
double TTranWinForm::FindNearestTimeAnnotation(CAnnotation*, TPoint, TRect, CScale*) { return 0; }
double TTranWinForm::FindNearestTimePointAnnotation(CAnnotation*, TPoint, int, int, double&) { return 0; }
