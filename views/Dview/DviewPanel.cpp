// TDrawView: the side panel's width, colours and layout, its tabs, its
// reset after an instrument change, and the block tabs kept across a
// reload of the blocks.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "core/base/WindowMessages.h"
#include "core/env/ColorFont.h"
#include "market/blocks/BlockGroup.h"
#include "market/series/DataAgent.h"
#include "market/store/DetailLayout.h"
#include "market/store/MarketData.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/Gbk.h"
#include "platform/user/Window.h"
#include "views/Dview/Dview.h"
#include "views/cmdbox/MVCmdBox.h"
#include "views/helpers/ViewFonts.h"
#include "views/records/ViewKinds.h"

namespace dview_panel {

// The pages the tabs show.
enum class SidePage { Ticks, PriceVolume, Info, Options };

constexpr const char *kTicksCaption = "笔";
constexpr const char *kPriceVolumeCaption = "价";
constexpr const char *kInfoCaption = "资";
constexpr const char *kOptionsCaption = "权";
// A tab's caption is drawn with at most this many bytes.
constexpr size_t kCaptionLimit = 31;

COLORREF SchemeColor(int n) { return static_cast<COLORREF>(ColorTable[n - 1]); }

// A tab is known by the first two bytes of its caption (one double-byte
// character); any other caption stands for the tick page.
SidePage PageOfCaption(const std::string &caption) {
  const auto startsWith = [&caption](const char *text) { return caption.compare(0, 2, text, 2) == 0; };
  if (caption.size() >= 2) {
    if (startsWith(kPriceVolumeCaption)) return SidePage::PriceVolume;
    if (startsWith(kInfoCaption)) return SidePage::Info;
    if (startsWith(kOptionsCaption)) return SidePage::Options;
  }
  return SidePage::Ticks;
}

// The width of text in font (the screen's default font when null).
int TextWidth(HFONT font, const char *text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = font != nullptr ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(font)) : nullptr;
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  if (font != nullptr) SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

// Room for the tick list's five columns and one pixel: dw the width of a
// digit, cw that of a Chinese character.
int SidePanelWidth(int dw, int cw) {
  return 5 * dw + 2 * cw + 2 * std::max(5 * dw, 2 * cw) + std::max(9 * dw, 2 * cw) + std::max(3 * cw, 5 * dw) + 2;
}

void SetVisible(TControl *control, bool visible) {
  if (control != nullptr) control->Visible = visible;
}

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// The last history entry of a quote table: the table a chart was opened
// from. Null when there is none.
// Tab slots of the view's own attributes: their last eight bytes hold the
// browse list the view carries.
constexpr int kOwnTabSlots = static_cast<int>((kBrowsePosOffset - offsetof(VIEW_ATTR_15, Blocks)) / sizeof(int16_t));

VIEW_ATTR_15 *LastQuoteTableEntry(EArray<VIEW_ATTR_15> *history) {
  if (history == nullptr) return nullptr;
  VIEW_ATTR_15 *entries = history->GetData();
  for (int i = history->GetCount() - 1; i >= 0; --i) {
    if (entries[i].Kind == kViewQuoteTable) return &entries[i];
  }
  return nullptr;
}

// The option list at its first data row.
void ShowFirstOptionRow(TDrawView &view) {
  TStringGrid *grid = view.StringGrid2;
  if (grid == nullptr || grid->RowCount <= 1) return;
  grid->TopRow = 1;
  grid->Row = 1;
  view.LayoutOptionGrid();
}

std::string CurrentTabCaption(const TZenkTabSet *tabs) {
  if (tabs == nullptr) return {};
  const int current = tabs->TabIndex;
  return current >= 0 && current < tabs->Tabs->Count ? tabs->Tabs->Strings[current]() : AnsiString();
}

// The first tab with the caption; tab 0 when none has it.
int TabOfCaption(const TZenkTabSet *tabs, const std::string &caption) {
  for (int i = 0; i < tabs->Tabs->Count; ++i) {
    if (tabs->Tabs->Strings[i]() == caption) return i;
  }
  return 0;
}

}  // namespace dview_panel

// ---- Colours and layout -------------------------------------------------------------

