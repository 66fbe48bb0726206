// The tab switch (the block's members become the rows, hidden codes are
// left out, the column set of the block is laid out and the view's
// instrument stays selected), the column layout and the header cells.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "core/env/ColorFont.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Menu.h"
#include "platform/user/Window.h"
#include "quotetable/ColumnSets.h"
#include "quotetable/ColumnValue.h"
#include "quotetable/HideCodes/HideCodes.h"
#include "quotetable/Reptform/Reptform.h"
#include "views/base/MainFrameServices.h"
#include "views/helpers/CellText.h"

namespace reptform_layout {

constexpr int kUserTitleSize = 126;    // 125 bytes and the NUL
constexpr int kMenuColumnItems = 16;
constexpr uint8_t kSubBlockKind = kSystemFileBlock;
constexpr uint8_t kUserTitleKind = 7;  // ..\cfg\usersetting.ini

COLORREF SchemeColor(int n) { return static_cast<COLORREF>(ColorTable[n - 1]); }

// The text extent of text in font (the DC's own font when null).
SIZE MeasureText(HDC dc, HFONT font, const char *text) {
  HGDIOBJ old = font != nullptr ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(font)) : nullptr;
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  if (font != nullptr) SelectObject(dc, old);
  return size;
}

// The user's title of a column (its key in section "MARKET"); empty for
// none.
std::string ReadUserTitle(const char *key) {
  char user[kUserTitleSize] = {};
  GetPrivateProfileStringA("MARKET", key, "", user, sizeof user,
                           ConfigureMgr::GetDefaultsReadPath(kUserTitleKind).c_str());
  return user;
}

}  // namespace reptform_layout

// A repaint asks for the user title of every header cell, and each read
// goes through the whole profile file; a view keeps the titles it painted
// for a second (a title written shows within it).
class reptform_layout::UserTitleMemo {
 public:
  const std::string &Title(const std::string &key) {
    Renew();
    auto it = titles_.find(key);
    if (it == titles_.end()) it = titles_.emplace(key, ReadUserTitle(key.c_str())).first;
    return it->second;
  }

 private:
  static constexpr DWORD kKeepMs = 1000;
  void Renew() {
    const DWORD now = GetTickCount();
    if (filled_ && now - since_ < kKeepMs) return;
    filled_ = true;
    since_ = now;
    titles_.clear();
  }
  bool filled_ = false;
  DWORD since_ = 0;
  std::map<std::string, std::string> titles_;
};

namespace reptform_layout {

// The column's title for its width: some sets show a shorter or a longer
// title than the column's own.
const char *WidthTitle(int set, uint8_t blockKind, int id) {
  if (blockKind == kIniBlock || blockKind == kUserBlock) {
    if (id == 2) return "昨收/昨结";
    if (id == 8) return "额/仓";
  }
  if (set == 12 || set == 13) {
    if (id == 2) return "昨收";
    if (id == 8) return "成交金额";
  }
  if (set == 7) {
    if (id == 27) return "均价";
    if (id == 30) return "订货差";
  }
  if ((set == 1 || set == 4 || set == 10) && id == 2) return "昨收";
  return id >= 0 && id < kColumnIdCount ? ReportColumnTitle[id] : "";
}

// The header text of a column in a market of market type 5.
const char *Type5Title(int id) {
  switch (id) {
    case 2: return "前均";
    case 6: return "现价";
    case 24: return "现量";
    case 27: return "均价";
    case 30: return "订货差";
    case 59: return "订货量";
    default: return nullptr;
  }
}

}  // namespace reptform_layout

// ---- The tab switch -----------------------------------------------------------

