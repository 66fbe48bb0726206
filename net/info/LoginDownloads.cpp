#include "net/info/LoginDownloads.h"

#include "core/base/SafeFiles.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "net/info/NormalClnt.h"

bool ReadWholeFile(const char *path, std::vector<uint8_t> &buffer) {
  // The downloaded files are small; anything beyond this is not one of them.
  constexpr size_t kMaxDownloadedFile = 256u * 1024 * 1024;
  return ReadFileWhole(path, kMaxDownloadedFile, &buffer) == WholeFileRead::kRead && !buffer.empty();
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
