/*
 * A ranking view that shows nine ranked lists of one block in a 3 x 3 grid of InteSortChild
 * windows, all sharing the RankingPaintContext (font, row metrics and back bitmap) owned by
 * TInteSort. RequestRankings sends the first request of a chain through RankingRequests. Each
 * kMsgRankingReady reply names a result file: TakeRankingFile and LoadRankingFile load it into
 * book_, FillPanes copies the book's rows into up to two panes, and SendNextRequest continues
 * until NextRequest returns tag 0. FormResize derives the font, row height and rows per pane from
 * the client size and then places the panes. The cursor moves by keys or a pane click, and Enter
 * opens a chart.
 */
#include "views/Integsort/Integsort.h"

#include <algorithm>
#include <vector>

#include "core/base/FileIO.h"
#include "core/base/WindowMessages.h"
#include "core/env/ColorFont.h"
#include "market/blocks/BlockGroup.h"
#include "net/info/InfoReplies.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestOps.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/FileApi.h"
#include "platform/user/VirtualKeys.h"
#include "platform/user/Message.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "views/base/MainFrameServices.h"
#include "views/base/OpenViewRequest.h"
#include "views/base/ViewEventCode.h"
#include "views/base/ViewPage.h"
#include "views/cmdbox/MVCmdBox.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace {

// Indexed by pane number; PlacePanes puts pane i in column i % 3 and row i / 3.
constexpr const char *kPaneTitles[ranking::kPaneCount] = {
    "今日涨幅排名▲", "5分钟涨幅排名▲", "今日委比排名▲", "今日跌幅排名▼", "5分钟跌幅排名▼",
    "今日委比排名▼", "今日振幅排名▲", "今日量比排名▲", "今日总金额排名▲"};

// The kind blocks the view ranks, in the order the requests look at them.
struct ExchangeKind {
  int32_t marketCode;
  const char *kindName;
};
// Only these six kind blocks are ever requested; a view whose block is not among them sends no
// request.
constexpr ExchangeKind kExchangeKinds[] = {{1000, "SHSE2"}, {1000, "SHSE3"}, {1000, "SHSE8"},
                                           {1001, "SZSE2"}, {1001, "SZSE3"}, {1001, "SZSE10"}};

// The highest result file number the information client writes.
constexpr WPARAM kLastResultNumber = 32767;
// Result mode of the requests: the reply goes to the view's own window.
constexpr uint16_t kReplyToWindow = 2;

constexpr const char *kFontFace = "Arial";
constexpr int kFontWeight = 100;
constexpr const char *kMeasureText = "上证指数";

// ColorTable is read 1-based here: SchemeColour(17) reads ColorTable[16].
COLORREF SchemeColour(int n) { return static_cast<COLORREF>(ColorTable[n - 1]); }

bool IsExchangeBlock(int32_t id) {
  // A negative id is rejected before the loop, so it cannot match a kind block whose lookup also
  // came back negative.
  if (id < 0) return false;
  for (const ExchangeKind &k : kExchangeKinds)
    if (GetKindBlockId(k.marketCode, k.kindName) == id) return true;
  return false;
}

const BlockRecord *BlockWithEntries(int32_t id) {
  const BlockRecord *block = FindBlockById(id);
  // A block with no entries counts as missing, so callers keep the block they already rank.
  if (block == nullptr || block->members == nullptr || block->count == 0) return nullptr;
  return block;
}