void TReport::TabsChange(TObject *Sender, int NewTab, bool &AllowChange) {
  if (NewTab < 0) return;
  BlockRecord *block = NewTab < kReportMaxTabs ? FindBlockById(TabBlockIds[NewTab]) : nullptr;
  if (block == nullptr || block->members == nullptr) {
    AllowChange = false;
    return;
  }
  if (!TakeTabBlock(block, Sender != nullptr, NewTab)) {
    AllowChange = false;
    return;
  }
  Tabs->SelectedColor = clBtnFace;
  ++RankingRequestSeq;
  CurrentTab = NewTab;
  ApplyColumnLayout();
  LoadRowsOfBlock(*CurrentBlock);
  if (CurrentBlock->blockKind < kUserBlock) DropHiddenCodes(*CurrentBlock);
  const int row = std::max(FindInstrumentRow(Attr.Instrument), 0);
  SelectLoadedRow(row);
  // The grid takes the focus; a user's switch in the active pane hands the
  // instrument to the order panel.
  if (DrawGrid1->HandleAllocated() && IsWindowVisible(DrawGrid1->Handle)) DrawGrid1->SetFocus();
  TakeSelectedInstrument(Sender != nullptr);
  UpdateVertScroll();
  UpdateHorzScroll();
  if (Ready) {
    SortRows(Sender != nullptr);
    const MainFrameServices *host = GetMainFrameServices();
    if (host != nullptr) PostMessageA(host->MainWindow(), kMsgRebuildSubscription, 0, 0);
  }
  DrawGrid1->Invalidate();
}

// The block a switch shows: the tab's own, or for a user's switch to a tab
// of a market group the sub-block picked from the group's menu. False when
// the menu was closed without a choice.
bool TReport::TakeTabBlock(BlockRecord *block, bool byUser, int tab) {
  const BlockGroupRecord *group = FindBlockGroupById(block->groupId);
  const bool marketGroup = group != nullptr && group->groupType == kBlockTypeGroup;
  if (!byUser || !marketGroup || (Tabs->TabIndex < 0 && block->blockKind != kIniBlock) ||
      !HasSubBlocks(*group)) {
    CurrentBlock = block;
    Attr.CurrentBlock = block->blockId;
    return true;
  }
  const int chosen = ChooseSubBlock(*group, tab);
  if (chosen <= 0) return false;
  BlockRecord *picked = FindBlockById(chosen);
  if (picked == nullptr) picked = FindBlockById(0);
  if (picked == nullptr || picked->members == nullptr) return false;
  TabBlockIds[tab] = static_cast<uint16_t>(chosen);
  Attr.Blocks[tab] = static_cast<int16_t>(chosen);
  Attr.CurrentBlock = chosen;
  CurrentBlock = picked;
  if (tab < Tabs->Tabs->Count) Tabs->Tabs->Strings[tab] = std::string("^") + picked->name;
  return true;
}

bool TReport::HasSubBlocks(const BlockGroupRecord &group) const {
  for (int i = 0; i < group.count; ++i) {
    const BlockRecord *b = FindBlockById(group.blocks[i]);
    if (b != nullptr && b->blockKind == reptform_layout::kSubBlockKind) return true;
  }
  return false;
}

// The group's sub-blocks as a menu at the tab's top-left corner, 16 to a
// column; the chosen block id, 0 for none.
int TReport::ChooseSubBlock(const BlockGroupRecord &group, int tab) {
  HMENU menu = CreatePopupMenu();
  int items = 0;
  for (int i = 0; i < group.count; ++i) {
    const BlockRecord *b = FindBlockById(group.blocks[i]);
    if (b == nullptr || b->blockKind != reptform_layout::kSubBlockKind) continue;
    UINT flags = MF_STRING;
    if (items > 0 && items % reptform_layout::kMenuColumnItems == 0) flags |= MF_MENUBARBREAK;
    if (b == CurrentBlock) flags |= MF_CHECKED;
    AppendMenuA(menu, flags, b->blockId, b->name);
    ++items;
  }
  RECT r{0, 0, 0, 0};
  Tabs->GetItemRect(tab, r);
  POINT at{r.left, r.top};
  ::ClientToScreen(Tabs->Handle, &at);
  const int chosen = SubBlockMenu ? SubBlockMenu(menu, at.x, at.y)
                                  : TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTBUTTON, at.x, at.y, Handle, nullptr);
  DestroyMenu(menu);
  return chosen;
}

