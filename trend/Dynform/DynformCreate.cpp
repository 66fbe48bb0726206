// TRendForm: construction (components, menus, the stored pane count and
// page flags), the first show, resize, the side panel's toggle, paint,
// colours, closing and the window procedure.
#include <algorithm>
#include <cstring>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "core/base/WindowMessages.h"
#include "core/env/ColorFont.h"
#include "market/store/MarketData.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/user/Cursor.h"
#include "platform/user/Message.h"
#include "platform/user/Paint.h"
#include "trend/Dynform/Dynform.h"
#include "trend/Dynform/DynformInternal.h"
#include "views/cmdbox/MVCmdBox.h"
#include "views/page/ViewFactory.h"
#include "views/records/ViewKinds.h"

namespace dynform {

// The index is clamped to the table's range, so an out-of-range index gives an end colour instead
// of reading past ColorTable; for example, -3 gives entry 0 and kColorCount + 5 gives the last
// entry.
COLORREF SchemeColour(int index) { return static_cast<COLORREF>(ColorTable[std::clamp(index, 0, kColorCount - 1)]); }

// Copies one rectangle of a bitmap onto the target at the same coordinates through a temporary
// memory DC; a null target, null bitmap or failed DC leaves the target untouched.
void CopyBitmapPart(HDC target, HBITMAP bitmap, const RECT &rect) {
  if (target == nullptr || bitmap == nullptr) return;
  HDC memory = CreateCompatibleDC(target);
  if (memory == nullptr) return;
  // The previously selected object is kept and selected back before DeleteDC, so the bitmap is not
  // left selected in a DC that is being destroyed.
  HGDIOBJ old = SelectObject(memory, HGDI(bitmap));
  // Source and destination offsets are both rect.left and rect.top; for example, a rect of
  // {60,0,800,400} copies a 740x400 block from (60,0) of the bitmap to (60,0) of the target.
  BitBlt(target, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, memory, rect.left, rect.top,
         SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

}  // namespace dynform

namespace dynform_create {

constexpr int kWatchWidth = 60;
constexpr int kInfoLabelWidth = 58;
constexpr int kInfoLabelHeight = 13;
constexpr int kValueFontHeight = 11;
constexpr int kPageTitleHeight = 18;
constexpr int kPriceGridColumnWidth = 80;
constexpr int kPriceGridRowHeight = 16;
constexpr int kKindGridHeight = 127;
constexpr int kKindGridRows = 8;
constexpr int kPropertyTickAverageHidden = 0x04;  // byte 1
constexpr int kFontPageGrid = 15;                 // FONT16
// ApplyColors multiplies the scheme font height by this factor to get the grid row height; a
// 12-pixel font gives 16.8, truncated to 16.
constexpr double kGridRowFactor = 1.4;
// Stored pane counts above this are taken as one pane.
constexpr int32_t kMaxStoredPanes = 4;

}  // namespace dynform_create

// ------------------------------------------------------------------ construction

TRendForm::TRendForm(const PaneViewArgs &args) : TDrawView(args, kViewTrend) {
  Attr.Kind = kViewTrend;
  // The components must exist before the later steps: TakeStoredFlags shows Panel2 and focuses
  // OwnerDrawPanel1, and ApplyColors and the colour loops below touch the grids and Panel5.
  CreateComponents();
  ConnectFormEvents();
  Busy = 0;
  Trend.BindView(this);
  // InstrumentCode starts empty; RestoreBlockTabs later looks the instrument up again by this
  // code.
  std::memset(InstrumentCode, 0, sizeof InstrumentCode);
  CursorIndex = 0;
  // WndProc indexes this table by CursorIndex: 0 is the arrow, 1 the vertical resize cursor, 2 the
  // horizontal resize cursor and 3 the hand.
  Cursors[0] = LoadCursorA(nullptr, IDC_ARROW);
  Cursors[1] = LoadCursorA(nullptr, IDC_SIZENS);
  Cursors[2] = LoadCursorA(nullptr, IDC_SIZEWE);
  Cursors[3] = LoadCursorA(nullptr, IDC_HAND);
  WatchPage->Font->Color = static_cast<TColor>(dynform::SchemeColour(dynform::kInfoText));
  WatchPage->Width = dynform_create::kWatchWidth;
  // Pane count first, from the pane's record; TakeStoredFlags then adjusts the mode flags and may
  // show the tick page.
  TakePaneCount();
  TakeStoredFlags();
  // The tick average shows unless bit 0x04 of the property's high byte is set; a high byte of 0x05
  // hides it and 0x03 shows it.
  Tick.ShowAverage =
      (dynform::PropertyHigh(Attr.Property) & dynform_create::kPropertyTickAverageHidden) == 0 ? 1 : 0;
  ApplyColors();
  for (TWinControl *page : {static_cast<TWinControl *>(OwnerDrawPanel1), static_cast<TWinControl *>(DrawGrid2),
                            static_cast<TWinControl *>(DrawGrid3)})
    page->Color = static_cast<TColor>(dynform::SchemeColour(dynform::kBackground));
  for (TDrawGrid *grid : {DrawGrid2, DrawGrid3})
    grid->FixedColor = static_cast<TColor>(dynform::SchemeColour(dynform::kFixedCells));
  // This replaces the fixed "Ctrl+O" caption BuildMenus gave N13 with the hot-key table's current
  // text.
  UpdateMenuCaptions();
  DoCreate();
}

void TRendForm::CreateComponents() {
  KeyPreview = true;
  BuildTickPage();
  BuildPricePage();
  BuildInfoLabels();
  BuildMenus();
  Timer1 = new TTimer(this);
  // Timer1Timer runs every kTrendRefreshMs once the timer is enabled.
  Timer1->Interval = kTrendRefreshMs;
  Timer1->OnTimer = [this](TObject *s) { Timer1Timer(s); };
}

// The tick-detail page over the whole client area: a title strip and the
// owner-drawn body.
void TRendForm::BuildTickPage() {
  namespace dc = dynform_create;
  // The tick page starts hidden and covers the whole client area when shown; TakeStoredFlags shows
  // it when the stored flags hold kTrendTickPage.
  Panel2 = new TPanel(this);
  Panel2->Parent = this;
  Panel2->Visible = false;
  Panel2->Align = alClient;
  Panel2->BevelOuter = bvNone;
  Panel2->Caption = "";
  // ApplyColors later replaces this black with the scheme background.
  Panel2->Color = clBlack;
  Panel5 = new TPanel(this);
  Panel5->Parent = Panel2;
  Panel5->Align = alTop;
  Panel5->Height = dc::kPageTitleHeight;
  Panel5->BevelOuter = bvNone;
  Panel5->Alignment = taLeftJustify;
  Panel5->Caption = "";
  Panel5->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
    Panel5MouseDown(s, b, sh, x, y);
  };
  OwnerDrawPanel1 = new TOwnerDrawPanel(this);
  OwnerDrawPanel1->Parent = Panel2;
  OwnerDrawPanel1->Align = alClient;
  OwnerDrawPanel1->BevelOuter = bvNone;
  OwnerDrawPanel1->Caption = "";
  OwnerDrawPanel1->Tag = -1;
  OwnerDrawPanel1->OnDraw = [this](TObject *s, HDC dc, RECT *rect) { OwnerDrawPanel1Draw(s, dc, rect); };
  OwnerDrawPanel1->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
    OwnerDrawPanel1MouseDown(s, b, sh, x, y);
  };
}

