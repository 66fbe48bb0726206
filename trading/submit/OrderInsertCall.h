// The one road to the adapter's OrderInsert: both buffers are 1,024 bytes,
// zeroed, the message buffer holding the caller's text on entry; whatever
// the adapter writes is read back bounded by the buffers, the order number
// cut to the 31 characters an order record holds. Also the texts of a
// refusal that the callers branch on.
#pragma once

#include <cstddef>
#include <string>

// Size of each buffer handed to OrderInsert.
inline constexpr size_t kOrderInsertBufferSize = 1024;

struct OrderInsertRequest {
  std::string code;      // instrument code of the contract
  std::string exchange;  // its exchange code
  double price = 0;
  int volume = 0;
  char direction = '0';
  char offset = '0';
  char hedge = '1';
  char priceType = '2';  // '1' market (price exactly 0), '2' limit
};

struct OrderInsertResult {
  int result = 0;       // 0 accepted
  std::string orderNo;  // the order number the adapter wrote (at most 31 characters)
  std::string message;  // the message buffer's text after the call
};

// The price type of a price: '1' when it is exactly 0, else '2'.
inline char PriceTypeOf(double price) { return price == 0 ? '1' : '2'; }

// Calls OrderInsert; `message` (at most size bytes, cut to 1,023) fills the
// message buffer on entry. False, without a call, when OrderInsert is not
// bound.
bool CallOrderInsert(const OrderInsertRequest &request, const void *message, size_t size, OrderInsertResult *out);
inline bool CallOrderInsert(const OrderInsertRequest &request, const std::string &message, OrderInsertResult *out) {
  return CallOrderInsert(request, message.data(), message.size(), out);
}

// The text cut at "Server message:" when it holds it.
std::string CutServerMessage(const std::string &text);
// A refusal because the exchange is not open: the text holds "未处于开盘状态",
// "不是交易时间" or "交易状态是".
bool IsMarketClosedText(const std::string &text);
// A refusal over the closable volume ("过转让", "超过可转让数量",
// "超过可转今数量", "大于可转让数量", "超过可平数量").
bool IsCloseVolumeText(const std::string &text);
// The help block appended to such a refusal (CR LF line breaks).
extern const char *const kCloseVolumeHelp;
