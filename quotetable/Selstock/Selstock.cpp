/*
 * Builds the instrument picker in code: BuildComponents places the tree, list, hint and buttons,
 * BuildOptionPanels adds three radio panels, ArrangeLayout shows the panels of LayoutType and
 * derives every vertical position and the form height, and BuildMarketTree fills the tree with
 * nodes whose Data points at their BlockRecord. Selecting a node refills the list with that
 * block's members and picks the first one. Clicking a member copies it into Chosen, which Picked
 * returns. The option getters turn the checked radio buttons into numeric codes.
 */
#include "quotetable/Selstock/Selstock.h"

#include <string.h>

#include <string>

#include "market/blocks/UserMarket.h"
#include "platform/vcl/PlaceControl.h"

namespace selstock_form {

constexpr int kFormWidth = 574;
constexpr int kMargin = 8;
constexpr int kTreeWidth = 200;
constexpr int kTreeHeight = 270;
// The list starts one margin right of the tree: 8 + 200 + 8 = 216.
constexpr int kListLeft = kMargin + kTreeWidth + kMargin;
constexpr int kListWidth = 342;
constexpr int kListColumns = 4;
constexpr int kListItemHeight = 18;
// Panels run from the left margin to the list's right edge: 216 + 342 - 8 = 550 wide from x = 8,
// ending at 558 like the list.
constexpr int kPanelWidth = kListLeft + kListWidth - kMargin;
constexpr int kPanelHeight = 36;
// Panels start one margin below the tree, 8 + 270 + 8 = 286, and each further panel lies 36 + 8 =
// 44 lower.
constexpr int kPanelTop = kMargin + kTreeHeight + kMargin;
constexpr int kPanelStep = kPanelHeight + 8;
constexpr int kPanelLabelWidth = 60;
constexpr int kRadioTop = 10;
constexpr int kRadioHeight = 17;
constexpr int kHintWidth = 250;
constexpr int kHintHeight = 14;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
// Both buttons end at the panel's right edge: 550 + 8 - 150 - 8 = 400 for OK, 400 + 75 + 8 = 483
// for Cancel, which ends at 558.
constexpr int kButtonLeft = kPanelWidth + kMargin - 2 * kButtonWidth - kMargin;
// Gaps of the layout types: below the tree or a panel to the hint line,
// between the two panels of the spread layout, from the hint line up to the
// buttons and from the buttons to the dialog's bottom.
constexpr int kHintGap = 14;
constexpr int kSpreadHintGap = 16;
constexpr int kSpreadPanelGap = 5;
constexpr int kButtonRise = 4;
constexpr int kBottomGap = 40;

TPanel *AddPanel(TForm *form, int top, const char *title) {
  TPanel *panel = PlaceControl<TPanel>(form, form, kMargin, top, kPanelWidth, kPanelHeight);
  panel->Caption = "";
  // The label sits 2 px lower than the radio buttons so that their texts line up.
  TLabel *label = PlaceControl<TLabel>(form, panel, 8, kRadioTop + 2, kPanelLabelWidth, kHintHeight);
  label->Caption = title;
  return panel;
}

template <class T>
T *AddRadio(TForm *form, TPanel *panel, int slot, int width, const char *caption) {
  constexpr int kFirstLeft = 8 + kPanelLabelWidth;
  constexpr int kRadioStep = 110;
  // Slot k starts at 68 + k * 110; slot 3 of the data-item panel runs from 398 to 498, inside the
  // 550-wide panel.
  T *radio = PlaceControl<T>(form, panel, kFirstLeft + slot * kRadioStep, kRadioTop, width, kRadioHeight);
  radio->Caption = caption;
  return radio;
}

// Whether the block holds the instrument (market and instrument index).
bool Holds(const BlockRecord *block, STKPTR instrument) {
  // Members are compared by market and index only; their kind is ignored.
  if (block == nullptr || block->members == nullptr) return false;
  for (uint16_t i = 0; i < block->count; ++i) {
    const BLKSTKPTR &m = block->members[i];
    if (m.market == instrument.market && m.index == instrument.index) return true;
  }
  return false;
}

// The text of a member in the list: its name, or its market and index when
// the code table no longer names it, so that entry k stays member k.
std::string MemberText(const BLKSTKPTR &member) {
  // A handle is built only to look the name up; a member without a name record shows as, for
  // example, "1:42".
  STKPTR handle;
  handle.market = static_cast<uint8_t>(member.market);
  handle.index = member.index;
  if (const StkNameRecord *record = handle.GetNameRecord())
    return std::string(record->name, strnlen(record->name, sizeof record->name));
  return std::to_string(member.market) + ":" + std::to_string(member.index);
}

BlockRecord *NodeBlock(const TTreeNode *node) {
  return node != nullptr ? static_cast<BlockRecord *>(node->Data) : nullptr;
}

// strnlen keeps the read inside a fixed field that may be full without a terminating NUL.
std::string BlockText(const char *text, size_t size) { return std::string(text, strnlen(text, size)); }

}  // namespace selstock_form

