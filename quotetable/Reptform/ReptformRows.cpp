// The quote table's row commands: deleting a row from its user block,
// hiding rows of system and market blocks and showing them again, the
// column-set editor, the alarm, block-settings and option-board items, and
// the short-cut texts of the menu captions.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/base/WindowMessages.h"
#include "core/env/HotKey.h"
#include "market/store/MarketData.h"
#include "platform/kernel/Profile.h"
#include "platform/user/MessageBox.h"
#include "quotetable/Adjtt/Adjtt.h"
#include "quotetable/ColumnSets.h"
#include "quotetable/HideCodes/HideCodes.h"
#include "quotetable/Reptform/Reptform.h"
#include "views/base/MainFrameServices.h"
#include "views/helpers/PriceAlarm.h"
#include "views/helpers/ShortcutText.h"
#include "views/helpers/ViewFlags.h"

std::function<int(TAdjTitle &editor)> TReport::RunColumnEditor;

namespace reptform_rows {

constexpr uint8_t kLastSystemKind = 4;  // block kinds above are user blocks

// The hot-key entry of a command code (entry i serves code i + 1).
std::string HotKeyText(int command) { return ShortcutText(HotKeyTable[command - 1].code); }

std::string MenuCaption(const char *label, int command) { return std::string(label) + "      " + HotKeyText(command); }

// Modal flags raised while a dialog of the table is up.
class ModalFlags {
 public:
  ModalFlags() { KeyRouterPaused = ModalDialogOpen = true; }
  ~ModalFlags() { KeyRouterPaused = ModalDialogOpen = false; }
  ModalFlags(const ModalFlags &) = delete;
  ModalFlags &operator=(const ModalFlags &) = delete;
};

// Appends code to the list (after a comma when the list is not empty);
// false when it does not fit.
bool AppendHiddenCode(std::string &list, const char *code) {
  const size_t grown = list.size() + (list.empty() ? 0 : 1) + std::strlen(code);
  if (grown > static_cast<size_t>(kHiddenListSize - 1)) return false;
  if (!list.empty()) list += ',';
  list += code;
  return true;
}

bool WriteHiddenCodes(const char *blockName, const std::string &list) {
  if (!HiddenCodesKeyUsable(blockName)) return false;
  return WritePrivateProfileStringA("Hide", blockName, list.c_str(), HiddenCodesFile().c_str()) != FALSE;
}

}  // namespace reptform_rows

using namespace reptform_rows;

// ---- Menu captions ----------------------------------------------------------------

void TReport::UpdateMenuCaptions() {
  if (N6 != nullptr) N6->Caption = MenuCaption("新闻资讯", 44);
  if (N1 != nullptr) N1->Caption = MenuCaption("添加板块", 63);
  if (N3 != nullptr) N3->Caption = MenuCaption("关闭板块", 64);
  if (A1 != nullptr) A1->Caption = MenuCaption("加入自选", 65);
  if (N8 != nullptr) N8->Caption = HotKeyText(81).empty() ? std::string("加入预警(&A)") : MenuCaption("加入预警", 81);
  TChildView::UpdateMenuCaptions();
}

// ---- The column-set editor ---------------------------------------------------------

void TReport::N10Click(TObject *) {
  if (CurrentBlock == nullptr || ReportColumnSets == nullptr) return;
  int result = mrCancel;
  {
    TAdjTitle editor(this);
    editor.ShowColumnSets(ColumnSetForBlock(CurrentBlock), 0);
    ModalFlags flags;
    result = RunColumnEditor ? RunColumnEditor(editor) : editor.ShowModal();
  }
  if (result != mrOk) return;
  bool allow = true;
  TabsChange(nullptr, Tabs->TabIndex, allow);
}

// ---- Alarm, block settings, option board ---------------------------------------------

// A new price alarm on the current row's instrument.
void TReport::N8Click(TObject *) { AddPriceAlarm(this, Attr.Instrument); }

