// The snapshot's lines of the bars around the pages: the page on screen and
// the indicator's title, and each bar control's place on the screen, as a
// test driving the real program reads them to click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/main/Mainform.h"
#include "platform/kernel/Gbk.h"
#include "tests/frame/main/FrameTestSupport.h"

namespace peripherydumptest {

class PeripheryDumpTest : public frametest::FrameTest {};

// The fields of the first line with the tag and, when given, the name in
// its second field; empty when there is none.
std::vector<std::string> Line(const std::string &out, const std::string &tag, const std::string &name = "") {
  for (size_t at = 0; at < out.size();) {
    const size_t end = out.find('\n', at);
    const std::string line = out.substr(at, end - at);
    at = end == std::string::npos ? out.size() : end + 1;
    std::vector<std::string> fields;
    for (size_t from = 0;;) {
      const size_t tab = line.find('\t', from);
      fields.push_back(line.substr(from, tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    if (fields[0] == tag && (name.empty() || (fields.size() > 1 && fields[1] == name))) return fields;
  }
  return {};
}

std::string ScreenRect(const TControl &control) {
  const POINT origin = control.ClientToScreen(POINT{0, 0});
  return std::to_string(origin.x) + "," + std::to_string(origin.y) + "," + std::to_string(origin.x + control.Width) +
         "," + std::to_string(origin.y + control.Height);
}

TEST_F(PeripheryDumpTest, NamesThePageAndPlacesTheBarControls) {
  page->PageName = "..\\cfg\\zkpage1.ppg";
  frame->ConnectionTitle = "zenk";
  frame->Left = 30;
  frame->Top = 20;
  Pump();
  std::string out;
  frame->AppendPeripheryState(out);
  // A backslash is written doubled.
  EXPECT_EQ(Line(out, "page"), (std::vector<std::string>{"page", "..\\\\cfg\\\\zkpage1.ppg", "zenk"}));

  // Tool buttons carry their hints, the status panels nothing; each its
  // rectangle on the screen and whether it shows.
  const struct {
    TControl *control;
    const char *text;
  } cases[] = {
      {frame->ToolButton7, "缩小"}, {frame->ToolButton15, "显示风格"}, {frame->CycleReport, "报价"},
      {frame->Panel5, ""},          {frame->Panel6, ""},               {frame->DrawGrid1, ""},
  };
  for (const auto &c : cases) {
    const std::vector<std::string> line = Line(out, "framectl", c.control->Name);
    ASSERT_EQ(line.size(), 5u) << c.control->Name;
    EXPECT_EQ(line[2], c.control->Showing() ? "1" : "0") << c.control->Name;
    EXPECT_EQ(line[3], ScreenRect(*c.control)) << c.control->Name;
    EXPECT_EQ(line[4], GbkToUtf8(c.text)) << c.control->Name;
  }

  // A hidden strip says so.
  frame->DrawGrid1->Visible = false;
  out.clear();
  frame->AppendPeripheryState(out);
  EXPECT_EQ(Line(out, "framectl", "DrawGrid1").at(2), "0");
}

}  // namespace peripherydumptest
