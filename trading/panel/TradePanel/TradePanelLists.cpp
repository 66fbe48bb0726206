// The orders, trades and positions lists: filling, row drawing, filters and
// modes, selection into the order panel and the context menus.
//
// The three list views keep no items of their own (owner data): their rows
// are the row models of the panel, filled from the trading records, and
// each row is drawn from its model.
#include "trading/panel/TradePanel/TradePanel.h"

#include "controls/Ownerdrawpanel.h"
#include "controls/XPComboBox.h"
#include "controls/XPListView.h"
#include "controls/XPPushRadioButton.h"
#include "controls/XPRadioButton.h"
#include "controls/XPTabControl.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "orders/AutoOrders.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"
#include "platform/user/Input.h"
#include "platform/user/Menu.h"
#include "platform/user/Window.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "trading/contracts/ContractTable.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/link/TraderDllApi.h"
#include "trading/panel/TradeLists/TradeListGestures.h"
#include "trading/panel/TradeLists/TradeListPaint.h"

// Connects the three owner-data list views to the panel's row models and keeps them in step with
// the trading session. The trade book reaches the panel through a TradePanelListViews host, made
// on first use, whose callbacks either refill a whole list or rewrite one row. Each fill writes
// the row model, then only sets the view's item count and repaints; each paint looks the row up
// again by its index. Radio buttons and a filter menu choose what the fills show, and selecting a
// row hands its contract to whichever order-panel layout is active. Context menus map their
// commands onto the same handlers the buttons use, and run through ListMenu when it is set,
// otherwise through a modal TrackPopupMenuEx that returns the chosen command.
std::function<int(HMENU menu, int x, int y)> TradePanel::ListMenu;

namespace {

// Commands of the context menus.
enum : UINT {
  // Command ids start at 1 because TrackPopupMenuEx with TPM_RETURNCMD returns 0 when the menu is
  // dismissed, so 0 must never be a command.
  kMenuAllOrders = 1,
  kMenuCancellable,
  kMenuRefresh,
  kMenuCancel,
  kMenuCancelAll,
  kMenuModify,
  kMenuQuickClose,
  kMenuQuickReverse,
  kMenuQuickLock,
  kMenuStops,
};

// The trade system's short name; empty while the adapter is not bound.
std::string TradeSystemName() {
  // The buffer starts zeroed, so an unbound adapter leaves an empty name.
  char name[64] = {};
  if (TraderDllApi.GetShortNameOfTradeSystem != nullptr) TraderDllApi.GetShortNameOfTradeSystem(name);
  // The last byte is forced to a terminator, so the string built from the buffer ends inside the
  // 64 bytes even if the adapter filled all of them.
  name[sizeof name - 1] = '\0';
  return name;
}

// Maps a VCL column alignment to DrawText flags; any alignment other than right or centre draws
// left.
UINT CellAlign(TAlignment alignment) {
  switch (alignment) {
    case taRightJustify: return DT_RIGHT;
    case taCenter: return DT_CENTER;
    default: return DT_LEFT;
  }
}

// The caption colour of a checked vertical button.
constexpr COLORREF kVerticalCaptionChecked = RGB(0, 70, 160);

// A missing button counts as unchecked, so callers need no null test of their own.
bool Checked(const TXPRadioButton *button) { return button != nullptr && button->Checked; }
bool Checked(const TXPPushRadioButton *button) { return button != nullptr && button->Checked; }

}  // namespace

// What the trade book tells the lists, through the automatic orders.
class TradePanelListViews : public TradeBookHost {
 public:
  // Keeps a reference to the panel, so the panel must outlive this host; it is owned by the
  // panel's listViews_.
  explicit TradePanelListViews(TradePanel &panel) : panel_(panel) {}
  // Any order change rebuilds the whole orders list, because the cancellable filter can add or
  // drop the row.
  void OrderChanged(int) override { panel_.FillOrdersList(); }
  void OrderAdded(int) override { panel_.FillOrdersList(); }
  void OrdersRebuilt() override { panel_.FillOrdersList(); }
  // A new trade is appended as one row rather than refilling, unless AddTradeRow finds that the
  // mode has changed.
  void TradeAdded(int index) override { panel_.AddTradeRow(index); }
  void TradesRebuilt() override { panel_.FillTradesList(); }
  // A changed position rewrites only its row; RewritePositionRow falls back to a full fill when
  // the counts disagree.
  void PositionChanged(int index) override { panel_.RewritePositionRow(index); }
  void PositionsRebuilt() override { panel_.FillPositionsList(); }
  // A change in what can be closed refills all position rows.
  void ClosableChanged() override { panel_.FillPositionsList(); }
  // A new or closed holding: the real-time subscription follows.
  void HoldingsChanged() override { panel_.Host().RebuildSubscription(true); }
  void ShowTradesFailure(const char *text) override {
    // A null text shows as an empty red status instead of being passed on.
    panel_.ShowTradeStatus(text != nullptr ? text : "", kTextRed);
  }
  void ConditionOrdersFired() override { panel_.ConditionOrdersChanged(); }

