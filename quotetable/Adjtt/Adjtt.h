// TAdjTitle: the modal column-set editor 编辑栏目. It edits working copies
// of the quote tables' 15 column sets (or, in option mode, the option
// board's one set): the columns chosen and available, their order, widths,
// the fixed count and the set's name. On 确定 the names go to Setting.ini
// and the sets into the shared table, which reaches the disk at exit.
#pragma once

#include <cstdint>

#include "controls/XPTabControl.h"
#include "controls/Xpbutton.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListBoxes.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UpDowns.h"
#include "quotetable/ColumnSets.h"

inline constexpr int kEditorNameSize = 16;

// The editor's working copy of one set.
struct EditorColumnSet {
  char name[kEditorNameSize];  // NUL-terminated
  int32_t ids[kMaxSetColumns];
  int32_t widths[kMaxSetColumns];
  int32_t count;
  int32_t fixed;
};

// The column ids the option board offers.
bool IsOptionColumnId(int id);

// The editor's title of a column id in a set: set 7 has its own for a few
// ids; "" outside 0-89.
const char *EditorColumnTitle(int set, int id);

class TAdjTitle : public TForm {
 public:
  explicit TAdjTitle(TComponent *AOwner);
  ~TAdjTitle() override;

  TXPTabControl *XPTabControl1;
  TLabel *Label9;  // "方案名称:"
  TEdit *Edit4;    // the set's name
  TLabel *Label11;
  TListBox *ListBox1;  // chosen columns
  TLabel *Label12;
  TListBox *ListBox2;  // available columns, each with its id
  TXPButton *Button3;  // "添加 <-"
  TXPButton *Button4;  // "删除 ->"
  TXPButton *Button7;  // "上移"
  TXPButton *Button8;  // "下移"
  TLabel *Label3;
  TEdit *Edit1;  // the focused column's width
  TUpDown *UpDown1;
  TLabel *Label8;
  TEdit *Edit2;  // the fixed count
  TUpDown *UpDown2;
  TXPButton *XPButton5;  // "恢复为初始值"
  TXPButton *Button5;    // "确定"
  TXPButton *Button2;    // "取消"
  TLabel *Label36;

  // 0 the quote tables' sets, 1 the option board's set.
  int32_t Mode = 0;
  int32_t CurrentSet = 0;
  EditorColumnSet Sets[kColumnSetCount];
  // The table edited in option mode (the option board's); without one
  // option mode edits nothing.
  static ColumnSetTable *OptionColumnSets;

  void ShowColumnSets(int tabIndex, int mode);
  void LoadEditorSets();
  int SetCount() const { return Mode == 1 ? 1 : kColumnSetCount; }

  void XPTabControl1Change(TObject *Sender);
  void Button3Click(TObject *Sender);
  void Button4Click(TObject *Sender);
  void Button7Click(TObject *Sender);
  void Button8Click(TObject *Sender);
  void ListBox1Click(TObject *Sender);
  void Edit1Change(TObject *Sender);
  void Edit2Change(TObject *Sender);
  void Edit4Change(TObject *Sender);
  void XPButton5Click(TObject *Sender);
  void RestoreDefaultSets();
  void RefreshTabCaptions();
  void Button5Click(TObject *Sender);
  void StoreEditorSets();

 private:
  void CreateComponents();
  void ConnectEvents();
  ColumnSetTable *EditedTable() const;
  std::string SectionOf(int set) const;
  EditorColumnSet &Current() { return Sets[CurrentSet]; }
  void FillChosenList();
  void FillAvailableList();
  void ShowWidthOf(int position);
  void RemoveColumnAt(int position);
  void SetName(EditorColumnSet &set, const char *text);
  bool updating_ = false;  // a text rewritten by the editor itself
};