// The price-volume page: a title strip, the price table and the kind
// table at the bottom.
void TRendForm::BuildPricePage() {
  namespace dc = dynform_create;
  Panel3 = new TPanel(this);
  Panel3->Parent = this;
  Panel3->Visible = false;
  Panel3->Align = alClient;
  Panel3->BevelOuter = bvNone;
  Panel3->Caption = "";
  Panel4 = new TPanel(this);
  Panel4->Parent = Panel3;
  Panel4->Align = alTop;
  Panel4->Height = dc::kPageTitleHeight;
  Panel4->BevelOuter = bvNone;
  Panel4->Alignment = taLeftJustify;
  Panel4->Caption = "";
  // The kind table keeps a fixed 127-pixel strip at the bottom with two columns, eight rows and no
  // scroll bars, while DrawGrid2, aligned to the client area, takes the rest of Panel3.
  DrawGrid3 = new TDrawGrid(this);
  DrawGrid3->Parent = Panel3;
  DrawGrid3->Align = alBottom;
  DrawGrid3->Height = dc::kKindGridHeight;
  DrawGrid3->ColCount = 2;
  DrawGrid3->RowCount = dc::kKindGridRows;
  DrawGrid3->FixedCols = 0;
  DrawGrid3->FixedRows = 0;
  DrawGrid3->ScrollBars = ssNone;
  DrawGrid2 = new TDrawGrid(this);
  DrawGrid2->Parent = Panel3;
  DrawGrid2->Align = alClient;
  DrawGrid2->ColCount = 2;
  DrawGrid2->DefaultColWidth = dc::kPriceGridColumnWidth;
  DrawGrid2->DefaultRowHeight = dc::kPriceGridRowHeight;
  DrawGrid2->FixedCols = 0;
  // Both grids draw their own cells and share DrawGrid2MouseDown, which receives the clicked grid
  // as its sender.
  for (TDrawGrid *grid : {DrawGrid2, DrawGrid3}) {
    grid->DefaultDrawing = false;
    grid->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
      DrawGrid2MouseDown(s, b, sh, x, y);
    };
  }
  DrawGrid2->OnDrawCell = [this](TObject *s, int c, int r, const RECT &rc, TGridDrawState st) {
    DrawGrid2DrawCell(s, c, r, rc, st);
  };
  DrawGrid3->OnDrawCell = [this](TObject *s, int c, int r, const RECT &rc, TGridDrawState st) {
    DrawGrid3DrawCell(s, c, r, rc, st);
  };
}

