/*
 * Serves a simulated real-time quote feed over TCP from one serving thread, which polls the
 * listener and every connection, parses incoming frames (login, heartbeat, subscription) and sends
 * queued output. A RealtimeProcess holds the instruments' evolving state. Pushing advances it and
 * queues each subscribed connection's changes as runs of sub-records, cut into bodies that may be
 * compressed and framed with a per-connection sequence. Everything lives in Impl under one mutex.
 * Public calls take the lock, queue frames and then Wake the thread so it rebuilds its poll list
 * and flushes. Calls that need the process return zero or false until Start has created it.
 */
#include "tools/quotesim/SimRealtime.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <list>
#include <mutex>
#include <set>

#include "core/compress/LCompressEncoder.h"
#include "net/transport/FrameHeader.h"
#include "tools/quotesim/SimFrames.h"
#include "tools/quotesim/SimListener.h"
#include "tools/simcore/SimAnchor.h"
#include "tools/simcore/SimMarket.h"

namespace quotesim {

namespace {

// The monotonic clock in nanoseconds paces the fixed push rate, so a change of the wall clock does
// not move the push deadline.
int64_t NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The wall clock in Unix nanoseconds.
int64_t WallNs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// At this many open connections the listening socket is left out of the poll and Accept stops
// taking more.
constexpr size_t kMaxConnections = 256;
// Input is not read from a connection while this much output waits for it.
constexpr size_t kMaxQueuedOutput = 1 << 20;
// Timed and unbounded pushes wait while a subscribed connection has more
// than this unsent.
constexpr size_t kStepBacklog = 256 * 1024;
// Option fields go out with every this many steps.
constexpr uint64_t kOptionFieldsEvery = 10;

// The end of the sub-record that starts at `at` (the runs built here are
// always whole).
size_t RecordEnd(const std::vector<uint8_t> &run, size_t at) {
  // The upper 10 bits of the leading 16-bit word are the body length and the low 6 bits are not
  // part of it. A word of 320 gives 320 >> 6 = 5 body bytes, so the record ends at at + 7.
  uint16_t word = 0;
  std::memcpy(&word, run.data() + at, 2);
  return at + 2 + (word >> 6);
}

// Returns an empty vector if zlib fails; Cut treats that the same as output that does not fit a
// frame body.
std::vector<uint8_t> ZlibCompress(const uint8_t *data, size_t length) {
  uLongf size = compressBound(static_cast<uLong>(length));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, data, static_cast<uLong>(length), Z_DEFAULT_COMPRESSION) != Z_OK) return {};
  out.resize(size);
  return out;
}

}  // namespace

// The server's whole state. The serving thread and the public calls share it, and every member
// below the mutex is touched only while it is held.
struct SimRealtime::Impl {
  // One accepted socket, with its partial input, its queue of framed output, its login and its
  // subscription.
  struct Connection {
    int fd = -1;
    uint64_t serial = 0;
    // Holds at most one unfinished frame between reads; inCount bytes of it are valid.
    std::array<uint8_t, kRecvBufferSize> in{};
    size_t inCount = 0;
    // Framed output waiting to go out; `sent` counts the bytes of it already written, so Unsent is
    // what the socket has yet to take.
    std::vector<uint8_t> out;
    size_t sent = 0;
    bool loggedIn = false;
    uint32_t sessionId = 0;
    // Closing: nothing more is read or queued; once the output is out the
    // sending side is shut and the connection waits for the peer's close.
    bool closing = false;
    bool shut = false;
    // Replaced whole by each subscription that passes the checks; pushes list the instruments in
    // this order.
    std::vector<std::pair<int32_t, int>> items;  // the set, in order
    std::vector<int32_t> markets;                 // markets of the set, in order of appearance
    // Stamped into each queued frame and wraps after 65535.
    uint16_t sequence = 0;
    uint32_t bodies = 0;  // bodies built, for the rotation of encodings

    size_t Unsent() const { return out.size() - sent; }
  };

  Impl(const SimMarket &m, SimRealtimeOptions o, Hooks h) : market(m), options(o), hooks(std::move(h)) {}

  const SimMarket &market;
  SimRealtimeOptions options;
  Hooks hooks;

  // Started and stopped by the caller of Start and Stop.
  SimListener listener;

  // Read by the public getters without the mutex; each counts events since construction.
  std::atomic<uint32_t> connectionCount{0};
  std::atomic<uint32_t> logins{0};
  std::atomic<uint32_t> refusals{0};
  std::atomic<uint32_t> heartbeats{0};
  std::atomic<uint32_t> subscriptions{0};

  // Guards everything below, and the connections' state.
  mutable std::mutex mutex;
  // Created by the first Start and kept afterwards, so a restart continues from the same step.
  std::unique_ptr<RealtimeProcess> process;
  std::list<Connection> open;
  uint64_t nextSerial = 1;
  // A rate, or one of the values kPushAsFastAsPossible and kPushOnDemand, which Serve handles as
  // modes.
  uint32_t pushesPerSecond = 0;
  int64_t nextPushNs = 0;
  bool slowNetwork = false;  // frames of sub-records carry '#'
  // One entry per pushed sub-record while options.recordPushes is set; nothing in this file clears
  // it.
  std::vector<SimRtPush> pushed;

