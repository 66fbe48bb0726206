// The command executor: every hot key, and a few menu items and tool
// buttons, end in one command code (1-83) carried out on the current page's
// active pane.
#include <cstring>

#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "frame/main/Mainform.h"
#include "frame/main/MainformMenuHost.h"
#include "frame/main/MainformConfig.h"
#include "frame/main/MainformViewHost.h"
#include "frame/main/MainformViewHost.h"
#include "frame/main/PeriodCycle.h"
#include "frame/main/ViewCarryOver.h"
#include "market/blocks/BlockGroup.h"
#include "market/store/MarketLookup.h"
#include "platform/kernel/Profile.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "trading/link/TraderDllApi.h"
#include "views/base/Cview.h"
#include "views/base/ViewEventCode.h"
#include "views/cmdbox/MVCmdBox.h"
#include "views/helpers/ViewFlags.h"
#include "views/page/Mvmain.h"
#include "views/page/PaneNode.h"
#include "views/page/ViewHistory.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"
#include "trading/link/TraderDllApi.h"

namespace framecommands {

// The kinds a command needs of the active pane, as bits.
enum PaneNeed : uint8_t {
  kAnyPane = 0,     // nothing of the pane (the command looks itself)
  kPane = 1u << 0,  // an active pane of any kind
  kTrend = 1u << 1,
  kKLine = 1u << 2,
  kRanking = 1u << 3,
  kQuote = 1u << 4,
  kF10 = 1u << 5,
  kOption = 1u << 6,
};

uint8_t KindBit(uint16_t kind) {
  switch (kind) {
    case kViewTrend: return kTrend;
    case kViewKLine: return kKLine;
    case kViewRanking: return kRanking;
    case kViewQuoteTable: return kQuote;
    case kViewF10: return kF10;
    case kViewOptionBoard: return kOption;
    default: return 0;
  }
}

// Whether the active pane (null: none) meets a command's need.
bool Meets(const TMultiViewChild *active, uint8_t need) {
  if (need == kAnyPane) return true;
  if (active == nullptr) return false;
  const uint8_t kinds = need & static_cast<uint8_t>(~kPane);
  return kinds == 0 || (KindBit(active->Attr.Kind) & kinds) != 0;
}

// The chart periods of codes 1-15.
constexpr int32_t kCodePeriods[15] = {0, 1, 2, 4, 5, 6, 7, 13, 14, 8, 9, 10, 11, 3, 12};

// The six kind blocks of codes 16-21, 22-27 and 52-57.
struct KindBlockName {
  int32_t marketCode;
  const char *name;
};
constexpr KindBlockName kKindBlocks[6] = {{1000, "SHSE2"}, {1000, "SHSE3"}, {1000, "SHSE8"},
                                          {1001, "SZSE2"}, {1001, "SZSE3"}, {1001, "SZSE10"}};

int32_t KindBlockOf(int index) { return GetKindBlockId(kKindBlocks[index].marketCode, kKindBlocks[index].name); }

// The quote column of 幅度%.
constexpr WPARAM kChangePercentColumn = 11;

constexpr char kUserBlockName[] = "我的板块";
constexpr char kNoCycleText[] = "请先设定周期循环次序。  ";
constexpr char kNothingToShowText[] = "无可显示内容。";
constexpr char kNoticeCaption[] = "提示";
constexpr char kCustomColumnIni[] = "..\\cfg\\CustomColumn.ini";
// usersetting.ini.
using mainform_config::kUserSettingIni;
// The key of an outside F10 document is read up to this size.
constexpr DWORD kF10PathSize = 128;
// What a successful shell open returns above.
constexpr intptr_t kShellOpenFailed = 32;

// The first user block in use, in slot order; -1 when none.
int32_t FirstUserBlock() {
  for (int32_t slot = 0; slot < BlockTableCount && slot < kMaxBlocks; ++slot) {
    const BlockRecord &block = BlockTable[slot];
    if (block.inUse != 0 && block.blockKind == kUserBlock) return block.blockId;
  }
  return -1;
}

// A new empty user block "我的板块" in the user group, saved; -1 when there
// is no user group or no free slot.
int32_t MakeUserBlock() {
  if (BlockTableCount >= kMaxBlocks) return -1;
  BlockGroupRecord *group = FindUserBlockGroup();
  if (group == nullptr) return -1;
  BlockRecord *block = NewBlock();
  if (block == nullptr) return -1;
  SetBlockName(block->name, kUserBlockName);
  block->blockKind = kUserBlock;
  block->count = 0;
  block->groupId = static_cast<uint16_t>(group->groupId);
  block->position = group->count;
  AppendBlockToGroup(group, block->blockId);
  SaveUserBlocks();
  return block->blockId;
}

// The key of an outside F10 document: ..\cfg\CustomColumn.ini [F10PATH]
// under the instrument's code.
std::string F10DocumentOf(const StkNameRecord &record) {
  char path[kF10PathSize] = {};
  GetPrivateProfileStringA("F10PATH", record.code, "", path, kF10PathSize, kCustomColumnIni);
  return path;
}

// An instrument of a market by code; an unset handle when absent.
STKPTR IndexInstrument(int32_t marketCode, const char *code) {
  const uint8_t market = FindMarketIndex(marketCode);
  return STKPTR(FindInstrumentByCode(code, market));
}

// One row of the command table: the codes, what they need of the active
// pane, and what runs.
struct CommandRow {
  uint8_t first;
  uint8_t last;
  uint8_t need;
  void (*run)(TMFrame &frame, TMultiViewChild *active, uint8_t code);
};

void PeriodChart(TMFrame &frame, TMultiViewChild *, uint8_t code) { frame.ShowPeriodChart(kCodePeriods[code - 1]); }

void KindBlockReport(TMFrame &frame, TMultiViewChild *, uint8_t code) {
  const int row = (code - 16) % 6;
  const int32_t id = KindBlockOf(row);
  if (id < 0) return;
  TMultiViewChild *table = frame.ShowBlockInReport(id);
  if (code >= 22 && table != nullptr)
    PostMessageA(table->Handle, kMsgSortColumn, kChangePercentColumn, 0);
}

void ViewCommand(TMFrame &frame, TMultiViewChild *active, uint8_t code) {
  frame.Views().ViewCommand(active, code);
}

void LeadingIndex(TMFrame &frame, TMultiViewChild *, uint8_t code) {
  const STKPTR index = code <= 33 ? IndexInstrument(1000, "000001") : IndexInstrument(1001, "399001");
  if (index.IsValid()) frame.ShowInstrumentInChart(index, kViewTrend);
}

void SwitchChart(TMFrame &frame, TMultiViewChild *, uint8_t) { frame.SwitchChartKind(); }

void UserBlock(TMFrame &frame, TMultiViewChild *, uint8_t) {
  int32_t id = FirstUserBlock();
  if (id < 0) {
    id = MakeUserBlock();
    if (id >= 0) frame.BuildUserBlockMenu();
  }
  frame.ShowBlockInReport(id);
}

// The strip's first button is the zoom button; a press on the strip
// activates its pane and presses it.
void ZoomPane(TMFrame &, TMultiViewChild *active, uint8_t) {
  if (active->CmdBox != nullptr) PostMessageA(active->CmdBox->GetHandle(), WM_LBUTTONDOWN, 0, 0);
}

void PeriodCycle(TMFrame &frame, TMultiViewChild *active, uint8_t code) {
  if (!AnyCyclePeriod()) {
    MessageBoxA(frame.Handle, kNoCycleText, kNoticeCaption, MB_ICONINFORMATION | MB_TOPMOST);
    frame.Y1->Click();  // 周期设置
    return;
  }
  const bool trend = active->Attr.Kind == kViewTrend;
  const bool tick = (active->Attr.ModeFlags & viewhistory::kTickMode) != 0;
  if (trend && !tick) {
    frame.ShowPeriodChart(FirstCyclePeriod());
    return;
  }
  const int32_t current = trend ? 0 : active->Attr.Period;
  frame.ShowPeriodChart(StepCyclePeriod(current, code != 74));
}

void News(TMFrame &frame, TMultiViewChild *active, uint8_t) {
  TMultiViewMain *page = frame.CurrentPage;
  if (active->Attr.Kind != kViewNews) {
    if (TMultiViewChild *news = page->FindPaneByKind(static_cast<int16_t>(kViewNews), true)) {
      news->Activate();
      if (page->ZoomedPane != nullptr && page->ZoomedPane != news)
        PostMessageA(page->Handle, kMsgPaneZoom, 0, reinterpret_cast<LPARAM>(news));
    } else {
      VIEW_ATTR_15 attr;
      DefaultViewAttr(kViewNews, attr);
      attr.CurrentBlock = active->Attr.CurrentBlock;
      page->CreatePaneView(active->Node, attr, true, 1, true);
    }
  }
  TMultiViewChild *news = page->FindPaneByKind(static_cast<int16_t>(kViewNews), true);
  if (news != nullptr) frame.Views().NewsBack(news);
}

// An outside F10 document: refused targets and failures both report that
// there is nothing to show.
void OpenF10Document(TMFrame &frame, const StkNameRecord &record) {
  const std::string target = F10DocumentOf(record);
  intptr_t result = 0;
  if (!target.empty()) result = frame.MenuHost().OpenDocument(frame.Handle, target.c_str());
  if (result <= kShellOpenFailed)
    MessageBoxA(frame.Handle, kNothingToShowText, kNoticeCaption, MB_ICONEXCLAMATION | MB_TOPMOST);
}

void F10(TMFrame &frame, TMultiViewChild *active, uint8_t) {
  STKPTR instrument = active->Attr.Instrument;
  if (active->Attr.Kind == kViewRanking) {
    if (!frame.Views().RankingSelection(active, &instrument)) return;
  }
  const StkNameRecord *record = instrument.GetNameRecord();
  if (record != nullptr && ConfigureMgr::Instance()->IsInIntList(kUserSettingIni, "MktID", "MarketId", "",
                                                                GetMarketCode(instrument.market), ",")) {
    OpenF10Document(frame, *record);
    return;
  }
  VIEW_ATTR_15 attr;
  DefaultViewAttr(kViewF10, attr);
  attr.Instrument = instrument;
  viewswitch::CarryBrowseList(active, attr);
  frame.OpenViewOfKind(kViewF10, attr, true, true);
}

void TradingPanel(TMFrame &frame, TMultiViewChild *, uint8_t) {
  frame.TradingPanelCommand();
}

void InfoMine(TMFrame &, TMultiViewChild *active, uint8_t) {
  STKPTR none;
  none.market = 0;
  none.kind = 0;
  none.index = 0;
  active->NotifyEvent(kEventInfoMine, none, 0, 0);
}

// A pane found for a command is activated first, told the instrument, and
// takes the zoom.
void Retarget(TMultiViewMain *page, TMultiViewChild *pane, STKPTR instrument, int32_t param) {
  pane->Activate();
  pane->NotifyEvent(kEventShowInstrument, instrument, param, 0);
  if (page->ZoomedPane != nullptr && page->ZoomedPane != pane)
    PostMessageA(page->Handle, kMsgPaneZoom, 0, reinterpret_cast<LPARAM>(pane));
}

void ExchangeInfo(TMFrame &frame, TMultiViewChild *active, uint8_t code) {
  const int32_t param = code == 50 ? 0 : 2;
  TMultiViewMain *page = frame.CurrentPage;
  VIEW_ATTR_15 attr;
  DefaultViewAttr(kViewExchangeInfo, attr);
  if (TMultiViewChild *pane = page->FindPaneByKind(static_cast<int16_t>(kViewExchangeInfo), true)) {
    Retarget(page, pane, attr.Instrument, param);
    return;
  }
  attr.CurrentBlock = param;
  page->CreatePaneView(active->Node, attr, true, 1, true);
}

void Ranking(TMFrame &frame, TMultiViewChild *active, uint8_t code) {
  const int32_t id = KindBlockOf(code - 52);
  if (id < 0) return;
  TMultiViewMain *page = frame.CurrentPage;
  VIEW_ATTR_15 attr;
  DefaultViewAttr(kViewRanking, attr);
  attr.BlockCount = 1;
  attr.Blocks[0] = static_cast<int16_t>(id);
  if (TMultiViewChild *pane = page->FindPaneByKind(static_cast<int16_t>(kViewRanking), false)) {
    Retarget(page, pane, attr.Instrument, id);
    return;
  }
  page->CreatePaneView(active->Node, attr, true, 1, true);
}

void FrameCommand(TMFrame &frame, TMultiViewChild *, uint8_t code) { frame.FrameCommand(code); }

void FullScreen(TMFrame &frame, TMultiViewChild *, uint8_t) { frame.MenuItem95->Click(); }

void ClosePane(TMFrame &frame, TMultiViewChild *active, uint8_t) {
  PostMessageA(frame.CurrentPage->Handle, kMsgPaneClose, 0, reinterpret_cast<LPARAM>(active));
}

void AddToUserBlock(TMFrame &frame, TMultiViewChild *active, uint8_t) {
  KeyRouterPaused = true;
  ModalDialogOpen = true;
  const int32_t id = frame.Views().ChooseUserBlock();
  KeyRouterPaused = false;
  ModalDialogOpen = false;
  // The pane may have gone while the chooser was up.
  TMultiViewChild *pane = frame.CurrentPage != nullptr ? frame.CurrentPage->LiveView(reinterpret_cast<LPARAM>(active))
                                                       : nullptr;
  if (id >= 0 && pane != nullptr) frame.Views().AddToBlock(pane, id);
}

void Quit(TMFrame &frame, TMultiViewChild *, uint8_t) { frame.MenuItem109Click(nullptr); }

void MinuteChart(TMFrame &frame, TMultiViewChild *active, uint8_t) {
  if (active->Attr.Kind == kViewTrend) {
    if ((active->Attr.ModeFlags & viewhistory::kTickMode) != 0) {
      if (auto *child = dynamic_cast<TChildView *>(active)) child->N16Click(nullptr);
    }
    return;
  }
  if (active->History != nullptr) {
    const int saved = viewhistory::FindNewestOfKind(*active->History, kViewTrend);
    if (saved >= 0) active->History->GetData()[saved].ModeFlags = 0;
  }
  PostMessageA(frame.CurrentPage->Handle, kMsgPaneMinuteChart, 0, reinterpret_cast<LPARAM>(active));
}

constexpr uint8_t kChart = framecommands::kTrend | framecommands::kKLine;

// The command table; a code found in no row does nothing.
constexpr CommandRow kCommandRows[] = {
    {1, 15, framecommands::kAnyPane, framecommands::PeriodChart},
    {16, 27, framecommands::kAnyPane, framecommands::KindBlockReport},
    {28, 31, kChart, framecommands::ViewCommand},
    {32, 35, framecommands::kAnyPane, framecommands::LeadingIndex},
    {36, 37, framecommands::kAnyPane, framecommands::SwitchChart},
    {38, 39, framecommands::kAnyPane, framecommands::UserBlock},
    {40, 41, framecommands::kPane, framecommands::ZoomPane},
    {42, 43, kChart, framecommands::PeriodCycle},
    {74, 74, kChart, framecommands::PeriodCycle},
    {44, 45, framecommands::kPane, framecommands::News},
    {46, 47, kChart | framecommands::kRanking | framecommands::kQuote | framecommands::kOption, framecommands::F10},
    {48, 48, framecommands::kAnyPane, framecommands::TradingPanel},
    {49, 49, framecommands::kPane, framecommands::InfoMine},
    {50, 51, framecommands::kPane, framecommands::ExchangeInfo},
    {52, 57, framecommands::kPane, framecommands::Ranking},
    {58, 58, framecommands::kAnyPane, framecommands::FrameCommand},
    {59, 59, framecommands::kAnyPane, framecommands::FullScreen},
    {60, 60, framecommands::kPane, framecommands::ClosePane},
    {61, 61, framecommands::kAnyPane, framecommands::FrameCommand},
    {62, 62, framecommands::kAnyPane, framecommands::FrameCommand},
    {75, 75, framecommands::kAnyPane, framecommands::FrameCommand},
    {63, 64, framecommands::kQuote, framecommands::ViewCommand},
    {65, 65, kChart | framecommands::kQuote, framecommands::AddToUserBlock},
    {66, 67, kChart, framecommands::ViewCommand},
    {68, 73, framecommands::kKLine, framecommands::ViewCommand},
    {76, 76, framecommands::kAnyPane, framecommands::Quit},
    {77, 80, framecommands::kKLine, framecommands::ViewCommand},
    {81, 81, framecommands::kAnyPane, framecommands::FrameCommand},
    {82, 82, framecommands::kPane, framecommands::MinuteChart},
    {83, 83, framecommands::kAnyPane, framecommands::FrameCommand},
};

}  // namespace framecommands

