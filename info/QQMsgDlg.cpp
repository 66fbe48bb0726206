/*
 * Builds the borderless notice pop-up, pages through the records of the message file, and handles
 * clicks on regions of its picture. The constructor reads Networkblocked and the message file,
 * shows the first message, and then wires the handlers; it ends with DoCreate, which runs
 * FormCreate to place the window. ShowCurrentMessage refreshes the browser, the buttons and the
 * counter after each change of current_. Clicks reach ClickAt in picture coordinates. The close
 * mark closes the form, and in kind 3 the check region toggles silenced_, which FormClose stores
 * as today's number.
 */
#include "info/QQMsgDlg.h"

#include <string>

#include "core/config/Configure.h"
#include "info/InfoBrowser.h"
#include "info/InfoLinks.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"
#include "platform/vcl/PlaceControl.h"

namespace qqmsg_dlg {

constexpr const char *kRtMsgFile = ".\\RTMSG.TMP";
constexpr uint8_t kSettingKind = 4;  // Setting.ini
constexpr int kPictureWidth = 391;
constexpr int kPictureHeight = 282;
// Regions of the picture, right and bottom edges excluded.
constexpr RECT kCloseMark{369, 0, 391, 20};
constexpr RECT kCheckRegion{7, 261, 95, 274};
// The interior is the check region less a one-pixel frame. Every tick pixel (x 10 to 16, y 264 to
// 270) falls inside it.
constexpr RECT kCheckInterior{8, 262, 19, 273};
constexpr RECT kLinkText{312, 262, 383, 274};
// The title strip answers the hit test as the caption.
constexpr int kCaptionRight = 366;
// Unlike the RECT regions, WndProc tests these bounds inclusively, so x ≤ 366 and y ≤ 21 count as
// caption.
constexpr int kCaptionBottom = 21;

// Regions are half-open, so the point (391, 0) lies outside kCloseMark.
bool Inside(const RECT &r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The plain picture: a blue title strip with the title and a close mark,
// the white message area and the strip at the bottom.
void PaintPlainPicture(TCanvas *canvas) {
  canvas->Brush->Color = clWhite;
  // The whole picture is filled white first, and then the top 22 rows and the rows from 257 down
  // are painted over it.
  canvas->FillRect(RECT{0, 0, kPictureWidth, kPictureHeight});
  canvas->Brush->Color = static_cast<TColor>(RGB(0xC5, 0xDD, 0xEE));
  canvas->FillRect(RECT{0, 0, kPictureWidth, 22});
  canvas->Brush->Color = static_cast<TColor>(kNoticeStripColour);
  canvas->FillRect(RECT{0, 257, kPictureWidth, kPictureHeight});
  // A clear brush draws the text with no background box behind it.
  canvas->Brush->Style = bsClear;
  canvas->Font->Name = "宋体";
  canvas->Font->Height = -12;
  canvas->Font->Color = clBlack;
  canvas->TextOut(8, 5, "系统通告");
  canvas->TextOut(376, 4, "×");
}

}  // namespace qqmsg_dlg

int32_t TodayAsNumber() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // Later days always give larger numbers, which the comparisons with Networkblocked depend on.
  return now.wYear * 10000 + now.wMonth * 100 + now.wDay;
}

TQQMsgDlg::TQQMsgDlg(TComponent *AOwner) : TForm(AOwner) {
  BuildComponents();
  kind_ = 0;
  networkBlocked_ = ConfigureMgr::Instance()->GetInt(qqmsg_dlg::kSettingKind, "Parameter", "Networkblocked", 0);
  // The notice starts silenced when the stored number is today or later. The default of 0 never
  // silences it.
  silenced_ = networkBlocked_ >= TodayAsNumber();
  current_ = -1;
  messages_ = LoadRtMsgFile(qqmsg_dlg::kRtMsgFile);
  // With no records current_ stays -1, the counter reads 0/0 and both buttons are disabled.
  if (!messages_.empty()) current_ = 0;
  // This first refresh runs before the handlers are set and before SetMsgKind can change kind_.
  ShowCurrentMessage();
  XPButton1->OnClick = [this](TObject *sender) { XPButton1Click(sender); };
  XPButton2->OnClick = [this](TObject *sender) { XPButton2Click(sender); };
  Image1->OnClick = [this](TObject *sender) { Image1Click(sender); };
  Image1->OnDblClick = [this](TObject *sender) { Image1Click(sender); };
  OnClose = [this](TObject *sender, TCloseAction &action) { FormClose(sender, action); };
  OnCreate = [this](TObject *sender) { FormCreate(sender); };
  // DoCreate comes after OnCreate is assigned, so FormCreate runs here.
  DoCreate();
}

