#include "core/latency/TimeRecorder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/vcl/AnsiString.h"
#include "core/base/Directory.h"
#include "core/base/FileIO.h"
#include "core/latency/Time2.h"

namespace {

// Written at the head of the file of key 0: what each stage measures.
const char *const kQuoteLegend[] = {
    "节点说明:",
    "(S)数据所属品种。",
    "(0)发生时间: 本机收到此笔数据的时间。表现形式为距离上次启动的时间，供参考。",
    "(1)网络层处理: 从能判断出接收到的数据属于实时行情数据开始，将数据放入内存后通知界面开始处理为止。",
    "(2)报价界面显示: 在报价界面上显示出此笔数据的变化。",
    "(3)止损止盈计算: 完成止损止盈的相关判断，不包括触发后的下单时间。",
    "(4)疾风盘最新价更新: 更新疾风盘中的下单按钮上的价格，以及重新计算持仓的浮动盈亏等等。",
    "(5)预警检测: 遍历所有预警条件，确定是否报警，以及完成报警。",
    "(6)走势/闪电/K线界面显示: 完成个股走势/闪电/K线界面上的所有信息更新操作。",
    "(7)状态栏/报价排刷新: 主界面底部三个指标，以及报价排窗口的所有信息更新操作。",
};

const char kLineEnd[] = "\r\n";

// The lines of one key: one line per item, its first stamp as a time of day
// and every further stamp as the microseconds since the stamp before it.
AnsiString FormatStamps(uint32_t key, const std::vector<TimeRecorder::NodeTimestamp> &stamps) {
  AnsiString text;
  if (key == kQuoteLatencyKey) {
    for (const char *line : kQuoteLegend) {
      text += line;
      text += kLineEnd;
    }
    text += kLineEnd;
  }
  int32_t current = 0;
  int64_t base = 0;
  bool first = true;
  char number[64];
  for (const TimeRecorder::NodeTimestamp &stamp : stamps) {
    if (first || stamp.item != current) {
      if (!first || stamp.item != 0) text += kLineEnd;
      if (stamp.code[0] != '\0') {
        text += "(S)";
        text.append(stamp.code, strnlen(stamp.code, sizeof stamp.code));
        text += ", ";
      }
      std::snprintf(number, sizeof number, "(%d)", stamp.stage);
      text += number;
      text += Time2::Format(stamp.time);
      current = stamp.item;
    } else {
      std::snprintf(number, sizeof number, ", (%d)%lld", stamp.stage, static_cast<long long>(stamp.time - base));
      text += number;
    }
    base = stamp.time;
    first = false;
  }
  return text;
}

}  // namespace

void TimeRecorder::Start() {
  keys_.clear();
  last_ = nullptr;
  recording_ = true;
  active_ = this;
}

void TimeRecorder::Stop() {
  recording_ = false;
  if (active_ == this) active_ = nullptr;
}

TimeRecorder::KeyStamps *TimeRecorder::Find(uint32_t key) {
  if (last_ != nullptr && lastKey_ == key) return last_;
  auto it = keys_.find(key);
  return it == keys_.end() ? nullptr : &it->second;
}

void TimeRecorder::StampRecorded(uint32_t key, bool newItem, int32_t stage) {
  KeyStamps *entry = Find(key);
  if (entry == nullptr) {
    entry = &keys_[key];
  } else if (newItem) {
    ++entry->item;
  }
  // Map entries stay where they are until Start clears them.
  last_ = entry;
  lastKey_ = key;
  entry->stamps.push_back(NodeTimestamp{entry->item, stage, {}, Time2::Now(true)});
}

void TimeRecorder::SetItemRecorded(uint32_t key, const char *code, size_t length) {
  KeyStamps *entry = Find(key);
  if (entry == nullptr || entry->stamps.empty() || code == nullptr) return;
  char *kept = entry->stamps.back().code;
  const size_t n = strnlen(code, std::min(length, sizeof entry->stamps.back().code - 1));
  std::memcpy(kept, code, n);
  kept[n] = '\0';
}

const std::vector<TimeRecorder::NodeTimestamp> *TimeRecorder::StampsOf(uint32_t key) const {
  auto it = keys_.find(key);
  return it == keys_.end() ? nullptr : &it->second.stamps;
}

void TimeRecorder::SaveResults(const char *folder) {
  if (folder == nullptr) return;
  CreateDirectoryPath(folder);
  for (const auto &[key, entry] : keys_) {
    char name[32];
    std::snprintf(name, sizeof name, "\\Data_%d.csv", static_cast<int>(key));
    const AnsiString path = AnsiString(folder) + name;
    const int32_t file = FileOpen(path.c_str(), "wb", 0);
    if (file < 0) continue;
    FileTruncate(file, 0);
    const AnsiString text = FormatStamps(key, entry.stamps);
    FileWrite(file, text.data(), 1, text.size());
    FileClose(file);
  }
}