// Places a fixed-size, centred, transparent label at x=1 on WatchPage; value labels get Arial at a
// negative height, which VCL takes as the character height in pixels.
TLabel *TRendForm::AddInfoLabel(int top, const char *caption, bool value) {
  namespace dc = dynform_create;
  auto *label = new TLabel(this);
  label->Parent = WatchPage;
  label->AutoSize = false;
  label->Alignment = taCenter;
  label->Transparent = true;
  label->SetBounds(1, top, dc::kInfoLabelWidth, dc::kInfoLabelHeight);
  label->Caption = caption;
  if (value) {
    label->Font->Name = "Arial";
    label->Font->Height = -dc::kValueFontHeight;
  }
  return label;
}

// The info window's rows as the form places them; the change rows and the
// rows below them move with the history flag (the info window's refill).
void TRendForm::BuildInfoLabels() {
  WatchPage->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
    WatchPageMouseDown(s, b, sh, x, y);
  };
  // Each caption sits 13 pixels above its value, and the next caption 16 below that value; the
  // time group alone has two value rows, at 17 and 29.
  Label1 = AddInfoLabel(4, "时间", false);
  Label6 = AddInfoLabel(17, "", true);
  Label13 = AddInfoLabel(29, "", true);
  Label2 = AddInfoLabel(45, "价位", false);
  Label7 = AddInfoLabel(58, "", true);
  Label3 = AddInfoLabel(74, "涨跌", false);
  Label8 = AddInfoLabel(87, "", true);
  Label16 = AddInfoLabel(103, "幅度", false);
  Label17 = AddInfoLabel(116, "", true);
  Label4 = AddInfoLabel(132, "成交", false);
  Label9 = AddInfoLabel(145, "", true);
  Label5 = AddInfoLabel(161, "均价", false);
  Label10 = AddInfoLabel(174, "", true);
  Label11 = AddInfoLabel(190, "额/仓", false);
  Label12 = AddInfoLabel(203, "", true);
}