 private:
  TradePanel &panel_;
};

TradeBookHost &TradePanel::ListViews() {
  // Created once on first request and reused afterwards, so every caller gets the same host for
  // the panel's lifetime.
  if (!listViews_) listViews_ = std::make_unique<TradePanelListViews>(*this);
  return *listViews_;
}

// --- Set-up ---------------------------------------------------------------------

void TradePanel::SetUpTradeList(TXPListView *list, TradeListKind kind) {
  // Every list pointer may be null; a missing view is simply skipped.
  if (list == nullptr) return;
  int count = 0;
  // The column table sets the count; columns the view has beyond it keep their own captions and
  // widths.
  const TradeListColumn *columns = TradeListColumns(kind, &count);
  const std::string system = TradeSystemName();
  // Columns made elsewhere take the captions and widths of the table; the
  // open date and trade show only by open trade.
  for (int i = 0; i < count; ++i) {
    // Existing columns are reused in place and only the missing ones are added, so captions and
    // widths set at creation are overwritten by the table.
    TListColumn *column = i < list->Columns->Count ? list->Column[i] : list->Columns->Add();
    std::string caption = columns[i].caption;
    int width = columns[i].width;
    // Positions columns 4 and 5 take captions that depend on the bound trade system, so they are
    // asked for rather than taken from the table.
    if (kind == TradeListKind::kPositions && i == 4) caption = AvailableCaption(system);
    if (kind == TradeListKind::kPositions && i == 5) caption = HoldPriceCaption(system);
    // In by-product mode columns 13 and onward get width 0, hiding the open date and trade cells
    // that only open-trade rows fill.
    if (kind == TradeListKind::kPositions && i >= 13 && positionsByProduct_) width = 0;
    column->Caption = caption.c_str();
    column->Width = width;
  }
  list->ViewStyle = vsReport;
  list->MultiSelect = true;
  list->ReadOnly = true;
  list->RowSelect = true;
  // With owner data the view holds no items; Items->Count alone decides how many rows it asks to
  // draw.
  list->OwnerData = true;
  list->OwnerDraw = true;
  // The list kind is captured, so one draw handler serves all three views and PaintListRow finds
  // the model by the view pointer and item index.
  list->OnDrawItem = [this, kind](TCustomListView *sender, TListItem *item, const RECT &rect, TOwnerDrawState state) {
    PaintListRow(static_cast<TXPListView *>(sender), kind, item->Index, rect, state.Contains(odSelected),
                 state.Contains(odFocused));
  };
}

// The three lists must exist before the handlers are wired; each block below checks its own
// controls for null.
void TradePanel::SetUpTradeLists() {
  SetUpTradeList(XPListView1, TradeListKind::kOrders);
  SetUpTradeList(XPListView2, TradeListKind::kTrades);
  SetUpTradeList(XPListView3, TradeListKind::kPositions);
  if (XPListView1 != nullptr) {
    XPListView1->OnSelectItem = [this](TObject *s, TListItem *i, bool on) { XPListView1SelectItem(s, i, on); };
    XPListView1->OnContextPopup = [this](TObject *s, POINT p, bool &h) { XPListView1ContextPopup(s, p, h); };
    XPListView1->OnLButtonDblClk = [this](int x, int y) { XPListView1LButtonDblClk(x, y); };
  }
  if (XPListView2 != nullptr) {
    XPListView2->OnSelectItem = [this](TObject *s, TListItem *i, bool on) { XPListView2SelectItem(s, i, on); };
    XPListView2->OnContextPopup = [this](TObject *s, POINT p, bool &h) { XPListView2ContextPopup(s, p, h); };
  }
  if (XPListView3 != nullptr) {
    XPListView3->OnSelectItem = [this](TObject *s, TListItem *i, bool on) { XPListView3SelectItem(s, i, on); };
    XPListView3->OnContextPopup = [this](TObject *s, POINT p, bool &h) { XPListView3ContextPopup(s, p, h); };
    XPListView3->OnLButtonDblClk = [this](int x, int y) { XPListView3LButtonDblClk(x, y); };
    // Only the left button reaches the positions mouse handler; other buttons are ignored.
    XPListView3->OnMouseDown = [this](TObject *s, TMouseButton button, TShiftState, int x, int y) {
      if (button == mbLeft) XPListView3MouseDown(s, x, y);
    };
  }
  if (OwnerDrawPanel2 != nullptr) {
    // The filter panel always marks its popup handled, so only the panel's own filter menu
    // appears.
    OwnerDrawPanel2->OnContextPopup = [this](TObject *, POINT at, bool &handled) {
      handled = true;
      OrderFilterMenu(at);
    };
  }
  // All four push buttons draw their captions vertically through one handler.
  for (TXPPushRadioButton *button : {XPPushRadioButton1, XPPushRadioButton2, XPPushRadioButton3, XPPushRadioButton4}) {
    if (button == nullptr) continue;
    button->OnDrawCaption = [this](TObject *s, HDC dc, RECT *r) { XPPushRadioButtonDrawCaption(s, dc, r); };
  }
  // Both order filter buttons go through OnOrderRadioClick, which reads the checked state itself
  // rather than relying on the sender.
  if (XPPushRadioButton3 != nullptr) XPPushRadioButton3->OnClick = [this](TObject *s) { OnOrderRadioClick(s); };
  if (XPPushRadioButton4 != nullptr) XPPushRadioButton4->OnClick = [this](TObject *s) { OnOrderRadioClick(s); };
  for (TXPRadioButton *button : {XPRadioButton3, XPRadioButton4, XPRadioButton5}) {
    if (button != nullptr) button->OnClick = [this](TObject *s) { OnTradeRadioClick(s); };
  }
  // Both position push buttons refill the positions list; PositionsShown decides from button 1
  // whether rows appear.
  if (XPPushRadioButton1 != nullptr) XPPushRadioButton1->OnClick = [this](TObject *s) { XPPushRadioButton1Click(s); };
  if (XPPushRadioButton2 != nullptr) XPPushRadioButton2->OnClick = [this](TObject *s) { XPPushRadioButton1Click(s); };
  if (XPRadioButton1 != nullptr) XPRadioButton1->OnClick = [this](TObject *s) { XPRadioButton1Click(s); };
  if (XPRadioButton2 != nullptr) XPRadioButton2->OnClick = [this](TObject *s) { XPRadioButton2Click(s); };
  // The remaining buttons are wired last, and only where creation left them without a click
  // handler.
  WireListButtons();
}

