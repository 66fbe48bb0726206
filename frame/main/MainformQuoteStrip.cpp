// The quote strip: a grid of square quote cells of one block at the right
// edge of the main window, with its splitter and pop-up menu; cells are
// sized from the scheme's fonts, repainted one by one as quotes come, and
// feed the order panel and open charts that can step through the block.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/base/WindowMessages.h"
#include "core/env/UtilData.h"
#include "frame/StateDump.h"
#include "frame/main/Mainform.h"
#include "frame/main/MainformViewHost.h"
#include "frame/strip/QuoteStripCells.h"
#include "market/blocks/BlockGroup.h"
#include "market/calendar/ReferMgr.h"
#include "market/store/NamePrices.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/user/Message.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "views/Editblock/EdtBlkChooser.h"
#include "views/records/BrowseListTable.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/RecordNames.h"
#include "views/records/ViewKinds.h"

namespace mainform_strip {

// Room kept free in the main window beside the strip: N110Click refuses a column count whose cells
// would come within this many pixels of the window's width.
constexpr int kWindowMargin = 30;
// The marker of a field with no number; Valid turns it into zero before a price is formatted, so a
// missing low, high or last shows as a zero price.
constexpr int32_t kNoNumber = static_cast<int32_t>(0x80000000u);

int32_t Valid(int32_t value) { return value == kNoNumber ? 0 : value; }

// The item is owned by owner and appended under parent; the tag carries the column count for the
// 显示列数 items and stays 0 for the others.
TMenuItem *AddItem(TComponent *owner, TMenuItem *parent, const char *name, const char *caption, int tag = 0) {
  auto *item = new TMenuItem(owner);
  item->Name = name;
  item->Caption = caption;
  item->Tag = tag;
  parent->Add(item);
  return item;
}

// A prefixed price text such as "L:" followed by the formatted low, using the instrument's divisor
// and decimals.
std::string Fixed(const char *prefix, int32_t price, uint32_t divisor, int decimals) {
  return prefix + FormatStripPrice(Valid(price), divisor, decimals);
}

// The reference manager converts the market's stamp to the displayed time of day; the 16-byte
// buffer holds the eight characters of HH:MM:SS and the terminator.
std::string QuoteTime(uint8_t market, PackedSecondStamp time) {
  const PackedSecondStamp shown = CReferMgr::Instance()->MarketToDisplayStampOfDay(market, time);
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", shown.Hour(), shown.Minute(), shown.Second());
  return text;
}

}  // namespace mainform_strip

void TMFrame::ConnectQuoteStrip() {
  using mainform_strip::AddItem;
  // The grid is made purely owner-drawn: no fixed cells, scroll bars, options, grid lines or
  // default painting, so every visible pixel comes from DrawGrid1DrawCell.
  DrawGrid1->BorderStyle = bsNone;
  DrawGrid1->FixedCols = 0;
  DrawGrid1->FixedRows = 0;
  DrawGrid1->ScrollBars = ssNone;
  DrawGrid1->DefaultDrawing = false;
  DrawGrid1->Options = TGridOptions();
  DrawGrid1->GridLineWidth = 0;
  // The draw state is dropped; PaintStripCellAt only needs the cell's place and rectangle.
  DrawGrid1->OnDrawCell = [this](TObject *, int column, int row, const RECT &rect, TGridDrawState) {
    DrawGrid1DrawCell(column, row, rect);
  };
  DrawGrid1->OnClick = [this](TObject *sender) { DrawGrid1Click(sender); };
  DrawGrid1->OnDblClick = [this](TObject *sender) { DrawGrid1DblClick(sender); };
  DrawGrid1->OnMouseDown = [this](TObject *, TMouseButton button, TShiftState, int x, int y) {
    DrawGrid1MouseDown(button, x, y);
  };
  Splitter1->OnMoved = [this](TObject *sender) { Splitter1Moved(sender); };

  // The pop-up menu is built here in code; the three column items share one handler, which reads
  // the count from each item's tag.
  PopupMenu3 = new TPopupMenu(this);
  PopupMenu3->Name = "PopupMenu3";
  PopupMenu3->OnPopup = [this](TObject *sender) { PopupMenu3Popup(sender); };
  TMenuItem *root = PopupMenu3->Items;
  N34 = AddItem(this, root, "N34", "选择商品(&B)");
  N34->OnClick = [this](TObject *sender) { N34Click(sender); };
  DispCol = AddItem(this, root, "DispCol", "显示列数(&V)");
  N110 = AddItem(this, DispCol, "N110", "1列(&1)", 1);
  N210 = AddItem(this, DispCol, "N210", "2列(&2)", 2);
  N310 = AddItem(this, DispCol, "N310", "3列(&3)", 3);
  for (TMenuItem *item : {N110, N210, N310}) item->OnClick = [this](TObject *sender) { N110Click(sender); };
  // A caption of "-" makes this item a separator line in the menu.
  AddItem(this, root, "N36", "-");
  N41 = AddItem(this, root, "N41", "关闭(&C)");
  N41->OnClick = [this](TObject *sender) { N41Click(sender); };
  Q1->OnClick = [this](TObject *sender) { Q1Click(sender); };
  Q1->Enabled = true;
}