// A null parent leaves the item unattached; BuildMenus inserts those top-level items into the
// popup menu later.
TMenuItem *TRendForm::NewItem(TMenuItem *parent, const char *caption, TNotifyEvent click, int tag) {
  auto *item = new TMenuItem(this);
  item->Caption = caption;
  item->OnClick = std::move(click);
  item->Tag = tag;
  if (parent != nullptr) parent->Add(item);
  return item;
}

// The overlay items and 历史回忆 before 技术分析; the base's chart items
// rewired to this view's handlers.
void TRendForm::BuildMenus() {
  // Wraps a member-function pointer into a TNotifyEvent that calls it on this view.
  auto click = [this](void (TRendForm::*handler)(TObject *)) {
    return TNotifyEvent([this, handler](TObject *s) { (this->*handler)(s); });
  };
  N14 = NewItem(nullptr, "-", nullptr);
  N13 = NewItem(nullptr, "商品叠加      Ctrl+O", click(&TRendForm::N13Click));
  N15 = NewItem(nullptr, "删除叠加商品(&D)", click(&TRendForm::N15Click));
  N1 = NewItem(nullptr, "-", nullptr);
  H1 = NewItem(nullptr, "历史回忆(&H)", nullptr);
  // Every history item shares one handler, and the tag tells it apart: 0 is today, 1 to 9 are the
  // recent-day items and 10 is the date picker.
  const TNotifyEvent recall = click(&TRendForm::HistoryRecall);
  C1 = NewItem(H1, "当日走势(&1)", recall, 0);
  N11 = NewItem(H1, "-", nullptr);
  struct Recent {
    TMenuItem **item;
    const char *caption;
  };
  const Recent recent[] = {{&N21, "最近2日(&2)"}, {&N31, "最近3日(&3)"}, {&N41, "最近4日(&4)"},
                           {&N551, "最近5日(&5)"}, {&N661, "最近6日(&6)"}, {&N771, "最近7日(&7)"},
                           {&N881, "最近8日(&8)"}, {&N991, "最近9日(&9)"}, {&N101, "最近10日(&0)"}};
  int tag = 1;
  // The tag counts from 1, so 最近2日 gets 1 and 最近10日 gets 9, one less than its day count.
  for (const Recent &r : recent) *r.item = NewItem(H1, r.caption, recall, tag++);
  N12 = NewItem(H1, "-", nullptr);
  D1 = NewItem(H1, "选择日期(&D)", recall, 10);
  TMenuItem *root = PopupMenu1->Items;
  // The new items go before Nanaly, or at the end if it is not in the menu; at++ keeps the order
  // N14, N13, N15, N1, H1.
  int at = root->IndexOf(Nanaly);
  if (at < 0) at = root->Count;
  for (TMenuItem *item : {N14, N13, N15, N1, H1}) root->Insert(at++, item);

  // Both items call N16Click, which can tell the tick chart (tag 0) from the minute chart (tag 1)
  // by the sender's tag.
  Tickfm->Tag = 0;
  Minfm->Tag = 1;
  Tickfm->OnClick = click(&TRendForm::N16Click);
  Minfm->OnClick = click(&TRendForm::N16Click);
  // N7 and N8 become one radio group, with tags 1 and 2 for the pane counts; N8 is the default,
  // and TakePaneCount may tick another item afterwards.
  N7->Tag = 1;
  N8->Tag = 2;
  for (TMenuItem *item : {N7, N8}) {
    item->RadioItem = true;
    item->GroupIndex = 1;
    item->OnClick = click(&TRendForm::N7Click);
  }
  N8->Checked = true;
  // N9 and N10 are hidden, yet TakePaneCount still ticks them for stored counts of 3 and 4.
  N9->Visible = false;
  N10->Visible = false;
  prt->Visible = true;
  N5->OnClick = click(&TRendForm::N5Click);
  NProperty->OnClick = click(&TRendForm::NPropertyClick);
  // The properties item is enabled only when ShowQuoteOptionDialog holds a target.
  NProperty->Enabled = static_cast<bool>(ShowQuoteOptionDialog);
}