// The buttons of the lists and of the queries page, where the creation left
// them without a handler.
void TradePanel::WireListButtons() {
  // A handler is set only when the control has none, so one assigned at creation is kept.
  auto wire = [](TControl *control, TNotifyEvent handler) {
    if (control != nullptr && !control->OnClick) control->OnClick = std::move(handler);
  };
  wire(XPButtonOrderCancel, [this](TObject *s) { OnOrderCancelClick(s); });
  wire(XPButtonOrderCancelAll, [this](TObject *s) { OnOrderCancelAllClick(s); });
  // XPButton38 also cancels all orders, like XPButtonOrderCancelAll.
  wire(XPButton38, [this](TObject *s) { OnOrderCancelAllClick(s); });
  wire(XPButton30, [this](TObject *s) { XPButton30Click(s); });
  wire(XPButton4, [this](TObject *s) { XPButton4Click(s); });
  wire(XPButton20, [this](TObject *s) { XPButton20Click(s); });
  wire(XPButtonPositionRefresh, [this](TObject *s) { OnPositionRefreshClick(s); });
  wire(XPButton40, [this](TObject *s) { OnPositionCloseClick(s); });
  wire(XPButton26, [this](TObject *s) { OnPositionReverseClick(s); });
  wire(XPButton41, [this](TObject *s) { OnPositionLockClick(s); });
  wire(XPButton31, [this](TObject *s) { XPButton31Click(s); });
  wire(XPButton60, [this](TObject *s) { XPButton60Click(s); });
  wire(XPButton27, [this](TObject *s) { XPButton27Click(s); });
  wire(XPButton36, [this](TObject *s) { XPButton36Click(s); });
  wire(XPRadioButton6, [this](TObject *s) { XPRadioButton6Click(s); });
  // Both radio buttons share one handler.
  wire(XPRadioButton7, [this](TObject *s) { XPRadioButton6Click(s); });
  wire(Label27, [this](TObject *s) { Label27Click(s); });
  // The tab control gets its change handler only when it has none.
  if (XPTabControl2 != nullptr && !XPTabControl2->OnChange) {
    XPTabControl2->OnChange = [this](TObject *s) { XPTabControl2Change(s); };
  }
}

// The captions are derived from the trade system's short name each time they are asked for, so
// they follow whichever system is bound.
std::string TradePanel::GetAvailableCaption() { return AvailableCaption(TradeSystemName()); }
std::string TradePanel::GetHoldPriceCaption() { return HoldPriceCaption(TradeSystemName()); }
std::string TradePanel::GetHoldVolumeCaption() { return HoldVolumeCaption(TradeSystemName()); }

// --- Fills -----------------------------------------------------------------------

namespace {

// The count is written only when it differs, but the view is always repainted, because a fill with
// the same number of rows can still change their contents.
void ShowRowCount(TXPListView *list, int count) {
  if (list == nullptr) return;
  if (list->Items->Count != count) list->Items->Count = count;
  list->Invalidate();
}

}  // namespace

