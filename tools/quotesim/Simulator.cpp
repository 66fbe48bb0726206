#include "tools/quotesim/Simulator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <future>
#include <list>
#include <mutex>
#include <string_view>

#include "net/transport/FrameHeader.h"
#include "tools/quotesim/InfoLogin.h"
#include "tools/quotesim/SimFrames.h"
#include "tools/quotesim/SimListener.h"
#include "tools/quotesim/SimMessages.h"
#include "tools/quotesim/SimReplies.h"
#include "tools/quotesim/SimRequests.h"

namespace quotesim {

const char kWrongPasswordText[] = "用户名或原密码错误，密码未修改。";

namespace {

// Milliseconds of the monotonic clock.
int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The type-2 code that shows its text at the client.
constexpr uint8_t kShownNoticeCode = 20;
// The body of a password-change reply (any non-empty body says done).
const std::vector<uint8_t> kPasswordChangedBody = {1, 0, 0, 0};

// Connections served at once; further ones wait in the listen backlog.
constexpr size_t kMaxConnections = 256;
// A client that stops reading is not read from either once this much output
// waits for it, so it cannot make the simulator buffer without bound.
constexpr size_t kMaxQueuedOutput = 1 << 20;

}  // namespace

struct Simulator::Impl {
  // A reply waiting for its time or for the hold to end.
  struct Pending {
    int64_t due;  // NowMs()
    std::vector<uint8_t> bytes;
  };

  struct Connection {
    int fd = -1;
    // Received bytes not yet consumed; the largest frame always fits.
    std::array<uint8_t, kRecvBufferSize> in{};
    size_t inCount = 0;
    std::vector<uint8_t> out;  // replies due, being sent
    size_t sent = 0;           // bytes of `out` already sent
    std::deque<Pending> pending;  // replies not yet due, in request order
    size_t pendingBytes = 0;
    uint32_t sessionId = 0;  // of its accepted login; 0 before
  };

  // Work for the serving thread, which owns the connections; the caller
  // waits for its result.
  using ConnectionTask = std::function<size_t(std::list<Connection> &)>;
  struct Task {
    ConnectionTask run;
    std::promise<size_t> result;
  };

  explicit Impl(SimOptions simOptions)
      : options(std::move(simOptions)),
        nextSessionId(options.sessionIdSeed),
        realtime(market, RealtimeOptions(), RealtimeHooks()) {
    for (uint8_t kind : options.silentKinds) silent[kind] = true;
    replySettings.serverVersion = options.serverVersion;
    replySettings.marketState = options.marketState;
    replySettings.marketTime = options.marketTime;
    replySettings.codeRecordsPerRequest = options.codeRecordsPerRequest;
    // Rankings rank what the real-time side pushes.
    replySettings.ranking.quote = [this](int32_t marketCode, int index, StkQuoteRecord *out) {
      RtInstrument r;
      if (!realtime.Instrument(marketCode, index, &r)) return false;
      *out = r.quote;
      return true;
    };
    replySettings.ranking.optionFields = [this](int32_t marketCode, int index) {
      return realtime.OptionFields(marketCode, index);
    };
    // The quote day's minutes, trend and trades run on with the live trades.
    replySettings.liveDay = [this](int32_t marketCode, int index) { return realtime.Day(marketCode, index); };
    // Whether the quote day still trades goes by the real-time process's clock.
    replySettings.clock = [this] { return realtime.Time(); };
  }

  SimOptions options;  // the accounts change with password changes (serving thread)
  uint32_t nextSessionId;  // serving thread only; ids never repeat across restarts
  std::array<uint8_t, 4> redirectAddress{};
  bool redirecting = false;
  SimMarket market;
  bool marketBuilt = false;
  ReplySettings replySettings;
  SimMessages messages{market};  // the fixed ones and those added on demand

  SimRealtimeOptions RealtimeOptions() const {
    SimRealtimeOptions rt = options.realtime;
    if (rt.startTime == kRtStartAtMarketTime) rt.startTime = options.marketTime;
    return rt;
  }
  SimRealtime::Hooks RealtimeHooks() {
    SimRealtime::Hooks hooks;
    hooks.isIssued = [this](uint32_t id) {
      std::lock_guard<std::mutex> lock(idMutex);
      return std::find(sessionIds.begin(), sessionIds.end(), id) != sessionIds.end();
    };
    hooks.malformed = [this](uint8_t frameType, std::string reason) {
      std::lock_guard<std::mutex> lock(idMutex);
      malformed.push_back({0, frameType, std::move(reason), true});
    };
    return hooks;
  }

