/*
 * Runs a speed measurement of all listed servers as soon as the form shows, and disables both
 * buttons until it ends. Timer1 ticks each second, and the remaining seconds show on the OK
 * button; results arrive through Dispatch and go through the shared SpeedMeasurement and SpeedList
 * helpers. Each result redraws its line and may select it as the fastest. Reaching zero or
 * receiving the last result stops the run and restores the buttons. Only OK saves the measured
 * speeds, in DoHide.
 */
#include "net/ui/SrvSpdTestDlg.h"

#include <cstdio>

#include "net/ui/SpeedList.h"
#include "platform/vcl/PlaceControl.h"

namespace {

constexpr SpeedTextStyle kStyle = SpeedTextStyle::SpeedTest;

}  // namespace

TSrvSpdTestDlg::TSrvSpdTestDlg(TComponent *AOwner) : TForm(AOwner) {
  Caption = "服务器测速";
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  ClientWidth = 360;
  ClientHeight = 262;
  Color = clBtnFace;

  ListBox1 = PlaceControl<TXPListBox>(this, this, 8, 8, 344, 206);
  XPButton2 = PlaceControl<TXPButton>(this, this, 8, 226, 96, 26);
  XPButton2->Caption = "开始测速";
  XPButton1 = PlaceControl<TXPButton>(this, this, 256, 226, 96, 26);
  XPButton1->Caption = "确定";
  XPButton1->ModalResult = mrOk;
  XPButton1->Default = true;

  Timer1 = new TTimer(this);
  Timer1->Enabled = false;
  // One tick per second, so the countdown works in seconds.
  Timer1->Interval = 1000;

  LoadServerList(servers_);
  LoadServerSpeeds(servers_);
  FillSpeedList(ListBox1, servers_, kStyle);

  XPButton2->OnClick = [this](TObject *Sender) { XPButton2Click(Sender); };
  Timer1->OnTimer = [this](TObject *Sender) { Timer1Timer(Sender); };
  DoCreate();
}

TSrvSpdTestDlg::~TSrvSpdTestDlg() {
  DoDestroy();
  measure_.Stop();
}

int TSrvSpdTestDlg::LineCount() const { return ListBox1->Items->Count; }

void TSrvSpdTestDlg::UpdateLine(int index) { UpdateSpeedLine(ListBox1, servers_, index, kStyle); }

void TSrvSpdTestDlg::DoShow() {
  ListBox1->ItemIndex = selIndex_ >= 0 && selIndex_ < LineCount() ? selIndex_ : -1;
  TForm::DoShow();
  // Measurement starts right after the form shows, with the preselected line as the first fastest.
  XPButton2Click(XPButton2);
}

void TSrvSpdTestDlg::DoHide() {
  StopMeasurement();
  selIndex_ = ListBox1->ItemIndex;
  if (ModalResult == mrOk) SaveServerSpeeds(servers_);
  TForm::DoHide();
}

void TSrvSpdTestDlg::XPButton2Click(TObject * /*Sender*/) {
  StopMeasurement();
  // After a stop, results still outstanding block a restart until they have all arrived.
  if (measure_.Outstanding() > 0) return;
  StartMeasurement();
}

void TSrvSpdTestDlg::Timer1Timer(TObject * /*Sender*/) {
  // With 16 s the button shows 确定(16), then 15 down to 1 on the first fifteen ticks; the sixteenth
  // tick reaches 0 and stops the run.
  --countdown_;
  if (countdown_ > 0) {
    char caption[32];
    std::snprintf(caption, sizeof caption, "确定(%d)", countdown_);
    XPButton1->Caption = caption;
    return;
  }
  StopMeasurement();
}

void TSrvSpdTestDlg::StartMeasurement() {
  const int count = LineCount();
  measure_.Start(Handle, servers_, count, ListBox1->ItemIndex);
  for (int i = 0; i < count; ++i) UpdateLine(i);
  if (count == 0) return;
  // Both buttons stay disabled while the run lasts, so OK cannot close the form mid-measurement.
  XPButton2->Enabled = false;
  countdown_ = SpeedTestTimeoutSeconds();
  char caption[32];
  std::snprintf(caption, sizeof caption, "确定(%d)", countdown_);
  XPButton1->Caption = caption;
  XPButton1->Enabled = false;
  Timer1->Enabled = true;
}

void TSrvSpdTestDlg::StopMeasurement() {
  Timer1->Enabled = false;
  measure_.Stop();
  // Zero marks that no countdown is running; StopMeasurement also runs when a run ends early.
  countdown_ = 0;
  XPButton1->Caption = "确定";
  XPButton1->Enabled = true;
  XPButton2->Enabled = true;
}

void TSrvSpdTestDlg::OnSpeedResult(WPARAM ms, LPARAM index) {
  const SpeedMeasurement::Outcome outcome = measure_.TakeResult(servers_, ms, index);
  ShowSpeedOutcome(ListBox1, servers_, outcome, kStyle);
  if (outcome.finished) StopMeasurement();
}

void TSrvSpdTestDlg::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  if (m.Msg == kMsgSpeedTestResult) {
    OnSpeedResult(m.WParam, m.LParam);
    m.Result = 0;
    return;
  }
  TForm::Dispatch(Message);
}
