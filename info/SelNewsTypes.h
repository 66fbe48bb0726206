// TSelNewsTypes ("选择新闻类型"): the news view's chooser of the news types
// it shows as tabs. The left list holds the selected types, the right one
// the others; a double click or the button between them moves the current
// item across. After OK the news view reads Changed() and SelectedIds() and
// writes the filter.
//
//   TSelNewsTypes dlg(newsView);
//   if (dlg.ShowModal() == mrOk && dlg.Changed()) ... dlg.Choice().Filter() ...
#pragma once

#include <vector>

#include "controls/XPListBox.h"
#include "controls/Xpbutton.h"
#include "info/NewsTypes.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TSelNewsTypes : public TForm {
 public:
  // Lists the types of NEWSTYPE.INI (or of values, for tests).
  explicit TSelNewsTypes(TComponent *AOwner, const NewsTypeValues &values = ReadNewsTypeValue);
  ~TSelNewsTypes() override;

  TLabel *Label1;        // "已选择的类型:"
  TXPListBox *ListBox1;  // the selected types
  TLabel *Label2;        // "可供选择的类型:"
  TXPListBox *ListBox2;  // the types not selected
  TXPButton *Button1;    // "添加 <-": available -> selected
  TXPButton *Button2;    // "删除 ->": selected -> available
  TXPButton *Button3;    // "确定"
  TXPButton *Button4;    // "取消"

  void ListBox1DblClick(TObject *Sender);
  void ListBox2DblClick(TObject *Sender);

  bool Changed() const { return choice_.Changed(); }
  // The type number of each item of ListBox1, in item order.
  std::vector<uint8_t> SelectedIds() const;
  const NewsTypeChoice &Choice() const { return choice_; }

 private:
  void BuildControls();
  void Fill(TXPListBox *list, const std::vector<NewsTypeChoice::Item> &items, int current);
  void Refill();

  NewsTypeChoice choice_;
};
