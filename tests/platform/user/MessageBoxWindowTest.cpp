// Message boxes as windows: the layout, the keys of each box type, the
// modal run over the owner, the painted text, and the sink that routes
// MessageBoxA to them.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/Gbk.h"
#include "platform/user/MessageBoxLayout.h"
#include "platform/user/MessageBoxPaint.h"
#include "platform/user/MessageBoxWindow.h"
#include "platform/user/User32.h"
#include "tests/platform/user/MessageBoxScript.h"
#include "tests/platform/user/UserTestSupport.h"

namespace {

using boxscript::Button;
using boxscript::Buttons;
using boxscript::Hold;
using boxscript::Key;
using boxscript::Let;
using boxscript::Press;
using boxscript::Step;

class MessageBoxWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetSimulatedInput();
    DrainQueue();
  }
};

SIZE TextExtent(const char *text, UINT format, int width) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(MessageBoxTextFont()));
  RECT r{0, 0, width, 0};
  DrawTextA(dc, text, -1, &r, format | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return SIZE{r.right, r.bottom};
}

int Width(const RECT &r) { return r.right - r.left; }

TEST_F(MessageBoxWindowTest, TheBoxIsAsWideAsItsTextAndTheButtonsStandCentredUnderIt) {
  struct Case {
    const char *text;
    UINT type;
    size_t buttons;
  };
  const Case cases[] = {
      {"已登录行情服务器，市场 3 个，合约 120 个。\n主窗口尚在开发中，程序现在退出。", MB_OK | MB_ICONINFORMATION, 1},
      {"确认删除？", MB_YESNO | MB_ICONQUESTION, 2},
      {"连接失败", MB_ABORTRETRYIGNORE | MB_ICONERROR, 3},
      {"没有图标的提示文字，比按钮宽一些，也比标题宽。", MB_YESNOCANCEL, 3},
  };
  const int max = 400;
  for (const Case &c : cases) {
    SCOPED_TRACE(GbkToUtf8(c.text));
    const MessageBoxLayout l = LayoutMessageBox(c.text, "提示", c.type, max);
    // The text rectangle is the text's own extent: nothing wraps that fits.
    const SIZE natural = TextExtent(c.text, kMessageBoxTextFormat & ~DT_WORDBREAK, 0);
    EXPECT_EQ(Width(l.text), natural.cx);
    EXPECT_EQ(l.text.bottom - l.text.top, natural.cy);
    const bool icon = MessageBoxIconOf(c.type) != 0;
    EXPECT_EQ(l.icon.right > l.icon.left, icon);
    EXPECT_EQ(l.text.left, kMessageBoxFrame + kMessageBoxMargin + (icon ? kMessageBoxIconSize + kMessageBoxIconGap : 0));
    // The box is as wide as the widest of contents and button row.
    ASSERT_EQ(l.buttons.size(), c.buttons);
    const int row = l.buttons.back().right - l.buttons.front().left;
    const int inner = l.size.cx - 2 * (kMessageBoxFrame + kMessageBoxMargin);
    EXPECT_EQ(inner, std::max<int>(l.text.right - (kMessageBoxFrame + kMessageBoxMargin), row));
    // Centred: the margins either side of the row differ by a pixel at most.
    EXPECT_LE(std::abs(static_cast<int>(l.buttons.front().left - (l.size.cx - l.buttons.back().right))), 1);
    for (size_t i = 0; i + 1 < l.buttons.size(); ++i) {
      EXPECT_EQ(l.buttons[i + 1].left - l.buttons[i].right, kMessageBoxButtonSpacing);
      EXPECT_GE(l.buttons[i].top, std::max(l.text.bottom, l.icon.bottom) + kMessageBoxButtonsGap);
    }
    EXPECT_EQ(l.buttons.front().bottom + kMessageBoxMargin + kMessageBoxFrame, l.size.cy);
  }
}

