/*
 * Shows one of several texts, or a web page, in a stay-on-top dialog whose mode picks the content.
 * Text modes read a local file into a read-only rich edit, and may first split off a link line for
 * the view button. The system-message mode points the browser at an address built from a page path
 * and a fresh query number. The edit and the browser share one place, and the hidden one is moved
 * off the client area.
 */
#include "info/Sysmsgdlg.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

#include "core/base/SafeFiles.h"
#include "info/InfoBrowser.h"
#include "info/InfoLinks.h"
#include "info/RtMsgFile.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/PlaceControl.h"

namespace sysmsg_dlg {

constexpr const char *kSysMsgFile = ".\\SYSMSG.TMP";
constexpr const char *kUpdateFile = ".\\update.txt";
constexpr const char *kTradeAdFile = ".\\tradead.txt";
constexpr const char *kNoticeFile = ".\\notice.txt";
// The texts are notices of a few pages; a larger file is not shown.
constexpr size_t kTextFileMax = 1u << 20;
// Links as long as this or longer are refused.
constexpr LONG kLinkRangeMax = 512;
// Where the hidden one of the text and the browser goes.
constexpr int kAside = 800;
constexpr int kTextLeft = 8;

// The "?temp=" numbers: each showing asks for the page anew, so two
// showings never name the same address.
int NextTempNumber() {
  // Seeded once from the clock; values run from 0 to 32767, and a draw equal to the previous one
  // is drawn again, so two calls in a row differ.
  static std::minstd_rand generator(static_cast<unsigned>(std::time(nullptr)));
  static int last = -1;
  int number;
  do {
    number = static_cast<int>(generator() % 32768u);
  } while (number == last);
  last = number;
  return number;
}

}  // namespace sysmsg_dlg

std::string SplitLinkLine(const std::string &text, std::string *link) {
  link->clear();
  const size_t end = text.find_first_of("\r\n");
  const size_t firstLength = end == std::string::npos ? text.size() : end;
  // A bare "URL:" first line passes and gives an empty link.
  if (firstLength <= 3 || text.compare(0, 4, "URL:") != 0) return text;
  *link = text.substr(4, std::min<size_t>(firstLength - 4, 511));
  // For example, "URL:a\r\nBody" sets the link to "a" and returns "Body"; a text that is only the
  // link line returns empty.
  if (end == std::string::npos) return {};
  size_t next = end + 1;
  // A CR LF pair counts as one line break.
  if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
  return text.substr(next);
}

TSysMsgDlg::TSysMsgDlg(TComponent *AOwner, char mode) : TForm(AOwner) {
  using namespace sysmsg_dlg;
  BuildComponents();
  mode_ = mode;
  link_[0] = '\0';
  RichEdit1->Left = kTextLeft;
  CppWebBrowser1->Left = kAside;
  XPButton2->OnClick = [this](TObject *sender) { XPButton2Click(sender); };
  Button1->OnClick = [this](TObject *sender) { Button1Click(sender); };
  OnCloseQuery = [this](TObject *sender, bool &canClose) { FormCloseQuery(sender, canClose); };
  switch (mode) {
    case 'a':
      mode_ = '0';
      // Mode 'a' stays 'a' only when a page was placed; otherwise it becomes '0'.
      if (ShowSystemMessage()) mode_ = 'a';
      break;
    case 'u': LoadText(kUpdateFile, true); break;
    case 'd': LoadText(kTradeAdFile, true); break;
    default: LoadDisclaimer(); break;
  }
  DoCreate();
}

TSysMsgDlg::~TSysMsgDlg() { DoDestroy(); }

void TSysMsgDlg::BuildComponents() {
  Name = "SysMsgDlg";
  BorderStyle = bsDialog;
  FormStyle = fsStayOnTop;
  Position = poScreenCenter;
  ClientWidth = 512;
  ClientHeight = 356;
  Font->Name = "宋体";
  Font->Height = -12;
  RichEdit1 = PlaceNamed<TRichEdit>(this, this, "RichEdit1", 8, 9, 496, 312);
  RichEdit1->ReadOnly = true;
  RichEdit1->ScrollBars = ssVertical;
  RichEdit1->Font->Name = "宋体";
  // Addresses in the text are links; a press on one comes as WM_NOTIFY.
  SendMessageA(RichEdit1->Handle, EM_AUTOURLDETECT, TRUE, 0);
  // The current mask is read and ENM_LINK is added to it, so the events the edit already sends are
  // kept.
  const auto mask = static_cast<DWORD>(SendMessageA(RichEdit1->Handle, EM_GETEVENTMASK, 0, 0));
  SendMessageA(RichEdit1->Handle, EM_SETEVENTMASK, 0, static_cast<LPARAM>(mask | ENM_LINK));
  CppWebBrowser1 = PlaceNamed<TInfoBrowser>(this, this, "CppWebBrowser1", 8, 8, 497, 313);
  Button1 = PlaceCaptioned<TButton>(this, this, "Button1", "关闭", 429, 328, 75, 22);
  Button1->Default = true;
  Button1->Cancel = true;
  Button1->ModalResult = 1;
  XPButton2 = PlaceCaptioned<TXPButton>(this, this, "XPButton2", "查看", 346, 328, 75, 22);
  XPButton2->Visible = false;
}