// The cell size must be measured before the width is fitted, because SizeQuoteStrip multiplies the
// column count by the default column width.
void TMFrame::PlaceQuoteStrip() {
  LayoutQuoteStrip();
  SizeQuoteStrip(1);
}

void TMFrame::LayoutQuoteStrip() {
  // A fresh font set replaces any earlier one; the cell is measured on a memory device context
  // compatible with the screen, which is deleted straight after.
  StripFonts = std::make_shared<QuoteStripFonts>();
  HDC dc = CreateCompatibleDC(nullptr);
  const StripCellSize size = MeasureStripCell(dc, *StripFonts);
  DeleteDC(dc);
  DrawGrid1->DefaultColWidth = size.width;
  DrawGrid1->DefaultRowHeight = size.height;
}

// With flag 1 the column count stands and the width becomes columns times cell width; with any
// other flag the width, as the splitter left it, stands and the column count is derived from it,
// falling back to one column one cell wide when none fits. Either way the row count is then
// recomputed from the entry count, the height and whether a block is chosen.
void TMFrame::SizeQuoteStrip(int flag) {
  const int cellWidth = DrawGrid1->DefaultColWidth;
  if (flag == 1) {
    DrawGrid1->Width = cellWidth * DrawGrid1->ColCount;
  } else {
    int columns = StripColumnsForWidth(DrawGrid1->Width, cellWidth);
    if (columns <= 0) {
      columns = 1;
      DrawGrid1->Width = cellWidth;
    }
    DrawGrid1->ColCount = columns;
  }
  DrawGrid1->RowCount = StripRowCount(StripEntryCount(), DrawGrid1->ColCount, DrawGrid1->Height,
                                      DrawGrid1->DefaultRowHeight, QuoteStripBlockRecord != nullptr);
}

// No block counts as an empty strip, so every loop bounded by this count never reads members
// without a block.
int TMFrame::StripEntryCount() const { return QuoteStripBlockRecord != nullptr ? QuoteStripBlockRecord->count : 0; }

// An index outside the block yields a default STKPTR rather than reading past the members.
STKPTR TMFrame::StripEntry(int k) const {
  if (k < 0 || k >= StripEntryCount()) return STKPTR();
  const BLKSTKPTR &member = QuoteStripBlockRecord->members[k];
  return STKPTR(member.market, member.index);
}

// The cell's texts are formatted with the instrument's own divisor and decimals, and the price
// colour compares the last price with the previous settlement; false when the name or quote record
// is missing, in which case callers paint or list nothing for that entry.
bool TMFrame::ReadStripCell(int k, StripCellData &data) const {
  using namespace mainform_strip;
  const STKPTR entry = StripEntry(k);
  const StkNameRecord *name = entry.GetNameRecord();
  const StkQuoteRecord *quote = entry.GetQuote();
  if (name == nullptr || quote == nullptr) return false;
  const uint32_t divisor = PriceDivisor(name);
  const int decimals = PriceDecimals(name);
  // The name field need not be terminated, so at most its full size is copied.
  data.name.assign(name->name, strnlen(name->name, sizeof name->name));
  data.time = QuoteTime(entry.market, quote->time);
  data.price = FormatStripPrice(Valid(quote->last), divisor, decimals);
  data.decimals = decimals;
  data.priceColor = GetPriceColorIndex(quote->last, quote->preSettle);
  data.low = Fixed("L:", quote->low, divisor, decimals);
  data.high = Fixed("H:", quote->high, divisor, decimals);
  return true;
}

void TMFrame::DrawGrid1DrawCell(int column, int row, const RECT &rect) {
  PaintStripCellAt(DrawGrid1->Canvas->Handle, column, row, rect);
}

