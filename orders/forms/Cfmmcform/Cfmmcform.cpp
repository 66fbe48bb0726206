/*
 * Shows the margin-monitoring centre's login form. The constructor decodes the login record, fills
 * the form with the browser area and sets the default address reader, opener and box, which tests
 * may replace afterwards. FormShow deletes any earlier page, checks the address, writes the page,
 * then navigates the browser area to it and calls OpenPage; FormClose and the destructor remove
 * the page through DeletePage.
 */
#include "orders/forms/Cfmmcform/Cfmmcform.h"

#include "core/config/Configure.h"
#include "platform/kernel/FileApi.h"
#include "platform/user/MessageBox.h"

namespace {

constexpr uint8_t kCfmmcSettingIni = 4;
constexpr int kCfmmcFormWidth = 800;
constexpr int kCfmmcFormHeight = 600;

}  // namespace

TQueryCFMMCForm::TQueryCFMMCForm(TComponent *AOwner, const int32_t (&values)[kCfmmcValueCount],
                                 int32_t versionNumber)
    : TForm(AOwner), login_(CfmmcLoginFromValues(values)), versionNumber_(versionNumber) {
  Caption = "保证金监控中心";
  Position = poScreenCenter;
  Width = kCfmmcFormWidth;
  Height = kCfmmcFormHeight;
  Font()->Name = "宋体";
  Font()->Height = -12;
  CppWebBrowser1 = new TCppWebBrowser(this);
  CppWebBrowser1->Parent = this;
  CppWebBrowser1->Align = alClient;
  ReadAddress = [] { return ConfigureMgr::Instance()->GetString(kCfmmcSettingIni, "CFMMC", "URL", ""); };
  OpenPage = [this](const std::string &) { return CppWebBrowser1->OpenInBrowser(); };
  // Before a window handle exists the box is shown without an owner.
  ShowBox = [this](const char *text) {
    MessageBoxA(HandleAllocated() ? static_cast<HWND>(Handle) : nullptr, text, "提示", MB_OK | MB_ICONWARNING);
  };
  OnShow = [this](TObject *s) { FormShow(s); };
  OnClose = [this](TObject *s, TCloseAction &a) { FormClose(s, a); };
  DoCreate();
}

TQueryCFMMCForm::~TQueryCFMMCForm() {
  DoDestroy();
  DeletePage();
  // The password's characters are overwritten with zeros before the string is released.
  login_.password.assign(login_.password.size(), '\0');
}

void TQueryCFMMCForm::FormShow(TObject *) {
  // Deleting first keeps a second show from leaving the earlier page on disk.
  DeletePage();
  const std::string address = ReadAddress();
  if (!IsAcceptedCfmmcAddress(address)) {
    ShowBox("监控中心的地址未设置或不是 https 地址，未发送登录信息。");
    return;
  }
  std::vector<std::pair<std::string, std::string>> fields = CfmmcFields(login_, versionNumber_);
  std::string page = CfmmcPostPage(address, fields);
  pagePath_ = WriteCfmmcPostPage(page);
  // The page text and field values, which hold the password, are zeroed right after the write,
  // whether the write succeeded or not.
  page.assign(page.size(), '\0');
  for (auto &field : fields) field.second.assign(field.second.size(), '\0');
  if (pagePath_.empty()) {
    ShowBox("无法写入登录页面，未发送登录信息。");
    return;
  }
  CppWebBrowser1->Navigate(pagePath_.c_str());
  OpenPage(pagePath_);
}

void TQueryCFMMCForm::FormClose(TObject *, TCloseAction &) { DeletePage(); }

void TQueryCFMMCForm::DeletePage() {
  // Clearing pagePath_ makes later calls from close and destroy do nothing.
  if (pagePath_.empty()) return;
  DeleteFileA(pagePath_.c_str());
  pagePath_.clear();
}
