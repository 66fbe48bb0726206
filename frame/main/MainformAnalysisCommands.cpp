// The analysis menu, the drawing tools, the special functions and the data
// refresh: each forwards to the active chart's own handler so that the
// chart's pop-up menu and the main menu stay one behaviour.
#include <cstring>
#include <string>

#include "core/base/Strings.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/store/ZkIndexManager.h"
#include "frame/main/Mainform.h"
#include "frame/main/MainformViewHost.h"
#include "frame/main/ViewCarryOver.h"
#include "platform/kernel/Gbk.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Window.h"
#include "views/base/Mvchild.h"
#include "views/page/Mvmain.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace mainform_analysis {

// Names are padded to this many columns in IndicatorCaption, and IndicatorName reads back exactly
// this many bytes, so the two must agree.
constexpr size_t kNameField = 16;
// Upper bound on the description bytes in a menu caption; the real cut may be shorter so that a
// double-byte character is not split.
constexpr size_t kDescriptionBytes = 111;
// How long PumpMessages runs after RefreshIndex or HistoryRecall switches the view, before the
// active pane is read again.
constexpr int kSwitchPumpMs = 500;
// Tool tag that asks to delete every drawn line instead of selecting a tool.
constexpr int kDeleteAllTool = 19;
// Tool tag handled by Line28Click as an on/off toggle rather than a selectable tool.
constexpr int kCycleTableTool = 28;
// With the two values below, these set the tool box's bounds inside the frame: left = Width - 204,
// top 52, width 83. For example, a frame 1024 wide puts its left edge at 820.
constexpr int kToolBoxWidth = 83;
constexpr int kToolBoxRightGap = 204;
constexpr int kToolBoxTop = 52;

// "name" in a field of 16 followed by at most 111 bytes of the description,
// cut at a character boundary.
std::string IndicatorCaption(const CZkIndex &index) {
  // strnlen bounds the read by the field size, so a name that fills its field with no terminator
  // is still read correctly.
  std::string caption(index.name, strnlen(index.name, sizeof index.name));
  // Pads so the description starts at column 16; for example, "MACD" (4 bytes) gets 12 spaces. A
  // name of 16 bytes or more gets no padding.
  if (caption.size() < kNameField) caption.append(kNameField - caption.size(), ' ');
  const std::string_view description(index.description, strnlen(index.description, sizeof index.description));
  caption.append(description.substr(0, GbkCutLength(description, kDescriptionBytes)));
  return caption;
}

// The indicator name of an item of the list: the first 16 characters
// without trailing blanks.
std::string IndicatorName(const std::string &caption) {
  // Zero-filled with one spare byte, so the result stays terminated even when all 16 bytes are
  // copied.
  char name[kNameField + 1] = {};
  std::memcpy(name, caption.data(), std::min(caption.size(), kNameField));
  // Strips the padding that IndicatorCaption added, so "MACD" plus 12 spaces gives back "MACD".
  TrimString(name);
  return name;
}

void DeleteItems(TMenuItem *menu) {
  // Removes from the end so the remaining indexes stay valid. Remove only detaches the item, so
  // the delete that follows frees it.
  while (menu->Count > 0) {
    TMenuItem *item = menu->Items[menu->Count - 1];
    menu->Remove(item);
    delete item;
  }
}

}  // namespace mainform_analysis

