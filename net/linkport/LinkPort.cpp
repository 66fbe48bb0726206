#include "net/linkport/LinkPort.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "core/config/Configure.h"
#include "market/store/MarketLookup.h"
#include "platform/kernel/Handles.h"
#include "platform/kernel/SyncApi.h"
#include "platform/kernel/ThreadApi.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Message.h"

namespace {

// Each recvfrom returns after this long with no datagram, so CheckPeer and the loop's socket test
// still run about every 500 ms while nothing arrives.
constexpr DWORD kReceiveTimeoutMs = 500;
constexpr int kSocketBufferBytes = 65536;
constexpr DWORD kProbeAfterMs = 3000;
constexpr DWORD kDropAfterMs = 15000;
constexpr DWORD kStopWaitMs = 2000;

// A peer's position or order list, allocated from the heap in steps of 64
// items. `building` is the total of a list whose index-0 item arrived and
// whose last item has not; items of any other list are ignored.
template <class Item>
struct PeerList {
  Item *items = nullptr;
  int capacity = 0;
  // count is the length of the last completed list, the one readers see. It goes to 0 as soon as a
  // new list starts, so readers never see a half-built list; capacity only grows.
  int count = 0;
  int building = 0;

  // Only StopLinkPort calls this, after the thread has ended.
  void Free() {
    std::free(items);
    items = nullptr;
    capacity = count = building = 0;
  }
};

struct LinkPortState {
  // The socket while the thread serves it; StopLinkPort takes it away.
  std::atomic<SOCKET> socket{INVALID_SOCKET};
  // The port getsockname reports, so a requested port of 0 shows the one the system chose; it is 0
  // before binding and after a stop.
  std::atomic<uint16_t> boundPort{0};
  // Written by the receive thread, read by the senders on the GUI thread.
  std::atomic<uint32_t> ownId{0};
  std::atomic<uint32_t> peerId{0};
  std::atomic<uint16_t> peerPort{0};
  // Tick count of the peer's last accepted datagram; CheckPeer measures silence from it.
  std::atomic<DWORD> lastContact{0};

  // Set by StartLinkPort before the thread starts, cleared after it ended.
  HWND mainWindow = nullptr;
  // -1 when the setting is 0 or less; OpenSocket refuses it, so the thread ends at once.
  int port = kLinkPortDefaultPort;
  HANDLE thread = nullptr;
  bool stopping = false;  // under the lock: a socket made from now on is closed at once

  // Under the lock.
  PeerList<LinkPortPositionItem> positions;
  PeerList<LinkPortOrderItem> orders;
  // Replaced whole by each subscription datagram; subscriptionCount items are valid.
  LinkPortSubscriptionItem subscriptions[kLinkPortMaxSubscriptions];
  int subscriptionCount = 0;
};

LinkPortState &State() {
  static LinkPortState state;
  return state;
}

// The link-port lock, made by static initialisation and deleted at exit.
class LinkPortLock {
 public:
  LinkPortLock() { InitializeCriticalSection(&cs_); }
  ~LinkPortLock() { DeleteCriticalSection(&cs_); }
  LinkPortLock(const LinkPortLock &) = delete;
  LinkPortLock &operator=(const LinkPortLock &) = delete;
  void Enter() { EnterCriticalSection(&cs_); }
  void Leave() { LeaveCriticalSection(&cs_); }

