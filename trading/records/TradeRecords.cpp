#include "trading/records/TradeRecords.h"

#include <cstring>

#include "market/store/MarketLookup.h"

void CopyTextField(char *target, size_t targetSize, const char *source, size_t sourceSize) {
  if (targetSize == 0) return;
  size_t n = 0;
  while (n < sourceSize && n + 1 < targetSize && source[n] != '\0') ++n;
  std::memcpy(target, source, n);
  std::memset(target + n, 0, targetSize - n);
}

CZenkOrderField ConvertCompactOrder(const CZenkCompactOrderField &c) {
  CZenkOrderField o;
  std::memset(&o, 0, sizeof o);
  CopyText(o.ExchangeID, c.ExchangeID);
  CopyText(o.InstrumentID, c.InstrumentID);
  CopyText(o.CarriedA, c.CarriedA);
  CopyText(o.CarriedB, c.CarriedB);
  CopyText(o.StatusMsg, c.StatusMsg);
  CopyText(o.OrderNo, c.OrderNo);
  o.Direction = c.Direction;
  o.OffsetFlag = c.OffsetFlag;
  o.HedgeFlag = c.HedgeFlag;
  CopyText(o.SecondRef, c.SecondRef);
  o.SubmitStatus = c.SubmitStatus;
  o.OrderStatus = c.OrderStatus;
  o.PriceKind = c.PriceKind;
  o.LimitPrice = c.LimitPrice;
  o.VolumeOrdered = c.VolumeOrdered;
  o.VolumeTraded = c.VolumeTraded;
  o.VolumeOpen = c.VolumeOpen;
  o.TickStamp = static_cast<uint32_t>(c.TickStamp);
  o.CarriedValue = c.CarriedValue;
  CopyText(o.InsertTime, c.InsertTime);
  CopyText(o.SecondTime, c.SecondTime);
  CopyText(o.TradeNo, c.TradeNo);
  CopyText(o.CarriedC, c.CarriedC);
  return o;
}

CZenkTradeField ConvertCompactTrade(const CZenkCompactTradeField &c) {
  CZenkTradeField t;
  std::memset(&t, 0, sizeof t);
  CopyText(t.InstrumentID, c.InstrumentID);
  CopyText(t.OrderNo, c.OrderNo);
  CopyText(t.TradeNo, c.TradeNo);
  t.Direction = c.Direction;
  CopyText(t.SecondRef, c.SecondRef);
  t.OffsetFlag = c.OffsetFlag;
  t.HedgeFlag = c.HedgeFlag;
  t.Price = c.Price;
  t.Volume = c.Volume;
  CopyText(t.TradeTime, c.TradeTime);
  return t;
}

Trade_Lite MakeTradeLite(const CZenkTradeField &t) {
  Trade_Lite l;
  std::memset(&l, 0, sizeof l);
  CopyText(l.InstrumentID, t.InstrumentID);
  l.Direction = t.Direction;
  l.OffsetFlag = t.OffsetFlag;
  l.HedgeFlag = t.HedgeFlag;
  CopyText(l.OrderNo, t.OrderNo);
  CopyText(l.SecondRef, t.SecondRef);
  CopyText(l.TradeNo, t.TradeNo);
  CopyText(l.TradeTime, t.TradeTime);
  l.Price = t.Price;
  l.Volume = t.Volume;
  return l;
}

Trade_Lite MakeTradeLite(const CZenkCompactTradeField &t, bool tsys2) {
  Trade_Lite l = MakeTradeLite(ConvertCompactTrade(t));
  if (tsys2) {
    l.Extra1 = t.Extra1;
    l.Extra2 = t.Extra2;
  }
  return l;
}

