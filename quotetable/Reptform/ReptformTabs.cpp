// The block tabs: selecting or adding the tab of a block, the add, close
// and remove commands, bringing an instrument into view, adding the
// selected instrument to a block, and the painting and clicking of the tabs.
#include <cmath>
#include <cstring>
#include <string>

#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/Gbk.h"
#include "platform/user/MessageBox.h"
#include "quotetable/Reptform/Reptform.h"
#include "quotetable/TabColors/ReportTabColors.h"
#include "views/base/MainFrameServices.h"
#include "views/base/ViewEventCode.h"
#include "views/base/ViewFanOut.h"
#include "views/helpers/ViewFlags.h"

namespace reptform_tabs {

// The blockKind value that marks a sub-block: HeadBlock steps back over blocks of this kind, and
// TabCaption puts "^" before their names.
constexpr uint8_t kSubBlockKind = kSystemFileBlock;
// The configuration file number that FallBackToSystemBlock reads the SysBlocks list from.
constexpr uint8_t kSettingIni = 4;
// A space-separated list that is used when the setting is missing; only the name before the first
// space is ever used.
constexpr const char *kDefaultSysBlocks = "上海期货交易所 大连商品期交所 郑州商品期交所 中国金融期交所";
constexpr const char *kTooManyTabs = "最多只能同时显示 64 个板块。要添加板块，请先移除一些不使用的板块。  ";
constexpr const char *kMarketSuffix = "市场";
// TabsDrawItem paints at most this many bytes of a caption.
constexpr size_t kCaptionLimit = 32;
// When a "^" tab that is not selected is clicked with an offset above this, TabsLButtonDown first
// sets the index to -1, so that the following SelectTab always changes the index.
constexpr int kTriangleReach = 16;

// The head block of id: id itself, or the nearest block before it in the
// table whose kind is not a sub-block's.
int HeadBlock(int id) {
  // Ids outside the table come back unchanged. The walk stops at 0, so a sub-block at 0 is its own
  // head. Example: if blocks 3 to 5 are sub-blocks and block 2 is not, HeadBlock(5) is 2.
  if (id < 0 || id >= BlockTableCount) return id;
  int head = id;
  while (head > 0 && BlockTable[head].blockKind == kSubBlockKind) --head;
  return head;
}

// The name less a trailing "市场" that starts on a character boundary.
std::string WithoutMarketSuffix(const char *name) {
  const size_t n = std::strlen(name);
  const size_t cut = std::strlen(kMarketSuffix);
  size_t i = 0;
  while (i + cut < n) i += IsDBCSLeadByte(static_cast<BYTE>(name[i])) && i + 1 < n ? 2 : 1;
  // A name that is only the suffix (n == cut) skips the loop and becomes an empty string.
  if (i + cut == n && std::strcmp(name + i, kMarketSuffix) == 0) return std::string(name, i);
  return name;
}

// The text of an appended tab: the name less "市场", with "^" for a
// sub-block.
std::string TabCaption(const BlockRecord &block) {
  const std::string name = WithoutMarketSuffix(block.name);
  // The leading "^" is how TabsDrawItem and TabsLButtonDown recognise a sub-block tab.
  return block.blockKind == kSubBlockKind ? "^" + name : name;
}

bool Holds(const BlockRecord &block, const STKPTR &instrument) {
  // A member matches on market and index together. A block with no member array, or with a count
  // of 0 or less, holds nothing.
  if (block.members == nullptr) return false;
  for (int i = 0; i < block.count; ++i)
    if (block.members[i].market == instrument.market && block.members[i].index == instrument.index) return true;
  return false;
}

// Each channel of c1 less the truncated part t of its way to c0.
COLORREF Shade(COLORREF c1, COLORREF c0, double t) {
  COLORREF out = 0;
  // Shifts 0, 8 and 16 cover the three low bytes, so the top byte of the result is always 0.
  for (int shift = 0; shift <= 16; shift += 8) {
    const int a = static_cast<int>((c1 >> shift) & 0xFF);
    const int b = static_cast<int>((c0 >> shift) & 0xFF);
    // trunc rounds toward zero, so the step works in both directions. Example: a = 200, b = 100, t
    // = 0.25 gives 200 - 25 = 175; a = 100, b = 200 gives 100 - (-25) = 125.
    out |= static_cast<COLORREF>((a - static_cast<int>(std::trunc((a - b) * t))) & 0xFF) << shift;
  }
  return out;
}

void FillLine(HDC dc, int left, int right, int y, COLORREF colour) {
  // Each line creates and deletes its own brush, so no GDI object is kept between lines.
  HBRUSH brush = CreateSolidBrush(colour);
  const RECT line{left, y, right, y + 1};
  FillRect(dc, &line, brush);
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
}

// A vertical gradient from top to last (inclusive), c1 at the top and c0
// at the last line.
void Gradient(HDC dc, int left, int right, int top, int last, COLORREF c1, COLORREF c0) {
  const int span = last - top;
  for (int y = top; y <= last; ++y) {
    // With top = 0 and last = 4, t runs 0, 0.25, 0.5, 0.75, 1, so the last line is exactly c0.
    // When top == last, t stays 0 and only c1 is drawn; when last < top, nothing is drawn.
    const double t = span > 0 ? static_cast<double>(y - top) / span : 0.0;
    FillLine(dc, left, right, y, Shade(c1, c0, t));
  }
}

// A column of 2k+1 pixels centred on cy.
void PixelColumn(HDC dc, int x, int cy, int k, COLORREF colour) {
  for (int y = cy - k; y <= cy + k; ++y) SetPixel(dc, x, y, colour);
}

// The small triangles: "^" at a sub-block tab's right end, the scroll
// arrows "<" and ">".
void UpTriangle(HDC dc, int right, int top, COLORREF colour) {
  // Rows top+9 to top+11 have widths 1, 3 and 5 and are centred on right - 6, so the point faces
  // up.
  for (int k = 0; k < 3; ++k)
    for (int x = right - 6 - k; x <= right - 6 + k; ++x) SetPixel(dc, x, top + 9 + k, colour);
}

void SideTriangle(HDC dc, const RECT &r, bool left, COLORREF colour) {
  const int cx = (r.left + r.right) / 2;
  const int cy = (r.top + r.bottom) / 2 - 1;
  const int dir = left ? 1 : -1;
  // With left set, the columns at cx-2 to cx+1 have heights 1, 3, 5 and 7, which makes "<".
  // Otherwise they run from cx+2 down to cx-1, which makes ">".
  for (int k = 0; k < 4; ++k) PixelColumn(dc, cx - 2 * dir + k * dir, cy, k, colour);
}

void CaptionText(HDC dc, const std::string &text, RECT r) {
  // The text is centred on one line and ends in an ellipsis when it is wider than r.
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

}  // namespace reptform_tabs

// MainHost is shared by every TReport; while it is null, N1Click and O1Click open no dialog.
QuoteTableHost *TReport::MainHost = nullptr;

// ---- Selecting and adding tabs ----------------------------------------------------

void TReport::SelectTab(int index) {
  // Only indexes at or past the count are refused, so SelectTab(-1) clears the selection.
  if (index >= Tabs->Tabs->Count) return;
  Tabs->TabIndex = index;
}

void TReport::SetTabEntry(int tab, int32_t blockId) {
  // TabBlockIds and Attr.Blocks are always written together so that they stay in step. Every
  // caller passes a tab below kReportMaxTabs.
  TabBlockIds[tab] = static_cast<uint16_t>(blockId);
  Attr.Blocks[tab] = static_cast<int16_t>(blockId);
}

// Returns 1 once the block's tab is selected. Returns 0 for an unknown id, or for a full set when
// replaceLast is 0.
int TReport::ShowBlockTab(uint16_t blockId, int replaceLast) {
  const BlockRecord *block = FindBlockById(blockId);
  if (block == nullptr) return 0;
  const int head = reptform_tabs::HeadBlock(blockId);
  for (int i = 0; i < TabCount(); ++i) {
    // Tabs are matched by their head block, so a sub-block takes over the tab of its group instead
    // of adding a new one.
    if (reptform_tabs::HeadBlock(TabBlockIds[i]) != head) continue;
    if (blockId != head) {
      // Only a sub-block rewrites the entry and caption. Asking for the head keeps whatever block
      // of the group the tab holds.
      SetTabEntry(i, blockId);
      if (i < Tabs->Tabs->Count) Tabs->Tabs->Strings[i] = std::string("^") + block->name;
      // Going through -1 makes the switch take place even when tab i is already selected.
      SelectTab(-1);
    }
    SelectTab(i);
    return 1;
  }
  if (TabCount() >= kReportMaxTabs) {
    if (replaceLast == 0) return 0;
    DropLastTab();
  }
  // The new tab takes the next slot, and its caption is appended to the tab control.
  const int slot = TabCount();
  SetTabEntry(slot, blockId);
  Attr.BlockCount = slot + 1;
  Tabs->Tabs->Add(reptform_tabs::TabCaption(*block));
  if (blockId != head) SelectTab(-1);
  SelectTab(slot);
  return 1;
}

// Makes room in a full tab set: the last tab goes and the first is shown.
void TReport::DropLastTab() {
  // Tab 0 is selected before the last caption is deleted, so the caption removed is never the
  // selected one.
  const int last = TabCount() - 1;
  Attr.BlockCount = last;
  SelectTab(-1);
  SelectTab(0);
  if (last < Tabs->Tabs->Count) Tabs->Tabs->Delete(last);
}

void TReport::N1Click(TObject *) {
  if (TabCount() >= kReportMaxTabs) {
    // Shown instead of the chooser when all kReportMaxTabs slots are in use.
    MessageBoxA(Handle, reptform_tabs::kTooManyTabs, "提示", MB_OK | MB_ICONINFORMATION);
    return;
  }
  std::unique_ptr<BlockChooser> chooser = MainHost != nullptr ? MainHost->OpenBlockChooser() : nullptr;
  if (!chooser) return;
  // Key routing is paused and the modal flag is set only while the chooser is open.
  KeyRouterPaused = ModalDialogOpen = true;
  chooser->ShowModal();
  KeyRouterPaused = ModalDialogOpen = false;
  if (chooser->Chosen()) ShowBlockTab(chooser->ChosenId(), 0);
}

// ---- Closing and removing tabs -----------------------------------------------------

void TReport::N3Click(TObject *) {
  // The last remaining tab can never be closed here.
  if (TabCount() < 2) return;
  const int i = FindTab(Attr.CurrentBlock);
  if (i < 0) return;
  RemoveTabEntry(i);
  if (i < Tabs->Tabs->Count) Tabs->Tabs->Delete(i);
  SelectTab(-1);
  // The tab before the closed one is selected, or the first tab when the first was closed.
  // Example: closing tab 3 of 5 selects tab 2.
  SelectTab(i > 0 ? i - 1 : 0);
}

int TReport::FindTab(int32_t blockId) const {
  // Returns the first tab holding the id, or -1 when none does.
  for (int i = 0; i < TabCount(); ++i)
    if (TabBlockIds[i] == blockId) return i;
  return -1;
}

void TReport::RemoveTabEntry(int tab) {
  const int n = TabCount();
  // Later entries shift down by one. Example: with n = 4 and tab = 1, entries 2 and 3 move to 1
  // and 2 and the count becomes 3. Captions are not touched.
  for (int k = tab; k + 1 < n; ++k) SetTabEntry(k, TabBlockIds[k + 1]);
  Attr.BlockCount = n - 1;
}

void TReport::RemoveBlockTab(uint16_t blockId) {
  // The three cases are: a background tab goes quietly, the shown tab closes as with the close
  // command, and a lone tab falls back to a system block.
  if (blockId != Attr.CurrentBlock) {
    RemoveBackgroundTab(FindTab(blockId));
  } else if (TabCount() > 1) {
    N3Click(nullptr);
  } else {
    FallBackToSystemBlock();
  }
}

// A tab that is not shown goes; the shown tab keeps its place in the set.
void TReport::RemoveBackgroundTab(int tab) {
  if (tab < 0) return;
  RemoveTabEntry(tab);
  // When the tab has no caption, only the entry is removed.
  if (tab >= Tabs->Tabs->Count) return;
  const int shown = Tabs->TabIndex;
  // OnChange is detached while the caption is deleted, so removing it switches no block. Example:
  // removing tab 2 while tab 4 is shown leaves tab 3 shown.
  auto onChange = std::move(Tabs->OnChange);
  Tabs->OnChange = nullptr;
  Tabs->Tabs->Delete(tab);
  if (tab < shown) Tabs->TabIndex = shown - 1;
  Tabs->OnChange = std::move(onChange);
  if (tab < CurrentTab) --CurrentTab;
}

// The only tab's block was deleted: the table shows the first system block
// of Setting.ini, or the block with id 0.
void TReport::FallBackToSystemBlock() {
  std::string names = ConfigureMgr::Instance()->GetString(reptform_tabs::kSettingIni, "Parameter", "SysBlocks",
                                                          reptform_tabs::kDefaultSysBlocks);
  // A value with no space keeps the whole string.
  names = names.substr(0, names.find(' '));
  const BlockRecord *found = FindBlockByName(names.c_str());
  const BlockRecord *block = found != nullptr ? found : FindBlockById(0);
  if (block == nullptr) {
    // When neither block exists, the grid is emptied instead.
    ClearRows();
    return;
  }
  SetTabEntry(0, block->blockId);
  Attr.BlockCount = 1;
  const std::string caption = reptform_tabs::TabCaption(*block);
  if (Tabs->Tabs->Count == 0) {
    Tabs->Tabs->Add(caption);
  } else {
    Tabs->Tabs->Strings[0] = caption;
  }
  while (Tabs->Tabs->Count > 1) Tabs->Tabs->Delete(Tabs->Tabs->Count - 1);
  if (Tabs->TabIndex != 0) {
    SelectTab(0);
  } else {
    bool allow = true;
    // When tab 0 is already selected, TabsChange is called directly so that the new block gets
    // loaded.
    TabsChange(nullptr, 0, allow);
  }
}

void TReport::ClearRows() {
  CurrentBlock = nullptr;
  RowCount = 0;
  // The grid keeps two rows, and no block is referenced.
  DrawGrid1->RowCount = 2;
  DrawGrid1->Invalidate();
}

// ---- Bringing an instrument into view ----------------------------------------------

void TReport::GotoInstrument(STKPTR instrument, bool) {
  if (Tabs->Tabs->Count < 1) return;
  // Searches in this order: the rows shown now, then another tab whose block holds the instrument,
  // then a new tab of its market block.
  const int row = FindInstrumentRow(instrument);
  if (row >= 0) {
    const int old = DrawGrid1->Row;
    SelectInstrumentRow(row);
    // The old row is passed along so that both it and the new selection get repainted.
    SelectRowRepaint(DrawGrid1->Row, old);
    return;
  }
  const int tab = FindTabHolding(instrument);
  if (tab >= 0) {
    ShowTabQuietly(tab);
  } else if (!AddMarketTab(instrument)) {
    return;
  }
  // The rows changed with the tab, so the instrument's row is looked up again.
  const int moved = FindInstrumentRow(instrument);
  if (moved >= 0) SelectInstrumentRow(moved);
}

void TReport::SelectInstrumentRow(int row) {
  // row indexes Rows; the grid row is offset by FixedRows. Attr.Instrument follows the selected
  // row.
  SelectGridRow(DrawGrid1->FixedRows + row);
  Attr.Instrument = STKPTR(static_cast<uint8_t>(Rows[row].market), Rows[row].index);
}

// The first tab other than the shown one whose block holds the instrument.
int TReport::FindTabHolding(const STKPTR &instrument) const {
  for (int i = 0; i < TabCount() && i < Tabs->Tabs->Count; ++i) {
    // The current block's tab is skipped only while some tab is selected.
    if (TabBlockIds[i] == Attr.CurrentBlock && Tabs->TabIndex >= 0) continue;
    const BlockRecord *block = FindBlockById(TabBlockIds[i]);
    if (block != nullptr && block->count > 0 && reptform_tabs::Holds(*block, instrument)) return i;
  }
  return -1;
}

// Selects a tab without the change event, then switches to it as the
// program does (no sub-block menu).
void TReport::ShowTabQuietly(int tab) {
  // OnChange is restored before TabsChange runs, and TabsChange is called with a null sender.
  auto onChange = std::move(Tabs->OnChange);
  Tabs->OnChange = nullptr;
  SelectTab(tab);
  Tabs->OnChange = std::move(onChange);
  bool allow = true;
  TabsChange(nullptr, tab, allow);
}

// A new tab of the instrument's market block (a full set gives up its last
// tab); false when that block does not exist.
bool TReport::AddMarketTab(const STKPTR &instrument) {
  if (TabCount() >= kReportMaxTabs) {
    Attr.BlockCount = TabCount() - 1;
    ShowTabQuietly(0);
    if (TabCount() < Tabs->Tabs->Count) Tabs->Tabs->Delete(TabCount());
  }
  // GetBlockId gives the id of the instrument's market block.
  const BlockRecord *block = FindBlockById(GetBlockId(instrument));
  if (block == nullptr) return false;
  const int slot = TabCount();
  SetTabEntry(slot, block->blockId);
  Attr.BlockCount = slot + 1;
  Tabs->Tabs->Add(reptform_tabs::TabCaption(*block));
  ShowTabQuietly(slot);
  return true;
}

// ---- Adding to a block ---------------------------------------------------------------

void TReport::AddSelectedToBlock(uint16_t blockId) {
  // Converts the grid row to a data row; fixed rows and rows past RowCount are ignored.
  const int r = DrawGrid1->Row - DrawGrid1->FixedRows;
  if (r < 0 || r >= RowCount) return;
  BlockRecord *block = FindBlockById(blockId);
  if (block == nullptr || block->members == nullptr) return;
  const BLKSTKPTR &row = Rows[r];
  const STKPTR instrument(static_cast<uint8_t>(row.market), row.index);
  // An instrument already in the block, or a block at kMaxBlockMembers, is left as it is. The
  // notice below is sent either way.
  if (!reptform_tabs::Holds(*block, instrument) && block->count < kMaxBlockMembers) {
    // The new member records its position as the old count.
    block->members[block->count] = BLKSTKPTR{row.market, row.kind, row.index, block->count, 0, 0};
    ++block->count;
    SaveUserBlocks();
  }
  if (Page != nullptr) NotifyReadyViews(*Page, kEventBlockChanged, instrument, blockId, 0);
}

void TReport::AddToUserBlock(TObject *Sender) {
  // The menu item's Tag holds the block id; a sender that is not a menu item is ignored.
  const auto *item = dynamic_cast<TMenuItem *>(Sender);
  if (item != nullptr) AddSelectedToBlock(static_cast<uint16_t>(item->Tag));
}

void TReport::O1Click(TObject *) {
  if (MainHost != nullptr) {
    KeyRouterPaused = ModalDialogOpen = true;
    const int result = MainHost->ShowQuoteOptionDialog(Attr.Instrument, Attr.Kind);
    KeyRouterPaused = ModalDialogOpen = false;
    const MainFrameServices *host = GetMainFrameServices();
    // Only result 1 tells the main window that the display options changed; the view repaints in
    // every case.
    if (result == 1 && host != nullptr) SendMessageA(host->MainWindow(), kMsgDisplayOptionsChanged, 0, 0);
  }
  Invalidate();
}

// ---- Painting and clicking the tabs ---------------------------------------------------

void TReport::ConnectTabEvents() {
  Tabs->Style = tsOwnerDraw;
  // The handlers capture this, so they call into this TReport for as long as Tabs keeps them.
  Tabs->OnDrawBackGround = [this](TObject *sender, HDC dc, RECT *r) { TabsDrawBackGround(sender, dc, r); };
  Tabs->OnDrawItem = [this](TObject *sender, HDC dc, RECT *r, const AnsiString &caption, bool selected, bool hot) {
    TabsDrawItem(sender, dc, r, caption, selected, hot);
  };
  Tabs->OnMeasureTab = [this](TObject *sender, int index, int &width) { TabsMeasureTab(sender, index, width); };
  Tabs->OnDrawTab = [this](TObject *sender, TCanvas *canvas, const RECT &r, int index, bool selected) {
    TabsDrawTab(sender, canvas, r, index, selected);
  };
  Tabs->OnLButtonDown = [this](TObject *sender, int item, int offset) {
    return TabsLButtonDown(sender, item, offset);
  };
}

void TReport::TabsDrawBackGround(TObject *, HDC dc, RECT *rect) {
  const ReportTabColors &c = QuoteTabColors;
  // bottom - 1 is passed because Gradient's last line is inclusive.
  reptform_tabs::Gradient(dc, rect->left, rect->right, rect->top, rect->bottom - 1, c.TabSetLight, c.TabSet);
}

void TReport::TabsMeasureTab(TObject *, int index, int &width) {
  // The width is 6 pixels per caption byte plus 24. Example: a 4-byte caption gets 48.
  width = 6 * static_cast<int>(Tabs->Tabs->Strings[index]().size()) + 24;
}

void TReport::TabsDrawTab(TObject *, TCanvas *, const RECT &, int, bool) {}

void TReport::TabsDrawItem(TObject *, HDC dc, RECT *rect, const AnsiString &caption, bool selected, bool hot) {
  const ReportTabColors &c = QuoteTabColors;
  const std::string text = caption.substr(0, reptform_tabs::kCaptionLimit);
  const bool arrow = text == "<" || text == ">";
  RECT r = *rect;
  COLORREF ink = c.TabSetCaption;
  if (selected || hot) {
    // The highlight stops 3 pixels above the bottom. Text tabs start one pixel further left than
    // arrows.
    reptform_tabs::Gradient(dc, arrow ? r.left : r.left - 1, r.right, r.top, r.bottom - 3, c.TabSetHotLight,
                            c.TabSetHot);
    ink = c.TabSetHotCaption;
  } else if (!arrow) {
    HPEN pen = CreatePen(PS_SOLID, 1, c.TabSetCol);
    HGDIOBJ oldPen = SelectObject(dc, reinterpret_cast<HGDIOBJ>(pen));
    // Unlit text tabs get a separator on their right edge, inset 6 pixels at the top and bottom.
    MoveToEx(dc, r.right - 1, r.top + 6, nullptr);
    LineTo(dc, r.right - 1, r.bottom - 6);
    SelectObject(dc, oldPen);
    DeleteObject(reinterpret_cast<HGDIOBJ>(pen));
  }
  const COLORREF oldInk = SetTextColor(dc, ink);
  if (!text.empty() && text[0] == '^') {
    // The text area loses 6 pixels, and the triangle is centred 6 pixels inside that new edge.
    r.right -= 6;
    reptform_tabs::CaptionText(dc, text.substr(1), r);
    reptform_tabs::UpTriangle(dc, r.right, r.top, ink);
  } else if (arrow) {
    reptform_tabs::SideTriangle(dc, r, text == "<", ink);
  } else {
    reptform_tabs::CaptionText(dc, text, r);
  }
  SetTextColor(dc, oldInk);
}

bool TReport::TabsLButtonDown(TObject *, int item, int offset) {
  Activate();
  // A click on the selected tab switches again only when its block has members and belongs to a
  // group of type kBlockTypeGroup.
  if (item == Tabs->TabIndex) {
    const BlockGroupRecord *group = CurrentBlock != nullptr ? FindBlockGroupById(CurrentBlock->groupId) : nullptr;
    if (group != nullptr && CurrentBlock->count > 0 && group->groupType == kBlockTypeGroup) {
      bool allow = true;
      TabsChange(Tabs, item, allow);
    }
    return true;
  }
  // The click always counts as handled, even when it falls outside every tab.
  if (item < 0 || item >= Tabs->Tabs->Count) return true;
  const std::string text = Tabs->Tabs->Strings[item];
  if (!text.empty() && text[0] == '^' && offset > reptform_tabs::kTriangleReach) SelectTab(-1);
  SelectTab(item);
  return true;
}