  // Started and stopped by the caller of Start and Stop.
  SimListener listener;

  std::atomic<uint32_t> logins{0};
  std::atomic<uint32_t> refusals{0};
  std::atomic<uint32_t> connections{0};
  std::atomic<uint32_t> heartbeats{0};
  std::array<std::atomic<uint32_t>, 256> requests{};
  std::array<std::atomic<bool>, 256> silent{};
  std::atomic<bool> held{false};
  mutable std::mutex idMutex;  // guards sessionIds and malformed
  std::vector<uint32_t> sessionIds;
  std::vector<MalformedRequest> malformed;
  std::mutex taskMutex;  // guards tasks and serving
  std::deque<Task *> tasks;
  bool serving = false;
  // Last: its thread uses the members above.
  SimRealtime realtime;

  void Serve();
  bool Accept(std::list<Connection> &open);
  bool OnReadable(Connection &connection);
  bool Flush(Connection &connection);
  bool HandleFrame(Connection &connection, const FrameHeader &header, const uint8_t *body);
  bool HandleLogin(Connection &connection, const FrameHeader &header, const uint8_t *body);
  bool HandlePassword(Connection &connection, const FrameHeader &header, const uint8_t *body);
  bool Answer(Connection &connection, const FrameHeader &header, const Reply &reply);
  bool Queue(Connection &connection, std::vector<uint8_t> bytes);
  void MoveDue(Connection &connection, int64_t now);
  void RecordMalformed(uint8_t kind, uint8_t frameType, std::string reason);
  // Runs `task` on the serving thread and returns its result; 0 (and the
  // task not run) while the thread does not serve.
  size_t OnServingThread(ConnectionTask task);
  // The serving thread's side: runs the waiting tasks.
  void RunTasks(std::list<Connection> &open);
};

size_t Simulator::Impl::OnServingThread(ConnectionTask task) {
  Task t{std::move(task), {}};
  std::future<size_t> result = t.result.get_future();
  {
    std::lock_guard<std::mutex> lock(taskMutex);
    if (!serving) return 0;
    tasks.push_back(&t);
  }
  listener.Wake();
  return result.get();
}

void Simulator::Impl::RunTasks(std::list<Connection> &open) {
  std::lock_guard<std::mutex> lock(taskMutex);
  while (!tasks.empty()) {
    Task *t = tasks.front();
    tasks.pop_front();
    t->result.set_value(t->run(open));
  }
}

void Simulator::Impl::RecordMalformed(uint8_t kind, uint8_t frameType, std::string reason) {
  std::lock_guard<std::mutex> lock(idMutex);
  malformed.push_back({kind, frameType, std::move(reason)});
}

// Replies go out in request order: a reply joins the waiting ones unless
// nothing waits, nothing is held back and it is due at once.
bool Simulator::Impl::Queue(Connection &c, std::vector<uint8_t> bytes) {
  const uint32_t delay = options.replyDelayMs;
  if (delay == 0 && c.pending.empty() && !held) {
    c.out.insert(c.out.end(), bytes.begin(), bytes.end());
    return true;
  }
  c.pendingBytes += bytes.size();
  c.pending.push_back({NowMs() + delay, std::move(bytes)});
  return true;
}

void Simulator::Impl::MoveDue(Connection &c, int64_t now) {
  while (!held && !c.pending.empty() && c.pending.front().due <= now) {
    Pending &p = c.pending.front();
    c.out.insert(c.out.end(), p.bytes.begin(), p.bytes.end());
    c.pendingBytes -= p.bytes.size();
    c.pending.pop_front();
  }
}

bool Simulator::Impl::Answer(Connection &c, const FrameHeader &header, const Reply &reply) {
  std::vector<uint8_t> bytes;
  if (!AppendPackets(bytes, reply.type, header.sequence, reply.packets)) {
    // A reply that cannot be framed is the simulator's own fault: say so
    // with a notice rather than leave the request unanswered.
    RecordMalformed(KindOfFrameType(header.type), header.type, "the simulator could not frame its reply");
    if (!AppendFrame(bytes, kNoticeType, header.sequence, BuildNotice(0, {}))) return false;
  }
  return Queue(c, std::move(bytes));
}

void Simulator::Impl::Serve() {
  std::list<Connection> open;
  std::vector<pollfd> fds;
  bool acceptPaused = false;  // out of descriptors: wait for a connection to close
  for (;;) {
    // A task may close connections: accepting resumes after it.
    const size_t before = open.size();
    RunTasks(open);
    if (open.size() < before) acceptPaused = false;
    // Replies that fell due are moved out; the next one due sets the wait.
    const int64_t now = NowMs();
    int timeout = -1;
    for (Connection &c : open) {
      MoveDue(c, now);
      if (!held && !c.pending.empty()) {
        const int ms = static_cast<int>(std::clamp<int64_t>(c.pending.front().due - now, 0, 60000));
        timeout = timeout < 0 ? ms : std::min(timeout, ms);
      }
    }
    fds.clear();
    listener.PollHead(fds, !acceptPaused && open.size() < kMaxConnections);
    for (const Connection &c : open) {
      short events = 0;
      if (c.out.size() - c.sent + c.pendingBytes < kMaxQueuedOutput) events |= POLLIN;
      if (c.sent < c.out.size()) events |= POLLOUT;
      fds.push_back({c.fd, events, 0});
    }
    if (poll(fds.data(), fds.size(), timeout) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents != 0 && listener.DrainWake()) break;

    size_t index = 2;
    for (auto it = open.begin(); it != open.end(); ++index) {
      const short revents = fds[index].revents;
      bool keep = true;
      if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0) keep = OnReadable(*it);
      if (keep && (revents & POLLOUT) != 0) keep = Flush(*it);
      if (keep) {
        MoveDue(*it, NowMs());
        keep = Flush(*it);
      }
      if (keep) {
        ++it;
      } else {
        close(it->fd);
        it = open.erase(it);
        acceptPaused = false;
      }
    }

    if ((fds[1].revents & POLLIN) != 0 && !Accept(open)) {
      acceptPaused = true;
    }
  }
  for (Connection &c : open) {
    close(c.fd);
  }
  std::lock_guard<std::mutex> lock(taskMutex);
  serving = false;
  for (Task *t : tasks) t->result.set_value(0);
  tasks.clear();
}

