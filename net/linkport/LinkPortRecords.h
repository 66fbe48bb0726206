// Wire layouts of the UDP link port: every datagram is a four-byte tag
// (three capital letters and '|') followed by one of these records, packed,
// little-endian. Builders for the records the terminal sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "market/store/MarketRecords.h"

inline constexpr int kLinkPortTagSize = 4;
inline constexpr int kLinkPortMaxDatagram = 4096;  // receive buffer
inline constexpr int kLinkPortMaxSubscriptions = 64;
inline constexpr int kLinkPortListRound = 64;      // list capacities round up to this
inline constexpr int kLinkPortDefaultPort = 13159;

// Tags, four bytes each, without a terminator on the wire.
inline constexpr char kLinkTagLogin[] = "LOG|";
inline constexpr char kLinkTagAccept[] = "ACP|";
inline constexpr char kLinkTagError[] = "ERR|";
inline constexpr char kLinkTagAlive[] = "ASR|";
inline constexpr char kLinkTagCheck[] = "CHK|";
inline constexpr char kLinkTagPosition[] = "POS|";
inline constexpr char kLinkTagOrder[] = "ODR|";
inline constexpr char kLinkTagSubscribe[] = "SSB|";
inline constexpr char kLinkTagCode[] = "COD|";
inline constexpr char kLinkTagQuote[] = "QTE|";

#pragma pack(push, 1)

// One item of the peer's position list; the fields after the code are the
// position-mark fields the chart marks read.
struct LinkPortPositionItem {
  uint16_t total;  // items in the list; 0: the list is empty
  uint16_t index;  // 0 to total - 1
  uint8_t reserved[12];
  char code[32];  // contract code, NUL-terminated
  char direction;
  char flag;
  uint8_t reserved2[2];
  uint32_t value1;
  int32_t price1000;  // price x 1000
  uint32_t value2;
};
static_assert(sizeof(LinkPortPositionItem) == 64);
static_assert(offsetof(LinkPortPositionItem, code) == 16);
static_assert(offsetof(LinkPortPositionItem, direction) == 48);
static_assert(offsetof(LinkPortPositionItem, value1) == 52);
static_assert(offsetof(LinkPortPositionItem, price1000) == 56);
static_assert(offsetof(LinkPortPositionItem, value2) == 60);

// One item of the peer's working-order list (order-mark fields after the
// code).
struct LinkPortOrderItem {
  uint16_t total;
  uint16_t index;
  char reference[8];
  uint8_t reserved[4];
  char code[32];
  int32_t sortKey;  // the list is kept in ascending order of it
  char direction;
  char offset;
  uint8_t reserved2[2];
  uint32_t value1;
  uint32_t value2;
  int32_t price1000;
};
static_assert(sizeof(LinkPortOrderItem) == 68);
static_assert(offsetof(LinkPortOrderItem, reference) == 4);
static_assert(offsetof(LinkPortOrderItem, code) == 16);
static_assert(offsetof(LinkPortOrderItem, sortKey) == 48);
static_assert(offsetof(LinkPortOrderItem, direction) == 52);
static_assert(offsetof(LinkPortOrderItem, value1) == 56);
static_assert(offsetof(LinkPortOrderItem, price1000) == 64);

// One instrument the peer subscribes: only the code is read.
struct LinkPortSubscriptionItem {
  char code[44];
};
static_assert(sizeof(LinkPortSubscriptionItem) == 44);

// The contract picked for an order, in either direction.
struct LinkPortContractRecord {
  uint8_t reserved[12];
  char code[32];
  char shortCode[8];
  uint8_t flag;
  uint8_t zero;
  double price;  // 0 when none
};
static_assert(sizeof(LinkPortContractRecord) == 62);
static_assert(offsetof(LinkPortContractRecord, code) == 12);
static_assert(offsetof(LinkPortContractRecord, shortCode) == 44);
static_assert(offsetof(LinkPortContractRecord, flag) == 52);
static_assert(offsetof(LinkPortContractRecord, price) == 54);

struct LinkPortQuoteLevel {
  int32_t price;
  int32_t volume;
};
static_assert(sizeof(LinkPortQuoteLevel) == 8);

// A quote sent to the peer; prices in units of 1 / the instrument's price
// divisor, as the quote record keeps them.
struct LinkPortQuoteRecord {
  uint8_t one;    // 1
  uint8_t three;  // 3
  uint8_t zero[2];
  char code[36];  // mapped code, NUL-terminated
  int32_t preClose;
  int32_t preSettle;
  int32_t open;
  int32_t high;
  int32_t low;
  int32_t last;
  int32_t limitUp;
  int32_t limitDown;
  int32_t avgPrice;
  int32_t avgPrice2;
  int32_t volume;
  uint32_t openInt;
  uint32_t preOpenInt;
  double amount;
  LinkPortQuoteLevel bid[5];
  LinkPortQuoteLevel ask[5];
  int32_t end;  // -4096
};
static_assert(sizeof(LinkPortQuoteRecord) == 184);
static_assert(offsetof(LinkPortQuoteRecord, code) == 4);
static_assert(offsetof(LinkPortQuoteRecord, preClose) == 40);
static_assert(offsetof(LinkPortQuoteRecord, volume) == 80);
static_assert(offsetof(LinkPortQuoteRecord, amount) == 92);
static_assert(offsetof(LinkPortQuoteRecord, bid) == 100);
static_assert(offsetof(LinkPortQuoteRecord, ask) == 140);
static_assert(offsetof(LinkPortQuoteRecord, end) == 180);

#pragma pack(pop)

// Datagram sizes (tag included).
inline constexpr int kLinkLoginSize = kLinkPortTagSize + 4;  // at least
inline constexpr int kLinkAcceptSize = kLinkPortTagSize + 4;
inline constexpr int kLinkPositionSize = kLinkPortTagSize + static_cast<int>(sizeof(LinkPortPositionItem));
inline constexpr int kLinkOrderSize = kLinkPortTagSize + static_cast<int>(sizeof(LinkPortOrderItem));
inline constexpr int kLinkCodeSize = kLinkPortTagSize + static_cast<int>(sizeof(LinkPortContractRecord));
inline constexpr int kLinkQuoteSize = kLinkPortTagSize + static_cast<int>(sizeof(LinkPortQuoteRecord));

// A code field read up to its NUL or its end, whichever comes first.
template <size_t N>
std::string_view LinkPortFieldCode(const char (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n] != '\0') ++n;
  return std::string_view(field, n);
}

// The short code sent beside a mapped code: for markets 2200 and 2201 and a
// six-character code, its first two characters and its last three; empty
// otherwise.
std::string LinkPortShortCode(int32_t marketCode, std::string_view code);

// The contract record of "COD|"; code and short code are cut to their fields
// (the code keeps a terminating NUL).
LinkPortContractRecord MakeLinkPortContract(std::string_view code, std::string_view shortCode,
                                            uint8_t flag, uint8_t zero, double price);

// The quote record of "QTE|" for an instrument with that mapped code.
LinkPortQuoteRecord MakeLinkPortQuote(std::string_view mappedCode, const StkQuoteRecord &quote);
