// The class library's gallery: one form with one of every control, laid
// out side by side without overlapping, with Chinese captions. The
// gallery program shows it; the tests check its layout and capture it.
#pragma once

#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Tabs.h"

inline constexpr int kGalleryWidth = 760;
inline constexpr int kGalleryHeight = 580;

class TGalleryForm : public TForm {
 public:
  explicit TGalleryForm(TComponent *AOwner);

  // Every control of the gallery, in the order made.
  TLabel *Label1;
  TButton *ButtonOk;
  TButton *ButtonCancel;
  TButton *ButtonDisabled;
  TCheckBox *CheckBox1;
  TCheckBox *CheckBox2;
  TRadioButton *RadioButton1;
  TRadioButton *RadioButton2;
  TGroupBox *GroupBox1;
  TCheckBox *GroupCheck;
  TStaticText *StaticText1;
  TEdit *Edit1;
  TEdit *EditPassword;
  TMemo *Memo1;
  TComboBox *ComboBox1;
  TListBox *ListBox1;
  TCheckListBox *CheckListBox1;
  TPanel *Panel1;
  TBevel *Bevel1;
  TImage *Image1;
  TScrollBar *ScrollBar1;
  TScrollBar *ScrollBar2;
  TStringGrid *StringGrid1;
  TListView *ListView1;
  TTreeView *TreeView1;
  TPageControl *PageControl1;
  TTabSheet *TabSheet1;
  TTabSheet *TabSheet2;
  TLabel *SheetLabel;
  TTabControl *TabControl1;
  TTabSet *TabSet1;
  TEdit *EditVolume;
  TUpDown *UpDown1;
  TDateTimePicker *DateTimePicker1;
  TToolBar *ToolBar1;
  TStatusBar *StatusBar1;
};