  void Serve();
  bool Accept();
  bool OnReadable(Connection &c);
  bool Flush(Connection &c);
  bool HandleFrame(Connection &c, const FrameHeader &header, const uint8_t *body);
  bool HandleLogin(Connection &c, const FrameHeader &header, const uint8_t *body);
  void HandleSubscription(Connection &c, const FrameHeader &header, const uint8_t *body);
  void Report(uint8_t frameType, std::string reason) {
    if (hooks.malformed) hooks.malformed(frameType, std::move(reason));
  }
  // A connection gets pushes only after its login and until it starts closing.
  bool Served(const Connection &c) const { return c.loggedIn && !c.closing; }

  // Queues a run of whole sub-records as one batch of frames.
  void QueueRun(Connection &c, uint8_t type, uint8_t marker, const std::vector<uint8_t> &run);
  void Cut(Connection &c, const std::vector<uint8_t> &run, size_t begin, size_t end,
           std::vector<std::pair<std::vector<uint8_t>, bool>> &bodies);
  void QueueFrame(Connection &c, FrameHeader header, const std::vector<uint8_t> &body);
  void Record(const Connection &c, uint8_t type, uint8_t marker, const std::vector<uint8_t> &run);
  void AppendMarketTimes(const Connection &c, std::vector<uint8_t> &run);
  void PushLocked(uint64_t steps);
  // Moves the process on to `target` and pushes, as one step, every change
  // made on the way.
  void PushToLocked(uint64_t target);
  // The wall-clock pacing: pushes up to the wall clock's step; the
  // milliseconds until the next step.
  int PushOnWallClockLocked();
  // Timed and unbounded pushes hold back while any subscribed, served connection has more than
  // kStepBacklog unsent, so the process does not run ahead of a peer that is not reading.
  bool CanStepLocked() const;
  bool AnySubscribedLocked() const;
  void Wake() { listener.Wake(); }
};

// --- Frames --------------------------------------------------------------------

void SimRealtime::Impl::QueueFrame(Connection &c, FrameHeader header, const std::vector<uint8_t> &body) {
  // The sequence is stamped at queue time, so a connection's frames are numbered in the order they
  // are queued, whatever their type.
  header.sequence = c.sequence++;
  const size_t at = c.out.size();
  c.out.resize(at + sizeof header + body.size());
  std::memcpy(c.out.data() + at, &header, sizeof header);
  if (!body.empty()) std::memcpy(c.out.data() + at + sizeof header, body.data(), body.size());
}

// Cuts run[begin, end) into bodies: a plain body holds at most 8192 bytes, a
// compressed one at most 16380 before and 8192 after compression.
void SimRealtime::Impl::Cut(Connection &c, const std::vector<uint8_t> &run, size_t begin, size_t end,
                            std::vector<std::pair<std::vector<uint8_t>, bool>> &bodies) {
  // Each pass builds one body from the records starting at `at`. In Rotate mode the connection's
  // body counter picks the encoding, so bodies 0, 1, 2, 3 go out plain, LZW, zlib, plain.
  size_t at = begin;
  while (at < end) {
    RtEncoding encoding = options.encoding;
    if (encoding == RtEncoding::Rotate) {
      static constexpr RtEncoding kTurn[3] = {RtEncoding::Plain, RtEncoding::Lzw, RtEncoding::Zlib};
      encoding = kTurn[c.bodies % 3];
    }
    ++c.bodies;
    // A plain body must fit a frame body. A compressed body is filled up to kMaxDecodedBody of
    // input, and only its packed size has to fit the frame.
    const size_t limit = encoding == RtEncoding::Plain ? static_cast<size_t>(kMaxFrameBody) : kMaxDecodedBody;
    size_t stop = at;
    size_t records = 0;
    // Greedily takes whole records while the body, measured from `at`, stays within the limit.
    while (stop < end && RecordEnd(run, stop) - at <= limit) {
      stop = RecordEnd(run, stop);
      ++records;
    }
    const uint8_t *data = run.data() + at;
    const size_t length = stop - at;
    if (encoding == RtEncoding::Plain) {
      bodies.emplace_back(std::vector<uint8_t>(data, data + length), false);
    } else {
      std::vector<uint8_t> packed =
          encoding == RtEncoding::Lzw ? LCompressEncoder::Compress(data, length) : ZlibCompress(data, length);
      // The packed form is kept only when it exists and fits one frame body.
      if (!packed.empty() && packed.size() <= static_cast<size_t>(kMaxFrameBody)) {
        bodies.emplace_back(std::move(packed), true);
      } else if (records > 1) {
        // Does not shrink enough: cut the records into two halves.
        size_t half = at;
        // With 5 records the first call gets 2 and the second gets 3. Each half chooses its
        // encoding again and may split further.
        for (size_t i = 0; i < records / 2; ++i) half = RecordEnd(run, half);
        Cut(c, run, at, half, bodies);
        Cut(c, run, half, stop, bodies);
      } else {
        // A single record that will not pack small enough goes out unpacked.
        bodies.emplace_back(std::vector<uint8_t>(data, data + length), false);
      }
    }
    at = stop;
  }
}