void TReport::N12Click(TObject *) {
  if (MainHost != nullptr) MainHost->OpenBlockSettings();
}

void TReport::RPToO1Click(TObject *) { PostPaneCommand(kMsgPaneOptionBoard); }

// ---- Deleting a row from its user block ------------------------------------------

void TReport::N9Click(TObject *) {
  if (CurrentBlock == nullptr || CurrentBlock->blockKind <= kLastSystemKind) return;
  const int r = DrawGrid1->Row - DrawGrid1->FixedRows;
  if (r < 0 || r >= RowCount) return;
  RemoveBlockMember(*CurrentBlock, Rows[r]);
  RemoveUserRow(r);
  ++RankingRequestSeq;
  DrawGrid1->Invalidate();
}

void TReport::RemoveBlockMember(BlockRecord &block, const BLKSTKPTR &row) {
  if (block.members == nullptr) return;
  for (int i = 0; i < block.count; ++i) {
    if (block.members[i].market != row.market || block.members[i].index != row.index) continue;
    std::memmove(&block.members[i], &block.members[i + 1], sizeof(BLKSTKPTR) * static_cast<size_t>(block.count - 1 - i));
    --block.count;
    for (int k = 0; k < block.count; ++k) block.members[k].position = static_cast<uint16_t>(k);
    SaveUserBlocks();
    return;
  }
}

void TReport::RemoveRow(int r) {
  std::memmove(&Rows[r], &Rows[r + 1], sizeof(BLKSTKPTR) * static_cast<size_t>(RowCount - 1 - r));
  --RowCount;
  DrawGrid1->RowCount = std::max(RowCount + 1, 2);
}

void TReport::RemoveUserRow(int r) {
  const uint16_t position = Rows[r].position;
  RemoveRow(r);
  for (int i = 0; i < RowCount; ++i)
    if (Rows[i].position > position) --Rows[i].position;
  if (RowCount <= 0) return;
  // The row above the deleted one; the first row when that was deleted.
  const int next = std::max(std::min(RowCount, r) - 1, 0);
  SelectGridRow(DrawGrid1->FixedRows + next);
  TakeSelectedInstrument(true);
  UpdateVertScroll();
  UpdateHorzScroll();
  PostSubscriptionRebuild();
}

// ---- Hiding rows ------------------------------------------------------------------

void TReport::H1Click(TObject *) {
  if (CurrentBlock == nullptr || CurrentBlock->blockKind > kLastSystemKind) return;
  const int r = DrawGrid1->Row - DrawGrid1->FixedRows;
  if (r < 0 || r >= RowCount) return;
  const StkNameRecord *name = STKPTR(static_cast<uint8_t>(Rows[r].market), Rows[r].index).GetNameRecord();
  if (name == nullptr || !HideRowCode(CurrentBlock->name, name->code)) {
    MessageBoxA(Handle, "无法隐藏该商品。  ", "提示", MB_OK | MB_ICONINFORMATION);
    return;
  }
  RemoveRow(r);
  const int last = DrawGrid1->RowCount - 1;
  SelectGridRow(std::min(DrawGrid1->FixedRows + r, last));
  UpdateVertScroll();
  DrawGrid1->Invalidate();
  PostSubscriptionRebuild();
}

bool TReport::HideRowCode(const char *blockName, const char *code) {
  if (!HiddenCodesKeyUsable(blockName)) return false;
  std::string list = ReadHiddenCodes(blockName);
  if (HiddenCodeListed(list.c_str(), code)) return true;
  if (!AppendHiddenCode(list, code)) return false;
  return WriteHiddenCodes(blockName, list);
}

void TReport::W1Click(TObject *) {
  if (CurrentBlock == nullptr || CurrentBlock->blockKind > kLastSystemKind) return;
  WriteHiddenCodes(CurrentBlock->name, "");
  bool allow = true;
  TabsChange(nullptr, Tabs->TabIndex, allow);
}
