// Printing, fonts, subscriptions and the tool bar of the quote table, and
// its first show after the page laid it out.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

#include "core/base/WindowMessages.h"
#include "core/env/ColorFont.h"
#include "market/store/MarketData.h"
#include "net/info/NormalClnt.h"
#include "options/datacenter/OptionsDataCenter.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "platform/print/PrintPicture.h"
#include "platform/print/Printer.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/user/WindowCapture.h"
#include "quotetable/Reptform/ReportFonts.h"
#include "quotetable/Reptform/Reptform.h"
#include "views/base/MainFrameServices.h"
#include "views/base/ViewPage.h"
#include "views/cmdbox/MVCmdBox.h"
#include "views/helpers/PrintNotice.h"
#include "views/helpers/ViewFlags.h"

namespace reptform_print {

// Scheme entries of the fonts (FONTn is entry n - 1).
constexpr int kHeaderFontEntry = 13;
// A subscription list holds the visible rows of a table up to this count.
constexpr int kMaxVisibleItems = 256;
// The printed notice lies 56 dots above the picture.
constexpr int kHeaderAbove = 56;
constexpr char kPrintFailedText[] = "资源不足，无法打印。  ";
constexpr char kNoticeCaption[] = "提示";

// Scheme colour n (1-based).
COLORREF SchemeColor(int n) { return static_cast<COLORREF>(ColorTable[n - 1]); }

int TextHeight(HDC dc, HFONT font, const char *text) {
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(dc, old);
  return size.cy;
}

// The tab text of a block: its name less a trailing "市场", "^" before the
// name of a block of the block files.
std::string TabText(const BlockRecord &block) {
  std::string name(block.name, strnlen(block.name, sizeof block.name));
  static const std::string kMarketSuffix = "市场";
  if (name.size() > kMarketSuffix.size() &&
      name.compare(name.size() - kMarketSuffix.size(), kMarketSuffix.size(), kMarketSuffix) == 0)
    name.resize(name.size() - kMarketSuffix.size());
  return block.blockKind == kSystemFileBlock ? "^" + name : name;
}

bool ListHolds(const EArray<STKMS> &list, const STKMS &item) {
  for (int i = 0; i < list.GetCount(); ++i) {
    if (list.GetAt(i).Equals(item)) return true;
  }
  return false;
}

void AddWithRight(EArray<STKMS> &list, uint32_t market, uint32_t kind, const STKMS &item) {
  if (TNormalClnt::HasMarketRight(market, kind) && !ListHolds(list, item)) list.Add(item);
}

// Shows the print dialog with the modal flag raised.
bool AskPrintChoice(TPrintDialog &dialog) {
  ModalDialogOpen = true;
  const bool ok = dialog.Execute();
  ModalDialogOpen = false;
  return ok;
}

// The colours that print white: the table backgrounds, and turned also the
// button face.
std::vector<uint32_t> WhiteColours(bool turned) {
  std::vector<uint32_t> white;
  for (int n : {17, 34, 63, 64}) white.push_back(ColorToPixel(SchemeColor(n)));
  if (turned) white.push_back(ColorToPixel(GetSysColor(COLOR_BTNFACE)));
  return white;
}

// Stretches the black-and-white picture onto the page, each page pixel
// from one picture pixel; false when a bitmap or a device context cannot be
// had.
bool PrintPicture(HDC page, const std::shared_ptr<PixelBuffer> &view, const PrintPictureLayout &layout) {
  if (!view) return false;
  std::shared_ptr<PixelBuffer> image = MakeBlackWhitePicture(*view, layout.turned, WhiteColours(layout.turned));
  if (!image) return false;
  SetStretchBltMode(page, COLORONCOLOR);
  return StretchPictureOntoPage(page, image, layout);
}

void ShowPrintFailure(HWND owner, const char *text) {
  MessageBoxA(owner, text, kNoticeCaption, MB_OK | MB_ICONERROR | MB_TOPMOST);
}

}  // namespace reptform_print

// ---------------------------------------------------------------- printing