// The list follows the buttons; the tag keeps each layout's choice for them.
bool TradePanel::OrdersCancellableOnly() const { return Checked(XPPushRadioButton3); }

// With no session the rows are cleared, so the view empties rather than showing stale orders.
void TradePanel::FillOrdersList() {
  TradeSession *session = links_.session;
  if (session == nullptr) {
    orderRows_.Clear();
  } else {
    // The fill reads the session's order records directly and keeps only cancellable ones when
    // that filter button is checked.
    FillOrderRows(session->Orders().GetData(), session->Orders().GetCount(), OrdersCancellableOnly(), orderRows_);
  }
  ShowRowCount(XPListView1, orderRows_.Count());
}

// By-order wins when both buttons read checked; with neither checked, or both missing, the detail
// mode is used.
TradeListMode TradePanel::TradesMode() const {
  if (Checked(XPRadioButton4)) return TradeListMode::kByOrder;
  if (Checked(XPRadioButton5)) return TradeListMode::kByInstrument;
  return TradeListMode::kDetail;
}

// The fill rebuilds every row from the session's trade records in the mode the radio buttons
// currently show.
void TradePanel::FillTradesList() {
  TradeSession *session = links_.session;
  if (session == nullptr) {
    tradeRows_.Clear();
  } else {
    tradeRows_.Fill(session->Trades().GetData(), session->Trades().GetCount(), TradesMode());
  }
  ShowRowCount(XPListView2, tradeRows_.Rows().Count());
}

void TradePanel::AddTradeRow(int index) {
  TradeSession *session = links_.session;
  // An index outside the session's trade records is ignored.
  if (session == nullptr || index < 0 || index >= session->Trades().GetCount()) return;
  // Rows built in another mode would mix layouts, so a change of mode since the last fill forces a
  // full rebuild instead of an append.
  if (tradeRows_.Mode() != TradesMode()) {
    FillTradesList();
    return;
  }
  // The record index is passed along with the trade so the row can refer back to it.
  tradeRows_.Add(session->Trades().GetData()[index], index);
  ShowRowCount(XPListView2, tradeRows_.Rows().Count());
}

// With no button 1 the positions are always shown.
bool TradePanel::PositionsShown() const { return XPPushRadioButton1 == nullptr || XPPushRadioButton1->Checked; }

PositionFactsSource TradePanel::PositionFacts() {
  AutoOrders *orders = links_.autoOrders;
  // The orders pointer is captured by value when PositionFacts is called; with no automatic orders
  // the stop cells stay at their defaults.
  return TradingPositionFacts([orders](const InvestorPosition_Lite &p) {
    StopCellLevels cells;
    if (orders == nullptr) return cells;
    // Stop and take-profit levels come from the automatic orders' stops for this position and are
    // copied field by field into the cell levels.
    const StopLevels levels = orders->Stops().GetStopLevels(p);
    cells.stopPrice = levels.stopPrice;
    cells.stopVolume = levels.stopVolume;
    cells.takeProfit = levels.takeProfit;
    cells.takeProfitVolume = levels.takeProfitVolume;
    return cells;
  });
}

void TradePanel::FillPositionsList() {
  TradeSession *session = links_.session;
  // When the positions page is not shown the rows are cleared, so a hidden list keeps no rows.
  if (session == nullptr || !PositionsShown()) {
    positionRows_.Clear();
  } else {
    FillPositionRows(session->Positions().GetData(), session->Positions().GetCount(), PositionFacts(),
                     !positionsByProduct_, positionRows_);
  }
  ShowRowCount(XPListView3, positionRows_.Count());
}

void TradePanel::RewritePositionRow(int index) {
  TradeSession *session = links_.session;
  if (session == nullptr || index < 0 || index >= session->Positions().GetCount()) return;
  // If the row models and the records disagree in number, a single rewrite could hit the wrong
  // row, so the whole list is refilled.
  if (index >= positionRows_.Count() || session->Positions().GetCount() != positionRows_.Count()) {
    FillPositionsList();
    return;
  }
  const InvestorPosition_Lite &p = session->Positions().GetData()[index];
  // The row is rewritten in place and only a repaint follows, because the row count is unchanged.
  MakePositionRow(p, index, PositionFacts()(p, true), !positionsByProduct_, positionRows_.Row(index));
  if (XPListView3 != nullptr) XPListView3->Invalidate();
}

void TradePanel::RefreshPositionRow(const void *position) {
  TradeSession *session = links_.session;
  if (session == nullptr || position == nullptr) return;
  // The position arrives as a pointer into the session's record array; its offset from the first
  // record gives its row index.
  const InvestorPosition_Lite *first = session->Positions().GetData();
  const auto *p = static_cast<const InvestorPosition_Lite *>(position);
  const int index = static_cast<int>(p - first);
  // The range check drops any pointer whose offset falls outside the current records.
  if (index < 0 || index >= session->Positions().GetCount()) return;
  // The view is repainted only when the row refresh reports that it changed something.
  if (::RefreshPositionRow(*p, index, PositionFacts(), positionRows_) && XPListView3 != nullptr) {
    XPListView3->Invalidate();
  }
}