void TRendForm::ConnectFormEvents() {
  OnClose = [this](TObject *s, TCloseAction &action) { FormClose(s, action); };
  PopupMenu1->OnPopup = [this](TObject *s) { PopupMenu1Popup(s); };
  OnCreate = [this](TObject *s) { FormCreate(s); };
}

// The pane count of the pane's record (0 means two panes); stored counts of
// 3 and 4 show two panes at the default share with their hidden item
// ticked.
void TRendForm::TakePaneCount() {
  namespace dc = dynform_create;
  // A missing record reads as 0, which the next line turns into two panes.
  int32_t count = Data != nullptr ? Data->TrendPaneCount : 0;
  if (count == 0) count = 2;
  // Counts such as 7 or -1 give one pane. Only the first ratio is set, and SetPaneShares is not
  // called, so the models' price ratios keep their previous values.
  if (count > dc::kMaxStoredPanes || count < 0) {
    Attr.PaneCount = 1;
    PaneRatio[0] = 1.0;
    N7->Checked = true;
    return;
  }
  Attr.PaneCount = count;
  if (count == 1) {
    N7->Checked = true;
    SetPaneShares(1.0, 1.0);
    return;
  }
  // Counts 2 to 4 give the first pane 70% of the pane height and the second 30%, and set the
  // models' price ratio to 0.7.
  SetPaneShares(0.7, 0.7);
  // For counts of 3 or 4 this clears N8 while the hidden N9 or N10 is ticked.
  N8->Checked = count == 2;
  if (count == 3) N9->Checked = true;
  if (count == 4) N10->Checked = true;
}

// Only what is the trend chart's own: the record's overlays, indicators
// and shares are the K-line chart's, which the pane may show again.
void TRendForm::StoreLiveState(MVCDATA_16 &data) {
  data.TrendPaneCount = Attr.PaneCount;
  StoreSidePanel(data);
  data.Property = Attr.Property;
}

// The second pane's ratio is the complement of the first; for example, first = 0.7 gives 0.7 and
// 0.3. The models' share goes to both price models and to the price-volume mode as a float.
void TRendForm::SetPaneShares(double first, double models) {
  PaneRatio[0] = first;
  PaneRatio[1] = 1.0 - first;
  const auto ratio = static_cast<float>(models);
  Trend.SetPriceRatio(ratio);
  Tick.PriceRatio = ratio;
  SetPriceVolumeMode(ratio);
}

// Index instruments have no pages or tick mode; a view stored in tick mode
// starts as a minute chart and switches after its first show; a stored
// tick-detail page shows at once.
void TRendForm::TakeStoredFlags() {
  // Index instruments lose every mode flag, so they never start in tick mode or on a page.
  if (IsIndexInstrument()) Attr.ModeFlags = 0;
  // Tick mode is turned into the due flag; AfterShow clears that flag and asks the page container
  // for the tick chart.
  if ((Attr.ModeFlags & kTrendTickMode) != 0) Attr.ModeFlags = (Attr.ModeFlags & ~kTrendTickMode) | kTrendTickModeDue;
  if ((Attr.ModeFlags & kTrendTickPage) != 0) {
    Panel2->Visible = true;
    OwnerDrawPanel1->SetFocus();
  }
}

// All handlers are cleared so nothing paints, resizes or takes input until AfterShow hooks them; a
// null OnResize also makes ApplyColors skip FormResize.
void TRendForm::FormCreate(TObject *) {
  OnPaint = nullptr;
  OnResize = nullptr;
  OnKeyDown = nullptr;
  OnKeyUp = nullptr;
  OnMouseDown = nullptr;
  OnMouseMove = nullptr;
  OnMouseUp = nullptr;
  OnDblClick = nullptr;
}

// ------------------------------------------------------------------ first show