// Accepts what is waiting; false when the process is out of descriptors.
bool Simulator::Impl::Accept(std::list<Connection> &open) {
  while (open.size() < kMaxConnections) {
    const int fd = AcceptConnection(listener.ListenFd());
    if (fd < 0) return fd != kOutOfDescriptors;
    open.emplace_back().fd = fd;
    connections.fetch_add(1);
  }
  return true;
}

// Receives once and answers every complete frame; false closes the
// connection (peer closed, receive error, malformed frame).
bool Simulator::Impl::OnReadable(Connection &c) {
  const size_t before = c.inCount;
  if (!ReceiveInto(c.fd, c.in.data(), c.in.size(), &c.inCount)) return false;
  if (c.inCount == before) return true;

  size_t pos = 0;
  while (c.inCount - pos >= static_cast<size_t>(kFrameHeaderSize)) {
    FrameHeader header;
    std::memcpy(&header, c.in.data() + pos, sizeof header);
    if (!IsValidFrameHeader(header, false)) return false;
    if (c.inCount - pos - kFrameHeaderSize < header.length) break;
    if (!HandleFrame(c, header, c.in.data() + pos + kFrameHeaderSize)) return false;
    pos += kFrameHeaderSize + header.length;
  }
  // Consumed frames may hold a password: clear what the move leaves behind.
  std::memmove(c.in.data(), c.in.data() + pos, c.inCount - pos);
  std::fill(c.in.begin() + static_cast<std::ptrdiff_t>(c.inCount - pos),
            c.in.begin() + static_cast<std::ptrdiff_t>(c.inCount), 0);
  c.inCount -= pos;
  return Flush(c);
}

bool Simulator::Impl::Flush(Connection &c) { return SendQueued(c.fd, c.out, &c.sent); }

