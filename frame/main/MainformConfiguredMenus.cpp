// The menus built from the settings and the block tables: the six web
// menus, the branch 自选板块 of the block menu, the user-market branches and
// the outside trading programs; and the clicks of the block items.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/config/Configure.h"
#include "core/env/HotKey.h"
#include "frame/main/Mainform.h"
#include "frame/main/MainformConfig.h"
#include "frame/menus/MenuTexts.h"
#include "market/blocks/BlockGroup.h"
#include "market/blocks/UserMarket.h"
#include "market/ui/BlockTreeMgr.h"
#include "platform/kernel/Profile.h"
#include "platform/user/MessageBox.h"
#include "quotetable/Reptform/Reptform.h"
#include "trading/link/TraderDllApi.h"
#include "views/base/Mvchild.h"
#include "views/helpers/ShortcutText.h"
#include "views/page/Mvmain.h"
#include "views/page/PaneNode.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace mainform_menus {

constexpr const char *kUserBlocks = "自选板块";
constexpr uint8_t kTradingKind = 8;  // ..\cfg\Trading.ini
constexpr size_t kWebValueLimit = 255;
constexpr int kTradingPrograms = 4;
// Command codes whose keys the trading programs show.
constexpr int kOutsideTradingCommand = 83;
constexpr int kWebTradingCommand = 48;

// The file read is the backup when this run found the shared one damaged.
std::string TradingIni() { return ConfigureMgr::GetDefaultsReadPath(kTradingKind); }

TMenuItem *AddItem(TComponent *owner, TMenuItem *parent, const std::string &caption, intptr_t tag) {
  auto *item = new TMenuItem(owner);
  item->Caption = caption;
  item->Tag = tag;
  parent->Add(item);
  return item;
}

// The key text of trading program i: program 0 the outside program's key
// when the adapter is bound, else the web trading key; program 1 the
// outside program's key when the adapter is not bound; no key otherwise.
std::string TradingKeyText(int i, bool adapterBound) {
  int code = 0;
  if (i == 0) code = adapterBound ? kOutsideTradingCommand : kWebTradingCommand;
  if (i == 1 && !adapterBound) code = kOutsideTradingCommand;
  return code != 0 ? ShortcutText(HotKeyTable[code - 1].code) : std::string();
}

}  // namespace mainform_menus

void TMFrame::ConnectConfiguredMenus() {
  BlockTreeTemplate = new TMenuItem(this);
  BlockTreeTemplate->OnClick = [this](TObject *sender) { OnBlockTreeClick(sender); };
}

void TMFrame::BuildConfiguredWebMenu(TMenuItem *menu, int) { BuildWebMenu("Web", menu, 1); }

void TMFrame::BuildWebMenu(const char *prefix, TMenuItem *item, int) {
  using namespace mainform_menus;
  const TMenuItem *menus[] = {N92, N91, N90, N50, N93, N25};
  int menu = 0;
  for (int n = 0; n < 6; ++n)
    if (item != nullptr && menus[n] == item) menu = n + 1;
  if (menu == 0 || prefix == nullptr) return;
  for (int i = 1;; ++i) {
    char key[64];
    snprintf(key, sizeof key, "%s%d%d", prefix, menu, i);
    std::string value = ConfigureMgr::Instance()->GetString(mainform_config::kUserSettingIni, "WEB", key, "");
    value.resize(std::min(value.size(), kWebValueLimit));
    if (value.empty()) return;
    TMenuItem *web = AddItem(this, item, WebItemCaption(value), i - 1);
    web->OnClick = [this](TObject *sender) { WebClick(sender); };
  }
}

