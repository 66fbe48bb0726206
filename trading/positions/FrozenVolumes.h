// Frozen volumes: the volume of working close orders held against each
// position, which the order panel and the positions list show as the
// closable volume (volume − frozen). And the offset normalisation that
// frozen volumes and position keeping share.
#pragma once

#include "core/containers/EArray.h"
#include "trading/records/TradeRecords.h"

// The offset flag as frozen volumes and positions count it: '4' and '2' are
// '1'; '3' is '1' when the contract is in the table and its exchange does not
// settle close-today separately (with notListedIsClose, also when the
// contract is not in the table); other flags unchanged.
char NormaliseOffset(char flag, const char *code, bool notListedIsClose = false);

// True for an order status of a working order ('1' or '3').
inline bool IsWorkingOrder(const CZenkOrderField &order) {
  return order.OrderStatus == tradecode::kPartQueueing || order.OrderStatus == tradecode::kNoTradeQueueing;
}

// Codes compare without regard to ASCII case, bounded by their fields.
bool SameCode(const char *a, const char *b);

// Recomputes the frozen volume of every position from the working orders.
void RecomputeFrozenVolumes(const EArray<CZenkOrderField> &orders, EArray<InvestorPosition_Lite> &positions);

// Recomputes the frozen volumes of the positions that one order can close
// (its code and hedge flag, the opposite side). False when the order closes
// nothing (nothing changed).
bool RecomputeOrderFrozenVolumes(const CZenkOrderField &order, const EArray<CZenkOrderField> &orders,
                                 EArray<InvestorPosition_Lite> &positions);
