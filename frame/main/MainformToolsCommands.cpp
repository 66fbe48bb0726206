// The tools menu: the options dialog with the skin, quote columns, hot
// keys, time references, colour schemes, the user folder, the alarm switch
// and windows and the timed page cycle.
#include <cstdlib>
#include <string>

#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "core/env/ColorFont.h"
#include "core/env/UserFolder.h"
#include "core/env/UtilData.h"
#include "core/wnd/MenuBarSkin.h"
#include "frame/main/Mainform.h"
#include "frame/main/MainformConfig.h"
#include "frame/main/MainformViewHost.h"
#include "market/calendar/ReferMgr.h"
#include "options/datacenter/SBStockDataCenter.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "views/base/Mvchild.h"
#include "views/helpers/ViewFonts.h"
#include "views/page/Mvmain.h"
#include "views/records/ViewKinds.h"

namespace mainform_tools {

// OfferAlarmSwitch shows this text in a Yes/No box, and only a Yes answer turns O1 on.
constexpr const char *kAlarmsOffText = "预警功能已禁用。要启用吗?";
// N30Click shows this in an error box when OpenFolder fails on the user folder.
constexpr const char *kNoFolderText = "无法打开用户配置文件所在的目录。";
// The colour of the quote strip's grid: COLOR17.
constexpr int kStripGridColor = 16;

// Visits indices 0 to ViewCount()-1 and skips null slots; a null page visits nothing.
template <class Visit>
void ForEachPane(TMultiViewMain *page, Visit visit) {
  if (page == nullptr) return;
  for (int i = 0; i < page->ViewCount(); ++i)
    if (TMultiViewChild *pane = page->ViewAt(i)) visit(pane);
}

// The leading decimal digits of a text with an optional sign; 0 without.
int32_t LeadingNumber(const std::string &text) { return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)); }

}  // namespace mainform_tools

// Handlers that wire skips stay as they were, and every item it does wire is enabled.
// ConnectSchemeItems runs last and reads N33 and N49 directly, so both submenus must exist by
// then.
void TMFrame::ConnectToolsItems() {
  const auto wire = [](TMenuItem *item, TNotifyEvent click) {
    if (item == nullptr) return;
    // click is a by-value parameter, so moving it into OnClick leaves the caller's lambda as it
    // was.
    item->OnClick = std::move(click);
    item->Enabled = true;
  };
  wire(O2, [this](TObject *sender) { O2Click(sender); });
  wire(MenuItem145, [this](TObject *sender) { MenuItem145Click(sender); });
  wire(N35, [this](TObject *sender) { N35Click(sender); });
  wire(N30, [this](TObject *sender) { N30Click(sender); });
  wire(O1, [this](TObject *sender) { O1Click(sender); });
  wire(S1, [this](TObject *sender) { S1Click(sender); });
  wire(L1, [this](TObject *sender) { L1Click(sender); });
  wire(N55, [this](TObject *sender) { N55Click(sender); });
  ConnectSchemeItems();
}

// Every child of N33 goes to ColorClick and every child of N49 to ReferZoneClick. Both handlers
// read their choice from the sender's Tag, so the Tags set on these items decide what each item
// selects.
void TMFrame::ConnectSchemeItems() {
  for (int i = 0; i < N33->Count; ++i) {
    N33->Items[i]->OnClick = [this](TObject *sender) { ColorClick(sender); };
    N33->Items[i]->Enabled = true;
  }
  for (int i = 0; i < N49->Count; ++i) {
    N49->Items[i]->OnClick = [this](TObject *sender) { ReferZoneClick(sender); };
    N49->Items[i]->Enabled = true;
  }
}

// ---------------------------------------------------------------- options

void TMFrame::O2Click(TObject *) {
  // A missing opener returns 0, which is not mrOk, so without a registered options dialog nothing
  // below runs.
  if (OpenDialog("TQuoteOptionDlg", true) != mrOk) return;
  // Sent, not posted, so the display-options handler has returned before the skin keys are read.
  SendMessageA(Handle, kMsgDisplayOptionsChanged, 0, 0);
  ConfigureMgr *cfg = ConfigureMgr::Instance();
  // Both keys default to 1. The tool bar is laid out again and the skin reloaded only when either
  // value differs from the stored SkinLayout or SkinIndex.
  const int layout = cfg->GetInt(mainform_config::kDefUiIni, "UI", "Layout", 1);
  const int skin = cfg->GetInt(mainform_config::kDefUiIni, "UI", "Skin", 1);
  if (layout != SkinLayout || skin != SkinIndex) {
    SkinLayout = layout;
    SkinIndex = skin;
    ApplyToolBarLayout();
    LoadSkin();
  }
  if (SBStockDataCenter *center = GetSBStockDataCenter()) center->LoadData(nullptr);
  // true here, while a colour scheme change rebuilds with false.
  BuildSubscription(true);
  Panel2->Invalidate();
}

void TMFrame::MenuItem145Click(TObject *) {
  TMultiViewChild *active = ActivePaneOfPage();
  // Only a quote table has columns to edit; with any other active pane, or none, the item does
  // nothing.
  if (active != nullptr && active->Attr.Kind == kViewQuoteTable) Views().EditColumns(active);
}

void TMFrame::N35Click(TObject *) {
  // The captions follow the hot keys only after OK.
  if (OpenDialog("TSetHotkeyDlg", true) == mrOk) UpdateHotkeyCaptions();
}