// 循环报价, 数据刷新 and 预警设置 run their menu items' click; the page cycle
// its button's handler; the outside trading program goes through the
// trading menu's handler with an item that names its entry.
void TMFrame::FrameCommand(int code) {
  switch (code) {
    case 58: N55->Click(); return;
    case 61:
    case 75: ToolButton23Click(nullptr); return;
    case 62: N22->Click(); return;
    case 81: S1->Click(); return;
    case 83: {
      TMenuItem entry(nullptr);
      entry.Tag = TraderDllApi.TradeInitialize != nullptr ? 1 : 2;
      MenuItem142Click(&entry);
      return;
    }
    default: return;
  }
}

void TMFrame::ExecuteCommand(uint8_t code) {
  TMultiViewChild *active = ActivePaneOfPage();
  for (const framecommands::CommandRow &row : framecommands::kCommandRows) {
    if (code < row.first || code > row.last) continue;
    if (framecommands::Meets(active, row.need)) row.run(*this, active, code);
    return;
  }
}

bool TMFrame::CommandApplies(uint8_t code) const {
  for (const framecommands::CommandRow &row : framecommands::kCommandRows)
    if (code >= row.first && code <= row.last) return framecommands::Meets(ActivePaneOfPage(), row.need);
  return false;
}

void TMFrame::MenuItem109Click(TObject *) { Close(); }
