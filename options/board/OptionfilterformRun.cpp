// The screening run: the input checks, the phases on message 2529 inside
// the progress form's modal loop, the ranking requests in batches and the
// reading of their answers.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/Memory.h"
#include "core/base/SafeFiles.h"
#include "core/base/WindowMessages.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "net/info/InfoReplies.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestOps.h"
#include "options/board/Optionfilterform.h"
#include "options/board/ScreeningRanking.h"
#include "options/calc/OptionsCalculator.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "views/helpers/ViewFlags.h"

// Set by tests to take the place of the information client: SendBatch then hands it the batch and
// skips the allocation and RequestSortData, and HasInformationClient counts it as a client even
// when NormalClient is null.
std::function<bool(int32_t, uint32_t, const std::vector<RankingItem> &, HWND)>
    TOptionFilterForm::SendRankingRequest;

namespace ofrun {

// The column numbers are passed both to the request and, once the answer arrives, to
// StoreScreeningValues, so a phase must read with the same column it asked for.
constexpr uint32_t kPriceColumn = 10;
constexpr uint32_t kVolumeColumn = 7;
constexpr uint32_t kOpenInterestColumn = 59;
constexpr uint16_t kPerInstrumentMode = 2;
// Reply numbers above this give an empty path in ResultPath, so such a file is neither read nor
// deleted.
constexpr WPARAM kLastReplyNumber = 32767;
// More than any answer to 500 instruments can hold.
constexpr size_t kMaxReplyBytes = 1 << 20;
constexpr size_t kMaxBlockName = 15;
constexpr UINT kNoticeBox = MB_OK | MB_ICONINFORMATION | MB_TOPMOST;

// Copies the control's text through AnsiString, so later edits to the control do not change the
// copy.
std::string TextOf(const TControl *control) { return AnsiString(control->Text).c_str(); }

// Built again for every answer that is read; markets with no store or no quote table are left out,
// so their instruments cannot receive values.
std::vector<ScreeningMarket> LoadedMarkets() {
  std::vector<ScreeningMarket> markets;
  for (uint32_t i = 0; i < GetMarketCount(); ++i) {
    TMarketData *store = GetMarketData(i);
    if (store == nullptr || store->quotes == nullptr) continue;
    markets.push_back({GetMarketCode(i), store->quotes, store->instrumentCount});
  }
  return markets;
}

// An empty result means "no file" to every caller: nothing is read and nothing is deleted.
std::string ResultPath(WPARAM fileNumber) {
  if (fileNumber > kLastReplyNumber) return {};
  return RankingResultPath(static_cast<int>(fileNumber));
}

}  // namespace ofrun

// ---- The run ------------------------------------------------------------------------

bool TOptionFilterForm::CheckInputs() {
  // The checks run in order and only the first failure is shown. Only edits whose boxes are ticked
  // are checked. Text that is not a number parses as 0: for example "abc" passes both ratio checks
  // (0 is not below 0) but fails the strike levels check (0 <= 0).
  const char *refusal = nullptr;
  const std::string block = ofrun::TextOf(XPComboBox1);
  if (XPCheckBox5->Checked && std::atof(ofrun::TextOf(XPEdit1).c_str()) < 0) {
    refusal = "成交量比较值输入错误！";
  } else if (XPCheckBox6->Checked && std::atof(ofrun::TextOf(XPEdit2).c_str()) < 0) {
    refusal = "持仓量比较值输入错误！";
  } else if (XPCheckBox7->Checked && std::atol(ofrun::TextOf(XPEdit3).c_str()) <= 0) {
    refusal = "平直期权上下档位数输入错误！";
  } else if (block.empty() || block.size() > ofrun::kMaxBlockName) {
    // A block name holds at most 15 bytes: longer names are refused whole
    // rather than cut.
    refusal = "板块名称过长或为空！";
  }
  if (refusal == nullptr) return true;
  MessageBoxA(Handle, refusal, "提示", ofrun::kNoticeBox);
  return false;
}

