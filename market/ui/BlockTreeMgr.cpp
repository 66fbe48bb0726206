#include "market/ui/BlockTreeMgr.h"

#include <string>

#include "market/blocks/UserMarket.h"
#include "platform/vcl/Menus.h"

namespace {

CBlockTreeMgr *instance = nullptr;

// Caption of the group that stands for every instrument of its market.
constexpr const char *kAllGroupCaption = "所有品种";

// A new entry appended to `parent`: the caption, the node as tag and the
// template's click handler.
TMenuItem *AddEntry(TMenuItem *parent, const std::string &caption, CUserMarketBaseNode *node,
                    const TMenuItem *templ) {
  auto *item = new TMenuItem(nullptr);
  item->Caption = caption;
  item->Tag = reinterpret_cast<intptr_t>(node);
  if (templ != nullptr) item->OnClick = templ->OnClick;
  parent->Add(item);
  return item;
}

void AddSeparator(TMenuItem *parent) {
  auto *line = new TMenuItem(nullptr);
  line->Caption = "-";
  parent->Add(line);
}

// The node's parent when it exists and has at least `children` children.
const CUserMarketBaseNode *ParentWith(const CUserMarketBaseNode &node, int32_t children) {
  const CUserMarketBaseNode *parent = GetUserMarketMgr()->FindNode(node.GetParentId());
  return parent != nullptr && parent->GetChildCount() >= children ? parent : nullptr;
}

}  // namespace

void CBlockTreeMgr::AddUserMarketMenus(TMenuItem *parent, TMenuItem *templ) {
  if (parent == nullptr) return;
  for (CUserMarketBaseNode *root : GetUserMarketMgr()->GetRootNodes()) AddNodeMenu(root, parent, templ);
}

void CBlockTreeMgr::AddNodeMenu(CUserMarketBaseNode *node, TMenuItem *parent, TMenuItem *templ) {
  if (node == nullptr || parent == nullptr) return;
  const std::string name(node->GetName());
  switch (node->GetNodeType()) {
    case kBranchNode: {
      TMenuItem *entry = AddEntry(parent, name, node, templ);
      node->menuItem = entry;
      const bool expanded = node->record.data[0] != 0;  // the branch's expand flag
      if (expanded) {
        CUserMarketMgr *tree = GetUserMarketMgr();
        for (int32_t i = 0; i < node->GetChildCount(); ++i) {
          if (CUserMarketBaseNode *child = tree->FindNode(node->GetChildId(i)))
            AddNodeMenu(child, entry, templ);
        }
      }
      // The leading entry of a group of siblings is set apart from the rest.
      const CUserMarketBaseNode *up = ParentWith(*node, 2);
      if (up != nullptr && up->GetChildId(0) == node->GetId() && !expanded) AddSeparator(parent);
      break;
    }
    case kGroupNode: {
      auto *group = dynamic_cast<CUserMarketGroupNode *>(node);
      const bool all = group != nullptr && group->IsAllGroup();
      node->menuItem = AddEntry(parent, all ? kAllGroupCaption : name, node, templ);
      if (all && ParentWith(*node, 2) != nullptr) AddSeparator(parent);
      break;
    }
    case kStockNode:
      AddEntry(parent, name, node, templ);
      break;
    default:
      break;
  }
}

CBlockTreeMgr *GetBlockTreeMgr() {
  if (instance == nullptr) instance = new CBlockTreeMgr;
  return instance;
}

void FreeBlockTreeMgr() {
  delete instance;
  instance = nullptr;
}