void TradePanel::UpdatePositionStopCells(int position, bool replace, TListItem *item) {
  TradeSession *session = links_.session;
  if (session == nullptr || position < 0 || position >= session->Positions().GetCount()) return;
  // With replace false nothing is done here, because the fill writes the stop cells itself.
  if (!replace) return;  // appended while a row is made (the fill writes them)
  // With an item only that row is updated; -1 lets the update pick rows from the position.
  const int onlyRow = item != nullptr ? item->Index : -1;
  ::UpdatePositionStopCells(session->Positions().GetData(), session->Positions().GetCount(),
                            session->Positions().GetData()[position], PositionFacts(), positionRows_, onlyRow);
  if (XPListView3 != nullptr) XPListView3->Invalidate();
}

// --- Filters and modes -------------------------------------------------------------

void TradePanel::OnOrderRadioClick(TObject *) {
  // Without the orders list there is no tag to hold the filter, so nothing happens.
  if (XPListView1 == nullptr) return;
  const bool cancellable = Checked(XPPushRadioButton3);
  // SetOrdersFilter receives the current tag, the login state and the button's choice, and its
  // result is stored back in the tag.
  XPListView1->Tag = SetOrdersFilter(static_cast<int>(XPListView1->Tag), LoginState(), cancellable);
  FillOrdersList();
}

void TradePanel::OnTradeRadioClick(TObject *) { FillTradesList(); }

void TradePanel::XPPushRadioButton1Click(TObject *) { FillPositionsList(); }

void TradePanel::SwitchPositionQuery(bool byProduct) {
  positionsByProduct_ = byProduct;
  // More than 14 columns are needed before columns 13 and 14 can be indexed; their widths hide or
  // show the open date and trade cells.
  if (XPListView3 != nullptr && XPListView3->Columns->Count > 14) {
    XPListView3->Column[13]->Width = byProduct ? 0 : 90;
    XPListView3->Column[14]->Width = byProduct ? 0 : 90;
  }
  TradeSession *session = links_.session;
  if (session == nullptr) return;
  // All stop orders are released before the positions are cleared and queried again in the other
  // mode.
  if (links_.autoOrders != nullptr) links_.autoOrders->Stops().ReleaseAllStopOrders();
  session->Positions().Clear();
  // The records were just cleared, so this fill empties the view until new records arrive.
  FillPositionsList();
  // The session is told which query follows: true for the open-trade detail query, false for the
  // by-product query.
  session->NotePositionQuery(!byProduct);
  if (byProduct) {
    // Each query is sent only when the adapter provides it; otherwise the list stays empty.
    if (TraderDllApi.QueryInvestorPosition != nullptr) TraderDllApi.QueryInvestorPosition(1);
  } else if (TraderDllApi.QueryInvestorPositionDetail != nullptr) {
    TraderDllApi.QueryInvestorPositionDetail();
  }
}

void TradePanel::XPRadioButton1Click(TObject *) { SwitchPositionQuery(true); }
void TradePanel::XPRadioButton2Click(TObject *) { SwitchPositionQuery(false); }

// --- Rows ------------------------------------------------------------------------

const TradeListRow *TradePanel::ListRow(TXPListView *list, int row) const {
  // Each view's rows are bounds-checked against its own model; an index out of range gives null.
  if (list == XPListView1) return row >= 0 && row < orderRows_.Count() ? &orderRows_.Row(row) : nullptr;
  if (list == XPListView2) return row >= 0 && row < tradeRows_.Rows().Count() ? &tradeRows_.Rows().Row(row) : nullptr;
  if (list == XPListView3) return row >= 0 && row < positionRows_.Count() ? &positionRows_.Row(row) : nullptr;
  // A view other than the three lists has no rows.
  return nullptr;
}

// Collects the record index (data) of every selected row; selected items without a row model are
// skipped. For example, selecting rows 0 and 3 yields their two data values in list order.
std::vector<int> TradePanel::SelectedRecords(TXPListView *list) const {
  std::vector<int> records;
  if (list == nullptr) return records;
  // GetNextItem with a null start finds the first selected item, and each later call continues
  // from the previous one until none is left.
  for (TListItem *item = list->GetNextItem(nullptr, sdAll, TItemStates() << isSelected); item != nullptr;
       item = list->GetNextItem(item, sdAll, TItemStates() << isSelected)) {
    if (const TradeListRow *row = ListRow(list, item->Index)) records.push_back(row->data);
  }
  return records;
}

