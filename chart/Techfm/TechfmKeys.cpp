// TTechForm: the keyboard and the key router's commands. The arrows step
// the cursor bar or page the bars, Up and Down zoom, Page Up and Page Down
// step through instruments (the chart reloads once the key is released),
// Enter opens the intraday chart of a day bar, Esc and Delete take back what
// the chart shows layer by layer.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "chart/Drawline/Drawline.h"
#include "chart/Overlappedstock/Overlappedstock.h"
#include "chart/Techfm/Techfm.h"
#include "chart/Techfm/TechfmGeometry.h"
#include "chart/routines/ChartRoutines.h"
#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/eval/ZkIndexVariable.h"
#include "formula/store/ZkIndexGroup.h"
#include "formula/store/ZkIndexManager.h"
#include "market/store/MarketTables.h"
#include "platform/kernel/Gbk.h"
#include "platform/user/Cursor.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Window.h"
#include "views/base/MainFrameServices.h"
#include "views/base/ViewPage.h"
#include "views/cmdbox/MVCmdBox.h"
#include "views/helpers/BlockStep.h"
#include "views/records/BrowseListTable.h"

namespace techfm_keys {

constexpr int32_t kMaxZoom = kZoomLevels - 1;
constexpr int32_t kBarListPage = 2;  // page flag: the bar list is shown
// UI Property bit 9: Enter does not cycle through the quote table, the
// trend and the K-line chart.
constexpr int32_t kEnterNoCycle = 0x200;
constexpr uint8_t kClrFontIni = 5;
// Pointer shapes by number: over or carrying by an anchor, carrying by the
// body, and the shape the keyboard leaves.
constexpr int32_t kAnchorShape = 6;
constexpr int32_t kCarryShape = 3;
constexpr int32_t kKeyboardShape = 8;
// Bars kept in view when paging with Ctrl, and the fewest visible bars
// each way of paging needs to take more than one bar.
constexpr int kCtrlPageKeep = 5;
constexpr int kCtrlPageLeast = 6;
constexpr int kShiftPageLeast = 2;

bool DayBased(int32_t period) { return period >= 8 && period <= 12; }

bool SameName(const char *a, const char *b) {
  return GbkEqualNoCase(std::string_view(a, strnlen(a, kIndicatorNameSize)),
                        std::string_view(b, strnlen(b, kIndicatorNameSize)));
}

void PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) {
  if (MainFrameServices *host = GetMainFrameServices()) PostMessageA(host->MainWindow(), message, wParam, lParam);
}

// Unlinks the indicator after `before` in its chain and deletes it alone.
void DropChained(CZkIndex *before) {
  CZkIndex *gone = before->next;
  before->next = gone->next;
  gone->next = nullptr;
  delete gone;
}

// The indicator before the first selected one of the chain after head;
// null when none of them is selected.
CZkIndex *BeforeSelected(CZkIndex *head) {
  for (CZkIndex *index = head; index != nullptr && index->next != nullptr; index = index->next) {
    if (index->next->selected != 0) return index;
  }
  return nullptr;
}

// The store's formula on the chart's active pane, by a NUL-ended copy of
// its 16-byte name.
void ApplyFormula(TTechForm &chart, const CZkIndex &formula) {
  char name[kIndicatorNameSize + 1] = {};
  std::memcpy(name, formula.name, kIndicatorNameSize);
  chart.ApplyIndex(name, true);
}

}  // namespace techfm_keys

// ------------------------------------------------------------------ key table

