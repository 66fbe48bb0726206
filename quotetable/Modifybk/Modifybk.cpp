/*
 * A modal dialog edits one block's members: the left list holds the chosen instruments, the tree
 * lists user markets and block groups, and the right list shows the selected block's instruments
 * or those matching the code field. LoadBlock fills the members from an existing block or starts a
 * new one; the buttons move and reorder instruments, keeping Members[0..MemberCount) one to one
 * with ListBox1's entries, as Candidates and CandidateNames are with ListBox2's. 确定 refuses an
 * empty list or a name another block uses; otherwise it sets Accepted and closes.
 */
#include "quotetable/Modifybk/Modifybk.h"

#include <string.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "market/blocks/UserMarket.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/PlaceControl.h"

namespace modibk_form {

constexpr int kClientWidth = 661;
constexpr int kClientHeight = 315;
constexpr int kMargin = 8;
constexpr int kLabelHeight = 16;
constexpr int kEditHeight = 21;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kListWidth = 230;
// The columns follow left to right with 8-pixel gaps: the middle buttons at 246, the tree at 329,
// the candidate list at 487, 166 wide.
constexpr int kMiddleLeft = kMargin + kListWidth + kMargin;
constexpr int kTreeLeft = kMiddleLeft + kButtonWidth + kMargin;
constexpr int kTreeWidth = 150;
constexpr int kCandidatesLeft = kTreeLeft + kTreeWidth + kMargin;
constexpr int kCandidatesWidth = kClientWidth - kCandidatesLeft - kMargin;
// Lists start below the edit row and a label row, at 8 + 21 + 8 + 16 = 53, and end 8 pixels above
// the bottom: 254 high.
constexpr int kListTop = kMargin + kEditHeight + kMargin + kLabelHeight;
constexpr int kListHeight = kClientHeight - kListTop - kMargin;
constexpr const char *kNewBlockName = "新板块";
constexpr const char *kWarningCaption = "警告";
constexpr const char *kEmptyBlockText = "请先选择商品。  ";
// Its %s takes the block name; the 160-byte buffer in Button5Click cuts a longer message.
constexpr const char *kNameUsedText = "板块“%s”已存在，请使用其它的板块名称。  ";

// Fixed-size fields may lack a NUL, so the view ends at the first NUL or after size bytes.
std::string_view Field(const char *field, size_t size) { return {field, strnlen(field, size)}; }

char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether text begins with prefix, ASCII letters in either case.
bool BeginsWith(std::string_view text, std::string_view prefix) {
  // An empty prefix never matches, so an empty text finds no candidate through this test.
  if (prefix.empty() || prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Fold(text[i]) != Fold(prefix[i])) return false;
  return true;
}

// Equal length plus a case-folded prefix match is case-folded equality: "abc" and "ABC" are the
// same name, and so are two empty names.
bool SameName(std::string_view a, std::string_view b) { return a.size() == b.size() && (a.empty() || BeginsWith(a, b)); }

// The name record of a member's instrument, or null when it has none.
const StkNameRecord *NameRecordOf(const BLKSTKPTR &member) {
  const TMarketData *store = GetMarketData(member.market);
  // Null for an unknown market, a market without names, or an index past its instrument count.
  if (store == nullptr || store->names == nullptr || member.index >= store->instrumentCount) return nullptr;
  return &store->names[member.index];
}

// The mapped code of a member's instrument; empty when its market keeps none.
std::string_view MappedCodeOf(const BLKSTKPTR &member) {
  const TMarketData *store = GetMarketData(member.market);
  // An empty view here never matches a non-empty search text.
  if (store == nullptr || store->mappedCodes == nullptr || member.index >= store->instrumentCount) return {};
  const MappedCodeRecord &mapped = store->mappedCodes[member.index];
  return Field(mapped.code, sizeof mapped.code);
}

std::string NameText(const StkNameRecord &record) { return std::string(Field(record.name, sizeof record.name)); }

TButton *AddButton(TForm *form, int top, const char *caption) {
  TButton *button = PlaceControl<TButton>(form, form, kMiddleLeft, top, kButtonWidth, kButtonHeight);
  button->Caption = caption;
  return button;
}

TLabel *AddLabel(TForm *form, int left, int top, const char *caption) {
  TLabel *label = PlaceControl<TLabel>(form, form, left, top, 120, kLabelHeight);
  label->Caption = caption;
  return label;
}

}  // namespace modibk_form

// MemberLimit must be set before FormCreate, which sizes Members from it.
TModiBk::TModiBk(TComponent *AOwner) : TForm(AOwner) {
  LoadPinyinLevel2(PyLevel2);
  MemberCount = 0;
  Accepted = false;
  MemberLimit = kMaxBlockMembers;
  BuildComponents();
  FormCreate();
}