std::function<int(HMENU menu, int x, int y)> TReport::SubBlockMenu;

void TReport::LoadRowsOfBlock(const BlockRecord &block) {
  RowCount = std::min<int32_t>(block.count, kReportMaxRows);
  for (int i = 0; i < RowCount; ++i) {
    Rows[i] = block.members[i];
    Rows[i].ChangeTick = 0;
    Rows[i].ChangeMask = 0;
  }
}

// Leaves out the rows whose code stands as a whole item in the block's
// list of HideCode.ini; the rows keep their order.
void TReport::DropHiddenCodes(const BlockRecord &block) {
  const std::string list = ReadHiddenCodes(block.name);
  if (list.empty()) return;
  int kept = 0;
  for (int i = 0; i < RowCount; ++i) {
    const StkNameRecord *name = STKPTR(static_cast<uint8_t>(Rows[i].market), Rows[i].index).GetNameRecord();
    if (name != nullptr && HiddenCodeListed(list.c_str(), name->code)) continue;
    Rows[kept++] = Rows[i];
  }
  RowCount = kept;
}

int TReport::FindInstrumentRow(const STKPTR &instrument) const {
  for (int i = 0; i < RowCount; ++i)
    if (Rows[i].market == instrument.market && Rows[i].index == instrument.index) return i;
  return -1;
}

// Steps of a switch after the rows are in: grid rows, the selected row and
// the top row that shows it a third of the way down.
void TReport::SelectLoadedRow(int row) {
  const int fixedRows = DrawGrid1->FixedRows;
  DrawGrid1->RowCount = std::max(RowCount + 1, 2);
  if (DrawGrid1->ColCount > DrawGrid1->FixedCols) DrawGrid1->Col = DrawGrid1->FixedCols;
  SelectGridRow(fixedRows + row);
  int top = fixedRows;
  const int visible = DrawGrid1->VisibleRowCount;
  if (RowCount > visible) {
    top = std::max(DrawGrid1->Row - visible / 3, fixedRows);
    if (top + visible > fixedRows + RowCount) top = fixedRows + RowCount - visible;
  }
  DrawGrid1->TopRow = top;
}

void TReport::SelectGridRow(int gridRow) {
  if (gridRow < DrawGrid1->FixedRows || gridRow >= DrawGrid1->RowCount) return;
  const int h = DrawGrid1->DefaultRowHeight;
  const int old = DrawGrid1->Row;
  DrawGrid1->RowHeights[old] = h;
  DrawGrid1->Row = gridRow;
  DrawGrid1->RowHeights[gridRow] = static_cast<int>(static_cast<float>(h) * SelectedRowZoom);
}

// ---- The column layout ----------------------------------------------------------

void TReport::ApplyColumnLayout() {
  const TextMetrics m = MeasureFonts();
  if (CurrentBlock == nullptr || CurrentBlock->market >= GetMarketCount() || ReportColumnSets == nullptr) return;
  const int set = ColumnSetForBlock(CurrentBlock);
  const ColumnSetTable &t = *ReportColumnSets;
  const int count = std::clamp<int32_t>(t.count[set], 0, kMaxSetColumns);
  Attr.ColumnCount = count;
  DrawGrid1->ColCount = std::max(count, 1);
  for (int i = 0; i < count; ++i) {
    const int id = t.ids[set][i];
    Attr.Columns[i] = static_cast<uint8_t>(id);
    DrawGrid1->ColWidths[i] = ColumnWidth(m, set, id, t.widths[set][i]);
  }
  Attr.SortColumn = t.sortColumn[set];
  Attr.FixedColumns = t.fixed[set];
  DrawGrid1->FixedCols = std::clamp<int32_t>(t.fixed[set], 0, DrawGrid1->ColCount - 1);
  DrawGrid1->DefaultRowHeight = std::max({m.headerChar.cy, m.nameChar.cy, m.valueDigit.cy}) + 6;
}