void SimRealtime::Impl::QueueRun(Connection &c, uint8_t type, uint8_t marker, const std::vector<uint8_t> &run) {
  // While slow-network mode is on, every normally marked run takes the slow-network marker. Runs
  // already given another marker keep it.
  if (slowNetwork && marker == kFrameMarker) marker = kSlowNetworkMarker;
  std::vector<std::pair<std::vector<uint8_t>, bool>> bodies;
  Cut(c, run, 0, run.size(), bodies);
  // An empty run still queues one frame with an empty body.
  if (bodies.empty()) bodies.emplace_back(std::vector<uint8_t>{}, false);
  // packetCount and packetIndex are 8-bit. A run cut into more than 255 bodies therefore sends
  // every frame as packet 0 of 1.
  const bool counted = bodies.size() <= 255;
  for (size_t i = 0; i < bodies.size(); ++i) {
    FrameHeader header = MakeFrameHeader(type, static_cast<uint16_t>(bodies[i].first.size()), 0);
    header.marker = marker;
    header.packetCount = counted ? static_cast<uint8_t>(bodies.size()) : 1;
    header.packetIndex = counted ? static_cast<uint8_t>(i) : 0;
    if (bodies[i].second) header.flags = kFrameCompressed;
    QueueFrame(c, header, bodies[i].first);
  }
  // The recording is taken from the uncut run, so the log holds sub-records, not frames.
  Record(c, type, marker, run);
}

void SimRealtime::Impl::Record(const Connection &c, uint8_t type, uint8_t marker, const std::vector<uint8_t> &run) {
  if (!options.recordPushes) return;
  // Each entry is tagged with the process step current when it was queued.
  const uint64_t step = process->Step();
  for (size_t at = 0; at < run.size();) {
    const size_t end = RecordEnd(run, at);
    pushed.push_back({c.serial, c.sessionId, step, type, marker,
                      std::vector<uint8_t>(run.begin() + static_cast<std::ptrdiff_t>(at),
                                           run.begin() + static_cast<std::ptrdiff_t>(end))});
    at = end;
  }
}

// Adds one market-time record per market of the connection's set, in order of first appearance.
// The market code is narrowed to 16 bits.
void SimRealtime::Impl::AppendMarketTimes(const Connection &c, std::vector<uint8_t> &run) {
  for (int32_t code : c.markets) {
    const RtMarketClock clock = process->MarketTime(code);
    const RtMarketTime t{static_cast<int16_t>(code), clock.date, clock.time};
    AppendSubRecord(run, kRecMarketTime, &t, sizeof t);
  }
}

// --- Pushing -----------------------------------------------------------------------

bool SimRealtime::Impl::AnySubscribedLocked() const {
  return std::any_of(open.begin(), open.end(), [this](const Connection &c) { return Served(c) && !c.items.empty(); });
}

bool SimRealtime::Impl::CanStepLocked() const {
  // True when no subscribed, served connection is over the backlog limit; connections without a
  // subscription never hold steps back.
  return std::none_of(open.begin(), open.end(), [this](const Connection &c) {
    return Served(c) && !c.items.empty() && c.Unsent() > kStepBacklog;
  });
}

// Advances the process one step at a time and pushes after each, so three steps give each
// connection up to three separate runs. A connection's run carries market times when the process
// time moved, then change records for instruments changed at exactly this step, then option fields
// on every tenth step.
void SimRealtime::Impl::PushLocked(uint64_t steps) {
  std::vector<uint8_t> run;
  for (uint64_t s = 0; s < steps; ++s) {
    const uint32_t before = process->Time();
    process->Advance();
    const uint64_t step = process->Step();
    const bool timeMoved = process->Time() != before;
    for (Connection &c : open) {
      if (!Served(c) || c.items.empty()) continue;
      run.clear();
      if (timeMoved) AppendMarketTimes(c, run);
      for (const auto &[code, index] : c.items) {
        const RtInstrument *r = process->Instrument(code, index);
        if (r != nullptr && r->changedAt == step) AppendChangeRecord(run, *r);
      }
      // Option fields go with steps 10, 20, 30 and so on, for every option in the set, changed or
      // not.
      if (step % kOptionFieldsEvery == 0) {
        for (const auto &[code, index] : c.items) {
          const RtInstrument *r = process->Instrument(code, index);
          if (r != nullptr && r->isOption) AppendOptionFieldsRecord(run, *process, *r);
        }
      }
      if (!run.empty()) QueueRun(c, kRtPushType, kFrameMarker, run);
    }
  }
}

// Moves many steps in one Advance and pushes once. changedAt > from catches a change made on any
// step in between, and an instrument changed several times sends only its final state.
void SimRealtime::Impl::PushToLocked(uint64_t target) {
  const uint64_t from = process->Step();
  if (target <= from) return;
  if (target - from == 1) {
    PushLocked(1);
    return;
  }
  const uint32_t before = process->Time();
  process->Advance(target - from);
  const bool timeMoved = process->Time() != before;
  // Option fields go out when a multiple of ten was crossed: from 8 to 23 gives 2 against 0, so
  // they are sent; from 11 to 19 gives 1 against 1, so they are not.
  const bool optionFields = target / kOptionFieldsEvery != from / kOptionFieldsEvery;
  std::vector<uint8_t> run;
  for (Connection &c : open) {
    if (!Served(c) || c.items.empty()) continue;
    run.clear();
    if (timeMoved) AppendMarketTimes(c, run);
    for (const auto &[code, index] : c.items) {
      const RtInstrument *r = process->Instrument(code, index);
      if (r != nullptr && r->changedAt > from) AppendChangeRecord(run, *r);
    }
    if (optionFields) {
      for (const auto &[code, index] : c.items) {
        const RtInstrument *r = process->Instrument(code, index);
        if (r != nullptr && r->isOption) AppendOptionFieldsRecord(run, *process, *r);
      }
    }
    if (!run.empty()) QueueRun(c, kRtPushType, kFrameMarker, run);
  }
}