TEST_F(MessageBoxWindowTest, LongTextWrapsAtTheLimitAndTheBoxFollows) {
  std::string text;
  for (int i = 0; i < 6; ++i) text += "行情服务器连接失败，请检查网络设置。";
  const int max = 300;
  const MessageBoxLayout l = LayoutMessageBox(text.c_str(), "错误", MB_OK | MB_ICONERROR, max);
  const SIZE wrapped = TextExtent(text.c_str(), kMessageBoxTextFormat, max);
  EXPECT_LE(Width(l.text), max);
  EXPECT_EQ(Width(l.text), wrapped.cx);
  EXPECT_EQ(l.text.bottom - l.text.top, wrapped.cy);
  EXPECT_GT(wrapped.cy, 3 * TextExtent("行", DT_SINGLELINE, 0).cy);
  // Drawn at its own width the text breaks where it broke at the limit.
  EXPECT_EQ(TextExtent(text.c_str(), kMessageBoxTextFormat, Width(l.text)).cy, wrapped.cy);
  // Text lower than the icon starts level with it.
  EXPECT_EQ(l.text.top, l.icon.top);
  // One short line stands in the middle of the icon's height.
  const MessageBoxLayout one = LayoutMessageBox("短", "错误", MB_OK | MB_ICONERROR, max);
  EXPECT_LE(std::abs((one.text.top + one.text.bottom) - (one.icon.top + one.icon.bottom)), 1);
  // A long title widens the box.
  const std::string title = "这是一个比正文和按钮都长得多的标题文字";
  const MessageBoxLayout titled = LayoutMessageBox("短", title.c_str(), MB_OK, max);
  EXPECT_GT(titled.size.cx, one.size.cx);
}

TEST_F(MessageBoxWindowTest, EnterEscapeTabArrowsAndAccessKeysAnswerAsTheBoxTypeSays) {
  struct Case {
    const char *name;
    UINT type;
    std::vector<Step> keys;
    int answer;
  };
  const Step tab = Key(VK_TAB), enter = Key(VK_RETURN), esc = Key(VK_ESCAPE);
  std::vector<Case> cases = {
      {"OK Enter", MB_OK, {enter}, IDOK},
      {"OK Esc", MB_OK | MB_ICONINFORMATION, {esc}, IDOK},
      {"OK Cancel Enter", MB_OKCANCEL, {enter}, IDOK},
      {"OK Cancel Esc", MB_OKCANCEL, {esc}, IDCANCEL},
      {"OK Cancel default 2", MB_OKCANCEL | MB_DEFBUTTON2, {enter}, IDCANCEL},
      {"default 3 of 2 is the first", MB_OKCANCEL | MB_DEFBUTTON3, {enter}, IDOK},
      {"Yes No ignores Esc", MB_YESNO, {esc, Key('N')}, IDNO},
      {"Yes No default 2", MB_YESNO | MB_DEFBUTTON2, {enter}, IDNO},
      {"Yes No Cancel Tab", MB_YESNOCANCEL, {tab, enter}, IDNO},
      {"Shift Tab wraps", MB_YESNOCANCEL, {Hold(VK_SHIFT), tab, Let(VK_SHIFT), enter}, IDCANCEL},
      {"Shift Tab goes back", MB_YESNOCANCEL | MB_DEFBUTTON3, {Hold(VK_SHIFT), tab, Let(VK_SHIFT), enter}, IDNO},
      {"Tab wraps", MB_OKCANCEL | MB_DEFBUTTON2, {tab, enter}, IDOK},
      {"Yes No Cancel Esc", MB_YESNOCANCEL | MB_DEFBUTTON2, {esc}, IDCANCEL},
      {"Abort Retry Ignore ignores Esc", MB_ABORTRETRYIGNORE, {esc, Key(VK_RIGHT), enter}, IDRETRY},
      {"left arrow wraps", MB_ABORTRETRYIGNORE, {Key(VK_LEFT), enter}, IDIGNORE},
      {"Alt+I", MB_ABORTRETRYIGNORE, {Key('I', VK_MENU)}, IDIGNORE},
      {"Alt+Y", MB_YESNO | MB_DEFBUTTON2, {Key('Y', VK_MENU)}, IDYES},
      {"a letter no button has", MB_YESNO, {Key('Q'), Key('Q', VK_MENU), enter}, IDYES},
      {"Retry Cancel Esc", MB_RETRYCANCEL, {esc}, IDCANCEL},
      {"space presses the focused button", MB_YESNO, {tab, Key(VK_SPACE)}, IDNO},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(boxscript::Run(nullptr, "要继续吗？", "确认", c.type, c.keys), c.answer);
    EXPECT_EQ(boxscript::FindBox(), nullptr);
  }
}

