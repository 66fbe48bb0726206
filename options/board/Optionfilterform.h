// TOptionFilterForm: the dialog "期权筛选" that picks options out of the
// chains of index and futures options and adds them to a user block.
//
// A run reads the conditions, then steps through five phases on message
// 2529 inside the modal loop of the progress form: 0 the run's own post,
// 1 the underlyings' prices, 2 the candidates' prices, 3 their volumes,
// 4 their open interest; then it filters and stores. Each phase asks the
// information client for ranking data in batches of 500 instruments only
// when a condition needs it; the answer of the latest request alone is
// read (its number travels in lParam). A 10 ms timer gives up on an answer
// after 1000 ticks.
//
// Source files by area: Optionfilterform.cpp (controls and handlers),
// OptionfilterformRun.cpp (the run and its phases, requests and replies),
// OptionfilterformScreen.cpp (the conditions and the block).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "controls/XPCheckBox.h"
#include "controls/XPCheckListBox.h"
#include "controls/XPComboBox.h"
#include "controls/XPRadioButton.h"
#include "controls/XPUpDown.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "market/calendar/PackedTime.h"
#include "market/blocks/BlockGroup.h"
#include "market/store/STKPTR.h"
#include "net/info/RequestSlot.h"
#include "options/board/ZKProgressForm.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// The conditions of one run, read from the controls when it starts. A
// ratio or the strike levels count as set at -1 or more; unset is -2.
struct ScreeningSettings {
  static constexpr float kUnsetRatio = -2;
  static constexpr int32_t kUnsetLevels = -2;

  int32_t MonthMode = 0;  // 0 all months, 1 "近一月", 2 "近三月"
  PackedMinuteStamp MonthLimit;  // latest expiry in modes 1 and 2
  int32_t CallPutMode = 0;       // 0 both, 1 calls, 2 puts, 3 neither
  float VolumeRatio = kUnsetRatio;
  float OpenInterestRatio = kUnsetRatio;
  int32_t StrikeLevels = kUnsetLevels;
  int32_t ValueMode = 0;  // 0 "所有", 1 in the money, 2 premium rate below
  float PremiumBound = 0;  // percent, value mode 2

  bool VolumeSet() const { return VolumeRatio >= -1; }
  bool OpenInterestSet() const { return OpenInterestRatio >= -1; }
  bool LevelsSet() const { return StrikeLevels >= -1; }
};

// One calendar month forward: month 12 to month 1 of the next year, a day
// past the new month's end to its last day; an invalid stamp is unchanged.
PackedMinuteStamp AddOneMonth(PackedMinuteStamp stamp);

// Candidates per underlying, ordered by the underlying's packed handle as a
// signed 32-bit number.
struct SignedHandleLess {
  bool operator()(const STKPTR &a, const STKPTR &b) const {
    return static_cast<int32_t>(a.ToInt()) < static_cast<int32_t>(b.ToInt());
  }
};
using ScreeningCandidates = std::map<STKPTR, std::vector<STKPTR>, SignedHandleLess>;

class TOptionFilterForm : public TForm {
 public:
  // Timer tags: the state of the latest request.
  static constexpr intptr_t kIdle = 0;
  static constexpr intptr_t kWaiting = 1;
  static constexpr intptr_t kTimedOut = 2;
  static constexpr intptr_t kStoreFailed = 3;
  static constexpr int kBatchSize = 500;
  static constexpr uint32_t kTimeOutTicks = 1000;

  explicit TOptionFilterForm(TComponent *AOwner);
  ~TOptionFilterForm() override;

  // ---- Components ---------------------------------------------------------
  TGroupBox *GroupBox1 = nullptr;         // "关注的品种"
  TXPCheckBox *XPCheckBox1 = nullptr;     // "指数"
  TXPCheckBox *XPCheckBox2 = nullptr;     // "期货"
  TXPRadioButton *XPRadioButton1 = nullptr;  // "所有月份"
  TXPRadioButton *XPRadioButton2 = nullptr;  // "近一月"
  TXPRadioButton *XPRadioButton3 = nullptr;  // "近三月"
  TXPCheckBox *XPCheckBox3 = nullptr;     // "看涨"
  TXPCheckBox *XPCheckBox4 = nullptr;     // "看跌"
  TLabel *Label1 = nullptr;               // "标的"
  TXPCheckListBox *XPCheckListBox1 = nullptr;
  TGroupBox *GroupBox2 = nullptr;         // "活跃度"
  TXPCheckBox *XPCheckBox5 = nullptr;     // "成交量大于标的成交量的"
  TXPEdit *XPEdit1 = nullptr;
  TXPUpDown *XPUpDown1 = nullptr;
  TLabel *Label4 = nullptr;               // "%"
  TXPCheckBox *XPCheckBox6 = nullptr;     // "持仓量大于标的持仓量的"
  TXPEdit *XPEdit2 = nullptr;
  TXPUpDown *XPUpDown2 = nullptr;
  TLabel *Label5 = nullptr;               // "%"
  TXPCheckBox *XPCheckBox7 = nullptr;     // "只选择平值期权上下"
  TXPEdit *XPEdit3 = nullptr;
  TXPUpDown *XPUpDown3 = nullptr;
  TLabel *Label6 = nullptr;               // "档"
  TGroupBox *GroupBox3 = nullptr;         // "价值"
  TXPRadioButton *XPRadioButton4 = nullptr;  // "所有"
  TXPRadioButton *XPRadioButton5 = nullptr;  // "只选择实值期权"
  TXPRadioButton *XPRadioButton6 = nullptr;  // "溢价率小于"
  TXPEdit *XPEdit4 = nullptr;
  TXPUpDown *XPUpDown4 = nullptr;
  TLabel *Label7 = nullptr;               // "% 的期权"
  TLabel *Label2 = nullptr;               // "筛选结果存储到"
  TXPComboBox *XPComboBox1 = nullptr;     // the target block
  TLabel *Label3 = nullptr;               // "板块"
  TXPButton *XPButton1 = nullptr;         // "执行筛选"
  TXPButton *XPButton2 = nullptr;         // "放弃"
  TTimer *Timer1 = nullptr;               // 10 ms, the answer time-out