TSelStockDlg::TSelStockDlg(TComponent *AOwner, int layoutType, int32_t blockId) : TForm(AOwner) {
  // The order matters: ArrangeLayout reads the tree's and panels' positions and LayoutType, and
  // BuildMarketTree ends by filling ListBox1, so all controls must exist first.
  BuildComponents();
  BuildOptionPanels();
  LayoutType = layoutType;
  ArrangeLayout();
  BuildMarketTree(blockId);
}

TSelStockDlg::~TSelStockDlg() = default;

void TSelStockDlg::BuildComponents() {
  namespace sf = selstock_form;
  Caption = "选择商品";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{biSystemMenu};
  Position = poScreenCenter;
  Width = sf::kFormWidth;
  Font()->Name = "Tahoma";
  Font()->Height = -12;

  XPTreeView1 = PlaceControl<TXPTreeView>(this, this, sf::kMargin, sf::kMargin, sf::kTreeWidth, sf::kTreeHeight);
  XPTreeView1->ReadOnly = true;
  XPTreeView1->HideSelection = false;
  XPTreeView1->RowSelect = true;
  XPTreeView1->OnChange = [this](TObject *Sender, TTreeNode *Node) { XPTreeView1Change(Sender, Node); };

  ListBox1 = PlaceControl<TXPListBox>(this, this, sf::kListLeft, sf::kMargin, sf::kListWidth, sf::kTreeHeight);
  ListBox1->Columns = sf::kListColumns;
  ListBox1->ItemHeight = sf::kListItemHeight;
  ListBox1->OnClick = [this](TObject *Sender) { ListBox1Click(Sender); };
  ListBox1->OnDblClick = [this](TObject *Sender) { Button1Click(Sender); };

  Label1 = PlaceControl<TLabel>(this, this, sf::kMargin, 0, sf::kHintWidth, sf::kHintHeight);
  Label1->Caption = "提示: 可以使用智能键盘";

  Button1 = PlaceControl<TButton>(this, this, sf::kButtonLeft, 0, sf::kButtonWidth, sf::kButtonHeight);
  Button1->Caption = "确定";
  Button1->Default = true;
  Button1->OnClick = [this](TObject *Sender) { Button1Click(Sender); };
  Button2 = PlaceControl<TButton>(this, this, sf::kButtonLeft + sf::kButtonWidth + sf::kMargin, 0,
                                  sf::kButtonWidth, sf::kButtonHeight);
  Button2->Caption = "取消";
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
}

void TSelStockDlg::BuildOptionPanels() {
  namespace sf = selstock_form;
  Panel3 = sf::AddPanel(this, sf::kPanelTop, "坐标:");
  RadioButton1 = sf::AddRadio<TRadioButton>(this, Panel3, 0, 100, "绝对坐标");
  RadioButton2 = sf::AddRadio<TRadioButton>(this, Panel3, 1, 100, "相对坐标");
  RadioButton2->Checked = true;

  Panel2 = sf::AddPanel(this, sf::kPanelTop + sf::kPanelStep, "数据项:");
  RadioButton8 = sf::AddRadio<TRadioButton>(this, Panel2, 0, 100, "开盘价");
  RadioButton9 = sf::AddRadio<TRadioButton>(this, Panel2, 1, 100, "最高价");
  RadioButton10 = sf::AddRadio<TRadioButton>(this, Panel2, 2, 100, "最低价");
  RadioButton7 = sf::AddRadio<TRadioButton>(this, Panel2, 3, 100, "收盘价");
  RadioButton7->Checked = true;

  Panel1 = sf::AddPanel(this, sf::kPanelTop + 2 * sf::kPanelStep, "类型:");
  RadioButton3 = sf::AddRadio<TRadioButton>(this, Panel1, 0, 105, "差价（D1 - D2）");
  RadioButton4 = sf::AddRadio<TRadioButton>(this, Panel1, 1, 105, "比价（D1 / D2）");
  XPRadioButton1 = sf::AddRadio<TXPRadioButton>(this, Panel1, 2, 105, "差价及比价");
  RadioButton3->Checked = true;
}

