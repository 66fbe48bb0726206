// TReportTStl: the pop-up menu with its user-block submenu, adding the
// current option to a user block, the column-set editor, the display
// settings, and the view operations the main window calls on the pane.
#include <algorithm>
#include <cstddef>
#include <string>

#include "core/base/WindowMessages.h"
#include "core/env/HotKey.h"
#include "market/store/MarketData.h"
#include "options/board/Repttstlform.h"
#include "options/board/TStlColumnSets.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "quotetable/Adjtt/Adjtt.h"
#include "quotetable/Reptform/Reptform.h"
#include "views/base/MainFrameServices.h"
#include "views/base/ViewEventCode.h"
#include "views/base/ViewPage.h"
#include "views/helpers/PriceAlarm.h"
#include "views/helpers/ShortcutText.h"
#include "views/helpers/ViewFlags.h"

// When set, N10Click calls this instead of the editor's ShowModal and uses its result.
std::function<int(TAdjTitle &editor)> TReportTStl::RunColumnEditor;

namespace tstlmenu {

// Hot-key commands whose keys the captions show.
constexpr int kNewsCommand = 44;
constexpr int kAddToBlockCommand = 65;
constexpr int kAddAlarmCommand = 81;
// Subscription items the visible rows may fill.
constexpr int kMaxVisibleItems = 256;
constexpr char kSaveBlocksFailed[] = "保存自选板块失败。  ";
constexpr char kErrorCaption[] = "错误";

// HotKeyTable is indexed from 1 by command, so command 65 reads entry 64.
std::string HotKeyText(int command) { return ShortcutText(HotKeyTable[command - 1].code); }

std::string MenuCaption(const char *label, int command) { return std::string(label) + "      " + HotKeyText(command); }

// Each item is created with the menu as owner and added under parent; a null click leaves the item
// without a handler.
TMenuItem *AddItem(TPopupMenu *menu, TMenuItem *parent, const char *caption, TNotifyEvent click) {
  auto *item = new TMenuItem(menu);
  item->Caption = caption;
  item->OnClick = std::move(click);
  parent->Add(item);
  return item;
}

// Membership compares only market and index; kind and the other fields are ignored.
bool IsMember(const BlockRecord &block, const STKPTR &instrument) {
  for (int i = 0; i < block.count; ++i) {
    if (block.members[i].market == instrument.market && block.members[i].index == instrument.index) return true;
  }
  return false;
}

// Searched from the end: the newest items are the likeliest repeats.
bool Listed(const EArray<STKMS> &list, const STKMS &item) {
  for (int i = list.GetCount() - 1; i >= 0; --i) {
    if (list.GetAt(i).Equals(item)) return true;
  }
  return false;
}

void AddOnce(EArray<STKMS> &list, const BLKSTKPTR &cell) {
  // Market and index are narrowed to short, and an item already in the list is skipped.
  const STKMS item(static_cast<short>(cell.market), static_cast<short>(cell.index));
  if (!Listed(list, item)) list.Add(item);
}

// Raises the modal flags for a dialog's life; keys too when asked.
class ModalFlags {
 public:
  // The flags raised here are lowered in the destructor, so leaving the scope, even by exception,
  // clears them. Copying is deleted so each raise has one owner.
  explicit ModalFlags(bool keys) : keys_(keys) {
    ModalDialogOpen = true;
    if (keys_) KeyRouterPaused = true;
  }
  ~ModalFlags() {
    ModalDialogOpen = false;
    if (keys_) KeyRouterPaused = false;
  }
  ModalFlags(const ModalFlags &) = delete;
  ModalFlags &operator=(const ModalFlags &) = delete;

 private:
  bool keys_;
};

// The editor edits the board's set through the quote tables' table type:
// the two tables are laid out alike.
static_assert(sizeof(TStlColumnSetTable) == sizeof(ColumnSetTable));
// These asserts stop compilation if the two layouts drift apart, which the reinterpret_cast in
// N10Click relies on.
static_assert(offsetof(TStlColumnSetTable, Id) == offsetof(ColumnSetTable, ids));
static_assert(offsetof(TStlColumnSetTable, ColWidth) == offsetof(ColumnSetTable, widths));
static_assert(offsetof(TStlColumnSetTable, FixedCol) == offsetof(ColumnSetTable, fixed));

}  // namespace tstlmenu

// ---- The menu ------------------------------------------------------------------------

