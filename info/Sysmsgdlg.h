// TSysMsgDlg: the stay-on-top window of the longer texts. Its mode, given
// at creation, picks the content:
//   'a'  the current system message: the page of .\SYSMSG.TMP's first
//        record below the web news address, shown as an address (the mode
//        becomes '0' when there is none to show);
//   'u'  the welcome or update notice of .\update.txt;
//   'd'  the trading advertisement of .\tradead.txt;
//   else the disclaimer of .\notice.txt, closed only with "确定".
// The texts are plain code page 936; a first line "URL:<address>" of the
// 'u' and 'd' texts is the text's link ("查看") and is not shown. Links in
// the texts and "查看" open through the safe opener; nothing is fetched.
#pragma once

#include <string>

#include "controls/Xpbutton.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WebBrowser.h"

// A text's link line split off: when the text's first line is longer than
// 3 characters and begins with "URL:", *link gets the rest of it (at most
// 511 bytes) and the text after that line is returned; otherwise the text
// is returned whole and *link is empty.
std::string SplitLinkLine(const std::string &text, std::string *link);

class TSysMsgDlg : public TForm {
 public:
  TSysMsgDlg(TComponent *AOwner, char mode);
  ~TSysMsgDlg() override;

  TRichEdit *RichEdit1 = nullptr;        // the text (read only)
  TCppWebBrowser *CppWebBrowser1 = nullptr;  // the system message's address
  TButton *Button1 = nullptr;            // "关闭" ("确定" for the disclaimer)
  TXPButton *XPButton2 = nullptr;        // "查看", shown with a link

  char Mode() const { return mode_; }
  const char *LinkAddress() const { return link_; }

  void XPButton2Click(TObject *Sender);
  void Button1Click(TObject *Sender);
  void FormCloseQuery(TObject *Sender, bool &CanClose);
  void WndProc(TMessage &Message) override;

  // Places the address of the current system message in the browser; false
  // (and nothing shown) without SYSMSG.TMP, a page path or a web news
  // address.
  bool ShowSystemMessage();

 private:
  void BuildComponents();
  void LoadText(const char *file, bool withLink);
  void LoadDisclaimer();
  void OnLinkNotice(const ENLINK &link);

  char mode_ = 'c';
  char link_[512] = {};
};