TEST_F(MessageBoxWindowTest, ButtonsCarryTheChineseCaptionsAndTheDefaultLookFollowsTheFocus) {
  std::vector<std::string> captions;
  std::vector<HWND> focusSeen;
  std::vector<bool> defaultSeen;
  auto look = [&](HWND box) {
    for (HWND b : Buttons(box)) {
      const bool isDefault = (GetWindowLongPtrA(b, GWL_STYLE) & 0x0F) == 1;
      if (GetFocus() == b) focusSeen.push_back(b);
      defaultSeen.push_back(isDefault);
    }
  };
  const int answer = boxscript::Run(
      nullptr, "是否保存？", "确认", MB_YESNOCANCEL | MB_DEFBUTTON2,
      {[&](HWND box) {
         for (HWND b : Buttons(box)) {
           char text[32] = {};
           GetWindowTextA(b, text, sizeof text);
           captions.push_back(text);
         }
         look(box);
       },
       Key(VK_TAB), look, [](HWND box) { PostMessageA(box, WM_CLOSE, 0, 0); }});
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_EQ(captions, (std::vector<std::string>{"是(&Y)", "否(&N)", "取消"}));
  ASSERT_EQ(defaultSeen.size(), 6u);
  EXPECT_EQ(defaultSeen, (std::vector<bool>{false, true, false, false, false, true}));
  ASSERT_EQ(focusSeen.size(), 2u);
  EXPECT_NE(focusSeen[0], focusSeen[1]);

  struct Types {
    UINT type;
    std::vector<std::string> captions;
  };
  const Types types[] = {
      {MB_OK, {"确定"}},
      {MB_OKCANCEL, {"确定", "取消"}},
      {MB_ABORTRETRYIGNORE, {"中止(&A)", "重试(&R)", "忽略(&I)"}},
      {MB_YESNO, {"是(&Y)", "否(&N)"}},
      {MB_RETRYCANCEL, {"重试(&R)", "取消"}},
  };
  for (const Types &t : types) {
    std::vector<std::string> got;
    for (const MessageBoxButtonDef &d : MessageBoxButtonsOf(t.type)) got.push_back(d.caption);
    EXPECT_EQ(got, t.captions) << t.type;
  }
}

TEST_F(MessageBoxWindowTest, AClickAnswersAndClosingWorksAsEsc) {
  auto click = [](int id) {
    return [id](HWND box) {
      HWND b = Button(box, id);
      ASSERT_NE(b, nullptr);
      SimulateMouseButton(b, WM_LBUTTONDOWN, 5, 5);
      SimulateMouseButton(b, WM_LBUTTONUP, 5, 5);
    };
  };
  EXPECT_EQ(boxscript::Run(nullptr, "x", "y", MB_YESNOCANCEL, {click(IDNO)}), IDNO);
  // A press dragged off the button clicks nothing.
  auto press = [](HWND box) { SimulateMouseButton(Button(box, IDYES), WM_LBUTTONDOWN, 5, 5); };
  auto dragOff = [](HWND box) {
    HWND b = Button(box, IDYES);
    SimulateMouseMove(b, -40, 5);
    SimulateMouseButton(b, WM_LBUTTONUP, -40, 5);
  };
  EXPECT_EQ(boxscript::Run(nullptr, "x", "y", MB_YESNO, {press, dragOff, click(IDNO)}), IDNO);
  auto close = [](HWND box) { PostMessageA(box, WM_CLOSE, 0, 0); };
  EXPECT_EQ(boxscript::Run(nullptr, "x", "y", MB_OK, {close}), IDOK);
  EXPECT_EQ(boxscript::Run(nullptr, "x", "y", MB_RETRYCANCEL, {close}), IDCANCEL);
  EXPECT_EQ(boxscript::Run(nullptr, "x", "y", MB_YESNO, {close, click(IDYES)}), IDYES);
  ReleaseCapture();
}

