// Writes the seed corpus of the automatic-order file readers:
// write_order_seeds <folder> makes one sub-folder per target with a few small
// files laid out as the program writes them (and a few it only reads).
//
// Each target has one function (in the unnamed namespace, before main) that
// writes its folder; main calls them in turn.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/time/CTime32.h"
#include "orders/conditions/ConditionOrderFile.h"
#include "orders/stops/StopRecords.h"

namespace {

using Bytes = std::vector<uint8_t>;

bool Put(const std::filesystem::path &dir, const std::string &name, const Bytes &bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// --- sto_reader: the .sto stop files ---------------------------------------------

// The fuzz input is a trading date (4 bytes, little-endian) followed by the
// file's bytes.
Bytes StoInput(int32_t tradeDate, const Bytes &file) {
  Bytes out(4);
  std::memcpy(out.data(), &tradeDate, 4);
  out.insert(out.end(), file.begin(), file.end());
  return out;
}

StopOrder StopItem(int volume, double stop, double trailing, double target, double reference, int32_t validity) {
  StopOrder o;
  std::memset(static_cast<void *>(&o), 0, sizeof o);
  o.Volume = volume;
  o.StopPrice = stop;
  o.Trailing = trailing;
  o.TakeProfit = target;
  o.Reference = reference;
  o.Validity = validity;
  return o;
}

// A "zkstop1" file: the first 48 bytes of each item.
Bytes VersionOne(const std::vector<StopOrder> &items) {
  Bytes out(kStopMagic1, kStopMagic1 + sizeof kStopMagic1);
  for (const StopOrder &o : items) {
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&o);
    out.insert(out.end(), p, p + sizeof(StopOrder_1));
  }
  return out;
}

bool WriteStoReaderSeeds(const std::filesystem::path &root) {
  const std::filesystem::path dir = root / "sto_reader";
  const std::vector<StopOrder> items = {
      StopItem(2, 3480, 10, 0, 3500, 0),         // trailing stop, permanent
      StopItem(1, 0, 0, 3600, 0, 20261214),      // take-profit, day item
      StopItem(100, 3470.5, 0, 3650.25, 0, 0),   // both prices
      StopItem(0, 3400, 0, 0, 0, 0),             // not live: dropped
  };
  bool ok = true;
  ok &= Put(dir, "v2_items", StoInput(20261214, EncodeStopFile(items)));
  ok &= Put(dir, "v2_expired", StoInput(20261215, EncodeStopFile(items)));
  ok &= Put(dir, "v2_magic_only", StoInput(0, EncodeStopFile({})));
  Bytes cut = EncodeStopFile(items);
  cut.resize(cut.size() - 13);
  ok &= Put(dir, "v2_cut", StoInput(20261214, cut));
  ok &= Put(dir, "v1_items", StoInput(20261214, VersionOne(items)));
  ok &= Put(dir, "other_magic", StoInput(0, Bytes{'z', 'k', 's', 't', 'o', 'p', '3', 0, 1, 2, 3}));
  return ok;
}

// --- condition_reader: DEALLIST.SET and Dealed.dat ------------------------------

// The fuzz input is a trading date (4 bytes, little-endian) followed by the
// file's bytes.
Bytes ConditionInput(int32_t tradeDate, const Bytes &file) {
  Bytes out(4);
  std::memcpy(out.data(), &tradeDate, 4);
  out.insert(out.end(), file.begin(), file.end());
  return out;
}

ConditionOrder_Save_14 ConditionItem(const char *code, uint8_t trigger, int volume, int32_t expiry) {
  ConditionOrder_Save_14 o;
  std::memset(static_cast<void *>(&o), 0, sizeof o);
  std::snprintf(o.InstrumentID, sizeof o.InstrumentID, "%s", code);
  o.Direction = '0';
  o.OffsetFlag = '0';
  o.HedgeFlag = '1';
  o.PriceWord = conditionprice::kLast;
  o.TickCount = 3;
  o.TriggerKind = trigger;
  o.PriceKind = 1;
  o.Volume = volume;
  o.PriceTicks = 2;
  o.TimeOut = 5;
  o.ExpireDate = expiry;
  o.ReInput = 1;
  if (trigger == conditiontrigger::kAtTime) {
    o.TriggerTime = CTime32(SYSTEMTIME{2026, 12, 1, 14, 9, 0, 30, 0}).value;
  } else {
    o.TriggerPrice = 3500;
  }
  o.TimeStamp = SYSTEMTIME{2026, 12, 1, 14, 9, 30, 15, 250};
  return o;
}

Bytes ConditionFile(const char (&magic)[6], const std::vector<ConditionOrder_Save_14> &items) {
  return ConditionFileBytes(magic, items.data(), items.size());
}

bool WriteConditionReaderSeeds(const std::filesystem::path &root) {
  const std::filesystem::path dir = root / "condition_reader";
  std::vector<ConditionOrder_Save_14> items = {
      ConditionItem("cu1509", conditiontrigger::kPriceAtLeast, 2, 0),           // permanent price order
      ConditionItem("m2705", conditiontrigger::kAtTime, 1, 20261214),          // today's time order
      ConditionItem("IF2612", conditiontrigger::kAtOpening, 3, 20261213),      // expired
      ConditionItem("AB1509", conditiontrigger::kByHand, 0, 0),                // damaged: volume 0
  };
  items[0].StopLoss = 3400;
  items[0].TakeProfit = 3700;
  items[3].Flags = kConditionPaused;
  bool ok = true;
  ok &= Put(dir, "list", ConditionInput(20261214, ConditionFile(kConditionListMagic, items)));
  ok &= Put(dir, "list_magic_only", ConditionInput(20261214, ConditionFile(kConditionListMagic, {})));
  Bytes cut = ConditionFile(kConditionListMagic, items);
  cut.resize(cut.size() - 51);
  ok &= Put(dir, "list_cut", ConditionInput(20261215, cut));
  std::vector<ConditionOrder_Save_14> fired = items;
  fired[1].Flags = kConditionFiredByHand;
  ok &= Put(dir, "fired", ConditionInput(0, ConditionFile(kFiredOrdersMagic, fired)));
  // 151 fired records: the fired tab trims this file.
  std::vector<ConditionOrder_Save_14> many;
  for (int i = 0; i < 151; ++i) many.push_back(ConditionItem("cu1509", conditiontrigger::kPriceAtMost, 1 + i, 0));
  ok &= Put(dir, "fired_151", ConditionInput(0, ConditionFile(kFiredOrdersMagic, many)));
  ok &= Put(dir, "other_magic", ConditionInput(0, Bytes{'Z', 'K', 'D', 'L', '2', '9', 0, 1, 2, 3}));
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_order_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  bool ok = true;
  ok &= WriteStoReaderSeeds(root);
  ok &= WriteConditionReaderSeeds(root);
  return ok ? 0 : 1;
}