void TMFrame::BuildUserBlockMenu() {
  using namespace mainform_menus;
  if (N2->Count > 0 && N2->Items[N2->Count - 1]->Caption == kUserBlocks) delete N2->Items[N2->Count - 1];
  TMenuItem *branch = AddItem(this, N2, kUserBlocks, 0);
  const int first = BlockGroupTableCount > 0 ? BlockGroupTable[0].count : 0;
  for (int slot = first; slot < BlockTableCount && slot < kMaxBlocks; ++slot) {
    const BlockRecord &block = BlockTable[slot];
    if (block.inUse == 0 || block.blockKind < kUserBlock) continue;
    TMenuItem *item = AddItem(this, branch, std::string(block.name, strnlen(block.name, sizeof block.name)),
                              block.blockId);
    item->OnClick = [this](TObject *sender) { NClick(sender); };
  }
  if (branch->Count == 0) delete branch;
}

void TMFrame::AddUserMarketMenus(TMenuItem *blockMenu) {
  if (blockMenu != nullptr) GetBlockTreeMgr()->AddUserMarketMenus(blockMenu, BlockTreeTemplate);
}

void TMFrame::BuildTradingProgramMenu() {
  using namespace mainform_menus;
  while (MenuItem142->Count > 2) delete MenuItem142->Items[MenuItem142->Count - 1];
  const bool bound = TraderDllApi.TradeInitialize != nullptr;
  for (int i = 0; i < kTradingPrograms; ++i) {
    char key[16];
    snprintf(key, sizeof key, "Name%d", i);
    char name[260] = {};
    GetPrivateProfileStringA("CONSIGN", key, "", name, sizeof name, TradingIni().c_str());
    if (name[0] == '\0') continue;
    TMenuItem *item = AddItem(this, MenuItem142, TradingProgramCaption(name, TradingKeyText(i, bound)), i + 1);
    item->OnClick = [this, i](TObject *) { RunTradingProgram(i); };
  }
}

void TMFrame::NClick(TObject *Sender) {
  if (auto *item = dynamic_cast<TMenuItem *>(Sender)) ShowBlockOfMenu(static_cast<int32_t>(item->Tag));
}

void TMFrame::ShowBlockOfMenu(int32_t blockId) {
  if (CurrentPage == nullptr || blockId < 0) return;
  if (TMultiViewChild *table = CurrentPage->FindPaneByKind(static_cast<int16_t>(kViewQuoteTable), true)) {
    table->Activate();
    auto *report = dynamic_cast<TReport *>(table);
    if (report != nullptr && report->ShowBlockTab(static_cast<uint16_t>(blockId), 0) == 0 &&
        FindBlockById(blockId) != nullptr) {
      MessageBoxA(Handle, "最多只能同时显示 64 个板块。要添加板块，请先移除一些不使用的板块。  ", "提示",
                  MB_ICONINFORMATION);
    }
    return;
  }
  TMultiViewChild *active = ActivePaneOfPage();
  if (active == nullptr || active->Node == nullptr) return;
  // The view that goes keeps its live state in the pane's history and
  // record; only then does the record take the new table's block.
  CurrentPage->PreparePaneForSave(active);
  VIEW_ATTR_15 attr;
  DefaultViewAttr(kViewQuoteTable, attr);
  attr.BlockCount = 1;
  attr.Blocks[0] = static_cast<int16_t>(blockId);
  if (active->Data != nullptr) {
    active->Data->BlockCount = 1;
    active->Data->CurrentBlock = 0;
    active->Data->Blocks[0] = static_cast<int16_t>(blockId);
  }
  CurrentPage->CreatePaneView(active->Node, attr, true, 1, false);
}

void TMFrame::OnBlockTreeClick(TObject *Sender) {
  auto *item = dynamic_cast<TMenuItem *>(Sender);
  if (item == nullptr || item->Tag == 0) return;
  auto *node = reinterpret_cast<CUserMarketBaseNode *>(item->Tag);
  if (node->GetNodeType() == kStockNode) {
    ShowInstrumentInChart(static_cast<CUserMarketStockNode *>(node)->GetStkptr(), kViewTrend);
    return;
  }
  if (node->blockId >= 0) ShowBlockOfMenu(node->blockId);
}
