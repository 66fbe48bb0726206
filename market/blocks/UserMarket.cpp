/*
 * Reads a tree of user-market nodes from a binary file and turns it into blocks. Load reads a
 * header and fixed-size records, makes a branch, group or stock node for each by its type, and
 * drops nodes with duplicate ids or with parent chains that loop or run too deep. It then has
 * every node collect its child ids. BuildBlocks starts at the root nodes: a branch whose
 * ExpandFlag is set recurses into its children, another branch gathers its subtree's instruments
 * into one user-market block, and a group node adds a kind block or a market block. The manager is
 * a single instance created on first use and deleted by FreeUserMarketMgr.
 */
#include "market/blocks/UserMarket.h"

#include <cstring>
#include <unordered_map>

#include "core/base/FileIO.h"
#include "market/blocks/BlockGroup.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "platform/kernel/Gbk.h"

namespace {

// Created by GetUserMarketMgr on first use and deleted by FreeUserMarketMgr, which resets it so a
// later call creates a new one.
CUserMarketMgr *TheUserMarketMgr = nullptr;

// The name a branch named "所有品种" takes from its parent.
constexpr std::string_view kAllKindsName = "所有品种";
// A group node whose data text equals this, ignoring case, covers every kind of its market.
constexpr std::string_view kAllGroupKind = "ALLGRP";

// Appends handle to the list when there is room; counts it anyway.
void PutHandle(STKPTR *handles, int32_t room, int32_t &n, const STKPTR &handle) {
  // With null handles, or once room is used up, the handle is only counted, which lets callers
  // size a buffer with a first pass.
  if (handles != nullptr && n < room) {
    handles[n] = handle;
  }
  ++n;
}

// Stops at size when there is no NUL, so a full fixed-size field is still read within bounds.
std::string_view Bounded(const char *text, size_t size) { return std::string_view(text, strnlen(text, size)); }

}  // namespace

CUserMarketMgr *GetUserMarketMgr() {
  if (TheUserMarketMgr == nullptr) {
    TheUserMarketMgr = new CUserMarketMgr();
  }
  return TheUserMarketMgr;
}

void FreeUserMarketMgr() {
  delete TheUserMarketMgr;
  TheUserMarketMgr = nullptr;
}

// --- Nodes ----------------------------------------------------------------------------

CUserMarketBaseNode::CUserMarketBaseNode(CUserMarketMgr *owner, const UserMarketNodeRecord &r)
    : record(r), owner_(owner) {}

// Defaults for nodes without children or instruments; branch, group and stock nodes override what
// they need.
int32_t CUserMarketBaseNode::GetChildId(int32_t) const { return -1; }

int32_t CUserMarketBaseNode::ListInstruments(STKPTR *, int32_t) { return 0; }

std::string_view CUserMarketBaseNode::GetName() const { return Bounded(record.name, sizeof record.name); }

std::string_view CUserMarketBaseNode::DataText() const {
  return Bounded(reinterpret_cast<const char *>(record.data), sizeof record.data);
}

std::string CUserMarketBaseNode::GetBlockName(std::string_view text) {
  // Names of 16 bytes or more keep their last 12 bytes. Example: a 20-byte name keeps bytes 8 to
  // 19; SetBlockName later cuts the result to 15 bytes in any case.
  if (text.size() >= 16) {
    text = text.substr(text.size() - 12);
  }
  return std::string(text);
}

int32_t CUserMarketBranchNode::GetChildId(int32_t i) const {
  if (i < 0 || i >= kMaxBranchChildren || i >= childCount) {
    return -1;
  }
  return childIds[i];
}

