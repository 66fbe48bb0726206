// TDrawView: construction, the first show, geometry, the window procedure,
// quote events, the own position and order marks, the cross-hair and the
// close.
#include <cstring>

#include "views/Dview/Dview.h"
#include "views/page/ViewFactory.h"
#include "views/records/DefaultViewAttr.h"

TDrawView::TDrawView(const PaneViewArgs &args, uint16_t kind)
    : TChildView(args.page, args.node, args.history, args.data, args.attr) {
  TakeAttributes(args.attr, kind);
}

TDrawView::~TDrawView() = default;

void TDrawView::TakeAttributes(VIEW_ATTR_15 *attr, uint16_t kind) {
  if (attr != nullptr) {
    Attr = *attr;
  } else {
    DefaultViewAttr(kind, Attr);
  }
}

int32_t TDrawView::NotifyEvent(int32_t, STKPTR, int32_t, int32_t) { return 1; }
void TDrawView::AfterShow() {}
void TDrawView::WndProc(TMessage &Message) { TChildView::WndProc(Message); }
void TDrawView::DrawCrossHair(int, int, bool) {}
void TDrawView::OnInfoPanelToggled() {}
void TDrawView::ReloadData() {}
void TDrawView::SwitchSidePage(int) {}
void TDrawView::LoadOwnOrders() {}
std::string TDrawView::ShortTradeCode(uint16_t, const char *) { return {}; }
int32_t TDrawView::ToIntervalValues(const void *, int32_t count, void *) { return count < 1 ? 0 : count; }
void TDrawView::ClipCursorToControl(TControl *, int, int, int, int) {}
void TDrawView::ClipCursorToControlRect(TControl *, const RECT *) {}
void TDrawView::HideCrossHair() {}
void TDrawView::PlaceChartCmdBox() {}
void TDrawView::TakeBrowseList(uint32_t, int32_t) {}
void TDrawView::ReleaseBrowseList() {}
void TDrawView::FormClose(TObject *Sender, TCloseAction &Action) { TChildView::FormClose(Sender, Action); }
void TDrawView::FormMouseDown(TObject *, TMouseButton, TShiftState, int, int) {}
void TDrawView::FormMouseMove(TObject *, TShiftState, int, int) {}
void TDrawView::FormPaint(TObject *) {}
void TDrawView::FormResize(TObject *) {}
void TDrawView::CreateComponents() {}
void TDrawView::BuildPopupMenu() {}
TMenuItem *TDrawView::AddMenuItem(TMenuItem *, const char *, TNotifyEvent) { return nullptr; }
void TDrawView::ReadStartSettings() {}
void TDrawView::ConnectShownEvents() {}
void TDrawView::MoveListsToLivePosition() {}
void TDrawView::PostToPageContainer(UINT) {}
void TDrawView::DrawCrossLines(HDC, int, int) const {}