void TSysMsgDlg::LoadText(const char *file, bool withLink) {
  std::vector<uint8_t> bytes;
  if (ReadFileWhole(file, sysmsg_dlg::kTextFileMax, &bytes) != WholeFileRead::kRead) return;
  std::string text(bytes.begin(), bytes.end());
  if (withLink) {
    std::string link;
    text = SplitLinkLine(text, &link);
    // SplitLinkLine caps the link at 511 bytes, so together with the NUL it fits link_'s 512.
    std::memcpy(link_, link.data(), link.size());
    link_[link.size()] = '\0';
    // A file that cannot be read changes neither the link nor the text.
    XPButton2->Visible = link_[0] != '\0';
  }
  RichEdit1->Text = text;
}

void TSysMsgDlg::LoadDisclaimer() {
  LoadText(sysmsg_dlg::kNoticeFile, false);
  // The disclaimer is closed with "确定" only.
  BorderIcons = TBorderIcons{};
  Button1->Cancel = false;
  Button1->Caption = "确定";
}

bool TSysMsgDlg::ShowSystemMessage() {
  using namespace sysmsg_dlg;
  std::string page;
  if (!ReadFirstPagePath(kSysMsgFile, &page)) return false;
  // Once the file yields a record, the browser takes the text's place even if no address follows,
  // leaving an empty browser.
  RichEdit1->Left = kAside;
  CppWebBrowser1->Left = kTextLeft;
  if (page.empty()) return false;
  const std::string base = ReadWebNewsAddress();
  if (base.empty()) return false;
  char suffix[24];
  // For example "?temp=1234"; the longest, "?temp=32767", needs 12 of the 24 bytes.
  std::snprintf(suffix, sizeof suffix, "?temp=%d", NextTempNumber());
  CppWebBrowser1->Navigate(ComposeMessageAddress(base, page, suffix));
  return true;
}

void TSysMsgDlg::XPButton2Click(TObject *) {
  if (link_[0] == '\0') return;
  OpenInfoLink(Handle, link_);
}

void TSysMsgDlg::Button1Click(TObject *) { Close(); }

// The update notice, once dismissed, gives way to the current system
// message; the next close closes the window.
void TSysMsgDlg::FormCloseQuery(TObject *, bool &CanClose) {
  if (mode_ != 'u') {
    CanClose = true;
    return;
  }
  // The mode leaves 'u' whatever ShowSystemMessage returns, so the next close goes through.
  mode_ = 'a';
  link_[0] = '\0';
  XPButton2->Visible = false;
  Caption = "系统消息";
  if (ShowSystemMessage()) mode_ = '0';
  // Keeps the window open, now showing the system message instead of the notice.
  CanClose = false;
}

void TSysMsgDlg::WndProc(TMessage &Message) {
  if (Message.Msg == WM_NOTIFY && Message.LParam != 0) {
    const auto *link = reinterpret_cast<const ENLINK *>(Message.LParam);
    // Other notifications go on to the form's normal handling.
    if (link->nmhdr.code == EN_LINK && link->nmhdr.hwndFrom == RichEdit1->Handle) {
      OnLinkNotice(*link);
      Message.Result = 1;  // the edit does nothing more with the mouse message
      return;
    }
  }
  TForm::WndProc(Message);
}

void TSysMsgDlg::OnLinkNotice(const ENLINK &link) {
  // Only a left button press opens a link; other mouse messages over it are ignored.
  if (link.msg != WM_LBUTTONDOWN) return;
  const LONG length = link.chrg.cpMax - link.chrg.cpMin;
  if (length < 0) return;
  // A range of up to 511 characters fits text with its NUL; for example, cpMin 10 and cpMax 30
  // give 20 characters.
  if (length >= sysmsg_dlg::kLinkRangeMax) {
    MessageBoxA(Handle, "链接地址太长。  ", "错误", MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  char text[sysmsg_dlg::kLinkRangeMax] = {};
  TEXTRANGEA range{link.chrg, text};
  SendMessageA(RichEdit1->Handle, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
  OpenInfoLink(Handle, text);
}