void TTechForm::FormKeyDown(TObject *, WORD &Key, TShiftState Shift) {
  if (DrawGrid1->Visible) {
    // The grid takes its other keys itself.
    if (Key == VK_ESCAPE) LeaveBarList();
    return;
  }
  const bool ctrl = Shift.Contains(ssCtrl);
  const bool shift = Shift.Contains(ssShift);
  switch (Key) {
    case VK_RETURN: EnterKey(); break;
    case VK_ESCAPE: EscapeKey(); break;
    case VK_PRIOR:
    case VK_NEXT: StepInstrument(Key == VK_NEXT); break;
    case VK_HOME:
    case VK_END:
      if (ctrl || shift)
        ScrollToEdge(Key == VK_END);
      else
        CursorToEdge(Key == VK_END);
      break;
    case VK_LEFT:
    case VK_RIGHT: {
      const int visible = KeyVisibleBars();
      if (ctrl)
        PageBars(Key == VK_RIGHT, visible > techfm_keys::kCtrlPageLeast ? visible - techfm_keys::kCtrlPageKeep : 1);
      else if (shift)
        PageBars(Key == VK_RIGHT, visible > techfm_keys::kShiftPageLeast ? visible / 2 : 1);
      else
        StepCursorBar(Key == VK_RIGHT);
      break;
    }
    case VK_UP:
    case VK_DOWN:
      if (TickBrowse && Panel1->Visible)
        ScrollTickGrid(Key);
      else
        ZoomKey(Key == VK_UP);
      break;
    case VK_DELETE: DeleteKey(); break;
    default: break;
  }
  Key = 0;
}

// Page Up and Page Down only showed the instrument on the quote board while
// the key was held: the chart follows now, once.
void TTechForm::FormKeyUp(TObject *, WORD &Key, TShiftState) {
  if (!DrawGrid1->Visible && (Key == VK_PRIOR || Key == VK_NEXT)) ReloadSteppedInstrument();
  Key = 0;
}

// ------------------------------------------------------------------ geometry of the keys

bool TTechForm::KeyMovesBlocked() const { return DividerDrag != 0 || AxisDrag || TimeAxisCount == 0; }

int TTechForm::KeyVisibleBars() const { return static_cast<int>(PlotWidth() / BarPitchAt(ZoomLevel)); }

int32_t TTechForm::KeyAutoFirst() const {
  const auto fit = static_cast<int64_t>(PlotWidth() * 0.93 / BarPitchAt(ZoomLevel));
  return static_cast<int32_t>(std::max<int64_t>(static_cast<int64_t>(TimeAxisCount) - fit, 0));
}

// Where the pointer goes for a bar: its centre column, at its close on the
// main pane's scale (the main output in an arbitrage chart); the pointer's
// height when the chart has no bar at that time.
POINT TTechForm::BarPoint(int position) const {
  POINT p{BarCentreX(position), MouseY};
  if (position < 0 || static_cast<uint32_t>(position) >= TimeAxisCount) return p;
  const uint32_t time = TimeAxis[position];
  double value = 0;
  if (IsArbitrage()) {
    uint32_t legCount = 0;
    const KLineRecord *leg = Overlays->AgentRecords(legCount);
    const uint32_t at = leg != nullptr ? FindBarByTime(leg, legCount, time) : kNoBar;
    const CZkIndex *main = PaneIndex[0];
    if (at == kNoBar || main == nullptr || main->variables == nullptr) return p;
    value = main->variables->GetValue(at);
  } else {
    const uint32_t at = Bars != nullptr ? FindBarByTime(Bars, BarCount, time) : kNoBar;
    if (at == kNoBar) return p;
    const double divisor = NameRecord != nullptr && NameRecord->priceDivisor != 0 ? NameRecord->priceDivisor : 1;
    value = Bars[at].close / divisor;
  }
  const RECT &pane = PaneRect[0];
  const double min = PaneRange[0][0];
  const double max = PaneRange[0][1];
  const int bottom = pane.bottom - kPaneBottomMargin;
  const double scale = max > min ? (bottom - pane.top - kPaneTitleHeight) / (max - min) : 0;
  const double offset = std::clamp((value - min) * scale, -1e6, 1e6);
  p.y = bottom - static_cast<int>(offset);
  return p;
}

POINT TTechForm::PointerInClient() const {
  POINT p{0, 0};
  GetCursorPos(&p);
  ::ScreenToClient(Handle, &p);
  return p;
}

// The system pointer and the cross-hair go to the point together.
void TTechForm::MovePointerTo(POINT point) {
  POINT screen = point;
  ::ClientToScreen(Handle, &screen);
  SetCursorPos(screen.x, screen.y);
  FormMouseMove(nullptr, TShiftState(), point.x, point.y);
}

// ------------------------------------------------------------------ bar list, Enter, Esc

void TTechForm::LeaveBarList() {
  Attr.ModeFlags &= ~techfm_keys::kBarListPage;
  DrawGrid1->Visible = false;
  DrawGrid1->RowCount = 2;
  SetFocus();
  PaintTechChart();
  RedrawScreen(true);
  if (ChartCmdBox != nullptr) ShowWindow(ChartCmdBox->GetHandle(), SW_SHOW);
}

