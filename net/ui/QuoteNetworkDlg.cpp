/*
 * Builds the network settings form in code, fills it from the stored server list, speeds and proxy
 * settings, and keeps the list box and servers_ in step: line i shows servers_[i], and the list
 * box count is the number of live entries. Add and delete shift servers_ and report the shift to
 * measure_. Results of a running measurement arrive as kMsgSpeedTestResult messages through
 * Dispatch, so they still land on the server they were measured for. OK writes the list and the
 * proxy settings. DoHide then stops any measurement, records the selection and saves the speeds,
 * but only for mrOk.
 */
#include "net/ui/QuoteNetworkDlg.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "net/ui/Form_AddSrv.h"
#include "net/ui/SpeedList.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/PlaceControl.h"

namespace {

// Every list helper gets this style, so all lines of this dialog are formatted alike.
constexpr SpeedTextStyle kStyle = SpeedTextStyle::ServerEditor;

// A fixed buffer takes at most N - 1 characters of text.
template <size_t N>
void SetField(char (&field)[N], const std::string &text) {
  // The precision N - 1 cuts the text, and snprintf ends the field with a terminator in every
  // case; with N = 4, "abcdef" becomes "abc".
  std::snprintf(field, N, "%.*s", static_cast<int>(N - 1), text.c_str());
}

// A number typed into a field: its leading digits; 0 when there are none.
long FieldNumber(const std::string &text) { return std::strtol(text.c_str(), nullptr, 10); }

}  // namespace

