// zk_pageview <page file>
//
// Run in the program folder of a run tree (zk_pageview ..\cfg\derare0.diz):
// shows the page in a bare host form, maximised, through the SDL presenter,
// with the tree's settings, skin and markets, until the form is closed.
// Once the page is on the screen it prints one line on stdout,
//   page <left> <top> <width> <height>
// the page's client area in screen coordinates, for scripts that drive it.
// Exits 2 without a display, 1 when the tree's markets cannot be loaded.
#include <cstdio>
#include <memory>
#include <string>

#include "core/config/Configure.h"
#include "core/env/UtilData.h"
#include "market/store/DataIO.h"
#include "platform/display/SdlPresenter.h"
#include "platform/user/Window.h"
#include "tools/pageview/PageViewHost.h"
#include "views/page/Mvmain.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: zk_pageview <page file, e.g. ..\\cfg\\derare0.diz>\n");
  return 2;
}

// The user folder and the settings the views paint with.
void LoadTreeSettings() {
  ResolveUserFolder();
  ConfigureMgr::Instance()->CreateDirectories();
  LoadUserSettings();
}

void SayWherePageIs(TMultiViewMain *page) {
  RECT client{};
  GetClientRect(page->Handle, &client);
  POINT origin{0, 0};
  ClientToScreen(page->Handle, &origin);
  std::printf("page %ld %ld %ld %ld\n", static_cast<long>(origin.x), static_cast<long>(origin.y),
              static_cast<long>(client.right - client.left), static_cast<long>(client.bottom - client.top));
  std::fflush(stdout);
}

int ShowPage(SdlPresenter &presenter, const char *path) {
  Application->Title = "页面浏览";
  // The main form, which the page form finds as its MDI frame.
  TPageViewHost *host = nullptr;
  Application->CreateForm(host);
  host->Show();
  host->OpenPage(path);
  Application->ProcessMessages();
  if (!presenter.WaitShown(host->Handle, 10000)) {
    std::fprintf(stderr, "zk_pageview: the form was not shown\n");
    delete host;
    return 2;
  }
  Application->ProcessMessages();
  SayWherePageIs(host->Page());
  Application->Run();
  delete host;
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2 || argv[1][0] == '\0') return Usage();
  LoadTreeSettings();
  TDataIO markets;
  if (!markets.Succeeded()) {
    std::fprintf(stderr, "zk_pageview: the markets of this tree cannot be loaded\n");
    return 1;
  }
  SdlPresenter presenter;
  std::string error;
  if (!presenter.Open(&error)) {
    std::fprintf(stderr, "zk_pageview: no display: %s\n", error.c_str());
    return 2;
  }
  SetPresenter(&presenter);
  const int status = ShowPage(presenter, argv[1]);
  SetPresenter(nullptr);
  return status;
}