void TReportTStl::BuildPopupMenu() {
  using tstlmenu::AddItem;
  TPopupMenu *menu = PopupMenu1;
  TMenuItem *root = menu->Items;
  P1 = AddItem(menu, root, "变换画面(&P)", nullptr);
  TROToP = AddItem(menu, P1, "报价画面(&P)", [this](TObject *) { PostToPageContainer(kMsgPaneQuoteTable); });
  T1 = AddItem(menu, P1, "闪电图(&T)", [this](TObject *) { PostToPageContainer(kMsgPaneTickChart); });
  M1 = AddItem(menu, P1, "分时图(&M)", [this](TObject *) { PostToPageContainer(kMsgPaneMinuteChart); });
  KK1 = AddItem(menu, P1, "K线图(&K)", [this](TObject *) { PostToPageContainer(kMsgPaneKLineChart); });
  AddItem(menu, P1, "-", nullptr);
  N6 = AddItem(menu, P1, "新闻资讯      F9", [this](TObject *) { PostToPageContainer(kMsgPaneNews); });
  AddItem(menu, root, "-", nullptr);
  // The user-block submenu gets its children at each popup and has no click handler of its own.
  A1 = AddItem(menu, root, "加入自选      Ctrl+Z", nullptr);
  N8 = AddItem(menu, root, "加入预警(&A)", [this](TObject *s) { N8Click(s); });
  N9 = AddItem(menu, root, "删除(&D)", nullptr);
  H1 = AddItem(menu, root, "隐藏(&H)", nullptr);
  W1 = AddItem(menu, root, "取消隐藏(&W)", nullptr);
  AddItem(menu, root, "-", nullptr);
  N10 = AddItem(menu, root, "编辑栏目(&E)", [this](TObject *s) { N10Click(s); });
  NSync = AddItem(menu, root, "联动(&S)", [this](TObject *s) { NSyncClick(s); });
  N11 = AddItem(menu, root, "打印(&P)", [this](TObject *s) { N11Click(s); });
  AddItem(menu, root, "-", nullptr);
  O1 = AddItem(menu, root, "属性(&O)", [this](TObject *s) { O1Click(s); });
  // These four items are created but hidden; NSync still gets its check mark at each popup.
  for (TMenuItem *hidden : {N9, H1, W1, NSync}) hidden->Visible = false;
  PopupMenu1->OnPopup = [this](TObject *s) { PopupMenu1Popup(s); };
}

void TReportTStl::PopupMenu1Popup(TObject *) {
  // The submenu is rebuilt from BlockTable at every popup. Only blocks in use and of kind
  // kUserBlock appear, and each item carries its block id in Tag for AddToUserBlock.
  A1->Clear();
  for (int i = 0; i < BlockTableCount; ++i) {
    const BlockRecord &block = BlockTable[i];
    if (block.inUse == 0 || block.blockKind != kUserBlock) continue;
    TMenuItem *item = tstlmenu::AddItem(PopupMenu1, A1, block.name, [this](TObject *s) { AddToUserBlock(s); });
    item->Tag = block.blockId;
  }
  NSync->Checked = Linked;
  // The display settings need their dialog's opener, which the main window
  // registers once it has one.
  O1->Enabled = TReport::MainHost != nullptr;
}

void TReportTStl::NSyncClick(TObject *) {
  const bool wasLinked = Linked;
  Linked = !Linked;
  NSync->Checked = Linked;
  // The host is told only when linking is turned off.
  if (!wasLinked) return;
  if (MainFrameServices *host = GetMainFrameServices()) host->UncheckLinkItem();
}

void TReportTStl::N11Click(TObject *) { PrintView(); }

// ---- User blocks --------------------------------------------------------------------------

void TReportTStl::AddToUserBlock(TObject *Sender) {
  if (const auto *item = dynamic_cast<TMenuItem *>(Sender)) AddCurrentToBlock(static_cast<int32_t>(item->Tag));
}

void TReportTStl::AddCurrentToBlock(int32_t blockId) {
  BlockRecord *block = FindBlockById(blockId);
  if (block == nullptr || block->members == nullptr) return;
  const STKPTR instrument = Attr.Instrument;
  bool saved = true;
  // The instrument is appended only if it is not already in the block and the block has room;
  // otherwise nothing is saved and saved stays true.
  if (!tstlmenu::IsMember(*block, instrument) && block->count < kMaxBlockMembers) {
    const StkNameRecord *name = instrument.GetNameRecord();
    // The kind comes from the name record when there is one, otherwise from the instrument.
    const uint8_t kind = name != nullptr ? name->kindIndex : instrument.kind;
    // The new member's fourth field gets its slot index, which is the count before the increment.
    block->members[block->count] = BLKSTKPTR{instrument.market, kind, instrument.index, block->count, 0, 0};
    ++block->count;
    saved = SaveUserBlocks();
  }
  // Views are notified even when nothing was added; the error box appears only when saving failed.
  if (MainFrameServices *host = GetMainFrameServices()) host->NotifyViews(kEventBlockChanged, instrument, blockId, 0);
  if (!saved) MessageBoxA(Handle, tstlmenu::kSaveBlocksFailed, tstlmenu::kErrorCaption, MB_OK | MB_ICONERROR);
}