// All per-run state is reset here, because the form and its fields outlive a run.
void TOptionFilterForm::XPButton1Click(TObject *) {
  if (!CheckInputs()) return;
  settings_ = ReadScreeningSettings();
  results_.clear();
  candidates_.clear();
  priceList_.clear();
  candidateCount_ = 0;
  phase_ = 0;
  batch_ = 0;
  Timer1->Tag = kIdle;
  Timer1->Enabled = true;
  if (progress_ == nullptr) progress_ = new TZKProgressForm(this);
  progress_->Reset();
  // The message is posted before ShowModal, so the progress form's modal loop delivers it to
  // WndProc. Its lParam equals the current requestNumber_, so TakeStep accepts it, and phase 0
  // reads no file.
  PostMessageA(Handle, kMsgRankingReady, static_cast<WPARAM>(requestNumber_), requestNumber_);
  ModalDialogOpen = true;
  // This call blocks until StepOpenInterest, the time-out or the progress form's own cancel closes
  // the form; every phase runs in between.
  progress_->ShowModal();
  ModalDialogOpen = false;
  // Answers still on their way belong to a finished run.
  ++requestNumber_;
  // Runs before the tag is reset, because the outcome is read from Timer1->Tag.
  ShowRunOutcome();
  Timer1->Tag = kIdle;
  Timer1->Enabled = false;
}

// The time-out is tested first, so a timed-out run reports failure whatever the progress form
// shows. An empty result is tested before kStoreFailed, because SaveResultToBlock also fails on an
// empty result. Only a successful save closes the dialog.
void TOptionFilterForm::ShowRunOutcome() {
  const std::string block = ofrun::TextOf(XPComboBox1);
  // A block name holds at most 15 bytes, so both messages fit in 160 bytes, and snprintf would cut
  // them off anyway.
  char text[160];
  if (Timer1->Tag == kTimedOut) {
    MessageBoxA(Handle, "行情数据请求失败，筛选失败", "提示", ofrun::kNoticeBox);
  } else if (!progress_->Completed) {
    return;  // abandoned with "取消"
  } else if (results_.empty()) {
    MessageBoxA(Handle, "筛选到的期权个数为0！", "提示", ofrun::kNoticeBox);
  } else if (Timer1->Tag == kStoreFailed) {
    std::snprintf(text, sizeof text, "筛选到%d个期权品种\r\n添加到%s板块失败！", static_cast<int>(results_.size()),
                  block.c_str());
    MessageBoxA(Handle, text, "提示", ofrun::kNoticeBox);
  } else {
    std::snprintf(text, sizeof text, "筛选到%d个期权品种\r\n并成功存储到%s板块", static_cast<int>(results_.size()),
                  block.c_str());
    MessageBoxA(Handle, text, "提示", ofrun::kNoticeBox);
    Close();
  }
}

// Ratios that are not ticked stay at -2 (unset). CheckInputs has already refused negative ratios
// and levels of 0 or less, so every value set here is at least 0.
ScreeningSettings TOptionFilterForm::ReadScreeningSettings() const {
  ScreeningSettings s;
  s.MonthMode = XPRadioButton2->Checked ? 1 : XPRadioButton3->Checked ? 2 : 0;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  s.MonthLimit = PackedMinuteStamp::Make(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute);
  // The limit is now plus 0, 1 or 3 months, one month at a time so each step clamps the day. For
  // example, day 31 of month 1 in mode 2 becomes day 28 of month 2, then 28 of month 3, then 28 of
  // month 4. In mode 0 the limit is never read.
  for (int i = 0; i < (s.MonthMode == 1 ? 1 : s.MonthMode == 2 ? 3 : 0); ++i) s.MonthLimit = AddOneMonth(s.MonthLimit);
  const bool calls = XPCheckBox3->Checked;
  const bool puts = XPCheckBox4->Checked;
  // With both boxes clear the mode is 3, and ScreenUnderlying then selects no options at all.
  s.CallPutMode = calls && puts ? 0 : calls ? 1 : puts ? 2 : 3;
  // The edit holds a percentage: 150 becomes a ratio of 1.5.
  if (XPCheckBox5->Checked) s.VolumeRatio = static_cast<float>(std::atof(ofrun::TextOf(XPEdit1).c_str()) * 0.01);
  if (XPCheckBox6->Checked) s.OpenInterestRatio = static_cast<float>(std::atof(ofrun::TextOf(XPEdit2).c_str()) * 0.01);
  if (XPCheckBox7->Checked) s.StrikeLevels = static_cast<int32_t>(std::atol(ofrun::TextOf(XPEdit3).c_str()));
  s.ValueMode = XPRadioButton5->Checked ? 1 : XPRadioButton6->Checked ? 2 : 0;
  if (s.ValueMode == 2) s.PremiumBound = static_cast<float>(std::atof(ofrun::TextOf(XPEdit4).c_str()));
  return s;
}

