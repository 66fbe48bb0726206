// TDrawView: construction, the first show, geometry, the window procedure,
// quote events, the own position and order marks, the cross-hair and the
// close.
#include <algorithm>
#include <cstring>
#include <new>

#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "core/env/ColorFont.h"
#include "market/series/DataAgent.h"
#include "market/store/DetailLayout.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "options/calc/OptionsCalculator.h"
#include "platform/user/Cursor.h"
#include "platform/user/Paint.h"
#include "views/Dview/Dview.h"
#include "views/base/MainFrameServices.h"
#include "views/base/ViewEventCode.h"
#include "views/base/ViewPage.h"
#include "views/cmdbox/CmdBoxGlyphs.h"
#include "views/cmdbox/MVCmdBox.h"
#include "views/helpers/StockPicker.h"
#include "views/page/ViewFactory.h"
#include "views/records/BrowseListTable.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace dview_create {

// The client size CreateComponents gives the form before the pane first resizes it.
constexpr int kFormWidth = 770;
constexpr int kFormHeight = 513;
// With this width and kPanelMargin, FormResize shows the side panel only when the client is wider
// than 262 pixels.
constexpr int kPanelWidth = 162;
// FormResize sizes PriceVolume to the panel's height less this, so the page ends just above the
// tabs.
constexpr int kTabHeight = 16;
constexpr int kGlyphSize = 10;
// The side panel stays hidden while the pane is not this much wider.
constexpr int kPanelMargin = 100;
// Byte stride between consecutive records that ToIntervalValues walks.
constexpr int kTrendRecordSize = 56;
// Byte offsets of the two doubles in each record that ToIntervalValues turns from running totals
// into per-record increments. Each is 8 bytes long, so they span bytes 4 to 11 and 16 to 23 of the
// 56.
constexpr size_t kCumulativeFields[] = {4, 16};
// Quote change-mask bits: the last price; an option's computed values.
constexpr uint32_t kMaskLast = 0x1;
constexpr uint32_t kMaskOptionValues = 0x10000;
// Holds kMaskLast and one more bit; a quote change carrying either of them repaints the option
// list in NotifyEvent.
constexpr uint32_t kMaskOptionListRow = 0x801;
// Index into ColorTable for the cross-hair pen. The pen draws in XOR mode, so the shown colour
// also depends on what lies beneath.
constexpr int kCrossHairColour = 15;  // COLOR16

// Points on the right and bottom edges count as inside. A cross-hair at the chart's last column or
// row is therefore still drawn, and later erased, by DrawCrossHair.
bool InRectWithEdges(const RECT &r, int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

// Compares only market and index; any other STKPTR fields are ignored.
bool SameInstrument(const STKPTR &a, const STKPTR &b) { return a.market == b.market && a.index == b.index; }

}  // namespace dview_create

// ------------------------------------------------------------------ construction

TDrawView::TDrawView(const PaneViewArgs &args, uint16_t kind)
    : TChildView(args.page, args.node, args.history, args.data, args.attr) {
  // Runs first because every later step touches the controls it creates (Panel1, N5, the grids,
  // the menu).
  CreateComponents();
  ReadStartSettings();
  // The form's and the board's paint and resize events wait for the first
  // show.
  OnResize = nullptr;
  OnPaint = nullptr;
  MsgPage->OnPaint = nullptr;
  // The panel's start visibility comes from the view's data, and N5's check mirrors it. FormResize
  // later uses that check to decide whether to bring the panel back.
  Panel1->Visible = Data->InfoVisible != 0;
  N5->Checked = Panel1->Visible;
  // FormMouseMove draws no cross-hair until MouseReady is set elsewhere; WM_SIZE clears it again.
  MouseReady = false;
  // StringGrid1 gets one data row below row 0; StringGrid2 also makes row 0 fixed, so its first
  // selectable row is 1.
  StringGrid1->RowCount = 2;
  StringGrid1->Row = 1;
  StringGrid2->RowCount = 2;
  StringGrid2->FixedRows = 1;
  StringGrid2->Row = 1;
  // A shared system cursor, loaded without a module handle.
  HandCursor = LoadCursorA(nullptr, IDC_HAND);
  // The cross-hair's bounds start as the whole client area; FormResize resets them unless
  // UseAltChartRect is set.
  ChartRect = ClientRect();
  // Must precede LoadOwnOrders and the panel alignment, which read Attr.Instrument and
  // Attr.Property.
  TakeAttributes(args.attr, kind);
  LoadOwnOrders();
  // Overrides the alRight set in CreateComponents. PlaceChartCmdBox reads this alignment to decide
  // where the chart's command box goes.
  Panel1->Align = (Attr.Property & kPropertyPanelLeft) != 0 ? alLeft : alRight;
  RebuildOptionList();
  RebuildTabs(true);
  ApplyColors();
}