// ---- Alarm, columns, display settings ------------------------------------------------------

// A new price alarm on the current option.
void TReportTStl::N8Click(TObject *) { AddPriceAlarm(this, Attr.Instrument); }

void TReportTStl::N10Click(TObject *) {
  if (!LoadTStlColumnSets()) return;
  // The editor works on the board's own table through the quote tables' type; the asserts above
  // keep this cast in step.
  TAdjTitle::OptionColumnSets = reinterpret_cast<ColumnSetTable *>(TStlColumnSets);
  int result = mrCancel;
  {
    // The editor lives in an inner scope, so it is destroyed and the modal flag lowered before the
    // column set is synced.
    TAdjTitle editor(this);
    editor.ShowColumnSets(0, 1);
    tstlmenu::ModalFlags flags(false);
    result = RunColumnEditor ? RunColumnEditor(editor) : editor.ShowModal();
  }
  // Only OK applies the edit: the column set is re-read, the saved sort side and column are
  // restored, and the grids are laid out and refreshed.
  if (result != mrOk) return;
  SyncColumnSet(0);
  SortSide = static_cast<uint32_t>(SavedSortSide);
  SortCol = static_cast<uint32_t>(SavedSortCol);
  LayoutGrids();
  RefreshAll();
}

void TReportTStl::O1Click(TObject *) {
  if (TReport::MainHost != nullptr) {
    int result = 0;
    {
      // Passing true also pauses the key router while the dialog is open.
      tstlmenu::ModalFlags flags(true);
      result = TReport::MainHost->ShowQuoteOptionDialog(Attr.Instrument, Attr.Kind);
    }
    const MainFrameServices *host = GetMainFrameServices();
    // A result of 1 goes out with SendMessage, so the main window handles it before Invalidate
    // runs.
    if (result == 1 && host != nullptr) SendMessageA(host->MainWindow(), kMsgDisplayOptionsChanged, 0, 0);
  }
  Invalidate();
}

// ---- View operations ------------------------------------------------------------------------

void TReportTStl::UpdateMenuCaptions() {
  using namespace tstlmenu;
  if (N6 != nullptr) N6->Caption = MenuCaption("新闻资讯", kNewsCommand);
  if (A1 != nullptr) A1->Caption = MenuCaption("加入自选", kAddToBlockCommand);
  if (N8 != nullptr) {
    // Without a hot key, the alarm item keeps its accelerator caption instead of showing an empty
    // shortcut.
    N8->Caption = HotKeyText(kAddAlarmCommand).empty() ? std::string("加入预警(&A)")
                                                       : MenuCaption("加入预警", kAddAlarmCommand);
  }
  TChildView::UpdateMenuCaptions();
}

// The options of the rows in sight and the underlying, while the page shows
// this board (no other pane zoomed) with its rows laid out.
void TReportTStl::CollectSubscriptions(EArray<STKMS> *list) {
  if (list == nullptr || Rows.empty()) return;
  if (Page != nullptr) {
    for (int i = 0; i < Page->ViewCount(); ++i) {
      const TMultiViewChild *view = Page->ViewAt(i);
      // If any other view on the page is zoomed, this board adds nothing.
      if (view != nullptr && view != this && view->IsZoomed) return;
    }
  }
  // A row count other than Rows plus the title row means the grids are not laid out for the
  // current rows yet, so nothing is added.
  if (DrawGrid1->RowCount != static_cast<int32_t>(Rows.size()) + 1) return;
  const int32_t top = DrawGrid1->TopRow;
  const int32_t last = top + DrawGrid1->VisibleRowCount - 1;
  // Rows are read from the top visible row, never the title, while the list is below
  // kMaxVisibleItems; the limit is tested before each row.
  for (int32_t r = std::max(top, 1); r <= last && list->GetCount() < tstlmenu::kMaxVisibleItems; ++r) {
    const TStlStk *stk = RowAt(r);
    if (stk == nullptr) continue;
    if (stk->HasCall != 0) tstlmenu::AddOnce(*list, stk->Call);
    if (stk->HasPut != 0) tstlmenu::AddOnce(*list, stk->Put);
  }
  // The underlying is added once, after the rows.
  tstlmenu::AddOnce(*list, UnderlyingCell);
}

void TReportTStl::SendToOrderEntry() {
  if (MainFrameServices *host = GetMainFrameServices()) host->SetOrderPanelFromQuote(Attr.Instrument, 1);
}

void TReportTStl::SyncToolbar() {
  MainFrameServices *host = GetMainFrameServices();
  if (host == nullptr) return;
  // The period tools are released before the quote-table tool is pressed.
  host->ReleasePeriodTools();
  host->PressQuoteTableTool();
}

void TReportTStl::ReloadUiProperty() { Attr.LoadUiProperty(); }
