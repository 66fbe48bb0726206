// The manager's form: layout, menu bar, tabs, the tree and lists and the
// usage text of the current indicator.
#include "formula/dialogs/Indexmanager/Indexmanager.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/wnd/PopupMenuFill.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/dialogs/Inputtext/Inputtext.h"
#include "formula/store/ZkIndexManager.h"
#include "platform/user/Menu.h"
#include "platform/user/Window.h"
#include "platform/vcl/PlaceControl.h"

namespace indexmanager {

constexpr int kClientWidth = 407;
constexpr int kClientHeight = 365;
constexpr int kMenuHeight = 20;  // the menu bar above the client area proper
constexpr int kMargin = 6;
constexpr int kTabHeight = 310;
constexpr int kListTop = 26;
constexpr int kListHeight = 196;
constexpr int kMemoHeight = 80;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonStep = 80;
constexpr int kMenuButtonWidth = 88;

// "%s %s": name and description, as the lists show an indicator.
std::string ListText(const CZkIndex &index) {
  return std::string(index.name, strnlen(index.name, sizeof index.name)) + " " +
         std::string(index.description, strnlen(index.description, sizeof index.description));
}

}  // namespace indexmanager

// The list items carry as their objects the indicator pointers that FillLists stored; this casts
// one back.
CZkIndex *ListIndex(TXPListBox *list, int item) {
  return reinterpret_cast<CZkIndex *>(static_cast<TObject *>(list->Items->Objects[item]));
}

IndexManagerHooks &GetIndexManagerHooks() {
  // A function-local static, made on the first call and shared by every manager dialog.
  static IndexManagerHooks hooks;
  return hooks;
}

TIndexManagerDlg::TIndexManagerDlg(TComponent *AOwner) : TIndexManagerDlg(AOwner, GetZkIndexManager()) {}

TIndexManagerDlg::TIndexManagerDlg(TComponent *AOwner, CZkIndexManager &store) : TForm(AOwner), store_(store) {
  namespace im = indexmanager;
  Caption = "指标管理";
  BorderStyle = bsSingle;
  BorderIcons = TBorderIcons{biSystemMenu};
  Position = poScreenCenter;
  Font->Name = "Tahoma";
  Font->Height = -12;
  ClientWidth = im::kClientWidth;
  // The client area is made taller by the strip's height, so every control below the strip sits
  // kMenuHeight lower than the nominal layout.
  ClientHeight = im::kClientHeight + im::kMenuHeight;
  BuildMenu();
  BuildControls();
  FModified = false;
  // The tree and lists are filled before the tab handler runs, since its memo update reads the
  // current selection.
  FillLists();
  // A null Sender sets which control is visible and fills the memo without moving the focus.
  TabControl1Change(nullptr);
  DoCreate();
}

TIndexManagerDlg::~TIndexManagerDlg() {
  DoDestroy();
  // Called after DoDestroy, so the background save starts when FModified is set.
  FormDestroy(this);
}

void TIndexManagerDlg::BuildMenu() {
  namespace im = indexmanager;
  MainMenu1 = new TMainMenu(this);
  auto item = [this](TMenuItem *parent, const char *caption, TNotifyEvent click) {
    auto *made = new TMenuItem(this);
    made->Caption = caption;
    made->OnClick = std::move(click);
    parent->Add(made);
    return made;
  };
  // The two top-level items have no click handler; they only hold the sub-items that OpenMenu
  // shows.
  N1 = item(MainMenu1->Items, "分组管理(&G)", nullptr);
  C1 = item(N1, "新建分组(&C)", [this](TObject *s) { C1Click(s); });
  D1 = item(N1, "删除分组(&D)", [this](TObject *s) { D1Click(s); });
  N2 = item(MainMenu1->Items, "导入导出(&P)", nullptr);
  I1 = item(N2, "导入(&I)", [this](TObject *s) { I1Click(s); });
  O1 = item(N2, "导出(&O)", [this](TObject *s) { O1Click(s); });
  // The form has no menu bar of its own: a strip of flat buttons opens the
  // two menus below themselves.
  MenuPanel = PlaceNamed<TPanel>(this, this, "MenuPanel", 0, 0, im::kClientWidth, im::kMenuHeight);
  MenuPanel->BevelOuter = bvNone;
  MenuButton1 = PlaceCaptioned<TSpeedButton>(this, MenuPanel, "MenuButton1", "分组管理(G)", 0, 0,
                                             im::kMenuButtonWidth, im::kMenuHeight);
  MenuButton1->Flat = true;
  MenuButton1->OnClick = [this](TObject *) { OpenMenu(MenuButton1, N1); };
  MenuButton2 = PlaceCaptioned<TSpeedButton>(this, MenuPanel, "MenuButton2", "导入导出(P)", im::kMenuButtonWidth, 0,
                                             im::kMenuButtonWidth, im::kMenuHeight);
  MenuButton2->Flat = true;
  MenuButton2->OnClick = [this](TObject *) { OpenMenu(MenuButton2, N2); };
}