 private:
  CRITICAL_SECTION cs_;
};

LinkPortLock g_lock;

class Locked {
 public:
  Locked() { g_lock.Enter(); }
  ~Locked() { g_lock.Leave(); }
  Locked(const Locked &) = delete;
  Locked &operator=(const Locked &) = delete;
};

// Compares only the first kLinkPortTagSize bytes, without the tag's terminator. Callers reach it
// only with at least that many bytes.
bool TagIs(const char *data, const char (&tag)[5]) { return std::memcmp(data, tag, kLinkPortTagSize) == 0; }

// memcpy allows any alignment; the value is read in host byte order.
uint32_t ReadU32(const char *p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Posted, not sent, so the receive thread never waits on the GUI thread; nothing happens without a
// main window.
void Notify(WPARAM what, LPARAM lParam = 0) {
  HWND window = State().mainWindow;
  if (window != nullptr) PostMessageA(window, kMsgLinkPort, what, lParam);
}

sockaddr_in LoopbackAddress(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

void SendTo(SOCKET s, const void *data, int length, const sockaddr_in &to) {
  sendto(s, static_cast<const char *>(data), length, 0, reinterpret_cast<const sockaddr *>(&to),
         sizeof to);
}

// A tag followed by a 32-bit value ("ACP|", "CHK|").
void SendTagValue(SOCKET s, const char (&tag)[5], uint32_t value, const sockaddr_in &to) {
  char d[8];
  std::memcpy(d, tag, kLinkPortTagSize);
  std::memcpy(d + kLinkPortTagSize, &value, sizeof value);
  SendTo(s, d, sizeof d, to);
}

void SendTag(SOCKET s, const char (&tag)[5], const sockaddr_in &to) { SendTo(s, tag, kLinkPortTagSize, to); }

// The peer left: forget it and empty its position and order lists.
void PeerLeaves() {
  LinkPortState &st = State();
  // Nothing without a peer, so repeated error tags or checks post no repeated notices.
  if (st.peerPort.load() == 0) return;
  st.peerId = 0;
  st.peerPort = 0;
  st.lastContact = 0;
  // The atomics are cleared without the lock and the lists under it; their buffers are kept for
  // the next peer, and only count and building are reset.
  Locked lock;
  st.positions.count = st.positions.building = 0;
  st.orders.count = st.orders.building = 0;
  Notify(kLinkPortListsChanged);
}

// One item of a position or order list. A list starts with index 0, which
// sizes the buffer for its total; later items count only while that list is
// being built and when their index is below its total. The last index
// completes the list.
template <class Item>
void ApplyItem(PeerList<Item> &list, const Item &in, bool sortByKey) {
  Locked lock;
  const int total = in.total;
  const int index = in.index;
  // A total of 0 is an empty list: it clears at once and readers are told.
  if (total == 0) {
    list.count = list.building = 0;
    Notify(kLinkPortListsChanged);
    return;
  }
  if (index == 0) {
    list.count = list.building = 0;
    if (list.capacity < total) {
      std::free(list.items);
      // Rounds the total up to a multiple of kLinkPortListRound; with 64, a total of 100 allocates
      // 128 items.
      int capacity = (total + kLinkPortListRound - 1) / kLinkPortListRound * kLinkPortListRound;
      list.items = static_cast<Item *>(std::malloc(sizeof(Item) * static_cast<size_t>(capacity)));
      list.capacity = list.items != nullptr ? capacity : 0;
      if (list.items == nullptr) return;  // no room: the list stays empty, the next one tries again
    }
    // Only the first total items are zeroed, so an item that never arrives stays zero in the
    // completed list.
    std::memset(static_cast<void *>(list.items), 0, sizeof(Item) * static_cast<size_t>(total));
    list.building = total;
  } else if (list.building != total || index >= total) {
    return;
  }
  Item &slot = list.items[index];
  slot = in;
  // Terminates the code, so a peer that fills the field cannot leave an unterminated string.
  slot.code[sizeof slot.code - 1] = '\0';
  // The last index completes the list even when middle items were missing.
  if (index == total - 1) {
    if (sortByKey) {
      // Only orders pass true. The requires test compiles the sort only for items that have
      // sortKey, and stable_sort keeps arrival order among equal keys.
      if constexpr (requires { in.sortKey; }) {
        std::stable_sort(list.items, list.items + total,
                         [](const Item &a, const Item &b) { return a.sortKey < b.sortKey; });
      }
    }
    list.count = total;
    list.building = 0;
    Notify(kLinkPortListsChanged);
  }
}

void ApplySubscriptions(const char *body, int bytes) {
  LinkPortState &st = State();
  // Whole items only: a trailing partial item is ignored, and anything past
  // kLinkPortMaxSubscriptions is cut off.
  int n = std::min(bytes / static_cast<int>(sizeof(LinkPortSubscriptionItem)), kLinkPortMaxSubscriptions);
  Locked lock;
  // An empty body clears the set; readers are told either way.
  st.subscriptionCount = 0;
  if (n > 0) {
    std::memset(static_cast<void *>(st.subscriptions), 0, sizeof st.subscriptions);
    std::memcpy(static_cast<void *>(st.subscriptions), body, sizeof(LinkPortSubscriptionItem) * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) st.subscriptions[i].code[sizeof st.subscriptions[i].code - 1] = '\0';
    st.subscriptionCount = n;
  }
  Notify(kLinkPortSubscriptionsChanged);
}

void PostContract(const char *body) {
  // The record's ownership passes with the posted message, and the receiver takes it back with
  // LinkPortTakeContract. When posting fails, it is deleted here.
  auto *record = new (std::nothrow) LinkPortContractRecord;
  if (record == nullptr) return;
  std::memcpy(static_cast<void *>(record), body, sizeof *record);
  record->code[sizeof record->code - 1] = '\0';
  record->shortCode[sizeof record->shortCode - 1] = '\0';
  HWND window = State().mainWindow;
  if (window == nullptr ||
      !PostMessageA(window, kMsgLinkPort, kLinkPortContract, reinterpret_cast<LPARAM>(record))) {
    delete record;
  }
}

// The first login takes the free peer place, and the same peer (same port and id) logging in again
// is accepted and refreshed. Any other sender gets an error tag while a peer is held.
void HandleLogin(SOCKET s, const char *data, int length, const sockaddr_in &from) {
  if (length < kLinkLoginSize) return;
  LinkPortState &st = State();
  const uint32_t id = ReadU32(data + kLinkPortTagSize);
  const uint16_t port = ntohs(from.sin_port);
  if (st.peerPort.load() == 0) {
    st.peerId = id;
    st.peerPort = port;
    st.lastContact = GetTickCount();
    SendTagValue(s, kLinkTagAccept, st.ownId, from);
  } else if (port == st.peerPort.load() && id == st.peerId.load()) {
    st.lastContact = GetTickCount();
    SendTagValue(s, kLinkTagAccept, st.ownId, from);
  } else {
    SendTag(s, kLinkTagError, from);
  }
}

// LinkPortJudge filters before any body is read. Data tags refresh lastContact only after their
// length check, so a short datagram does not keep the peer alive.
void HandleDatagram(SOCKET s, const char *data, int length, const sockaddr_in &from) {
  LinkPortState &st = State();
  switch (LinkPortJudge(reinterpret_cast<const sockaddr *>(&from), sizeof from, data, length,
                        st.peerPort.load())) {
    case LinkPortVerdict::Drop:
      return;
    case LinkPortVerdict::Refuse:
      SendTag(s, kLinkTagError, from);
      return;
    case LinkPortVerdict::Handle:
      break;
  }
  const char *body = data + kLinkPortTagSize;
  if (TagIs(data, kLinkTagLogin)) {
    HandleLogin(s, data, length, from);
  } else if (TagIs(data, kLinkTagAlive)) {
    st.lastContact = GetTickCount();
  } else if (TagIs(data, kLinkTagPosition)) {
    if (length < kLinkPositionSize) return;
    st.lastContact = GetTickCount();
    LinkPortPositionItem item;
    std::memcpy(static_cast<void *>(&item), body, sizeof item);
    ApplyItem(st.positions, item, false);
  } else if (TagIs(data, kLinkTagOrder)) {
    if (length < kLinkOrderSize) return;
    st.lastContact = GetTickCount();
    LinkPortOrderItem item;
    std::memcpy(static_cast<void *>(&item), body, sizeof item);
    ApplyItem(st.orders, item, true);
  } else if (TagIs(data, kLinkTagSubscribe)) {
    st.lastContact = GetTickCount();
    ApplySubscriptions(body, length - kLinkPortTagSize);
  } else if (TagIs(data, kLinkTagError)) {
    // An error tag ends the link from the peer's side: the peer place and its lists are cleared.
    PeerLeaves();
  } else if (TagIs(data, kLinkTagCode)) {
    if (length < kLinkCodeSize) return;
    st.lastContact = GetTickCount();
    PostContract(body);
  }
}

// Drops a peer silent for 15 s; probes it from 3 s on.
void CheckPeer(SOCKET s) {
  // Runs after every receive or timeout. A peer silent for 4000 ms gets a check on each pass until
  // lastContact is refreshed; at 15000 ms it is dropped.
  LinkPortState &st = State();
  const uint16_t port = st.peerPort.load();
  if (port == 0) return;
  // Unsigned subtraction keeps the silence right across the tick-count wrap.
  const DWORD elapsed = GetTickCount() - st.lastContact.load();
  if (elapsed >= kDropAfterMs) {
    PeerLeaves();
  } else if (elapsed >= kProbeAfterMs) {
    SendTagValue(s, kLinkTagCheck, st.ownId, LoopbackAddress(port));
  }
}

// Makes, sets up and binds the socket; INVALID_SOCKET when that fails.
SOCKET OpenSocket(int port) {
  // The -1 left for an unusable setting fails here, before any socket is made.
  if (port < 0 || port > 65535) return INVALID_SOCKET;
  SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) return s;
  int buffer = kSocketBufferBytes;
  setsockopt(s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char *>(&buffer), sizeof buffer);
  setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char *>(&buffer), sizeof buffer);
  DWORD timeout = kReceiveTimeoutMs;
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&timeout), sizeof timeout);
  // Bound to the loopback address only, so only local processes can reach the port.
  sockaddr_in a = LoopbackAddress(static_cast<uint16_t>(port));
  if (bind(s, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  return s;
}

uint16_t LocalPort(SOCKET s) {
  sockaddr_in a{};
  int length = sizeof a;
  if (getsockname(s, reinterpret_cast<sockaddr *>(&a), &length) != 0) return 0;
  return ntohs(a.sin_port);
}

DWORD LinkPortThread(LPVOID) {
  LinkPortState &st = State();
  // Peer state is reset at every start; ownId, the process id, goes out in accept and check
  // datagrams.
  st.ownId = static_cast<uint32_t>(getpid());
  st.peerId = 0;
  st.peerPort = 0;
  st.lastContact = 0;

  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 0;
  SOCKET s = OpenSocket(st.port);
  if (s != INVALID_SOCKET) {
    // Under the lock against StopLinkPort: if stopping was set meanwhile, StopLinkPort can no
    // longer take this socket, so it is closed here.
    Locked lock;
    if (st.stopping) {
      closesocket(s);
      s = INVALID_SOCKET;
    } else {
      st.socket = s;
      st.boundPort = LocalPort(s);
    }
  }
  if (s == INVALID_SOCKET) {
    WSACleanup();
    return 0;
  }

  char buffer[kLinkPortMaxDatagram];
  // StopLinkPort takes the socket away and closes it, which ends a receive
  // at once.
  while (st.socket.load() == s) {
    sockaddr_in from{};
    int fromLength = sizeof from;
    int n = recvfrom(s, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
    // Timeouts, errors and datagrams shorter than a tag yield the thread and go on to the peer
    // check.
    if (n < kLinkPortTagSize) {
      SwitchToThread();
    } else {
      HandleDatagram(s, buffer, n, from);
    }
    CheckPeer(s);
  }
  WSACleanup();
  return 0;
}

}  // namespace

bool LinkPortSourceIsLoopback(const sockaddr *from, int fromLength) {
  if (from == nullptr || fromLength < static_cast<int>(sizeof(sockaddr_in))) return false;
  sockaddr_in a;
  std::memcpy(&a, from, sizeof a);
  return a.sin_family == AF_INET && (ntohl(a.sin_addr.s_addr) >> 24) == 127;
}

// Logins are handled from any loopback port, other datagrams only from the peer's port. From any
// other port, data tags get an error reply and everything else is dropped silently; with no peer
// held, every data tag is refused.
LinkPortVerdict LinkPortJudge(const sockaddr *from, int fromLength, const char *data, int length,
                              uint16_t peerPort) {
  if (data == nullptr || length < kLinkPortTagSize || !LinkPortSourceIsLoopback(from, fromLength)) {
    return LinkPortVerdict::Drop;
  }
  if (TagIs(data, kLinkTagLogin)) return LinkPortVerdict::Handle;
  sockaddr_in a;
  std::memcpy(&a, from, sizeof a);
  if (peerPort != 0 && ntohs(a.sin_port) == peerPort) return LinkPortVerdict::Handle;
  const bool dataTag = TagIs(data, kLinkTagAlive) || TagIs(data, kLinkTagPosition) ||
                       TagIs(data, kLinkTagOrder) || TagIs(data, kLinkTagSubscribe) ||
                       TagIs(data, kLinkTagCode);
  return dataTag ? LinkPortVerdict::Refuse : LinkPortVerdict::Drop;
}

bool StartLinkPort(HWND mainWindow, int port) {
  // Stopping first leaves at most one thread and one socket at a time.
  StopLinkPort();
  LinkPortState &st = State();
  if (port == kLinkPortFromSettings) {
    port = ConfigureMgr::Instance()->GetInt(7, "Parameter", "Linkport", kLinkPortDefaultPort);
    if (port <= 0) port = -1;  // no usable port: the thread ends at once
  }
  {
    Locked lock;
    st.mainWindow = mainWindow;
    st.port = port;
    st.stopping = false;
  }
  // The thread reads mainWindow and port, which were set under the lock before it starts.
  HANDLE thread = CreateThread(nullptr, 0, LinkPortThread, nullptr, 0, nullptr);
  Locked lock;
  st.thread = thread;
  return thread != nullptr;
}

void StopLinkPort() {
  LinkPortState &st = State();
  HANDLE thread;
  SOCKET s;
  {
    Locked lock;
    st.stopping = true;
    // Taking the socket under the lock makes the thread's loop test fail, and stopping makes a
    // socket it opens later close at once.
    s = st.socket.exchange(INVALID_SOCKET);
    thread = st.thread;
    st.thread = nullptr;
  }
  if (s != INVALID_SOCKET) {
    const uint16_t peer = st.peerPort.load();
    // The peer is told with an error tag before the socket closes, so it can drop the link without
    // waiting for silence.
    if (peer != 0) SendTag(s, kLinkTagError, LoopbackAddress(peer));
    closesocket(s);
  }
  if (thread != nullptr) {
    // With its socket closed the thread cannot block; it still may touch the
    // lists, so they are freed only after it ended.
    if (WaitForSingleObject(thread, kStopWaitMs) == WAIT_TIMEOUT) WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  // Reset after the thread has ended and under the lock, so readers then see empty lists and no
  // peer.
  Locked lock;
  st.positions.Free();
  st.orders.Free();
  std::memset(static_cast<void *>(st.subscriptions), 0, sizeof st.subscriptions);
  st.subscriptionCount = 0;
  st.boundPort = 0;
  st.ownId = 0;
  st.peerId = 0;
  st.peerPort = 0;
  st.lastContact = 0;
  st.mainWindow = nullptr;
}

uint16_t LinkPortBoundPort() { return State().boundPort.load(); }

uint16_t LinkPortPeerPort() { return State().peerPort.load(); }

// Reads the peer and socket without the lock; with either missing nothing is sent. Null codes go
// out as empty strings.
void LinkPortSendCode(const char *code, const char *shortCode, uint8_t flag, uint8_t zero, double price) {
  LinkPortState &st = State();
  const uint16_t peer = st.peerPort.load();
  const SOCKET s = st.socket.load();
  if (peer == 0 || s == INVALID_SOCKET) return;
  LinkPortContractRecord record = MakeLinkPortContract(code != nullptr ? code : "",
                                                       shortCode != nullptr ? shortCode : "", flag, zero, price);
  char d[kLinkCodeSize];
  std::memcpy(d, kLinkTagCode, kLinkPortTagSize);
  std::memcpy(d + kLinkPortTagSize, &record, sizeof record);
  SendTo(s, d, sizeof d, LoopbackAddress(peer));
}

// Sends nothing for an instrument with no mapped code or an empty one.
void LinkPortSendQuote(const STKPTR &instrument, const StkQuoteRecord *quote) {
  LinkPortState &st = State();
  const uint16_t peer = st.peerPort.load();
  const SOCKET s = st.socket.load();
  if (peer == 0 || s == INVALID_SOCKET || quote == nullptr) return;
  const MappedCodeRecord *mapped = instrument.GetMappedCode();
  if (mapped == nullptr) return;
  const std::string_view code = RecordCode(*mapped);
  if (code.empty()) return;
  LinkPortQuoteRecord record = MakeLinkPortQuote(code, *quote);
  char d[kLinkQuoteSize];
  std::memcpy(d, kLinkTagQuote, kLinkPortTagSize);
  std::memcpy(d + kLinkPortTagSize, &record, sizeof record);
  SendTo(s, d, sizeof d, LoopbackAddress(peer));
}

// Copied under the lock, so the caller gets a whole set even while the thread replaces it.
void LinkPortGetSubscriptions(LinkPortSubscriptionItem (&buffer)[kLinkPortMaxSubscriptions], int &count) {
  LinkPortState &st = State();
  Locked lock;
  count = st.subscriptionCount;
  std::memcpy(static_cast<void *>(buffer), st.subscriptions, sizeof(LinkPortSubscriptionItem) * static_cast<size_t>(count));
}

// An item matches code or, when given, otherCode; an empty item code never matches. Only completed
// lists are searched, and each copy stops at its room, so found never exceeds positionRoom or
// orderRoom.
LinkPortFound LinkPortFindPeerItems(const char *code, const char *otherCode, LinkPortPositionItem *positions,
                                    int positionRoom, LinkPortOrderItem *orders, int orderRoom) {
  const std::string_view key = code != nullptr ? code : "";
  const std::string_view other = otherCode != nullptr ? otherCode : "";
  auto matches = [&](std::string_view itemCode) {
    if (itemCode.empty()) return false;
    return CodesEqual(itemCode, key) || (!other.empty() && CodesEqual(itemCode, other));
  };
  LinkPortState &st = State();
  LinkPortFound found;
  Locked lock;
  for (int i = 0; i < st.positions.count && found.positions < positionRoom && positions != nullptr; ++i) {
    const LinkPortPositionItem &item = st.positions.items[i];
    if (matches(LinkPortFieldCode(item.code))) positions[found.positions++] = item;
  }
  for (int i = 0; i < st.orders.count && found.orders < orderRoom && orders != nullptr; ++i) {
    const LinkPortOrderItem &item = st.orders.items[i];
    if (matches(LinkPortFieldCode(item.code))) orders[found.orders++] = item;
  }
  return found;
}

// Takes back a record posted by PostContract; the handler of each kLinkPortContract message calls
// it once so the record is freed.
std::unique_ptr<LinkPortContractRecord> LinkPortTakeContract(LPARAM lParam) {
  return std::unique_ptr<LinkPortContractRecord>(reinterpret_cast<LinkPortContractRecord *>(lParam));
}