// ---- The phases ---------------------------------------------------------------------

void TOptionFilterForm::WndProc(TMessage &Message) {
  // This message is consumed here and never reaches TForm::WndProc.
  if (Message.Msg == kMsgRankingReady) {
    TakeStep(Message.WParam, Message.LParam);
    return;
  }
  TForm::WndProc(Message);
}

// Only the answer to the latest request moves the run; the file of any
// other answer is deleted unread.
void TOptionFilterForm::TakeStep(WPARAM fileNumber, LPARAM requestNumber) {
  // A stale answer, from an earlier request, a timed-out one or a finished run, only has its file
  // removed.
  if (requestNumber != requestNumber_) {
    const std::string path = ofrun::ResultPath(fileNumber);
    if (!path.empty()) DeleteFileA(path.c_str());
    return;
  }
  // Only the phase that was waiting reads this message's file. Once a phase moves on within the
  // same call, answer is false, so the next phase sends its own request or skips itself, and the
  // file is not read twice. For example, with no conditions needing data, one message runs phases
  // 0 to 4 through to the store.
  bool answer = phase_ != 0;
  if (phase_ == 0) {
    if (!StepStart()) return;
    answer = false;
  }
  if (phase_ == 1) {
    if (!StepUnderlyingPrices(fileNumber, answer)) return;
    answer = false;
  }
  if (phase_ == 2) {
    if (!StepCandidatePrices(fileNumber, answer)) return;
    answer = false;
  }
  if (phase_ == 3) {
    if (!StepVolumes(fileNumber, answer)) return;
    answer = false;
  }
  if (phase_ == 4) StepOpenInterest(fileNumber, answer);
}

void TOptionFilterForm::Progress(int position) {
  if (progress_ != nullptr) progress_->SetProgress(position);
}

// Underlying prices are requested only when a condition in ScreenUnderlying reads the underlying's
// price: strike levels or in the money.
bool TOptionFilterForm::PricesNeeded() const { return settings_.LevelsSet() || settings_.ValueMode == 1; }

bool TOptionFilterForm::StepStart() {
  Progress(0);
  phase_ = 1;
  batch_ = 0;
  // Returning true lets TakeStep run phase 1 at once with answer false, which goes straight to
  // building the candidates.
  if (!PricesNeeded()) return true;
  RequestUnderlyingPrices(ofrun::kPriceColumn);
  return false;
}

bool TOptionFilterForm::StepUnderlyingPrices(WPARAM fileNumber, bool answer) {
  if (answer) {
    ReadRankingValues(static_cast<int>(ofrun::kPriceColumn), fileNumber);
    ++batch_;
    const int size = static_cast<int>(priceList_.size());
    // The divisor is the number of batches plus one. For example, 1200 underlyings give a divisor
    // of 3, so progress shows 83 and then 166. After the third batch, 1500 is not below 1200, so
    // the phase ends at 250.
    Progress(batch_ * 250 / (size / kBatchSize + 1));
    if (batch_ * kBatchSize < size) {
      RequestUnderlyingPrices(ofrun::kPriceColumn);
      return false;
    }
  }
  Progress(250);
  // The candidates are built only after every price batch is stored, because the strike and money
  // tests read the underlyings' quotes.
  BuildCandidates();
  phase_ = 2;
  batch_ = 0;
  // Candidate prices are fetched only for the premium-rate condition, and never when no candidate
  // survived.
  if (settings_.ValueMode == 2 && candidateCount_ > 0) {
    RequestCandidateData(ofrun::kPriceColumn);
    return false;
  }
  return true;
}