// store_ is a reference, so the store has to live at least as long as the dialog.
TQuoteNetworkDlg::TQuoteNetworkDlg(TComponent *AOwner, SecretStore &store)
    : TForm(AOwner), store_(store) {
  Caption = "网络设置";
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  ClientWidth = 420;
  ClientHeight = 406;
  Color = clBtnFace;

  GroupBox1 = PlaceControl<TGroupBox>(this, this, 8, 6, 404, 198);
  GroupBox1->Caption = "服务器列表";
  ListBox1 = PlaceControl<TXPListBox>(this, GroupBox1, 10, 20, 296, 166);
  Button5 = PlaceControl<TXPButton>(this, GroupBox1, 318, 20, 76, 24);
  Button5->Caption = "添加";
  XPButton1 = PlaceControl<TXPButton>(this, GroupBox1, 318, 52, 76, 24);
  XPButton1->Caption = "修改";
  Button7 = PlaceControl<TXPButton>(this, GroupBox1, 318, 84, 76, 24);
  Button7->Caption = "删除";
  XPButton4 = PlaceControl<TXPButton>(this, GroupBox1, 318, 162, 76, 24);
  XPButton4->Caption = "测速";
  XPCheckBox1 = PlaceControl<TXPCheckBox>(this, this, 16, 210, 180, 18);
  XPCheckBox1->Caption = "使用绿色通道";

  GroupBox2 = PlaceControl<TGroupBox>(this, this, 8, 234, 404, 130);
  GroupBox2->Caption = "代理服务器";
  CheckBox3 = PlaceControl<TXPCheckBox>(this, GroupBox2, 10, 20, 140, 18);
  CheckBox3->Caption = "使用代理服务器";
  XPRadioButton2 = PlaceControl<TXPRadioButton>(this, GroupBox2, 160, 20, 64, 18);
  XPRadioButton2->Caption = "HTTP";
  XPRadioButton3 = PlaceControl<TXPRadioButton>(this, GroupBox2, 230, 20, 76, 18);
  XPRadioButton3->Caption = "SOCKS 5";
  XPRadioButton4 = PlaceControl<TXPRadioButton>(this, GroupBox2, 312, 20, 76, 18);
  XPRadioButton4->Caption = "SOCKS 4";
  Label1 = PlaceControl<TLabel>(this, GroupBox2, 10, 50, 40, 16);
  Label1->Caption = "地址";
  Edit_proxy_add = PlaceControl<TXPEdit>(this, GroupBox2, 52, 47, 200, 21);
  Edit_proxy_add->MaxLength = 253;
  Label2 = PlaceControl<TLabel>(this, GroupBox2, 264, 50, 36, 16);
  Label2->Caption = "端口";
  Edit_proxy_port = PlaceControl<TXPEdit>(this, GroupBox2, 302, 47, 60, 21);
  Edit_proxy_port->MaxLength = 5;
  CheckBox2 = PlaceControl<TXPCheckBox>(this, GroupBox2, 10, 76, 180, 18);
  CheckBox2->Caption = "代理需要身份验证";
  Label3 = PlaceControl<TLabel>(this, GroupBox2, 10, 103, 48, 16);
  Label3->Caption = "用户名";
  Edit_Proxy_user = PlaceControl<TXPEdit>(this, GroupBox2, 60, 100, 120, 21);
  Edit_Proxy_user->MaxLength = 31;
  Label4 = PlaceControl<TLabel>(this, GroupBox2, 196, 103, 36, 16);
  Label4->Caption = "密码";
  Edit_Proxy_Pass = PlaceControl<TXPEdit>(this, GroupBox2, 234, 100, 128, 21);
  Edit_Proxy_Pass->MaxLength = 31;
  Edit_Proxy_Pass->PasswordChar = '*';

  XPButton2 = PlaceControl<TXPButton>(this, this, 248, 374, 76, 24);
  XPButton2->Caption = "确定";
  XPButton2->ModalResult = mrOk;
  XPButton2->Default = true;
  XPButton3 = PlaceControl<TXPButton>(this, this, 336, 374, 76, 24);
  XPButton3->Caption = "取消";
  XPButton3->ModalResult = mrCancel;
  XPButton3->Cancel = true;

  Timer1 = new TTimer(this);
  Timer1->Enabled = false;
  // Seconds far beyond what a timer holds give the longest it holds, never
  // a wrapped short one or none.
  const uint64_t timeoutMs = static_cast<uint64_t>(SpeedTestTimeoutSeconds()) * 1000u;
  // With the fallback of 16 s this is 16000 ms; 5,000,000 s would be 5e9 ms, above UINT_MAX, so
  // the interval becomes UINT_MAX.
  Timer1->Interval = static_cast<unsigned>(std::min<uint64_t>(timeoutMs, UINT_MAX));

  // Speeds are read after the list so they attach to its entries; FillList needs both, since each
  // line shows a speed.
  LoadServerList(servers_);
  LoadServerSpeeds(servers_);
  FillList();
  bool relay = false;
  // The check box is visible only when at least one listed entry has a non-empty GC; an empty list
  // leaves it hidden.
  for (int i = 0; i < LineCount(); ++i) relay = relay || servers_[i].GC[0] != '\0';
  XPCheckBox1->Visible = relay;

  const ProxySettings proxy = LoadProxySettings(ProxyReader::Editor);
  Edit_proxy_add->Text = proxy.address;
  Edit_Proxy_user->Text = proxy.userName;
  Edit_Proxy_Pass->Text = proxy.password;
  Edit_proxy_port->Text = std::to_string(proxy.port);
  CheckBox2->Checked = proxy.certUser != 0;
  CheckBox3->Checked = proxy.useProxy != 0;
  // The inverse of the encoding in XPButton2Click: 1 is SOCKS 5, 2 is SOCKS 4, any other non-zero
  // value is HTTP (3 is what OK writes), and 0 checks no type.
  if (proxy.useProxy == 1)
    XPRadioButton3->Checked = true;
  else if (proxy.useProxy == 2)
    XPRadioButton4->Checked = true;
  else if (proxy.useProxy != 0)
    XPRadioButton2->Checked = true;
  XPCheckBox1->Checked = proxy.greenWay != 0;
  // Runs after every box is set, so the enabled states match the loaded values.
  UpdateProxyControls();

  // The handlers come last: filling the controls above fires no click.
  Button5->OnClick = [this](TObject *Sender) { Button5Click(Sender); };
  XPButton1->OnClick = [this](TObject *Sender) { XPButton1Click(Sender); };
  Button7->OnClick = [this](TObject *Sender) { Button7Click(Sender); };
  XPButton4->OnClick = [this](TObject *Sender) { XPButton4Click(Sender); };
  XPButton2->OnClick = [this](TObject *Sender) { XPButton2Click(Sender); };
  CheckBox3->OnClick = [this](TObject *Sender) { CheckBox3Click(Sender); };
  CheckBox2->OnClick = [this](TObject *Sender) { CheckBox2Click(Sender); };
  for (TXPRadioButton *type : {XPRadioButton2, XPRadioButton3, XPRadioButton4})
    type->OnClick = [this](TObject *Sender) { ProxyTypeClick(Sender); };
  Timer1->OnTimer = [this](TObject *Sender) { Timer1Timer(Sender); };

  DoCreate();
}