void TIndexManagerDlg::BuildControls() {
  namespace im = indexmanager;
  const int top = im::kMenuHeight + im::kMargin;
  const int width = im::kClientWidth - 2 * im::kMargin;
  TabControl1 = PlaceNamed<TXPTabControl>(this, this, "TabControl1", im::kMargin, top, width, im::kTabHeight);
  TabControl1->Tabs->Add("分组");
  TabControl1->Tabs->Add("全部");
  TabControl1->Tabs->Add("自编");
  TabControl1->TabIndex = 0;
  TabControl1->HotTrack = true;
  TabControl1->OnChange = [this](TObject *s) { TabControl1Change(s); };
  const int inner = width - 2 * im::kMargin;
  // The tree and both lists share one rectangle inside the tab control; TabControl1Change makes
  // only the one of the current tab visible.
  TreeView1 = PlaceNamed<TXPTreeView>(this, TabControl1, "TreeView1", im::kMargin, im::kListTop, inner,
                                      im::kListHeight);
  TreeView1->ReadOnly = true;
  TreeView1->HideSelection = false;
  TreeView1->OnChange = [this](TObject *s, TTreeNode *n) { TreeView1Change(s, n); };
  TreeView1->OnDblClick = [this](TObject *s) { Button4Click(s); };
  auto list = [&](const char *name) {
    auto *made = PlaceNamed<TXPListBox>(this, TabControl1, name, im::kMargin, im::kListTop, inner, im::kListHeight);
    made->Sorted = true;
    // In a multi-select list the focused item need not be selected, which CurrentIndex checks.
    made->MultiSelect = true;
    made->Visible = false;
    // A double click on the tree or on either list acts as 修改.
    made->OnDblClick = [this](TObject *s) { Button4Click(s); };
    return made;
  };
  ListBox1 = list("ListBox1");
  ListBox1->OnClick = [this](TObject *s) { ListBox1Click(s); };
  ListBox2 = list("ListBox2");
  ListBox2->OnClick = [this](TObject *s) { ListBox2Click(s); };
  Memo1 = PlaceNamed<TXPMemo>(this, TabControl1, "Memo1", im::kMargin, im::kListTop + im::kListHeight + im::kMargin,
                              inner, im::kMemoHeight);
  Memo1->ReadOnly = true;
  Memo1->ScrollBars = ssVertical;

  // Worked layout: top is 20 + 6 = 26, so the buttons start at 26 + 310 + 12 = 348 and end at 373,
  // inside the client height of 365 + 20 = 385. Slot n sits at x = 6 + 80n, so slot 4 ends at 326
  // + 75 = 401 of 407.
  const int buttonTop = top + im::kTabHeight + 2 * im::kMargin;
  auto button = [&](const char *name, const char *caption, int slot, TNotifyEvent click) {
    auto *made = PlaceCaptioned<TXPButton>(this, this, name, caption, im::kMargin + slot * im::kButtonStep, buttonTop,
                                           im::kButtonWidth, im::kButtonHeight);
    made->OnClick = std::move(click);
    return made;
  };
  Button3 = button("Button3", "新建", 0, [this](TObject *s) { Button3Click(s); });
  Button4 = button("Button4", "修改", 1, [this](TObject *s) { Button4Click(s); });
  Button5 = button("Button5", "删除", 2, [this](TObject *s) { Button5Click(s); });
  Button8 = button("Button8", "确定", 3, [this](TObject *s) { Button8Click(s); });
  Button8->Default = true;
  Button8->ModalResult = mrOk;
  // No click handler: ModalResult alone closes the dialog.
  Button9 = button("Button9", "取消", 4, nullptr);
  Button9->Cancel = true;
  Button9->ModalResult = mrCancel;
}