TQQMsgDlg::~TQQMsgDlg() { DoDestroy(); }

void TQQMsgDlg::BuildComponents() {
  Name = "QQMsgDlg";
  Caption = "系统通告";
  BorderStyle = bsNone;
  BorderIcons = TBorderIcons{};
  FormStyle = fsStayOnTop;
  ClientWidth = 393;
  ClientHeight = 283;
  Font->Name = "宋体";
  Font->Height = -12;
  // The picture sits at 0,0, so client coordinates equal picture coordinates. ClickAt and WndProc
  // rely on this.
  Image1 = PlaceNamed<TImage>(this, this, "Image1", 0, 0, qqmsg_dlg::kPictureWidth, qqmsg_dlg::kPictureHeight);
  LoadPicture();
  CppWebBrowser1 = PlaceNamed<TInfoBrowser>(this, this, "CppWebBrowser1", 6, 31, 377, 226);
  XPButton2 = PlaceCaptioned<TXPButton>(this, this, "XPButton2", "上一条", 190, 259, 65, 20);
  XPButton1 = PlaceCaptioned<TXPButton>(this, this, "XPButton1", "下一条", 320, 259, 65, 20);
  Label1 = PlaceLabel(this, this, "Label1", "", 278, 264);
  Label1->Transparent = true;
}

void TQQMsgDlg::LoadPicture() {
  using namespace qqmsg_dlg;
  // The file's picture is kept only when it loads and is exactly 391 by 282. Anything else falls
  // through to the plain picture.
  if (GetFileAttributesA(kNoticePictureFile) != INVALID_FILE_ATTRIBUTES) {
    try {
      Image1->Picture->LoadFromFile(kNoticePictureFile);
      if (Image1->Picture->Width == kPictureWidth && Image1->Picture->Height == kPictureHeight) return;
    } catch (const std::exception &) {
      // an unreadable picture gives way to the plain one
    }
  }
  TBitmap plain;
  plain.PixelFormat = pf24bit;
  plain.SetSize(kPictureWidth, kPictureHeight);
  PaintPlainPicture(plain.Canvas);
  Image1->Picture->Bitmap = &plain;
}

