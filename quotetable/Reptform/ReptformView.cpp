#include "quotetable/Reptform/Reptform.h"

int32_t TReport::NotifyEvent(int32_t, STKPTR, int32_t, int32_t) { return 1; }
void TReport::WndProc(TMessage &Message) { TChildView::WndProc(Message); }
int TReport::ScrollColumnsWidth() const { return 0; }
int TReport::FixedColumnsWidth() const { return 0; }
void TReport::UpdateHorzScroll() {}
int TReport::VisibleRowsHeight() const { return 0; }
int TReport::FixedRowsHeight() const { return 0; }
void TReport::UpdateVertScroll() {}
void TReport::RedrawRow(int, bool) {}
void TReport::RedrawQuickChangeColumn() {}
bool TReport::IsChangeLive(int) { return false; }
bool TReport::IsCellChanged(int, int) { return false; }
void TReport::InstallScrollBarProc() {}
void TReport::RemoveScrollBarProc() {}