int TextWidth(HDC dc, const std::string &text) {
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// A text too wide for its room is replaced by a single "*" rather than clipped.
std::string Fitted(HDC dc, std::string text, int room) { return TextWidth(dc, text) > room ? "*" : text; }

// With a pane 300 wide and names 60 wide, the remaining 240 split into 240 * 19 / 48 = 95 for the
// price and 240 * 29 / 48 = 145 for the value.
int PriceRoom(int width, int nameWidth) { return (width - nameWidth) * 19 / 48; }
int ValueRoom(int width, int nameWidth) { return (width - nameWidth) * 29 / 48; }

void DrawRight(HDC dc, const std::string &text, RECT rect, COLORREF colour) {
  SetTextColor(dc, colour);
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
}

void FillWith(HDC dc, const RECT &rect, COLORREF colour) {
  // A brush is created and deleted on every call, so no GDI object outlives the fill.
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(HGDI(brush));
}

void FrameWith(HDC dc, const RECT &rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FrameRect(dc, &rect, brush);
  DeleteObject(HGDI(brush));
}

// At most limit bytes of a file given in the program's path form.
bool ReadFileBytes(const char *path, size_t limit, std::vector<uint8_t> &bytes) {
  const int32_t file = FileOpen(path, "rb", 0);
  // FileOpen signals failure with a value of 0 or below.
  if (file <= 0) return false;
  bytes.resize(limit);
  // A limit of 0 skips the read, leaving an empty but successful result.
  const int32_t got = limit == 0 ? 0 : FileRead(file, bytes.data(), 1, limit);
  // A negative read count is treated as nothing read; the file is still closed and the call still
  // returns true.
  bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
  FileClose(file);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- the panes

InteSortChild::InteSortChild(RankingPaintContext &paint, TInteSort *owner, int index, const char *title)
    : PaintContext(paint), Title(title), Owner(owner), Index(index) {}

InteSortChild::~InteSortChild() { Destroy(); }

int InteSortChild::RowAt(int y) const {
  return ranking::RowAt(y, PaintContext.rowHeight, PaintContext.rowsPerPane);
}

LRESULT InteSortChild::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Paint covers the whole client from the bitmap, so skipping the erase avoids a flash of
      // background.
      return 1;
    case WM_SIZE:
      // The break lets the base window procedure see WM_SIZE as well.
      KeepBitmapLargeEnough();
      break;
    case WM_LBUTTONDOWN:
      LeftButtonDown(GET_Y_LPARAM(lParam));
      return 0;
    case WM_LBUTTONDBLCLK:
      // The double-click is posted to the owner as an Enter key, which MoveByKey turns into
      // OpenChart; the first click has already moved the cursor to the row.
      if (Owner->HandleAllocated()) PostMessageA(Owner->Handle, WM_KEYDOWN, VK_RETURN, 0);
      return 0;
    case WM_RBUTTONUP: {
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Converted to screen coordinates because Popup places the menu on the screen.
      ClientToScreen(m_hWnd, &at);
      Owner->ShowPopupMenu(at.x, at.y);
      return 0;
    }
    default:
      break;
  }
  return EWnd::WndProc(message, wParam, lParam);
}

// One bitmap serves all nine panes: it grows to the largest pane seen.
void InteSortChild::KeepBitmapLargeEnough() {
  const int width = static_cast<int>(ClientWidth());
  const int height = static_cast<int>(ClientHeight());
  RankingPaintContext &p = PaintContext;
  // The bitmap never shrinks: after a 150 x 100 pane, a 160 x 90 pane gets a new 160 x 100 bitmap.
  if (p.bitmap != nullptr && width <= p.bitmapWidth && height <= p.bitmapHeight) return;
  const int w = p.bitmap != nullptr ? std::max(width, p.bitmapWidth) : width;
  const int h = p.bitmap != nullptr ? std::max(height, p.bitmapHeight) : height;
  // A zero-sized window leaves the bitmap as it is.
  if (w <= 0 || h <= 0) return;
  HDC screen = GetDC();
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  ReleaseDC(screen);
  if (bitmap == nullptr) return;
  // The old bitmap is deleted only once the new one exists, so a failed creation keeps the old one
  // usable.
  if (p.bitmap != nullptr) DeleteObject(HGDI(p.bitmap));
  p.bitmap = bitmap;
  p.bitmapWidth = w;
  p.bitmapHeight = h;
}

void InteSortChild::LeftButtonDown(int y) {
  Owner->Activate();
  // The row is taken from the click even when it lies past the rows held.
  Cursor = RowAt(y);
  if (Owner->CurrentPane != Index) {
    // The pane that was current loses its cursor, so only one pane shows the frame.
    InteSortChild *old = Owner->Panes[Owner->CurrentPane];
    old->Cursor = -1;
    old->Redraw();
    Owner->CurrentPane = Index;
  }
  Redraw();
}

