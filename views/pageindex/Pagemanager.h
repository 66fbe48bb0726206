// TPageMngr ("页面管理"): names a new page when a page is saved as a new one
// (save mode), and deletes and reorders the pages of the page table
// (management mode). The list shows the table's names in table order; the
// table changes at once, and Changed tells the caller to write the index and
// rebuild its page menus.
//
// Save mode:
//   TPageMngr dlg(owner);
//   dlg.PrepareSaveMode();
//   if (dlg.ShowModal() == mrOk) ... dlg.Result.name ...
// Management mode:
//   dlg.PrepareManagementMode(currentPagePath);
//   dlg.ShowModal();
//   if (dlg.Changed) { SavePageIndex(); ... }
#pragma once

#include <string_view>

#include "controls/XPListBox.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "views/pageindex/PageTable.h"

class TPageMngr : public TForm {
 public:
  explicit TPageMngr(TComponent *AOwner, PageTable &table = ThePageTable());
  ~TPageMngr() override;

  // Save mode: the move buttons hidden.
  void PrepareSaveMode();
  // Management mode: Button1 becomes "删除" at left 144 without a modal
  // result, Button2 "关闭" the default button, the name field disabled;
  // currentPath is the page on screen, which cannot be deleted.
  void PrepareManagementMode(std::string_view currentPath);

  TLabel *Label2;         // "页面名称:"
  TXPEdit *Edit1;         // the new page's name, at most 10 characters
  TLabel *Label1;         // "已保存的页面:"
  TXPListBox *ListBox1;   // the table's names
  TXPButton *XPButton1;   // "上移"
  TXPButton *XPButton2;   // "下移"
  TXPButton *Button1;     // "确定", or "删除" in management mode
  TXPButton *Button2;     // "取消", or "关闭" in management mode

  CPageData Result;       // save mode: the name chosen (its path stays empty)
  char CurrentPath[260];  // management mode: the page on screen
  bool Changed = false;   // the table was changed

  void ListBox1Click(TObject *Sender);
  void Button1Click(TObject *Sender);
  void XPButton1Click(TObject *Sender);
  void XPButton2Click(TObject *Sender);

 private:
  void BuildControls();
  void DeleteSelected();
  void AcceptName();
  // Refuses the name with a message and keeps the dialog open.
  void RefuseName(const char *text, const char *caption, UINT icon);
  // Swaps the selected entry with the one `step` away and follows it.
  void MoveSelected(int step);
  bool ListHolds(const AnsiString &name) const;

  PageTable &table_;
};