void TradePanel::PaintListRow(TXPListView *list, TradeListKind kind, int row, const RECT &rect, bool selected,
                              bool focusRow) {
  const TradeListRow *model = ListRow(list, row);
  if (model == nullptr) return;
  HDC dc = list->Canvas->Handle;
  std::vector<TradeListCellLayout> columns;
  // Widths and alignments are read from the view on every paint, so hidden (zero-width) columns
  // and user resizing take effect at once.
  for (int i = 0; i < list->Columns->Count; ++i) {
    columns.push_back(TradeListCellLayout{list->Column[i]->Width, CellAlign(list->Column[i]->Alignment)});
  }
  TradeListRowState state;
  state.row = row;
  state.selected = selected;
  state.listFocused = list->Focused();
  // The focus mark is drawn only while the list itself holds the focus.
  state.focusRow = focusRow && state.listFocused;
  // Without a small image list no space is left for an image.
  const int imageWidth = list->SmallImages != nullptr ? static_cast<int>(list->SmallImages->Width) : 0;
  // The list's font is selected for the paint and the previous one restored afterwards, so the
  // device context is returned as it was found.
  HGDIOBJ oldFont = SelectObject(dc, HGDI(static_cast<HFONT>(list->Font->Handle)));
  PaintTradeListRow(dc, rect, *model, kind, columns, imageWidth, ColorToRGB(list->Font->Color), state);
  SelectObject(dc, oldFont);
}

// Each custom-draw handler passes the item's own selected and focused states to the same painter
// as the owner-draw path.
void TradePanel::XPListView1CustomDrawItem(TObject *, TListItem *item, HDC, RECT *rect) {
  if (item != nullptr && rect != nullptr) {
    PaintListRow(XPListView1, TradeListKind::kOrders, item->Index, *rect, item->Selected, item->Focused);
  }
}
void TradePanel::XPListView2CustomDrawItem(TObject *, TListItem *item, HDC, RECT *rect) {
  if (item != nullptr && rect != nullptr) {
    PaintListRow(XPListView2, TradeListKind::kTrades, item->Index, *rect, item->Selected, item->Focused);
  }
}
void TradePanel::XPListView3CustomDrawItem(TObject *, TListItem *item, HDC, RECT *rect) {
  if (item != nullptr && rect != nullptr) {
    PaintListRow(XPListView3, TradeListKind::kPositions, item->Index, *rect, item->Selected, item->Focused);
  }
}

// --- Selection into the order panel -------------------------------------------------

void TradePanel::HandOverContract(const std::string &code, const TradeListRow *positionRow) {
  // Layout 0 uses ComboBox1001, layout 2 the quick-order controls, and any other value ComboBox1.
  const int layout = main_.orderPanelLayout;
  if (layout == 0) {
    if (ComboBox1001 == nullptr) return;
    // The text is written only when it differs, so reselecting the same contract does not retype
    // it.
    if (static_cast<std::string>(ComboBox1001->Text) != code) ComboBox1001->Text = code.c_str();
    // A contract set in code: the list keeps the focus, the panel takes the
    // whole contract.
    ComboBox1001Exit(nullptr);
    return;
  }
  if (layout == 2) {
    if (XPComboBoxF1 == nullptr) return;
    // An exact match in the list is selected by index; any other code is typed in as free text.
    const int item = XPComboBoxF1->Items->IndexOf(code.c_str());
    if (item >= 0) XPComboBoxF1->ItemIndex = item;
    else XPComboBoxF1->Text = code.c_str();
    if (positionRow != nullptr) {
      // A position row whose cell 1 begins with the text shown sets direction '2', any other text
      // '3'; the offset item comes from cell 2.
      const char direction = positionRow->cells[1].rfind("买", 0) == 0 ? '2' : '3';
      if (XPComboBoxF9 != nullptr) XPComboBoxF9->ItemIndex = QuickOrderDirectionItem(direction);
      if (XPComboBoxF10 != nullptr) XPComboBoxF10->ItemIndex = QuickOrderOffsetItem(positionRow->cells[2]);
    }
    // The exit handler runs after the direction and offset are set, so it sees the completed
    // choice.
    XPComboBoxF1Exit(nullptr);
    const CContractInfo *contract = FindContractInfo(code.c_str());
    // The contract's default volume is written only for position rows and only when the contract
    // is known.
    if (positionRow != nullptr && contract != nullptr && XPEditF19 != nullptr) {
      XPEditF19->Text = std::to_string(contract->DefaultVolume).c_str();
    }
    return;
  }
  if (ComboBox1 == nullptr) return;
  if (static_cast<std::string>(ComboBox1->Text) != code) ComboBox1->Text = code.c_str();
  ComboBox1Exit(nullptr);
}

