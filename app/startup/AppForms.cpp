// The forms of the run: with a display the main window and the crash-report
// dialog; without one only the local market data are loaded.
#include "app/startup/AppForms.h"
#include "app/startup/MainWindowHost.h"

#include <cstdio>
#include <string>

#include "core/base/DamagedFiles.h"
#include "frame/Globalerrrptdialog.h"
#include "frame/main/Mainform.h"
#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "options/datacenter/DataCenter.h"
#include "platform/kernel/Gbk.h"
#include "platform/vcl/Forms.h"

namespace zk_forms {

void Say(const std::string &gbk) { fprintf(stderr, "%s\n", GbkToUtf8(gbk).c_str()); }

// "市场 m 个，合约 n 个" of the market stores now loaded.
std::string MarketSummary() {
  int instruments = 0;
  for (uint8_t m = 0; m < GetMarketCount(); ++m)
    if (const TMarketData *store = GetMarketData(m)) instruments += store->instrumentCount;
  char line[80];
  snprintf(line, sizeof line, "市场 %u 个，合约 %d 个", static_cast<unsigned>(GetMarketCount()), instruments);
  return line;
}

// The main window (its start-up sequence, with the login, runs when the
// loop first shows it), then the crash-report dialog; the funds-password
// prompt comes with the trading dialogs.
class MainWindowForms : public AppForms {
 public:
  void Create() override {
    CreateMainWindow();
    GlobalErrRptDlg = new TGlobalErrRptDlg(Application);
  }

  void Run() override {
    if (MFrame == nullptr || MFrame->Handle == nullptr) {
      Say("主窗口初始化失败。");
      return;
    }
    Application->Run();
  }

  bool RestartRequested() const override { return MFrame != nullptr && MFrame->RestartRequested; }
};

// Without a display: the local market data, as offline browsing loads them.
class LocalDataForms : public AppForms {
 public:
  void Create() override {}
  void Run() override {
    TDataIO loader;
    if (!loader.Succeeded()) {
      Say("初始化数据失败。  ");
      for (const std::string &notice : TakeDamagedFileNotices()) Say(notice);
      return;
    }
    Say(MarketSummary());
    DataCenter::GetInstance()->ReloadAll(nullptr);
    DataCenter::FreeInstance();
    for (const std::string &notice : TakeDamagedFileNotices()) Say(notice);
  }
  bool RestartRequested() const override { return false; }
};

}  // namespace zk_forms

std::unique_ptr<AppForms> CreateMainForms(bool display) {
  if (display) return std::make_unique<zk_forms::MainWindowForms>();
  return std::make_unique<zk_forms::LocalDataForms>();
}