void CUserMarketBranchNode::CollectChildren() {
  childCount = 0;
  // Zeroing first means unused child slots are written to the record as 0.
  std::memset(childIds, 0, sizeof childIds);
  // GetChildren answers in file order, which is what the children are
  // sorted by.
  for (CUserMarketBaseNode *child : owner_->GetChildren(GetId())) {
    // Children past kMaxBranchChildren are ignored.
    if (childCount >= kMaxBranchChildren) break;
    childIds[childCount++] = child->GetId();
  }
  // The record's child ids are rebuilt as well.
  for (int32_t i = 0; i < kMaxBranchChildren; ++i) {
    const int16_t id = childIds[i];
    // Child i is stored as two bytes at data offset 1 + 2i; all kMaxBranchChildren slots are
    // written.
    std::memcpy(record.data + 1 + 2 * i, &id, 2);
  }
}

int32_t CUserMarketBranchNode::ListInstruments(STKPTR *handles, int32_t room) {
  int32_t n = 0;
  for (int32_t i = 0; i < childCount; ++i) {
    CUserMarketBaseNode *child = owner_->FindNode(childIds[i]);
    if (child == nullptr) continue;
    const int32_t left = room > n ? room - n : 0;
    // Once the buffer is full, children write at handles + room with 0 room and only count.
    // Example: room 5, the first child lists 3; the second gets handles + 3 and room 2, and its
    // count of 4 makes n 7; a third gets handles + 5 and room 0.
    n += child->ListInstruments(handles != nullptr ? handles + (room > n ? n : room) : nullptr, left);
  }
  return n;
}

void CUserMarketBranchNode::BuildBlock() {
  // blockId stays -1 unless a block is actually made.
  blockId = -1;
  if (childCount <= 0) {
    return;
  }
  if (!ExpandFlag()) {
    // First pass counts only; the second pass fills a buffer of exactly that size.
    const int32_t n = ListInstruments(nullptr, 0);
    if (n <= 0) {
      return;
    }
    std::vector<STKPTR> handles(static_cast<size_t>(n));
    const int32_t listed = ListInstruments(handles.data(), n);
    std::string_view name = GetName();
    const CUserMarketBaseNode *parent = owner_->FindNode(GetParentId());
    // A branch named "所有品种" takes its parent's name, but only when that parent exists.
    if (name == kAllKindsName && parent != nullptr && GetParentId() != -1) {
      name = parent->GetName();
    }
    // The smaller of the two passes' counts is passed, so the block never reads past what was
    // filled.
    blockId = AddUserMarketBlock(GetBlockName(name).c_str(), handles.data(), listed < n ? listed : n);
    return;
  }
  for (int32_t i = 0; i < childCount; ++i) {
    if (CUserMarketBaseNode *child = owner_->FindNode(childIds[i])) {
      child->BuildBlock();
    }
  }
}

CUserMarketGroupNode::CUserMarketGroupNode(CUserMarketMgr *owner, const UserMarketNodeRecord &r)
    : CUserMarketBaseNode(owner, r), marketIndex(FindMarketIndex(r.marketCode)) {}

bool CUserMarketGroupNode::IsAllGroup() const { return GbkEqualNoCase(DataText(), kAllGroupKind); }

int32_t CUserMarketGroupNode::ListInstruments(STKPTR *handles, int32_t room) {
  // marketIndex comes from the record's market code; an unresolved code falls outside the market
  // count and lists nothing.
  if (marketIndex >= GetMarketCount()) {
    return 0;
  }
  int32_t kind = -1;
  if (!IsAllGroup()) {
    // A kind name that does not resolve lists nothing.
    kind = FindKindByName(marketIndex, KindName().c_str());
    if (kind < 0) {
      return 0;
    }
  }
  const TMarketData *store = GetMarketData(marketIndex);
  if (store == nullptr || store->names == nullptr) {
    return 0;
  }
  int32_t n = 0;
  for (uint32_t i = 0; i < store->instrumentCount; ++i) {
    const uint8_t k = store->names[i].kindIndex;
    if (kind >= 0 && k != kind) continue;
    STKPTR h;
    // The market index is narrowed to 8 bits for the handle.
    h.market = static_cast<uint8_t>(marketIndex);
    h.kind = k;
    h.index = static_cast<uint16_t>(i);
    PutHandle(handles, room, n, h);
  }
  return n;
}