// FormClose calls the same helpers, and each of them resets what it frees. When the destructor
// runs after a close, it therefore finds nothing left to release a second time.
TDrawView::~TDrawView() {
  RevokeDropTarget();
  ReleaseBrowseList();
  DetachAgents();
  FreeBigOrderRows();
  DeleteChartCmdBox();
  FreeBoardSurface();
}

// The form TDRAWVIEW: a borderless black form with the side panel at the
// right, its pages stacked in it and the tabs at its bottom.
void TDrawView::CreateComponents() {
  Color = clBlack;
  ClientWidth = dview_create::kFormWidth;
  ClientHeight = dview_create::kFormHeight;
  WatchPage = new TPanel(this);
  WatchPage->Parent = this;
  WatchPage->Visible = false;
  // Must run before the next line, because it creates PopupMenu1.
  BuildPopupMenu();
  PopupMenu = PopupMenu1;
  PrintDialog1 = new TPrintDialog(this);
  ImageList1 = new TImageList(this);
  ImageList1->Width = dview_create::kGlyphSize;
  ImageList1->Height = dview_create::kGlyphSize;
  Panel1 = new TPanel(this);
  Panel1->Parent = this;
  Panel1->BevelOuter = bvNone;
  Panel1->Align = alRight;
  Panel1->Width = dview_create::kPanelWidth;
  Panel1->Visible = false;
  MsgPage = new TPaintBox(this);
  MsgPage->Parent = Panel1;
  MsgPage->Align = alTop;
  StringGrid1 = new TStringGrid(this);
  StringGrid2 = new TStringGrid(this);
  // DefaultDrawing is off, so the OnDrawCell handlers paint every cell. Zero grid lines and row
  // selection make each row one solid band.
  for (TStringGrid *grid : {StringGrid1, StringGrid2}) {
    grid->Parent = Panel1;
    grid->DefaultDrawing = false;
    grid->GridLineWidth = 0;
    grid->FixedCols = 0;
    grid->BorderStyle = bsNone;
    grid->Options = TGridOptions{} << goRowSelect;
  }
  // StringGrid1 has no scroll bar and is positioned by MoveTickGridLive. StringGrid2 scrolls and
  // starts hidden; NotifyEvent repaints it only while it is visible.
  StringGrid1->ScrollBars = ssNone;
  StringGrid2->ScrollBars = ssVertical;
  StringGrid2->Visible = false;
  TabChooser = new TZenkTabSet(this);
  TabChooser->Parent = Panel1;
  TabChooser->Align = alBottom;
  TabChooser->Height = dview_create::kTabHeight;
  // The first tab lies against the panel's left edge, where its drawing
  // leaves its left side open.
  TabChooser->StartMargin = 0;
  // FormResize gives it its height.
  PriceVolume = new TPaintBox(this);
  PriceVolume->Parent = Panel1;
  PriceVolume->Align = alTop;
  PriceVolume->Visible = false;
  // The page covers its box, with the panel's background where it draws
  // nothing: the panel neither erases nor paints under it.
  PriceVolume->ControlStyle << csOpaque;
  // Stays hidden here. NotifyEvent invalidates it when a quote touches the shown option's figures.
  PaintBox1 = new TPaintBox(this);
  PaintBox1->Parent = Panel1;
  PaintBox1->Visible = false;
  // Wired last so every handler has its control. The form's and MsgPage's paint and resize
  // handlers stay unset until ConnectShownEvents.
  ConnectEvents();
}

// The item's owner is PopupMenu1, so BuildPopupMenu must create the menu before the first call. A
// null click leaves the item without a handler, as used for submenus and separators.
TMenuItem *TDrawView::AddMenuItem(TMenuItem *parent, const char *caption, TNotifyEvent click) {
  auto *item = new TMenuItem(PopupMenu1);
  item->Caption = caption;
  item->OnClick = std::move(click);
  parent->Add(item);
  return item;
}