void InteSortChild::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  const int width = static_cast<int>(ClientWidth());
  const int height = static_cast<int>(ClientHeight());
  // Without a bitmap nothing is drawn, but EndPaint still validates the window.
  if (dc != nullptr && PaintContext.bitmap != nullptr && width > 0 && height > 0) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, HGDI(PaintContext.bitmap));
    // Each pane draws its full picture into the shared bitmap and copies it out straight away, so
    // sharing one bitmap works while paints run one at a time.
    Render(mem, width, height);
    BitBlt(dc, 0, 0, width, height, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  EndPaint(m_hWnd, &ps);
  // The view's command box lies over the top right pane.
  if (Index == 2 && Owner->CmdBox != nullptr) Owner->CmdBox->Redraw();
}

std::string InteSortChild::PriceCell(HDC dc, const ISCI &row, int width) const {
  return Fitted(dc, ranking::PriceText(row.price), PriceRoom(width, PaintContext.nameWidth));
}

std::string InteSortChild::ValueCell(HDC dc, const ISCI &row, int width) const {
  return Fitted(dc, ranking::ValueText(Index, row.value), ValueRoom(width, PaintContext.nameWidth));
}

void InteSortChild::Render(HDC dc, int width, int height) const {
  const RankingPaintContext &p = PaintContext;
  const COLORREF back = SchemeColour(17);
  // The inverse of the background is used for the frame, header line and title; for example a
  // background of 0x000000 gives 0xFFFFFF.
  const COLORREF inverse = back ^ 0xFFFFFF;
  FillWith(dc, RECT{0, 0, width, height}, back);
  FrameWith(dc, RECT{0, 0, width, height}, inverse);
  HPEN pen = CreatePen(PS_SOLID, 1, inverse);
  HGDIOBJ oldPen = SelectObject(dc, HGDI(pen));
  MoveToEx(dc, 0, p.rowHeight, nullptr);
  LineTo(dc, width, p.rowHeight);
  SelectObject(dc, oldPen);
  DeleteObject(HGDI(pen));

  // The font is selected only when it exists, and is restored after the rows.
  HGDIOBJ oldFont = p.font != nullptr ? SelectObject(dc, HGDI(p.font)) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, inverse);
  RECT titleRect{0, 0, width, p.rowHeight};
  DrawTextA(dc, Title.c_str(), static_cast<int>(Title.size()), &titleRect, DT_CENTER | DT_SINGLELINE | DT_VCENTER);

  const int priceRoom = PriceRoom(width, p.nameWidth);
  // No more than rowsPerPane rows are drawn, even when the pane holds more.
  const int shown = std::min(p.rowsPerPane, Rows.GetCount());
  for (int i = 0; i < shown; ++i) {
    const ISCI row = Rows.GetAt(i);
    // Row i sits one header band down plus 2: with rowHeight 15, row 0 spans 17 to 32.
    const int top = p.rowHeight * (i + 1) + 2;
    const int bottom = top + p.rowHeight;
    RECT nameRect{0, top, p.nameWidth, bottom};
    SetTextColor(dc, SchemeColour(47));
    // strnlen keeps the name within its array when it has no terminator.
    DrawTextA(dc, row.name, static_cast<int>(strnlen(row.name, sizeof row.name)), &nameRect,
              DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    DrawRight(dc, PriceCell(dc, row, width), RECT{p.nameWidth, top, p.nameWidth + priceRoom, bottom},
              SchemeColour(ranking::PriceColour(row.flags)));
    DrawRight(dc, ValueCell(dc, row, width), RECT{p.nameWidth + priceRoom, top, width - 4, bottom},
              SchemeColour(ranking::ValueColour(row.flags)));
  }
  if (oldFont != nullptr) SelectObject(dc, oldFont);

  if (Cursor != -1) {
    // The cursor frame uses the same top as its row and is drawn even over a row that holds no
    // data.
    const int top = p.rowHeight * (Cursor + 1) + 2;
    FrameWith(dc, RECT{2, top, width - 2, top + p.rowHeight - 1}, SchemeColour(26));
  }
}