int SimRealtime::Impl::PushOnWallClockLocked() {
  SimAnchor anchor;
  anchor.wallStart = options.wallStart;
  // A step length of zero is raised to one second.
  anchor.secondsPerStep = std::max<uint32_t>(1, options.secondsPerStep);
  const int64_t now = WallNs();
  const uint64_t target = anchor.StepAt(now / 1000000000);
  // If the backlog holds the step back, the process stays behind and catches up in one
  // PushToLocked once the output drains.
  if (target > process->Step() && CanStepLocked()) PushToLocked(target);
  const int64_t next = anchor.WallAtStep(target + 1) * 1000000000;
  // Milliseconds until the wall second of the next step, rounded up and clamped to 0-1000. 250.3
  // ms gives 251 and 1.4 s gives 1000, so the loop checks again at least once a second.
  return static_cast<int>(std::clamp<int64_t>((next - now + 999999) / 1000000, 0, 1000));
}

// --- Serving -----------------------------------------------------------------------

void SimRealtime::Impl::Serve() {
  std::vector<pollfd> fds;
  bool acceptPaused = false;
  for (;;) {
    // -1 blocks until I/O or a wake; on-demand mode, and unbounded mode with nothing to push, keep
    // it.
    int timeout = -1;
    {
      std::lock_guard<std::mutex> lock(mutex);
      const int64_t now = NowNs();
      // A wall-clock start overrides the push rate.
      if (options.wallStart != kNoWallStart) {
        timeout = PushOnWallClockLocked();
      } else if (pushesPerSecond == kPushAsFastAsPossible) {
        if (AnySubscribedLocked() && CanStepLocked()) {
          PushLocked(1);
          // A zero timeout makes the loop come straight back for the next step after one
          // nonblocking poll.
          timeout = 0;
        }
      } else if (pushesPerSecond != kPushOnDemand) {
        // At 4 pushes per second the interval is 250,000,000 ns. A rate above 10^9 would divide to
        // 0, so it is raised to 1.
        const int64_t interval = std::max<int64_t>(1, 1000000000 / pushesPerSecond);
        if (now >= nextPushNs) {
          if (CanStepLocked()) PushLocked(1);
          // A push that could not be made in time is not made up.
          nextPushNs += interval;
          // With the deadline at 100 ms, an interval of 250 ms and now at 700 ms, the deadline
          // moves to 350, which is still past, so it is reset to 950.
          if (nextPushNs <= now) nextPushNs = now + interval;
        }
        // Milliseconds until the next deadline, rounded up so the push is not woken early, and
        // clamped to at most one second.
        timeout = static_cast<int>(std::clamp<int64_t>((nextPushNs - now + 999999) / 1000000, 0, 1000));
      }
      fds.clear();
      // The head takes the first two poll slots; accepts are watched only while not paused and
      // below the cap.
      listener.PollHead(fds, !acceptPaused && open.size() < kMaxConnections);
      for (const Connection &c : open) {
        short events = 0;
        // Reading stops while a megabyte or more waits to go out, which slows a peer that sends
        // without reading. A closing connection is always read, so its close is seen.
        if (c.Unsent() < kMaxQueuedOutput || c.closing) events |= POLLIN;
        if (c.Unsent() > 0) events |= POLLOUT;
        fds.push_back({c.fd, events, 0});
      }
    }
    // The poll runs without the lock, so public calls can queue output meanwhile; their Wake ends
    // the wait.
    if (poll(fds.data(), fds.size(), timeout) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // A wake that DrainWake reports as the stop request ends the loop.
    if (fds[0].revents != 0 && listener.DrainWake()) break;

    std::lock_guard<std::mutex> lock(mutex);
    // Connection entries start after the two head slots. A connection without an entry gets
    // revents 0.
    size_t index = 2;
    for (auto it = open.begin(); it != open.end(); ++index) {
      const short revents = index < fds.size() ? fds[index].revents : 0;
      bool keep = true;
      // Hang-up and error go through OnReadable as well, where the failing receive closes the
      // connection.
      if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0) keep = OnReadable(*it);
      // Every connection is flushed each round, not only on POLLOUT, so output queued by public
      // calls during the poll gets its first try.
      if (keep) keep = Flush(*it);
      if (keep) {
        ++it;
      } else {
        close(it->fd);
        it = open.erase(it);
        // A freed descriptor may let a paused accept succeed again.
        acceptPaused = false;
      }
    }
    // New connections join after the walk, so they first appear in the next poll list.
    if ((fds[1].revents & POLLIN) != 0 && !Accept()) acceptPaused = true;
  }
  std::lock_guard<std::mutex> lock(mutex);
  for (Connection &c : open) close(c.fd);
  open.clear();
}

// Accepts what is waiting; false when the process is out of descriptors.
bool SimRealtime::Impl::Accept() {
  // Takes waiting connections until the cap. A negative result ends the loop, and only
  // kOutOfDescriptors reports failure, which pauses accepting until a connection closes.
  while (open.size() < kMaxConnections) {
    const int fd = AcceptConnection(listener.ListenFd());
    if (fd < 0) return fd != kOutOfDescriptors;
    Connection &c = open.emplace_back();
    c.fd = fd;
    // The serial is unique for the server's lifetime and identifies the connection in recorded
    // pushes.
    c.serial = nextSerial++;
    connectionCount.fetch_add(1);
  }
  return true;
}