void TRendForm::AfterShow() {
  TDrawView::AfterShow();
  // Painting is hooked first, and FormResize runs before LayoutChart so the chart rectangle, pane
  // rectangles and bitmap exist when the chart is laid out.
  OnPaint = [this](TObject *s) { FormPaint(s); };
  Update();
  AttachSeriesAgents(0);
  OnResize = [this](TObject *s) { FormResize(s); };
  FormResize(this);
  // If layout fails, input stays unhooked and a due tick mode stays pending.
  if (!LayoutChart()) return;
  RefreshChart(1);
  MsgPagePaint(nullptr);
  PriceVolumePaint(nullptr);
  HookInputEvents();
  if ((Attr.ModeFlags & kTrendTickModeDue) == 0) return;
  // The due flag is cleared before posting, so a later AfterShow does not post the request a
  // second time.
  Attr.ModeFlags &= ~kTrendTickModeDue;
  // The page switches the view to the tick chart through N16Click.
  PostToPageContainer(kMsgPaneTickChart);
}

void TRendForm::HookInputEvents() {
  OnKeyDown = [this](TObject *s, WORD &key, TShiftState shift) { FormKeyDown(s, key, shift); };
  OnKeyUp = [this](TObject *s, WORD &key, TShiftState shift) { FormKeyUp(s, key, shift); };
  OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseDown(s, b, sh, x, y); };
  OnMouseMove = [this](TObject *s, TShiftState sh, int x, int y) { FormMouseMove(s, sh, x, y); };
  OnMouseUp = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseUp(s, b, sh, x, y); };
  OnDblClick = [this](TObject *s) { FormDblClick(s); };
  // A page's body holds the focus while the page shows. The key preview
  // hands its keys to the top form only, which is the view itself only when
  // it stands alone: a view inside a page takes them from the body.
  const auto bodyKeys = [this](bool down) {
    return [this, down](TObject *, WORD &key, TShiftState shift) {
      // When the view is the top form, key preview has already passed the key to FormKeyDown or
      // FormKeyUp, so the body handler returns to avoid handling it twice.
      if (OwnerDrawPanel1->GetParentForm() == this) return;
      if (down)
        FormKeyDown(this, key, shift);
      else
        FormKeyUp(this, key, shift);
    };
  };
  // Only the tick body and the price table forward keys; the kind table does not.
  for (TWinControl *body : {static_cast<TWinControl *>(OwnerDrawPanel1), static_cast<TWinControl *>(DrawGrid2)}) {
    body->OnKeyDown = bodyKeys(true);
    body->OnKeyUp = bodyKeys(false);
  }
}

// ------------------------------------------------------------------ resize

int32_t TRendForm::ChartWidthAvailable() const {
  // The chart may use the client width minus the side panel's width, but only while that panel is
  // visible.
  const int panel = Panel1->Visible ? static_cast<int>(Panel1->Width) : 0;
  return static_cast<int32_t>(ClientWidth) - panel;
}

void TRendForm::PlaceChartRect() {
  const bool panel = Panel1->Visible;
  const int panelWidth = panel ? static_cast<int>(Panel1->Width) : 0;
  // The chart is shifted right only when the panel is docked on the left; with ClientWidth 800 and
  // a 60-pixel panel, a left dock gives {60,0,800,h} and any other dock gives {0,0,740,h}.
  const int left = panel && Panel1->Align == alLeft ? panelWidth : 0;
  ChartRect = RECT{left, 0, static_cast<LONG>(ClientWidth) - panelWidth + left, static_cast<LONG>(ClientHeight)};
}