void TradePanel::XPListView1SelectItem(TObject *, TListItem *item, bool selected) {
  // Deselect events and null items are ignored; only a newly selected row hands over its contract.
  if (!selected || item == nullptr) return;
  // Order and trade rows carry the contract code in cell 1.
  if (const TradeListRow *row = ListRow(XPListView1, item->Index)) HandOverContract(row->cells[1], nullptr);
}

void TradePanel::XPListView2SelectItem(TObject *, TListItem *item, bool selected) {
  if (!selected || item == nullptr) return;
  if (const TradeListRow *row = ListRow(XPListView2, item->Index)) HandOverContract(row->cells[1], nullptr);
}

void TradePanel::XPListView3SelectItem(TObject *, TListItem *item, bool selected) {
  // Nothing is handed over while the positions page is hidden.
  if (!selected || item == nullptr || !PositionsShown()) return;
  const TradeListRow *row = ListRow(XPListView3, item->Index);
  if (row == nullptr) return;
  // In open-trade mode the open date and trade of the chosen row are remembered; in by-product
  // mode the last remembered values stay as they were.
  if (!positionsByProduct_) {
    selectedOpenDate_ = row->cells[13];
    selectedOpenTrade_ = row->cells[14];
  }
  // Position rows carry the contract in cell 0 and pass the row itself, so the quick-order layout
  // can set direction, offset and volume.
  HandOverContract(row->cells[0], row);
}

// --- Vertical captions ------------------------------------------------------------

void TradePanel::XPPushRadioButtonDrawCaption(TObject *sender, HDC dc, RECT *rect) {
  auto *button = dynamic_cast<TXPPushRadioButton *>(static_cast<TObject *>(sender));
  if (button == nullptr || rect == nullptr) return;
  // Button 1 always draws its fixed caption; the other buttons draw their own.
  std::string caption = button == XPPushRadioButton1 ? std::string("持仓") : static_cast<std::string>(button->Caption);
  // The two text positions are computed from the button's width and height.
  const VerticalCaptionPlaces places =
      PlaceVerticalCaption(static_cast<int>(rect->right - rect->left), static_cast<int>(rect->bottom - rect->top));
  // A negative height asks GDI for a 12-unit character height; the font is made for this paint and
  // deleted at its end.
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
  HGDIOBJ old = SelectObject(dc, HGDI(font));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour =
      SetTextColor(dc, button->Checked ? kVerticalCaptionChecked : RGB(160, 160, 160));
  const int x = static_cast<int>(rect->left) + places.left;
  const int y = static_cast<int>(rect->top);
  // The caption is drawn two bytes at a time, the first pair above the second; a caption under 2
  // bytes draws nothing, and bytes after the fourth are never drawn.
  if (caption.size() >= 2) TextOutA(dc, x, y + places.firstTop, caption.c_str(), 2);
  if (caption.size() >= 4) TextOutA(dc, x, y + places.secondTop, caption.c_str() + 2, 2);
  // Colour, background mode and font are restored before the font is deleted, so it is no longer
  // selected when freed.
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  SelectObject(dc, old);
  DeleteObject(HGDI(font));
}

// --- Context menus -----------------------------------------------------------------

int TradePanel::RunListMenu(TXPListView *list, HMENU menu, POINT at) {
  ::ClientToScreen(list->Handle, &at);
  // The click point is list-relative and converted to screen coordinates first; ListMenu, when
  // set, replaces the modal popup and must return a command id or 0.
  const int chosen = ListMenu ? ListMenu(menu, at.x, at.y)
                              : TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTBUTTON, at.x, at.y,
                                                 list->Handle, nullptr);
  // The menu is destroyed here, so callers must not use it after this returns.
  DestroyMenu(menu);
  return chosen;
}

void TradePanel::OrderFilterMenu(POINT at) {
  if (OwnerDrawPanel2 == nullptr || XPPushRadioButton3 == nullptr || XPPushRadioButton4 == nullptr) return;
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING | (XPPushRadioButton4->Checked ? MF_CHECKED : 0), kMenuAllOrders, "当日委托(&O)");
  AppendMenuA(menu, MF_STRING | (XPPushRadioButton3->Checked ? MF_CHECKED : 0), kMenuCancellable, "可撤单(&C)");
  ::ClientToScreen(OwnerDrawPanel2->Handle, &at);
  // The same hook or popup as RunListMenu, but anchored to the filter panel.
  const int chosen = ListMenu ? ListMenu(menu, at.x, at.y)
                              : TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTBUTTON, at.x, at.y,
                                                 OwnerDrawPanel2->Handle, nullptr);
  DestroyMenu(menu);
  // Only the two filter commands change anything; a dismissed menu returns 0 and leaves the
  // buttons alone.
  if (chosen == kMenuAllOrders || chosen == kMenuCancellable) {
    // The two buttons are set as a pair, so exactly one of them stays checked.
    XPPushRadioButton4->Checked = chosen == kMenuAllOrders;
    XPPushRadioButton3->Checked = chosen == kMenuCancellable;
    OnOrderRadioClick(chosen == kMenuAllOrders ? XPPushRadioButton4 : XPPushRadioButton3);
  }
  // The panel is repainted even when nothing was chosen.
  OwnerDrawPanel2->Invalidate();
}