void TDrawView::ApplyColors() {
  const auto back = static_cast<TColor>(dview_panel::SchemeColor(1));
  Color = back;
  if (Panel1 != nullptr) Panel1->Color = back;
  if (StringGrid1 != nullptr) StringGrid1->Color = back;
  // The option list takes the panel's colour.
  if (StringGrid2 != nullptr) StringGrid2->ParentColor = true;
  const int dw = dview_panel::TextWidth(ViewFont3, "0");
  const int cw = dview_panel::TextWidth(ViewFont2, "芝");
  if (Panel1 != nullptr) Panel1->Width = dview_panel::SidePanelWidth(dw, cw);
  UpdateTickGrid(true);
  if (StringGrid1 != nullptr) StringGrid1->Invalidate();
  if (StringGrid2 != nullptr) StringGrid2->Invalidate();
  LayoutOptionGrid();
  PaintQuoteBoard();
  if (PriceVolume != nullptr) PriceVolume->Invalidate();
  if (TabChooser != nullptr) TabChooser->Invalidate();
  if (ChartCmdBox != nullptr) {
    ChartCmdBox->UpdateColors();
    ChartCmdBox->Redraw();
  }
  // The pane's own command box, and the form repainted.
  TChildView::ApplyColors();
}

void TDrawView::Panel1Resize(TObject *) {
  if (Panel1 == nullptr || MsgPage == nullptr || StringGrid1 == nullptr) return;
  const int top = MsgPage->Height;
  const int tabs = TabChooser != nullptr && TabChooser->Visible ? TabChooser->Height : 0;
  const int rowHeight = StringGrid1->DefaultRowHeight;
  const int rows = rowHeight > 0 ? (Panel1->Height - top - tabs) / rowHeight : 0;
  const int height = std::max(rows * rowHeight, 0);
  StringGrid1->SetBounds(0, top, Panel1->Width + 10, height);
  if (StringGrid2 != nullptr) StringGrid2->SetBounds(0, top, Panel1->Width, height);
  if (PaintBox1 != nullptr) PaintBox1->SetBounds(0, top, Panel1->Width, height);
  LayoutOptionGrid();
  PostMessageA(Handle, kMsgPlaceSideLists, 0, 0);
}

// ---- Tabs -----------------------------------------------------------------------------

void TDrawView::RebuildTabs(bool showPriceTab) {
  ShowPriceTab = showPriceTab ? 1 : 0;
  if (TabChooser == nullptr) return;
  TStrings *tabs = TabChooser->Tabs;
  tabs->Clear();
  const STKPTR instrument = Attr.Instrument;
  tabs->Add(dview_panel::kTicksCaption);
  if (Attr.Kind == kViewTrend && showPriceTab) tabs->Add(dview_panel::kPriceVolumeCaption);
  if (TMarketData::IsBondKind(instrument.market, instrument.kind) ||
      TMarketData::IsOptionKind(instrument.market, instrument.kind)) {
    tabs->Add(dview_panel::kInfoCaption);
  }
  if (!OptionList.empty()) tabs->Add(dview_panel::kOptionsCaption);
  TabChooser->TabIndex = 0;
}

void TDrawView::ResetSidePanel() {
  TickBrowse = false;
  MoveListsToLivePosition();
  RebuildOptionList();
  if (!OptionList.empty()) dview_panel::ShowFirstOptionRow(*this);
  const std::string caption = dview_panel::CurrentTabCaption(TabChooser);
  RebuildTabs(ShowPriceTab != 0);
  if (TabChooser == nullptr) return;
  const int chosen = dview_panel::TabOfCaption(TabChooser, caption);
  TabChooser->TabIndex = chosen;
  bool allow = true;
  TabChooserChange(TabChooser, chosen, allow);
}

