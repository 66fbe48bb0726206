// TModiBk: the modal dialog that makes a new user block or changes the name
// and the members of an existing one. It picks instruments from a tree of
// user markets and block groups, filters them by code, name, mapped code or
// pinyin initials, and hands the result back to its caller; it writes
// neither the block table nor any file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "controls/XPListBox.h"
#include "controls/XPTreeView.h"
#include "market/blocks/BlockGroup.h"
#include "market/store/MarketRecords.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "quotetable/Pinyin/Pinyin.h"

class CUserMarketBaseNode;

class TModiBk : public TForm {
 public:
  static constexpr int kMaxCandidates = 8192;
  static constexpr uint8_t kNewBlockKind = kUserBlock;

  explicit TModiBk(TComponent *AOwner);
  ~TModiBk() override;

  TLabel *Label1;            // "板块名称:"
  TEdit *Edit1;              // block name
  TXPListBox *ListBox1;      // chosen instruments
  TLabel *Label2;            // "商品代码:"
  TEdit *Edit2;              // code filter
  TLabel *Label3;            // "选择板块:"
  TXPTreeView *XPTreeView1;  // markets and blocks
  TLabel *Label4;            // "选择品种(可多选):"
  TXPListBox *ListBox2;      // candidates
  TButton *Button1;          // "全选 <-"
  TButton *Button2;          // "添加 <-"
  TButton *Button3;          // "删除 ->"
  TButton *Button4;          // "全清 ->"
  TButton *Button7;          // "上移"
  TButton *Button8;          // "下移"
  TButton *Button5;          // "确定"
  TButton *Button6;          // "取消"

  // n < 0: a new block "新板块" in the slot after the used ones. n >= 0:
  // block n's name, kind and those members whose instrument has a name
  // record (the others are dropped, so list entry k is always member k).
  void LoadBlock(int32_t n);
  // Clears the tree and adds the user markets whose blocks exist, then the
  // groups of type 2, 1 and 4 with their blocks not named "^...".
  void BuildTree();
  // The candidates of the selected node's block for the text (count kept in
  // CandidateCount); none without a selected block.
  int32_t SearchCandidates(std::string_view text);

  // Appends a candidate's member unless the block is full, holds it already
  // or its instrument has no name record.
  void AddMember(int32_t candidate);
  // Removes member k and its list entry.
  void RemoveMember(int32_t k);

  void XPTreeView1Change(TObject *Sender, TTreeNode *Node);
  void XPTreeView1DblClick(TObject *Sender);
  void Edit2Change(TObject *Sender);
  void Edit2KeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  void Button1Click(TObject *Sender);
  void Button2Click(TObject *Sender);
  void Button3Click(TObject *Sender);
  void Button4Click(TObject *Sender);
  void Button5Click(TObject *Sender);
  void Button7Click(TObject *Sender);
  void Button8Click(TObject *Sender);

  // Working data and the result the caller takes when Accepted is set.
  std::vector<BLKSTKPTR> Members;  // MemberLimit entries reserved
  int32_t MemberCount = 0;
  int32_t MemberLimit = kMaxBlockMembers;
  std::vector<BLKSTKPTR> Candidates;
  std::vector<StkNameRecord> CandidateNames;
  int32_t CandidateCount = 0;
  int32_t BlockSlot = 0;
  char BlockName[kBlockNameSize] = {};
  uint8_t BlockKind = kNewBlockKind;
  int32_t FinalCount = 0;
  const BLKSTKPTR *FinalMembers = nullptr;
  bool Accepted = false;
  PinyinLevel2 PyLevel2;

 private:
  void BuildComponents();
  void FormCreate();
  void AddUserMarketNode(TTreeNode *parent, CUserMarketBaseNode *node);
  void AddGroups(int32_t groupType);
  // The block of the selected tree node, or null.
  const BlockRecord *SelectedBlock() const;
  void ListSelectedNode();
  void AppendCandidate(const BLKSTKPTR &member, const StkNameRecord &record);
  bool HasMember(const BLKSTKPTR &member) const;
  void SwapMembers(int32_t a, int32_t b);
  bool NameUsedElsewhere(const char *name) const;
};
