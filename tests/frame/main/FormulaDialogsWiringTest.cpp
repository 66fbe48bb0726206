// The formula dialogs in the main window: the start installs the K-line
// charts' dialog host and the openers of 指标管理 and of the input box;
// the chart's questions reach the real dialogs and their answers come
// back; the main window takes the manager's notices; closing the window
// takes it all back.
#include <cstring>
#include <memory>
#include <string>

#include "chart/Techfm/ChartDialogs.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/dialogs/Indexmanager/Indexmanager.h"
#include "formula/dialogs/Indexparam/Indexparam.h"
#include "formula/dialogs/Inputtext/Inputtext.h"
#include "tests/frame/main/FrameTestSupport.h"
#include "tests/support/DialogTestSupport.h"

namespace formuladialogswiring {

// Message id for the fixture's LaterActions. A posted action runs only once the modal dialog the
// test is waiting on is already shown.
constexpr UINT kRunAction = WM_APP + 73;

// Returns the first component owned by owner that is a T and is modal. It returns null when none
// is, such as before the dialog opens or after it closes.
template <class T>
T *Shown(TComponent *owner) {
  for (int i = 0; i < owner->ComponentCount; ++i) {
    auto *form = dynamic_cast<T *>(owner->Components[i]);
    if (form != nullptr && form->Modal()) return form;
  }
  return nullptr;
}

std::string Str(const AnsiString &s) { return static_cast<std::string>(s); }

class FormulaDialogsWiring : public frametest::FrameTest {
 protected:
  // Pump comes first so any still-queued action is dispatched before LaterActions stops. After the
  // window is gone, the host and the manager's notify hook must both be empty again.
  void TearDown() override {
    Pump();
    later.Stop();
    FrameTest::TearDown();
    EXPECT_EQ(GetChartDialogHost(), nullptr);
    EXPECT_FALSE(GetIndexManagerHooks().notifyWindow);
  }
  dialogtest::LaterActions later{kRunAction};
};

TEST_F(FormulaDialogsWiring, TheChartsQuestionsReachTheRealDialogs) {
  ChartDialogHost *chart = GetChartDialogHost();
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(frame->HasDialogOpener("TIndexManagerDlg"));
  ASSERT_TRUE(GetIndexManagerHooks().notifyWindow);
  EXPECT_EQ(GetIndexManagerHooks().notifyWindow(), frame->Handle);

  std::string seen;
  later.Post(nullptr, [&] {
    TInputTextDlg *box = Shown<TInputTextDlg>(frame);
    ASSERT_NE(box, nullptr);
    // Joining caption, prompt, initial text and MaxLength with '|' lets one comparison check all
    // four; the box is expected to cap input at 10.
    seen = Str(box->Caption) + "|" + Str(box->Label1->Caption) + "|" + Str(box->Edit1->Text) + "|" +
           std::to_string(box->Edit1->MaxLength());
    box->Edit1->Text = "15";
    box->Button1->Click();
  });
  ChartTextRequest request;
  request.caption = "任意分钟技术分析";
  request.prompt = "请输入分钟数:";
  request.initial = "5";
  std::string typed;
  // InputText stays inside the modal box until the posted action types "15" and clicks Button1. It
  // then returns true with that text in typed.
  EXPECT_TRUE(chart->InputText(request, typed));
  EXPECT_EQ(seen, "任意分钟技术分析|请输入分钟数:|5|10");
  EXPECT_EQ(typed, "15");

  // Drops the input box's action so that only the parameter dialog's action is waiting for the
  // next question.
  later.Clear();
  later.Post(nullptr, [&] {
    TIndexParamDlg *params = Shown<TIndexParamDlg>(frame);
    ASSERT_NE(params, nullptr);
    params->Edit[0]->Text = "12";
    params->CheckBox1->Checked = true;
    params->Button1->Click();
  });
  CZkIndex index;
  std::memcpy(index.name, "MA", 2);
  CZkIndexParam n{};
  std::memcpy(n.name, "N", 1);
  n.min = 1;
  n.max = 100;
  n.defaultValue = n.value = 5;
  index.AddParam(n);
  ChartParamAnswer given;
  // The answer carries the first edit's "12" as texts[0], and the checked CheckBox1 becomes
  // allPeriods.
  EXPECT_TRUE(chart->IndexParams(index, 8, given));
  EXPECT_EQ(given.texts[0], "12");
  EXPECT_TRUE(given.allPeriods);
}

TEST_F(FormulaDialogsWiring, TheCyclingIntervalBoxHasItsOwnButtons) {
  std::string seen;
  later.Post(nullptr, [&] {
    TInputTextDlg *box = Shown<TInputTextDlg>(frame);
    ASSERT_NE(box, nullptr);
    seen = Str(box->Button1->Caption) + "|" + Str(box->Button2->Caption) + "|" + Str(box->Edit1->Text);
    EXPECT_FALSE(box->Button2->Cancel);
    // Button2 is not a Cancel button, yet its click still ends the box with a result other than
    // mrOk.
    box->Button2->Click();  // 停止循环
  });
  TMFrame::DialogRequest request;
  request.caption = "循环报价时间设定";
  request.prompt = "请输入秒数:";
  request.firstButton = "开始循环";
  request.secondButton = "停止循环";
  request.maxLength = 10;
  request.text = "15";
  EXPECT_NE(frame->OpenDialog("TInputTextDlg", request, true), mrOk);
  EXPECT_EQ(seen, "开始循环|停止循环|15");
}

}  // namespace formuladialogswiring
