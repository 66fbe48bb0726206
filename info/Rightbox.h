// Trighrbox ("关于"): the about box of the help menu. A banner (.\about.bmp
// when the program folder has one, else the form's own), the product, the
// version as a link to the update log at this version's anchor and the web
// site as a link. Links go to the desktop's browser through the safe opener.
//
//   Trighrbox box(mainWindow);  // the version of ClientVersionNumber
//   box.ShowModal();
#pragma once

#include <cstdint>
#include <string>

#include "controls/Xpbutton.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// The default update-log page; the version number follows it.
inline constexpr const char *kDefaultUpdateLog = "https://example.com/help/updatelog.htm#v";
// The maker's web site, the caption of the site link.
inline constexpr const char *kMakerWebSite = "https://example.com";

// "major.minor.build" of a version number major × 10,000,000 + minor ×
// 10,000 + build.
std::string FormatVersionText(uint32_t version);

// usersetting.ini [UserInfo] UpdateLog (at most 511 bytes, default
// kDefaultUpdateLog) followed by the version number in decimal.
std::string UpdateLogAddress(uint32_t version);

class Trighrbox : public TForm {
 public:
  explicit Trighrbox(TComponent *AOwner);
  ~Trighrbox() override;

  TImage *Image1 = nullptr;   // the banner, 418 x 80
  TLabel *Label1 = nullptr;   // the product
  TLabel *Label2 = nullptr;   // the copyright line
  TLabel *Label3 = nullptr;   // "版本: "
  TLabel *Label10 = nullptr;  // the version text, a link
  TLabel *Label11 = nullptr;  // "（交易）"
  TPanel *Panel1 = nullptr;   // a lowered separator
  TLabel *Label5 = nullptr;   // "网址:"
  TLabel *Label8 = nullptr;   // the web site, a link
  TXPButton *Button1 = nullptr;

  void FormCreate(TObject *Sender);
  void Label10Click(TObject *Sender);
  void Label8Click(TObject *Sender);

 private:
  void BuildComponents();
  void PaintStoredBanner();
  uint32_t version_ = 0;
};