TModiBk::~TModiBk() = default;

void TModiBk::BuildComponents() {
  namespace mf = modibk_form;
  Caption = "编辑板块股";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{biSystemMenu};
  Position = poScreenCenter;
  ClientWidth = mf::kClientWidth;
  ClientHeight = mf::kClientHeight;

  Label1 = mf::AddLabel(this, mf::kMargin, mf::kMargin + 3, "板块名称:");
  Edit1 = PlaceControl<TEdit>(this, this, mf::kMargin + 64, mf::kMargin, mf::kListWidth - 64, mf::kEditHeight);
  // One byte of BlockName is left for its NUL.
  Edit1->MaxLength = kBlockNameSize - 1;
  ListBox1 = PlaceControl<TXPListBox>(this, this, mf::kMargin, mf::kListTop, mf::kListWidth, mf::kListHeight);
  ListBox1->Hint = "已选商品";
  ListBox1->Columns = 2;
  ListBox1->MultiSelect = true;
  // Double-click removes the selected members here and adds the selected candidates on the right
  // list.
  ListBox1->OnDblClick = [this](TObject *Sender) { Button3Click(Sender); };

  Label2 = mf::AddLabel(this, mf::kTreeLeft, mf::kMargin + 3, "商品代码:");
  Edit2 = PlaceControl<TEdit>(this, this, mf::kTreeLeft + 64, mf::kMargin, 90, mf::kEditHeight);
  Edit2->Hint = "键入代码";
  Edit2->MaxLength = 6;
  Edit2->OnChange = [this](TObject *Sender) { Edit2Change(Sender); };
  Edit2->OnKeyDown = [this](TObject *Sender, WORD &Key, TShiftState Shift) { Edit2KeyDown(Sender, Key, Shift); };

  const int labelTop = mf::kListTop - mf::kLabelHeight;
  Label3 = mf::AddLabel(this, mf::kTreeLeft, labelTop, "选择板块:");
  XPTreeView1 = PlaceControl<TXPTreeView>(this, this, mf::kTreeLeft, mf::kListTop, mf::kTreeWidth, mf::kListHeight);
  XPTreeView1->ReadOnly = true;
  XPTreeView1->RowSelect = true;
  XPTreeView1->HideSelection = false;
  XPTreeView1->OnChange = [this](TObject *Sender, TTreeNode *Node) { XPTreeView1Change(Sender, Node); };
  XPTreeView1->OnDblClick = [this](TObject *Sender) { XPTreeView1DblClick(Sender); };
  Label4 = mf::AddLabel(this, mf::kCandidatesLeft, labelTop, "选择品种(可多选):");
  ListBox2 = PlaceControl<TXPListBox>(this, this, mf::kCandidatesLeft, mf::kListTop, mf::kCandidatesWidth,
                                      mf::kListHeight);
  ListBox2->Hint = "待选商品";
  ListBox2->Columns = 3;
  ListBox2->MultiSelect = true;
  ListBox2->OnDblClick = [this](TObject *Sender) { Button2Click(Sender); };

  const int step = mf::kButtonHeight + 6;
  Button1 = mf::AddButton(this, mf::kListTop, "全选 <-");
  Button2 = mf::AddButton(this, mf::kListTop + step, "添加 <-");
  Button3 = mf::AddButton(this, mf::kListTop + 2 * step, "删除 ->");
  Button4 = mf::AddButton(this, mf::kListTop + 3 * step, "全清 ->");
  Button7 = mf::AddButton(this, mf::kListTop + 4 * step, "上移");
  Button8 = mf::AddButton(this, mf::kListTop + 5 * step, "下移");
  // 确定 sits two button heights plus 4 above the bottom margin, at 253, with 取消 below at 282.
  Button5 = mf::AddButton(this, mf::kClientHeight - mf::kMargin - 2 * mf::kButtonHeight - 4, "确定");
  Button5->Default = true;
  Button6 = mf::AddButton(this, mf::kClientHeight - mf::kMargin - mf::kButtonHeight, "取消");
  Button6->Cancel = true;
  // 取消 closes through its ModalResult alone; 确定 closes only when Button5Click sets ModalResult.
  Button6->ModalResult = mrCancel;
  Button1->OnClick = [this](TObject *Sender) { Button1Click(Sender); };
  Button2->OnClick = [this](TObject *Sender) { Button2Click(Sender); };
  Button3->OnClick = [this](TObject *Sender) { Button3Click(Sender); };
  Button4->OnClick = [this](TObject *Sender) { Button4Click(Sender); };
  Button5->OnClick = [this](TObject *Sender) { Button5Click(Sender); };
  Button7->OnClick = [this](TObject *Sender) { Button7Click(Sender); };
  Button8->OnClick = [this](TObject *Sender) { Button8Click(Sender); };
}

