// The volumes of the order panel: the default volume written after a
// change of contract, hedge flag, offset or a selected list row, the
// closable volume of a contract, the simple layout's closable-volume line,
// and the offset combo's colours.
#pragma once

#include <cstdint>
#include <string>

#include "core/containers/EArray.h"
#include "trading/records/TradeRecords.h"

// The captions of the volume pickers' buttons.
inline constexpr int kVolumePickerValues[] = {1, 2, 3, 5, 10, 20, 50, 100, 200};

// Offset kinds of the offset words (OffsetFlagIndex): 0 open, 1 close
// today, 2 close, 3 close today first, 4 close yesterday, -1 other.
namespace offsetkind {
inline constexpr int kOpen = 0;
inline constexpr int kCloseToday = 1;
inline constexpr int kClose = 2;
inline constexpr int kCloseTodayFirst = 3;
inline constexpr int kCloseYesterday = 4;
}  // namespace offsetkind

// Why the default volume is written again.
namespace volumereason {
inline constexpr int kOffset = 1;
inline constexpr int kContract = 2;  // contract or hedge flag
inline constexpr int kPositionRow = 3;
inline constexpr int kOrderRow = 4;
}  // namespace volumereason

// The available volume (held minus frozen) of the first position with the
// code (without case) and hedge flag, and with the direction when
// matchDirection, whose date fits the date kind (0 or 1: dates 0 and 1;
// 2: date 2); -1 when none fits.
int GetClosableVolume(const EArray<InvestorPosition_Lite> &positions, const char *code, char direction, char hedge,
                      int dateKind, bool matchDirection);

// The closing volume out of the default close volume DC and the closable
// volume A: DC when it is set and below A, else A; DC when A is not above 0.
int ChooseCloseVolume(int defaultClose, int closable);

struct VolumeInput {
  int layout = 0;  // order-panel layout
  int reason = volumereason::kContract;
  const CContractInfo *contract = nullptr;  // the contract combo's contract
  int offsetKind = offsetkind::kOpen;       // the simple layout's offset word
  char hedge = '1';                         // from the layout's hedge combo
  const EArray<InvestorPosition_Lite> *positions = nullptr;
  const InvestorPosition_Lite *selectedPosition = nullptr;  // the position list's selected row
  const CZenkOrderField *selectedOrder = nullptr;           // the order list's selected row
  bool clickOrderToClose = true;
};
// The volume the layout's volume edit and up-down take (at least 1).
int DefaultOrderVolume(const VolumeInput &in);

// The simple layout's closable-volume line: the buy-to-close sum over the
// short positions and the sell-to-close sum over the long ones of the code
// and hedge flag, counted by the offset word (close today: today's only
// where the exchange settles close-today separately; close and close today
// first: all but today's). Empty for the open word and words of no kind.
std::string ClosableVolumeLine(const EArray<InvestorPosition_Lite> &positions, const char *code, char hedge,
                               const std::string &offsetWord, bool closeTodayExchange);

// The colour of Panel1012 for the offset kind (-1: none, left as it is);
// transferItem: the selected item is "转让".
int32_t OffsetPanelColour(int offsetKind, bool transferItem);
// The text colour of an offset combo item by its index.
uint32_t OffsetItemColour(int index);

// The closing offsets after which a chart double-click presses an order
// button: which button, when not both are enabled.
enum class PickedButton { kNone, kBuy, kSell };
PickedButton PickOrderButtonChoice(int offsetKind, bool buyEnabled, bool sellEnabled);