bool Simulator::Impl::HandleFrame(Connection &c, const FrameHeader &header, const uint8_t *body) {
  // Clients never compress what they send.
  if ((header.flags & kFrameCompressed) != 0) return false;
  if (header.type == kHeartbeatType) {
    heartbeats.fetch_add(1);
    if (header.length != 0) RecordMalformed(0, header.type, "heartbeat with a body");
    return true;  // never answered
  }
  const uint8_t kind = KindOfFrameType(header.type);
  if (kind == 0) {
    RecordMalformed(0, header.type, "no request has frame type " + std::to_string(header.type));
    return Answer(c, header, NoticeReply(0, {}));
  }
  requests[kind].fetch_add(1);
  if (kind == kKindLogin) return HandleLogin(c, header, body);

  std::string reason;
  if (header.packetCount != 1 || header.packetIndex != 0) {
    reason = "request sent as packet " + std::to_string(header.packetIndex) + " of " +
             std::to_string(header.packetCount);
  } else if (header.flags != 0 || header.reserved != 0) {
    reason = "flags or reserved byte not zero";
  } else {
    reason = CheckRequest(kind, body, header.length, market);
  }
  if (!reason.empty()) RecordMalformed(kind, header.type, reason);
  if (silent[kind]) return true;
  if (!reason.empty()) return Answer(c, header, NoticeReply(0, {}));
  if (kind == kKindPassword) return HandlePassword(c, header, body);
  if (kind == kKindMessages) return Answer(c, header, MessagesReply(body, messages));
  Reply reply = BuildReply(kind, body, header.length, market, replySettings);
  if (reply.packets.empty()) reply = NoticeReply(0, {});
  return Answer(c, header, reply);
}

bool Simulator::Impl::HandlePassword(Connection &c, const FrameHeader &header, const uint8_t *body) {
  // Fields are NUL-terminated within their sizes (checked).
  const std::string user(reinterpret_cast<const char *>(body));
  std::string current(reinterpret_cast<const char *>(body + 16));
  std::string next(reinterpret_cast<const char *>(body + 28));
  bool changed = options.accounts.empty();
  for (SimAccount &account : options.accounts) {
    if (!changed && account.user == user && account.password == current) {
      std::fill(account.password.begin(), account.password.end(), '\0');
      account.password = next;
      changed = true;
    }
  }
  std::fill(current.begin(), current.end(), '\0');
  std::fill(next.begin(), next.end(), '\0');
  if (!changed) return Answer(c, header, NoticeReply(kShownNoticeCode, kWrongPasswordText));
  return Answer(c, header, Reply{FrameTypeOfKind(kKindPassword), {kPasswordChangedBody}});
}

bool Simulator::Impl::HandleLogin(Connection &c, const FrameHeader &header, const uint8_t *body) {
  LoginRequest request;
  if (!ParseLoginRequest(body, header.length, &request)) return false;
  if (options.onClientVersion) options.onClientVersion(request.clientVersion);

  std::string_view refusal;
  if (!options.refuseText.empty()) {
    refusal = options.refuseText;
  } else if (!options.accounts.empty()) {
    bool known = false;
    for (const SimAccount &account : options.accounts) {
      known = known || (account.user == request.user && account.password == request.password);
    }
    if (!known) refusal = kBadAccountText;
  }
  // The request held the password in the clear: wipe the copies.
  std::fill(request.password.begin(), request.password.end(), '\0');

  if (!refusal.empty()) {
    refusals.fetch_add(1);
    return Answer(c, header, NoticeReply(options.refuseCode, refusal));
  }
  if (redirecting) {
    logins.fetch_add(1);
    return Answer(c, header, Reply{kLoginType, {BuildRedirectReply(redirectAddress)}});
  }
  const uint32_t id = nextSessionId++;
  {
    std::lock_guard<std::mutex> lock(idMutex);
    sessionIds.push_back(id);
  }
  c.sessionId = id;
  logins.fetch_add(1);
  return Answer(c, header, Reply{kLoginType, {BuildLoginReply(id, options.expiryYmd)}});
}

