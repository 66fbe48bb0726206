// The pane's pop-up menu: view changes, zoom, split and close, each posted
// to the page with the view in lParam.
#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "views/base/Mvchild.h"
#include "views/base/ViewPage.h"
#include "views/records/RecordSettings.h"

// Items are owned by the form. A message of 0 adds no click handler; that covers submenu parents,
// separators and the zoom item, which gets its own handler. The lambda captures message by value.
TMenuItem *TMultiViewChild::AddItem(TMenuItem *parent, const char *caption, UINT message) {
  auto *item = new TMenuItem(this);
  item->Caption = caption;
  if (message != 0) item->OnClick = [this, message](TObject *) { PostToPage(message); };
  parent->Add(item);
  return item;
}

void TMultiViewChild::BuildMenu() {
  MVCPM1 = new TPopupMenu(this);
  // With maManual the accelerator letters stay exactly as the captions give them.
  MVCPM1->AutoHotkeys = maManual;
  MVCPM1->OnPopup = [this](TObject *sender) { MVCPM1Popup(sender); };
  TMenuItem *root = MVCPM1->Items;
  NMVCShift = AddItem(root, "变换画面(&P)", 0);
  NMVCReport = AddItem(NMVCShift, "报价画面(&P)", kMsgPaneQuoteTable);
  N1TStlReport = AddItem(NMVCShift, "期权报价(&O)", kMsgPaneOptionBoard);
  NS1 = AddItem(NMVCShift, "-", 0);
  NMVCTick = AddItem(NMVCShift, "闪电图(&T)", kMsgPaneTickChart);
  NMVCMin = AddItem(NMVCShift, "分时图(&M)", kMsgPaneMinuteChart);
  NMVCDay = AddItem(NMVCShift, "K线图(&K)", kMsgPaneKLineChart);
  NS2 = AddItem(NMVCShift, "-", 0);
  NMVCBG = AddItem(NMVCShift, "背景资料(&B)", kMsgPaneF10);
  NMVCNEWS = AddItem(NMVCShift, "新闻画面(&N)", kMsgPaneNews);
  NMVCWeb = AddItem(NMVCShift, "Web页面(&W)", kMsgPaneWebPage);
  NMVCS1 = AddItem(root, "-", 0);
  NMVCZoom = AddItem(root, "放大          F7", 0);
  NMVCZoom->Visible = false;
  // The zoom item is hidden. Its click chooses between restore and zoom from IsZoomed at the
  // moment of the click.
  NMVCZoom->OnClick = [this](TObject *) { PostToPage(IsZoomed ? kMsgPaneRestore : kMsgPaneZoom); };
  NMVCSplit = AddItem(root, "切分窗口(&D)", 0);
  NHMVCSplit = AddItem(NMVCSplit, "横切(&H)", kMsgPaneSplitHorizontal);
  NVMVCSplit = AddItem(NMVCSplit, "竖切(&V)", kMsgPaneSplitVertical);
  NMVCClose = AddItem(root, "关闭窗口      Ctrl+F4", kMsgPaneClose);
}

void TMultiViewChild::PostToPage(UINT message) const {
  // Menu commands reach the page the same way the strip's do: the view's pointer travels in
  // lParam.
  PostMessageA(PageWindow(), message, 0, PaneCommandParam());
}

void TMultiViewChild::MVCPM1Popup(TObject *) {
  // The caption is reset and the web setting is re-read each time the menu opens. The web item is
  // enabled and shown only when EnableCreateWebPage is exactly 1.
  NMVCZoom->Caption = IsZoomed ? "还原" : "放大";
  const bool web = ConfigureMgr::Instance()->GetInt(kSettingIni, "Option", "EnableCreateWebPage", 0) == 1;
  NMVCWeb->Enabled = web;
  NMVCWeb->Visible = web;
}
