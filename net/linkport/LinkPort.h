// The UDP link port: one external program on this computer (a trading front
// end) registers with "LOG|", feeds its positions and working orders, asks
// for quotes of the instruments it subscribes and exchanges the contract
// picked for an order. The terminal is the server: a UDP socket on
// 127.0.0.1, served by LinkPortThread, which reports to the main window with
// message 2565.
//
// Only loopback senders are heard. Once a peer is registered, data tags are
// taken only from its port; any other sender gets "ERR|" and changes nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/WindowMessages.h"
#include "market/store/STKPTR.h"
#include "net/linkport/LinkPortRecords.h"
#include "platform/kernel/WinTypes.h"
#include "platform/net/WinSock.h"

inline constexpr WPARAM kLinkPortListsChanged = 0;         // positions or orders changed, or the peer left
inline constexpr WPARAM kLinkPortContract = 1;             // lParam: a LinkPortContractRecord the receiver frees
inline constexpr WPARAM kLinkPortSubscriptionsChanged = 2;

// Port argument of StartLinkPort: read "Linkport" of section "Parameter" of
// usersetting.ini (default 13159).
inline constexpr int kLinkPortFromSettings = -1;

// Stops a running link port, then starts the thread that binds 127.0.0.1 at
// `port` (0: any free port, for tests) and posts 2565 to mainWindow (may be
// null). True when the thread started; the port may still fail to bind, and
// the link port is then silent.
bool StartLinkPort(HWND mainWindow, int port = kLinkPortFromSettings);
// Says "ERR|" to the peer, closes the socket, waits for the thread and clears
// the lists and the peer.
void StopLinkPort();

// The port the running thread is bound to; 0 before the bind, after a failed
// bind and once stopped.
uint16_t LinkPortBoundPort();
// The registered peer's UDP port; 0 when none.
uint16_t LinkPortPeerPort();

// Sends "COD|" to the peer (nothing when none is registered).
void LinkPortSendCode(const char *code, const char *shortCode, uint8_t flag, uint8_t zero,
                      double price);
// Sends "QTE|" for the instrument to the peer when one is registered and the
// instrument has a mapped code.
void LinkPortSendQuote(const STKPTR &instrument, const StkQuoteRecord *quote);

// The peer's subscription list: its items and their count.
void LinkPortGetSubscriptions(LinkPortSubscriptionItem (&buffer)[kLinkPortMaxSubscriptions],
                              int &count);

struct LinkPortFound {
  int positions = 0;
  int orders = 0;
};
// Copies, in list order, the position items and then the order items whose
// contract code equals `code`, or `otherCode` when that is not empty (ASCII
// case folded), at most the given room of each.
LinkPortFound LinkPortFindPeerItems(const char *code, const char *otherCode,
                                    LinkPortPositionItem *positions, int positionRoom,
                                    LinkPortOrderItem *orders, int orderRoom);

// Takes over the contract record posted with 2565 (wParam 1); null for a
// null lParam.
std::unique_ptr<LinkPortContractRecord> LinkPortTakeContract(LPARAM lParam);

// Whether a datagram's source address is a loopback one (127.0.0.0/8).
bool LinkPortSourceIsLoopback(const sockaddr *from, int fromLength);

enum class LinkPortVerdict {
  Drop,    // ignored without an answer
  Handle,  // acted on
  Refuse,  // answered "ERR|", nothing changes
};
// What the receive thread does with a datagram of `length` bytes starting
// with `data` from `from`, while `peerPort` is registered (0: none). Only
// loopback sources are heard; "LOG|" is always handled (it answers a second
// program itself); other tags are handled only from the peer's port, and
// refused from anywhere else ("ERR|" itself is never answered).
LinkPortVerdict LinkPortJudge(const sockaddr *from, int fromLength, const char *data, int length,
                              uint16_t peerPort);