// Receives once and handles every complete frame; false closes the
// connection at once (the peer closed or the socket failed).
bool SimRealtime::Impl::OnReadable(Connection &c) {
  // Reading a closing connection only waits for the peer's close, and the false this returns then
  // removes it.
  if (c.closing) {
    // Input after the decision to close is read and dropped.
    uint8_t drain[4096];
    size_t drained = 0;
    return ReceiveInto(c.fd, drain, sizeof drain, &drained);
  }
  const size_t before = c.inCount;
  if (!ReceiveInto(c.fd, c.in.data(), c.in.size(), &c.inCount)) return false;
  // Nothing new arrived, so there is no new frame to parse.
  if (c.inCount == before) return true;

  size_t pos = 0;
  // Parses every complete frame in the buffer and stops at the first frame that decides to close
  // the connection.
  while (!c.closing && c.inCount - pos >= static_cast<size_t>(kFrameHeaderSize)) {
    FrameHeader header;
    std::memcpy(&header, c.in.data() + pos, sizeof header);
    // A bad header leaves no way to find the next frame, so the connection is closed.
    if (!IsValidFrameHeader(header, false)) {
      Report(header.type, "invalid frame header");
      c.closing = true;
      break;
    }
    // The body is incomplete; it stays in the buffer for the next read.
    if (c.inCount - pos - kFrameHeaderSize < header.length) break;
    if (!HandleFrame(c, header, c.in.data() + pos + kFrameHeaderSize)) c.closing = true;
    pos += kFrameHeaderSize + header.length;
  }
  // After the decision to close, the unread input is thrown away.
  if (c.closing) pos = c.inCount;
  // The unfinished tail moves to the buffer's start, where the next receive appends to it.
  std::memmove(c.in.data(), c.in.data() + pos, c.inCount - pos);
  c.inCount -= pos;
  return true;
}

// False only when sending fails, which closes the connection at once.
bool SimRealtime::Impl::Flush(Connection &c) {
  if (!SendQueued(c.fd, c.out, &c.sent)) return false;
  if (!c.out.empty()) return true;  // the socket takes no more for now
  // The write side is shut once. Reading continues until the peer closes.
  if (c.closing && !c.shut) {
    // Everything queued is out: end the stream and wait for the peer's close.
    shutdown(c.fd, SHUT_WR);
    c.shut = true;
  }
  return true;
}

// False closes the connection.
bool SimRealtime::Impl::HandleFrame(Connection &c, const FrameHeader &header, const uint8_t *body) {
  const std::string type = std::to_string(header.type);
  if ((header.flags & kFrameCompressed) != 0) {
    Report(header.type, "compressed frame of type " + type);
    return false;
  }
  // Wrong packet fields are only reported; the frame is still handled.
  if (header.packetCount != 1 || header.packetIndex != 0) {
    Report(header.type, "frame of type " + type + " sent as packet " + std::to_string(header.packetIndex) + " of " +
                            std::to_string(header.packetCount));
  }
  if (header.sequence != 0 || header.flags != 0 || header.reserved != 0) {
    Report(header.type, "frame of type " + type + " with sequence, flags or reserved byte not zero");
  }
  // Before the login only a login is accepted; any other frame closes the connection.
  if (!c.loggedIn) {
    if (header.type == kRtLoginType) return HandleLogin(c, header, body);
    Report(header.type, "frame of type " + type + " before the login");
    return false;
  }
  switch (header.type) {
    // Counts move after the reports, so that a reader who sees a count sees
    // what the frame was found to be.
    case kRtHeartbeatType:
      if (header.length != 0) Report(header.type, "heartbeat with a body");
      heartbeats.fetch_add(1);
      return true;  // never answered
    // A second login is reported and ignored, and the first session stays.
    case kRtLoginType:
      Report(header.type, "second login on one connection");
      return true;
    case kRtSubscribeType:
      HandleSubscription(c, header, body);
      subscriptions.fetch_add(1);
      return true;
    default:
      Report(header.type, "no real-time frame has type " + type);
      return true;
  }
}

// Refuses, by closing the connection, a body of the wrong size, a first word other than 1, a user
// name that does not end within its field, or a nonzero tail. Each of these is reported. The
// session ID must also pass the isIssued hook, and without the hook every login is refused. That
// refusal is counted but not reported.
bool SimRealtime::Impl::HandleLogin(Connection &c, const FrameHeader &header, const uint8_t *body) {
  std::string reason;
  RtLoginBody login{};
  if (header.length != sizeof login) {
    reason = "login body of " + std::to_string(header.length) + " bytes";
  } else {
    std::memcpy(&login, body, sizeof login);
    if (login.one != 1) {
      reason = "login word " + std::to_string(login.one) + " instead of 1";
    } else if (std::memchr(login.userName, 0, sizeof login.userName) == nullptr) {
      reason = "login user name without NUL";
    } else if (std::any_of(std::begin(login.zero), std::end(login.zero), [](uint8_t b) { return b != 0; })) {
      reason = "login tail not zero";
    }
  }
  if (!reason.empty()) {
    Report(header.type, reason);
    refusals.fetch_add(1);
    return false;
  }
  if (!hooks.isIssued || !hooks.isIssued(login.sessionId)) {
    refusals.fetch_add(1);
    return false;
  }
  c.loggedIn = true;
  c.sessionId = login.sessionId;
  logins.fetch_add(1);
  return true;
}

