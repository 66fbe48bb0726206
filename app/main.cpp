// Entry point of the terminal. The start-up (InitCoreGlobals) makes the
// program folder the current folder, finds the user folder and loads the
// user environment before anything else runs.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/config/Configure.h"
#include "core/env/UserFolder.h"
#include "core/env/UtilData.h"
#include "market/store/CoreGlobals.h"
#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "options/bond/OptionsHooks.h"
#include "options/datacenter/DataCenter.h"
#include "platform/kernel/Gbk.h"

namespace {

// Messages for the console go out as UTF-8.
void Say(const std::string &gbk) { fprintf(stderr, "%s\n", GbkToUtf8(gbk).c_str()); }

}  // namespace

int main() {
  InitCoreGlobals();
  if (!IsProgramFolderEntered()) {
    Say("安装路径太深，无法正常运行。");
    ExitCoreGlobals();
    return 1;
  }
  ConfigureMgr &cfg = *ConfigureMgr::Instance();

  std::string title = cfg.GetString(7, "Title", "AppTitle", "青岚星图");
  Say(title);
  char line[160];
  snprintf(line, sizeof line, "SortTime=%d PageTime=%d RefreshTime=%d",
           cfg.GetInt(4, "Parameter", "SortTime", 30), cfg.GetInt(4, "Parameter", "PageTime", 15),
           cfg.GetInt(4, "Parameter", "RefreshTime", 30));
  Say(line);
  Say(std::string("用户目录: ") + UserFolder);

  // Local market data, as offline browsing loads it.
  RegisterOptionsHooks();
  {
    TDataIO loader;
    if (!loader.Succeeded()) {
      Say("初始化数据失败。  ");
    } else {
      int instruments = 0;
      for (uint8_t m = 0; m < GetMarketCount(); ++m)
        if (const TMarketData *store = GetMarketData(m)) instruments += store->instrumentCount;
      snprintf(line, sizeof line, "市场 %d 个，合约 %d 个", GetMarketCount(), instruments);
      Say(line);
      DataCenter::GetInstance()->ReloadAll(nullptr);
    }
    DataCenter::FreeInstance();
  }
  ExitCoreGlobals();
  return 0;
}