void TradePanel::XPListView1ContextPopup(TObject *, POINT at, bool &handled) {
  // The popup is always marked handled, so no other context menu opens over the orders list.
  handled = true;
  if (XPListView1 == nullptr) return;
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, kMenuRefresh, "刷新(&R)");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, kMenuCancel, "撤单(&Q)");
  AppendMenuA(menu, MF_STRING, kMenuCancelAll, "全部撤单(&A)");
  AppendMenuA(menu, MF_STRING, kMenuModify, "改单(&M)");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, kMenuQuickClose, "快捷转让(&C)");
  AppendMenuA(menu, MF_STRING, kMenuQuickReverse, "快捷反手(&O)");
  AppendMenuA(menu, MF_STRING, kMenuQuickLock, "快捷锁仓(&L)");
  // Each command calls the same handler as its button, with that button as sender; the three quick
  // commands use their own handlers with a null sender.
  switch (RunListMenu(XPListView1, menu, at)) {
    case kMenuRefresh: XPButton4Click(XPButton4); break;
    case kMenuCancel: OnOrderCancelClick(XPButtonOrderCancel); break;
    case kMenuCancelAll: OnOrderCancelAllClick(XPButtonOrderCancelAll); break;
    case kMenuModify: XPButton30Click(XPButton30); break;
    case kMenuQuickClose: XPButton40Click(nullptr); break;
    case kMenuQuickReverse: XPButton26Click(nullptr); break;
    case kMenuQuickLock: XPButton41Click(nullptr); break;
    default: break;
  }
}

// The trades list swallows its context popup without showing a menu.
void TradePanel::XPListView2ContextPopup(TObject *, POINT, bool &handled) { handled = true; }

void TradePanel::XPListView3ContextPopup(TObject *, POINT at, bool &handled) {
  handled = true;
  if (XPListView3 == nullptr) return;
  // While positions are hidden only refresh and quick close are offered.
  const bool positions = PositionsShown();
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, kMenuRefresh, "刷新(&R)");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, kMenuQuickClose, "快捷转让(&C)");
  if (positions) {
    AppendMenuA(menu, MF_STRING, kMenuQuickReverse, "快捷反手(&O)");
    AppendMenuA(menu, MF_STRING, kMenuQuickLock, "快捷锁仓(&L)");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, kMenuStops, "止损止盈(&S)");
  }
  // Reverse, lock and stops can only be chosen when they were added, that is, while positions are
  // shown.
  switch (RunListMenu(XPListView3, menu, at)) {
    case kMenuRefresh: OnPositionRefreshClick(XPButtonPositionRefresh); break;
    case kMenuQuickClose: OnPositionCloseClick(XPButton40); break;
    case kMenuQuickReverse: OnPositionReverseClick(XPButton26); break;
    case kMenuQuickLock: OnPositionLockClick(XPButton41); break;
    case kMenuStops: XPButton31Click(XPButton31); break;
    default: break;
  }
}

// --- What the refreshes and the check list tell the lists --------------------------

void TradePanel::OrdersViewCleared() {
  // Each cleared view empties its row model first, then sets its count to zero.
  orderRows_.Clear();
  ShowRowCount(XPListView1, 0);
}
void TradePanel::TradesViewCleared() {
  tradeRows_.Clear();
  ShowRowCount(XPListView2, 0);
}
void TradePanel::PositionsViewCleared() {
  positionRows_.Clear();
  ShowRowCount(XPListView3, 0);
}
void TradePanel::OrdersViewChanged() { FillOrdersList(); }
bool TradePanel::PositionsByProduct() { return positionsByProduct_; }
// Switches the panel to open-trade mode without sending a query or releasing stops, unlike
// SwitchPositionQuery.
void TradePanel::PositionsShownByOpenTrade() {
  positionsByProduct_ = false;
  if (XPRadioButton2 != nullptr) {
    // Checked by code: no query of its own.
    TNotifyEvent click = XPRadioButton2->OnClick;
    // The click handler is removed only while the button is checked and then put back, so later
    // clicks by the user still switch the query.
    XPRadioButton2->OnClick = nullptr;
    XPRadioButton2->Checked = true;
    XPRadioButton2->OnClick = click;
  }
  // The open date and trade columns are shown again at 90 pixels, the width SwitchPositionQuery
  // gives them in open-trade mode.
  if (XPListView3 != nullptr && XPListView3->Columns->Count > 14) {
    XPListView3->Column[13]->Width = 90;
    XPListView3->Column[14]->Width = 90;
  }
}
