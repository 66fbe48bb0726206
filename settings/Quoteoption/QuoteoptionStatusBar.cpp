// The status-bar page of the display settings dialog: three rows, each a
// name, an instrument chosen with the picker and the value shown
// (Setting.ini StatusBar Stock1 to Stock3).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/config/Configure.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "platform/kernel/Gbk.h"
#include "settings/Quoteoption/Quoteoption.h"
#include "views/helpers/StockPicker.h"
#include "views/helpers/ViewFlags.h"

namespace {

// Configuration keys for rows 1 to 3, in order.
const char *const kStatusKeys[TQuoteOptionDlg::kStatusRows] = {"Stock1", "Stock2", "Stock3"};
// Each default has the four comma parts LoadStatusBarEntry parses: name, market code, instrument
// code and value item.
const char *const kStatusDefaults[TQuoteOptionDlg::kStatusRows] = {"沪,1000,000001,2", "深,1001,399001,2",
                                                                   "300,1000,000300,2"};

// A fixed-size field may have no terminator; strnlen stops at its size.
std::string FieldText(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

TMarketData *MarketOf(const StkNameRecord *record) {
  return record != nullptr ? GetMarketData(record->market) : nullptr;
}

}  // namespace

void TQuoteOptionDlg::LoadStatusBarPage(bool defaultsOnly) {
  // Rows are numbered from 1, so row r uses default r - 1.
  for (int row = 1; row <= kStatusRows; ++row) LoadStatusBarEntry(row, kStatusDefaults[row - 1], defaultsOnly);
}

void TQuoteOptionDlg::LoadStatusBarEntry(int row, const char *defaultText, bool defaultsOnly) {
  if (row < 1 || row > kStatusRows) return;
  const int r = row - 1;
  const std::string entry =
      ConfigureMgr::Instance()->GetString(quoteoption::kSettingKind, "StatusBar", kStatusKeys[r], defaultText, defaultsOnly);
  const std::vector<std::string> parts = quoteoption::StatusBarParts(entry);
  // An entry without exactly four parts leaves the row's controls unchanged.
  if (parts.size() != 4) return;
  // An unknown market or instrument code leaves the name set, the instrument text unchanged and
  // the value combo disabled.
  StatusValueCombos[r]->Enabled = false;
  StatusNameEdits[r]->Text = parts[0].c_str();
  StkNameRecord *record = nullptr;
  if (const TMarketData *market = FindMarketByCode(std::atoi(parts[1].c_str()))) {
    record = market->FindByCode(parts[2].c_str());
  }
  if (ShowStatusBarInstrument(row, record)) {
    StatusValueCombos[r]->Enabled = true;
    // atoi turns a non-numeric fourth part into item 0.
    StatusValueCombos[r]->ItemIndex = std::atoi(parts[3].c_str());
  }
}

bool TQuoteOptionDlg::ShowStatusBarInstrument(int row, StkNameRecord *record) {
  const TMarketData *market = MarketOf(record);
  if (market == nullptr || row < 1 || row > kStatusRows) return false;
  // Shows "market/instrument" and keeps the record pointer in Tag for StatusBarRecord and
  // SaveStatusBarEntry.
  const std::string text = FieldText(market->info.name, sizeof market->info.name) + "/" +
                           FieldText(record->name, sizeof record->name);
  StatusStockEdits[row - 1]->Text = text.c_str();
  StatusStockEdits[row - 1]->Tag = reinterpret_cast<intptr_t>(record);
  return true;
}

StkNameRecord *TQuoteOptionDlg::StatusBarRecord(int row) const {
  if (row < 1 || row > kStatusRows) return nullptr;
  return reinterpret_cast<StkNameRecord *>(StatusStockEdits[row - 1]->Tag);
}

void TQuoteOptionDlg::SaveStatusBarEntry(int row) {
  const StkNameRecord *record = StatusBarRecord(row);
  const TMarketData *market = MarketOf(record);
  // A row without a record, or whose record's market is not found, keeps its stored entry.
  if (market == nullptr) return;
  const int r = row - 1;
  const std::string entry = quoteoption::StatusBarEntry(StatusNameEdits[r]->Text(), market->info.code,
                                           FieldText(record->code, sizeof record->code), StatusValueCombos[r]->ItemIndex);
  ConfigureMgr::Instance()->SetString(quoteoption::kSettingKind, "StatusBar", kStatusKeys[r], entry.c_str());
}

void TQuoteOptionDlg::StatusBarStockSelectClick(TObject *Sender) {
  const auto found = std::find(StatusSelectButtons.begin(), StatusSelectButtons.end(), Sender);
  if (found == StatusSelectButtons.end()) return;
  // The row is found from Sender's position among the select buttons, plus 1.
  const int row = static_cast<int>(found - StatusSelectButtons.begin()) + 1;
  std::unique_ptr<StockPickerDialog> picker = MakeStockPicker(this, kStockPickerTree, -1);
  if (picker == nullptr) return;
  int result = 0;
  {
    // Over the settings dialog, whose flag stays set after the picker.
    ModalDialogOpenScope open;
    result = picker->ShowModal();
  }
  // Only a picker result of 1 takes the choice.
  if (result != 1) return;
  if (StkNameRecord *record = picker->Picked().GetNameRecord()) ShowStatusBarInstrument(row, record);
}

// The name may hold 4 bytes; a longer text is cut on a character boundary
// and the caret goes back where it was.
void TQuoteOptionDlg::StatusBarStockNameChange(TObject *Sender) {
  auto *edit = dynamic_cast<TXPEdit *>(Sender);
  if (edit == nullptr) return;
  const std::string text = edit->Text().c_str();
  // A negative MaxLength counts as 0, which means no cutting.
  const size_t limit = static_cast<size_t>(std::max(0, static_cast<int>(edit->MaxLength)));
  if (limit == 0 || text.size() <= limit) return;
  const int caret = edit->SelStart;
  // GbkCutLength gives a byte length that does not split a double-byte character, so the kept text
  // may be shorter than the limit.
  edit->Text = text.substr(0, GbkCutLength(text, limit)).c_str();
  // The caret returns to its place, or to the new end if the text got shorter.
  edit->SelStart = std::min(caret, static_cast<int>(edit->Text().size()));
}