// ---------------------------------------------------------------- the view

TInteSort::Requests &TInteSort::RankingRequests() {
  // One function-local static is shared by every view; callers check each member before use
  // because tests may replace them.
  static Requests requests{
      [] { return NormalClient != nullptr; },
      [](int tag, int column, int blockId, HWND window) {
        RequestSortData(tag, static_cast<uint32_t>(column), static_cast<uint16_t>(blockId), nullptr, window,
                        kReplyToWindow);
      }};
  return requests;
}

TInteSort::TInteSort(const PaneViewArgs &args) : TChildView(args.page, args.node, args.history, args.data, args.attr) {
  OpenAttr = VIEW_ATTR_15{};
  if (args.attr != nullptr) {
    // Given attributes are copied, otherwise the defaults of the ranking kind are taken, and the
    // kind is then forced either way.
    Attr = *args.attr;
  } else {
    DefaultViewAttr(kViewRanking, Attr);
  }
  Attr.Kind = kViewRanking;
  // Members are taken before the panes exist so that book_ is ready for the first reply.
  TakeMembers();
  BuildPopupMenu();
  OnResize = [this](TObject *sender) { FormResize(sender); };
  OnPaint = [this](TObject *sender) { FormPaint(sender); };
  OnKeyDown = [this](TObject *sender, WORD &key, TShiftState shift) { FormKeyDown(sender, key, shift); };
  OnClose = [this](TObject *sender, TCloseAction &action) { FormClose(sender, action); };
  // Reset before CreatePanes, as each pane binds to this context by reference.
  PaintContext = RankingPaintContext{};
  CreatePanes();
  if (CmdBox != nullptr) {
    CmdBox->UpdateColors();
    CmdBox->Redraw();
  }
}

TInteSort::~TInteSort() { ReleasePanes(); }

void TInteSort::TakeMembers() {
  const BlockRecord *block = BlockWithEntries(Attr.Blocks[0]);
  if (block == nullptr) return;
  book_.SetMembers(block->members, block->count);
}

void TInteSort::CreatePanes() {
  for (int i = 0; i < ranking::kPaneCount; ++i) {
    Panes[i] = new InteSortChild(PaintContext, this, i, kPaneTitles[i]);
    // Created at zero size; PlacePanes gives the panes their real places on the first resize.
    Panes[i]->Create(0, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, Handle);
  }
  CurrentPane = 0;
  // The cursor starts on the first row of the first pane.
  Panes[0]->Cursor = 0;
}

void TInteSort::BuildPopupMenu() {
  PopupMenu1 = new TPopupMenu(this);
  NISS1 = new TMenuItem(PopupMenu1);
  NISS1->Caption = "联动(&S)";
  NISS1->OnClick = [this](TObject *s) { NISS1Click(s); };
  PopupMenu1->Items->Add(NISS1);
  PopupMenu1->OnPopup = [this](TObject *s) { PopupMenu1Popup(s); };
  PopupMenu = PopupMenu1;
}

void TInteSort::ShowPopupMenu(int x, int y) {
  if (PopupMenu1 != nullptr) PopupMenu1->Popup(x, y);
}

// The check mark is refreshed from Linked each time the menu opens.
void TInteSort::PopupMenu1Popup(TObject *) { NISS1->Checked = Linked; }

void TInteSort::NISS1Click(TObject *) {
  Linked = !Linked;
  if (MainFrameServices *frame = GetMainFrameServices()) frame->UncheckLinkItem();
}

void TInteSort::ReleasePanes() {
  for (InteSortChild *&pane : Panes) {
    // Panes are deleted before the font and bitmap they paint with.
    delete pane;
    pane = nullptr;
  }
  if (PaintContext.font != nullptr) DeleteObject(HGDI(PaintContext.font));
  if (PaintContext.bitmap != nullptr) DeleteObject(HGDI(PaintContext.bitmap));
  // Resetting the context makes a second call, FormClose followed by the destructor, find only
  // nulls and delete nothing twice.
  PaintContext = RankingPaintContext{};
}