// PopupMenu1 in its order; the subclasses handle the chart combinations,
// the analysis parameters and the properties.
void TDrawView::BuildPopupMenu() {
  PopupMenu1 = new TPopupMenu(this);
  // The menu does not open by itself on a right click; it appears only when code pops it up.
  PopupMenu1->AutoPopup = false;
  PopupMenu1->OnPopup = [this](TObject *s) { PopupMenu1Popup(s); };
  TMenuItem *root = PopupMenu1->Items;
  Back = AddMenuItem(root, "后退          ESC", [this](TObject *s) { BackClick(s); });
  // Has no handler: it only parents the view-switching items below it.
  Changeform = AddMenuItem(root, "变换画面(&G)", nullptr);
  Repfm = AddMenuItem(Changeform, "报价画面(&P)", [this](TObject *s) { RepfmClick(s); });
  TstlReptfm1 = AddMenuItem(Changeform, "期权报价(&O)", [this](TObject *s) { TstlReptfmClick(s); });
  Tickfm = AddMenuItem(Changeform, "闪电图        0", [this](TObject *s) { TickfmClick(s); });
  Minfm = AddMenuItem(Changeform, "分时图(&M)", [this](TObject *s) { MinfmClick(s); });
  Minfm->Tag = 1;
  Keckfm = AddMenuItem(Changeform, "K线图         F5", [this](TObject *s) { KeckfmClick(s); });
  Newsfm = AddMenuItem(Changeform, "新闻资讯      F9", [this](TObject *s) { NewsfmClick(s); });
  // A caption of "-" makes the item a separator line.
  Ndviewsp1 = AddMenuItem(Changeform, "-", nullptr);
  Detailfm = AddMenuItem(Changeform, "成交报表      F1", [this](TObject *s) { DetailfmClick(s); });
  Barfm = AddMenuItem(Changeform, "价量分布      F2", [this](TObject *s) { BarfmClick(s); });
  N2 = AddMenuItem(root, "变更商品(&T)", [this](TObject *s) { N2Click(s); });
  // Disabled while no instrument picker is registered.
  N2->Enabled = StockPickerAvailable();
  AddBk = AddMenuItem(root, "加入自选      Ctrl+Z", nullptr);
  A2 = AddMenuItem(root, "加入预警(&A)", [this](TObject *s) { A2Click(s); });
  Ndviewsp2 = AddMenuItem(root, "-", nullptr);
  Nanaly = AddMenuItem(root, "技术分析(&R)", nullptr);
  N3 = AddMenuItem(Nanaly, "变更参数(&P)", nullptr);
  N3->Enabled = false;
  N6 = AddMenuItem(root, "视图组合(&N)", nullptr);
  N7 = AddMenuItem(N6, "一图组合(&1)", nullptr);
  N8 = AddMenuItem(N6, "二图组合(&2)", nullptr);
  N9 = AddMenuItem(N6, "三图组合(&3)", nullptr);
  N10 = AddMenuItem(N6, "四图组合(&4)", nullptr);
  // Radio items sharing group 1 uncheck one another, so only one combination stays checked; N9
  // starts as the checked one.
  for (TMenuItem *item : {N7, N8, N9, N10}) {
    item->RadioItem = true;
    item->GroupIndex = 1;
  }
  N9->Checked = true;
  Ndviewsp3 = AddMenuItem(root, "-", nullptr);
  N5 = AddMenuItem(root, "信息窗口      Ctrl+L", [this](TObject *s) { N5Click(s); });
  dadantiqu = AddMenuItem(root, "大单提取(&F)", [this](TObject *s) { dadantiquClick(s); });
  N4 = AddMenuItem(root, "-", nullptr);
  NSync = AddMenuItem(root, "联动(&S)", [this](TObject *s) { NSyncClick(s); });
  prt = AddMenuItem(root, "打印(&P)", [this](TObject *s) { prtClick(s); });
  // The print item exists but is hidden.
  prt->Visible = false;
  NProperty = AddMenuItem(root, "属性(&O)", nullptr);
}

// The lambdas capture this. All the controls are owned by the form, so none of them outlives the
// view it calls back into.
void TDrawView::ConnectEvents() {
  OnClose = [this](TObject *s, TCloseAction &action) { FormClose(s, action); };
  OnContextPopup = [this](TObject *s, POINT p, bool &handled) { FormContextPopup(s, p, handled); };
  OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseDown(s, b, sh, x, y); };
  OnMouseMove = [this](TObject *s, TShiftState sh, int x, int y) { FormMouseMove(s, sh, x, y); };
  Panel1->OnClick = [this](TObject *s) { Panel1Click(s); };
  Panel1->OnResize = [this](TObject *s) { Panel1Resize(s); };
  MsgPage->OnMouseMove = [this](TObject *s, TShiftState sh, int x, int y) { MsgPageMouseMove(s, sh, x, y); };
  MsgPage->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
    MsgPageMouseDown(s, b, sh, x, y);
  };
  MsgPage->OnDblClick = [this](TObject *s) { MsgPageDblClick(s); };
  StringGrid1->OnDrawCell = [this](TObject *s, int c, int r, const RECT &rc, TGridDrawState st) {
    StringGrid1DrawCell(s, c, r, rc, st);
  };
  StringGrid1->OnSelectCell = [this](TObject *s, int c, int r, bool &can) { StringGrid1SelectCell(s, c, r, can); };
  StringGrid1->OnTopLeftChanged = [this](TObject *s) { StringGrid1TopLeftChanged(s); };
  StringGrid1->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
    StringGrid1MouseDown(s, b, sh, x, y);
  };
  StringGrid1->OnDblClick = [this](TObject *s) { StringGrid1DblClick(s); };
  StringGrid2->OnDrawCell = [this](TObject *s, int c, int r, const RECT &rc, TGridDrawState st) {
    StringGrid2DrawCell(s, c, r, rc, st);
  };
  StringGrid2->OnSelectCell = [this](TObject *s, int c, int r, bool &can) { StringGrid2SelectCell(s, c, r, can); };
  StringGrid2->OnTopLeftChanged = [this](TObject *s) { StringGrid2TopLeftChanged(s); };
  StringGrid2->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
    StringGrid2MouseDown(s, b, sh, x, y);
  };
  StringGrid2->OnDblClick = [this](TObject *s) { StringGrid2DblClick(s); };
  TabChooser->OnChange = [this](TObject *s, int tab, bool &allow) { TabChooserChange(s, tab, allow); };
  TabChooser->OnMeasureTab = [this](TObject *s, int i, int &w) { TabChooserMeasureTab(s, i, w); };
  TabChooser->OnDrawTab = [this](TObject *s, TCanvas *c, const RECT &r, int i, bool sel) {
    TabChooserDrawTab(s, c, r, i, sel);
  };
  TabChooser->OnDrawBackGround = [this](TObject *s, HDC dc, RECT *r) { TabChooserDrawBackGround(s, dc, r); };
  TabChooser->OnDrawItem = [this](TObject *s, HDC dc, RECT *r, const AnsiString &caption, bool sel, bool hot) {
    TabChooserDrawItem(s, dc, r, caption, sel, hot);
  };
  // Returns the handler's result to the tab set.
  TabChooser->OnLButtonDown = [this](TObject *s, int i, int offset) { return TabChooserLButtonDown(s, i, offset); };
  PriceVolume->OnPaint = [this](TObject *) {
    // When the page draws nothing, the panel background is painted in its box. Because of
    // csOpaque, the panel no longer erases under it.
    if (!PaintPriceVolumePage()) PaintPanelUnder(PriceVolume);
  };
  PriceVolume->OnMouseMove = [this](TObject *s, TShiftState sh, int x, int y) { PriceVolumeMouseMove(s, sh, x, y); };
  PriceVolume->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
    PriceVolumeMouseDown(s, b, sh, x, y);
  };
  PaintBox1->OnPaint = [this](TObject *s) { PaintBox1Paint(s); };
}