// Cells are numbered row by row: with 3 columns, row 1 column 2 is entry 5. Cells past the block's
// end stay blank, except the top-left one, which shows a hint: add instruments when a block is
// chosen but empty, or pick the content by right click when no block is chosen.
void TMFrame::PaintStripCellAt(HDC dc, int column, int row, const RECT &rect) {
  // Fonts are created here too, for a paint that arrives before LayoutQuoteStrip ran.
  if (StripFonts == nullptr) StripFonts = std::make_shared<QuoteStripFonts>();
  const int k = row * DrawGrid1->ColCount + column;
  const int n = StripEntryCount();
  if (QuoteStripBlockRecord != nullptr && k < n) {
    StripCellData data;
    if (ReadStripCell(k, data)) PaintStripCell(dc, rect, column, row, data, *StripFonts);
    return;
  }
  if (column != 0 || row != 0) return;
  PaintStripHint(dc, rect,
                 QuoteStripBlockRecord != nullptr ? "请向报价排板块中添加品种。"
                                                  : "点击鼠标右键，在弹出的菜单中指定窗口内容。");
}

// The first shown cell of the instrument is painted at once.
void TMFrame::RepaintStripInstrument(STKPTR instrument) {
  // Only the entries that fit on screen are searched, and columns is at least 1 so the division
  // and modulo below are defined; with no block, shown is 0 and members is never read.
  const int columns = std::max(1, static_cast<int>(DrawGrid1->ColCount));
  const int shown = std::min(columns * DrawGrid1->RowCount, StripEntryCount());
  for (int k = 0; k < shown; ++k) {
    const BLKSTKPTR &member = QuoteStripBlockRecord->members[k];
    if (member.market != instrument.market || member.index != instrument.index) continue;
    // The first matching entry is painted straight into the grid's window, without an
    // invalidation, and the search ends there whether or not painting was possible.
    if (!DrawGrid1->HandleAllocated()) return;
    const int width = DrawGrid1->DefaultColWidth;
    const int height = DrawGrid1->DefaultRowHeight;
    const int column = k % columns;
    const int row = k / columns;
    // The rectangle comes from the default cell sizes: column 2, row 1 with 100 by 80 cells spans
    // 200,80 to 300,160.
    const RECT cell{column * width, row * height, (column + 1) * width, (row + 1) * height};
    HDC dc = GetDC(DrawGrid1->Handle);
    if (dc == nullptr) return;
    PaintStripCellAt(dc, column, row, cell);
    ReleaseDC(DrawGrid1->Handle, dc);
    return;
  }
}

void TMFrame::DrawGrid1Click(TObject *) {
  // The selected cell in the same row-major order; a cell past the block's end sends nothing to
  // the order panel, but focus still goes back to the current page.
  const int k = DrawGrid1->Row * DrawGrid1->ColCount + DrawGrid1->Col;
  if (k < StripEntryCount()) SetOrderPanelFromQuote(StripEntry(k), 1);
  FocusCurrentPage();
}

// A chart of the cell's instrument that can step through the whole strip.
void TMFrame::DrawGrid1DblClick(TObject *) {
  const int k = DrawGrid1->Row * DrawGrid1->ColCount + DrawGrid1->Col;
  const int n = StripEntryCount();
  if (k >= n || !HandleAllocated()) return;
  // The trend view when MenuItem94 exists and is checked, else the K-line view.
  const uint16_t kind = MenuItem94 != nullptr && MenuItem94->Checked ? kViewTrend : kViewKLine;
  auto attr = std::make_unique<VIEW_ATTR_15>();
  DefaultViewAttr(kind, *attr);
  attr->Kind = kind;
  attr->Instrument = StripEntry(k);
  attr->CurrentBlock = QuoteStripBlock;
  // The whole block, not just the visible cells, becomes the chart's browse list, positioned at
  // the clicked entry so the chart can step to its neighbours.
  std::vector<STKPTR> items;
  items.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) items.push_back(StripEntry(i));
  attr->SetBrowseListRef(BrowseListTable::Instance().Create(std::move(items)));
  attr->SetBrowsePos(k);
  // The handler of the message takes the record over.
  SendMessageA(Handle, kMsgDataEvent, 0, reinterpret_cast<LPARAM>(attr.release()));
  FocusCurrentPage();
}