  // ---- Handlers -----------------------------------------------------------
  void FormShow(TObject *Sender);
  void XPCheckBox1Click(TObject *Sender);
  void XPCheckBox5Click(TObject *Sender);
  void XPCheckBox6Click(TObject *Sender);
  void XPCheckBox7Click(TObject *Sender);
  void XPRadioButton6Click(TObject *Sender);
  // The run: checks the inputs, then steps through the phases inside the
  // progress form's modal loop and reports the outcome.
  void XPButton1Click(TObject *Sender);
  void XPButton2Click(TObject *Sender);
  void Timer1Timer(TObject *Sender);
  void WndProc(TMessage &Message) override;

  // ---- Steps ----------------------------------------------------------------
  void FillUnderlyings();
  ScreeningSettings ReadScreeningSettings() const;
  void RequestUnderlyingPrices(uint32_t column);
  void RequestCandidateData(uint32_t column);
  void ReadRankingValues(int column, WPARAM fileNumber);
  void BuildCandidates();
  void ScreenUnderlying(const ScreeningSettings &settings, std::vector<STKPTR> options, STKPTR underlying);
  void ApplyActivityFilter();
  bool SaveResultToBlock();

  // ---- State, for the opener and the tests -----------------------------------
  uint32_t Phase() const { return phase_; }
  int32_t RequestNumber() const { return requestNumber_; }
  const std::vector<std::string> &UnderlyingKeys() const { return underlyingKeys_; }
  const ScreeningSettings &Settings() const { return settings_; }
  const ScreeningCandidates &Candidates() const { return candidates_; }
  int32_t CandidateCount() const { return candidateCount_; }
  const std::vector<STKPTR> &Results() const { return results_; }
  TZKProgressForm *ProgressForm() const { return progress_; }

  // Sends a ranking request in place of the information client (tests);
  // false when it was not sent.
  static std::function<bool(int32_t seq, uint32_t column, const std::vector<RankingItem> &items, HWND window)>
      SendRankingRequest;
  // Rebuilds the main window's user-block menu (set by the opener).
  std::function<void()> BuildUserBlockMenu;

 private:
  void CreateInterestGroup();
  void CreateActivityGroup();
  void CreateValueGroup();
  void CreateBlockRow();
  void ConnectHandlers();
  TXPEdit *ConditionEdit(TWinControl *parent, const char *name, int y);
  TXPUpDown *ConditionSpin(TWinControl *parent, const char *name, int y, int min, int max, TXPEdit *edit);

  // The run.
  bool CheckInputs();
  void ShowRunOutcome();
  void TakeStep(WPARAM fileNumber, LPARAM requestNumber);
  // Each step answers whether the machine goes on to the next phase now.
  bool StepStart();
  bool StepUnderlyingPrices(WPARAM fileNumber, bool answer);
  bool StepCandidatePrices(WPARAM fileNumber, bool answer);
  bool StepVolumes(WPARAM fileNumber, bool answer);
  void StepOpenInterest(WPARAM fileNumber, bool answer);
  void Progress(int position);
  // Sends items [batch × 500, batch × 500 + 500) of list.
  void SendBatch(uint32_t column, const std::vector<STKPTR> &list);
  bool HasInformationClient() const;
  std::vector<STKPTR> EnumeratedCandidates() const;
  std::vector<int> TickedUnderlyings() const;
  bool PricesNeeded() const;

  // The conditions.
  bool KeepByStrikeLevels(std::vector<STKPTR> &options, STKPTR underlying, int32_t price, int32_t levels) const;
  bool KeepOption(const ScreeningSettings &settings, STKPTR option) const;
  bool PassesActivity(const StkQuoteRecord &underlying, STKPTR option) const;
  BlockRecord *TargetBlock();

  uint32_t phase_ = 0;
  std::vector<std::string> underlyingKeys_;
  int32_t requestNumber_ = 0;
  uint32_t timeoutTicks_ = 0;
  int32_t batch_ = 0;
  int32_t candidateCount_ = 0;
  ScreeningSettings settings_;
  std::vector<STKPTR> results_;
  ScreeningCandidates candidates_;
  std::vector<STKPTR> priceList_;
  TZKProgressForm *progress_ = nullptr;
};

// The one screening form of the main window, made on first use.
extern TOptionFilterForm *OptionFilterForm;