// The big-order threshold, the price-volume statistics' limits, and the
// fields that start from fixed values.
void TDrawView::ReadStartSettings() {
  // Each value falls back to 0 when the settings hold no entry.
  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  // BigVol is read only when BVEnabled is non-zero. For example, BVEnabled=1 with BigVol=500 gives
  // 500, while BVEnabled=0 gives 0 whatever BigVol holds. A zero threshold therefore marks
  // big-order extraction as off.
  BigOrderMin = cfg.GetInt(kDviewDefUiIni, "UI", "BVEnabled", 0);
  if (BigOrderMin != 0) BigOrderMin = cfg.GetInt(kDviewDefUiIni, "UI", "BigVol", 0);
  PvVolLimit = cfg.GetInt(kDviewDefUiIni, "PVStatistic", "VolLimit", 0);
  PvTimeMode = cfg.GetInt(kDviewDefUiIni, "PVStatistic", "TimeLimit", 0);
  PvTimeParam1 = cfg.GetInt(kDviewDefUiIni, "PVStatistic", "TimeParam1", 0);
  PvTimeParam2 = cfg.GetInt(kDviewDefUiIni, "PVStatistic", "TimeParam2", 0);
  // A rate of 1.0 with no decimals and empty names leaves the alternative unit equal to the base
  // one until it is set.
  AltUnitRate = 1.0;
  AltUnitDecimals = 0;
  UnitName[0] = AltUnitName[0] = '\0';
  std::memset(PositionMarks, 0, sizeof PositionMarks);
  std::memset(OrderMarks, 0, sizeof OrderMarks);
  // If allocation fails, BigOrderRows is null and the capacity is 0 rather than throwing. When it
  // succeeds, the rows start zeroed.
  BigOrderRows = new (std::nothrow) int32_t[kBigOrderRowsStart]();
  BigOrderCapacity = BigOrderRows != nullptr ? kBigOrderRowsStart : 0;
  // Negative values mean no price-volume cursor position yet.
  PvCursorRatio = -1.0f;
  PvCursorPrice = -1;
}

// The browse list moves from the caller's attributes to the view, then the
// attributes are copied with the settings' Property flags and the
// instrument's quote-board items. The page's view switching and Back read a
// chart's list from its attributes, so the held handle is written into the
// view's own copy as well.
void TDrawView::TakeAttributes(VIEW_ATTR_15 *attr, uint16_t kind) {
  // A null attr means a fresh view: the defaults for kind are used with no browse list.
  if (attr != nullptr) {
    BrowseListRef = attr->BrowseListRef();
    BrowsePos = attr->BrowsePos();
    // The caller's attributes stop naming the list, so only the view releases its reference.
    attr->SetBrowseListRef(0);
    attr->SetBrowsePos(0);
    Attr = *attr;
  } else {
    BrowseListRef = 0;
    BrowsePos = 0;
    // Kind is set after the defaults so it matches the kind passed in, whatever DefaultViewAttr
    // fills.
    DefaultViewAttr(kind, Attr);
    Attr.Kind = kind;
  }
  // Writes the held handle into the copy in both branches, keeping Attr and the
  // BrowseListRef/BrowsePos fields equal.
  Attr.SetBrowseListRef(BrowseListRef);
  Attr.SetBrowsePos(BrowsePos);
  // Comes after the copy, so the settings' Property flags replace the copied ones.
  Attr.LoadUiProperty();
  LoadDetailItems(Attr.Instrument, Attr.DetailItems, false);
}