// A malformed subscription is reported and ignored, and the connection keeps its previous set.
void SimRealtime::Impl::HandleSubscription(Connection &c, const FrameHeader &header, const uint8_t *body) {
  if (header.length != sizeof(RtSubscriptionBody)) {
    Report(header.type, "subscription body of " + std::to_string(header.length) + " bytes");
    return;
  }
  RtSubscriptionBody s;
  std::memcpy(&s, body, sizeof s);
  const uint16_t count = s.count;
  const int16_t leading = s.leadingCount;
  std::string reason;
  if (count > kMaxSubscriptionItems) {
    reason = "subscription of " + std::to_string(count) + " items";
  } else if (leading < 0 || leading > count) {
    reason = "subscription leading count " + std::to_string(leading) + " of " + std::to_string(count) + " items";
  } else if (s.zero != 0) {
    reason = "subscription bytes 1028-1029 not zero";
  } else {
    // The slots past `count` must all be zero.
    for (size_t i = count; i < kMaxSubscriptionItems && reason.empty(); ++i) {
      if (s.items[i].marketCode != 0 || s.items[i].index != 0) reason = "subscription slot " + std::to_string(i) + " after the items not zero";
    }
  }
  if (!reason.empty()) {
    Report(header.type, reason);
    return;
  }

  // The old set is used only to report non-leading items that were never subscribed.
  std::set<std::pair<int32_t, int>> previous(c.items.begin(), c.items.end());
  std::set<std::pair<int32_t, int>> seen;
  std::vector<std::pair<int32_t, int>> items;
  std::vector<uint8_t> answer;
  for (size_t i = 0; i < count; ++i) {
    const int32_t code = s.items[i].marketCode;
    const int index = s.items[i].index;
    // A zero market code marks an empty slot and is skipped without a report.
    if (code == 0) continue;
    const std::string which = "subscription item " + std::to_string(i) + " (" + std::to_string(code) + ", " +
                              std::to_string(index) + ")";
    const demomarket::MarketPlan *mp = market.FindMarket(code);
    if (mp == nullptr) {
      Report(header.type, which + ": unknown market code");
      continue;
    }
    // A negative index converts to a huge size_t, so it is rejected here as well.
    if (static_cast<size_t>(index) >= market.InstrumentCount(code)) {
      Report(header.type, which + ": index outside the code table");
      continue;
    }
    const auto key = std::make_pair(code, index);
    if (!seen.insert(key).second) {
      Report(header.type, which + ": repeated");
      continue;
    }
    // With leading 2 and count 5, items 0 and 1 are answered with full records; items 2-4 only
    // join the set.
    const bool isLeading = i < static_cast<size_t>(leading);
    // This is only reported; the item still joins the set.
    if (!isLeading && previous.count(key) == 0) {
      Report(header.type, which + ": not among the leading items but never subscribed");
    }
    items.push_back(key);
    if (isLeading) {
      const RtInstrument *r = process->Instrument(code, index);
      if (r != nullptr) AppendFullRecords(answer, *process, *r);
    }
  }
  // The new set replaces the old one whole, and rejected items are left out of it.
  c.items = std::move(items);
  c.markets.clear();
  for (const auto &[code, index] : c.items) {
    if (std::find(c.markets.begin(), c.markets.end(), code) == c.markets.end()) c.markets.push_back(code);
  }
  // The full records are answered with frames of the subscription type.
  if (!answer.empty()) QueueRun(c, kRtSubscribeType, kFrameMarker, answer);
}

// --- The public side ---------------------------------------------------------------

SimRealtime::SimRealtime(const SimMarket &market, SimRealtimeOptions options, Hooks hooks)
    : impl_(std::make_unique<Impl>(market, options, std::move(hooks))) {
  // Copied out of the options because SetPushRate changes it later.
  impl_->pushesPerSecond = options.pushesPerSecond;
}

SimRealtime::~SimRealtime() { Stop(); }

bool SimRealtime::Start(const std::string &bindAddress, std::string *error) {
  Impl &s = *impl_;
  if (s.listener.Running()) {
    SetError(error, "the real-time server already runs");
    return false;
  }
  // The address is checked before the listener is opened, so a bad address opens nothing.
  if (in_addr bindTo{}; inet_pton(AF_INET, bindAddress.c_str(), &bindTo) != 1) {
    SetError(error, "not a dotted IPv4 address: " + bindAddress);
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // The process is created once only; a later Start keeps its step and state.
    if (s.process == nullptr) {
      RtProcessOptions po;
      // kRtStartAtMarketTime selects RtProcessOptions' own default start time.
      po.startTime = s.options.startTime == kRtStartAtMarketTime ? RtProcessOptions{}.startTime : s.options.startTime;
      po.secondsPerStep = s.options.secondsPerStep;
      po.quoteKind = s.options.quoteKind;
      s.process = std::make_unique<RealtimeProcess>(s.market, po);
    }
    // The rate pacing starts now, so the first timed push is due at once.
    s.nextPushNs = NowNs();
  }
  if (!s.listener.Open(bindAddress, s.options.port, error)) return false;
  // Serve runs on the listener's thread until Stop wakes it, and then closes every connection.
  s.listener.Run([&s] { s.Serve(); });
  return true;
}

void SimRealtime::Stop() {
  Impl &s = *impl_;
  s.listener.Stop();
}

