#include "orders/KeptOrders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/base/SafeFiles.h"
#include "core/base/WindowMessages.h"
#include "core/env/UserFolder.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "trading/dispatch/TradeSetup.h"
#include "trading/records/TradeVocabulary.h"
#include "trading/submit/OrderInsertCall.h"

namespace {

bool IsKept(const CZenkOrderField &order) { return order.OrderStatus == tradecode::kKeptLocally; }

std::string Text(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

bool SameText(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Every text of a record read from the file ends inside its field.
void TerminateTexts(CZenkOrderField &o) {
  o.ExchangeID[sizeof o.ExchangeID - 1] = '\0';
  o.InstrumentID[sizeof o.InstrumentID - 1] = '\0';
  o.CarriedA[sizeof o.CarriedA - 1] = '\0';
  o.CarriedB[sizeof o.CarriedB - 1] = '\0';
  o.StatusMsg[sizeof o.StatusMsg - 1] = '\0';
  o.OrderNo[sizeof o.OrderNo - 1] = '\0';
  o.SecondRef[sizeof o.SecondRef - 1] = '\0';
  o.InsertTime[sizeof o.InsertTime - 1] = '\0';
  o.SecondTime[sizeof o.SecondTime - 1] = '\0';
  o.TradeNo[sizeof o.TradeNo - 1] = '\0';
  o.CarriedC[sizeof o.CarriedC - 1] = '\0';
}

// The fields of a kept order in the 3008 records: number, code, price,
// direction, offset, hedge, volume.
std::string KeptFields(const CZenkOrderField &o) {
  return TradeLogFormat("%s|%s|%.3f|%c|%c|%c|%i", Text(o.OrderNo, sizeof o.OrderNo).c_str(),
                        Text(o.InstrumentID, sizeof o.InstrumentID).c_str(), o.LimitPrice, o.Direction, o.OffsetFlag,
                        o.HedgeFlag, o.VolumeOrdered);
}

}  // namespace

void KeptOrders::Log(int code, const std::string &text) {
  if (log_ != nullptr) log_->TradeLog(code, text);
}

void KeptOrders::LogValues(int code, const std::string &text1, const std::string &text2) {
  if (log_ != nullptr) log_->TradeLogValues(code, text1.c_str(), text2.c_str());
}

void KeptOrders::SortOrders() {
  EArray<CZenkOrderField> &orders = session_->Orders();
  std::stable_sort(orders.GetData(), orders.GetData() + orders.GetCount(),
                   [](const CZenkOrderField &a, const CZenkOrderField &b) { return CompareOrdersByNumber(a, b) < 0; });
}

void KeptOrders::ShowSaveFailure(const char *log, const char *box) {
  Log(tradelog::kMessage, log);
  MessageBoxA(mainWindow_, box, "错误", MB_ICONWARNING | MB_TOPMOST);
}

std::string KeptOrders::PendingFilePath() const {
  const std::string &id = session_->InvestorID();
  if (!IsValidInvestorID(id.c_str())) return std::string();
  return std::string(UserFolder) + id + "\\Pending.dat";
}

bool KeptOrders::NextPendingOrderNo(uint32_t *number) {
  const std::string &id = session_->InvestorID();
  if (!IsValidInvestorID(id.c_str())) return false;
  const std::string file = InvestorConsignPath(id);
  const uint32_t next = GetPrivateProfileIntA("Config", "Pending", static_cast<INT>(kFirstPendingOrderNo), file.c_str());
  char text[16];
  std::snprintf(text, sizeof text, "%u", next + 1);
  // The profile write replaces the file whole; a number that could not be
  // stored would be handed out again after a restart.
  if (!WritePrivateProfileStringA("Config", "Pending", text, file.c_str())) return false;
  *number = next;
  return true;
}

bool KeptOrders::SavePendingOrders() {
  const EArray<CZenkOrderField> &orders = session_->Orders();
  std::vector<char> bytes(kPendingMagic, kPendingMagic + sizeof kPendingMagic);
  for (int i = 0; i < orders.GetCount(); ++i) {
    const CZenkOrderField &order = orders.GetData()[i];
    if (!IsKept(order)) continue;
    const char *p = reinterpret_cast<const char *>(&order);
    bytes.insert(bytes.end(), p, p + sizeof order);
  }
  const std::string path = PendingFilePath();
  const bool saved = !path.empty() && WriteFileReplacing(path.c_str(), bytes.data(), bytes.size());
  if (!saved) ShowSaveFailure("2|写文件失败，开盘触发单无法保存", "写文件失败，开盘触发单无法保存。  ");
  if (log_ != nullptr) log_->LogPendingOrders(orders);
  PostMessageA(mainWindow_, kMsgLinkPort, 0, 0);
  return saved;
}

void KeptOrders::LoadPendingOrders() {
  EArray<CZenkOrderField> &orders = session_->Orders();
  for (int i = orders.GetCount() - 1; i >= 0; --i) {
    if (IsKept(orders.GetData()[i])) orders.RemoveAt(i, 1);
  }
  const std::string path = PendingFilePath();
  if (path.empty()) return;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  char magic[sizeof kPendingMagic] = {};
  DWORD read = 0;
  if (!ReadFile(file, magic, sizeof magic, &read, nullptr) || read != sizeof magic ||
      std::memcmp(magic, kPendingMagic, sizeof magic) != 0) {
    // Not a kept-orders file: replaced by an empty one.
    CloseHandle(file);
    DeleteFileA(path.c_str());
    SavePendingOrders();
    return;
  }
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  const uint64_t size = static_cast<uint64_t>(high) << 32 | low;
  const uint64_t count = size >= sizeof magic ? (size - sizeof magic) / sizeof(CZenkOrderField) : 0;
  for (uint64_t n = 0; n < count; ++n) {
    CZenkOrderField order;
    if (!ReadFile(file, &order, sizeof order, &read, nullptr) || read != sizeof order) break;
    TerminateTexts(order);
    if (AddConverted(orders, order) < 0) {
      Log(tradelog::kMessage, "2|内存不足，部分开盘触发单未能读入");
      MessageBoxA(mainWindow_, "内存不足，部分开盘触发单未能读入。  ", "错误", MB_ICONWARNING | MB_TOPMOST);
      break;
    }
  }
  CloseHandle(file);
  SortOrders();
}

bool KeptOrders::HasPendingOrders() const {
  const EArray<CZenkOrderField> &orders = session_->Orders();
  for (int i = 0; i < orders.GetCount(); ++i) {
    if (IsKept(orders.GetData()[i])) return true;
  }
  return false;
}

bool KeptOrders::KeepRefusedOrder(const char *exchange, const char *code, char direction, char offset, char hedge,
                                  double price, int volume, const char *origin) {
  uint32_t number = 0;
  if (!NextPendingOrderNo(&number)) {
    ShowSaveFailure("2|写文件失败，开盘触发单无法保存", "写文件失败，开盘触发单无法保存。  ");
    return false;
  }
  CZenkOrderField order;
  std::memset(&order, 0, sizeof order);
  std::snprintf(order.ExchangeID, sizeof order.ExchangeID, "%s", exchange);
  std::snprintf(order.InstrumentID, sizeof order.InstrumentID, "%s", code);
  std::snprintf(order.StatusMsg, sizeof order.StatusMsg, "%s", "开盘后自动申报");
  std::snprintf(order.OrderNo, sizeof order.OrderNo, "%u", number);
  order.Direction = direction;
  order.OffsetFlag = offset;
  order.HedgeFlag = hedge;
  order.SubmitStatus = tradecode::kInsertSubmitted;
  order.OrderStatus = tradecode::kKeptLocally;
  order.PriceKind = price == 0 ? tradecode::kMarketPrice : tradecode::kLimitPrice;
  order.LimitPrice = price;
  order.VolumeOrdered = volume;
  SYSTEMTIME now;
  GetLocalTime(&now);
  std::snprintf(order.InsertTime, sizeof order.InsertTime, "%02u:%02u:%02u", now.wHour % 100u, now.wMinute % 100u,
                now.wSecond % 100u);

  EArray<CZenkOrderField> &orders = session_->Orders();
  if (AddConverted(orders, order) < 0) {
    Log(tradelog::kMessage, "2|内存不足，添加开盘触发单失败");
    MessageBoxA(mainWindow_, "内存不足，保存委托失败。  ", "错误", MB_ICONERROR | MB_TOPMOST);
    return false;
  }
  Log(tradelog::kKeptChannel, TradeLogFormat("0|%s|%s", origin, KeptFields(order).c_str()));
  SortOrders();
  if (!SavePendingOrders()) {
    // Not in the file: not kept at all, so that memory and file agree.
    for (int i = 0; i < orders.GetCount(); ++i) {
      const CZenkOrderField &o = orders.GetData()[i];
      if (IsKept(o) && std::strcmp(o.OrderNo, order.OrderNo) == 0) {
        orders.RemoveAt(i, 1);
        break;
      }
    }
    if (ordersChanged_) ordersChanged_();
    return false;
  }
  if (ordersChanged_) ordersChanged_();
  return true;
}

void KeptOrders::RemoveCancelledPendingOrders() {
  EArray<CZenkOrderField> &orders = session_->Orders();
  bool removed = false;
  for (int i = 0; i < orders.GetCount();) {
    const CZenkOrderField &o = orders.GetData()[i];
    if (IsKept(o) && o.SubmitStatus == tradecode::kCancelSubmitted) {
      Log(tradelog::kKeptChannel, "2||" + KeptFields(o));
      orders.RemoveAt(i, 1);
      removed = true;
    } else {
      ++i;
    }
  }
  if (!removed) return;
  if (ordersChanged_) ordersChanged_();
  SavePendingOrders();
}

void KeptOrders::SendPendingOrders(const char *exchange) {
  if (!session_->TradeReady()) return;
  EArray<CZenkOrderField> &orders = session_->Orders();
  std::vector<CZenkOrderField> batch;
  for (int i = 0; i < orders.GetCount();) {
    const CZenkOrderField &o = orders.GetData()[i];
    if (IsKept(o) && (exchange == nullptr || SameText(exchange, Text(o.ExchangeID, sizeof o.ExchangeID)))) {
      batch.push_back(o);
      orders.RemoveAt(i, 1);
    } else {
      ++i;
    }
  }
  if (batch.empty()) return;
  // The file loses the orders before any of them is sent.
  if (!SavePendingOrders()) {
    for (const CZenkOrderField &o : batch) orders.Add(o);
    SortOrders();
    return;
  }

  const char *when = exchange == nullptr ? "登录后" : "自动";
  std::vector<CZenkOrderField> stay;
  bool error = false;
  for (const CZenkOrderField &o : batch) {
    const std::string code = Text(o.InstrumentID, sizeof o.InstrumentID);
    Log(tradelog::kKeptChannel, TradeLogFormat("7|%s|%s", when, KeptFields(o).c_str()));
    const std::string sent = TradeLogFormat("%s|%c|%c|%c|%.3f|%i|自动", code.c_str(), o.Direction, o.OffsetFlag,
                                            o.HedgeFlag, o.LimitPrice, o.VolumeOrdered);
    Log(tradelog::kOrderSent, sent);
    OrderInsertRequest request;
    request.code = code;
    request.exchange = Text(o.ExchangeID, sizeof o.ExchangeID);
    request.price = o.LimitPrice;
    request.volume = o.VolumeOrdered;
    request.direction = o.Direction;
    request.offset = o.OffsetFlag;
    request.hedge = o.HedgeFlag;
    request.priceType = o.PriceKind;
    OrderInsertResult result;
    if (!CallOrderInsert(request, sent, &result)) {
      stay.push_back(o);  // no adapter: still kept
      continue;
    }
    if (result.result == 0) {
      LogValues(tradelog::kInsertResult, "0|", result.orderNo);
      continue;
    }
    const std::string text = CutServerMessage(result.message);
    LogValues(tradelog::kInsertResult, "1||", text);
    if (IsMarketClosedText(result.message)) {
      Log(tradelog::kMessage, "0|开盘触发单下单出错，席位仍未开盘");
      stay.push_back(o);
    } else {
      error = true;
    }
  }
  if (!stay.empty()) {
    for (const CZenkOrderField &o : stay) orders.Add(o);
    SortOrders();
    SavePendingOrders();
  }
  if (stay.size() < batch.size() && ordersChanged_) ordersChanged_();
  if (error) {
    MessageBoxA(mainWindow_, "开盘触发执行完毕但有错误发生，请至“事件日志”中查看原因。  ", "错误",
                MB_ICONWARNING | MB_TOPMOST);
  }
}