void TModiBk::FormCreate() {
  // The arrays get their full sizes once here; the index checks against MemberLimit and
  // kMaxCandidates rely on them, and FinalMembers points into Members.
  Members.assign(static_cast<size_t>(MemberLimit), BLKSTKPTR{});
  Candidates.assign(kMaxCandidates, BLKSTKPTR{});
  CandidateNames.assign(kMaxCandidates, StkNameRecord{});
  Edit1->Text = std::string(modibk_form::Field(BlockName, sizeof BlockName));
  ListBox1->Items()->Clear();
  for (int32_t i = 0; i < MemberCount; ++i)
    if (const StkNameRecord *record = modibk_form::NameRecordOf(Members[i]))
      ListBox1->Items()->Add(modibk_form::NameText(*record));
  BuildTree();
}

// An id below 0 or one FindBlockById does not know starts a new block whose slot is
// BlockTableCount, past the used slots, with the default name and kind.
void TModiBk::LoadBlock(int32_t n) {
  MemberCount = 0;
  ListBox1->Items()->Clear();
  const BlockRecord *block = n >= 0 ? FindBlockById(n) : nullptr;
  if (block == nullptr) {
    BlockSlot = BlockTableCount;
    SetBlockName(BlockName, modibk_form::kNewBlockName);
    BlockKind = kNewBlockKind;
  } else {
    // The slot is n itself; NameUsedElsewhere skips this slot when checking the name.
    BlockSlot = n;
    std::memcpy(BlockName, block->name, sizeof BlockName);
    // The copy fills the whole field, so the last byte is forced to NUL.
    BlockName[kBlockNameSize - 1] = '\0';
    BlockKind = block->blockKind;
    // Members without a name record are dropped: the list and the members
    // stay one to one, and the block file cannot keep them anyway.
    for (uint16_t i = 0; i < block->count && MemberCount < MemberLimit; ++i) {
      const StkNameRecord *record = modibk_form::NameRecordOf(block->members[i]);
      if (record == nullptr) continue;
      Members[MemberCount++] = block->members[i];
      ListBox1->Items()->Add(modibk_form::NameText(*record));
    }
  }
  Edit1->Text = std::string(modibk_form::Field(BlockName, sizeof BlockName));
  // Final* are set here too, so a caller reading them without 确定 sees the loaded members.
  FinalCount = MemberCount;
  FinalMembers = Members.data();
}

// --- Tree ---------------------------------------------------------------------

void TModiBk::BuildTree() {
  // Order in the tree: user-market roots, then block-type, ini and user groups.
  XPTreeView1->Items()->Clear();
  CUserMarketMgr *manager = GetUserMarketMgr();
  for (CUserMarketBaseNode *root : manager->GetRootNodes()) AddUserMarketNode(nullptr, root);
  AddGroups(kBlockTypeGroup);
  AddGroups(kIniGroup);
  AddGroups(kUserGroup);
}

void TModiBk::AddUserMarketNode(TTreeNode *parent, CUserMarketBaseNode *node) {
  BlockRecord *block = nullptr;
  if (node->blockId >= 0) {
    block = FindBlockById(node->blockId);
    if (block == nullptr) return;  // its block is gone: leave the subtree out
  }
  // A node's Data is its block, or null for a market folder; SelectedBlock reads it back.
  TTreeNode *added = XPTreeView1->Items()->AddChildObject(parent, std::string(node->GetName()), block);
  // The picker's test: only a node that has built its children shows them.
  if (node->GetExpandedChildCount() == 0) return;
  for (CUserMarketBaseNode *child : GetUserMarketMgr()->GetChildren(node->GetId())) AddUserMarketNode(added, child);
}

void TModiBk::AddGroups(int32_t groupType) {
  const int32_t groups = BlockGroupTableCount < kMaxBlockGroups ? BlockGroupTableCount : kMaxBlockGroups;
  for (int32_t g = 0; g < groups; ++g) {
    const BlockGroupRecord &group = BlockGroupTable[g];
    if (group.groupType != groupType) continue;
    TTreeNode *groupNode =
        XPTreeView1->Items()->AddChildObject(nullptr, std::string(modibk_form::Field(group.name, sizeof group.name)),
                                             nullptr);
    for (uint16_t i = 0; i < group.count && i < kMaxBlocks; ++i) {
      BlockRecord *block = FindBlockById(group.blocks[i]);
      // Blocks whose names begin with '^' are left out of the tree.
      if (block == nullptr || block->name[0] == '^') continue;
      XPTreeView1->Items()->AddChildObject(groupNode, std::string(modibk_form::Field(block->name, sizeof block->name)),
                                           block);
    }
  }
}

