// For now the main window is the login chain's hidden frame: the run shows
// the login panel over it and ends after the login or offline browsing, with
// a word on what it has.
#include "app/startup/AppForms.h"

#include <cstdio>
#include <string>

#include "frame/Globalerrrptdialog.h"
#include "frame/main/Mainform.h"
#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "net/ui/ClientRight.h"
#include "options/datacenter/DataCenter.h"
#include "platform/kernel/Gbk.h"
#include "platform/user/MessageBox.h"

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

// The end of a run that got so far: said on stderr and in a box.
void Farewell(HWND owner, const std::string &what) {
  const std::string text = what + "\n主窗口尚在开发中，程序现在退出。";
  MessageBoxA(owner, text.c_str(), "提示", MB_OK | MB_ICONINFORMATION);
}

class LoginPanelForms : public AppForms {
 public:
  void Create() override {
    frame_ = std::make_unique<TMFrame>(nullptr);
    GlobalErrRptDlg = new TGlobalErrRptDlg(Application);
  }

  void Run() override {
    if (frame_ == nullptr || frame_->Handle == nullptr) {
      Say("主窗口初始化失败。");
      return;
    }
    auto panel = std::make_unique<TClientRight>(nullptr, frame_.get(), false);
    panel->mainWindow = frame_->Handle;
    panel->acceptLogin = [this](LoginThread &thread) { return frame_->AcceptLogin(thread); };
    const int result = panel->ShowModal();
    panel.reset();
    if (result == 1) {
      // The real-time client logs in as after the login panel in the main window.
      const bool realtime = frame_->LoginRealTime();
      Farewell(frame_->Handle, std::string(realtime ? "已登录行情服务器，" : "已登录行情服务器（无即时数据），") +
                                     MarketSummary() + "。");
    } else if (result == 3 && frame_->OfflineBrowse()) {
      Farewell(frame_->Handle, "脱机浏览：已载入本地数据，" + MarketSummary() + "。");
    }
    DataCenter::FreeInstance();
    Application->ProcessMessages();
  }

  bool RestartRequested() const override { return false; }

 private:
  std::unique_ptr<TMFrame> frame_;
};

// Without a display: the local market data, as offline browsing loads them.
class LocalDataForms : public AppForms {
 public:
  void Create() override {}
  void Run() override {
    TDataIO loader;
    if (!loader.Succeeded()) {
      Say("初始化数据失败。  ");
      return;
    }
    Say(MarketSummary());
    DataCenter::GetInstance()->ReloadAll(nullptr);
    DataCenter::FreeInstance();
  }
  bool RestartRequested() const override { return false; }
};

}  // namespace zk_forms

std::unique_ptr<AppForms> CreateMainForms(bool display) {
  if (display) return std::make_unique<zk_forms::LoginPanelForms>();
  return std::make_unique<zk_forms::LocalDataForms>();
}
