// TQQMsgDlg ("系统通告"): the borderless pop-up at the bottom right of the
// main window that shows the real-time messages of .\RTMSG.TMP (kind 2) or
// the slow-network notice (kind 3) one at a time, paged with "上一条" and
// "下一条". A message is shown as the address of its page below the web
// news address; it opens in the desktop's browser only on a click. In
// kind 3 the check box "今日不再提示" silences the notice for the rest of
// the day (Setting.ini [Parameter] Networkblocked, yyyymmdd).
//
//   auto *popup = new TQQMsgDlg(mainWindow);  // reads the file, shows 1/n
//   popup->SetMsgKind(2);
#pragma once

#include <cstdint>
#include <vector>

#include "controls/Xpbutton.h"
#include "info/RtMsgFile.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WebBrowser.h"

// The strip colour of the picture that covers what a kind does not use.
inline constexpr COLORREF kNoticeStripColour = RGB(231, 243, 248);
// The check mark's colour and its 21 pixels.
inline constexpr COLORREF kNoticeTickColour = RGB(33, 161, 33);
inline constexpr POINT kNoticeTickPixels[21] = {
    {16, 264}, {15, 265}, {16, 265}, {10, 266}, {14, 266}, {15, 266}, {16, 266},
    {10, 267}, {11, 267}, {13, 267}, {14, 267}, {15, 267}, {10, 268}, {11, 268},
    {12, 268}, {13, 268}, {14, 268}, {11, 269}, {12, 269}, {13, 269}, {12, 270}};

// The picture's file, laid into the program folder with the run tree;
// without it the form paints a plain picture of the same regions.
inline constexpr const char *kNoticePictureFile = ".\\images\\info\\notice.bmp";

class TQQMsgDlg : public TForm {
 public:
  explicit TQQMsgDlg(TComponent *AOwner);
  ~TQQMsgDlg() override;

  TImage *Image1 = nullptr;                  // the picture, 391 x 282
  TCppWebBrowser *CppWebBrowser1 = nullptr;  // the message page's address
  TXPButton *XPButton1 = nullptr;            // "下一条"
  TXPButton *XPButton2 = nullptr;            // "上一条"
  TLabel *Label1 = nullptr;                  // "%d/%d"

  void SetMsgKind(int kind);
  void ShowCurrentMessage();

  void FormCreate(TObject *Sender);
  void FormClose(TObject *Sender, TCloseAction &Action);
  void XPButton1Click(TObject *Sender);
  void XPButton2Click(TObject *Sender);
  // A click or double click on the picture, where the cursor is.
  void Image1Click(TObject *Sender);
  // The same at a client point.
  void ClickAt(POINT point);
  void WndProc(TMessage &Message) override;

  int Kind() const { return kind_; }
  int CurrentIndex() const { return current_; }
  size_t MessageCount() const { return messages_.size(); }
  bool Silenced() const { return silenced_; }

 private:
  void BuildComponents();
  void LoadPicture();
  void FillPicture(const RECT &rect, COLORREF colour);
  void DrawTick(bool ticked);
  void PlacePagingLabel();

  std::vector<RtMsgRecord> messages_;
  int32_t current_ = -1;
  int32_t kind_ = 0;
  bool silenced_ = false;
  int32_t networkBlocked_ = 0;
};

// Today's local date as year × 10000 + month × 100 + day.
int32_t TodayAsNumber();