void MergeOrder(CZenkOrderField &t, const CZenkOrderField &s) {
  std::memcpy(t.OrderNo, s.OrderNo, sizeof t.OrderNo);
  std::memcpy(t.SecondRef, s.SecondRef, sizeof t.SecondRef);
  std::memcpy(t.InstrumentID, s.InstrumentID, sizeof t.InstrumentID);
  t.Direction = s.Direction;
  t.OffsetFlag = s.OffsetFlag;
  t.HedgeFlag = s.HedgeFlag;
  t.VolumeOrdered = s.VolumeOrdered;
  t.SubmitStatus = s.SubmitStatus;
  t.OrderStatus = s.OrderStatus;
  t.TickStamp = s.TickStamp;
  t.VolumeTraded = s.VolumeTraded;
  // A price of 0 is a price only for a market order.
  if (s.LimitPrice > 0 || (s.LimitPrice == 0 && s.PriceKind == tradecode::kMarketPrice)) {
    t.LimitPrice = s.LimitPrice;
    t.PriceKind = s.PriceKind;
  }
  if (s.ExchangeID[0] != '\0') std::memcpy(t.ExchangeID, s.ExchangeID, sizeof t.ExchangeID);
  if (s.TradeNo[0] != '\0') std::memcpy(t.TradeNo, s.TradeNo, sizeof t.TradeNo);
  if (s.InsertTime[0] != '\0') std::memcpy(t.InsertTime, s.InsertTime, sizeof t.InsertTime);
  if (s.SecondTime[0] != '\0') std::memcpy(t.SecondTime, s.SecondTime, sizeof t.SecondTime);
  if (s.StatusMsg[0] != '\0') std::memcpy(t.StatusMsg, s.StatusMsg, sizeof t.StatusMsg);
  if (s.CarriedC[0] != '\0') std::memcpy(t.CarriedC, s.CarriedC, 9);
  t.CarriedValue = s.CarriedValue;
  std::memcpy(t.CarriedA, s.CarriedA, sizeof t.CarriedA);
  std::memcpy(t.CarriedB, s.CarriedB, sizeof t.CarriedB);
  t.VolumeOpen = 0;
}

InvestorPosition_Lite MakePositionLite(const CZenkInvestorPositionField &f) {
  InvestorPosition_Lite p;
  std::memset(static_cast<void *>(&p), 0, sizeof p);
  CopyText(p.InstrumentID, f.InstrumentID);
  p.Direction = f.Direction;
  p.HedgeFlag = f.HedgeFlag;
  p.Volume = f.Volume;
  p.OpenAvgPrice = f.OpenPrice;
  p.OpenAvgPriceEarlier = f.OpenPrice;
  p.HoldAvgPrice = f.HoldPrice;
  p.HoldAvgPriceEarlier = f.HoldPrice;
  p.Stops = nullptr;
  p.Instrument = STKPTR(MapContractCodeAnyMarket(p.InstrumentID));
  if (!p.Instrument.IsValid()) {
    p.Instrument.market = kNoMarket;
    p.Instrument.kind = kNoKind;
    p.Instrument.index = 0xFFFF;
  }
  p.Extra = f.Extra;  // the margin the broker charges for the position
  CopyText(p.Text1, f.Text1);
  CopyText(p.Text2, f.Text2);
  return p;
}

bool ParseTradingAccountBlock(const char *block, size_t maxSize, TradingAccountBlock *out) {
  if (block == nullptr) return false;
  const void *end = std::memchr(block, '\0', maxSize);
  if (end == nullptr) return false;
  const size_t pathLen = static_cast<size_t>(static_cast<const char *>(end) - block);
  size_t at = pathLen + 1;
  if (maxSize - at < 2 * sizeof(double) + 1) return false;
  out->path.assign(block, pathLen);
  std::memcpy(&out->available, block + at, sizeof(double));
  std::memcpy(&out->withdrawable, block + at + sizeof(double), sizeof(double));
  at += 2 * sizeof(double);
  const void *rateEnd = std::memchr(block + at, '\0', maxSize - at);
  if (rateEnd == nullptr) return false;
  out->safetyRate.assign(block + at, static_cast<size_t>(static_cast<const char *>(rateEnd) - (block + at)));
  return true;
}

int AddConverted(EArray<CZenkOrderField> &orders, const CZenkOrderField &order) {
  CZenkOrderField cleared;
  std::memset(&cleared, 0, sizeof cleared);
  const int index = orders.Add(cleared);
  if (index < 0) return -1;
  MergeOrder(orders.GetData()[index], order);
  return index;
}
