/*
 * Builds and fills the user-information dialog. The constructor lays out fixed labels and an OK
 * button, then hooks FormPaint. LoadTexts fills the title, company and telephone from
 * usersetting.ini. Only when ClientState is not 0 does it enable the value labels and fill in the
 * user name, the last server and the expiry date. The opener must therefore set ClientState,
 * ExpiryDate and UserName before calling LoadTexts. FormPaint draws the white band and paints
 * Label1's caption itself, because Label1 stays hidden.
 */
#include "frame/about/Aboutbox.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "chart/routines/ChartRoutines.h"
#include "core/config/Configure.h"
#include "frame/about/UserInfoTexts.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/Profile.h"
#include "platform/vcl/PlaceControl.h"

namespace {

// The band is 54 pixels high, and its dividing line runs at row 52, inside the band.
constexpr int kBandHeight = 54;
constexpr int kBandLineY = 52;
constexpr COLORREF kBandLineColor = RGB(0xAC, 0xA8, 0x99);

// Value labels start disabled, so they show grey until LoadTexts finds a client and enables them.
TLabel *ValueLabel(TComponent *owner, TWinControl *parent, const char *name, const char *caption, int x, int y) {
  TLabel *label = PlaceLabel(owner, parent, name, caption, x, y);
  label->Enabled = false;
  return label;
}

// A text of usersetting.ini, at most 511 bytes as the dialog's buffers hold.
AnsiString UserSetting(const char *section, const char *key, const char *def) {
  char buffer[512];
  ConfigureMgr::CopyToBuffer(buffer, sizeof buffer,
                             ConfigureMgr::Instance()->GetString(userinfo::kUserSettingKind, section, key, def));
  return buffer;
}

// The address of the server of the last login, as the login wrote it.
AnsiString LastServerAddress() {
  // The buffer is zero-filled and the default is "", so a missing file or key gives an empty
  // caption; the file is looked up relative to the current directory.
  char address[65] = {};
  GetPrivateProfileStringA("Server", "dsActual", "", address, sizeof address, ".\\server.ini");
  return address;
}

}  // namespace

// Each part is zero-padded to its width, so 0 prints as 0000年00月00日.
AnsiString FormatExpiryDate(int32_t yyyymmdd) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d年%02d月%02d日", yyyymmdd / 10000, (yyyymmdd % 10000) / 100,
                yyyymmdd % 100);
  return text;
}

TAboutBox::TAboutBox(TComponent *AOwner) : TForm(AOwner) {
  Name = "AboutBox";
  Caption = "用户信息";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{};
  Position = poScreenCenter;
  ClientWidth = 325;
  ClientHeight = 184;
  // The controls are built before OnPaint is hooked, because FormPaint reads Label1.
  BuildComponents();
  OnPaint = [this](TObject *sender) { FormPaint(sender); };
  DoCreate();
}

TAboutBox::~TAboutBox() { DoDestroy(); }

void TAboutBox::BuildComponents() {
  Label1 = PlaceLabel(this, this, "Label1", "", 16, 16);
  Label1->Font->Name = "楷体_GB2312";
  Label1->Font->Height = -17;
  Label1->Font->Style = TFontStyles{fsBold};
  Label1->Font->Color = clBlue;
  // Hidden because FormPaint draws this caption onto the white band at the label's own position.
  Label1->Visible = false;
  Label6 = PlaceLabel(this, this, "Label6", "登录至:", 24, 64);
  Label9 = ValueLabel(this, this, "Label9", "未登录", 84, 64);
  Label2 = PlaceLabel(this, this, "Label2", "用户名:", 24, 84);
  Label7 = ValueLabel(this, this, "Label7", "－", 84, 84);
  Label4 = PlaceLabel(this, this, "Label4", "到期日:", 24, 104);
  Label8 = ValueLabel(this, this, "Label8", "－", 84, 104);
  Panel2 = PlaceNamed<TPanel>(this, this, "Panel2", 8, 126, 309, 2);
  Panel2->BevelOuter = bvLowered;
  Label3 = PlaceLabel(this, this, "Label3", "", 24, 134);
  Label5 = PlaceLabel(this, this, "Label5", "", 24, 154);
  OKButton = PlaceCaptioned<TButton>(this, this, "OKButton", "确定", 242, 150, 75, 25);
  OKButton->Default = true;
  // With no border icons, this button is the only way out; being both Default and Cancel, it
  // answers Enter and Esc alike.
  OKButton->Cancel = true;
  OKButton->ModalResult = 1;
}

void TAboutBox::LoadTexts() {
  Label1->Caption = UserSetting("UserInfo", "name", userinfo::kDefaultTitle);
  Label3->Caption = UserSetting("UserInfo", "company", userinfo::kDefaultCompany);
  Label5->Caption = UserSetting("UserInfo", "telephone", userinfo::kDefaultTelephone);
  // With no client, the value labels keep their dashes and "未登录" and stay disabled.
  if (ClientState == 0) return;
  for (TLabel *label : {Label7, Label8, Label9}) label->Enabled = true;
  // UserName may fill all 16 bytes with no terminator, so at most 16 bytes are copied into a
  // zeroed buffer one byte longer, which guarantees the end.
  char name[sizeof UserName + 1] = {};
  std::memcpy(name, UserName, strnlen(UserName, sizeof UserName));
  Label7->Caption = name;
  Label9->Caption = LastServerAddress();
  Label8->Caption = FormatExpiryDate(ExpiryDate);
}

void TAboutBox::FormPaint(TObject *) {
  HDC dc = Canvas->Handle;
  const int width = ClientWidth;
  const RECT band{0, 0, width, kBandHeight};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &band, white);
  // FillRect never selects the brush, so it can be deleted straight away.
  DeleteObject(reinterpret_cast<HGDIOBJ>(white));
  HPEN pen = CreatePen(PS_SOLID, 1, kBandLineColor);
  HGDIOBJ oldPen = SelectObject(dc, reinterpret_cast<HGDIOBJ>(pen));
  MoveToEx(dc, 0, kBandLineY, nullptr);
  LineTo(dc, width, kBandLineY);
  // The old pen is put back before the new one is deleted, so the DC never holds a deleted pen.
  SelectObject(dc, oldPen);
  DeleteObject(reinterpret_cast<HGDIOBJ>(pen));

  const AnsiString title = Label1->Caption;
  // With an empty title, only the band and its line are drawn.
  if (title.empty()) return;
  TFont *font = Label1->Font;
  const TFontStyles style = font->Style;
  // The label's font is rebuilt for the DC: weight 700 when bold, 400 otherwise, and the height is
  // passed through unchanged (-17 asks for a 17-pixel character height).
  HFONT made = CreateFontA(font->Height, 0, 0, 0, style.Contains(fsBold) ? 700 : 400, style.Contains(fsItalic),
                           style.Contains(fsUnderline), style.Contains(fsStrikeOut), font->Charset,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0x20,
                           AnsiString(font->Name).c_str());
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(made));
  SetTextColor(dc, ColorToRGB(font->Color));
  TextOutAntialiased(dc, Label1->Left, Label1->Top, title.c_str(), static_cast<int>(title.size()));
  SelectObject(dc, oldFont);
  DeleteObject(reinterpret_cast<HGDIOBJ>(made));
}
