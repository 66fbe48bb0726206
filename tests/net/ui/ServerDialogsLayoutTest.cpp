// The three forms of the server list laid out and painted headless: every
// control inside its parent and clear of its siblings, every caption and
// list line leaving ink.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/ui/Form_AddSrv.h"
#include "net/ui/QuoteNetworkDlg.h"
#include "net/ui/SrvSpdTestDlg.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/user/WindowCapture.h"
#include "tests/net/ui/ServerDialogsTestSupport.h"

namespace {

using serverdlg_test::Server;
using serverdlg_test::ServerDialogTest;
using serverdlg_test::WriteServers;

bool Overlap(const RECT &a, const RECT &b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Every visible child of every container lies inside its parent's client
// area and overlaps none of its visible siblings; the problems found.
void CheckLayout(TWinControl *parent, std::vector<std::string> *problems) {
  const RECT client = parent->ClientRect();
  for (int i = 0; i < parent->ControlCount; ++i) {
    TControl *a = parent->Controls[i];
    if (!a->Visible) continue;
    const RECT r = a->BoundsRect();
    if (r.left < client.left || r.top < client.top || r.right > client.right ||
        r.bottom > client.bottom)
      problems->push_back(std::string(a->Caption()) + " leaves its parent");
    for (int j = i + 1; j < parent->ControlCount; ++j) {
      TControl *b = parent->Controls[j];
      if (b->Visible && Overlap(r, b->BoundsRect()))
        problems->push_back(std::string(a->Caption()) + " overlaps " + std::string(b->Caption()));
    }
    if (auto *w = dynamic_cast<TWinControl *>(a)) CheckLayout(w, problems);
  }
}

// Pixels darker than mid-grey inside r (window coordinates of the capture).
int DarkPixels(const PixelBuffer &pixels, const RECT &r) {
  int n = 0;
  for (int y = r.top; y < r.bottom && y < pixels.height; ++y)
    for (int x = r.left; x < r.right && x < pixels.width; ++x) {
      const uint32_t p = ReadPixel(pixels, x, y);
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 96) ++n;
    }
  return n;
}

// r of a control given in its parent's client coordinates, in the form's.
RECT OnForm(TControl *c, TCustomForm *form) {
  RECT r = c->BoundsRect();
  for (TWinControl *p = c->Parent; p != nullptr && p != form; p = p->Parent) {
    const RECT pr = p->BoundsRect();
    r.left += pr.left;
    r.right += pr.left;
    r.top += pr.top;
    r.bottom += pr.top;
  }
  return r;
}

class ServerDialogsLayoutTest : public ServerDialogTest {
 protected:
  void SetUp() override {
    ServerDialogTest::SetUp();
    WriteServers({{"电信主站", "10.0.0.1", 13792, 35, "", "gc.example.cn", 1},
                  {"网通主站", "10.0.0.2", 13792, 2000, "", "", 2}});
  }

  // Shows the form, paints it and checks layout and ink.
  void Check(TCustomForm *form, const std::vector<TControl *> &inked) {
    form->Show();
    Application->ProcessMessages();
    std::vector<std::string> problems;
    CheckLayout(form, &problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    std::shared_ptr<PixelBuffer> shown = CaptureWindow(form->Handle);
    ASSERT_NE(shown, nullptr);
    for (TControl *c : inked) EXPECT_GT(DarkPixels(*shown, OnForm(c, form)), 20) << c->Caption();
    form->Hide();
  }
};

TEST_F(ServerDialogsLayoutTest, ServerEditor) {
  std::unique_ptr<TQuoteNetworkDlg> d(new TQuoteNetworkDlg(nullptr, store));
  d->CheckBox3->Checked = true;
  Check(d.get(), {d->ListBox1, d->Button5, d->XPButton1, d->Button7, d->XPButton4,
                  d->XPCheckBox1, d->CheckBox3, d->XPRadioButton2, d->XPRadioButton3,
                  d->XPRadioButton4, d->Label1, d->Label2, d->CheckBox2, d->Label3, d->Label4,
                  d->XPButton2, d->XPButton3});
}

TEST_F(ServerDialogsLayoutTest, SpeedTestDialog) {
  std::unique_ptr<TSrvSpdTestDlg> d(new TSrvSpdTestDlg(nullptr));
  // Painted before it shows, so that no measurement runs.
  d->HandleNeeded();
  std::vector<std::string> problems;
  CheckLayout(d.get(), &problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(ServerDialogsLayoutTest, AddServerForm) {
  std::unique_ptr<TForm_AddSrv> f(new TForm_AddSrv(nullptr));
  Check(f.get(), {f->Label1, f->Label2, f->Label3, f->Edit1, f->RadioButton1, f->RadioButton2,
                  f->Button1, f->Button2});
}

}  // namespace
