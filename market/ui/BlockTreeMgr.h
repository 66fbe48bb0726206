// CBlockTreeMgr: the block menus of the main window. Turns the user-defined
// market tree into menu entries under a parent item: one entry per node,
// sub-menus for expanded branches, separators after the leading entry of a
// product group. Each entry's tag is its node; its click handler is copied
// from a template item. A stateless process-wide singleton; GUI thread only.
#pragma once

class CUserMarketBaseNode;
class TMenuItem;

class CBlockTreeMgr {
 public:
  CBlockTreeMgr() = default;
  virtual ~CBlockTreeMgr() = default;
  CBlockTreeMgr(const CBlockTreeMgr &) = delete;
  CBlockTreeMgr &operator=(const CBlockTreeMgr &) = delete;

  // AddNodeMenu of every root node of the user-market tree, in file order.
  void AddUserMarketMenus(TMenuItem *parent, TMenuItem *templ);
  // Appends the node's entry (and, for an expanded branch, its children's
  // entries as its sub-menu) to `parent`; the entries belong to `parent`.
  // Branch and group nodes keep their entry in their menuItem. A null
  // template gives entries without a click handler.
  void AddNodeMenu(CUserMarketBaseNode *node, TMenuItem *parent, TMenuItem *templ);
};

// The singleton, created on first call.
CBlockTreeMgr *GetBlockTreeMgr();
// Deletes it; the next GetBlockTreeMgr makes a new one.
void FreeBlockTreeMgr();