TEST_F(MessageBoxWindowTest, TheOwnerIsDisabledWhileTheBoxRunsAndTheBoxStandsCentredOnIt) {
  EventLog log;
  TestWindow tw{&log, nullptr};
  HWND owner = MakeWindow(&tw, WS_POPUP | WS_VISIBLE, nullptr, RECT{100, 80, 700, 580});
  HWND child = MakeWindow(&tw, WS_CHILD | WS_VISIBLE, owner, RECT{10, 10, 60, 30});
  SetFocus(child);
  bool enabledDuring = true;
  RECT box{};
  HWND ownerOfBox = nullptr;
  const int answer = boxscript::Run(child, "文字", "提示", MB_OKCANCEL, {[&](HWND b) {
                                       enabledDuring = IsWindowEnabled(owner);
                                       GetWindowRect(b, &box);
                                       ownerOfBox = GetWindow(b, GW_OWNER);
                                       Press(VK_RETURN);
                                     }});
  EXPECT_EQ(answer, IDOK);
  EXPECT_FALSE(enabledDuring);
  EXPECT_EQ(ownerOfBox, owner);
  EXPECT_LE(std::abs((box.left + box.right) - (100 + 700)), 1);
  EXPECT_LE(std::abs((box.top + box.bottom) - (80 + 580)), 1);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetFocus(), child);

  // Without an owner the box belongs to the focus window's top-level window.
  ownerOfBox = nullptr;
  boxscript::Run(nullptr, "文字", "提示", MB_OK, {[&](HWND b) {
                   ownerOfBox = GetWindow(b, GW_OWNER);
                   enabledDuring = IsWindowEnabled(owner);
                   Press(VK_ESCAPE);
                 }});
  EXPECT_EQ(ownerOfBox, owner);
  EXPECT_FALSE(enabledDuring);
  EXPECT_TRUE(IsWindowEnabled(owner));

  // A hidden owner: the box stands in the middle of the work area.
  ShowWindow(owner, SW_HIDE);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  boxscript::Run(owner, "文字", "提示", MB_OK, {[&](HWND b) {
                   GetWindowRect(b, &box);
                   Press(VK_RETURN);
                 }});
  EXPECT_LE(std::abs((box.left + box.right) - (work.left + work.right)), 1);
  EXPECT_LE(std::abs((box.top + box.bottom) - (work.top + work.bottom)), 1);
  DestroyWindow(owner);
}

TEST_F(MessageBoxWindowTest, KeysForTheDisabledOwnerGoToTheBox) {
  EventLog log;
  TestWindow tw{&log, nullptr};
  HWND owner = MakeWindow(&tw, WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 300, 200});
  SetFocus(owner);
  const int answer = boxscript::Run(owner, "文字", "提示", MB_YESNO, {[&](HWND) {
                                       // As the display does when the owner's screen window takes the focus.
                                       SetFocus(owner);
                                       Press('N');
                                     }});
  EXPECT_EQ(answer, IDNO);
  EXPECT_TRUE(log.Messages(owner, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}).empty());
  DestroyWindow(owner);
}

TEST_F(MessageBoxWindowTest, TheOwnerGoingOrAQuitEndsTheBoxWithTheDeclinedAnswer) {
  EventLog log;
  TestWindow tw{&log, nullptr};
  HWND owner = MakeWindow(&tw, WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 300, 200});
  EXPECT_EQ(boxscript::Run(owner, "文字", "提示", MB_YESNO, {[&](HWND) { DestroyWindow(owner); }}), IDNO);
  EXPECT_FALSE(IsWindow(owner));
  EXPECT_EQ(boxscript::FindBox(), nullptr);

  EXPECT_EQ(boxscript::Run(nullptr, "文字", "提示", MB_OKCANCEL, {[](HWND) { PostQuitMessage(7); }}), IDCANCEL);
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
}