void CUserMarketGroupNode::BuildBlock() {
  blockId = -1;
  // A kind group becomes a kind block under its own name; a kind name that does not resolve makes
  // no block.
  if (!IsAllGroup()) {
    const int32_t kind = FindKindByName(marketIndex, KindName().c_str());
    if (kind >= 0) {
      blockId = AddKindBlock(GetBlockName(GetName()).c_str(), marketIndex, static_cast<uint32_t>(kind));
    }
    return;
  }
  // An all-kinds group becomes a market block named after its parent when there is one, else after
  // itself.
  const CUserMarketBaseNode *parent = GetParentId() != -1 ? owner_->FindNode(GetParentId()) : nullptr;
  const std::string_view name = parent != nullptr ? parent->GetName() : GetName();
  blockId = AddMarketBlock(GetBlockName(name).c_str(), marketIndex);
}

CUserMarketStockNode::CUserMarketStockNode(CUserMarketMgr *owner, const UserMarketNodeRecord &r)
    : CUserMarketBaseNode(owner, r), marketIndex(FindMarketIndex(r.marketCode)) {
  // The stock is resolved once, at construction; an unresolved stock lists nothing.
  if (marketIndex < GetMarketCount()) {
    const std::string code(DataText());
    if (StkNameRecord *found = FindInstrumentByCode(code.c_str(), marketIndex)) {
      handle = STKPTR(found);
      resolved = true;
    }
  }
}

int32_t CUserMarketStockNode::ListInstruments(STKPTR *handles, int32_t room) {
  if (!resolved) {
    return 0;
  }
  int32_t n = 0;
  PutHandle(handles, room, n, handle);
  return n;
}

// --- Manager ----------------------------------------------------------------------------

CUserMarketMgr::~CUserMarketMgr() { Clear(); }

// The path is relative to the working directory.
bool CUserMarketMgr::LoadDefault() { return Load("..\\cfg\\usrmkt.dat"); }

void CUserMarketMgr::Clear() {
  std::memset(header, 0, sizeof header);
  for (CUserMarketBaseNode *node : nodes_) {
    delete node;
  }
  nodes_.clear();
}

bool CUserMarketMgr::Load(const char *path) {
  // Clears first, so a failed load leaves an empty tree; a missing file counts as success with no
  // nodes.
  Clear();
  const int32_t file = FileOpen(path, "rb", 0);
  if (file < 0) {
    return true;
  }
  const int32_t size = FileSize(file);
  // A file shorter than the header gives false with the tree cleared.
  if (FileRead(file, header, 1, sizeof header) != static_cast<int32_t>(sizeof header)) {
    FileClose(file);
    Clear();
    return false;
  }
  // Trailing bytes short of a whole record are ignored. Example: a header followed by 2.5 records
  // gives a count of 2.
  const size_t count = (static_cast<size_t>(size) - sizeof header) / sizeof(UserMarketNodeRecord);
  if (count == 0) {
    FileClose(file);
    return true;
  }
  std::vector<UserMarketNodeRecord> records(count);
  const size_t bytes = count * sizeof(UserMarketNodeRecord);
  const int32_t got = FileRead(file, records.data(), 1, bytes);
  FileClose(file);
  if (got < 0 || static_cast<size_t>(got) != bytes) {
    Clear();
    return false;
  }
  for (const UserMarketNodeRecord &r : records) {
    // Records of an unknown node type are skipped.
    if (CUserMarketBaseNode *node = CreateNode(r)) {
      nodes_.push_back(node);
    }
  }
  // Unsafe nodes are dropped before children are collected, so no node lists a dropped child.
  DropUnsafeNodes();
  for (CUserMarketBaseNode *node : nodes_) {
    node->CollectChildren();
  }
  return true;
}

