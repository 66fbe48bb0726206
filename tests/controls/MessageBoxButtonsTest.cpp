// The control set's buttons in message boxes: the boxes get TXPButton
// windows, whose default face follows the focus, whose clicks and space bar
// answer the box, and which go with the box.
#include "controls/MessageBoxButtons.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/user/MessageBoxLayout.h"
#include "platform/user/WindowCapture.h"
#include "platform/vcl/Forms.h"
#include "tests/platform/user/MessageBoxScript.h"

namespace message_box_buttons_test {

namespace {

using boxscript::Button;
using boxscript::Key;

class MessageBoxButtonsTest : public ::testing::Test {
 protected:
  // Each test installs the set's message-box buttons and uninstalls them in teardown, which also
  // clears simulated input and drains messages.
  void SetUp() override { InstallXPMessageBoxButtons(); }
  void TearDown() override {
    UninstallXPMessageBoxButtons();
    ResetSimulatedInput();
    Application->ProcessMessages();
  }
};

// Looks up the box's button window by its id, then the control object behind that window; the cast
// gives null when the object is not a TMessageBoxButton.
TMessageBoxButton *XPButton(HWND box, int id) { return dynamic_cast<TMessageBoxButton *>(FindControl(Button(box, id))); }

TEST_F(MessageBoxButtonsTest, TheBoxGetsTheSetsButtonsAndTheDefaultFaceFollowsTheFocus) {
  std::vector<bool> defaults;
  bool allXP = false;
  std::vector<char> captions;
  // Runs as one step of the box script, recording the three Default flags in order and whether the
  // Yes caption matched.
  auto look = [&](HWND box) {
    TMessageBoxButton *yes = XPButton(box, IDYES), *no = XPButton(box, IDNO), *cancel = XPButton(box, IDCANCEL);
    allXP = yes != nullptr && no != nullptr && cancel != nullptr;
    if (!allXP) return;
    defaults.insert(defaults.end(), {yes->Default, no->Default, cancel->Default});
    captions.push_back(AnsiString(yes->Caption) == "是(&Y)");
  };
  // MB_DEFBUTTON2 makes No the default at first, so the first look records false, true, false; Tab
  // moves focus to Cancel and the second look records false, false, true.
  const int answer = boxscript::Run(nullptr, "是否保存修改？", "确认", MB_YESNOCANCEL | MB_DEFBUTTON2,
                                    {look, Key(VK_TAB), look, Key(VK_SPACE)});
  EXPECT_TRUE(allXP);
  EXPECT_EQ(defaults, (std::vector<bool>{false, true, false, false, false, true}));
  EXPECT_EQ(captions, (std::vector<char>{true, true}));
  // The space bar pressed the focused button, Cancel.
  EXPECT_EQ(answer, IDCANCEL);
}

TEST_F(MessageBoxButtonsTest, AClickOnASetsButtonAnswersAndItIsDrawnWithItsBorder) {
  std::shared_ptr<PixelBuffer> shot;
  const int answer = boxscript::Run(nullptr, "连接失败。", "错误", MB_RETRYCANCEL | MB_ICONERROR, {
                                        [&](HWND box) {
                                          // The box is painted before capture so the buttons
                                          // appear in the shot.
                                          UpdateWindow(box);
                                          shot = CaptureWindow(box);
                                        },
                                        [](HWND box) {
                                          HWND retry = Button(box, IDRETRY);
                                          // A press and release at (10, 10) inside Retry, sent
                                          // straight to its window.
                                          SimulateMouseButton(retry, WM_LBUTTONDOWN, 10, 10);
                                          SimulateMouseButton(retry, WM_LBUTTONUP, 10, 10);
                                        }});
  EXPECT_EQ(answer, IDRETRY);
  ASSERT_NE(shot, nullptr);
  // The layout is computed again from the same text, caption, flags and width to find where each
  // button lies in the captured shot.
  const MessageBoxLayout l = LayoutMessageBox("连接失败。", "错误", MB_RETRYCANCEL | MB_ICONERROR, MessageBoxMaxTextWidth());
  for (const RECT &b : l.buttons) {
    // Reads one pixel in from the button's left edge at mid height, with the top byte masked off
    // so only the colour is compared.
    const uint32_t edge = ReadPixel(*shot, b.left + 1, (b.top + b.bottom) / 2) & 0xFFFFFF;
    EXPECT_EQ(edge, 0x003C74u);  // the set's dark blue border, RGB(0, 60, 116)
  }
}

TEST_F(MessageBoxButtonsTest, TheButtonsGoWithTheBoxEvenWhenItsOwnerWentFirst) {
  TForm *form = new TForm(nullptr);
  form->SetBounds(100, 100, 400, 300);
  form->Show();
  Application->ProcessMessages();
  HWND kept = nullptr;
  const int answer = boxscript::Run(form->Handle, "文字", "提示", MB_YESNO, {[&](HWND box) {
                                       kept = Button(box, IDYES);
                                       // The owner form is freed while its box is still open; the
                                       // box is then expected to answer IDNO, and its Yes button
                                       // must be gone both as a window and in the FindControl
                                       // lookup.
                                       delete form;
                                     }});
  EXPECT_EQ(answer, IDNO);
  EXPECT_FALSE(IsWindow(kept));
  EXPECT_EQ(FindControl(kept), nullptr);
  // A box after it works as before.
  EXPECT_EQ(boxscript::Run(nullptr, "文字", "提示", MB_OK, {Key(VK_RETURN)}), IDOK);
}

}  // namespace

}  // namespace message_box_buttons_test