const BlockRecord *TModiBk::SelectedBlock() const {
  const TTreeNode *node = XPTreeView1->Selected;
  // Group headers and folders carry null, so selecting them lists nothing.
  return node != nullptr ? static_cast<const BlockRecord *>(node->Data) : nullptr;
}

// --- Candidates -------------------------------------------------------------

void TModiBk::AppendCandidate(const BLKSTKPTR &member, const StkNameRecord &record) {
  if (CandidateCount >= kMaxCandidates) return;
  Candidates[CandidateCount] = member;
  CandidateNames[CandidateCount] = record;
  ++CandidateCount;
}

void TModiBk::ListSelectedNode() {
  ListBox2->Items()->Clear();
  CandidateCount = 0;
  const BlockRecord *block = SelectedBlock();
  if (block == nullptr) return;
  for (uint16_t i = 0; i < block->count; ++i) {
    const StkNameRecord *record = modibk_form::NameRecordOf(block->members[i]);
    // Once the array is full the rest are skipped, so entries and candidates stay aligned.
    if (record == nullptr || CandidateCount >= kMaxCandidates) continue;
    AppendCandidate(block->members[i], *record);
    ListBox2->Items()->Add(modibk_form::NameText(*record));
  }
  if (ListBox2->Count > 0) ListBox2->ItemIndex = 0;
}

// A tree change lists the whole selected block, whatever the code field holds.
void TModiBk::XPTreeView1Change(TObject *, TTreeNode *) { ListSelectedNode(); }

void TModiBk::XPTreeView1DblClick(TObject *) {
  TTreeNode *node = XPTreeView1->Selected;
  // Acts only on an expanded folder node with children; it moves the selection to the first child.
  if (node == nullptr || node->Data != nullptr || node->Count == 0 || !node->Expanded) return;
  XPTreeView1->Selected = node->getFirstChild();
}

int32_t TModiBk::SearchCandidates(std::string_view text) {
  namespace mf = modibk_form;
  CandidateCount = 0;
  const BlockRecord *block = SelectedBlock();
  if (block == nullptr) return 0;
  for (uint16_t i = 0; i < block->count && CandidateCount < kMaxCandidates; ++i) {
    const BLKSTKPTR &member = block->members[i];
    const StkNameRecord *record = mf::NameRecordOf(member);
    if (record == nullptr) continue;
    const std::string_view name = mf::Field(record->name, sizeof record->name);
    // A member matches when its code, name or mapped code begins with the text, ASCII case folded,
    // or MatchPinyin accepts the name: typing "60" finds codes starting 60.
    if (mf::BeginsWith(mf::Field(record->code, sizeof record->code), text) || mf::BeginsWith(name, text) ||
        mf::BeginsWith(mf::MappedCodeOf(member), text) || MatchPinyin(name, text, PyLevel2))
      AppendCandidate(member, *record);
  }
  // Only the arrays are filled; the caller adds the names to ListBox2.
  return CandidateCount;
}

void TModiBk::Edit2Change(TObject *) {
  ListBox2->Items()->Clear();
  const std::string text = Edit2->Text;
  // An empty field falls back to the selected block's full list.
  if (text.empty()) {
    ListSelectedNode();
    return;
  }
  SearchCandidates(text);
  for (int32_t i = 0; i < CandidateCount; ++i) ListBox2->Items()->Add(modibk_form::NameText(CandidateNames[i]));
  // With no match focus stays in the code field; SetFocus needs a window handle, hence the check.
  if (CandidateCount == 0 && Edit2->HandleAllocated()) Edit2->SetFocus();
}

// Enter in the code field is the field's own: it adds the one match and
// never goes on to the default button 确定.
void TModiBk::Edit2KeyDown(TObject *, WORD &Key, TShiftState) {
  if (Key != VK_RETURN) return;
  Key = 0;
  // Only a single match is added, from candidate slot 0; clearing the field then lists the
  // selected block again through Edit2Change.
  if (ListBox2->Count != 1) return;
  AddMember(0);
  Edit2->Text = "";
}

// --- Members ------------------------------------------------------------------

bool TModiBk::HasMember(const BLKSTKPTR &member) const {
  for (int32_t i = 0; i < MemberCount; ++i)
    if (Members[i].market == member.market && Members[i].index == member.index) return true;
  return false;
}