void TMFrame::ConnectAnalysisItems() {
  using Op = ChartOp;
  // Skips absent items and enables each item it wires. Items assigned directly below keep whatever
  // enabled state they already have.
  const auto wire = [](TMenuItem *item, TNotifyEvent click) {
    if (item == nullptr) return;
    item->OnClick = std::move(click);
    item->Enabled = true;
  };
  const auto chart = [this](uint16_t kind, Op op) {
    // The handler does nothing unless the active pane is of the given kind, and it passes the
    // clicked menu item along.
    return [this, kind, op](TObject *sender) { ChartCommand(kind, op, dynamic_cast<TMenuItem *>(sender)); };
  };
  MenuItem117->OnClick = [this](TObject *sender) { MenuItem117Click(sender); };
  // Overlays on the trend chart when one is active. Otherwise it targets the K-line, which
  // ChartCommand ignores unless the active pane is a K-line.
  wire(N65, [this](TObject *) {
    TMultiViewChild *active = ActivePaneOfPage();
    if (active != nullptr && active->Attr.Kind == kViewTrend) {
      ChartCommand(kViewTrend, Op::kOverlay);
    } else {
      ChartCommand(kViewKLine, Op::kOverlay);
    }
  });
  // R1 and R2 reach the same op; only the item passed with it differs.
  wire(R1, chart(kViewKLine, Op::kOverlayAxis));
  wire(R2, chart(kViewKLine, Op::kOverlayAxis));
  wire(A1, chart(kViewKLine, Op::kArbitrage));
  wire(Q2, chart(kViewKLine, Op::kZoneStat));
  for (TMenuItem *item : {V1, P1, L2}) wire(item, chart(kViewKLine, Op::kMainAxis));
  G1->OnClick = [this](TObject *sender) { G1Click(sender); };
  wire(CtrlR1, chart(kViewKLine, Op::kInvert));
  wire(S2, chart(kViewKLine, Op::kInvertSub));
  wire(MenuItem127, chart(kViewKLine, Op::kIndexParams));
  wire(R3, chart(kViewKLine, Op::kRefLines));
  for (TMenuItem *item : {N40, N42, N43}) wire(item, chart(kViewKLine, Op::kExRights));
  MenuItem128->OnClick = [this](TObject *sender) { MenuItem128Click(sender); };
  // LineItems holds the 29 tools at index type - 1. Tool 28 gets the toggle handler; every other
  // tool shares LineClick.
  for (int type = 1; type <= 29; ++type) {
    TMenuItem *item = LineItems[type - 1];
    if (type == mainform_analysis::kCycleTableTool) {
      item->OnClick = [this](TObject *sender) { Line28Click(sender); };
    } else {
      item->OnClick = [this](TObject *sender) { LineClick(sender); };
    }
  }
  wire(N81, [this](TObject *sender) { N81Click(sender); });
  N70->OnClick = [this](TObject *sender) { N70Click(sender); };
  for (TMenuItem *item : {HR1, HR2, HR3, HR4, HR5, HR6, HR7, HR8, HR9, HR10, HRD})
    wire(item, [this](TObject *sender) { HistoryRecall(sender); });
  wire(N75, [this](TObject *sender) { N75Click(sender); });
  // A non-chart pane is switched to K-line first. The active pane is then read again because the
  // switch may change it.
  wire(N76, [this](TObject *) {
    TMultiViewChild *active = ActivePaneOfPage();
    if (active != nullptr && !IsChartKind(active->Attr.Kind)) Views().SwitchToKLine();
    active = ActivePaneOfPage();
    ChartCommand(active != nullptr && active->Attr.Kind == kViewTrend ? kViewTrend : kViewKLine, Op::kOverlay);
  });
  wire(N77, [this](TObject *) {
    TMultiViewChild *active = ActivePaneOfPage();
    if (active != nullptr && active->Attr.Kind != kViewKLine) Views().SwitchToKLine();
    ChartCommand(kViewKLine, Op::kArbitrage);
  });
  wire(N78, [this](TObject *sender) {
    TMultiViewChild *active = ActivePaneOfPage();
    if (active != nullptr && active->Attr.Kind != kViewKLine) Views().SwitchToKLine();
    N81Click(sender);
  });
  wire(N22, [this](TObject *sender) { N22Click(sender); });
}

void TMFrame::ChartCommand(uint16_t kind, ChartOp op, TMenuItem *item) {
  TMultiViewChild *active = ActivePaneOfPage();
  // A mismatched or missing pane makes the command a silent no-op.
  if (active == nullptr || active->Attr.Kind != kind) return;
  Views().ChartCommand(active, op, item);
}

// ---------------------------------------------------------------- 分析 opens

void TMFrame::MenuItem117Click(TObject *) {
  // Hidden first, so it stays hidden when no K-line pane is active.
  N39->Visible = false;
  TMultiViewChild *active = ActivePaneOfPage();
  if (active != nullptr && active->Attr.Kind == kViewKLine) {
    const KLineMenuState state = Views().KLineState(active);
    // exRights 0, 1 and 2 map to N40, N42 and N43 respectively.
    N39->Visible = state.exRightsMarket;
    N42->Checked = state.exRights == 1;
    N43->Checked = state.exRights == 2;
    N40->Checked = state.exRights == 0;
    D1->Visible = state.overlayShown;
    // R1 and R2 keep their old checks when no overlay is shown.
    if (state.overlayShown) {
      R1->Checked = state.overlayRelative;
      R2->Checked = !state.overlayRelative;
    }
    P1->Visible = !state.overlayWithoutIndex;
  }
  // The indicator submenu is rebuilt on each opening, so it reflects the store's current groups.
  BuildIndicatorMenu(I1);
}

