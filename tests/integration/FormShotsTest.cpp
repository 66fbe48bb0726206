// The login panel, the server editor, the password dialog, the date picker
// and the message box that ends a login shown for real through SDL under
// Xvfb by the capture program, in a program tree with a few servers. The
// captures are kept as artifacts of the run: $ZK_ARTIFACT_DIR/{login-panel,
// server-editor,password-dialog,date-picker,message-box}.png, or
// <build>/artifacts/. Checked: the panel's one-pixel frame, the flat frames
// of the fields, areas that are not blank, the password dialog and the date
// picker pixel for pixel as painted headless, and the message box's text
// pixel for pixel as DrawText draws it, with its icon and the control set's
// button.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net/ui/ChangeDiag.h"
#include "net/ui/ClientRight.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/PngFile.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/Profile.h"
#include "platform/user/MessageBoxLayout.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/user/WindowCapture.h"
#include "platform/vcl/Forms.h"
#include "tests/platform/display/XvfbRun.h"
#include "tests/support/MissingPeer.h"
#include "tests/support/ProgramTree.h"
#include "tools/formshots/FormShots.h"
#include "tools/skinmaker/SkinWriter.h"
#include "trend/Datepicker/Datepicker.h"
#include "TestPaths.h"

namespace form_shots_test {

namespace {

namespace fs = std::filesystem;

// The colour of a buffer pixel as a COLORREF (buffers hold 0x00RRGGBB).
COLORREF ColorAt(const PixelBuffer &pixels, int x, int y) {
  const uint32_t p = ReadPixel(pixels, x, y) & 0xFFFFFF;
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Distinct colours inside r.
size_t ColoursIn(const PixelBuffer &pixels, const RECT &r) {
  std::set<uint32_t> seen;
  for (int y = r.top; y < r.bottom && y < pixels.height; ++y)
    for (int x = r.left; x < r.right && x < pixels.width; ++x) seen.insert(ReadPixel(pixels, x, y) & 0xFFFFFF);
  return seen.size();
}

// Pixels of colour c inside the whole buffer.
long CountColour(const PixelBuffer &pixels, COLORREF c) {
  long n = 0;
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x) n += ColorAt(pixels, x, y) == c;
  return n;
}

fs::path SelfFolder() {
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  return n > 0 ? fs::path(std::string(self, static_cast<size_t>(n))).parent_path() : fs::path();
}

// The capture program: given by the build, else beside the tests' folder.
fs::path FormShotsProgram() {
#ifdef ZK_FORMSHOTS
  return fs::path(ZK_FORMSHOTS);
#else
  return SelfFolder().parent_path() / "tools" / "formshots" / "zk_formshots";
#endif
}

fs::path ArtifactDir() {
  if (const char *dir = std::getenv("ZK_ARTIFACT_DIR"); dir != nullptr && *dir != '\0') return fs::path(dir);
  // The test program lies in <build>/tests/.
  return SelfFolder().parent_path() / "artifacts";
}

constexpr COLORREF kFlatFrame = RGB(127, 157, 185);

// Pixels of `shot` inside r (r's size) that differ from the message text
// drawn by DrawText with the box's font and colour on the face colour in a
// memory DC; *inked counts the pixels the text covers.
long TextDiffers(const PixelBuffer &shot, const RECT &r, const char *text, long *inked) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ oldBitmap = SelectObject(mem, reinterpret_cast<HGDIOBJ>(bitmap));
  HBRUSH brush = CreateSolidBrush(face);
  RECT all{0, 0, w, h};
  FillRect(mem, &all, brush);
  HGDIOBJ oldFont = SelectObject(mem, reinterpret_cast<HGDIOBJ>(MessageBoxTextFont()));
  SetBkMode(mem, TRANSPARENT);
  SetTextColor(mem, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextA(mem, text, -1, &all, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  long differ = 0;
  *inked = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const COLORREF want = GetPixel(mem, x, y);
      *inked += want != face;
      differ += ColorAt(shot, r.left + x, r.top + y) != want;
    }
  }
  SelectObject(mem, oldFont);
  SelectObject(mem, oldBitmap);
  DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return differ;
}

class FormShotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *const servers[][2] = {{"127.0.0.1", "本机行情一"}, {"127.0.0.2", "本机行情二"}, {"127.0.0.3", "本机行情三"}};
    for (int i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i);
      WritePrivateProfileStringA("RIGHT", ("svraddr" + n).c_str(), servers[i][0], ".\\server.ini");
      WritePrivateProfileStringA("RIGHT", ("company" + n).c_str(), servers[i][1], ".\\server.ini");
      WritePrivateProfileStringA("RIGHT", ("svrport" + n).c_str(), "13792", ".\\server.ini");
      WritePrivateProfileStringA("RIGHT", ("Speed" + n).c_str(), std::to_string(20 + 60 * i).c_str(),
                                 ".\\server.ini");
    }
    WritePrivateProfileStringA("SpeedTest", "AskSpeedTest", "0", ".\\server.ini");
    WritePrivateProfileStringA("SpeedTest", "LastSpeedTestData", "20991231", ".\\server.ini");
    WritePrivateProfileStringA("Server", "UserName", "trader01", "..\\..\\ZenkUser\\Server.ini");
    // The login panel's pictures, as the run tree has them.
    std::vector<skinmaker::SkinRecipe> pictures;
    std::string error;
    const std::string description = std::string(ZK_TEST_DATA) + "/../../tools/skinmaker/login.txt";
    ASSERT_TRUE(skinmaker::ParseDescription(ReadHostFile(description), &pictures, &error))
        << error;
    for (const skinmaker::SkinRecipe &p : pictures)
      ASSERT_TRUE(skinmaker::WriteSkin(p, tree_.Path("Zenk/bin"), false, nullptr, &error)) << error;
  }

  ProgramTree tree_;
};

