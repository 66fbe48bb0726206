// TSelStockDlg: the modal instrument picker. A tree of the user-defined
// markets and the block groups on the left, the members of the selected
// block on the right; the member last clicked is the chosen instrument.
// The caller makes it for a layout type (which option panels it shows),
// selects its own instrument, shows it modally and after OK reads the
// chosen instrument and the radio buttons of its layout.
#pragma once

#include <cstdint>

#include "controls/XPListBox.h"
#include "controls/XPRadioButton.h"
#include "controls/XPTreeView.h"
#include "market/blocks/BlockGroup.h"
#include "market/store/STKPTR.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "views/helpers/StockPicker.h"

class CUserMarketBaseNode;

class TSelStockDlg : public TForm, public StockPickerDialog {
 public:
  // Layout types: the tree only; the coordinate panel; the data-item and
  // type panels; the tree only with the hint below the coordinate panel.
  static constexpr int kTreeLayout = 0;
  static constexpr int kCoordinateLayout = 1;
  static constexpr int kSpreadLayout = 2;
  static constexpr int kOverlayLayout = 3;

  // Arranges the dialog for the layout type and builds the tree with the
  // block id selected (none when negative).
  TSelStockDlg(TComponent *AOwner, int layoutType, int32_t blockId);
  ~TSelStockDlg() override;

  TXPTreeView *XPTreeView1;
  TXPListBox *ListBox1;
  TLabel *Label1;
  TButton *Button1;  // "确定"
  TButton *Button2;  // "取消"
  TPanel *Panel3;    // "坐标:"
  TRadioButton *RadioButton1;
  TRadioButton *RadioButton2;
  TPanel *Panel2;  // "数据项:"
  TRadioButton *RadioButton8;
  TRadioButton *RadioButton9;
  TRadioButton *RadioButton10;
  TRadioButton *RadioButton7;
  TPanel *Panel1;  // "类型:"
  TRadioButton *RadioButton3;
  TRadioButton *RadioButton4;
  TXPRadioButton *XPRadioButton1;

  // The chosen instrument; unset after the tree was built.
  STKPTR Chosen;
  int LayoutType = kTreeLayout;

  // Clears the choice and the tree, fills it again and selects the nodes
  // of the block id (the last one stays selected).
  void BuildMarketTree(int32_t blockId);
  // Opens the tree at the first block that holds the instrument, unless the
  // selected block holds it already.
  void SelectInstrument(STKPTR instrument) override;
  // Closes with OK.
  void Button1Click(TObject *Sender);
  // Takes an instrument chosen elsewhere (the keyboard wizard) and closes
  // with OK.
  void ChooseInstrument(STKPTR instrument);

  void XPTreeView1Change(TObject *Sender, TTreeNode *Node);
  void ListBox1Click(TObject *Sender);

  int ShowModal() override;
  STKPTR Picked() const override { return Chosen; }
  // The radio buttons of the coordinate, data-item and type panels.
  bool RelativeCoordinates() const override;
  int32_t PriceField() const override;
  int32_t SpreadKind() const override;

  // The block of the selected node, or null.
  BlockRecord *SelectedBlock() const;

 private:
  void BuildComponents();
  void BuildOptionPanels();
  void ArrangeLayout();
  void AddUserMarketNode(CUserMarketBaseNode *node, TTreeNode *parent);
  void AddGroups(int32_t groupType);
  void SelectBlockNodes(int32_t blockId);
};