bool TOptionFilterForm::StepCandidatePrices(WPARAM fileNumber, bool answer) {
  if (answer) {
    ReadRankingValues(static_cast<int>(ofrun::kPriceColumn), fileNumber);
    ++batch_;
    Progress(batch_ * 500 / (candidateCount_ / kBatchSize + 1));
    if (batch_ * kBatchSize < candidateCount_) {
      RequestCandidateData(ofrun::kPriceColumn);
      return false;
    }
  }
  Progress(500);
  phase_ = 3;
  batch_ = 0;
  if (settings_.VolumeSet() && candidateCount_ > 0) {
    RequestCandidateData(ofrun::kVolumeColumn);
    return false;
  }
  return true;
}

bool TOptionFilterForm::StepVolumes(WPARAM fileNumber, bool answer) {
  // Sets the position on every entry, whether or not an answer arrives.
  Progress(600);
  if (answer) {
    ReadRankingValues(static_cast<int>(ofrun::kVolumeColumn), fileNumber);
    ++batch_;
    Progress(batch_ * 750 / (candidateCount_ / kBatchSize + 1));
    if (batch_ * kBatchSize < candidateCount_) {
      RequestCandidateData(ofrun::kVolumeColumn);
      return false;
    }
  }
  Progress(750);
  phase_ = 4;
  batch_ = 0;
  if (settings_.OpenInterestSet() && candidateCount_ > 0) {
    RequestCandidateData(ofrun::kOpenInterestColumn);
    return false;
  }
  return true;
}

void TOptionFilterForm::StepOpenInterest(WPARAM fileNumber, bool answer) {
  if (answer) {
    ReadRankingValues(static_cast<int>(ofrun::kOpenInterestColumn), fileNumber);
    ++batch_;
    Progress(batch_ * 1000 / (candidateCount_ / kBatchSize + 1));
    if (batch_ * kBatchSize < candidateCount_) {
      RequestCandidateData(ofrun::kOpenInterestColumn);
      return;
    }
  }
  // Reached after the last batch or when no data was needed. Every condition not handled in
  // BuildCandidates is applied here, on whatever quotes are present.
  ApplyActivityFilter();
  // This also happens on an empty result, since SaveResultToBlock refuses one. ShowRunOutcome
  // checks for emptiness first.
  if (!SaveResultToBlock()) Timer1->Tag = kStoreFailed;
  Progress(TZKProgressForm::kMaxProgress);
  Timer1->Enabled = false;
  // Closing the progress form ends ShowModal in XPButton1Click.
  if (progress_ != nullptr) progress_->Close();
}

// ---- Requests -----------------------------------------------------------------------

bool TOptionFilterForm::HasInformationClient() const {
  return static_cast<bool>(SendRankingRequest) || NormalClient != nullptr;
}

std::vector<int> TOptionFilterForm::TickedUnderlyings() const {
  std::vector<int> ticked;
  // The smaller of the two counts keeps indexes valid if the list and the keys ever differ in
  // length.
  const int n = std::min(static_cast<int>(XPCheckListBox1->Items->Count), static_cast<int>(underlyingKeys_.size()));
  for (int i = 0; i < n; ++i) {
    if (XPCheckListBox1->Checked[i]) ticked.push_back(i);
  }
  return ticked;
}

void TOptionFilterForm::RequestUnderlyingPrices(uint32_t column) {
  if (!HasInformationClient()) return;
  const OptionsCalculator *calc = GetOptionsCalculator();
  // The list is built only for the first batch, so later batches slice the same list. Only a
  // repeat of the entry just before is skipped. For example, months that share one underlying in a
  // row add it once, but a repeat that is not adjacent stays.
  if (batch_ == 0 && calc != nullptr) {
    priceList_.clear();
    for (int item : TickedUnderlyings()) {
      const std::string &key = underlyingKeys_[static_cast<size_t>(item)];
      for (const std::string &month : calc->GetMonthKeys(key)) {
        const StkNameRecord *underlying = calc->GetMonthUnderlying(key, month);
        if (underlying == nullptr) continue;
        const STKPTR handle(underlying);
        if (!priceList_.empty() && priceList_.back().market == handle.market &&
            priceList_.back().index == handle.index) {
          continue;
        }
        priceList_.push_back(handle);
      }
    }
  }
  SendBatch(column, priceList_);
}