void TModiBk::AddMember(int32_t candidate) {
  // Out-of-range candidates, a full list, duplicates and members without a name record are
  // ignored, the last so the list and Members stay one to one.
  if (candidate < 0 || candidate >= CandidateCount || MemberCount >= MemberLimit) return;
  const BLKSTKPTR &member = Candidates[candidate];
  if (HasMember(member)) return;
  const StkNameRecord *record = modibk_form::NameRecordOf(member);
  if (record == nullptr) return;
  Members[MemberCount++] = member;
  ListBox1->Items()->Add(modibk_form::NameText(*record));
}

void TModiBk::RemoveMember(int32_t k) {
  if (k < 0 || k >= MemberCount) return;
  for (int32_t i = k; i + 1 < MemberCount; ++i) Members[i] = Members[i + 1];
  --MemberCount;
  if (k < ListBox1->Count) ListBox1->Items()->Delete(k);
}

void TModiBk::Button2Click(TObject *) {
  for (int i = 0; i < ListBox2->Count; ++i) {
    if (!ListBox2->Selected[i]) continue;
    AddMember(i);
    ListBox2->Selected[i] = false;
  }
}

void TModiBk::Button1Click(TObject *) {
  // Adds the whole right list in order until MemberLimit is reached.
  for (int i = 0; i < ListBox2->Count; ++i) AddMember(i);
}

void TModiBk::Button3Click(TObject *) {
  // Walking backwards keeps the indices still to visit valid after each removal.
  for (int i = ListBox1->Count - 1; i >= 0; --i)
    if (ListBox1->Selected[i]) RemoveMember(i);
}

void TModiBk::Button4Click(TObject *) {
  // List and count are cleared together; Members' contents are left but no longer counted.
  ListBox1->Items()->Clear();
  MemberCount = 0;
}

void TModiBk::SwapMembers(int32_t a, int32_t b) {
  std::swap(Members[a], Members[b]);
  ListBox1->Items()->Exchange(a, b);  // the selection moves with the entries
}

void TModiBk::Button7Click(TObject *) {
  const int32_t count = std::min<int32_t>(MemberCount, ListBox1->Count);
  // Walking down from the top, a selected entry moves up only past an unselected one: selections
  // {2,3} become {1,2}, while {0,1} stay.
  for (int32_t p = 1; p < count; ++p)
    if (ListBox1->Selected[p] && !ListBox1->Selected[p - 1]) SwapMembers(p - 1, p);
}

void TModiBk::Button8Click(TObject *) {
  const int32_t count = std::min<int32_t>(MemberCount, ListBox1->Count);
  // The mirror of Button7Click, walking up from the bottom so a selected run moves down as a
  // whole.
  for (int32_t p = count - 2; p >= 0; --p)
    if (ListBox1->Selected[p] && !ListBox1->Selected[p + 1]) SwapMembers(p, p + 1);
}

// --- OK -------------------------------------------------------------------------

bool TModiBk::NameUsedElsewhere(const char *name) const {
  const std::string_view wanted = modibk_form::Field(name, kBlockNameSize);
  // Only used slots up to the table's capacity are compared, skipping this dialog's own slot, with
  // ASCII case folded.
  const int32_t used = BlockTableCount < kMaxBlocks ? BlockTableCount : kMaxBlocks;
  for (int32_t slot = 0; slot < used; ++slot) {
    const BlockRecord &block = BlockTable[slot];
    if (slot == BlockSlot || block.inUse == 0) continue;
    if (modibk_form::SameName(modibk_form::Field(block.name, sizeof block.name), wanted)) return true;
  }
  return false;
}

void TModiBk::Button5Click(TObject *) {
  namespace mf = modibk_form;
  if (ListBox1->Count == 0) {
    MessageBoxA(Handle, mf::kEmptyBlockText, mf::kWarningCaption, MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  SetBlockName(BlockName, std::string(Edit1->Text));
  // Final* and positions are written before the name check, so a refused name still leaves them
  // updated; positions number members from 0 in list order.
  FinalCount = MemberCount;
  FinalMembers = Members.data();
  for (int32_t i = 0; i < MemberCount; ++i) Members[i].position = static_cast<uint16_t>(i);
  if (NameUsedElsewhere(BlockName)) {
    char text[160];
    std::snprintf(text, sizeof text, mf::kNameUsedText, BlockName);
    MessageBoxA(Handle, text, mf::kWarningCaption, MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  // Accepted and ModalResult are set only after both checks pass; setting ModalResult closes the
  // modal form.
  Accepted = true;
  ModalResult = mrOk;
}