// Shows the panels of the layout type, puts the hint line below them, the
// buttons just above the hint line and the bottom edge below the buttons.
void TSelStockDlg::ArrangeLayout() {
  namespace sf = selstock_form;
  Panel3->Visible = LayoutType == kCoordinateLayout;
  Panel2->Visible = LayoutType == kSpreadLayout;
  Panel1->Visible = LayoutType == kSpreadLayout;
  // The tree-only layout gives 8 + 270 + 14 = 292, buttons at 288 and a height of 288 + 25 + 40 =
  // 353.
  int hintTop = XPTreeView1->Top + XPTreeView1->Height + sf::kHintGap;
  if (LayoutType == kCoordinateLayout) {
    // 286 + 36 + 14 = 336 below the coordinate panel.
    hintTop = Panel3->Top + Panel3->Height + sf::kHintGap;
  } else if (LayoutType == kSpreadLayout) {
    Panel2->Top = Panel3->Top;
    // Both spread panels take the coordinate panel's slot: 286 and 286 + 36 + 5 = 327, so the hint
    // is at 327 + 36 + 16 = 379.
    Panel1->Top = Panel2->Top + Panel2->Height + sf::kSpreadPanelGap;
    hintTop = Panel1->Top + Panel1->Height + sf::kSpreadHintGap;
  } else if (LayoutType == kOverlayLayout) {
    // The hint goes to 286 + 14 = 300, over the hidden coordinate panel.
    hintTop = Panel3->Top + sf::kHintGap;
  }
  Label1->Top = hintTop;
  Button1->Top = hintTop - sf::kButtonRise;
  Button2->Top = Button1->Top;
  Height = Button1->Top + Button1->Height + sf::kBottomGap;
}

void TSelStockDlg::BuildMarketTree(int32_t blockId) {
  Chosen = STKPTR();
  // BeginUpdate and EndUpdate bracket the clear and all additions, so the tree is redrawn once.
  XPTreeView1->Items()->BeginUpdate();
  XPTreeView1->Items()->Clear();
  for (CUserMarketBaseNode *root : GetUserMarketMgr()->GetRootNodes()) AddUserMarketNode(root, nullptr);
  for (int32_t groupType : {kBlockTypeGroup, kIniGroup, kUserGroup}) AddGroups(groupType);
  XPTreeView1->Items()->EndUpdate();
  if (blockId >= 0) SelectBlockNodes(blockId);
  // Fills the list for whatever is selected now; with no selection, or a group root, the list ends
  // up empty.
  XPTreeView1Change(this, XPTreeView1->Selected());
}

// A node with a block id is added only while its block exists; its
// children follow when the node has built them.
void TSelStockDlg::AddUserMarketNode(CUserMarketBaseNode *node, TTreeNode *parent) {
  BlockRecord *block = nullptr;
  if (node->blockId >= 0) {
    block = FindBlockById(node->blockId);
    // Skipping the node also skips its whole subtree.
    if (block == nullptr) return;
  }
  const std::string text(node->GetName());
  TTreeNode *item = XPTreeView1->Items()->AddChildObject(parent, text, block);
  // No children are fetched when the node reports none expanded.
  if (node->GetExpandedChildCount() == 0) return;
  for (CUserMarketBaseNode *child : GetUserMarketMgr()->GetChildren(node->GetId())) AddUserMarketNode(child, item);
}

// Each group of the type as a root without data, its blocks but the "^"
// ones under it.
void TSelStockDlg::AddGroups(int32_t groupType) {
  namespace sf = selstock_form;
  // The group table count is clamped to kMaxBlockGroups, and each group's count to kMaxBlocks
  // below, so a larger stored count never indexes past the arrays.
  const int32_t groups = BlockGroupTableCount < kMaxBlockGroups ? BlockGroupTableCount : kMaxBlockGroups;
  for (int32_t g = 0; g < groups; ++g) {
    const BlockGroupRecord &group = BlockGroupTable[g];
    if (group.groupType != groupType) continue;
    // Group roots carry null Data, so selecting one empties the list.
    TTreeNode *root = XPTreeView1->Items()->AddChildObject(nullptr, sf::BlockText(group.name, sizeof group.name),
                                                           nullptr);
    const uint16_t count = group.count < kMaxBlocks ? group.count : kMaxBlocks;
    for (uint16_t i = 0; i < count; ++i) {
      BlockRecord *block = FindBlockById(group.blocks[i]);
      if (block == nullptr || block->name[0] == '^') continue;
      XPTreeView1->Items()->AddChildObject(root, sf::BlockText(block->name, sizeof block->name), block);
    }
  }
}