void TTechForm::CursorBarOff() {
  if (CursorBarOn) DrawCrossHair(static_cast<HDC>(nullptr));
  CursorBarOn = false;
  CursorBar = -1;
  DrawPaneTitles(nullptr, true);
}

// A day bar under the pointer opens the pane's intraday chart of that day;
// otherwise Enter cycles to the quote table, or acts as a double click when
// the cycle is switched off.
void TTechForm::EnterKey() {
  const bool dragging = DividerDrag != 0 || AxisDrag;
  if (CursorBarOn && !dragging && TimeAxisCount != 0 && techfm_keys::DayBased(Attr.Period)) {
    const int k = PositionAt(PointerInClient().x);
    if (k >= 0 && Page != nullptr)
      PostMessageA(Page->PageWindow(), kMsgPaneMinuteChart, TimeAxis[k], reinterpret_cast<LPARAM>(this));
    return;
  }
  if ((Attr.Property & techfm_keys::kEnterNoCycle) == 0) {
    RepfmClick(nullptr);
    return;
  }
  if (dragging || TimeAxisCount == 0) return;
  const POINT p = PointerInClient();
  DoubleClickAt(p.x, p.y);
}

void TTechForm::EscapeKey() {
  if (Panel2->Visible) {
    CursorBarOff();
    Panel2->Visible = false;
    SetFocus();
    return;
  }
  if (Overlays != nullptr) {
    if (IsArbitrage())
      CancelArbitrage();
    else
      RemoveOverlays();
    PaintTechChart();
    RedrawScreen(true);
    techfm_keys::PostToMainWindow(kMsgRebuildSubscription, 0, 0);
    return;
  }
  PostToPageContainer(kMsgPaneBack);
}

// ------------------------------------------------------------------ instruments

void TTechForm::StepInstrument(bool next) {
  STKPTR target = Attr.Instrument;
  const BrowseList *list = BrowseListTable::Instance().Find(BrowseListRef);
  if (list != nullptr && list->Count() > 0) {
    const int32_t count = list->Count();
    const int32_t position = std::clamp(BrowsePos, 0, count - 1);
    BrowsePos = next ? (position + 1) % count : (position + count - 1) % count;
    target = list->Items()[static_cast<size_t>(BrowsePos)];
  } else {
    target = next ? NextInBlock(Attr.CurrentBlock, Attr.Instrument) : PrevInBlock(Attr.CurrentBlock, Attr.Instrument);
    if (target == Attr.Instrument) {
      const TMarketData *store = GetMarketData(Attr.Instrument.market);
      target = next ? NextInstrument(Attr.Instrument, store) : PrevInstrument(Attr.Instrument, store);
    }
  }
  Attr.Instrument = target;
  MainFrameServices *host = GetMainFrameServices();
  if (IsActive && host != nullptr) host->SetOrderPanelFromQuote(target, 1);
  PaintQuoteBoard();
  SetFocus();
}

void TTechForm::ReloadSteppedInstrument() {
  LoadExRights();
  AttachSeries(0, true);
  LoadSeries(true, true, 0);
  RecalcIndicators(nullptr, false);
  PaintTechChart();
  RedrawScreen(true);
  ResetSidePanel();
  MsgPagePaint(nullptr);
  MainFrameServices *host = GetMainFrameServices();
  if (host == nullptr) return;
  SendMessageA(host->MainWindow(), kMsgLinkedInstrument, 0, reinterpret_cast<LPARAM>(this));
  PostMessageA(host->MainWindow(), kMsgRebuildSubscription, 0, 0);
}

// ------------------------------------------------------------------ Home and End

void TTechForm::CursorToEdge(bool end) {
  if (KeyMovesBlocked() || !CursorBarOn) return;
  const int visible = KeyVisibleBars();
  if (visible <= 0) return;
  const auto first = static_cast<int64_t>(FirstVisibleBar());
  const int64_t last = std::min<int64_t>(first + visible, TimeAxisCount) - 1;
  const POINT p = BarPoint(static_cast<int>(end ? last : first));
  CursorBar = -1;
  MovePointerTo(p);
  if (CursorIndex == kCursorArrow) CursorIndex = techfm_keys::kKeyboardShape;
}

