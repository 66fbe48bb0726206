#include "net/info/LoginDownloads.h"

#include "core/base/SafeFiles.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "net/info/NormalClnt.h"
#include "net/login/LoginThreadSlots.h"

bool ReadWholeFile(const char *path, std::vector<uint8_t> &buffer) {
  // The downloaded files are small; anything beyond this is not one of them.
  constexpr size_t kMaxDownloadedFile = 256u * 1024 * 1024;
  return ReadFileWhole(path, kMaxDownloadedFile, &buffer) == WholeFileRead::kRead && !buffer.empty();
}

bool WriteWholeFile(const char *path, const void *data, size_t length) {
  if (path == nullptr || (data == nullptr && length > 0)) return false;
  return WriteFileReplacing(path, data, length);
}

namespace {

// The loader's information client: the one a login thread is building in
// its slots, or the process-wide one.
class InfoClientLoads : public MarketLoadClient {
 public:
  explicit InfoClientLoads(LoginClientSlots *slots) : slots_(slots) {}
  bool InfoClientExists() override { return Client() != nullptr; }
  void QueryMarketStates() override {
    if (TNormalClnt *client = Client()) client->QueryMarketStates(true);
  }
  bool DownloadTables(TMarketData &store) override {
    TNormalClnt *client = Client();
    return client != nullptr && client->DownloadCodeTable(store) >= 0;
  }
  bool DownloadFinance(TMarketData &store) override {
    TNormalClnt *client = Client();
    return client != nullptr && client->DownloadFinanceData(store) == 0;
  }
  void DownloadBondValues(int16_t marketCode) override {
    if (TNormalClnt *client = Client()) client->DownloadBondValues(marketCode);
  }
  void DropInfoClient() override {
    if (slots_ != nullptr) {
      slots_->DeleteInfo();
      return;
    }
    TNormalClnt *client = NormalClient;
    NormalClient = nullptr;
    delete client;
  }

 private:
  TNormalClnt *Client() { return slots_ != nullptr ? slots_->Info() : NormalClient; }

  LoginClientSlots *slots_;
};

}  // namespace

void InstallMarketLoadHooks() {
  static InfoClientLoads loads(nullptr);
  GetMarketLoadHooks().client = &loads;
}

void InstallSlotMarketLoads(LoginClientSlots &slots) {
  static InfoClientLoads loads(nullptr);
  loads = InfoClientLoads(&slots);
  GetMarketLoadHooks().client = &loads;
}
