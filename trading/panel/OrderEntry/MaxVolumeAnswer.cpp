/*
 * Decides what a max-order-volume answer writes on the order panel's volume line and which query
 * follows it, and builds the funds text written after the trading account's answer.
 * AnswerMaxOrderVolume compares the record with the panel's current inputs and formats the volume.
 * SimpleFundsLine later extends or replaces that line, using FundsFieldText's two-decimal funds.
 */
#include "trading/panel/OrderEntry/MaxVolumeAnswer.h"

#include <cstdio>
#include <cstring>

#include "platform/kernel/Gbk.h"
#include "trading/records/TradeVocabulary.h"
#include "trading/submit/OrderEntryForm.h"

namespace {

// snprintf truncates to the 64-byte buffer, so the text is always terminated.
std::string Formatted(const char *format, int value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The offset of the answer agrees with the simple layout's offset item.
bool OffsetAgrees(char offset, const std::string &word) {
  // Flag '0' agrees when the word's offset index is 0, '1' when the word equals
  // OffsetFlagName('1'), and '6' only on the literal word. Every other flag, '3' included, never
  // agrees, so the simple layout never writes such answers.
  switch (offset) {
    case '0':
      return OffsetFlagIndex(word) == 0;
    case '1':
      return word == OffsetFlagName('1');
    case '6':
      return word == "转今优先";
    default:
      return false;
  }
}

}  // namespace

MaxVolumeAnswer AnswerMaxOrderVolume(const CZenkMaxOrderVolumeField &record, const MaxVolumeAnswerInput &in) {
  MaxVolumeAnswer answer;
  const bool open = record.OffsetFlag == '0';
  const bool buy = record.Direction == '0';
  // The follow-up is set before the write check, so even an answer that writes nothing still names
  // the next query.
  answer.next = open && buy ? VolumeFollowUp::kSellSide : VolumeFollowUp::kTradingAccount;

  // The code is bounded by its field and compared without case against the first 31 characters of
  // the layout's combo text.
  const std::string_view code(record.InstrumentID, strnlen(record.InstrumentID, sizeof record.InstrumentID));
  // Layouts other than simple and normal leave write false.
  if (IsSimpleLayout(in.layout)) {
    answer.write = GbkEqualNoCase(code, in.simpleContract.substr(0, 31)) && record.HedgeFlag == in.hedge &&
                   OffsetAgrees(record.OffsetFlag, in.offsetWord);
  } else if (in.layout == panellayout::kNormal) {
    answer.write = GbkEqualNoCase(code, in.normalContract.substr(0, 31)) && open && record.HedgeFlag == in.hedge;
  }
  if (!answer.write) return answer;

  // Only the open-sell text keeps the current label in front. For example "可买开:5" followed by the
  // sell answer 3 becomes "可买开:5 可卖开:3".
  if (open && buy) answer.text = Formatted("可买开:%i", record.MaxVolume);
  else if (open) answer.text = in.label + Formatted(" 可卖开:%i", record.MaxVolume);
  else if (record.OffsetFlag == '3') answer.text = Formatted("可转今: %i", record.MaxVolume);
  else answer.text = Formatted("可平: %i", record.MaxVolume);
  return answer;
}

std::string SimpleFundsLine(const std::string &label, double available, const std::string &safetyRate,
                            bool showSafetyRate) {
  static const std::string kVolumes = "可买开:";
  const bool keepVolumes = label.compare(0, kVolumes.size(), kVolumes) == 0;
  // When " 资金: " is absent, find returns npos and the whole label is kept. For example "可买开:5
  // 可卖开:3 资金: 100.00" is cut back to "可买开:5 可卖开:3".
  std::string line = keepVolumes ? label.substr(0, label.find(" 资金: ")) : std::string();
  if (showSafetyRate) return line + " 资金安全率: " + safetyRate;
  return line + (keepVolumes ? " 资金: " : "资金: ") + FundsFieldText(available);
}

std::string FundsFieldText(double available) {
  char text[64];
  // Two decimals, so 1234.5 becomes "1234.50".
  std::snprintf(text, sizeof text, "%.2f", available);
  return text;
}