// The candidate map in its order, each underlying before its options.
std::vector<STKPTR> TOptionFilterForm::EnumeratedCandidates() const {
  std::vector<STKPTR> items;
  for (const auto &[underlying, options] : candidates_) {
    items.push_back(underlying);
    items.insert(items.end(), options.begin(), options.end());
  }
  return items;
}

void TOptionFilterForm::RequestCandidateData(uint32_t column) {
  if (!HasInformationClient()) return;
  SendBatch(column, EnumeratedCandidates());
}

// The request is marked as waiting before it leaves, so that an answer
// handled at once already finds it so.
void TOptionFilterForm::SendBatch(uint32_t column, const std::vector<STKPTR> &list) {
  // The start is clamped, so a batch past the end sends an empty list. For example, batch 2 of
  // 1200 items sends items 1000 to 1199.
  const size_t first = std::min(static_cast<size_t>(batch_) * kBatchSize, list.size());
  const size_t last = std::min(first + kBatchSize, list.size());
  std::vector<RankingItem> items;
  for (size_t i = first; i < last; ++i) items.push_back({list[i].market, list[i].index});
  // The new number makes every earlier answer stale for TakeStep.
  ++requestNumber_;
  Timer1->Tag = kWaiting;
  timeoutTicks_ = 0;
  if (SendRankingRequest) {
    SendRankingRequest(requestNumber_, column, items, Handle);
    return;
  }
  // At least one item is allocated, so an empty batch still gets a block.
  auto *block = static_cast<RankingItem *>(MemAlloc(sizeof(RankingItem) * std::max<size_t>(items.size(), 1)));
  if (block == nullptr) {
    // With the tag idle the timer does not count, so no time-out follows this failure.
    Timer1->Tag = kIdle;
    return;
  }
  std::copy(items.begin(), items.end(), block);
  // A batch holds at most 500 items, so the count fits in 16 bits.
  RequestSortData(requestNumber_, column, static_cast<uint16_t>(items.size()), block, Handle,
                  ofrun::kPerInstrumentMode);
}

// ---- Answers --------------------------------------------------------------------------

// Only the file the information client wrote into the private temporary
// folder under the number of the message is read; it is deleted afterwards,
// also when its size is not a whole number of records.
void TOptionFilterForm::ReadRankingValues(int column, WPARAM fileNumber) {
  // Clearing the tag first stops the time-out from counting this answer.
  Timer1->Tag = kIdle;
  const std::string path = ofrun::ResultPath(fileNumber);
  if (path.empty()) return;
  std::vector<uint8_t> bytes;
  const WholeFileRead read = ReadFileWhole(path.c_str(), ofrun::kMaxReplyBytes, &bytes);
  // A file that cannot be opened is left in place. Any other outcome except a full read stores
  // nothing but still deletes the file.
  if (read == WholeFileRead::kUnopenable) return;
  if (read == WholeFileRead::kRead) StoreScreeningValues(column, bytes.data(), bytes.size(), ofrun::LoadedMarkets());
  DeleteFileA(path.c_str());
}

void TOptionFilterForm::Timer1Timer(TObject *) {
  // Ticks count only while a request waits. 1000 ticks of the 10 ms timer come to about 10
  // seconds.
  if (Timer1->Tag != kWaiting) return;
  if (++timeoutTicks_ < kTimeOutTicks) return;
  // Raising the number makes a late answer stale, so its file is deleted unread. Closing the
  // progress form makes ShowRunOutcome report the failure.
  ++requestNumber_;
  Timer1->Tag = kTimedOut;
  Timer1->Enabled = false;
  if (progress_ != nullptr) progress_->Close();
}
