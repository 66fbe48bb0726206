// The user-defined market tree of ..\cfg\usrmkt.dat: branch nodes that
// collect their children, group nodes naming a whole market or one kind of
// it, and instrument nodes naming one contract. When blocks are built every
// root node builds its blocks. GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "market/store/STKPTR.h"

class TMenuItem;
class CUserMarketMgr;

inline constexpr int kUserMarketHeaderSize = 40;
inline constexpr int kMaxBranchChildren = 32;
// Levels below a root that are walked; deeper nodes are dropped at load so
// that no walk of the tree can run away on a hostile file.
inline constexpr int kMaxUserMarketDepth = 64;

// Node types.
inline constexpr uint8_t kBranchNode = 0;
inline constexpr uint8_t kGroupNode = 1;
inline constexpr uint8_t kStockNode = 2;

#pragma pack(push, 1)
// One 93-byte node record of usrmkt.dat.
struct UserMarketNodeRecord {
  int16_t id;
  int16_t parentId;    // -1 for a root
  char name[21];       // shown in menus, used for block names
  uint8_t nodeType;    // kBranchNode, kGroupNode, kStockNode
  int16_t marketCode;  // group and instrument nodes
  // Branch: byte 0 the expand flag, then 32 child ids (rebuilt at load).
  // Group: the kind name, or "ALLGRP" for the whole market.
  // Instrument: the instrument code.
  uint8_t data[65];
};
#pragma pack(pop)
static_assert(sizeof(UserMarketNodeRecord) == 93);

class CUserMarketBaseNode {
 public:
  CUserMarketBaseNode(CUserMarketMgr *owner, const UserMarketNodeRecord &record);
  virtual ~CUserMarketBaseNode() = default;
  CUserMarketBaseNode(const CUserMarketBaseNode &) = delete;
  CUserMarketBaseNode &operator=(const CUserMarketBaseNode &) = delete;

  // Child count of a branch whose expand flag is set, else 0.
  virtual int32_t GetExpandedChildCount() const { return 0; }
  // Child count of a branch, else 0.
  virtual int32_t GetChildCount() const { return 0; }
  // Child id i of a branch; -1 out of range and for other nodes.
  virtual int32_t GetChildId(int32_t i) const;
  // Builds the node's block (branch and group nodes); sets blockId.
  virtual void BuildBlock() {}
  // The number of the node's instruments; writes at most room of their
  // handles into handles when it is not null.
  virtual int32_t ListInstruments(STKPTR *handles, int32_t room);
  // Gathers the children of a branch.
  virtual void CollectChildren() {}

  int16_t GetId() const { return record.id; }
  int16_t GetParentId() const { return record.parentId; }
  uint8_t GetNodeType() const { return record.nodeType; }
  // The record's name, bounded by its field.
  std::string_view GetName() const;
  // The text itself, or its last 12 bytes when it has 16 bytes or more.
  static std::string GetBlockName(std::string_view text);

  UserMarketNodeRecord record{};
  int32_t blockId = -1;
  TMenuItem *menuItem = nullptr;  // set by the block menus

 protected:
  // The record's text field (data) bounded by its 65 bytes.
  std::string_view DataText() const;
  CUserMarketMgr *owner_;
};

class CUserMarketBranchNode : public CUserMarketBaseNode {
 public:
  using CUserMarketBaseNode::CUserMarketBaseNode;
  int32_t GetExpandedChildCount() const override { return ExpandFlag() ? childCount : 0; }
  int32_t GetChildCount() const override { return childCount; }
  int32_t GetChildId(int32_t i) const override;
  void BuildBlock() override;
  int32_t ListInstruments(STKPTR *handles, int32_t room) override;
  void CollectChildren() override;

  bool ExpandFlag() const { return record.data[0] != 0; }

  int16_t childIds[kMaxBranchChildren] = {};
  int32_t childCount = 0;
};

class CUserMarketGroupNode : public CUserMarketBaseNode {
 public:
  CUserMarketGroupNode(CUserMarketMgr *owner, const UserMarketNodeRecord &record);
  void BuildBlock() override;
  int32_t ListInstruments(STKPTR *handles, int32_t room) override;

  // The kind name of the record ("ALLGRP" for the whole market).
  std::string KindName() const { return std::string(DataText()); }
  bool IsAllGroup() const;

  uint32_t marketIndex = kNoMarket;  // at or above the market count when unresolved
};

class CUserMarketStockNode : public CUserMarketBaseNode {
 public:
  CUserMarketStockNode(CUserMarketMgr *owner, const UserMarketNodeRecord &record);
  int32_t ListInstruments(STKPTR *handles, int32_t room) override;

  // The instrument's handle; unset (market 255) when it did not resolve.
  STKPTR GetStkptr() const { return handle; }

  uint32_t marketIndex = kNoMarket;
  STKPTR handle;
  bool resolved = false;
};

class CUserMarketMgr {
 public:
  CUserMarketMgr() = default;
  virtual ~CUserMarketMgr();
  CUserMarketMgr(const CUserMarketMgr &) = delete;
  CUserMarketMgr &operator=(const CUserMarketMgr &) = delete;

  // Load of ..\cfg\usrmkt.dat.
  bool LoadDefault();
  // Replaces the tree with the file's; true on success or when the file does
  // not exist, false (empty tree) on a short header or a short read. Nodes
  // whose id an earlier node already has, and nodes whose parent chain runs
  // in a cycle or deeper than kMaxUserMarketDepth, are dropped.
  bool Load(const char *path);
  // Zeroes the header and deletes every node.
  void Clear();
  // BuildBlock of every root node in file order.
  void BuildBlocks();

  // The node with that id, or null.
  CUserMarketBaseNode *FindNode(int32_t id) const;
  // Position of the node with that id in file order, or -1.
  int32_t IndexOf(int32_t id) const;
  // The nodes whose parent id is id, in file order (never a node itself);
  // empty for -1.
  std::vector<CUserMarketBaseNode *> GetChildren(int32_t id) const;
  // The nodes whose parent id is -1, in file order.
  std::vector<CUserMarketBaseNode *> GetRootNodes() const;

  const std::vector<CUserMarketBaseNode *> &Nodes() const { return nodes_; }

  uint8_t header[kUserMarketHeaderSize] = {};

 private:
  CUserMarketBaseNode *CreateNode(const UserMarketNodeRecord &record);
  // Drops the nodes that no walk from a root may visit safely.
  void DropUnsafeNodes();

  std::vector<CUserMarketBaseNode *> nodes_;
};

// The process-wide tree, created empty on first call.
CUserMarketMgr *GetUserMarketMgr();
// Deletes it; the next GetUserMarketMgr makes a new, empty one.
void FreeUserMarketMgr();