// ------------------------------------------------------------------ first show

void TDrawView::AfterShow() {
  // AfterShow may run on each show, so the drop target and the command box are built only once.
  // The drop target needs the window handle that exists by now.
  if (DropTarget == nullptr) RegisterDropTarget();
  if (ChartCmdBox == nullptr) {
    // The K-line box gets five buttons, including the period menu and an empty kCmdNone slot;
    // other kinds get three. The counts passed below match these array lengths.
    static constexpr int32_t kKLineButtons[] = {kCmdPeriodMenu, kCmdNone, kCmdPrevious, kCmdNext, kCmdInfoWindow};
    static constexpr int32_t kOtherButtons[] = {kCmdPrevious, kCmdNext, kCmdInfoWindow};
    // The choice is fixed at the first show; a later change of Attr.Kind does not rebuild the box.
    ChartCmdBox = Attr.Kind == kViewKLine ? new TMVCmdBox(this, kKLineButtons, 5) : new TMVCmdBox(this, kOtherButtons, 3);
  }
  // Colours, position and drawing are refreshed on every show.
  ChartCmdBox->UpdateColors();
  PlaceChartCmdBox();
  ChartCmdBox->Redraw();
  ConnectShownEvents();
}

void TDrawView::ConnectShownEvents() {
  OnResize = [this](TObject *s) { FormResize(s); };
  OnPaint = [this](TObject *s) { FormPaint(s); };
  // From now on the board covers its box, as the page does its own.
  MsgPage->OnPaint = [this](TObject *) {
    // The board is drawn only while the panel is visible and PaintQuoteBoard reports drawing.
    // Otherwise the panel background fills the box.
    if (!(Panel1 != nullptr && Panel1->Visible && PaintQuoteBoard())) PaintPanelUnder(MsgPage);
  };
  // Set only now: before the first show, the panel still erases under the board.
  MsgPage->ControlStyle << csOpaque;
  // Repaints both owner-drawn grids now that their state and handlers are in place.
  StringGrid1->Invalidate();
  StringGrid2->Invalidate();
}

// At the top right of the chart area: left of a right-hand side panel, else
// left of the pane's own command box.
void TDrawView::PlaceChartCmdBox() {
  // Before the first show there is no box to place.
  if (ChartCmdBox == nullptr) return;
  const RECT client = ClientRect();
  const int width = ChartCmdBox->StripWidth();
  int x = 0;
  // For a visible right-hand panel, the box ends one pixel left of it. For example, panel Left 608
  // and strip width 60 give x 547.
  if (Panel1->Visible && Panel1->Align != alLeft) {
    x = Panel1->Left - width - 1;
  } else {
    // Otherwise the box sits left of the pane's own command box with a 3-pixel gap. For example,
    // right edge 770, own strip 40 and width 60 give x 667.
    const int own = CmdBox != nullptr ? CmdBox->StripWidth() : 0;
    x = client.right - own - width - 3;
  }
  ChartCmdBox->MoveTo(x, client.top + 1);
}

// ------------------------------------------------------------------ geometry

void TDrawView::FormResize(TObject *) {
  // The cross-hair's bounds follow the client area unless an alternative rectangle is in use.
  if (!UseAltChartRect) ChartRect = ClientRect();
  const int clientWidth = ClientWidth;
  // With the 162-pixel panel, a client width of 262 hides it and 263 leaves room.
  const bool roomForPanel = Panel1->Width + dview_create::kPanelMargin < clientWidth;
  // The panel returns only if N5 is checked, so a user-hidden panel stays hidden on growth.
  if (N5->Checked && !Panel1->Visible && roomForPanel) {
    Panel1->Visible = true;
  } else if (!roomForPanel && Panel1->Visible) {
    // N5 keeps its check: the panel comes back when the pane grows.
    Panel1->Visible = false;
  }
  // PriceVolume fills the panel above the tabs.
  PriceVolume->Height = Panel1->Height - TabChooser->Height;
  PlaceChartCmdBox();
  // When the panel has become shorter than BoardHeight, the board is repainted at once.
  if (Panel1->Height < BoardHeight) PaintQuoteBoard();
}

// ------------------------------------------------------------------ window procedure