Simulator::Simulator(SimOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Simulator::~Simulator() { Stop(); }

bool Simulator::Start(std::string *error) {
  Impl &s = *impl_;
  if (s.listener.Running()) {
    SetError(error, "the simulator already runs");
    return false;
  }
  // Checked before the content is built (the listener checks it again).
  if (in_addr bindTo{}; inet_pton(AF_INET, s.options.bindAddress.c_str(), &bindTo) != 1) {
    SetError(error, "not a dotted IPv4 address: " + s.options.bindAddress);
    return false;
  }
  if (!s.marketBuilt) {
    SimContentOptions content;
    content.date = s.options.marketDate;
    content.cutTime = s.options.cutAtMarketTime ? s.options.marketTime : kWholeQuoteDay;
    content.marketInfoRevision = s.options.marketInfoRevision;
    content.serveFileList = s.options.serveFileList;
    content.extraFiles = s.options.extraFiles;
    std::string why;
    if (!s.market.Build(content, &why)) {
      SetError(error, "the demo market cannot be built: " + why);
      return false;
    }
    s.marketBuilt = true;
  }
  s.redirecting = !s.options.redirectTo.empty();
  if (s.redirecting) {
    in_addr target{};
    if (inet_pton(AF_INET, s.options.redirectTo.c_str(), &target) != 1) {
      SetError(error, "not a dotted IPv4 address: " + s.options.redirectTo);
      return false;
    }
    std::memcpy(s.redirectAddress.data(), &target, 4);  // network order
  }

  if (!s.listener.Open(s.options.bindAddress, s.options.port, error)) return false;
  if (std::string why; !s.realtime.Start(s.options.bindAddress, &why)) {
    SetError(error, "the real-time server: " + why);
    s.listener.Close();
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(s.taskMutex);
    s.serving = true;
  }
  s.listener.Run([&s] { s.Serve(); });
  return true;
}

void Simulator::Stop() {
  Impl &s = *impl_;
  if (!s.listener.Running()) return;
  s.listener.Stop();
  s.realtime.Stop();
}

uint16_t Simulator::Port() const { return impl_->listener.Port(); }
uint16_t Simulator::RealtimePort() const { return impl_->realtime.Port(); }
SimRealtime &Simulator::Realtime() { return impl_->realtime; }
SimMessages &Simulator::Messages() { return impl_->messages; }
uint32_t Simulator::Logins() const { return impl_->logins; }
uint32_t Simulator::Refusals() const { return impl_->refusals; }
uint32_t Simulator::Connections() const { return impl_->connections; }

std::vector<uint32_t> Simulator::SessionIds() const {
  std::lock_guard<std::mutex> lock(impl_->idMutex);
  return impl_->sessionIds;
}

const SimMarket &Simulator::Market() const { return impl_->market; }

uint32_t Simulator::Requests(uint8_t kind) const { return impl_->requests[kind]; }

uint32_t Simulator::Heartbeats() const { return impl_->heartbeats; }

std::vector<MalformedRequest> Simulator::MalformedRequests() const {
  std::lock_guard<std::mutex> lock(impl_->idMutex);
  return impl_->malformed;
}

void Simulator::SetSilent(uint8_t kind, bool silent) { impl_->silent[kind] = silent; }

void Simulator::HoldReplies(bool hold) {
  impl_->held = hold;
  if (!hold && impl_->listener.Running()) impl_->listener.Wake();
}

void Simulator::DropConnections() {
  impl_->OnServingThread([](std::list<Impl::Connection> &open) {
    for (Impl::Connection &c : open) close(c.fd);
    const size_t dropped = open.size();
    open.clear();
    return dropped;
  });
  impl_->realtime.DropAll();
}

size_t Simulator::KickOut(std::string_view text) {
  const std::string copy(text);
  return impl_->OnServingThread([&copy](std::list<Impl::Connection> &open) {
    size_t reached = 0;
    for (Impl::Connection &c : open) {
      if (c.sessionId == 0) continue;
      // Not a reply: it goes out at once, ahead of replies held back.
      if (AppendFrame(c.out, kKickOutType, 0, BuildKickOutNotice(c.sessionId, copy))) ++reached;
    }
    return reached;
  });
}

bool Simulator::SetMarketState(int32_t marketCode, uint8_t state) {
  Impl &s = *impl_;
  if (!s.marketBuilt || s.market.FindMarket(marketCode) == nullptr) return false;
  const size_t set = s.OnServingThread([&s, marketCode, state](std::list<Impl::Connection> &) {
    s.replySettings.marketStates[marketCode] = state;
    return size_t{1};
  });
  if (set == 0) return false;
  s.realtime.SendMarketState(marketCode, state);
  return true;
}

bool Simulator::InsertInstrument(int32_t marketCode, int index, std::string_view code, std::string_view name,
                                 std::string *error) {
  Impl &s = *impl_;
  if (!s.marketBuilt) {
    SetError(error, "the simulator is not running");
    return false;
  }
  std::string why = "the simulator is not running";
  const size_t done = s.OnServingThread([&](std::list<Impl::Connection> &) {
    return s.market.InsertInstrument(marketCode, index, code, name, &why) ? size_t{1} : size_t{0};
  });
  if (done == 0) {
    SetError(error, why);
    return false;
  }
  // Market states: 1 initialising, 2 running.
  SetMarketState(marketCode, 1);
  SetMarketState(marketCode, 2);
  return true;
}

}  // namespace quotesim