void TReport::PrintView() {
  using namespace reptform_print;
  PrintDialog1->ViewName = "报价";
  if (!AskPrintChoice(*PrintDialog1)) return;
  const int vw = ClientWidth;
  const int vh = ClientHeight;
  Repaint();
  TPrinter *printer = Printer();
  try {
    printer->BeginDoc();
    HDC page = printer->Canvas->Handle;
    const PrintPictureLayout layout =
        ComputePrintPictureLayout(printer->PageWidth, printer->PageHeight, vw, vh, PrintTurnTest::PrintArea);
    PrintOwnershipNotice(page, layout.marginX, layout.marginY - kHeaderAbove);
    printer->Canvas->Pen->Color = clBlack;
    printer->Canvas->Rectangle(layout.marginX - 1, layout.marginY - 1, layout.marginX + layout.width + 2,
                               layout.marginY + layout.height + 2);
    const bool pictured = PrintPicture(page, CaptureWindow(Handle), layout);
    printer->EndDoc();
    if (!pictured) ShowPrintFailure(Handle, kPrintFailedText);
  } catch (const EPrinter &error) {
    // The printer's own words: it could not start the job or write a page.
    printer->Abort();
    ShowPrintFailure(Handle, error.Message.c_str());
  } catch (...) {
    printer->Abort();
    ShowPrintFailure(Handle, kPrintFailedText);
  }
}

// ---------------------------------------------------------------- first show

void TReport::AfterShow() {
  TakeTabsOfAttributes();
  DrawGrid1->ColCount = std::max<int32_t>(1, Attr.ColumnCount);
  DrawGrid1->FixedCols = std::clamp<int32_t>(Attr.FixedColumns, 0, DrawGrid1->ColCount - 1);
  const int32_t savedSort = Attr.SortColumn;
  SelectCurrentTab();
  ApplyColumnLayout();
  RestoreSortColumn(savedSort);
  PlaceCurrentRow();
  if (const BLKSTKPTR *row = CurrentRowRecord()) {
    Attr.Instrument = STKPTR(static_cast<uint8_t>(row->market), row->index);
    Attr.Instrument.kind = row->kind;
    if (IsActive) {
      if (MainFrameServices *host = GetMainFrameServices()) host->SetOrderPanelFromQuote(Attr.Instrument, 1);
    }
  }
  ++RankingRequestSeq;
  SortRows(true);
  DrawGrid1->Invalidate();
  RegisterDropTarget();
  if (MainFrameServices *host = GetMainFrameServices()) PostMessageA(host->MainWindow(), kMsgRebuildSubscription, 0, 0);
}

// The attributes' tabs whose blocks exist become tabs; the others leave the
// attributes.
void TReport::TakeTabsOfAttributes() {
  Attr.BlockCount = std::clamp<int32_t>(Attr.BlockCount, 0, kReportMaxTabs);
  Tabs->Tabs->Clear();
  int i = 0;
  while (i < Attr.BlockCount) {
    const BlockRecord *block = FindBlockById(static_cast<uint16_t>(Attr.Blocks[i]));
    if (block == nullptr) {
      std::memmove(&Attr.Blocks[i], &Attr.Blocks[i + 1], sizeof Attr.Blocks[0] * (kReportMaxTabs - 1 - i));
      Attr.Blocks[kReportMaxTabs - 1] = 0;
      --Attr.BlockCount;
      continue;
    }
    TabBlockIds[i] = static_cast<uint16_t>(Attr.Blocks[i]);
    Tabs->Tabs->Add(reptform_print::TabText(*block));
    ++i;
  }
}

// The tab of the attributes' current block (the first with a text), else
// the first tab; selecting it fills the rows.
void TReport::SelectCurrentTab() {
  const int count = Tabs->Tabs->Count;
  if (count == 0) return;
  int chosen = 0;
  for (int i = 0; i < count; ++i) {
    if (TabBlockIds[i] == static_cast<uint16_t>(Attr.CurrentBlock) && !AnsiString(Tabs->Tabs->Strings[i]).empty()) {
      chosen = i;
      break;
    }
  }
  if (Tabs->TabIndex == chosen) {
    bool allow = true;
    TabsChange(Tabs, chosen, allow);
  } else {
    Tabs->TabIndex = chosen;
  }
}

// The row of the view's instrument becomes current with the enlarged
// height, shown from the remembered top row when that keeps it in sight;
// without one the first row.
void TReport::PlaceCurrentRow() { ShowInstrumentRow(Attr.TopRowOrN); }

const BLKSTKPTR *TReport::CurrentRowRecord() const {
  const int row = DrawGrid1->Row;
  if (Rows == nullptr || row < 1 || row > RowCount) return nullptr;
  return &Rows[row - 1];
}

// ---------------------------------------------------------------- fonts and colours

void TReport::ApplyColors() {
  DeleteFonts();
  BuildFonts();
  if (CurrentBlock != nullptr) ApplyColumnLayout();
  UpdateHorzScroll();
  Panel3->Color = static_cast<TColor>(reptform_print::SchemeColor(17));
  DrawGrid1->Color = static_cast<TColor>(reptform_print::SchemeColor(17));
  DrawGrid1->FixedColor = static_cast<TColor>(reptform_print::SchemeColor(34));
  DrawGrid1->Canvas->Pen->Color = static_cast<TColor>(reptform_print::SchemeColor(26));
  DrawGrid1->Invalidate();
  const int row = DrawGrid1->Row;
  if (row > 0 && row < DrawGrid1->RowCount)
    DrawGrid1->RowHeights[row] = static_cast<int>(static_cast<float>(DrawGrid1->DefaultRowHeight) * SelectedRowZoom);
  if (CmdBox != nullptr) {
    CmdBox->UpdateColors();
    CmdBox->Redraw();
  }
}