// ---------------------------------------------------------------- events

int32_t TInteSort::NotifyEvent(int32_t code, STKPTR, int32_t param, int32_t) {
  // A sort refresh restarts the request chain from its first step.
  if (code == kEventRefresh && param == kRefreshSort) {
    RequestRankings();
  } else if (code == kEventShowInstrument && param != Attr.Blocks[0] && IsExchangeBlock(param)) {
    SetBlock(param);
  }
  return 1;
}

// A view that comes up as the active pane takes the keys, as its arrow keys
// move the cursor: opening it activated the main window, which took them.
void TInteSort::AfterShow() {
  FormResize(this);
  if (IsActive) SetFocus();
}

void TInteSort::ApplyColors() {
  for (InteSortChild *pane : Panes)
    if (pane != nullptr) pane->Redraw();
  if (CmdBox != nullptr) {
    CmdBox->UpdateColors();
    CmdBox->Redraw();
  }
}

void TInteSort::SetBlock(int32_t blockId) {
  const BlockRecord *block = BlockWithEntries(blockId);
  if (block == nullptr) return;
  // The id is narrowed to the 16-bit block slot.
  Attr.Blocks[0] = static_cast<int16_t>(blockId);
  if (Attr.BlockCount < 1) Attr.BlockCount = 1;
  book_.SetMembers(block->members, block->count);
  RequestRankings();
}

// ---------------------------------------------------------------- requests

void TInteSort::RequestRankings() {
  Requests &requests = RankingRequests();
  // A missing callback and a client that is absent both stop the request.
  if (!requests.clientPresent || !requests.clientPresent()) return;
  for (const ExchangeKind &k : kExchangeKinds) {
    const int32_t id = GetKindBlockId(k.marketCode, k.kindName);
    if (id < 0 || id != Attr.Blocks[0]) continue;
    const BlockRecord *block = FindBlockById(id);
    // A block the login rights do not cover is skipped, so nothing is sent.
    if (block == nullptr || !TNormalClnt::HasMarketRight(block->market, block->kind)) continue;
    const ranking::ChainStep first = ranking::FirstRequest();
    if (requests.send) requests.send(first.tag, first.column, id, Handle);
    // At most one request starts a chain; the rest follow from the replies.
    return;
  }
}

void TInteSort::SendNextRequest(int tag) {
  Requests &requests = RankingRequests();
  if (!requests.clientPresent || !requests.clientPresent() || !requests.send) return;
  const ranking::ChainStep next = ranking::NextRequest(tag);
  // A tag of 0 from NextRequest ends the chain.
  if (next.tag != 0) requests.send(next.tag, next.column, Attr.Blocks[0], Handle);
}

// The file is read only under a number the information client writes, from
// its private temporary folder, and deleted whatever happens.
void TInteSort::TakeRankingFile(WPARAM wParam, LPARAM lParam) {
  // Only the low word carries the file number; anything above 32767 is ignored and no file is
  // touched.
  const WPARAM number = LOWORD(wParam);
  if (number > kLastResultNumber) return;
  const std::string path = RankingResultPath(static_cast<int>(number));
  if (path.empty()) return;
  // lParam carries the tag that tells LoadRankingFile how to read the records.
  LoadRankingFile(static_cast<int>(lParam), path.c_str());
  // The file is deleted even when loading fails.
  DeleteFileA(path.c_str());
}