uint16_t SimRealtime::Port() const { return impl_->listener.Port(); }
uint32_t SimRealtime::Connections() const { return impl_->connectionCount; }
uint32_t SimRealtime::Logins() const { return impl_->logins; }
uint32_t SimRealtime::Refusals() const { return impl_->refusals; }
uint32_t SimRealtime::Heartbeats() const { return impl_->heartbeats; }
uint32_t SimRealtime::Subscriptions() const { return impl_->subscriptions; }

// Returns the set of the last logged-in connection in `open` with this session, or an empty set if
// none matches.
std::vector<std::pair<int32_t, int>> SimRealtime::Subscription(uint32_t sessionId) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  std::vector<std::pair<int32_t, int>> items;
  for (const Impl::Connection &c : impl_->open) {
    if (c.loggedIn && c.sessionId == sessionId) items = c.items;
  }
  return items;
}

// Pushes on demand without the backlog check, then wakes the serving thread to send. It returns
// the step reached, or 0 before Start.
uint64_t SimRealtime::PushStep(uint64_t steps) {
  Impl &s = *impl_;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.process == nullptr) return 0;
    s.PushLocked(steps);
  }
  s.Wake();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.process->Step();
}

uint64_t SimRealtime::Step() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->process == nullptr ? 0 : impl_->process->Step();
}

// Before Start this gives the configured start time, resolved as Start would resolve it.
uint32_t SimRealtime::Time() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  if (impl_->process != nullptr) return impl_->process->Time();
  const uint32_t start = impl_->options.startTime;
  return start == kRtStartAtMarketTime ? RtProcessOptions{}.startTime : start;
}

// Resetting the deadline makes the new rate's first push due at once.
void SimRealtime::SetPushRate(uint32_t pushesPerSecond) {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->pushesPerSecond = pushesPerSecond;
    impl_->nextPushNs = NowNs();
  }
  impl_->Wake();
}

bool SimRealtime::Instrument(int32_t marketCode, int index, RtInstrument *out) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  if (impl_->process == nullptr) return false;
  const RtInstrument *r = impl_->process->Instrument(marketCode, index);
  if (r == nullptr) return false;
  *out = *r;
  return true;
}

std::vector<RtOptionItem> SimRealtime::OptionFields(int32_t marketCode, int index) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  if (impl_->process == nullptr) return {};
  const RtInstrument *r = impl_->process->Instrument(marketCode, index);
  return r == nullptr ? std::vector<RtOptionItem>{} : impl_->process->OptionFields(*r);
}

LiveDay SimRealtime::Day(int32_t marketCode, int index) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  if (impl_->process == nullptr) return {};
  return impl_->process->Day(marketCode, index);
}

std::vector<SimRtPush> SimRealtime::Pushed() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->pushed;
}

// A market code of -1 sends the state of every planned market. The records go to every served
// connection, subscribed or not. A code matching no market sends nothing and returns 0.
size_t SimRealtime::SendMarketState(int32_t marketCode, uint8_t state) {
  Impl &s = *impl_;
  size_t reached = 0;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.process == nullptr) return 0;
    std::vector<uint8_t> run;
    for (const demomarket::MarketPlan &mp : s.market.Plan().markets) {
      if (marketCode != -1 && mp.info.code != marketCode) continue;
      const RtMarketClock clock = s.process->MarketTime(mp.info.code);
      const RtMarketState r{mp.info.code, state, clock.date, clock.time};
      AppendSubRecord(run, kRecMarketState, &r, sizeof r);
    }
    if (run.empty()) return 0;
    for (Impl::Connection &c : s.open) {
      if (!s.Served(c)) continue;
      s.QueueRun(c, kRtPushType, kFrameMarker, run);
      ++reached;
    }
  }
  s.Wake();
  return reached;
}

// Sends a server-command sub-record carrying `command` to every served connection and returns how
// many it reached.
size_t SimRealtime::SendCommand(uint16_t command) {
  Impl &s = *impl_;
  size_t reached = 0;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.process == nullptr) return 0;
    std::vector<uint8_t> run;
    AppendSubRecord(run, kRecServerCommand, &command, sizeof command);
    for (Impl::Connection &c : s.open) {
      if (!s.Served(c)) continue;
      s.QueueRun(c, kRtPushType, kFrameMarker, run);
      ++reached;
    }
  }
  s.Wake();
  return reached;
}

size_t SimRealtime::SendNewMessages() {
  Impl &s = *impl_;
  size_t reached = 0;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.process == nullptr) return 0;
    std::vector<uint8_t> run;
    // The new-messages sub-record has no body.
    AppendSubRecord(run, kRecNewMessages, nullptr, 0);
    for (Impl::Connection &c : s.open) {
      if (!s.Served(c)) continue;
      s.QueueRun(c, kRtPushType, kFrameMarker, run);
      ++reached;
    }
  }
  s.Wake();
  return reached;
}

// Sends market times once with the slow-network marker and leaves the slowNetwork flag unchanged.
// A connection without a subscription gets one empty frame with that marker.
size_t SimRealtime::SendSlowNetwork() {
  Impl &s = *impl_;
  size_t reached = 0;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.process == nullptr) return 0;
    for (Impl::Connection &c : s.open) {
      if (!s.Served(c)) continue;
      std::vector<uint8_t> run;
      s.AppendMarketTimes(c, run);
      s.QueueRun(c, kRtPushType, kSlowNetworkMarker, run);
      ++reached;
    }
  }
  s.Wake();
  return reached;
}