TQuoteNetworkDlg::~TQuoteNetworkDlg() {
  // Stop empties threads_, so the second Stop from SpeedMeasurement's destructor finds no thread
  // left.
  DoDestroy();
  measure_.Stop();
}

// The list box count, not the capacity of servers_: every handler treats entries from this index
// on as unused.
int TQuoteNetworkDlg::LineCount() const { return ListBox1->Items->Count; }

void TQuoteNetworkDlg::FillList() { FillSpeedList(ListBox1, servers_, kStyle); }

void TQuoteNetworkDlg::UpdateLine(int index) { UpdateSpeedLine(ListBox1, servers_, index, kStyle); }

void TQuoteNetworkDlg::DoShow() {
  // A stored index outside the list selects nothing; for example, 5 with three lines gives -1.
  ListBox1->ItemIndex = selIndex_ >= 0 && selIndex_ < LineCount() ? selIndex_ : -1;
  TForm::DoShow();
}

void TQuoteNetworkDlg::DoHide() {
  // The measurement stops before the selection is read, so no late result moves it; after Cancel
  // the speeds stay unsaved, and the list and proxy too, since only OK writes them.
  StopMeasurement();
  selIndex_ = ListBox1->ItemIndex;
  if (ModalResult == mrOk) SaveServerSpeeds(servers_);
  TForm::DoHide();
}

int TQuoteNetworkDlg::RunAddForm(TForm_AddSrv &form) { return form.ShowModal(); }

void TQuoteNetworkDlg::Button5Click(TObject * /*Sender*/) {
  const int count = LineCount();
  // A full list ignores the click without a message.
  if (count >= kMaxServers) return;
  int pos = ListBox1->ItemIndex;
  // The new entry goes above the selected line, or to the top when nothing is selected.
  if (pos < 0 || pos > count) pos = 0;
  std::unique_ptr<TForm_AddSrv> form(new TForm_AddSrv(this));
  if (RunAddForm(*form) != mrOk) return;
  const std::string name = form->Edit_Co->Text;
  const std::string address = form->Edit_IP->Text;
  // All fields are read before reset destroys the form.
  const long port = FieldNumber(form->Edit1->Text);
  const bool telecom = form->RadioButton1->Checked;
  form.reset();

  // The entries from pos move one place down; the last one falls off. The
  // new entry keeps the login server and the relay of the one it displaces.
  for (int i = kMaxServers - 1; i > pos; --i) servers_[i] = servers_[i - 1];
  measure_.Inserted(pos);
  ServerEntry &entry = servers_[pos];
  SetField(entry.company, name);
  SetField(entry.svraddr, address);
  entry.svrport = static_cast<uint16_t>(port);
  entry.network = telecom ? kNetworkTelecom : kNetworkNetcom;
  // The new server is not part of a running measurement, so it shows as untested.
  entry.speed = kSpeedUntested;
  // The line goes in at the same pos, so line i still matches servers_[i].
  ListBox1->Items->Insert(pos, entry.company);
  ListBox1->ItemIndex = pos;
}