bool TInteSort::LoadRankingFile(int tag, const char *path) {
  // An unknown tag has record size 0 and reads nothing.
  const int recordBytes = ranking::RecordBytes(tag);
  if (recordBytes == 0 || path == nullptr) return false;
  const BlockRecord *block = BlockWithEntries(Attr.Blocks[0]);
  if (block == nullptr) return false;
  // Members are reloaded on every reply, so changes to the block since the last load are picked
  // up.
  book_.SetMembers(block->members, block->count);
  // Records past the block's members are never read.
  const size_t wanted = static_cast<size_t>(book_.InstrumentCount()) * static_cast<size_t>(recordBytes);
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, wanted, bytes)) return false;
  // For example, 40 instruments with 24-byte records read at most 960 bytes; a shorter file gives
  // fewer bytes.
  book_.Load(tag, bytes.data(), bytes.size(), PaintContext.rowsPerPane);
  FillPanes(tag);
  // The next request is sent only after a successful read, so a failed load stops the chain until
  // the next refresh.
  SendNextRequest(tag);
  return true;
}

void TInteSort::FillPanes(int tag) {
  // A tag that has no pane yields -1, which is skipped.
  for (int pane : {ranking::FirstPaneOf(tag), ranking::SecondPaneOf(tag)}) {
    if (pane < 0 || Panes[pane] == nullptr) continue;
    EArray<ISCI> &rows = Panes[pane]->Rows;
    // The pane's rows are replaced, not appended to.
    rows.Clear();
    for (const ISCI &row : book_.Rows(pane)) rows.Add(row);
    Panes[pane]->Redraw();
  }
}

// ---------------------------------------------------------------- layout

void TInteSort::SetFontSize(int size) {
  // Nothing is rebuilt when the size is unchanged and a font exists.
  if (size == PaintContext.fontSize && PaintContext.font != nullptr) return;
  HFONT font = CreateFontA(size, 0, 0, 0, kFontWeight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, kFontFace);
  // If creation fails, the old font and metrics stay in place.
  if (font == nullptr) return;
  if (PaintContext.font != nullptr) DeleteObject(HGDI(PaintContext.font));
  PaintContext.font = font;
  PaintContext.fontSize = size;
  // A memory DC measures the sample text without needing a window.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, HGDI(font));
  SIZE extent{0, 0};
  GetTextExtentPoint32A(dc, kMeasureText, static_cast<int>(std::char_traits<char>::length(kMeasureText)), &extent);
  SelectObject(dc, old);
  DeleteDC(dc);
  // For a sample extent of 56 x 14, rows are 15 high and the name column is 60 wide.
  PaintContext.rowHeight = extent.cy + 1;
  PaintContext.nameWidth = extent.cx + 4;
}

void TInteSort::FormResize(TObject *) {
  // Resizes that arrive before the view is ready or has a handle are ignored.
  if (!Ready || !HandleAllocated()) return;
  RECT client{};
  GetClientRect(Handle, &client);
  const int width = client.right;
  const int height = client.bottom;
  // The font comes first because the row count depends on the row height it sets.
  SetFontSize(ranking::FontSize(width));
  const int rows = ranking::RowsPerPane(height, PaintContext.rowHeight);
  PaintContext.rowsPerPane = rows;
  // The first layout always requests rankings; later ones do only when the panes hold more than
  // kMinListRows.
  if (!PaintContext.laidOut || rows > ranking::kMinListRows) {
    PaintContext.laidOut = true;
    RequestRankings();
  }
  InteSortChild *current = Panes[CurrentPane];
  // The cursor is pulled back into the pane: with 10 rows, a cursor on row 14 moves to 9, and with
  // no rows it becomes -1.
  if (current != nullptr && current->Cursor >= rows) current->Cursor = rows - 1;
  PlacePanes(width, height);
  Invalidate();
}

void TInteSort::PlacePanes(int width, int height) {
  // Integer thirds: a width of 500 gives panes 166 wide, and the 2 pixels left over on the right
  // are covered by FormPaint.
  const int w = width / 3;
  const int h = height / 3;
  for (int i = 0; i < ranking::kPaneCount; ++i) {
    if (Panes[i] == nullptr || Panes[i]->GetHandle() == nullptr) continue;
    // Pane 5, for example, goes to column 2, row 1.
    MoveWindow(Panes[i]->GetHandle(), w * (i % 3), h * (i / 3), w, h, TRUE);
    Panes[i]->Redraw();
  }
}