void TDrawView::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      // Disarms the cross-hair until MouseReady is set again, and queues a repaint. The message
      // still reaches the base class.
      MouseReady = false;
      PostMessageA(Handle, WM_PAINT, 0, 0);
      break;
    case WM_PAINT:
      // Invalidates the whole client with erase, so the repaint wipes the XOR lines along with the
      // chart.
      if (CrossHairShown) InvalidateRect(Handle, nullptr, TRUE);
      break;
    case WM_NCPAINT:
    // Painting the frame or moving over it removes the XOR cross-hair first.
    case WM_NCMOUSEMOVE:
      HideCrossHair();
      break;
    case WM_MDIACTIVATE:
      // Tells the main window that a chart view became active; the message still goes on to the
      // base class.
      if (MainFrameServices *host = GetMainFrameServices())
        PostMessageA(host->MainWindow(), kMsgChartViewActivated, 0, 0);
      break;
    case kMsgPlaceSideLists:
      // Moves the lists only while the panel shows and StringGrid1 has height. This message and
      // the next are answered here with 0 and never reach the base class.
      if (Panel1->Visible && StringGrid1->Height >= 1) MoveListsToLivePosition();
      Message.Result = 0;
      return;
    case kMsgInstrumentDropped:
      InstrumentDropped(Message.WParam, Message.LParam);
      Message.Result = 0;
      return;
    default:
      break;
  }
  TChildView::WndProc(Message);
}

void TDrawView::MoveListsToLivePosition() {
  // While TickBrowse is set, StringGrid1 keeps its place; StringGrid2 is always moved to its first
  // data row.
  if (!TickBrowse) MoveTickGridLive();
  // The handler is detached so that scrolling by code does not run StringGrid2TopLeftChanged; it
  // is put back afterwards.
  const TNotifyEvent saved = StringGrid2->OnTopLeftChanged;
  StringGrid2->OnTopLeftChanged = nullptr;
  const int fixed = StringGrid2->FixedRows;
  StringGrid2->TopRow = fixed;
  StringGrid2->Row = fixed;
  StringGrid2->OnTopLeftChanged = saved;
}

void TDrawView::MoveTickGridLive() {
  TStringGrid &grid = *StringGrid1;
  const int rows = grid.RowCount;
  const int fixed = grid.FixedRows;
  // The max(1) guards keep a zero row height from dividing by zero and always count at least one
  // visible row.
  const int rowHeight = std::max(1, static_cast<int>(grid.DefaultRowHeight));
  const int visible = std::max(1, static_cast<int>(grid.Height) / rowHeight);
  const TNotifyEvent saved = grid.OnTopLeftChanged;
  grid.OnTopLeftChanged = nullptr;
  // Newest-first lists start at the top. Otherwise the last rows are shown with the last row
  // selected. For example, 50 rows, 1 fixed and 10 visible give TopRow 41, showing rows 41 to 49.
  // With 5 rows, TopRow becomes max(1, 5-4) = 1.
  if ((Attr.Property & kPropertyNewestFirst) != 0) {
    grid.TopRow = fixed;
    grid.Row = fixed;
  } else {
    grid.TopRow = std::max(fixed, rows - (std::min(rows, visible) - fixed));
    grid.Row = rows - 1;
  }
  grid.OnTopLeftChanged = saved;
}

// ------------------------------------------------------------------ quote events

int32_t TDrawView::NotifyEvent(int32_t code, STKPTR instrument, int32_t, int32_t data) {
  // Only quote events are handled; every code returns 1.
  if (code != kEventQuote) return 1;
  const auto mask = static_cast<uint32_t>(data);
  if (InfoPageConcerns(instrument, mask)) PaintBox1->Invalidate();
  if (StringGrid2->Visible) {
    // The option list is re-sorted on every quote event while it is shown.
    SortOptionList();
    const bool listed = std::any_of(OptionList.begin(), OptionList.end(), [&](const STKPTR &option) {
      return dview_create::SameInstrument(option, instrument);
    });
    // Repaints only when the quoted instrument is in the list and the mask carries a bit of
    // kMaskOptionListRow.
    if (listed && (mask & dview_create::kMaskOptionListRow) != 0) StringGrid2->Invalidate();
  }
  return 1;
}

// The information page shows figures of an option that depend on its own
// computed values and on its underlying's last price.
bool TDrawView::InfoPageConcerns(STKPTR instrument, uint32_t mask) const {
  const OptionsCalculator *calc = GetOptionsCalculator();
  // Without a calculator, no quote concerns the page.
  if (calc == nullptr) return false;
  // For the view's own option, only a change in its computed values matters.
  if (calc->IsOption(instrument) && dview_create::SameInstrument(instrument, Attr.Instrument))
    return (mask & dview_create::kMaskOptionValues) != 0;
  // For an underlying, only a last-price change matters, and only when it underlies the shown
  // instrument.
  if (!calc->IsUnderlying(instrument) || (mask & dview_create::kMaskLast) == 0) return false;
  const StkNameRecord *underlying = calc->GetUnderlying(Attr.Instrument);
  return underlying != nullptr && dview_create::SameInstrument(STKPTR(underlying), instrument);
}

// ------------------------------------------------------------------ own positions and orders