void TTechForm::ScrollToEdge(bool end) {
  if (KeyMovesBlocked() || !CursorBarOn) return;
  FirstBar = end ? -1 : 0;
  PaintTechChart();
  RedrawScreen(true);
}

// ------------------------------------------------------------------ Left and Right

// Paging left near the start of the data asks the agent for older bars
// first; paging right back to the automatic placement follows new bars
// again.
void TTechForm::PageBars(bool right, int step) {
  if (KeyMovesBlocked()) return;
  const int32_t automatic = KeyAutoFirst();
  if (FirstBar == -1) FirstBar = automatic;
  if (right) {
    FirstBar += step;
    if (FirstBar >= automatic) FirstBar = -1;
  } else {
    if (FirstBar < step) {
      LoadSeries(false, false, 1);
      RecalcIndicators(nullptr, false);
    }
    if (FirstBar >= static_cast<int64_t>(TimeAxisCount))
      FirstBar = -1;
    else
      FirstBar = FirstBar - step > 0 ? FirstBar - step : 0;
  }
  PaintTechChart();
  RedrawScreen(true);
}

// One bar left or right, scrolling the chart when the cursor bar leaves the
// visible bars. The bar's number is kept aside while the chart repaints:
// a repaint takes the cursor bar from the pointer's old place.
void TTechForm::StepCursorBar(bool right) {
  if (KeyMovesBlocked() || KeyVisibleBars() <= 0) return;
  const int32_t length = static_cast<int32_t>(TimeAxisCount);
  int32_t bar = CursorBar;
  bool scrolled = false;
  if (!right && bar == 0) return;
  if (right && bar == length - 1) {
    if (FirstBar == -1) return;
    FirstBar = -1;
    scrolled = true;
  } else {
    const auto first = static_cast<int32_t>(FirstVisibleBar());
    const int32_t visible = KeyVisibleBars();
    if (bar < first || bar > first + visible - 1) {
      bar = std::min(first + visible, length) - 1;
    } else {
      bar += right ? 1 : -1;
      if (bar < first) {
        FirstBar = bar;
        scrolled = true;
      } else if (bar >= first + visible) {
        FirstBar = bar - visible + 1;
        scrolled = true;
      }
    }
  }
  if (scrolled) {
    PaintTechChart();
    RedrawScreen(true);
  }
  POINT p = BarPoint(bar);
  if (!scrolled && p.x == MouseX) {
    // Several bars share this pixel column: step on to the next column.
    int k = PositionAt(p.x + (right ? 1 : -1));
    if (k < 0 || k > length - 1) k = length - 1;
    if (k == bar && right && k < length - 1) ++k;
    if (k == bar && !right && k > 0) --k;
    bar = k;
    p = BarPoint(bar);
  }
  if (!CursorBarOn) DoubleClickAt(p.x, p.y);
  if (CursorIndex == kCursorArrow) CursorIndex = techfm_keys::kKeyboardShape;
  CursorBar = -1;
  MovePointerTo(p);
}

// ------------------------------------------------------------------ Up and Down

void TTechForm::ZoomKey(bool in) {
  if (TimeAxisCount == 0) return;
  if (in) {
    if (ZoomLevel >= techfm_keys::kMaxZoom) return;
    ++ZoomLevel;
  } else {
    if (ZoomLevel <= 0) return;
    --ZoomLevel;
    const auto fit = static_cast<int64_t>(PlotWidth() * 0.93 / BarPitchAt(ZoomLevel));
    if (fit > static_cast<int64_t>(TimeAxisCount)) {
      // Everything fits: back to the automatic placement, with older bars
      // asked for to fill the room.
      LoadSeries(false, true, 1);
      RecalcIndicators(nullptr, false);
    }
    if (FirstBar != -1 && FirstBar >= std::max<int64_t>(static_cast<int64_t>(TimeAxisCount) - fit, 0)) FirstBar = -1;
  }
  PaintTechChart();
  RedrawScreen(true);
}

// ------------------------------------------------------------------ Delete

