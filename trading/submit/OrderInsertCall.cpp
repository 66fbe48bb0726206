/*
 * Wraps the adapter's OrderInsert in fixed-size zeroed buffers that are read back bounded, and
 * classifies refusal texts by substring search.
 */
#include "trading/submit/OrderInsertCall.h"

#include <cstring>

#include "trading/link/TraderDllApi.h"

// Starts with three CR LF pairs so the help stands apart from the refusal text it is appended to.
const char *const kCloseVolumeHelp =
    "\r\n\r\n\r\n解决方法：\r\n1. 如持仓数量显示不正确，请在持仓列表中点击鼠标右键，选择“刷新”；\r\n"
    "2. 对于上海期货交易所商品，今仓请使用“转今”，昨仓请使用“转让”；\r\n"
    "3. 登录交易时，电信用户请选择电信站点，联通用户请选择联通站点。";

bool CallOrderInsert(const OrderInsertRequest &request, const void *message, size_t size, OrderInsertResult *out) {
  if (TraderDllApi.OrderInsert == nullptr) return false;
  char orderNo[kOrderInsertBufferSize] = {};
  char text[kOrderInsertBufferSize] = {};
  // At most 1,023 bytes are copied, so the last byte stays NUL even before the call. A 2,000-byte
  // message is cut to 1,023 bytes.
  if (message != nullptr) std::memcpy(text, message, size < sizeof text - 1 ? size : sizeof text - 1);
  out->result = TraderDllApi.OrderInsert(request.code.c_str(), request.exchange.c_str(), request.price,
                                         request.volume, request.direction, request.offset, request.hedge,
                                         request.priceType, orderNo, text);
  // Whatever the adapter left there, the texts end inside their buffers.
  orderNo[sizeof orderNo - 1] = '\0';
  text[sizeof text - 1] = '\0';
  // Caps the order number at 31 characters, the most an order record holds.
  out->orderNo.assign(orderNo, strnlen(orderNo, 31));
  out->message = text;
  return true;
}

std::string CutServerMessage(const std::string &text) {
  // Drops everything from "Server message:" on. A text without it is returned whole.
  const size_t at = text.find("Server message:");
  return at == std::string::npos ? text : text.substr(0, at);
}

bool IsMarketClosedText(const std::string &text) {
  // Matches raw bytes anywhere in the text. Any one word is enough.
  for (const char *word : {"未处于开盘状态", "不是交易时间", "交易状态是"}) {
    if (text.find(word) != std::string::npos) return true;
  }
  return false;
}

bool IsCloseVolumeText(const std::string &text) {
  for (const char *word : {"过转让", "超过可转让数量", "超过可转今数量", "大于可转让数量", "超过可平数量"}) {
    if (text.find(word) != std::string::npos) return true;
  }
  return false;
}