void TDrawView::LoadOwnOrders() {
  // Cleared first, so non-futures instruments and failed lookups leave the chart with no marks.
  std::memset(PositionMarks, 0, sizeof PositionMarks);
  std::memset(OrderMarks, 0, sizeof OrderMarks);
  const STKPTR instrument = Attr.Instrument;
  // Own positions and orders are collected for futures only.
  if (!TMarketData::IsFuturesKind(instrument.market, instrument.kind)) return;
  const MappedCodeRecord *mapped = instrument.GetMappedCode();
  if (mapped == nullptr) return;
  const std::string code(RecordCode(*mapped));
  if (code.empty()) return;
  const std::string shortCode = ShortTradeCode(static_cast<uint16_t>(GetMarketCode(instrument.market)), code.c_str());
  if (MainFrameServices *host = GetMainFrameServices()) {
    // Both mark arrays are passed with kChartMarkSlots as their capacity.
    host->CollectChartTradeMarks("", code.c_str(), shortCode.c_str(), PositionMarks, kChartMarkSlots, OrderMarks,
                                 kChartMarkSlots, instrument);
  }
}

std::string TDrawView::ShortTradeCode(uint16_t marketCode, const char *mappedCode) {
  // Applies only to market codes 2200 and 2201; anything else gives an empty string.
  if ((marketCode != 2200 && marketCode != 2201) || mappedCode == nullptr) return {};
  // strnlen caps the read at kCodeSize, so a code filling its field without a NUL is still read
  // safely.
  const std::string code(mappedCode, strnlen(mappedCode, kCodeSize));
  if (code.size() != 6) return {};
  // Drops the third character of a 6-character code. For example, "AB1234" becomes "AB" + "234" =
  // "AB234".
  return code.substr(0, 2) + code.substr(3);
}

// ------------------------------------------------------------------ services

int32_t TDrawView::ToIntervalValues(const void *source, int32_t count, void *target) {
  // An empty count or a null buffer converts nothing and returns 0.
  if (count < 1 || source == nullptr || target == nullptr) return 0;
  constexpr size_t size = dview_create::kTrendRecordSize;
  // memmove allows source and target to overlap, including in-place conversion.
  std::memmove(target, source, static_cast<size_t>(count) * size);
  auto *bytes = static_cast<uint8_t *>(target);
  // Walks backwards so each record's predecessor still holds its running total when subtracted.
  // For example, totals 10, 15, 12 become 10, 5, 0. The first record is left as it was.
  for (int32_t i = count - 1; i >= 1; --i) {
    for (size_t offset : dview_create::kCumulativeFields) {
      double now = 0.0;
      double before = 0.0;
      // memcpy reads the doubles because offset 4 leaves them unaligned.
      std::memcpy(&now, bytes + static_cast<size_t>(i) * size + offset, sizeof now);
      std::memcpy(&before, bytes + static_cast<size_t>(i - 1) * size + offset, sizeof before);
      // A total that drops, such as after a reset, gives an increment of 0 instead of a negative
      // one.
      const double increment = now < before ? 0.0 : now - before;
      std::memcpy(bytes + static_cast<size_t>(i) * size + offset, &increment, sizeof increment);
    }
  }
  return count;
}