// Below the title strip the panes share the height above the time axis,
// each but the last by its ratio, the last taking the rest.
void TRendForm::LayoutPanes() {
  // The pane height excludes the title strip and the time axis; with 364 pixels left and a ratio
  // of 0.7, the first pane ends 254 pixels below top (254.8 truncated).
  int32_t top = ChartRect.top + kTrendTitleHeight;
  const int32_t height = ChartRect.bottom - ChartRect.top - kTrendTitleHeight - kTrendAxisHeight;
  // Stored counts of 3 and 4 are still laid out as two panes.
  const int count = Attr.PaneCount == 1 ? 1 : 2;
  // Every entry is cleared, so PaneRect entries past the count laid out stay empty.
  for (RECT &pane : PaneRect) pane = RECT{0, 0, 0, 0};
  for (int i = 0; i < count - 1; ++i) {
    const auto bottom = static_cast<int32_t>(top + height * PaneRatio[i]);
    PaneRect[i] = RECT{ChartRect.left, top, ChartRect.right, bottom};
    top = bottom;
  }
  // The last pane runs to the top of the time axis, so the pixels lost to truncation go to it.
  PaneRect[count - 1] = RECT{ChartRect.left, top, ChartRect.right, ChartRect.bottom - kTrendAxisHeight};
}

void TRendForm::RemakeChartBitmap() {
  // Layouts depend on the bitmap and pane sizes, so they are dropped before the bitmap is
  // replaced.
  Trend.ForgetLayouts();
  if (ChartBitmap != nullptr) DeleteObject(HGDI(ChartBitmap));
  HDC dc = GetDC(Handle);
  // The bitmap spans from 0 to the chart's right and bottom edges, so it includes the left-panel
  // offset that FormPaint copies from; it is at least 1x1, so an empty client area still gives a
  // bitmap.
  ChartBitmap = CreateCompatibleBitmap(dc, std::max<LONG>(ChartRect.right, 1), std::max<LONG>(ChartRect.bottom, 1));
  ReleaseDC(Handle, dc);
}

void TRendForm::FormResize(TObject *Sender) {
  TDrawView::FormResize(Sender);
  Trend.ForgetLayouts();
  // On the tick or price page the chart's command box is hidden.
  if ((Attr.ModeFlags & (kTrendTickPage | kTrendPricePage)) != 0 && ChartCmdBox != nullptr)
    ShowWindow(ChartCmdBox->GetHandle(), SW_HIDE);
  // Rectangles and the bitmap are rebuilt only when the available size differs from the current
  // chart rectangle.
  const bool sameWidth = ChartWidthAvailable() == ChartRect.right - ChartRect.left;
  const bool sameHeight = static_cast<LONG>(ClientHeight) == ChartRect.bottom - ChartRect.top;
  if (!sameWidth || !sameHeight) {
    PlaceChartRect();
    LayoutPanes();
    RemakeChartBitmap();
    WatchPage->Left = ChartRect.left + 1;
  }
  // While following the end, FirstTick is reset to -1, as RestoreBlockTabs also does, before the
  // chart is redrawn.
  if (Tick.FollowEnd != 0) Tick.FirstTick = -1;
  RefreshChart(0);
}

// The side panel shown or hidden: the chart takes the width it leaves.
void TRendForm::N5Click(TObject *Sender) {
  TDrawView::N5Click(Sender);
  // If the toggle left the available width unchanged, nothing needs relaying.
  if (ChartWidthAvailable() == ChartRect.right - ChartRect.left) return;
  PlaceChartRect();
  // Only the horizontal edges move; the pane heights stay as they are.
  for (RECT &pane : PaneRect) {
    pane.left = ChartRect.left;
    pane.right = ChartRect.right;
  }
  RemakeChartBitmap();
  WatchPage->Left = ChartRect.left + 1;
  RefreshChart(0);
}

// ------------------------------------------------------------------ paint and colours

void TRendForm::FormPaint(TObject *) { dynform::CopyBitmapPart(TForm::Canvas->Handle, ChartBitmap, ChartRect); }