// A session ID of 0 reaches every served connection. This works before Start and then records step
// 0.
size_t SimRealtime::SendKickOut(const SimKickOut &kickOut) {
  Impl &s = *impl_;
  size_t reached = 0;
  const size_t length = std::min<size_t>(kickOut.length, kMaxFrameBody);
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    for (Impl::Connection &c : s.open) {
      if (!s.Served(c) || (kickOut.sessionId != 0 && c.sessionId != kickOut.sessionId)) continue;
      // The body is built at least as large as RtKickOutBody, with the ID in its first 4 bytes and
      // the text at its offset, and then cut to `length`. A length of 10 keeps only the first 10
      // bytes.
      std::vector<uint8_t> body(std::max(length, sizeof(RtKickOutBody)), 0);
      const uint32_t id = kickOut.idInBody.value_or(c.sessionId);
      std::memcpy(body.data(), &id, 4);
      std::memcpy(body.data() + kRtKickOutTextOffset, kickOut.text.data(),
                  std::min(kickOut.text.size(), body.size() - kRtKickOutTextOffset));
      body.resize(length);
      FrameHeader header = MakeFrameHeader(kRtKickOutType, static_cast<uint16_t>(length), 0);
      s.QueueFrame(c, header, body);
      if (s.options.recordPushes) {
        s.pushed.push_back({c.serial, c.sessionId, s.process == nullptr ? 0 : s.process->Step(), kRtKickOutType,
                            kFrameMarker, body});
      }
      ++reached;
    }
  }
  s.Wake();
  return reached;
}

// Queues one frame whose header gives the full body length but only the first half of that body,
// then closes the connection once it is sent. The body is a snapshot of the set's full records, or
// all markets' times when the set is empty, cut to what fits one plain body.
size_t SimRealtime::DropMidFrame() {
  Impl &s = *impl_;
  size_t reached = 0;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.process == nullptr) return 0;
    for (Impl::Connection &c : s.open) {
      if (!s.Served(c)) continue;
      std::vector<uint8_t> run;
      s.AppendMarketTimes(c, run);
      for (const auto &[code, index] : c.items) {
        const RtInstrument *r = s.process->Instrument(code, index);
        if (r != nullptr) AppendFullRecords(run, *s.process, *r);
      }
      if (run.empty()) {
        for (const demomarket::MarketPlan &mp : s.market.Plan().markets) {
          const RtMarketClock clock = s.process->MarketTime(mp.info.code);
          const RtMarketTime t{mp.info.code, clock.date, clock.time};
          AppendSubRecord(run, kRecMarketTime, &t, sizeof t);
        }
      }
      // The records that fit into one plain body.
      size_t end = 0;
      while (end < run.size() && RecordEnd(run, end) <= static_cast<size_t>(kMaxFrameBody)) end = RecordEnd(run, end);
      run.resize(end);
      FrameHeader header = MakeFrameHeader(kRtPushType, static_cast<uint16_t>(run.size()), 0);
      header.sequence = c.sequence++;
      const size_t at = c.out.size();
      // For a 100-byte body the header says 100, but only 50 bytes follow it.
      c.out.resize(at + sizeof header + run.size() / 2);
      std::memcpy(c.out.data() + at, &header, sizeof header);
      std::memcpy(c.out.data() + at + sizeof header, run.data(), run.size() / 2);
      // Closing stops further reads and queues. Once the partial frame is out, Flush shuts the
      // write side.
      c.closing = true;
      ++reached;
    }
  }
  s.Wake();
  return reached;
}

// Closes every connection at once, queued output included, and returns how many there were.
size_t SimRealtime::DropAll() {
  Impl &s = *impl_;
  size_t dropped = 0;
  {
    // The serving thread walks `open` only under the lock and builds its
    // poll list anew after a wake, so the list may be emptied here.
    std::lock_guard<std::mutex> lock(s.mutex);
    for (Impl::Connection &c : s.open) close(c.fd);
    dropped = s.open.size();
    s.open.clear();
  }
  s.Wake();
  return dropped;
}

// The flag is set even before Start. The market times that follow are queued with the normal
// marker, which QueueRun turns into the slow-network marker while the flag is on.
size_t SimRealtime::SetSlowNetwork(bool on) {
  Impl &s = *impl_;
  size_t reached = 0;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.slowNetwork = on;
    if (s.process == nullptr) return 0;
    for (Impl::Connection &c : s.open) {
      if (!s.Served(c)) continue;
      std::vector<uint8_t> run;
      s.AppendMarketTimes(c, run);
      s.QueueRun(c, kRtPushType, kFrameMarker, run);
      ++reached;
    }
  }
  s.Wake();
  return reached;
}

// Moves the last price without advancing the step, then sends its change record only to served
// connections whose set holds the instrument. Returns false before Start or when MoveLast fails.
bool SimRealtime::MovePrice(int32_t marketCode, int index, int32_t price) {
  Impl &s = *impl_;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.process == nullptr || !s.process->MoveLast(marketCode, index, price)) return false;
    const RtInstrument &r = *s.process->Instrument(marketCode, index);
    std::vector<uint8_t> run;
    AppendChangeRecord(run, r);
    const auto key = std::make_pair(marketCode, index);
    for (Impl::Connection &c : s.open) {
      if (!s.Served(c) || std::find(c.items.begin(), c.items.end(), key) == c.items.end()) continue;
      s.QueueRun(c, kRtPushType, kFrameMarker, run);
    }
  }
  s.Wake();
  return true;
}

}  // namespace quotesim