void TDrawView::ClipCursorToControl(TControl *control, int left, int top, int right, int bottom) {
  // A null control lifts the clip. Otherwise the client coordinates are turned into screen ones
  // for ClipCursor.
  if (control == nullptr) {
    ClipCursor(nullptr);
    return;
  }
  const POINT topLeft = control->ClientToScreen(POINT{left, top});
  const POINT bottomRight = control->ClientToScreen(POINT{right, bottom});
  const RECT screen{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  ClipCursor(&screen);
}

void TDrawView::ClipCursorToControlRect(TControl *control, const RECT *rect) {
  // A null rectangle also lifts the clip.
  if (rect == nullptr) {
    ClipCursor(nullptr);
    return;
  }
  ClipCursorToControl(control, rect->left, rect->top, rect->right, rect->bottom);
}

void TDrawView::TakeBrowseList(uint32_t handle, int32_t position) {
  // A zero handle is ignored and keeps the current list.
  if (handle == 0) return;
  if (handle == BrowseListRef) {
    // The sender counted the view once more for a list it holds already.
    BrowseListTable::Instance().Release(handle);
  } else {
    // A different list replaces the held one, whose reference is released first.
    ReleaseBrowseList();
  }
  BrowseListRef = handle;
  BrowsePos = position;
  // Keeps the copy in Attr equal to the held handle, as TakeAttributes does.
  Attr.SetBrowseListRef(handle);
  Attr.SetBrowsePos(position);
}

void TDrawView::ReleaseBrowseList() {
  // Only a non-zero handle is released. Since everything is zeroed afterwards, a second call does
  // nothing.
  if (BrowseListRef != 0) BrowseListTable::Instance().Release(BrowseListRef);
  BrowseListRef = 0;
  BrowsePos = 0;
  Attr.SetBrowseListRef(0);
  Attr.SetBrowsePos(0);
}

// ------------------------------------------------------------------ cross-hair

void TDrawView::DrawCrossHair(int x, int y, bool keep) {
  TCanvas &canvas = *Canvas;
  canvas.Pen->Color = static_cast<TColor>(ColorTable[dview_create::kCrossHairColour]);
  canvas.Pen->Width = 1;
  // XOR drawing makes a second pass over the same lines restore the pixels, so erasing means
  // drawing again at the old spot.
  canvas.Pen->Mode = pmXor;
  // Without keep, the old lines at CrossX/CrossY are erased first. keep skips this, for a first
  // draw or for hiding.
  if (!keep && dview_create::InRectWithEdges(ChartRect, CrossX, CrossY)) DrawCrossLines(CrossX, CrossY);
  // The alternative rectangle replaces ChartRect before the new lines are drawn and clipped to it.
  if (UseAltChartRect && AltChartRect != nullptr) ChartRect = *AltChartRect;
  if (dview_create::InRectWithEdges(ChartRect, x, y)) DrawCrossLines(x, y);
  // Remembered for the next erase.
  CrossX = x;
  CrossY = y;
  // Restores copy mode for any later drawing on the canvas.
  canvas.Pen->Mode = pmCopy;
}

void TDrawView::DrawCrossLines(int x, int y) {
  TCanvas &canvas = *Canvas;
  canvas.MoveTo(ChartRect.left, y);
  canvas.LineTo(ChartRect.right, y);
  canvas.MoveTo(x, ChartRect.top);
  canvas.LineTo(x, ChartRect.bottom);
}

void TDrawView::HideCrossHair() {
  if (!CrossHairShown) return;
  // Relies on XOR: drawing the lines again over the shown ones removes them.
  DrawCrossHair(MouseX, MouseY, true);
  CrossHairShown = false;
}

void TDrawView::FormMouseMove(TObject *, TShiftState, int X, int Y) {
  MouseX = X;
  MouseY = Y;
  // The mouse position is always recorded. Lines are drawn only when the cross-hair is on and
  // armed and the point has moved, which avoids a needless XOR pair.
  if (!CrossHairOn || !MouseReady || (X == CrossX && Y == CrossY)) return;
  // The first draw uses keep because there are no old lines to erase.
  if (CrossHairShown) {
    DrawCrossHair(X, Y, false);
  } else {
    DrawCrossHair(X, Y, true);
    CrossHairShown = true;
  }
}

void TDrawView::FormMouseDown(TObject *, TMouseButton, TShiftState, int, int) {}

// Every form repaint first takes the XOR cross-hair off.
void TDrawView::FormPaint(TObject *) { HideCrossHair(); }

// ------------------------------------------------------------------ operations the subclasses fill

void TDrawView::OnInfoPanelToggled() {}
// Empty defaults that subclasses replace.
void TDrawView::ReloadData() {}
void TDrawView::SwitchSidePage(int) {}

void TDrawView::PostToPageContainer(UINT message) {
  // The LPARAM carries the view itself. Without a page, nothing is posted.
  if (Page != nullptr) PostMessageA(Page->PageWindow(), message, 0, reinterpret_cast<LPARAM>(this));
}

// ------------------------------------------------------------------ close

void TDrawView::FormClose(TObject *Sender, TCloseAction &Action) {
  // The drop target is revoked first, while the window handle is still valid.
  RevokeDropTarget();
  TChildView::FormClose(Sender, Action);
  ReleaseBrowseList();
  DetachAgents();
  FreeBigOrderRows();
  DeleteChartCmdBox();
  // caFree frees the form after closing. The destructor then calls the same helpers, which find
  // everything already reset.
  Action = caFree;
  // Turns the alternative unit off on close.
  AltUnitOn = false;
}

// HandleAllocated is checked first, since reading Handle would create a window when none exists.
// The last known handle is cached in AgentWindow, so detaching still works once the window is
// gone.
intptr_t TDrawView::AgentSubscriber() const {
  auto *self = const_cast<TDrawView *>(this);
  if (self->HandleAllocated()) AgentWindow = reinterpret_cast<intptr_t>(static_cast<HWND>(self->Handle));
  return AgentWindow;
}

void TDrawView::DetachAgents() {
  const intptr_t window = AgentSubscriber();
  // A negative id means no agent. Each id is set to -1 afterwards, so a repeated call detaches
  // nothing.
  for (int32_t *agent : {&TrendAgent, &TickAgent, &TickDetailAgent}) {
    if (*agent >= 0) DetachDataAgent(*agent, window, kAttachWindow);
    *agent = -1;
  }
}

void TDrawView::FreeBigOrderRows() {
  // delete[] on null does nothing, so repeated calls are harmless.
  delete[] BigOrderRows;
  BigOrderRows = nullptr;
  BigOrderCapacity = 0;
}

void TDrawView::DeleteChartCmdBox() {
  // Deleting null does nothing, so this may run after FormClose has already removed the box.
  delete ChartCmdBox;
  ChartCmdBox = nullptr;
}