void TDrawView::TabChooserChange(TObject *, int NewTab, bool &) {
  if (NewTab < 0 || TabChooser == nullptr || NewTab >= TabChooser->Tabs->Count) return;
  TickBrowse = false;
  using dview_panel::SetVisible;
  switch (dview_panel::PageOfCaption(TabChooser->Tabs->Strings[NewTab]())) {
    case dview_panel::SidePage::Ticks:
      SetVisible(PriceVolume, false);
      SetVisible(MsgPage, true);
      UpdateTickGrid(true);
      SetVisible(StringGrid1, true);
      SetVisible(PaintBox1, false);
      SetVisible(StringGrid2, false);
      break;
    case dview_panel::SidePage::PriceVolume:
      ShowPriceVolumePage();
      break;
    case dview_panel::SidePage::Info:
      SetVisible(PriceVolume, false);
      SetVisible(PaintBox1, true);
      SetVisible(MsgPage, true);
      SetVisible(StringGrid1, false);
      SetVisible(StringGrid2, false);
      break;
    case dview_panel::SidePage::Options:
      SetVisible(PriceVolume, false);
      SetVisible(PaintBox1, false);
      SetVisible(MsgPage, true);
      SetVisible(StringGrid1, false);
      SetVisible(StringGrid2, true);
      LayoutOptionGrid();
      break;
  }
}

// The price-volume page over the whole panel above the tabs, fed by the
// day's tick detail.
void TDrawView::ShowPriceVolumePage() {
  using dview_panel::SetVisible;
  if (PriceVolume != nullptr) {
    if (Panel1 != nullptr) PriceVolume->Height = Panel1->Height - (TabChooser != nullptr ? TabChooser->Height : 0);
    PriceVolume->Visible = true;
  }
  SetVisible(MsgPage, false);
  if (TickDetailAgent < 0) {
    const intptr_t window = AgentSubscriber();
    TickDetailAgent = AttachDataAgent(Attr.Instrument, kSeriesTicks, 0, window, kAttachWindow);
  }
  PvCursorPrice = -1;
  if (PriceVolume != nullptr) PriceVolume->Invalidate();
  SetVisible(StringGrid1, false);
  SetVisible(PaintBox1, false);
  SetVisible(StringGrid2, false);
}

void TDrawView::PaintPanelUnder(TPaintBox *box) {
  if (box == nullptr || Panel1 == nullptr) return;
  HDC dc = box->Canvas->Handle;
  if (dc == nullptr) return;
  // The panel has neither bevel nor caption: its colour alone.
  const RECT all{0, 0, box->Width, box->Height};
  HBRUSH brush = CreateSolidBrush(ColorToRGB(Panel1->Color));
  FillRect(dc, &all, brush);
  DeleteObject(HGDI(brush));
}

bool TDrawView::TabChooserLButtonDown(TObject *, int Index, int) {
  Activate();
  if (TabChooser != nullptr && Index >= 0 && Index < TabChooser->Tabs->Count && Index != TabChooser->TabIndex) {
    TabChooser->TabIndex = Index;
  }
  return true;
}

void TDrawView::TabChooserMeasureTab(TObject *, int Index, int &TabWidth) {
  if (TabChooser == nullptr || Index < 0 || Index >= TabChooser->Tabs->Count) return;
  TabWidth = 6 * static_cast<int>(TabChooser->Tabs->Strings[Index]().size()) + 24;
}

void TDrawView::TabChooserDrawTab(TObject *, TCanvas *, const RECT &, int, bool) {}

void TDrawView::TabChooserDrawBackGround(TObject *, HDC dc, RECT *rect) {
  if (rect == nullptr) return;
  HBRUSH brush = CreateSolidBrush(dview_panel::SchemeColor(1));
  FillRect(dc, rect, brush);
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
  HPEN pen = CreatePen(PS_SOLID, 1, dview_panel::SchemeColor(14));
  HGDIOBJ oldPen = SelectObject(dc, reinterpret_cast<HGDIOBJ>(pen));
  dview_panel::Line(dc, rect->left, rect->top, rect->right, rect->top);
  SelectObject(dc, oldPen);
  DeleteObject(reinterpret_cast<HGDIOBJ>(pen));
}