// A menu of MainMenu1 as a popup below its button of the strip.
void TIndexManagerDlg::OpenMenu(TSpeedButton *button, TMenuItem *item) {
  // The button's bottom-left corner in the strip's coordinates, turned into screen coordinates for
  // the popup.
  POINT at{button->Left, button->Top + button->Height};
  ::ClientToScreen(MenuPanel->Handle, &at);
  TMenuItem *chosen = TrackMenuItemPopup(item, at, Handle);
  // The chosen item's handler is called here; no choice, or an item without a handler, does
  // nothing.
  if (chosen != nullptr && chosen->OnClick) chosen->OnClick(chosen);
}

void TIndexManagerDlg::FillLists() {
  TreeView1->Items->Clear();
  ListBox1->Items->Clear();
  ListBox2->Items->Clear();
  ListBox1->ItemIndex = -1;
  ListBox2->ItemIndex = -1;
  for (CZkIndexGroup *group = store_.groups; group != nullptr; group = group->next) {
    // Tree nodes hold their group or indicator as data, with groups at level 0 and their
    // indicators as children at level 1; CurrentIndex relies on this.
    TTreeNode *node = TreeView1->Items->AddObject(nullptr, group->name, group);
    for (CZkIndex *index = group->indexes; index != nullptr; index = index->next) {
      const std::string text = indexmanager::ListText(*index);
      TreeView1->Items->AddChildObject(node, text.c_str(), index);
      ListBox1->Items->AddObject(text.c_str(), reinterpret_cast<TObject *>(index));
      // Indicators with the system flag are left out, so tab 自编 lists only those without it.
      if ((index->flags & kIndexSystem) == 0) ListBox2->Items->AddObject(text.c_str(), reinterpret_cast<TObject *>(index));
    }
  }
  // After the refill, the first item of each sorted list is selected, or none when the list is
  // empty.
  ListBox1->ItemIndex = ListBox1->Items->Count > 0 ? 0 : -1;
  ListBox2->ItemIndex = ListBox2->Items->Count > 0 ? 0 : -1;
}

TXPListBox *TIndexManagerDlg::TabList() const {
  switch (TabControl1->TabIndex) {
    case 1: return ListBox1;
    case 2: return ListBox2;
    // Tab 0 shows the tree, which has no list.
    default: return nullptr;
  }
}

void TIndexManagerDlg::TabControl1Change(TObject *Sender) {
  const int tab = TabControl1->TabIndex;
  TreeView1->Visible = tab == 0;
  ListBox1->Visible = tab == 1;
  ListBox2->Visible = tab == 2;
  // Focus moves only for a real tab change, and only to a control that is showing.
  if (Sender != nullptr) {
    TWinControl *shown = tab == 0 ? static_cast<TWinControl *>(TreeView1) : TabList();
    if (shown != nullptr && shown->Showing()) shown->SetFocus();
  }
  UpdateMemo();
}

CZkIndex *TIndexManagerDlg::CurrentIndex() const {
  if (TabControl1->TabIndex == 0) {
    TTreeNode *node = TreeView1->Selected;
    // Only an indicator node counts; a group node or no selection gives null.
    return node != nullptr && node->Level == 1 ? static_cast<CZkIndex *>(node->Data) : nullptr;
  }
  TXPListBox *list = TabList();
  if (list == nullptr || list->Items->Count == 0) return nullptr;
  const int item = list->ItemIndex;
  // In a multi-select list ItemIndex can point at an unselected item, which then counts as no
  // current indicator.
  if (item < 0 || !list->Selected[item]) return nullptr;
  return ListIndex(list, item);
}

void TIndexManagerDlg::UpdateMemo() {
  const CZkIndex *index = CurrentIndex();
  // An indicator without usage text empties the memo.
  Memo1->Text = index != nullptr && index->usage != nullptr ? index->usage : "";
}

void TIndexManagerDlg::TreeView1Change(TObject *, TTreeNode *) { UpdateMemo(); }

void TIndexManagerDlg::ListBox1Click(TObject *) { UpdateMemo(); }

void TIndexManagerDlg::ListBox2Click(TObject *) { UpdateMemo(); }

// Does nothing; OK closes through the button's ModalResult.
void TIndexManagerDlg::Button8Click(TObject *) {}

void TIndexManagerDlg::FormDestroy(TObject *) {
  if (!FModified) return;
  // The flag is cleared first, so a second call starts no second save.
  FModified = false;
  store_.SaveAsync();
}

TInputTextDlg *TIndexManagerDlg::InputDialog() {
  // Made on first use with the form as owner, so it is freed with the form.
  if (input_ == nullptr) input_ = new TInputTextDlg(this);
  return input_;
}