// Every node of the block is selected in tree order, so the last stays.
void TSelStockDlg::SelectBlockNodes(int32_t blockId) {
  TTreeNode *last = nullptr;
  // Items runs over every node in tree order, nested ones included; a block listed under a user
  // market and in a group matches twice, and the later node is selected.
  const int count = XPTreeView1->Items()->Count;
  for (int i = 0; i < count; ++i) {
    TTreeNode *node = XPTreeView1->Items()->Item[i];
    const BlockRecord *block = selstock_form::NodeBlock(node);
    if (block != nullptr && block->blockId == blockId) last = node;
  }
  // With no match the current selection is kept.
  if (last != nullptr) XPTreeView1->Selected = last;
}

BlockRecord *TSelStockDlg::SelectedBlock() const { return selstock_form::NodeBlock(XPTreeView1->Selected()); }

void TSelStockDlg::XPTreeView1Change(TObject *, TTreeNode *) {
  ListBox1->Items()->Clear();
  const BlockRecord *block = SelectedBlock();
  if (block == nullptr || block->members == nullptr) return;
  for (uint16_t i = 0; i < block->count; ++i) ListBox1->Items()->Add(selstock_form::MemberText(block->members[i]));
  // An empty block leaves the list without an entry and Chosen unchanged.
  if (block->count == 0) return;
  ListBox1->ItemIndex = 0;
  // The explicit call makes Chosen follow the first member without a click.
  ListBox1Click(this);
}

void TSelStockDlg::ListBox1Click(TObject *) {
  const BlockRecord *block = SelectedBlock();
  const int entry = ListBox1->ItemIndex;
  // List entry k is member k, so ItemIndex is checked against the block's count; -1 when nothing
  // is selected returns here.
  if (block == nullptr || block->members == nullptr || entry < 0 || entry >= block->count) return;
  const BLKSTKPTR &member = block->members[entry];
  Chosen.market = static_cast<uint8_t>(member.market);
  Chosen.kind = member.kind;
  Chosen.index = member.index;
}

void TSelStockDlg::SelectInstrument(STKPTR instrument) {
  // Nothing changes when the selected block already holds the instrument.
  if (selstock_form::Holds(SelectedBlock(), instrument)) return;
  const int count = XPTreeView1->Items()->Count;
  for (int i = 0; i < count; ++i) {
    TTreeNode *node = XPTreeView1->Items()->Item[i];
    if (!selstock_form::Holds(selstock_form::NodeBlock(node), instrument)) continue;
    // The whole tree is collapsed before the first holding node in tree order is selected.
    XPTreeView1->FullCollapse();
    XPTreeView1->Selected = node;
    // The change handler refills the list and sets Chosen to that block's first member, not to the
    // instrument passed in.
    XPTreeView1Change(this, node);
    return;
  }
}

void TSelStockDlg::Button1Click(TObject *) { ModalResult = mrOk; }

void TSelStockDlg::ChooseInstrument(STKPTR instrument) {
  // Chosen is taken whole, kind included, without touching the tree or list.
  Chosen = instrument;
  Button1Click(this);
}

int TSelStockDlg::ShowModal() { return TForm::ShowModal(); }

// RadioButton2 is checked from BuildOptionPanels, so relative coordinates hold unless the user
// picks absolute.
bool TSelStockDlg::RelativeCoordinates() const { return RadioButton2->Checked; }

int32_t TSelStockDlg::PriceField() const {
  if (RadioButton8->Checked) return 0;
  if (RadioButton9->Checked) return 1;
  if (RadioButton10->Checked) return 2;
  // RadioButton7, checked by default, and any unchecked state give 3.
  return 3;
}

// 比价（D1 / D2） 0, 差价（D1 - D2） 1, 差价及比价 2.
int32_t TSelStockDlg::SpreadKind() const {
  if (RadioButton4->Checked) return 0;
  if (XPRadioButton1->Checked) return 2;
  // RadioButton3, checked by default, gives 1.
  return 1;
}
