// The quote table's pop-up menu: its items, their state when it opens, and
// the view commands among them.
#include "core/base/WindowMessages.h"
#include "quotetable/Reptform/Reptform.h"
#include "views/base/MainFrameServices.h"

namespace reptform_menu {

// Block kinds: user blocks are 5, the system, market and user-market blocks
// below.
constexpr uint8_t kUserBlockKind = 5;

}  // namespace reptform_menu

// The new item is owned by PopupMenu1 and written back through item, so the named fields point at
// live items. A caption of "-" gives a separator, which is why one local line serves both
// separators.
void TReport::AddMenuItem(TMenuItem *parent, TMenuItem *&item, const char *caption, TNotifyEvent click) {
  item = new TMenuItem(PopupMenu1);
  item->Caption = caption;
  item->OnClick = std::move(click);
  parent->Add(item);
}

// A1 gets no click handler of its own: its children, one per user block, are added each time the
// menu opens.
void TReport::BuildPopupMenu() {
  PopupMenu1 = new TPopupMenu(this);
  TMenuItem *root = PopupMenu1->Items;
  TMenuItem *line = nullptr;
  AddMenuItem(root, P1, "变换画面(&P)", nullptr);
  AddMenuItem(P1, T1, "闪电图(&T)", [this](TObject *s) { T1Click(s); });
  AddMenuItem(P1, M1, "分时图(&M)", [this](TObject *s) { M1Click(s); });
  AddMenuItem(P1, KK1, "K线图(&K)", [this](TObject *s) { KK1Click(s); });
  AddMenuItem(P1, N6, "新闻资讯      F9", [this](TObject *s) { N6Click(s); });
  AddMenuItem(P1, RPToO1, "期权报价(&O)", [this](TObject *s) { RPToO1Click(s); });
  AddMenuItem(root, N1, "添加板块      Ctrl+M", [this](TObject *s) { N1Click(s); });
  AddMenuItem(root, N3, "关闭板块      Ctrl+C", [this](TObject *s) { N3Click(s); });
  AddMenuItem(root, line, "-", nullptr);
  AddMenuItem(root, N12, "板块设置(&B)", [this](TObject *s) { N12Click(s); });
  AddMenuItem(root, A1, "加入自选      Ctrl+Z", nullptr);
  AddMenuItem(root, N8, "加入预警(&A)", [this](TObject *s) { N8Click(s); });
  AddMenuItem(root, N9, "删除(&D)", [this](TObject *s) { N9Click(s); });
  AddMenuItem(root, H1, "隐藏(&H)", [this](TObject *s) { H1Click(s); });
  AddMenuItem(root, W1, "取消隐藏(&W)", [this](TObject *s) { W1Click(s); });
  AddMenuItem(root, line, "-", nullptr);
  AddMenuItem(root, N10, "编辑栏目(&E)", [this](TObject *s) { N10Click(s); });
  AddMenuItem(root, NSync, "联动(&S)", [this](TObject *s) { NSyncClick(s); });
  AddMenuItem(root, N11, "打印(&P)", [this](TObject *s) { N11Click(s); });
  AddMenuItem(root, O1, "属性(&O)", [this](TObject *s) { O1Click(s); });
  NSync->Visible = false;
}

void TReport::PopupMenu1Popup(TObject *) {
  FillUserBlockMenu();
  N3->Enabled = Tabs->Tabs->Count > 1;
  // Block kinds from 5 up count as user blocks and offer delete; other blocks offer hide and
  // unhide instead.
  const bool userBlock = CurrentBlock != nullptr && CurrentBlock->blockKind >= reptform_menu::kUserBlockKind;
  N9->Visible = userBlock;
  H1->Visible = !userBlock;
  W1->Visible = !userBlock;
  NSync->Checked = Linked;
}

// One item per user block in use, in block-table order.
void TReport::FillUserBlockMenu() {
  // Clearing first keeps the list from growing on each opening and drops blocks no longer in use.
  A1->Clear();
  for (int i = 0; i < BlockTableCount; ++i) {
    const BlockRecord &block = BlockTable[i];
    if (block.inUse == 0 || block.blockKind != reptform_menu::kUserBlockKind) continue;
    TMenuItem *item = nullptr;
    AddMenuItem(A1, item, block.name, [this](TObject *s) { AddToUserBlock(s); });
    // All the items share one handler; the block id in Tag tells AddToUserBlock which block was
    // chosen.
    item->Tag = block.blockId;
  }
}

// The chart and news items pass a command to PostPaneCommand and change no state here.
void TReport::T1Click(TObject *) { PostPaneCommand(kMsgPaneTickChart); }
void TReport::M1Click(TObject *) { PostPaneCommand(kMsgPaneMinuteChart); }
void TReport::KK1Click(TObject *) { PostPaneCommand(kMsgPaneKLineChart); }
void TReport::N6Click(TObject *) { PostPaneCommand(kMsgPaneNews); }

void TReport::N11Click(TObject *) { PrintView(); }

// Turning linkage off also unchecks the main frame's link item when a main frame exists; turning
// it on changes nothing else.
void TReport::NSyncClick(TObject *) {
  Linked = !Linked;
  NSync->Checked = Linked;
  if (Linked) return;
  if (MainFrameServices *host = GetMainFrameServices()) host->UncheckLinkItem();
}