void TQuoteNetworkDlg::XPButton1Click(TObject * /*Sender*/) {
  const int sel = ListBox1->ItemIndex;
  if (sel < 0 || sel >= LineCount()) return;
  ServerEntry &entry = servers_[sel];
  std::unique_ptr<TForm_AddSrv> form(new TForm_AddSrv(this));
  form->Caption = "修改服务器";
  form->Edit_Co->Text = std::string(entry.company);
  form->Edit_IP->Text = std::string(entry.svraddr);
  form->Edit1->Text = std::to_string(entry.svrport);
  // Only the Netcom case sets a button; otherwise the form keeps its own default.
  if (entry.network == kNetworkNetcom) form->RadioButton2->Checked = true;
  if (RunAddForm(*form) != mrOk) return;
  // A copy of the old values, so the address and port can be compared after the fields are
  // overwritten.
  const ServerEntry before = entry;
  SetField(entry.company, form->Edit_Co->Text);
  SetField(entry.svraddr, form->Edit_IP->Text);
  entry.svrport = static_cast<uint16_t>(FieldNumber(form->Edit1->Text));
  entry.network = form->RadioButton1->Checked ? kNetworkTelecom : kNetworkNetcom;
  // A time still on its way was measured at the old address: it is not this
  // server's, so the server counts as untested.
  const bool moved = std::strcmp(before.svraddr, entry.svraddr) != 0 ||
                     before.svrport != entry.svrport;
  // Forget is asked only when the address or port changed; if no result was pending, the stored
  // speed is left as it is.
  if (moved && measure_.Forget(sel)) entry.speed = kSpeedUntested;
  // Rewrites the line from the edited entry without moving the selection.
  UpdateLine(sel);
}

void TQuoteNetworkDlg::Button7Click(TObject * /*Sender*/) {
  const int sel = ListBox1->ItemIndex;
  if (sel < 0 || sel >= LineCount()) return;
  if (MessageBoxA(Handle, "删除选中的服务器？  ", "提示", MB_ICONQUESTION | MB_YESNO | MB_TOPMOST) ==
      IDNO)
    return;
  // Later entries move up one place, and the freed last slot becomes an empty entry.
  for (int i = sel; i < kMaxServers - 1; ++i) servers_[i] = servers_[i + 1];
  servers_[kMaxServers - 1] = ServerEntry{};
  // A pending result for the deleted line is still counted but stored nowhere, and later lines
  // shift up.
  measure_.Removed(sel);
  ListBox1->Items->Delete(sel);
  const int left = LineCount();
  if (left > 0) ListBox1->ItemIndex = sel < left ? sel : 0;
}

void TQuoteNetworkDlg::XPButton4Click(TObject * /*Sender*/) {
  StopMeasurement();
  // Results still on their way: the button served as "停止".
  if (measure_.Outstanding() > 0) return;
  // Stop leaves Outstanding above 0 until each stopped thread has posted its result, so clicks in
  // that gap only stop; once everything has arrived, a click starts a fresh measurement.
  StartMeasurement();
}

void TQuoteNetworkDlg::XPButton2Click(TObject * /*Sender*/) {
  // The list goes to disk here; the speeds follow in DoHide, because this button's modal result is
  // mrOk.
  SaveServerList(servers_);
  // Value-initialized, so with the proxy off only greenWay is set: type 0, empty address, user and
  // password, and port 0 are saved, and the typed values are dropped.
  ProxySettings proxy{};
  proxy.greenWay = XPCheckBox1->Checked ? 1 : 0;
  if (CheckBox3->Checked) {
    // HTTP is the fallback, so the value is 3 even when no type is checked.
    proxy.useProxy = XPRadioButton3->Checked ? 1 : XPRadioButton4->Checked ? 2 : 3;
    proxy.address = Edit_proxy_add->Text;
    proxy.userName = Edit_Proxy_user->Text;
    proxy.password = Edit_Proxy_Pass->Text;
    proxy.port = static_cast<int32_t>(FieldNumber(Edit_proxy_port->Text));
    proxy.certUser = CheckBox2->Checked ? 1 : 0;
  }
  SaveProxySettings(store_, proxy);
}

