// Stage time stamps of pushed quotes: the real-time client stamps each quote
// record on arrival (stage 0), the main window stamps the end of each step of
// its fan-out (stages 1-7). Switched on and off from the test-tool menu; the
// stamps are written as one CSV file per key. GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// The only key in use: the quote pipeline.
inline constexpr uint32_t kQuoteLatencyKey = 0;

// Stages of key 0 (see the legend written at the head of its file).
enum QuoteLatencyStage : int32_t {
  kStageReceived = 0,      // real-time client recognised a quote record
  kStageNoticeStart = 1,   // main window starts handling the notice
  kStageQuoteViews = 2,    // quote views repainted
  kStageStopOrders = 3,    // stop-loss / take-profit check done
  kStageOrderPanel = 4,    // order panel price and floating P/L updated
  kStageAlarms = 5,        // price alarms checked
  kStageCharts = 6,        // trend / tick / bar views updated
  kStageStatusBar = 7,     // status-bar indices and quote strip refreshed
};

class TimeRecorder {
 public:
  // One stamp. `code` is the code of the item's instrument (attached to its
  // first stamp by SetItem), or empty.
  struct NodeTimestamp {
    int32_t item;
    int32_t stage;
    char code[24];
    int64_t time;  // Time2::Now(true)
  };

  // The process-wide recorder, created on first use. Inline: every quote
  // asks for it at each stage, recording or not.
  static TimeRecorder &Instance() {
    static TimeRecorder recorder;
    return recorder;
  }

  // Clears every stamp and counter and starts recording.
  void Start();
  // Stops recording; the stamps stay for SaveResults.
  void Stop();
  bool IsRecording() const { return recording_; }

  // Appends a stamp of `stage` to the key's list. The item number is 0 for
  // the key's first stamp; otherwise `newItem` starts the next item. Returns
  // at once when not recording.
  void Stamp(uint32_t key, bool newItem, int32_t stage) {
    if (recording_) StampRecorded(key, newItem, stage);
  }

  // Attaches the instrument's code (its first `length` bytes at most, up to
  // a NUL) to the key's newest stamp (when recording).
  void SetItem(uint32_t key, const char *code, size_t length) {
    if (recording_) SetItemRecorded(key, code, length);
  }

  // Stamp and SetItem of the process-wide recorder for the quote road,
  // which stamps every quote at each stage: one test of a pointer that
  // Start and Stop set, whether the recorder was made yet or not.
  static void StampQuote(bool newItem, int32_t stage) {
    if (active_ != nullptr) active_->StampRecorded(kQuoteLatencyKey, newItem, stage);
  }
  static void SetQuoteItem(const char *code, size_t length) {
    if (active_ != nullptr) active_->SetItemRecorded(kQuoteLatencyKey, code, length);
  }

  // Creates `folder` when missing and writes "<folder>\Data_<key>.csv" for
  // every key in ascending order, replacing the file. Files that cannot be
  // created are skipped.
  void SaveResults(const char *folder);

  // The stamps of a key in the order they were taken (null when none).
  const std::vector<NodeTimestamp> *StampsOf(uint32_t key) const;

 private:
  struct KeyStamps {
    int32_t item = 0;  // number of the key's latest item
    std::vector<NodeTimestamp> stamps;
  };

  void StampRecorded(uint32_t key, bool newItem, int32_t stage);
  void SetItemRecorded(uint32_t key, const char *code, size_t length);
  // The key's entry, null when it has none; `last_` when it is that key's.
  KeyStamps *Find(uint32_t key);

  std::map<uint32_t, KeyStamps> keys_;
  // The entry stamped last: a quote's stamps and its code go to one key,
  // found once rather than searched for each of them. Null after Start.
  KeyStamps *last_ = nullptr;
  uint32_t lastKey_ = 0;
  bool recording_ = false;
  // The recorder that records, null when none does.
  static inline constinit TimeRecorder *active_ = nullptr;
};