// ---------------------------------------------------------------- time reference

void TMFrame::ReferZoneClick(TObject *Sender) {
  auto *item = dynamic_cast<TMenuItem *>(Sender);
  if (item == nullptr) return;
  // The item's Tag is the reference index handed to CReferMgr.
  CReferMgr::Instance()->SelectRefer(item->Tag);
  item->Checked = true;
  // Chart panes rerun AfterShow and quote tables repaint their grid, so both show the new time
  // reference; other kinds are left alone.
  mainform_tools::ForEachPane(CurrentPage, [this](TMultiViewChild *pane) {
    if (IsChartKind(pane->Attr.Kind)) pane->AfterShow();
    if (pane->Attr.Kind == kViewQuoteTable) Views().RepaintGrid(pane);
  });
}

// ---------------------------------------------------------------- colour schemes

void TMFrame::ColorClick(TObject *Sender) {
  auto *item = dynamic_cast<TMenuItem *>(Sender);
  if (item == nullptr) return;
  item->Checked = true;
  // The item is checked even when its scheme is already current; only a different Tag goes on to
  // ApplyColorScheme.
  if (item->Tag == ThemeIndex) return;
  ApplyColorScheme(item->Tag);
}

// The next scheme, from the last back to the first.
void TMFrame::ToolButton15Click(TObject *) {
  // With fewer than two schemes there is nothing to step to.
  if (N33->Count < 2) return;
  const int32_t last = N33->Items[N33->Count - 1]->Tag;
  // Wraps on the last item's Tag. With Tags 0 to 3 and ThemeIndex 3, next is 0; with ThemeIndex 1,
  // next is 2. next is also used as an item index, so an item is checked only when next is below
  // Count.
  const int32_t next = ThemeIndex >= last ? 0 : ThemeIndex + 1;
  if (next < N33->Count) N33->Items[next]->Checked = true;
  ApplyColorScheme(next);
}

// The colour and font schemes load before CreateViewFonts. Panes reapply their colours before the
// page and the strip repaint.
void TMFrame::ApplyColorScheme(int32_t n) {
  ThemeIndex = n;
  LoadColorScheme(n);
  LoadFontScheme(n);
  CreateViewFonts();
  mainform_tools::ForEachPane(CurrentPage, [](TMultiViewChild *pane) { pane->ApplyColors(); });
  Panel3->Invalidate();
  if (CurrentPage != nullptr) CurrentPage->Invalidate();
  // Reads the ColorTable that LoadColorScheme just loaded, so this line must stay after it.
  DrawGrid1->Color = static_cast<TColor>(ColorTable[mainform_tools::kStripGridColor]);
  PlaceQuoteStrip();
  SizeQuoteStrip(1);
  BuildSubscription(false);
  // Erases and repaints the whole strip after it has been placed and sized.
  InvalidateRect(DrawGrid1->Handle, nullptr, TRUE);
}

// ---------------------------------------------------------------- user folder

void TMFrame::N30Click(TObject *) {
  const std::string folder = UserFolder;
  if (OpenFolder(folder)) return;
  // MB_TOPMOST keeps the error box above the main window.
  MessageBoxA(Handle, mainform_tools::kNoFolderText, "错误", MB_ICONERROR | MB_TOPMOST);
}

// ---------------------------------------------------------------- alarms

void TMFrame::O1Click(TObject *) { O1->Checked = !O1->Checked; }

// Asks only while alarms are off. Whatever the answer, the caller's dialog still opens afterwards.
void TMFrame::OfferAlarmSwitch() {
  if (O1->Checked) return;
  if (MessageBoxA(Handle, mainform_tools::kAlarmsOffText, "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES)
    O1->Checked = true;
}

// The alarm list form: one for the program, shown and filled by its opener.
void TMFrame::S1Click(TObject *) {
  OfferAlarmSwitch();
  // Not modal, so the key router keeps running while the list is open.
  OpenDialog("TAlartfm", false);
}

// The fired-alarm window: made or refilled by its opener.
void TMFrame::L1Click(TObject *) {
  OfferAlarmSwitch();
  OpenDialog("TAlarmWin", false);
}

// ---------------------------------------------------------------- page cycle

void TMFrame::N55Click(TObject *) {
  DialogRequest request;
  request.caption = "循环报价时间设定";
  request.prompt = "请输入秒数:";
  request.firstButton = "开始循环";
  request.secondButton = "停止循环";
  request.maxLength = 10;
  // The dialog edits request.text in place. It starts as the current PageTicks in decimal, with at
  // most 10 characters.
  request.text = std::to_string(PageTicks);
  // On OK an empty text keeps the old PageTicks. Otherwise the leading number is stored and saved
  // as Parameter/PageTime: "15s" gives 15, and "abc" gives 0, which stops the cycle. Any result
  // but mrOk stops cycling and leaves PageTicks as it was.
  if (OpenDialog("TInputTextDlg", request, true) == mrOk) {
    if (!request.text.empty()) {
      PageTicks = mainform_tools::LeadingNumber(request.text);
      ConfigureMgr::Instance()->SetInt(mainform_config::kSettingIni, "Parameter", "PageTime", PageTicks);
    }
    CyclePaging = PageTicks != 0;
  } else {
    CyclePaging = false;
  }
  // Every path ends with the menu check matching CyclePaging.
  N55->Checked = CyclePaging;
}