void TMFrame::DrawGrid1MouseDown(TMouseButton button, int x, int y) {
  // Only the right button opens the menu; the point is turned into screen coordinates when the
  // grid has a window, and used as it stands otherwise.
  if (button != mbRight) return;
  POINT at{x, y};
  if (DrawGrid1->HandleAllocated()) ::ClientToScreen(DrawGrid1->Handle, &at);
  PopupMenu3->Popup(at.x, at.y);
}

void TMFrame::Splitter1Moved(TObject *) {
  // The width stays where the splitter put it and the column count follows, so the subscription is
  // rebuilt for the cells that may now be shown.
  SizeQuoteStrip(0);
  BuildSubscription(true);
  DrawGrid1->Invalidate();
}

void TMFrame::PopupMenu3Popup(TObject *) {
  const int columns = DrawGrid1->ColCount;
  // Any count other than 2 or 3 marks the 1-column item.
  N110->Checked = columns != 2 && columns != 3;
  N210->Checked = columns == 2;
  N310->Checked = columns == 3;
}

void TMFrame::N34Click(TObject *) {
  const int32_t chosen = Views().ChooseStripBlock();
  // A negative id from the chooser means nothing was chosen.
  if (chosen >= 0) SetQuoteStripBlock(chosen);
}

// The block's name is kept at once, so that a reload or a deletion of
// blocks finds the strip's block again by it.
void TMFrame::SetQuoteStripBlock(int32_t blockId) {
  BlockRecord *block = FindBlockById(blockId);
  // An unknown id or the block already shown changes nothing, so nothing is saved, resized or
  // resubscribed.
  if (block == nullptr || blockId == QuoteStripBlock) return;
  QuoteStripBlockRecord = block;
  QuoteStripBlock = blockId;
  SaveQuoteStripBlock();
  SizeQuoteStrip(1);
  BuildSubscription(true);
  DrawGrid1->Invalidate();
}

void TMFrame::N110Click(TObject *Sender) {
  const auto *item = dynamic_cast<TMenuItem *>(Sender);
  if (item == nullptr) return;
  // With 120-pixel cells, 3 columns need 360 pixels: a 400-pixel window accepts them (360 < 370),
  // a 380-pixel one refuses (360 >= 350) and leaves the strip as it was.
  const int columns = static_cast<int>(item->Tag);
  if (columns * DrawGrid1->DefaultColWidth >= Width - mainform_strip::kWindowMargin) return;
  DrawGrid1->ColCount = columns;
  SizeQuoteStrip(1);
  BuildSubscription(true);
  DrawGrid1->Invalidate();
}

void TMFrame::N41Click(TObject *) {
  // Clearing Q1's check keeps the main menu in step, so a later Q1 click shows the strip again.
  Q1->Checked = false;
  DrawGrid1->Visible = false;
  Splitter1->Visible = false;
  BuildSubscription(true);
}

void TMFrame::Q1Click(TObject *) {
  Q1->Checked = !Q1->Checked;
  DrawGrid1->Visible = Q1->Checked;
  Splitter1->Visible = Q1->Checked;
  // When shown, the splitter is placed just left of the grid so it drags the strip's left edge.
  if (Q1->Checked) Splitter1->Left = DrawGrid1->Left - Splitter1->Width;
  SizeQuoteStrip(1);
  BuildSubscription(true);
}

// The strip's block and, when shown, its instruments in the cells shown.
void TMFrame::AppendQuoteStripState(std::string &out) const {
  // The strip line is always written; cell lines follow only while the grid is visible, and only
  // for entries whose records can be read.
  std::string name;
  if (QuoteStripBlockRecord != nullptr)
    name.assign(QuoteStripBlockRecord->name, strnlen(QuoteStripBlockRecord->name, sizeof QuoteStripBlockRecord->name));
  AppendStateLine(out, {"strip", DrawGrid1->Visible ? "1" : "0", std::to_string(QuoteStripBlock), name,
                        std::to_string(DrawGrid1->ColCount), std::to_string(DrawGrid1->RowCount)});
  if (!DrawGrid1->Visible) return;
  // At most the cells on screen: 2 columns by 3 rows of a 10-entry block list entries 0 to 5.
  const int shown = std::min(DrawGrid1->ColCount * DrawGrid1->RowCount, StripEntryCount());
  for (int k = 0; k < shown; ++k) {
    StripCellData data;
    if (!ReadStripCell(k, data)) continue;
    AppendStateLine(out, {"strip_cell", std::to_string(k), InstrumentText(StripEntry(k)), data.time, data.price,
                          data.low, data.high});
  }
}
