// The information client as the market loader uses it, scripted by a test.
#pragma once

#include <cstdint>
#include <functional>

#include "market/store/MarketHooks.h"

// A whole stand-in for the information client as the loader uses it: each
// answer is scripted (unscripted: no client, nothing downloaded); installed
// for the object's lifetime.
class ScriptedLoadClient : public MarketLoadClient {
 public:
  ScriptedLoadClient() : previous_(GetMarketLoadHooks().client) { GetMarketLoadHooks().client = this; }
  ~ScriptedLoadClient() override { GetMarketLoadHooks().client = previous_; }
  ScriptedLoadClient(const ScriptedLoadClient &) = delete;
  ScriptedLoadClient &operator=(const ScriptedLoadClient &) = delete;

  bool InfoClientExists() override { return infoClientExists && infoClientExists(); }
  void QueryMarketStates() override {
    if (queryMarketStates) queryMarketStates();
  }
  bool DownloadTables(TMarketData &store) override { return downloadTables && downloadTables(store); }
  bool DownloadFinance(TMarketData &store) override { return downloadFinance && downloadFinance(store); }
  void DownloadBondValues(int16_t marketCode) override {
    if (downloadBondValues) downloadBondValues(marketCode);
  }
  void DropInfoClient() override {
    if (dropInfoClient) dropInfoClient();
  }

  std::function<bool()> infoClientExists;
  std::function<void()> queryMarketStates;
  std::function<bool(TMarketData &)> downloadTables;
  std::function<bool(TMarketData &)> downloadFinance;
  std::function<void(int16_t)> downloadBondValues;
  std::function<void()> dropInfoClient;

 private:
  MarketLoadClient *previous_;
};