// The colour of a buffer pixel (0x00RRGGBB) as a COLORREF.
COLORREF At(const PixelBuffer &p, int x, int y) {
  const uint32_t v = ReadPixel(p, x, y);
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

TEST_F(MessageBoxWindowTest, TheTextIsPaintedAsDrawTextDrawsItWithTheIconAndTheCaptionBand) {
  const char *text = "已登录行情服务器，市场 3 个，合约 120 个。\n主窗口尚在开发中，程序现在退出。";
  std::shared_ptr<PixelBuffer> shot;
  boxscript::Run(nullptr, text, "提示", MB_OK | MB_ICONINFORMATION, {[&](HWND box) {
                   UpdateWindow(box);
                   shot = CaptureWindow(box);
                   Press(VK_RETURN);
                 }});
  ASSERT_NE(shot, nullptr);
  const MessageBoxLayout l = LayoutMessageBox(text, "提示", MB_OK | MB_ICONINFORMATION, MessageBoxMaxTextWidth());
  ASSERT_EQ(shot->width, l.size.cx);
  ASSERT_EQ(shot->height, l.size.cy);

  // The same text drawn by DrawText on the face colour in a memory DC.
  const int w = Width(l.text), h = l.text.bottom - l.text.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(mem, reinterpret_cast<HGDIOBJ>(bitmap));
  HBRUSH face = CreateSolidBrush(MessageBoxFaceColor());
  RECT all{0, 0, w, h};
  FillRect(mem, &all, face);
  HGDIOBJ oldFont = SelectObject(mem, reinterpret_cast<HGDIOBJ>(MessageBoxTextFont()));
  SetBkMode(mem, TRANSPARENT);
  SetTextColor(mem, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextA(mem, text, -1, &all, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  SelectObject(mem, oldFont);
  long inked = 0, differ = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const COLORREF want = GetPixel(mem, x, y);
      inked += want != MessageBoxFaceColor();
      differ += At(*shot, l.text.left + x, l.text.top + y) != want;
    }
  }
  SelectObject(mem, old);
  DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
  DeleteObject(reinterpret_cast<HGDIOBJ>(face));
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  EXPECT_GT(inked, 200);
  EXPECT_EQ(differ, 0);

  // The caption band starts in the active caption colour; the icon is drawn;
  // the button row is not the face colour throughout.
  EXPECT_EQ(At(*shot, l.caption.left, (l.caption.top + l.caption.bottom) / 2), GetSysColor(COLOR_ACTIVECAPTION));
  long iconInk = 0;
  for (int y = l.icon.top; y < l.icon.bottom; ++y)
    for (int x = l.icon.left; x < l.icon.right; ++x) iconInk += At(*shot, x, y) != MessageBoxFaceColor();
  EXPECT_GT(iconInk, 300);
  const RECT &b = l.buttons.front();
  EXPECT_EQ(At(*shot, b.left, b.top), GetSysColor(COLOR_WINDOWFRAME));  // the default button's ring
}

TEST_F(MessageBoxWindowTest, EachIconKindIsDrawnDifferently) {
  const UINT kinds[] = {MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONASTERISK};
  std::vector<std::vector<COLORREF>> drawn;
  for (UINT kind : kinds) {
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
    HGDIOBJ old = SelectObject(mem, reinterpret_cast<HGDIOBJ>(bitmap));
    RECT all{0, 0, 32, 32};
    HBRUSH face = CreateSolidBrush(MessageBoxFaceColor());
    FillRect(mem, &all, face);
    DrawMessageBoxIcon(mem, all, kind);
    std::vector<COLORREF> px;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) px.push_back(GetPixel(mem, x, y));
    drawn.push_back(px);
    SelectObject(mem, old);
    DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
    DeleteObject(reinterpret_cast<HGDIOBJ>(face));
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
  }
  for (size_t i = 0; i < drawn.size(); ++i)
    for (size_t j = i + 1; j < drawn.size(); ++j) EXPECT_NE(drawn[i], drawn[j]) << i << " " << j;
  EXPECT_EQ(MessageBoxIconOf(MB_OK | 0x50), 0u);
}

