/*
 * Keeps each position's frozen volume in step with the order list. The frozen volume is the
 * untraded part of the working close orders aimed at that position. Each order's offset flag is
 * first put through NormaliseOffset. Targets then pairs the order with the positions of its code
 * and hedge flag on the side it closes. RecomputeFrozenVolumes rebuilds every position from zero,
 * while RecomputeOrderFrozenVolumes rebuilds only the positions one order reaches.
 */
#include "trading/positions/FrozenVolumes.h"

#include "trading/contracts/ContractTable.h"
#include "trading/records/TradeVocabulary.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The side of the positions an order closes: a sell closes longs.
char ClosedSide(char orderDirection) {
  return orderDirection == tradecode::kSell ? tradecode::kLong : tradecode::kShort;
}

// The untraded rest: 5 ordered with 2 traded freezes 3.
int OpenVolume(const CZenkOrderField &order) { return order.VolumeOrdered - order.VolumeTraded; }

bool Targets(const InvestorPosition_Lite &p, const CZenkOrderField &order) {
  return p.Direction == ClosedSide(order.Direction) && p.HedgeFlag == order.HedgeFlag &&
         SameCode(p.InstrumentID, order.InstrumentID);
}

}  // namespace

// Stops at the first differing character or at a shared NUL, so "ag2412" and "AG2412" match; 32
// equal characters with no NUL also count as the same code.
bool SameCode(const char *a, const char *b) {
  // Both are fields of at least 32 bytes, NUL-terminated within them.
  for (int i = 0; i < 32; ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
    if (a[i] == '\0') return true;
  }
  return true;
}

char NormaliseOffset(char flag, const char *code, bool notListedIsClose) {
  if (flag == tradecode::kCloseYesterday || flag == tradecode::kForceClose) return tradecode::kClose;
  if (flag == tradecode::kCloseToday) {
    const CContractInfo *contract = FindContractInfo(code);
    // A contract missing from the table keeps its close-today flag unless the caller asked for it
    // to count as a plain close.
    if (contract == nullptr) return notListedIsClose ? tradecode::kClose : flag;
    if (!IsCloseTodayExchange(contract->ExchangeID)) return tradecode::kClose;
  }
  return flag;
}

void RecomputeFrozenVolumes(const EArray<CZenkOrderField> &orders, EArray<InvestorPosition_Lite> &positions) {
  InvestorPosition_Lite *p = positions.GetData();
  const int np = positions.GetCount();
  for (int i = 0; i < np; ++i) p[i].FrozenVolume = 0;
  // Set when any order, working or not, carries the close-older-first flag; only then does the
  // second pass run.
  bool olderFirst = false;
  const CZenkOrderField *o = orders.GetData();
  for (int k = 0; k < orders.GetCount(); ++k) {
    const char flag = NormaliseOffset(o[k].OffsetFlag, o[k].InstrumentID);
    if (flag == tradecode::kCloseOlderFirst) olderFirst = true;
    if (!IsWorkingOrder(o[k])) continue;
    if (flag != tradecode::kClose && flag != tradecode::kCloseToday && flag != tradecode::kCloseTodayFirst) continue;
    for (int i = 0; i < np; ++i) {
      if (!Targets(p[i], o[k])) continue;
      // A position date of 2 marks today's holding: close-today freezes only that, a plain close
      // only the earlier holding, close-today-first both.
      const bool today = p[i].PositionDate == 2;
      const bool fits = flag == tradecode::kCloseTodayFirst || (flag == tradecode::kCloseToday ? today : !today);
      if (fits) p[i].FrozenVolume += OpenVolume(o[k]);
    }
  }
  if (!olderFirst) return;
  // Close-older-first orders take the earlier holdings first, then today's.
  for (int k = 0; k < orders.GetCount(); ++k) {
    if (!IsWorkingOrder(o[k]) || o[k].OffsetFlag != tradecode::kCloseOlderFirst) continue;
    int rest = OpenVolume(o[k]);
    // Two passes, earlier holdings then today's, each taking only the first matching position.
    // E.g. rest 5 against an earlier position of 3 with 1 frozen: closable 2 is less, so it
    // freezes fully and rest drops to 3; today's position of 10 then freezes 3.
    for (int pass = 0; pass < 2 && rest > 0; ++pass) {
      for (int i = 0; i < np; ++i) {
        if (!Targets(p[i], o[k]) || (p[i].PositionDate == 2) != (pass == 1)) continue;
        const int closable = p[i].Volume - p[i].FrozenVolume;
        if (closable < rest) {
          p[i].FrozenVolume = p[i].Volume;
          // A position already frozen at or beyond its volume gives nothing but is still set to
          // its full volume.
          rest -= closable > 0 ? closable : 0;
        } else {
          p[i].FrozenVolume += rest;
          rest = 0;
        }
        break;
      }
    }
  }
}

bool RecomputeOrderFrozenVolumes(const CZenkOrderField &order, const EArray<CZenkOrderField> &orders,
                                 EArray<InvestorPosition_Lite> &positions) {
  const auto closes = [](char f) {
    return f == tradecode::kClose || f == tradecode::kCloseToday || f == tradecode::kCloseTodayFirst ||
           f == tradecode::kCloseNamed;
  };
  // An order that closes nothing leaves every position untouched; an unlisted contract's
  // close-today counts as a close here.
  if (!closes(NormaliseOffset(order.OffsetFlag, order.InstrumentID, true))) return false;
  InvestorPosition_Lite *p = positions.GetData();
  const int np = positions.GetCount();
  for (int i = 0; i < np; ++i) {
    // Only the reached positions are cleared; the others keep their frozen volumes.
    if (Targets(p[i], order)) p[i].FrozenVolume = 0;
  }
  const CZenkOrderField *o = orders.GetData();
  for (int k = 0; k < orders.GetCount(); ++k) {
    if (!IsWorkingOrder(o[k]) || o[k].HedgeFlag != order.HedgeFlag || o[k].Direction != order.Direction ||
        !SameCode(o[k].InstrumentID, order.InstrumentID)) {
      continue;
    }
    // Every flag that closes, '4' and '2' included: they count as '1'.
    const char flag = NormaliseOffset(o[k].OffsetFlag, o[k].InstrumentID, true);
    if (!closes(flag)) continue;
    for (int i = 0; i < np; ++i) {
      if (!Targets(p[i], order)) continue;
      const bool today = p[i].PositionDate == 2;
      // Every flag but close-today, close-today-first and the named close included, freezes only
      // the earlier holding.
      if (flag == tradecode::kCloseToday ? today : !today) p[i].FrozenVolume += OpenVolume(o[k]);
    }
  }
  return true;
}