void TQuoteNetworkDlg::CheckBox3Click(TObject * /*Sender*/) {
  // Turning the proxy on with no type chosen selects HTTP, so one type is always checked while it
  // is on.
  if (CheckBox3->Checked && !XPRadioButton2->Checked && !XPRadioButton3->Checked &&
      !XPRadioButton4->Checked)
    XPRadioButton2->Checked = true;
  UpdateProxyControls();
}

void TQuoteNetworkDlg::CheckBox2Click(TObject * /*Sender*/) { UpdateProxyControls(); }

void TQuoteNetworkDlg::ProxyTypeClick(TObject *Sender) {
  // Choosing SOCKS 4 unticks authentication; UpdateProxyControls then disables that box.
  if (Sender == XPRadioButton4 && XPRadioButton4->Checked) CheckBox2->Checked = false;
  UpdateProxyControls();
}

void TQuoteNetworkDlg::UpdateProxyControls() {
  const bool on = CheckBox3->Checked;
  for (TControl *c : std::initializer_list<TControl *>{Edit_proxy_add, Edit_proxy_port,
                                                        XPRadioButton2, XPRadioButton3,
                                                        XPRadioButton4})
    c->Enabled = on;
  // Authentication can be ticked only with the proxy on and a type other than SOCKS 4.
  CheckBox2->Enabled = on && !XPRadioButton4->Checked;
  // User and password need the box both enabled and ticked; turning the proxy off disables them
  // even if CheckBox2 stays ticked.
  const bool auth = CheckBox2->Enabled && CheckBox2->Checked;
  Edit_Proxy_user->Enabled = auth;
  Edit_Proxy_Pass->Enabled = auth;
}

// The time-out: StopMeasurement also disables the timer, so it fires once per measurement.
void TQuoteNetworkDlg::Timer1Timer(TObject * /*Sender*/) { StopMeasurement(); }

void TQuoteNetworkDlg::StartMeasurement() {
  const int count = LineCount();
  // Start sets the first count entries to testing before UpdateLine, so each line shows that
  // state; the current selection is the fastest until a result beats 2000 ms.
  measure_.Start(Handle, servers_, count, ListBox1->ItemIndex);
  for (int i = 0; i < count; ++i) UpdateLine(i);
  // An empty list starts no timer and keeps the button caption.
  if (count == 0) return;
  XPButton4->Caption = "停止";
  Timer1->Enabled = true;
}

void TQuoteNetworkDlg::StopMeasurement() {
  Timer1->Enabled = false;
  measure_.Stop();
  XPButton4->Caption = "测速";
}

// TakeResult stores the speed in servers_ and ShowSpeedOutcome redraws that line; a message
// arriving with nothing outstanding comes back finished, so StopMeasurement just runs again.
void TQuoteNetworkDlg::OnSpeedResult(WPARAM ms, LPARAM index) {
  const SpeedMeasurement::Outcome outcome = measure_.TakeResult(servers_, ms, index);
  ShowSpeedOutcome(ListBox1, servers_, outcome, kStyle);
  // The last result may be that of a server deleted meanwhile.
  if (outcome.finished) StopMeasurement();
}

void TQuoteNetworkDlg::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  // The result message is handled here, before the form's own dispatch, and marked handled with 0.
  if (m.Msg == kMsgSpeedTestResult) {
    OnSpeedResult(m.WParam, m.LParam);
    m.Result = 0;
    return;
  }
  TForm::Dispatch(Message);
}
