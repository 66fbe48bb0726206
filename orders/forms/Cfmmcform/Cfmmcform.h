// TQueryCFMMCForm 保证金监控中心: logs the investor in to the margin-
// monitoring centre's statement service with the login record the adapter
// answered with. When it shows, the address of Setting.ini CFMMC/URL must
// be an https address (else a box says so and nothing is sent); the login
// post is written as a page that submits itself into the program folder's
// private folder, shown by its path in the browser area and handed to the
// desktop browser. The page is deleted when the form closes (and when it is
// destroyed).
#pragma once

#include <functional>
#include <string>

#include "orders/forms/Cfmmcform/CfmmcPost.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WebBrowser.h"

class TQueryCFMMCForm : public TForm {
 public:
  // values: the adapter's record; versionNumber: the program's file
  // version (major x 10,000,000 + minor x 10,000 + build).
  TQueryCFMMCForm(TComponent *AOwner, const int32_t (&values)[kCfmmcValueCount], int32_t versionNumber);
  ~TQueryCFMMCForm() override;

  TCppWebBrowser *CppWebBrowser1;

  // Builds the post and hands it on (see above).
  void FormShow(TObject *Sender);
  void FormClose(TObject *Sender, TCloseAction &Action);

  // The address (default: Setting.ini CFMMC/URL, empty when unset) and the
  // opener of the page (default: the browser area's safe opener). Tests
  // set their own.
  std::function<std::string()> ReadAddress;
  std::function<bool(const std::string &page)> OpenPage;
  // The box shown for an address that is not accepted (default MessageBoxA).
  std::function<void(const char *text)> ShowBox;

  const CfmmcLogin &Login() const { return login_; }
  // The page written by the last show; empty when none is there.
  const std::string &PagePath() const { return pagePath_; }

 private:
  void DeletePage();

  CfmmcLogin login_;
  int32_t versionNumber_;
  std::string pagePath_;
};