void TQQMsgDlg::FormCreate(TObject *) {
  // Bottom right of the main window, without taking the focus.
  auto *owner = dynamic_cast<TControl *>(static_cast<TComponent *>(Owner));
  if (owner == nullptr) return;
  RECT main{};
  // The main window's screen rectangle comes from its handle when it has one, and otherwise from
  // its Left, Top, Width and Height.
  if (auto *window = dynamic_cast<TWinControl *>(owner); window != nullptr && window->HandleAllocated()) {
    GetWindowRect(window->Handle, &main);
  } else {
    main = RECT{owner->Left, owner->Top, owner->Left + owner->Width, owner->Top + owner->Height};
  }
  // A main window whose right edge is at 1000 puts a 393-wide pop-up at left 606.
  const int left = main.right - Width - 1;
  const int top = main.bottom - Height - 16;
  // SWP_NOACTIVATE shows the window without moving the focus to it.
  SetWindowPos(Handle, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TQQMsgDlg::SetMsgKind(int kind) { kind_ = kind; }

void TQQMsgDlg::ShowCurrentMessage() {
  using namespace qqmsg_dlg;
  // Neither the check box nor the link text of the picture is used.
  FillPicture(kCheckRegion, kNoticeStripColour);
  FillPicture(kLinkText, kNoticeStripColour);
  const std::string base = ReadWebNewsAddress();
  const int count = static_cast<int>(messages_.size());
  // Without a web news address or a valid index, the browser keeps whatever it showed before.
  if (!base.empty() && count > 0 && current_ >= 0 && current_ < count) {
    CppWebBrowser1->Navigate(ComposeMessageAddress(base, RtMsgPagePath(messages_[static_cast<size_t>(current_)])));
  }
  // With 3 messages, "下一条" is disabled at index 2 and "上一条" is disabled at index 0.
  XPButton1->Enabled = current_ + 1 < count;
  XPButton2->Enabled = current_ > 0;
  PlacePagingLabel();
  Label1->Caption = AnsiString(std::to_string(current_ + 1) + "/" + std::to_string(count));
}

// Halfway between "上一条" and "下一条", by the label's width before the
// new text.
void TQQMsgDlg::PlacePagingLabel() {
  const int from = XPButton2->Left + XPButton2->Width;
  const int free = XPButton1->Left - from;
  // If "上一条" ends at 255, "下一条" starts at 320 and the label is 25 wide, the free space is 65 and
  // the label goes to 275.
  Label1->Left = from + (free - Label1->Width) / 2;
}

void TQQMsgDlg::XPButton1Click(TObject *) {
  // The button's Enabled state, set by ShowCurrentMessage, keeps this step inside the list.
  ++current_;
  ShowCurrentMessage();
}

void TQQMsgDlg::XPButton2Click(TObject *) {
  --current_;
  ShowCurrentMessage();
}

void TQQMsgDlg::Image1Click(TObject *) {
  POINT point{};
  // OnClick carries no point, so the cursor's screen position is converted to client coordinates.
  GetCursorPos(&point);
  ::ScreenToClient(Handle, &point);
  ClickAt(point);
}

void TQQMsgDlg::ClickAt(POINT point) {
  using namespace qqmsg_dlg;
  // The close mark works in every kind and is tested first.
  if (Inside(kCloseMark, point)) {
    Close();
    return;
  }
  // The check region responds only in kind 3.
  if (kind_ != 3 || !Inside(kCheckRegion, point)) return;
  silenced_ = !silenced_;
  DrawTick(silenced_);
}

void TQQMsgDlg::DrawTick(bool ticked) {
  using namespace qqmsg_dlg;
  if (ticked) {
    TCanvas *canvas = Image1->Picture->Bitmap->Canvas;
    // The tick is set pixel by pixel in the bitmap. Clearing it fills the whole interior white.
    for (const POINT &p : kNoticeTickPixels) canvas->Pixels[p.x][p.y] = static_cast<TColor>(kNoticeTickColour);
    Image1->Invalidate();
  } else {
    FillPicture(kCheckInterior, RGB(255, 255, 255));
  }
  // When the window exists, the box is repainted at once rather than on the next paint.
  if (HandleAllocated()) {
    RECT box = kCheckInterior;
    InvalidateRect(Handle, &box, FALSE);
    UpdateWindow(Handle);
  }
}

void TQQMsgDlg::FillPicture(const RECT &rect, COLORREF colour) {
  TCanvas *canvas = Image1->Picture->Bitmap->Canvas;
  // Earlier painting may leave a clear brush, so a solid brush is set before filling.
  canvas->Brush->Style = bsSolid;
  canvas->Brush->Color = static_cast<TColor>(colour);
  canvas->FillRect(rect);
  Image1->Invalidate();
}

// The slow-network notice stays away for the rest of the day once silenced.
void TQQMsgDlg::FormClose(TObject *, TCloseAction &) {
  const int32_t today = TodayAsNumber();
  // A write happens only for kind 3, when silenced, and when the stored number is older than
  // today. Once today is written, the next pop-up starts silenced.
  if (kind_ != 3 || !silenced_ || networkBlocked_ >= today) return;
  ConfigureMgr::Instance()->SetInt(qqmsg_dlg::kSettingKind, "Parameter", "Networkblocked", today);
  networkBlocked_ = today;
}

void TQQMsgDlg::WndProc(TMessage &Message) {
  if (Message.Msg == WM_NCHITTEST) {
    // The coordinates in LParam are in screen space and are read as signed values, since they can
    // be negative on some monitor layouts.
    POINT point{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    ::ScreenToClient(Handle, &point);
    // Reporting the title strip as caption lets a drag move the borderless window. The close mark
    // starts at x 369, outside the strip, so it stays clickable.
    Message.Result = point.x <= qqmsg_dlg::kCaptionRight && point.y <= qqmsg_dlg::kCaptionBottom ? HTCAPTION
                                                                                                    : HTCLIENT;
    return;
  }
  TForm::WndProc(Message);
}