void TMFrame::G1Click(TObject *) {
  TMultiViewChild *active = ActivePaneOfPage();
  if (active == nullptr || active->Attr.Kind != kViewKLine) return;
  const KLineMenuState state = Views().KLineState(active);
  CtrlR1->Checked = state.inverted;
  S2->Checked = state.invertSubCharts;
}

void TMFrame::N70Click(TObject *) { BuildIndicatorMenu(N82); }

void TMFrame::BuildIndicatorMenu(TMenuItem *menu) {
  using namespace mainform_analysis;
  // Old entries are freed first; otherwise every opening would append a further copy of the list.
  DeleteItems(menu);
  CZkIndexManager &store = GetZkIndexManager();
  // The group and indicator lists are walked under the store's lock, the same lock N81Click holds
  // around the manager.
  store.Lock();
  for (const CZkIndexGroup *group = store.groups; group != nullptr; group = group->next) {
    auto *groupItem = new TMenuItem(this);
    // Group names are bounded by their field the same way as indicator names.
    groupItem->Caption = std::string(group->name, strnlen(group->name, sizeof group->name)).c_str();
    menu->Add(groupItem);
    for (const CZkIndex *index = group->indexes; index != nullptr; index = index->next) {
      auto *item = new TMenuItem(this);
      item->Caption = IndicatorCaption(*index).c_str();
      item->OnClick = [this](TObject *sender) { RefreshIndex(sender); };
      groupItem->Add(item);
    }
  }
  store.Unlock();
}

// ---------------------------------------------------------------- indicator, history recall

void TMFrame::RefreshIndex(TObject *Sender) {
  // Senders other than menu items are ignored.
  auto *item = dynamic_cast<TMenuItem *>(Sender);
  if (item == nullptr) return;
  // The caption is read first: the switch may rebuild the menu.
  const std::string name = mainform_analysis::IndicatorName(std::string(item->Caption));
  TMultiViewChild *active = ActivePaneOfPage();
  if (active != nullptr && active->Attr.Kind != kViewKLine) {
    Views().SwitchToKLine();
    // Messages are pumped for up to 500 ms, and the pane is then re-read; the indicator is applied
    // only if a K-line is now active.
    Views().PumpMessages(mainform_analysis::kSwitchPumpMs);
  }
  active = ActivePaneOfPage();
  if (active != nullptr && active->Attr.Kind == kViewKLine) Views().ApplyIndicator(active, name.c_str());
}

void TMFrame::HistoryRecall(TObject *Sender) {
  TMultiViewChild *active = ActivePaneOfPage();
  // Switches to trend and pumps messages first; ChartCommand then acts only if a trend pane is
  // active.
  if (active != nullptr && active->Attr.Kind != kViewTrend) {
    Views().SwitchToTrend();
    Views().PumpMessages(mainform_analysis::kSwitchPumpMs);
  }
  ChartCommand(kViewTrend, ChartOp::kHistory, dynamic_cast<TMenuItem *>(Sender));
}

void TMFrame::N75Click(TObject *) {
  TMultiViewChild *active = ActivePaneOfPage();
  // Unlike HistoryRecall, this switch is not followed by a message pump.
  if (active != nullptr && active->Attr.Kind != kViewTrend) Views().SwitchToTrend();
  ChartCommand(kViewTrend, ChartOp::kPriceVolume);
}

// The indicator manager under the store's lock: the background save waits.
void TMFrame::N81Click(TObject *) {
  CZkIndexManager &store = GetZkIndexManager();
  // The lock is held across OpenDialog, so other holders of the store's lock wait until it
  // returns.
  store.Lock();
  OpenDialog("TIndexManagerDlg", true);
  store.Unlock();
}

