// Entry point of the terminal. The start-up before WinMain (InitCoreGlobals)
// makes the program folder the current folder, finds the user folder, loads
// the user environment and starts the clock check; the formula engine's
// services and the option store's feed sink are installed. Then WinMain
// runs the start-up, the forms and the message loop.
//
// "zenk --crash-report <path>" only shows the crash-report dialog: the crash
// handler starts the program so after a crash.
#include <cstring>

#include "app/startup/CrashReportView.h"
#include "app/startup/OptionFeed.h"
#include "app/startup/Startup.h"
#include "app/startup/SystemHost.h"
#include "chart/services/ChartServices.h"
#include "core/env/UserFolder.h"
#include "core/env/UtilData.h"
#include "formula/functions/BuiltinTable.h"
#include "frame/ClockCheck.h"
#include "market/store/CoreGlobals.h"
#include "options/bond/OptionsHooks.h"
#include "platform/print/PrintDialog.h"

int main(int argc, char **argv) {
  if (argc == 3 && std::strcmp(argv[1], "--crash-report") == 0) return ShowCrashReport(argv[2]);

  GetUtilDataHooks().clockCheckThread = ClockCheckThread;
  InitCoreGlobals();
  // Printed pages go to print\ in the user folder.
  SetPrintUserFolder(UserFolder);
  RegisterOptionsHooks();
  // Pushed option fields go to the option data store.
  InstallOptionFeed();
  // The formula engine reads other instruments' series and the bond and
  // expiry calculations through these from the first chart on.
  InstallChartServices();
  // The look-back caches of the formula built-ins.
  CreateBuiltinPools();
  {
    SystemStartupHost host;
    TStartup startup(host);
    startup.WinMain();
  }
  DestroyBuiltinPools();
  ExitCoreGlobals();
  return 0;
}
