// The browser area: it shows the address it was navigated to and opens
// nothing by itself; a click on its open line, or Enter while it has the
// focus (also on a form with a default button), hands the address to the
// safe opener, which still refuses what it refuses.
#include "platform/vcl/WebBrowser.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/SafeOpener.h"
#include "platform/user/Input.h"
#include "platform/user/VirtualKeys.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/ControlsTestSupport.h"

namespace {

class WebBrowserTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    SetShellOpenSink([this](const std::string &target) {
      opened.push_back(target);
      return true;
    });
    form.reset(MakeForm(400, 300));
    browser = new TCppWebBrowser(form.get());
    browser->Parent = form.get();
    browser->SetBounds(0, 40, 400, 260);
    button = new TButton(form.get());
    button->Parent = form.get();
    button->SetBounds(10, 5, 80, 25);
    button->Default = true;
    button->OnClick = [this](TObject *) { ++defaultClicks; };
    form->Show();
    Pump();
  }
  void TearDown() override {
    form.reset();
    SetShellOpenSink(nullptr);
    VclTest::TearDown();
  }

  std::unique_ptr<TForm> form;
  TCppWebBrowser *browser = nullptr;
  TButton *button = nullptr;
  std::vector<std::string> opened;
  int defaultClicks = 0;
};

TEST_F(WebBrowserTest, NavigateOnlyShowsTheAddress) {
  browser->Navigate("https://example.com/report");
  Pump();
  EXPECT_EQ(std::string(browser->LocationURL().c_str()), "https://example.com/report");
  EXPECT_TRUE(opened.empty());
  // The open line is drawn in blue somewhere inside its rectangle.
  const RECT line = browser->OpenLineRect();
  bool blue = false;
  for (int x = line.left; x < line.right && !blue; ++x)
    for (int y = line.top; y < line.bottom && !blue; ++y) blue = PixelAt(browser->Handle, x, y) == RGB(0, 0, 255);
  EXPECT_TRUE(blue);
}

TEST_F(WebBrowserTest, ClickOnTheOpenLineOrEnterOpensTheAddress) {
  browser->Navigate("https://example.com/report");
  Pump();
  Click(browser->Handle, 2, 2);  // the address line itself: nothing
  EXPECT_TRUE(opened.empty());
  const RECT line = browser->OpenLineRect();
  Click(browser->Handle, line.left + 4, (line.top + line.bottom) / 2);
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/report"});
  ASSERT_TRUE(browser->Focused());
  Key(VK_RETURN);
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(defaultClicks, 0);  // Enter stayed with the browser area
}

TEST_F(WebBrowserTest, RefusedTargetsAndAnEmptyAreaOpenNothing) {
  EXPECT_FALSE(browser->OpenInBrowser());
  for (const char *target : {"javascript:alert(1)", "file:///etc/passwd", "/bin/sh"}) {
    browser->Navigate(target);
    EXPECT_FALSE(browser->OpenInBrowser()) << target;
  }
  EXPECT_TRUE(opened.empty());
}

}  // namespace
