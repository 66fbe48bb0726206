// The context menu of the tool bar and the status bar: full screen, the
// two bars' switches and the display options on their own page. The
// switches share their handlers and check marks with the view menu.
#include "frame/main/Mainform.h"
#include "options/datacenter/SBStockDataCenter.h"

namespace mainform_barmenus {

TMenuItem *AddBarItem(TComponent *owner, TMenuItem *parent, const char *name, const char *caption) {
  auto *item = new TMenuItem(owner);
  item->Name = name;
  item->Caption = caption;
  parent->Add(item);
  return item;
}

}  // namespace mainform_barmenus

void TMFrame::ConnectBarMenus() {
  using mainform_barmenus::AddBarItem;
  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->Name = "PopupMenu1";
  TMenuItem *root = PopupMenu1->Items;
  N4 = AddBarItem(this, root, "N4", "全屏显示");
  N4->OnClick = [this](TObject *sender) { MenuItem95Click(sender); };
  N5 = AddBarItem(this, root, "N5", "工具栏(&T)");
  N5->OnClick = [this](TObject *sender) { MenuItem100Click(sender); };
  N6 = AddBarItem(this, root, "N6", "状态栏(&S)");
  N6->OnClick = [this](TObject *sender) { MenuItem103Click(sender); };
  C3 = AddBarItem(this, root, "C3", "自定义(&C)");
  C3->OnClick = [this](TObject *sender) { C3Click(sender); };
  ToolBar1->PopupMenu = PopupMenu1;
  StatusBar->PopupMenu = PopupMenu1;
  EnableBarCustomize();
  MirrorBarMenuChecks();
}

void TMFrame::MirrorBarMenuChecks() {
  if (N4 != nullptr && MenuItem95 != nullptr) N4->Checked = MenuItem95->Checked;
  if (N5 != nullptr && MenuItem100 != nullptr) N5->Checked = MenuItem100->Checked;
  if (N6 != nullptr && MenuItem103 != nullptr) N6->Checked = MenuItem103->Checked;
}

void TMFrame::EnableBarCustomize() {
  if (C3 != nullptr) C3->Enabled = HasDialogOpener("TQuoteOptionDlg");
}