TEST_F(FormShotsTest, TheFormsAndAMessageBoxShownThroughSdlUnderXvfb) {
  if (!OnPath("xvfb-run")) ZK_SKIP_MISSING() << "xvfb-run is not installed (scripts/deps.sh installs it)";
  const fs::path program = FormShotsProgram();
  if (!fs::exists(program)) ZK_SKIP_MISSING() << program << " is not built";
  const fs::path dir = ArtifactDir();
  fs::create_directories(dir);
  const char *const names[] = {"login-panel.png", "server-editor.png", "password-dialog.png", "message-box.png",
                               "date-picker.png"};
  const TDateTime shotDay = TMonthCalendar::Today();
  for (const char *name : names) fs::remove(dir / name);
  ASSERT_EQ(RunUnderXvfb({program.string(), dir.string()}), 0);

  // The login panel: its size, the one-pixel frame all round, and the
  // picture area and the fields side not blank.
  std::shared_ptr<PixelBuffer> panel = ReadPng((dir / names[0]).string());
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->width, kClientRightWidth);
  ASSERT_EQ(panel->height, kClientRightHeight);
  long offFrame = 0;
  for (int x = 0; x < panel->width; ++x) {
    offFrame += ColorAt(*panel, x, 0) != kClientRightFrameColor;
    offFrame += ColorAt(*panel, x, panel->height - 1) != kClientRightFrameColor;
  }
  for (int y = 0; y < panel->height; ++y) {
    offFrame += ColorAt(*panel, 0, y) != kClientRightFrameColor;
    offFrame += ColorAt(*panel, panel->width - 1, y) != kClientRightFrameColor;
  }
  EXPECT_EQ(offFrame, 0);
  EXPECT_GE(ColoursIn(*panel, {1, 1, panel->width / 2, panel->height - 1}), 2u);
  EXPECT_GE(ColoursIn(*panel, {panel->width / 2, 1, panel->width - 1, panel->height - 1}), 5u);
  EXPECT_GT(CountColour(*panel, kFlatFrame), 100);

  // The server editor: fields with the flat frame, many colours.
  std::shared_ptr<PixelBuffer> editor = ReadPng((dir / names[1]).string());
  ASSERT_NE(editor, nullptr);
  EXPECT_GT(editor->width, 200);
  EXPECT_GT(editor->height, 200);
  EXPECT_GT(CountColour(*editor, kFlatFrame), 100);
  EXPECT_GE(ColoursIn(*editor, {0, 0, editor->width, editor->height}), 8u);

  // The password dialog: as painted headless, but for the field with the
  // caret.
  std::shared_ptr<PixelBuffer> shown = ReadPng((dir / names[2]).string());
  ASSERT_NE(shown, nullptr);
  TChangeDiag dialog(nullptr);
  dialog.SetLogin("trader01", "");
  dialog.Show();
  dialog.Edit2->Text = "abcdef";
  dialog.Edit3->Text = "abcdefg";
  Application->ProcessMessages();
  std::shared_ptr<PixelBuffer> headless = CaptureWindow(dialog.Handle);
  ASSERT_NE(headless, nullptr);
  ASSERT_EQ(shown->width, headless->width);
  ASSERT_EQ(shown->height, headless->height);
  const RECT caretField = dialog.Edit2->BoundsRect();
  long differ = 0;
  for (int y = 0; y < headless->height; ++y) {
    for (int x = 0; x < headless->width; ++x) {
      if (x >= caretField.left && x < caretField.right && y >= caretField.top && y < caretField.bottom) continue;
      differ += (ReadPixel(*shown, x, y) & 0xFFFFFF) != (ReadPixel(*headless, x, y) & 0xFFFFFF);
    }
  }
  EXPECT_EQ(differ, 0);
  // The read-only name field keeps the flat frame, and its text is drawn.
  const RECT name = dialog.Edit1->BoundsRect();
  EXPECT_EQ(ColorAt(*shown, name.left, (name.top + name.bottom) / 2), kFlatFrame);
  EXPECT_EQ(ColorAt(*shown, name.right - 1, (name.top + name.bottom) / 2), kFlatFrame);
  EXPECT_GE(ColoursIn(*shown, {name.left + 2, name.top + 2, name.right - 2, name.bottom - 2}), 2u);
  dialog.Hide();
  Application->ProcessMessages();

  // The date picker: sized round its calendar, as painted headless (today
  // chosen and framed), unless the day changed while the program ran.
  std::shared_ptr<PixelBuffer> pickerShown = ReadPng((dir / names[4]).string());
  ASSERT_NE(pickerShown, nullptr);
  TDatePickerDlg picker(nullptr);
  picker.Show();
  Application->ProcessMessages();
  std::shared_ptr<PixelBuffer> pickerHeadless = CaptureWindow(picker.Handle);
  ASSERT_NE(pickerHeadless, nullptr);
  ASSERT_EQ(pickerShown->width, picker.MonthCalendar1->Width + 6);
  ASSERT_EQ(pickerShown->height, picker.MonthCalendar1->Height + 63);
  if (picker.MonthCalendar1->Date == shotDay) {
    long pickerDiffers = 0;
    for (int y = 0; y < pickerShown->height; ++y)
      for (int x = 0; x < pickerShown->width; ++x)
        pickerDiffers += (ReadPixel(*pickerShown, x, y) & 0xFFFFFF) != (ReadPixel(*pickerHeadless, x, y) & 0xFFFFFF);
    EXPECT_EQ(pickerDiffers, 0);
  }
  EXPECT_GT(CountColour(*pickerShown, RGB(255, 0, 0)), 20);
  picker.Hide();
  Application->ProcessMessages();

  // The message box that ends a login: laid out as the layout says, its text
  // as DrawText draws it, its icon drawn, the control set's OK button (the
  // dark blue border) centred under the text.
  std::shared_ptr<PixelBuffer> box = ReadPng((dir / names[3]).string());
  ASSERT_NE(box, nullptr);
  const MessageBoxLayout l = LayoutMessageBox(kFarewellText, kFarewellCaption, kFarewellType, MessageBoxMaxTextWidth());
  ASSERT_EQ(box->width, l.size.cx);
  ASSERT_EQ(box->height, l.size.cy);
  long inked = 0;
  EXPECT_EQ(TextDiffers(*box, l.text, kFarewellText, &inked), 0);
  EXPECT_GT(inked, 300);
  EXPECT_GE(ColoursIn(*box, l.icon), 3u);
  EXPECT_EQ(ColorAt(*box, l.caption.left, (l.caption.top + l.caption.bottom) / 2), GetSysColor(COLOR_ACTIVECAPTION));
  ASSERT_EQ(l.buttons.size(), 1u);
  const RECT &ok = l.buttons[0];
  EXPECT_EQ(ColorAt(*box, ok.left + 1, (ok.top + ok.bottom) / 2), RGB(0, 60, 116));
  EXPECT_GE(ColoursIn(*box, ok), 6u);
}

}  // namespace

}  // namespace form_shots_test