void TInteSort::FormPaint(TObject *) {
  HDC dc = Canvas->Handle;
  if (dc == nullptr) return;
  // Paints only what the panes leave uncovered, such as the remainder pixels of the integer
  // thirds.
  FillWith(dc, ClientRect(), SchemeColour(1));
}

void TInteSort::FormClose(TObject *Sender, TCloseAction &Action) {
  TChildView::FormClose(Sender, Action);
  // The base handling runs first, then the panes are freed, and the form is marked to free itself.
  ReleasePanes();
  Action = caFree;
}

// ---------------------------------------------------------------- keys

void TInteSort::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
      // Cursor moves are consumed here; any other key goes on to the base view.
      if (MoveByKey(static_cast<unsigned>(Message.WParam))) {
        Message.Result = 0;
        return;
      }
      break;
    case kMsgRankingReady:
      TakeRankingFile(Message.WParam, Message.LParam);
      Message.Result = 0;
      return;
    default:
      break;
  }
  TChildView::WndProc(Message);
}

bool TInteSort::MoveByKey(unsigned key) {
  if (key == VK_RETURN) {
    OpenChart();
    return false;  // Enter goes on to the base handling too
  }
  ranking::GridCursor grid;
  grid.current = CurrentPane;
  // Missing panes enter the grid with cursor -1.
  for (int i = 0; i < ranking::kPaneCount; ++i) grid.rows[i] = Panes[i] != nullptr ? Panes[i]->Cursor : -1;
  const int before = CurrentPane;
  // MoveCursor decides the move; when it refuses, the key is passed on unchanged.
  if (!ranking::MoveCursor(grid, key, PaintContext.rowsPerPane)) return false;
  CurrentPane = grid.current;
  for (int i = 0; i < ranking::kPaneCount; ++i)
    if (Panes[i] != nullptr) Panes[i]->Cursor = grid.rows[i];
  // The pane that was left is redrawn so its old frame disappears.
  if (before != CurrentPane && Panes[before] != nullptr) Panes[before]->Redraw();
  if (Panes[CurrentPane] != nullptr) Panes[CurrentPane]->Redraw();
  return true;
}

bool TInteSort::SelectedInstrument(STKPTR *instrument) const {
  const InteSortChild *pane = Panes[CurrentPane];
  // A cursor past the rows held, as in an empty pane, selects nothing.
  if (pane == nullptr || pane->Cursor < 0 || pane->Cursor >= pane->Rows.GetCount()) return false;
  if (instrument != nullptr) *instrument = pane->Rows.GetAt(pane->Cursor).instrument;
  return true;
}

// A chart of the row under the cursor: the trend chart while the main
// window prefers it, else the K-line chart. The request carries its own copy
// of the attributes.
void TInteSort::OpenChart() {
  STKPTR instrument;
  if (!SelectedInstrument(&instrument)) return;
  MainFrameServices *frame = GetMainFrameServices();
  if (frame == nullptr) return;
  // OpenAttr is reset to the defaults of the chosen chart kind each time, so nothing carries over
  // from the last chart.
  DefaultViewAttr(frame->TrendChartFirst() ? kViewTrend : kViewKLine, OpenAttr);
  OpenAttr.Instrument = instrument;
  OpenAttr.CurrentBlock = Attr.Blocks[0];
  OpenViewRequest::Post(frame->MainWindow(), OpenAttr);
}

void TInteSort::FormKeyDown(TObject *, WORD &Key, TShiftState) {
  if (Key != VK_ESCAPE || Page == nullptr) return;
  // Escape asks the page to go back, passing this view in lParam.
  PostMessageA(Page->PageWindow(), kMsgPaneBack, 0, reinterpret_cast<LPARAM>(this));
}

void RegisterRankingView() {
  // The factory creates a ranking view for each request of kind kViewRanking.
  ViewFactory::Instance().Register(kViewRanking,
                                   [](const PaneViewArgs &args) -> TMultiViewChild * { return new TInteSort(args); });
}