CUserMarketBaseNode *CUserMarketMgr::CreateNode(const UserMarketNodeRecord &record) {
  switch (record.nodeType) {
    case kBranchNode:
      return new CUserMarketBranchNode(this, record);
    case kGroupNode:
      return new CUserMarketGroupNode(this, record);
    case kStockNode:
      return new CUserMarketStockNode(this, record);
    default:
      return nullptr;
  }
}

void CUserMarketMgr::DropUnsafeNodes() {
  // Children are found by id, so a node whose id an earlier node already has
  // would be walked as that node: it is dropped.
  std::unordered_map<int16_t, CUserMarketBaseNode *> byId;
  std::vector<CUserMarketBaseNode *> kept;
  for (CUserMarketBaseNode *node : nodes_) {
    // The first node with an id wins; later duplicates are deleted.
    if (byId.emplace(node->GetId(), node).second) {
      kept.push_back(node);
    } else {
      delete node;
    }
  }
  // Every node's parent chain must end at a root or at a missing parent
  // within the depth limit. A chain in a cycle (a node its own parent, or
  // A -> B -> A, of any length) never ends and is dropped with every node
  // hanging below it, as are nodes too deep to walk.
  std::vector<CUserMarketBaseNode *> safe;
  std::vector<CUserMarketBaseNode *> dropped;
  for (CUserMarketBaseNode *node : kept) {
    const CUserMarketBaseNode *cur = node;
    bool ok = false;
    // Walks up at most kMaxUserMarketDepth parents. Example: A's parent is B and B's parent is A,
    // so the walk never reaches -1 or a missing id, hits the limit, and drops A; B is dropped the
    // same way.
    for (int hops = 0;; ++hops) {
      if (cur->GetParentId() == -1) {
        ok = true;
        break;
      }
      const auto parent = byId.find(cur->GetParentId());
      if (parent == byId.end()) {
        ok = true;  // an orphan: no walk from a root reaches it
        break;
      }
      if (hops >= kMaxUserMarketDepth) {
        break;
      }
      cur = parent->second;
    }
    (ok ? safe : dropped).push_back(node);
  }
  for (CUserMarketBaseNode *node : dropped) {
    delete node;
  }
  // Surviving nodes keep their file order, which CollectChildren and BuildBlocks follow.
  nodes_ = std::move(safe);
}

void CUserMarketMgr::BuildBlocks() {
  for (CUserMarketBaseNode *node : nodes_) {
    // Only roots start a build; orphans, whose parent is missing, are never built, and subtrees
    // are reached through BuildBlock.
    if (node->GetParentId() == -1) {
      node->BuildBlock();
    }
  }
}

// A linear scan returning the first node with that id; ids are unique after DropUnsafeNodes.
CUserMarketBaseNode *CUserMarketMgr::FindNode(int32_t id) const {
  for (CUserMarketBaseNode *node : nodes_) {
    if (node->GetId() == id) return node;
  }
  return nullptr;
}

int32_t CUserMarketMgr::IndexOf(int32_t id) const {
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i]->GetId() == id) return static_cast<int32_t>(i);
  }
  return -1;
}

std::vector<CUserMarketBaseNode *> CUserMarketMgr::GetChildren(int32_t id) const {
  std::vector<CUserMarketBaseNode *> children;
  // -1 marks a root's missing parent, so it has no children.
  if (id == -1) {
    return children;
  }
  for (CUserMarketBaseNode *node : nodes_) {
    // A node that is its own parent is not listed as its own child.
    if (node->GetParentId() == id && node->GetId() != id) children.push_back(node);
  }
  return children;
}

std::vector<CUserMarketBaseNode *> CUserMarketMgr::GetRootNodes() const {
  std::vector<CUserMarketBaseNode *> roots;
  for (CUserMarketBaseNode *node : nodes_) {
    if (node->GetParentId() == -1) roots.push_back(node);
  }
  return roots;
}