void TMFrame::N22Click(TObject *) {
  TMultiViewChild *active = ActivePaneOfPage();
  // Only chart kinds are reloaded; other panes ignore the command.
  if (active != nullptr && IsChartKind(active->Attr.Kind)) Views().ReloadData(active);
}

// ---------------------------------------------------------------- drawing tools

void TMFrame::LineBtnClick(TObject *) {
  using namespace mainform_analysis;
  // The box is created lazily on first use; if creation fails, nothing else happens.
  if (LineToolBox == nullptr) {
    LineToolBox = CreateLineToolBox();
    if (LineToolBox == nullptr) return;
    HWND box = LineToolBox->Handle;
    ::SetParent(box, Handle);
    // The box becomes a child of the frame: WS_CHILD is set and WS_POPUP is cleared, so it sits
    // inside the frame's client area. It keeps its own height.
    SetWindowLongA(box, GWL_STYLE, (GetWindowLongA(box, GWL_STYLE) | WS_CHILD) & ~static_cast<LONG>(WS_POPUP));
    LineToolBox->SetBounds(Width - kToolBoxRightGap, kToolBoxTop, kToolBoxWidth, LineToolBox->Height);
  }
  const bool wasVisible = LineToolBox->Visible;
  // The button's down state becomes the opposite of the box's previous visibility.
  LineBtn->Down = !wasVisible;
  TMultiViewChild *active = ActivePaneOfPage();
  const bool kline = active != nullptr && active->Attr.Kind == kViewKLine;
  // The box is shown only over a K-line pane; in every other case it is hidden and the pressed
  // tool button is released.
  if (kline && LineBtn->Down) {
    LineToolBox->Visible = true;
    // Over the page's panes, which were made after it or raised since.
    LineToolBox->BringToFront();
    Views().CheckDrawingItem(active, true);
    return;
  }
  LineToolBox->Visible = false;
  ReleaseLineToolButton();
  if (kline) Views().CheckDrawingItem(active, false);
}

// Reports true only when the box exists and is visible.
bool TMFrame::HasLineToolBox() const { return LineToolBox != nullptr && LineToolBox->Visible; }

// -1 means no tool is chosen, as set by ReleaseLineTool.
int32_t TMFrame::ChosenLineTool() const { return CurrentLineTool; }

void TMFrame::ReleaseLineTool() {
  ReleaseLineToolButton();
  CurrentLineTool = -1;
}

void TMFrame::LineClick(TObject *Sender) {
  auto *item = dynamic_cast<TMenuItem *>(Sender);
  TMultiViewChild *active = ActivePaneOfPage();
  if (item == nullptr || active == nullptr || active->Attr.Kind != kViewKLine) return;
  LineBtnClick(Sender);
  if (LineToolBox == nullptr) return;
  // The previously chosen tool's button is released before the new one is pressed.
  if (CurrentLineTool >= 0) SetLineToolDown(CurrentLineTool, false);
  const int type = item->Tag;
  // Delete-all asks for confirmation and never becomes the current tool.
  if (type == mainform_analysis::kDeleteAllTool) {
    if (MessageBoxA(Handle, "删除所有的自画线吗？", "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES)
      Views().DeleteAllLines(active);
    return;
  }
  CurrentLineTool = type;
  SetLineToolDown(type, true);
}

void TMFrame::Line28Click(TObject *Sender) {
  TMultiViewChild *active = ActivePaneOfPage();
  if (active == nullptr || active->Attr.Kind != kViewKLine) return;
  LineBtnClick(Sender);
  TMenuItem *item = LineItems[mainform_analysis::kCycleTableTool - 1];
  // Toggles item 28's check and mirrors it into the tool button and the view's cycle table;
  // CurrentLineTool is left as it was.
  item->Checked = !item->Checked;
  SetLineToolDown(mainform_analysis::kCycleTableTool, item->Checked);
  Views().SetCycleTable(active, item->Checked);
}

void TMFrame::MenuItem128Click(TObject *) {
  TMultiViewChild *active = ActivePaneOfPage();
  if (active == nullptr || active->Attr.Kind != kViewKLine || LineToolBox == nullptr) return;
  // Copies each tool button's pressed state into the matching menu check, for all 29 tools.
  for (int type = 1; type <= 29; ++type) LineItems[type - 1]->Checked = LineToolDown(type);
}
