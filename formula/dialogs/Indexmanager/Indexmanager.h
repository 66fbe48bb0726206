// TIndexManagerDlg: the formula store group by group (tab 分组), every
// indicator (全部) and the user's own (自编), with new and deleted groups,
// new, changed and deleted indicators, and the export and import of .zio
// files. Every change goes into the store at once; the store is saved in
// the background when the dialog is destroyed after a change. The caller
// holds the store's lock and the modal flags for the dialog's whole life,
// so the boxes and dialogs it opens in turn are covered by them.
#pragma once

#include <functional>
#include <string>

#include "controls/XPListBox.h"
#include "controls/XPMemo.h"
#include "controls/XPTabControl.h"
#include "controls/XPTreeView.h"
#include "controls/Xpbutton.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

class CZkIndex;
class CZkIndexGroup;
class CZkIndexManager;
class TInputTextDlg;

// What the manager reaches outside the formula store; each may be empty.
struct IndexManagerHooks {
  // The formula editor, modal: loaded is the indicator to change (null for
  // a new one) and edited starts as its copy; true on OK with the result in
  // edited. Empty: 新建 and 修改 do nothing.
  std::function<bool(TComponent *owner, const CZkIndex *loaded, CZkIndex &edited)> editIndex;
  // Whether the login granted the right that JZBD, JZGZ and JZSP need.
  // Empty: not granted.
  std::function<bool()> hasIndexRight;
  // The window told of changed and deleted indicators (2125 with an owned
  // copy of the name, freed by the receiver). Empty or null: nobody.
  std::function<HWND()> notifyWindow;
};
// The process-wide hooks, set by the main window at start.
IndexManagerHooks &GetIndexManagerHooks();

class TIndexManagerDlg : public TForm {
 public:
  // Over the process-wide store.
  explicit TIndexManagerDlg(TComponent *AOwner);
  TIndexManagerDlg(TComponent *AOwner, CZkIndexManager &store);
  // FormDestroy: the background save when anything changed.
  ~TIndexManagerDlg() override;

  TPanel *MenuPanel;  // the menu bar of MainMenu1
  TSpeedButton *MenuButton1, *MenuButton2;
  TXPTabControl *TabControl1;  // 分组, 全部, 自编
  TXPTreeView *TreeView1;
  TXPListBox *ListBox1;  // every indicator
  TXPListBox *ListBox2;  // the indicators without the system flag
  TXPMemo *Memo1;        // usage text of the current indicator
  TXPButton *Button3;    // 新建
  TXPButton *Button4;    // 修改
  TXPButton *Button5;    // 删除
  TXPButton *Button8;    // 确定
  TXPButton *Button9;    // 取消
  TMainMenu *MainMenu1;
  TMenuItem *N1, *C1, *D1;  // 分组管理: 新建分组, 删除分组
  TMenuItem *N2, *I1, *O1;  // 导入导出: 导入, 导出

  bool FModified = false;

  void FillLists();
  bool DeleteIndex(CZkIndex *index);

  void TabControl1Change(TObject *Sender);
  void TreeView1Change(TObject *Sender, TTreeNode *Node);
  void ListBox1Click(TObject *Sender);
  void ListBox2Click(TObject *Sender);
  void C1Click(TObject *Sender);
  void D1Click(TObject *Sender);
  void Button3Click(TObject *Sender);
  void Button4Click(TObject *Sender);
  void Button5Click(TObject *Sender);
  void Button8Click(TObject *Sender);
  void I1Click(TObject *Sender);
  void O1Click(TObject *Sender);
  void FormDestroy(TObject *Sender);

  // The indicator 修改 works on and the memo shows, or null.
  CZkIndex *CurrentIndex() const;
  // The list of the tab shown (null on tab 分组).
  TXPListBox *TabList() const;
  // The input box the dialog asks through (made on first use).
  TInputTextDlg *InputDialog();

 private:
  void BuildMenu();
  void BuildControls();
  void OpenMenu(TSpeedButton *button, TMenuItem *item);
  void UpdateMemo();
  // The tree node of a group, or null.
  TTreeNode *GroupNode(const CZkIndexGroup *group) const;
  // The group "其它" with its node, made at the end when missing; null
  // when it exists without a node.
  CZkIndexGroup *OtherGroup(TTreeNode *&node);
  CZkIndexGroup *AppendGroup(const char *name, TTreeNode *&node);
  void MoveIndexes(CZkIndexGroup *from, CZkIndexGroup *to, TTreeNode *toNode);
  void AddIndexItems(CZkIndex *index, TTreeNode *groupNode);
  void RemoveIndexItems(const CZkIndex *index);
  void UnlinkGroup(CZkIndexGroup *group);
  // The password questions of 修改: true once the lock text matched.
  bool UnlockIndex(const CZkIndex &index);
  // 2125 for the indicator: sent (deletion) or posted (change).
  void Announce(const CZkIndex &index, bool send);
  // The save dialog until a name is chosen that is new or may be
  // overwritten; false on Cancel.
  bool ChooseExportPath(std::string &path);

  CZkIndexManager &store_;
  TInputTextDlg *input_ = nullptr;  // owned as a component
};

// Whether a change of an indicator matters to the charts: the formula text
// (without regard to case), the parameters, the kind, or for an overlay the
// relative-coordinate flag.
bool IndexChangeMatters(const CZkIndex &before, const CZkIndex &after);
// The indicator an item of a manager's list stands for.
CZkIndex *ListIndex(TXPListBox *list, int item);
// Whether Setting.ini makes the user the formula administrator.
bool IndexAdminMode();
