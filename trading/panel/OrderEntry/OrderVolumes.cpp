/*
 * Works out the panel's default order volume and closable-volume text from the chosen contract,
 * the offset kind, the selected position or order row and the position list. DefaultOrderVolume
 * dispatches by layout to SimpleLayoutVolume or NormalLayoutVolume. Those read the selected row or
 * GetClosableVolume, and ChooseCloseVolume then caps the contract's default close volume. The
 * result is at least 1. The remaining functions map offset kinds to panel and item colours and
 * decide which order button a closing offset leaves.
 */
#include "trading/panel/OrderEntry/OrderVolumes.h"

#include <cstdio>
#include <cstring>

#include "platform/kernel/Gbk.h"
#include "trading/records/TradeVocabulary.h"
#include "trading/submit/OrderEntryForm.h"

namespace {

constexpr uint32_t Bgr(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

// Bounded by the field size, so an unterminated code is still read safely within the field.
std::string_view Code(const char *field, size_t size) { return std::string_view(field, strnlen(field, size)); }

bool SameCode(std::string_view a, std::string_view b) { return GbkEqualNoCase(a, b); }

// Treats every kind from kCloseToday through kCloseYesterday as closing, which relies on the order
// of those constants.
bool IsClosingKind(int kind) { return kind >= offsetkind::kCloseToday && kind <= offsetkind::kCloseYesterday; }

// From the selected position row: its available volume against DC, when
// the row is of the contract; -1 when no row or another contract.
int FromPositionRow(const VolumeInput &in, std::string_view code, int defaultClose) {
  const InvestorPosition_Lite *p = in.selectedPosition;
  if (p == nullptr || !SameCode(Code(p->InstrumentID, sizeof p->InstrumentID), code)) return -1;
  // The available volume is Volume minus FrozenVolume.
  return ChooseCloseVolume(defaultClose, p->Volume - p->FrozenVolume);
}

// From the selected order row, when the click on a traded order closes it:
// the closable volume of the position it made, today's first.
int FromOrderRow(const VolumeInput &in, std::string_view code, int defaultClose) {
  const CZenkOrderField *o = in.selectedOrder;
  // Only orders with SubmitStatus '0' count, and only when clicking an order to close it is turned
  // on.
  if (o == nullptr || !in.clickOrderToClose || o->SubmitStatus != '0') return -1;
  // An order counts as traded when its status is '0', or when it is '5' with some volume traded.
  const bool traded = o->OrderStatus == '0' || (o->OrderStatus == '5' && o->VolumeTraded > 0);
  if (!traded || !SameCode(Code(o->InstrumentID, sizeof o->InstrumentID), code) || in.positions == nullptr) return -1;
  const std::string key(code);
  // A buy order ('0') closes the position with direction '2', and any other order closes direction
  // '3'; the direction must match.
  const char side = o->Direction == '0' ? '2' : '3';
  int closable = GetClosableVolume(*in.positions, key.c_str(), side, in.hedge, 2, true);
  // Today's positions (date kind 2) are tried first, then dates 0 and 1. If neither is found, -1
  // makes ChooseCloseVolume return the default.
  if (closable == -1) closable = GetClosableVolume(*in.positions, key.c_str(), side, in.hedge, 0, true);
  return ChooseCloseVolume(defaultClose, closable);
}

int SimpleLayoutVolume(const VolumeInput &in, std::string_view code, int d, int dc) {
  switch (in.reason) {
    case volumereason::kOffset:
    case volumereason::kContract: {
      // Only the close-today and close kinds look positions up; any other offset gets the default
      // volume.
      if (in.offsetKind != offsetkind::kCloseToday && in.offsetKind != offsetkind::kClose) return d;
      if (in.positions == nullptr) return dc;
      const std::string key(code);
      const int dateKind = in.offsetKind == offsetkind::kCloseToday ? 2 : 0;
      // matchDirection is false, so the '2' passed here is not compared.
      return ChooseCloseVolume(dc, GetClosableVolume(*in.positions, key.c_str(), '2', in.hedge, dateKind, false));
    }
    case volumereason::kPositionRow: {
      if (!IsClosingKind(in.offsetKind)) return d;
      const int v = FromPositionRow(in, code, dc);
      // With no row, or a row of another contract, the default close volume is used.
      return v == -1 ? dc : v;
    }
    case volumereason::kOrderRow: {
      if (!IsClosingKind(in.offsetKind)) return d;
      const int v = FromOrderRow(in, code, dc);
      return v == -1 ? dc : v;
    }
    default:
      return d;
  }
}

int NormalLayoutVolume(const VolumeInput &in, std::string_view code, int d, int dc) {
  if (in.reason == volumereason::kPositionRow) {
    // With no position row, the normal layout uses the default volume; a row of another contract
    // still gets the default close volume.
    if (in.selectedPosition == nullptr) return d;
    const int v = FromPositionRow(in, code, dc);
    return v == -1 ? dc : v;
  }
  if (in.reason == volumereason::kOrderRow) {
    const int v = FromOrderRow(in, code, dc);
    // An order row that cannot be used falls back to the default volume here, where the simple
    // layout uses the default close volume.
    return v == -1 ? d : v;
  }
  return d;
}

}  // namespace

int GetClosableVolume(const EArray<InvestorPosition_Lite> &positions, const char *code, char direction, char hedge,
                      int dateKind, bool matchDirection) {
  // A null code becomes empty and is compared like any other code.
  const std::string_view wanted(code != nullptr ? code : "");
  const InvestorPosition_Lite *list = positions.GetData();
  for (int i = 0; i < positions.GetCount(); ++i) {
    const InvestorPosition_Lite &p = list[i];
    if (p.HedgeFlag != hedge || (matchDirection && p.Direction != direction)) continue;
    // Date kind 2 accepts only PositionDate 2, and any other date kind accepts 0 or 1.
    const bool dateFits = dateKind == 2 ? p.PositionDate == 2 : (p.PositionDate == 0 || p.PositionDate == 1);
    if (!dateFits || !SameCode(Code(p.InstrumentID, sizeof p.InstrumentID), wanted)) continue;
    // Returns the first matching row's volume, not a sum, and it may be 0 or negative.
    return p.Volume - p.FrozenVolume;
  }
  return -1;
}

int ChooseCloseVolume(int defaultClose, int closable) {
  // A closable volume of 0 or less keeps the default. For example, default 5 with closable 3 gives
  // 3, default 0 with 3 gives 3, and default 2 with 3 gives 2.
  if (closable <= 0) return defaultClose;
  return defaultClose != 0 && defaultClose < closable ? defaultClose : closable;
}

int DefaultOrderVolume(const VolumeInput &in) {
  // The keyboard page, or no contract, always gives 1.
  if (in.layout == panellayout::kKeyboard || in.contract == nullptr) return 1;
  const std::string_view code = Code(in.contract->InstrumentID, sizeof in.contract->InstrumentID);
  const int d = in.contract->DefaultVolume;
  const int dc = in.contract->DefaultCloseVolume;
  const int volume =
      IsSimpleLayout(in.layout) ? SimpleLayoutVolume(in, code, d, dc) : NormalLayoutVolume(in, code, d, dc);
  // A zero or negative result from either layout becomes 1.
  return volume > 0 ? volume : 1;
}

std::string ClosableVolumeLine(const EArray<InvestorPosition_Lite> &positions, const char *code, char hedge,
                               const std::string &offsetWord, bool closeTodayExchange) {
  const int kind = OffsetFlagIndex(offsetWord);
  // The open offset has no closable line.
  if (kind == offsetkind::kOpen) return {};
  const bool closeToday = kind == offsetkind::kCloseToday;
  const bool closeOrFirst = offsetWord == OffsetFlagName('1') || kind == offsetkind::kCloseTodayFirst;
  const std::string_view wanted(code != nullptr ? code : "");
  int buyToClose = 0;
  int sellToClose = 0;
  const InvestorPosition_Lite *list = positions.GetData();
  for (int i = 0; i < positions.GetCount(); ++i) {
    const InvestorPosition_Lite &p = list[i];
    if (p.HedgeFlag != hedge || !SameCode(Code(p.InstrumentID, sizeof p.InstrumentID), wanted)) continue;
    // Close-today counts every date unless the exchange separates today, in which case only date 2
    // counts. Close and close-today-first count only dates other than 2.
    const bool counts =
        (closeToday && (!closeTodayExchange || p.PositionDate == 2)) || (closeOrFirst && p.PositionDate != 2);
    if (!counts) continue;
    // Direction '3' adds to the buy-to-close volume and '2' to the sell-to-close volume; any other
    // direction is skipped.
    if (p.Direction == '3') buyToClose += p.Volume - p.FrozenVolume;
    if (p.Direction == '2') sellToClose += p.Volume - p.FrozenVolume;
  }
  const char *format = "可买平: %i  可卖平: %i";
  if (closeTodayExchange && closeToday) format = OffsetWordingSwitch ? "可买平今: %i  可卖平今: %i" : "可买转今: %i  可卖转今: %i";
  char text[96];
  // Both counts are written into a 96-byte buffer, and snprintf truncates anything longer.
  std::snprintf(text, sizeof text, format, buyToClose, sellToClose);
  return text;
}

int32_t OffsetPanelColour(int offsetKind, bool transferItem) {
  switch (offsetKind) {
    case offsetkind::kOpen:
      return static_cast<int32_t>(Bgr(255, 255, 255));
    case offsetkind::kCloseToday:
    case offsetkind::kClose:
      // transferItem selects the colour used for close-yesterday instead of the one used for
      // close-today-first.
      return static_cast<int32_t>(transferItem ? Bgr(236, 233, 216) : Bgr(223, 236, 252));
    case offsetkind::kCloseTodayFirst:
      return static_cast<int32_t>(Bgr(223, 236, 252));
    case offsetkind::kCloseYesterday:
      return static_cast<int32_t>(Bgr(236, 233, 216));
    default:
      // -1 marks an unknown kind and is kept apart from every colour returned above.
      return -1;
  }
}

uint32_t OffsetItemColour(int index) {
  switch (index) {
    case 1:
      return Bgr(0, 0, 255);
    case 2:
      return Bgr(210, 0, 210);
    case 3:
      return Bgr(255, 0, 0);
    case 4:
      return Bgr(0, 128, 0);
    // Index 0, and any index above 4, gives black (0).
    default:
      return 0;
  }
}

PickedButton PickOrderButtonChoice(int offsetKind, bool buyEnabled, bool sellEnabled) {
  // When the offset is a closing kind and only one button is enabled, that button is picked; with
  // neither enabled the result is kSell.
  if (!IsClosingKind(offsetKind) || (buyEnabled && sellEnabled)) return PickedButton::kNone;
  return buyEnabled ? PickedButton::kBuy : PickedButton::kSell;
}