// The drawing under the pointer, a selected overlay, the arbitrage leg, a
// chained indicator or a sub pane: the first that applies goes.
void TTechForm::DeleteKey() {
  if (DeleteLineUnderPointer() || DeleteSelectedOverlay()) return;
  CZkIndex *main = PaneIndex[0];
  if (main != nullptr && main->selected != 0) {
    if (!IsArbitrage()) return;
    CancelArbitrage();
    techfm_keys::PostToMainWindow(kMsgRebuildSubscription, 0, 0);
    PaintTechChart();
    RedrawScreen(true);
    return;
  }
  if (DeleteSelectedMainChained()) return;
  DeleteSelectedSubIndex();
}

bool TTechForm::DeleteLineUnderPointer() {
  if (CursorIndex != techfm_keys::kAnchorShape && CursorIndex != techfm_keys::kCarryShape) return false;
  uint32_t hit = 0;
  while (hit < LineCount && Lines[hit]->HitTest(MouseX, MouseY) < 0) ++hit;
  if (hit >= LineCount) return false;
  delete Lines[hit];
  for (uint32_t i = hit; i + 1 < LineCount; ++i) Lines[i] = Lines[i + 1];
  Lines[--LineCount] = nullptr;
  SelectedLine = LineCount;
  AppendLineRecords();
  LineEditState = 0;
  CursorIndex = kCursorArrow;
  SetCursor(Cursors[kCursorArrow]);
  RedrawScreen(true);
  return true;
}

bool TTechForm::DeleteSelectedOverlay() {
  if (!HasRealOverlays()) return false;
  COverlappedStock **link = &Overlays;
  while (*link != nullptr && ((*link)->Index == nullptr || (*link)->Index->selected == 0)) link = &(*link)->Next;
  COverlappedStock *gone = *link;
  if (gone == nullptr) return false;
  *link = gone->Next;
  gone->Next = nullptr;
  gone->ReleaseAgents(reinterpret_cast<HWND>(AgentSubscriber()));
  delete gone;
  ColorOverlays();
  const uint32_t time = TimeAxisCount != 0 ? TimeAxis[std::min(FirstVisibleBar(), TimeAxisCount - 1)] : 0;
  BuildTimeAxis();
  KeepFirstBarAfterAxisChange(time);
  techfm_keys::PostToMainWindow(kMsgRebuildSubscription, 0, 0);
  PaintTechChart();
  RedrawScreen(true);
  return true;
}

// FirstBar at the bar of the kept time again; the automatic placement when
// that time is gone or lies at or after it.
void TTechForm::KeepFirstBarAfterAxisChange(uint32_t time) {
  FirstBar = -1;
  CursorBar = -1;
  if (time == 0 || TimeAxisCount == 0) return;
  const uint32_t at = FindAxisPosition(TimeAxis, TimeAxisCount, time);
  if (at < TimeAxisCount && at < FirstVisibleBar()) FirstBar = static_cast<int32_t>(at);
}

bool TTechForm::DeleteSelectedMainChained() {
  CZkIndex *main = PaneIndex[0];
  CZkIndex *before = techfm_keys::BeforeSelected(main);
  if (before == nullptr) return false;
  const bool maOnK = techfm_keys::SameName(before->next->name, "MA") && techfm_keys::SameName(main->name, "K");
  techfm_keys::DropChained(before);
  if (maOnK) {
    MaOnK = 0;
    ConfigureMgr::Instance()->SetInt(techfm_keys::kClrFontIni, "Parameter", "MaOnK", 0);
  }
  AssignDefaultChainColors(main);
  PaintTechChart();
  RedrawScreen(true);
  return true;
}