void TRendForm::ApplyColors() {
  namespace dc = dynform_create;
  TDrawView::ApplyColors();
  const auto background = static_cast<TColor>(dynform::SchemeColour(dynform::kBackground));
  const auto fixed = static_cast<TColor>(dynform::SchemeColour(dynform::kFixedCells));
  WatchPage->Color = background;
  WatchPage->Font->Color = static_cast<TColor>(dynform::SchemeColour(dynform::kInfoText));
  OwnerDrawPanel1->Color = background;
  // A scheme font without a height is drawn at the default size; its rows
  // keep the default row height instead of none (a kind table of no height).
  const int fontHeight = std::abs(FontTable[dc::kFontPageGrid].height);
  // A font height of -12 gives rows of 16; a height of 0 gives 0, which the loop replaces with
  // kPriceGridRowHeight.
  const int rowHeight = static_cast<int>(fontHeight * dc::kGridRowFactor);
  for (TDrawGrid *grid : {DrawGrid2, DrawGrid3}) {
    grid->Color = background;
    grid->FixedColor = fixed;
    grid->DefaultRowHeight = rowHeight > 0 ? rowHeight : dc::kPriceGridRowHeight;
  }
  Panel2->Color = background;
  Panel5->Color = fixed;
  Panel5->Font->Color = static_cast<TColor>(dynform::SchemeColour(dynform::kTitleText));
  // The relayout runs only after AfterShow has hooked OnResize, so colours applied during
  // construction do not trigger it.
  if (OnResize) FormResize(this);
}

// ------------------------------------------------------------------ close

void TRendForm::FreeOverlays() {
  if (Overlays != nullptr) {
    // The overlay's agents are released for this view's subscriber before the overlay is deleted;
    // the pointer and shown flag are reset even when there was no overlay, so repeated calls are
    // harmless.
    Overlays->ReleaseAgents(static_cast<HWND>(reinterpret_cast<void *>(AgentSubscriber())));
    delete Overlays;
  }
  Overlays = nullptr;
  OverlayShown = false;
}

void TRendForm::FormClose(TObject *Sender, TCloseAction &Action) {
  TDrawView::FormClose(Sender, Action);
  // caFree makes the VCL free the form once it closes.
  Action = caFree;
  FreeOverlays();
  // Each bitmap is deleted and its handle set to null, so a second close does not delete it again.
  for (HBITMAP *bitmap : {&ChartBitmap, &ValueLabelBitmap, &TimeLabelBitmap}) {
    if (*bitmap != nullptr) DeleteObject(HGDI(*bitmap));
    *bitmap = nullptr;
  }
}

// ------------------------------------------------------------------ window procedure

void TRendForm::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_SETCURSOR:
      // Only cursor requests for the form's own window are handled here; those for child windows
      // go on to the base.
      if (reinterpret_cast<HWND>(Message.WParam) != static_cast<HWND>(Handle)) break;
      // CursorIndex is clamped to the cursor table, so an out-of-range index picks the first or
      // last cursor.
      SetCursor(Cursors[std::clamp(CursorIndex, 0, kTrendCursors - 1)]);
      Message.Result = 1;
      return;
    case WM_MOUSELEAVE:
      // When the mouse leaves while tracking, the crosshair is erased and the info window is
      // refilled with no point.
      if (TrackingMouse) {
        TrackingMouse = false;
        if (CrossHair) {
          EraseCrossHair();
          UpdateInfoWindow(0, nullptr, nullptr, false);
        }
      }
      Message.Result = 0;
      return;
    case kMsgViewInfoWindow:
      // The info-window message toggles the side panel through N5Click and then still reaches the
      // base.
      N5Click(N5);
      break;
    case kMsgSeriesAgent:
      // Series agent reports are handled only here and are not passed on to the base.
      SeriesAgentReport(Message.WParam, Message.LParam);
      Message.Result = 0;
      return;
    default:
      break;
  }
  TDrawView::WndProc(Message);
}

// ------------------------------------------------------------------ registration

void RegisterTrendFormView() {
  // The factory builds a TRendForm whenever a pane asks for a kViewTrend view.
  ViewFactory::Instance().Register(kViewTrend,
                                   [](const PaneViewArgs &args) -> TMultiViewChild * { return new TRendForm(args); });
}