// Buttons made by another layer: a window of the test class per button.
class RecordingMaker : public MessageBoxButtonMaker {
 public:
  HWND Create(HWND box, int id, const char *caption, const RECT &bounds, bool isDefault) override {
    made.push_back({id, caption, bounds, isDefault});
    HWND h = CreateWindowExA(0, kTestClass, caption, WS_CHILD | WS_VISIBLE, bounds.left, bounds.top,
                             bounds.right - bounds.left, bounds.bottom - bounds.top, box,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, &window);
    windows.push_back(h);
    return h;
  }
  void Destroy(HWND button) override {
    destroyed.push_back(button);
    DestroyWindow(button);
  }

  struct Made {
    int id;
    std::string caption;
    RECT bounds;
    bool isDefault;
  };
  EventLog log;
  TestWindow window{&log, nullptr};
  std::vector<Made> made;
  std::vector<HWND> windows;
  std::vector<HWND> destroyed;
};

TEST_F(MessageBoxWindowTest, AnInstalledMakerMakesTheButtonsAndHearsTheDefaultMove) {
  TestClass();
  RecordingMaker maker;
  MessageBoxButtonMaker *before = SetMessageBoxButtonMaker(&maker);
  const int answer = boxscript::Run(nullptr, "是否退出？", "确认", MB_YESNO | MB_DEFBUTTON2,
                                    {Key(VK_TAB), [](HWND box) {
                                       // The made button reports its click as a button does.
                                       HWND yes = Button(box, IDYES);
                                       SendMessageA(box, WM_COMMAND, MAKEWPARAM(IDYES, 0), reinterpret_cast<LPARAM>(yes));
                                     }});
  SetMessageBoxButtonMaker(before);
  EXPECT_EQ(answer, IDYES);
  const MessageBoxLayout l = LayoutMessageBox("是否退出？", "确认", MB_YESNO | MB_DEFBUTTON2, MessageBoxMaxTextWidth());
  ASSERT_EQ(maker.made.size(), 2u);
  EXPECT_EQ(maker.made[0].id, IDYES);
  EXPECT_EQ(maker.made[0].caption, "是(&Y)");
  EXPECT_FALSE(maker.made[0].isDefault);
  EXPECT_EQ(maker.made[1].id, IDNO);
  EXPECT_TRUE(maker.made[1].isDefault);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(maker.made[i].bounds.left, l.buttons[i].left);
    EXPECT_EQ(maker.made[i].bounds.right, l.buttons[i].right);
    EXPECT_EQ(maker.made[i].bounds.top, l.buttons[i].top);
  }
  // Tab moved the focus and the default from No to Yes.
  const std::vector<Event> events = maker.log.Events();
  std::vector<std::pair<HWND, WPARAM>> styles;
  for (const Event &e : events)
    if (e.message == 0x00F4) styles.emplace_back(e.hwnd, e.wParam);
  EXPECT_EQ(styles, (std::vector<std::pair<HWND, WPARAM>>{{maker.windows[1], 0}, {maker.windows[0], 1}}));
  EXPECT_EQ(maker.destroyed, maker.windows);
}

TEST_F(MessageBoxWindowTest, TheWindowSinkShowsBoxesOfItsThreadAndAnswersOthersByDefault) {
  InstallMessageBoxWindows();
  ::testing::internal::CaptureStderr();
  int shown = 0;
  {
    boxscript::Script script({Key('Y')});
    shown = MessageBoxA(nullptr, "连接失败", "提示", MB_YESNO);
  }
  int other = -1;
  std::thread([&] { other = MessageBoxA(nullptr, "连接失败", "提示", MB_YESNO); }).join();
  const std::string said = ::testing::internal::GetCapturedStderr();
  UninstallMessageBoxWindows();
  EXPECT_EQ(shown, IDYES);
  EXPECT_EQ(other, IDNO);
  EXPECT_EQ(said, GbkToUtf8("提示: 连接失败\n提示: 连接失败\n"));
  // The default sink is back: no window.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OKCANCEL), IDCANCEL);
  ::testing::internal::GetCapturedStderr();
}

}  // namespace