TReport::TextMetrics TReport::MeasureFonts() const {
  TextMetrics m;
  HDC dc = CreateCompatibleDC(nullptr);
  m.headerChar = reptform_layout::MeasureText(dc, HeaderFont, "字");
  m.valueDigit = reptform_layout::MeasureText(dc, ValueFont, "8");
  m.nameChar = reptform_layout::MeasureText(dc, NameFont, "字");
  m.bidAskDigit = reptform_layout::MeasureText(dc, BidAskFont, "8");
  DeleteDC(dc);
  return m;
}

int TReport::ColumnWidth(const TextMetrics &m, int set, int id, int storedWidth) const {
  const int setWidth = UsableColumnDigits(storedWidth);
  const char *title = reptform_layout::WidthTitle(set, CurrentBlock->blockKind, id);
  const int titleWidth = ((static_cast<int>(std::strlen(title)) + 3) / 2) * m.headerChar.cx;
  int dataWidth = setWidth * m.valueDigit.cx;
  if (id == 1) {
    dataWidth = ((setWidth + 1) / 2) * m.nameChar.cx;
  } else if (id == 25 || id == 26 || id == 28 || id == 29) {
    dataWidth = setWidth * m.bidAskDigit.cx;
  }
  return std::max(titleWidth, dataWidth) + 6;
}

// ---- The header -------------------------------------------------------------------

std::string TReport::HeaderCellText(int gridColumn) const { return HeaderCellText(gridColumn, false); }

std::string TReport::HeaderCellText(int gridColumn, bool keptTitles) const {
  if (gridColumn < 0 || gridColumn >= Attr.ColumnCount) return "";
  const int id = Attr.Columns[gridColumn];
  const TMarketData *market = CurrentBlock != nullptr ? GetMarketData(CurrentBlock->market) : nullptr;
  const char *type5 = market != nullptr && market->info.type == 5 ? reptform_layout::Type5Title(id) : nullptr;
  std::string text = type5 != nullptr ? type5 : (id < kColumnIdCount ? ReportColumnTitle[id] : "");
  if (IsSortColumn(gridColumn)) text += SortDescending ? "↓" : "↑";
  char key[32];
  std::snprintf(key, sizeof key, "%u_%d", market != nullptr ? static_cast<unsigned>(market->marketCode) : 0u, id);
  if (keptTitles && !KeptUserTitles) KeptUserTitles = std::make_shared<reptform_layout::UserTitleMemo>();
  const std::string user = keptTitles ? KeptUserTitles->Title(key) : reptform_layout::ReadUserTitle(key);
  if (!user.empty()) text = user;
  return text;
}

// Sort column 0 is the block order: its header is marked as no other.
bool TReport::IsSortColumn(int gridColumn) const {
  return Attr.SortColumn != 0 && gridColumn >= 0 && gridColumn < Attr.ColumnCount &&
         Attr.Columns[gridColumn] == Attr.SortColumn;
}

void TReport::PaintHeaderCell(const RECT &rect, int gridColumn) {
  PaintHeaderCellOn(DrawGrid1->Canvas->Handle, rect, gridColumn);
}

void TReport::PaintHeaderCellOn(HDC dc, const RECT &rect, int gridColumn) {
  HGDIOBJ oldFont = HeaderFont != nullptr ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(HeaderFont)) : nullptr;
  const COLORREF oldColour = SetTextColor(dc, reptform_layout::SchemeColor(IsSortColumn(gridColumn) ? 23 : 22));
  DrawCellText(dc, rect, HeaderCellText(gridColumn, true).c_str(), 2, 0);
  if (GridLines) {
    MoveToEx(dc, rect.left, rect.bottom - 1, nullptr);
    LineTo(dc, rect.right - 1, rect.bottom - 1);
    LineTo(dc, rect.right - 1, rect.top - 1);
  }
  SetTextColor(dc, oldColour);
  if (HeaderFont != nullptr) SelectObject(dc, oldFont);
}
