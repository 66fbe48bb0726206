// TSmartKB ("智能键盘"), the keyboard wizard: the main window opens it when
// the user types a character anywhere; it lists, for the text typed so far,
// the typed commands of the hot-key table, the indicators of the formula
// store, the pages and the instruments (by code, name, mapped code, pinyin
// initials or a shortened stock or futures code), and hands back the row
// chosen with Enter or a double click in `_op_rlt_`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "market/store/MarketRecords.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "quotetable/Pinyin/Pinyin.h"
#include "quotetable/Smtkb/SmtkbWizard.h"
#include "views/records/ViewAttr15.h"

class CZkIndexManager;
class PageTable;

// Row types of the result list.
inline constexpr int16_t kSmartKBCommand = 0;
inline constexpr int16_t kSmartKBInstrument = 1;
inline constexpr int16_t kSmartKBIndicator = 2;
inline constexpr int16_t kSmartKBPage = 3;

inline constexpr int kSmartKBMaxRows = 1024;
inline constexpr int kSmartKBMaxInstruments = 512;

struct SmartKBRow {
  int16_t type;
  int16_t index;  // hot-key entry, matched instrument, indicator or page
};

// What the wizard hands back: the result kind (1 instrument or indicator,
// 2 page, 3 command), the row type, the page or hot-key entry, and the
// view attributes holding the view kind set before showing, the chosen
// instrument or the chosen indicator's name (first pane).
struct SmartKBResult {
  int16_t kind = 0;
  int16_t rowType = 0;
  int32_t index = 0;
  VIEW_ATTR_15 attr{ZeroedRecord{}};
};

class TSmartKB : public TForm {
 public:
  // The page table and the formula store it offers; the process's own by
  // default.
  explicit TSmartKB(TComponent *AOwner);
  TSmartKB(TComponent *AOwner, PageTable &pages, CZkIndexManager &indexes);
  ~TSmartKB() override;

  TEdit *Edit1;          // the search text, at most 8 characters
  TDrawGrid *DrawGrid1;  // the result list: two columns, row select

  SmartKBResult _op_rlt_;
  // The page OpenPageClick opens without a sender (page number = this + 1):
  // set by the page cycle, the page bar and a page chosen here.
  int PendingPage = 0;

  // The main window's view of the wizard.
  KeyboardWizard &Wizard() { return wizard_; }
  bool Chosen() const { return chosen_; }

  // The search for a text (at most 63 characters used): commands,
  // indicators, pages, instruments, at most 1024 rows; the row count.
  int SearchAll(std::string_view text);
  bool MatchCommands(std::string_view t);
  bool MatchIndicators(std::string_view t);
  bool MatchPages(std::string_view t);
  // Stock and futures completions, then the futures markets and the others;
  // at most 512 instruments. True when one matched.
  bool MatchInstruments(std::string_view t);
  // Column widths, grid, edit and form width from the visible rows' texts.
  void FitColumns();
  // Reads the second-level pinyin table (once, at construction).
  void BuildPinyinIndex();

  int RowCount() const { return rowCount_; }
  const SmartKBRow &Row(int i) const { return rows_[i]; }
  int MatchedCount() const { return matchedCount_; }
  const StkNameRecord &Matched(int i) const { return matched_[i]; }
  // The text of a cell of the list.
  std::string CellText(int column, int row) const;

  // Handlers.
  void Edit1Change(TObject *Sender);
  void Edit1KeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  void DrawGrid1KeyPress(TObject *Sender, char &Key);
  void DrawGrid1DblClick(TObject *Sender);
  void DrawGrid1TopLeftChanged(TObject *Sender);
  void DrawGrid1DrawCell(TObject *Sender, int ACol, int ARow, const RECT &Rect, TGridDrawState State);

 protected:
  void DoShow() override;

 private:
  void BuildControls();
  void ConnectHandlers();
  void ClearResult();
  bool AddRow(int16_t type, int index);
  // The list after a search: the rows, or one blank row that cannot be
  // chosen; row 0 selected.
  void RefillList();
  void ShowBlankRow();
  // Enter on the current row.
  void ChooseRow(int row);
  void ForwardToGrid(WORD key);
  // Instrument matching.
  void AddStockCompletions(std::string_view t);
  void ScanMarkets(std::string_view t, std::string_view futures, bool futuresMarkets);
  bool AddInstrument(const StkNameRecord &record, int position);
  bool IsCompletion(const StkNameRecord &record) const;
  int ColumnTextWidth(int column) const;

  PageTable &pages_;
  CZkIndexManager &indexes_;
  TSmartKBWizard wizard_{*this};
  SmartKBRow rows_[kSmartKBMaxRows] = {};
  int rowCount_ = 0;
  StkNameRecord matched_[kSmartKBMaxInstruments] = {};
  int matchedCount_ = 0;
  int exactCount_ = 0;
  int completions_ = 0;  // stock completions at the head of the list
  uint32_t completed_[2] = {};  // their market and index
  PinyinLevel2 level2_;
  bool chosen_ = false;
  friend class TSmartKBWizard;
};
