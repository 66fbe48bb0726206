/*
 * Shows the crash-report dialog for a report path given on the command line, using a presenter
 * that lives on this function's stack. The Linux path is shown in the terminal's Windows form, and
 * an empty path stays empty.
 */
#include "app/startup/CrashReportView.h"

#include <cstdio>
#include <string>

#include "frame/Globalerrrptdialog.h"
#include "platform/display/SdlPresenter.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/PathMap.h"
#include "platform/vcl/Forms.h"

int ShowCrashReport(const char *reportPath) {
  const std::string path = reportPath != nullptr && *reportPath != '\0' ? HostPathToWin(reportPath) : std::string();
  SdlPresenter presenter;
  std::string error;
  if (!presenter.Open(&error)) {
    fprintf(stderr, "%s%s\n", GbkToUtf8("程序运行出现错误，错误报告文件: ").c_str(), GbkToUtf8(path).c_str());
    return 0;
  }
  SetPresenter(&presenter);
  GlobalErrRptDlg = new TGlobalErrRptDlg(Application);
  GlobalErrRptDlg->SetReportText(path.c_str());
  GlobalErrRptDlg->ShowModal();
  // The dialog is freed, and the global and the presenter are cleared, so that nothing refers to
  // the stack presenter after the return.
  delete GlobalErrRptDlg;
  GlobalErrRptDlg = nullptr;
  SetPresenter(nullptr);
  return 0;
}
