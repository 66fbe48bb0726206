/*
 * Builds the about box in code and fills in its version and banner when it is created. The
 * constructor sets up the form, places the labels and the button, wires the two link handlers, and
 * runs FormCreate through DoCreate. FormCreate takes the version from ClientVersionNumber. Both
 * the version caption, from FormatVersionText, and the update-log link, from UpdateLogAddress,
 * read that value. The form's own banner is painted first and is replaced by .\about.bmp when that
 * file loads.
 */
#include "info/Rightbox.h"

#include <cstdio>

#include "core/config/Configure.h"
#include "info/InfoLinks.h"
#include "net/info/NormalClnt.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Profile.h"
#include "platform/vcl/PlaceControl.h"

namespace rightbox {

constexpr const char *kBannerFile = ".\\about.bmp";
constexpr uint8_t kUserSettingKind = 7;  // ..\cfg\usersetting.ini
constexpr const char *kProduct = "青岚星图";
constexpr const char *kCopyright = "版权所有 (C) 青岚星图";
constexpr int kWidth = 418;
constexpr int kBannerHeight = 80;
constexpr TColor kBannerColour = static_cast<TColor>(RGB(0x0B, 0x3F, 0x6E));
constexpr TColor kLinkColour = static_cast<TColor>(RGB(0, 0, 255));

// A label that opens an address: underlined, blue, the hand cursor.
TLabel *PlaceLink(TComponent *owner, TWinControl *parent, const char *name, int x, int y) {
  TLabel *label = PlaceLabel(owner, parent, name, "", x, y);
  label->Font->Color = kLinkColour;
  label->Font->Style = TFontStyles{fsUnderline};
  label->Cursor = crHandPoint;
  return label;
}

}  // namespace rightbox

std::string FormatVersionText(uint32_t version) {
  char text[40];
  // The number 20030015 gives 20030015 / 10000000 = 2, then 30015 / 10000 = 3, then 15, so the
  // text is "2.3.15".
  std::snprintf(text, sizeof text, "%u.%u.%u", version / 10000000u, (version % 10000000u) / 10000u,
                version % 10000u);
  return text;
}

std::string UpdateLogAddress(uint32_t version) {
  char base[512] = {};
  // The default is used when the key is missing from the defaults file of kind 7.
  GetPrivateProfileStringA("UserInfo", "UpdateLog", kDefaultUpdateLog, base, sizeof base,
                           ConfigureMgr::GetDefaultsReadPath(rightbox::kUserSettingKind).c_str());
  char number[16];
  // The whole number is appended in plain decimal, not the dotted text, so 20030015 appends
  // "20030015".
  std::snprintf(number, sizeof number, "%u", version);
  return std::string(base) + number;
}

Trighrbox::Trighrbox(TComponent *AOwner) : TForm(AOwner) {
  Name = "righrbox";
  Caption = "关于";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{};
  Position = poScreenCenter;
  ClientWidth = rightbox::kWidth;
  ClientHeight = 267;
  Font->Name = "宋体";
  Font->Height = -12;
  BuildComponents();
  Label10->OnClick = [this](TObject *sender) { Label10Click(sender); };
  Label8->OnClick = [this](TObject *sender) { Label8Click(sender); };
  OnCreate = [this](TObject *sender) { FormCreate(sender); };
  DoCreate();
}

Trighrbox::~Trighrbox() { DoDestroy(); }

void Trighrbox::BuildComponents() {
  using namespace rightbox;
  Image1 = PlaceNamed<TImage>(this, this, "Image1", 0, 0, kWidth, kBannerHeight);
  Image1->Align = alTop;
  Label1 = PlaceLabel(this, this, "Label1", kProduct, 40, 96);
  Label1->Font->Height = -14;
  Label1->Font->Style = TFontStyles{fsBold};
  Label3 = PlaceLabel(this, this, "Label3", "版本: ", 40, 126);
  Label10 = PlaceLink(this, this, "Label10", 76, 126);
  Label11 = PlaceLabel(this, this, "Label11", "（交易）", 150, 126);
  Label2 = PlaceLabel(this, this, "Label2", kCopyright, 40, 152);
  Panel1 = PlaceNamed<TPanel>(this, this, "Panel1", 16, 180, 387, 2);
  Panel1->BevelOuter = bvLowered;
  Label5 = PlaceLabel(this, this, "Label5", "网址:", 40, 196);
  Label8 = PlaceLink(this, this, "Label8", 76, 196);
  Label8->Caption = kMakerWebSite;
  Button1 = PlaceCaptioned<TXPButton>(this, this, "Button1", "确定", 328, 230, 75, 25);
  Button1->Default = true;
  // mrOk closes the box when it is shown modally.
  Button1->ModalResult = mrOk;
}

void Trighrbox::FormCreate(TObject *) {
  version_ = static_cast<uint32_t>(ClientVersionNumber);
  // Painting the form's own banner first means there is a banner even when the file is missing.
  PaintStoredBanner();
  if (GetFileAttributesA(rightbox::kBannerFile) != INVALID_FILE_ATTRIBUTES) {
    try {
      Image1->Picture->LoadFromFile(rightbox::kBannerFile);
    } catch (const std::exception &) {
      // A file that exists but fails to load repaints the form's own banner.
      PaintStoredBanner();  // an unreadable file keeps the form's own banner
    }
  }
  Label10->Caption = FormatVersionText(version_);
  // "（交易）" follows the version text.
  Label11->Left = Label10->Left + Label10->Width + 4;
}

// The form's own banner: the product on dark blue.
void Trighrbox::PaintStoredBanner() {
  using namespace rightbox;
  TBitmap banner;
  banner.SetSize(kWidth, kBannerHeight);
  TCanvas *canvas = banner.Canvas;
  canvas->Brush->Color = kBannerColour;
  canvas->FillRect(RECT{0, 0, kWidth, kBannerHeight});
  canvas->Brush->Style = bsClear;
  canvas->Font->Name = "宋体";
  canvas->Font->Height = -20;
  canvas->Font->Color = clWhite;
  canvas->TextOut(24, 28, kProduct);
  Image1->Picture->Bitmap = &banner;
}

// version_ is set in FormCreate and is 0 before that.
void Trighrbox::Label10Click(TObject *) { OpenInfoLink(Handle, UpdateLogAddress(version_)); }

// The link opens exactly the address its caption shows.
void Trighrbox::Label8Click(TObject *) { OpenInfoLink(Handle, AnsiString(Label8->Caption)); }