bool TTechForm::DeleteSelectedSubIndex() {
  for (int pane = 1; pane < PaneCount(); ++pane) {
    CZkIndex *head = PaneIndex[pane];
    if (head == nullptr) continue;
    if (CZkIndex *before = techfm_keys::BeforeSelected(head)) {
      techfm_keys::DropChained(before);
      AssignDefaultChainColors(head);
      PaintTechChart();
      RedrawScreen(true);
      return true;
    }
    if (head->selected == 0) continue;
    if (MessageBoxA(Handle, "删除副图？  ", "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES)
      DeleteSubPane(pane);
    return true;
  }
  return false;
}

// The pane's height goes to the main pane; the later panes move up one slot
// with their indicators and drawings. The drawings are saved after the
// move, so that each keeps the name of its own pane's indicator.
void TTechForm::DeleteSubPane(int pane) {
  const int count = PaneCount();
  DeletePaneLines(pane);
  delete PaneIndex[pane];
  const int height = PaneRect[pane].bottom - PaneRect[pane].top;
  PaneRect[0].bottom += height;
  for (int p = 1; p < pane; ++p) {
    PaneRect[p].top += height;
    PaneRect[p].bottom += height;
  }
  for (int p = pane; p + 1 < count; ++p) {
    PaneRect[p] = PaneRect[p + 1];
    PaneRange[p][0] = PaneRange[p + 1][0];
    PaneRange[p][1] = PaneRange[p + 1][1];
    PaneIndex[p] = PaneIndex[p + 1];
    std::memcpy(Attr.PaneIndicators[p], Attr.PaneIndicators[p + 1], sizeof Attr.PaneIndicators[p]);
  }
  PaneIndex[count - 1] = nullptr;
  PaneRect[count - 1] = RECT{0, 0, 0, 0};
  PaneRange[count - 1][0] = PaneRange[count - 1][1] = 0;
  std::memset(Attr.PaneIndicators[count - 1], 0, sizeof Attr.PaneIndicators[count - 1]);
  Attr.PaneCount = count - 1;
  ActivePane = std::min(ActivePane, count - 2);
  SyncPaneRatios();
  CheckLayoutItem(count - 1);
  AppendLineRecords();
  PaintTechChart();
  RedrawScreen(true);
}

// ------------------------------------------------------------------ the key router's page commands

void TTechForm::SwitchSidePage(int command) {
  switch (command) {
    case 28:
    case 29:
      if (Panel2->Visible) {
        CursorBarOff();
        Panel2->Visible = false;
      }
      Attr.ModeFlags |= techfm_keys::kBarListPage;
      DrawGrid1->RowCount = static_cast<int>(BarCount) + 1;
      DrawGrid1->Visible = true;
      DrawGrid1->Row = static_cast<int>(BarCount);
      DrawGrid1->Invalidate();
      DrawGrid1->SetFocus();
      if (ChartCmdBox != nullptr) ShowWindow(ChartCmdBox->GetHandle(), SW_HIDE);
      break;
    case 77:
    case 78: PrevSubChartIndex(); break;
    case 79:
    case 80: NextSubChartIndex(); break;
    default: break;
  }
}

void TTechForm::PrevSubChartIndex() { ApplySubChartFormula(false); }

void TTechForm::NextSubChartIndex() { ApplySubChartFormula(true); }

// Walks the sub-chart formulas of the store, group by group, from the active
// pane's indicator to the one before or after it (wrapping round).
void TTechForm::ApplySubChartFormula(bool next) {
  if (PaneCount() < 2) return;
  const CZkIndex *active = ActivePane >= 0 && ActivePane < kTechPanes ? PaneIndex[ActivePane] : nullptr;
  char name[kIndicatorNameSize + 1] = {};
  if (active != nullptr) std::memcpy(name, active->name, kIndicatorNameSize);
  const CZkIndex *remembered = nullptr;  // previous: the last other formula seen
  const CZkIndex *firstOther = nullptr;  // next: the first other formula of the store
  bool passed = false;
  for (const CZkIndexGroup *group = GetZkIndexManager().groups; group != nullptr; group = group->next) {
    for (const CZkIndex *index = group->indexes; index != nullptr; index = index->next) {
      const uint32_t kind = index->flags & kIndexKindMask;
      if (kind == 1 || kind == 2) continue;
      const bool same = techfm_keys::SameName(index->name, name);
      if (!next) {
        if (same && remembered != nullptr) {
          techfm_keys::ApplyFormula(*this, *remembered);
          return;
        }
        if (!same) remembered = index;
        continue;
      }
      if (same) {
        passed = true;
        continue;
      }
      if (passed) {
        techfm_keys::ApplyFormula(*this, *index);
        return;
      }
      if (firstOther == nullptr) firstOther = index;
    }
  }
  const CZkIndex *chosen = next ? (passed ? firstOther : nullptr) : remembered;
  if (chosen != nullptr) techfm_keys::ApplyFormula(*this, *chosen);
}