void TReport::BuildFonts() {
  using namespace reptform_print;
  const ReportFonts fonts = MakeReportFonts(Attr.FontStep, BSZoom2, kHeaderFontEntry);
  NameFont = fonts.name;
  ValueFont = fonts.value;
  HeaderFont = fonts.header;
  BidAskFont = fonts.bidAsk;
  SelectedRowZoom = MeasureSelectedRowZoom();
}

// (height of "8" in the bid/ask font + 8) / (the default row height) when
// the bid/ask cells are enlarged, else 1.
float TReport::MeasureSelectedRowZoom() {
  using reptform_print::TextHeight;
  if (BSZoom2 <= 0) return 1.0f;
  HDC dc = GetDC(Handle);
  const int rowHeight = std::max({TextHeight(dc, NameFont, "字"), TextHeight(dc, HeaderFont, "字"),
                                  TextHeight(dc, ValueFont, "8")}) +
                        6;
  const int bidAsk = TextHeight(dc, BidAskFont, "8") + 8;
  ReleaseDC(Handle, dc);
  return static_cast<float>(bidAsk) / static_cast<float>(rowHeight);
}

void TReport::DeleteFonts() {
  for (HFONT *font : {&NameFont, &ValueFont, &HeaderFont, &BidAskFont}) {
    if (*font != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(*font));
    *font = nullptr;
  }
}

void TReport::ReloadUiProperty() { Attr.LoadUiProperty(); }

// ---------------------------------------------------------------- subscriptions

void TReport::CollectSubscriptions(EArray<STKMS> *list) {
  if (list == nullptr || AnotherPaneZoomed()) return;
  CollectVisibleRows(*list);
  CollectUnderlyings(*list);
}

bool TReport::AnotherPaneZoomed() const {
  if (Page == nullptr) return false;
  for (int i = 0; i < Page->ViewCount(); ++i) {
    const TMultiViewChild *view = Page->ViewAt(i);
    if (view != nullptr && view != this && view->IsZoomed) return true;
  }
  return false;
}

// The rows in sight from the top row, one partly shown row included, while
// the list holds fewer than 256 items.
void TReport::CollectVisibleRows(EArray<STKMS> &list) const {
  const int top = DrawGrid1->TopRow;
  const int last = top + DrawGrid1->VisibleRowCount;
  for (int row = std::max(1, top); row <= last && row <= RowCount; ++row) {
    if (list.GetCount() >= reptform_print::kMaxVisibleItems) return;
    const BLKSTKPTR &r = Rows[row - 1];
    reptform_print::AddWithRight(list, r.market, r.kind, STKMS(static_cast<short>(r.market), static_cast<short>(r.index)));
  }
}

// The underlyings of every option of the table, each once, in market and
// instrument order; no count limit here.
void TReport::CollectUnderlyings(EArray<STKMS> &list) const {
  std::set<std::pair<int, int>> underlyings;
  OptionsDataCenter *options = nullptr;
  for (int i = 0; i < RowCount; ++i) {
    const BLKSTKPTR &r = Rows[i];
    if (!TMarketData::IsOptionKind(static_cast<uint8_t>(r.market), r.kind)) continue;
    if (options == nullptr) options = GetOptionsDataCenter();
    if (options == nullptr) return;
    STKPTR option(static_cast<uint8_t>(r.market), r.index);
    option.kind = r.kind;
    // The name record is packed: its fields are copied, never bound.
    if (const StkNameRecord *u = options->GetUnderlying(option)) underlyings.insert({int{u->market}, int{u->index}});
  }
  for (const auto &[market, index] : underlyings) {
    const StkNameRecord *record = STKPTR(static_cast<uint8_t>(market), static_cast<uint16_t>(index)).GetNameRecord();
    if (record == nullptr) continue;
    reptform_print::AddWithRight(list, record->market, record->kindIndex,
                                 STKMS(static_cast<short>(market), static_cast<short>(index)));
  }
}

// ---------------------------------------------------------------- tool bar

void TReport::SyncToolbar() {
  MainFrameServices *host = GetMainFrameServices();
  if (host == nullptr) return;
  host->ReleasePeriodTools();
  host->PressQuoteTableTool();
}
