#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/user/MessageBox.h"

namespace {

struct Shown {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;
};

TEST(MessageBoxTest, ASinkScriptsTheAnswers) {
  std::vector<Shown> shown;
  std::vector<int> answers{IDYES, IDNO, IDCANCEL};
  MessageBoxSink previous = SetMessageBoxSink([&](HWND owner, const char *text, const char *caption, UINT type) {
    shown.push_back(Shown{owner, text, caption, type});
    int a = answers.front();
    answers.erase(answers.begin());
    return a;
  });
  HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10001));
  EXPECT_EQ(MessageBoxA(owner, "是否退出？", "确认", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), IDYES);
  EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_YESNO), IDNO);
  int fromThread = 0;
  std::thread([&] { fromThread = MessageBoxA(nullptr, "x", "提示", MB_OKCANCEL); }).join();
  EXPECT_EQ(fromThread, IDCANCEL);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].owner, owner);
  EXPECT_EQ(shown[0].text, "是否退出？");
  EXPECT_EQ(shown[0].caption, "确认");
  EXPECT_EQ(shown[0].type, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  EXPECT_EQ(shown[1].text, "");
  EXPECT_EQ(shown[1].caption, "错误");  // the caption Windows shows for a null one

  // Restoring: the previous sink comes back; an empty one means the default.
  MessageBoxSink mine = SetMessageBoxSink(previous);
  EXPECT_TRUE(static_cast<bool>(mine));
}

TEST(MessageBoxTest, TheDefaultSinkWritesUtf8AndDeclines) {
  struct Case {
    UINT type;
    int answer;
  };
  const Case cases[] = {
      {MB_OK | MB_ICONERROR, IDOK},   {MB_OKCANCEL, IDCANCEL},         {MB_ABORTRETRYIGNORE, IDABORT},
      {MB_YESNOCANCEL, IDCANCEL},     {MB_YESNO | MB_DEFBUTTON1, IDNO}, {MB_RETRYCANCEL, IDCANCEL},
      {MB_CANCELTRYCONTINUE, IDCANCEL},
  };
  MessageBoxSink previous = SetMessageBoxSink(nullptr);
  for (const Case &c : cases) EXPECT_EQ(DefaultMessageBoxAnswer(c.type), c.answer) << c.type;

  testing::internal::CaptureStderr();
  int answer = MessageBoxA(nullptr, "网络窗口初始化失败。  ", "错误", MB_TOPMOST | MB_ICONERROR);
  std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(written, reinterpret_cast<const char *>(u8"错误: 网络窗口初始化失败。  \n"));
  SetMessageBoxSink(previous);
}

}  // namespace
