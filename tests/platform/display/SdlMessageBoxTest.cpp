// The SDL presenter's message boxes where no box can be shown: without a
// presenter, and from a thread other than the GUI thread, a box is only
// written to stderr and answered as the default sink answers it.
#include "platform/display/SdlMessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/display/SdlPresenter.h"
#include "platform/kernel/Gbk.h"
#include "platform/user/MessageBox.h"

namespace {

struct Case {
  UINT type;
  int answer;
};
constexpr Case kCases[] = {
    {MB_OK, IDOK},        {MB_OKCANCEL, IDCANCEL}, {MB_YESNO | MB_ICONQUESTION, IDNO},
    {MB_YESNOCANCEL, IDCANCEL}, {MB_ABORTRETRYIGNORE, IDABORT},
};

TEST(SdlMessageBox, WithoutAPresenterBoxesGoToStderrWithTheDefaultAnswer) {
  InstallSdlMessageBoxes(nullptr);
  for (const Case &c : kCases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "连接失败", "提示", c.type), c.answer) << c.type;
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(GbkToUtf8("提示: 连接失败")), std::string::npos) << said;
  }
  UninstallSdlMessageBoxes();
}

TEST(SdlMessageBox, OtherThreadsGetTheDefaultAnswer) {
  SdlPresenter presenter;  // never opened: nothing may reach SDL
  InstallSdlMessageBoxes(&presenter);
  for (const Case &c : kCases) {
    int answer = -1;
    std::thread([&] { answer = MessageBoxA(nullptr, "text", "caption", c.type); }).join();
    EXPECT_EQ(answer, c.answer) << c.type;
  }
  UninstallSdlMessageBoxes();
  EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_YESNO), IDNO);
}

}  // namespace
