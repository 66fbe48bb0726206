#include "net/info/LoginDownloads.h"

#include "core/base/FileIO.h"
#include "core/base/SafeFiles.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "net/info/NormalClnt.h"

bool ReadWholeFile(const char *path, std::vector<uint8_t> &buffer) {
  buffer.clear();
  const int32_t file = FileOpen(path, "rb", 0);
  if (file < 0) return false;
  const int32_t size = FileSize(file);
  bool ok = false;
  if (size > 0) {
    buffer.resize(static_cast<size_t>(size));
    ok = FileRead(file, buffer.data(), 1, buffer.size()) == size;
  }
  FileClose(file);
  if (!ok) buffer.clear();
  return ok;
}

bool WriteWholeFile(const char *path, const void *data, size_t length) {
  if (path == nullptr || (data == nullptr && length > 0)) return false;
  return WriteFileReplacing(path, data, length);
}

void InstallMarketLoadHooks() {
  MarketLoadHooks &hooks = GetMarketLoadHooks();
  hooks.infoClientExists = [] { return NormalClient != nullptr; };
  hooks.queryMarketStates = [] {
    if (NormalClient != nullptr) NormalClient->QueryMarketStates(true);
  };
  hooks.downloadTables = [](TMarketData &store) {
    return NormalClient != nullptr && NormalClient->DownloadCodeTable(store) >= 0;
  };
  hooks.downloadFinance = [](TMarketData &store) {
    return NormalClient != nullptr && NormalClient->DownloadFinanceData(store) == 0;
  };
  hooks.downloadBondValues = [](int16_t marketCode) {
    if (NormalClient != nullptr) NormalClient->DownloadBondValues(marketCode);
  };
  hooks.dropInfoClient = [] {
    TNormalClnt *client = NormalClient;
    NormalClient = nullptr;
    delete client;
  };
}