// Every tab has a line at its right side; the selected one opens to the
// page above it (no top line), has a bottom line and rounded corners.
void TDrawView::TabChooserDrawItem(TObject *, HDC dc, RECT *rect, const AnsiString &caption, bool selected,
                                   bool hot) {
  if (rect == nullptr) return;
  const RECT r = *rect;
  const COLORREF frame = dview_panel::SchemeColor(14);
  HPEN pen = CreatePen(PS_SOLID, 1, frame);
  HGDIOBJ oldPen = SelectObject(dc, reinterpret_cast<HGDIOBJ>(pen));
  dview_panel::Line(dc, r.right, r.top + 2, r.right, r.bottom - 2);
  if (selected) {
    HPEN erase = CreatePen(PS_SOLID, 1, dview_panel::SchemeColor(1));
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(erase));
    dview_panel::Line(dc, r.left - 1, r.top, r.right + 2, r.top);
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(pen));
    DeleteObject(reinterpret_cast<HGDIOBJ>(erase));
    dview_panel::Line(dc, r.left != 0 ? r.left + 2 : r.left + 1, r.bottom - 1, r.right - 1, r.bottom - 1);
    SetPixel(dc, r.right + 1, r.top + 1, frame);
    SetPixel(dc, r.right - 1, r.bottom - 2, frame);
    SetPixel(dc, r.left != 0 ? r.left + 1 : r.left, r.bottom - 2, frame);
    SetPixel(dc, r.left - 1, r.top + 1, frame);
  }
  SelectObject(dc, oldPen);
  DeleteObject(reinterpret_cast<HGDIOBJ>(pen));
  const std::string text = caption.substr(0, GbkCutLength(caption, dview_panel::kCaptionLimit));
  RECT textRect = r;
  OffsetRect(&textRect, 0, selected || hot ? 2 : 3);
  const COLORREF oldInk = SetTextColor(dc, dview_panel::SchemeColor(30));
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
            DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
  SetTextColor(dc, oldInk);
}

// ---- Block tabs of the originating quote table -----------------------------------------

void TDrawView::SaveBlockTabNames() {
  const VIEW_ATTR_15 *entry = dview_panel::LastQuoteTableEntry(History);
  if (entry == nullptr) return;
  BlockTabNames.clear();
  CurrentBlockName.clear();
  const int count = std::clamp<int32_t>(entry->BlockCount, 0, kAttrBlocks);
  for (int i = 0; i < count; ++i) {
    const BlockRecord *block = FindBlockById(entry->Blocks[i]);
    if (block == nullptr) continue;
    BlockTabNames.emplace_back(block->name);
    if (entry->Blocks[i] == entry->CurrentBlock) CurrentBlockName = block->name;
  }
}

// Blocks keep their names across a reload but may change their ids: each
// saved name is looked up again and the tabs of the quote table's entry,
// of the view's own attributes and of the pane record are rewritten in
// order; names that are gone drop out.
void TDrawView::RestoreBlockTabs() {
  VIEW_ATTR_15 *entry = dview_panel::LastQuoteTableEntry(History);
  if (entry == nullptr) return;
  int j = 0;
  for (const std::string &name : BlockTabNames) {
    if (j >= kAttrBlocks) break;
    const BlockRecord *block = FindBlockByName(name.c_str());
    if (block == nullptr || name != block->name) continue;
    const auto id = static_cast<int16_t>(block->blockId);
    entry->Blocks[j] = id;
    if (j < dview_panel::kOwnTabSlots) Attr.Blocks[j] = id;
    if (Data != nullptr) Data->Blocks[j] = id;
    if (name == CurrentBlockName) {
      entry->CurrentBlock = id;
      Attr.CurrentBlock = id;
      if (Data != nullptr) Data->CurrentBlock = id;
    }
    ++j;
  }
  if (j < 1) return;
  entry->BlockCount = j;
  Attr.BlockCount = std::min(j, dview_panel::kOwnTabSlots);
  if (Data != nullptr) Data->BlockCount = j;
}

// ------------------------------------------------------------------ properties

TDrawView::PropertyReload TDrawView::ReloadViewProperties() {
  const int32_t before = Attr.Property;
  uint8_t itemsBefore[kDetailItemsSize];
  std::memcpy(itemsBefore, Attr.DetailItems, sizeof itemsBefore);
  Attr.LoadUiProperty();
  std::memset(Attr.DetailItems, 0, sizeof Attr.DetailItems);
  LoadDetailItems(Attr.Instrument, Attr.DetailItems, false);
  Panel1->Align = (Attr.Property & kPropertyPanelLeft) != 0 ? alLeft : alRight;
  return {before ^ Attr.Property, std::memcmp(itemsBefore, Attr.DetailItems, sizeof itemsBefore) != 0};
}

void TDrawView::RestartTickList() {
  TickBrowse = false;
  UpdateTickGrid(true);
  StringGrid1->Invalidate();
  StringGrid1->Update();
}
