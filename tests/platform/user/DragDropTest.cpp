// Drag and drop between the program's own windows. A source window starts a
// drag from a move with the left button down, as a quote table does; the
// input during the drag comes from a script of steps that a helper window
// runs one posted message at a time, so the drag's own loop dispatches them.
#include "platform/user/DragDrop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/user/UserTestSupport.h"

namespace {

constexpr UINT kNextStep = WM_APP + 23;

// Runs the steps in order, each when the loop dispatches its message.
class Script {
 public:
  Script() {
    tw_.on = [this](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m != kNextStep) return std::nullopt;
      if (next_ < steps_.size()) {
        std::function<void()> step = steps_[next_++];
        step();
        if (next_ < steps_.size() && IsWindow(helper_)) PostMessageA(helper_, kNextStep, 0, 0);
      }
      return 0;
    };
    helper_ = MakeWindow(&tw_);
  }
  ~Script() { DestroyWindow(helper_); }
  Script(const Script &) = delete;
  Script &operator=(const Script &) = delete;

  void Add(std::function<void()> step) { steps_.push_back(std::move(step)); }
  void Start() { PostMessageA(helper_, kNextStep, 0, 0); }
  size_t Done() const { return next_; }

 private:
  TestWindow tw_;
  HWND helper_ = nullptr;
  std::vector<std::function<void()>> steps_;
  size_t next_ = 0;
};

// A hidden window at the screen's origin: input given in screen coordinates.
class Screen {
 public:
  Screen() : hwnd_(MakeWindow(&tw_, WS_POPUP, nullptr, RECT{0, 0, 1, 1})) {}
  ~Screen() { DestroyWindow(hwnd_); }
  Screen(const Screen &) = delete;
  Screen &operator=(const Screen &) = delete;
  void Move(POINT p) { SimulateMouseMove(hwnd_, p.x, p.y); }
  void Button(UINT message, POINT p) { SimulateMouseButton(hwnd_, message, p.x, p.y); }

 private:
  TestWindow tw_;
  HWND hwnd_;
};

FORMATETC TextFormat() { return FORMATETC{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

// Calls the targets saw, in order: "enter A", "over A", "leave A", "drop A".
using CallLog = std::vector<std::string>;

// A drop target as the quote tables have: it takes CF_TEXT only, answers
// DROPEFFECT_COPY (or, refusing, DROPEFFECT_NONE), and keeps the text of a
// drop. The test owns it: Release only counts.
class RecordingTarget final : public IDropTarget {
 public:
  RecordingTarget(std::string name, CallLog *log) : name_(std::move(name)), log_(log) {}

  HRESULT QueryInterface(REFIID riid, void **ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDropTarget) {
      AddRef();
      *ppv = this;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++count_; }
  ULONG Release() override { return --count_; }

  HRESULT DragEnter(IDataObject *data, DWORD, POINTL, DWORD *effect) override {
    log_->push_back("enter " + name_);
    if (onEnter) onEnter();
    *effect = DROPEFFECT_NONE;
    FORMATETC f = TextFormat();
    if (data->QueryGetData(&f) != S_OK) return E_INVALIDARG;
    if (!refuse) *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT DragOver(DWORD keys, POINTL, DWORD *effect) override {
    log_->push_back("over " + name_);
    overKeys.push_back(keys);
    if (refuse) *effect = DROPEFFECT_NONE;
    return *effect != DROPEFFECT_NONE ? S_OK : E_INVALIDARG;
  }
  HRESULT DragLeave() override {
    log_->push_back("leave " + name_);
    return S_OK;
  }
  HRESULT Drop(IDataObject *data, DWORD keys, POINTL pt, DWORD *effect) override {
    log_->push_back("drop " + name_);
    dropPoint = pt;
    dropKeys = keys;
    *effect = DROPEFFECT_NONE;
    FORMATETC f = TextFormat();
    STGMEDIUM medium{};
    if (data->GetData(&f, &medium) != S_OK) return E_INVALIDARG;
    if (const char *text = static_cast<const char *>(GlobalLock(medium.hGlobal))) {
      dropped = text;
      GlobalUnlock(medium.hGlobal);
      *effect = DROPEFFECT_COPY;
    }
    ReleaseStgMedium(&medium);
    return *effect != DROPEFFECT_NONE ? S_OK : E_INVALIDARG;
  }

  ULONG Count() const { return count_; }

  bool refuse = false;  // answers DROPEFFECT_NONE to whatever comes
  std::function<void()> onEnter;
  std::string dropped;
  POINTL dropPoint{-1, -1};
  DWORD dropKeys = ~0u;
  std::vector<DWORD> overKeys;

 private:
  std::string name_;
  CallLog *log_;
  ULONG count_ = 1;
};

// The quote tables' data object: a text of up to 64 bytes, offered in one
// format (CF_TEXT unless told otherwise).
class TextObject final : public IDataObject {
 public:
  explicit TextObject(const char *text, CLIPFORMAT format = CF_TEXT) : format_(format) {
    std::strncpy(text_, text, sizeof text_ - 1);
  }

  HRESULT QueryInterface(REFIID riid, void **ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDataObject) {
      AddRef();
      *ppv = this;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++count_; }
  ULONG Release() override { return --count_; }

  HRESULT GetData(FORMATETC *f, STGMEDIUM *medium) override {
    if (f == nullptr || medium == nullptr) return E_INVALIDARG;
    *medium = STGMEDIUM{};
    if (QueryGetData(f) != S_OK) return DV_E_FORMATETC;
    HGLOBAL h = GlobalAlloc(GHND, sizeof text_);
    void *p = GlobalLock(h);
    if (p == nullptr) return E_OUTOFMEMORY;
    std::memcpy(p, text_, sizeof text_);
    GlobalUnlock(h);
    *medium = STGMEDIUM{TYMED_HGLOBAL, h, nullptr};
    return S_OK;
  }
  HRESULT GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
  HRESULT QueryGetData(FORMATETC *f) override {
    if (f == nullptr) return E_INVALIDARG;
    bool ok = f->cfFormat == format_ && f->dwAspect == DVASPECT_CONTENT && f->lindex == -1 &&
              (f->tymed & TYMED_HGLOBAL) != 0;
    return ok ? S_OK : DV_E_FORMATETC;
  }
  HRESULT GetCanonicalFormatEtc(FORMATETC *, FORMATETC *) override { return E_NOTIMPL; }
  HRESULT SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC **) override { return E_NOTIMPL; }
  HRESULT DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(IEnumSTATDATA **) override { return OLE_E_ADVISENOTSUPPORTED; }

  ULONG Count() const { return count_; }

 private:
  char text_[64] = {};
  CLIPFORMAT format_;
  ULONG count_ = 1;
};

// The quote tables' drag source: Esc cancels, the left button held goes
// on, its release drops.
class Source final : public IDropSource {
 public:
  HRESULT QueryInterface(REFIID riid, void **ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDropSource) {
      AddRef();
      *ppv = this;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++count_; }
  ULONG Release() override { return --count_; }
  HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
    ++asked;
    if (escape) return DRAGDROP_S_CANCEL;
    return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT GiveFeedback(DWORD effect) override {
    feedback.push_back(effect);
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }

  ULONG Count() const { return count_; }
  int asked = 0;
  std::vector<DWORD> feedback;

 private:
  ULONG count_ = 1;
};

// Screen points: the source S, the targets' windows A and B, A's child C
// (no target of its own) and a window D without a target.
constexpr RECT kRectS{400, 0, 500, 100};
constexpr RECT kRectA{0, 0, 100, 100};
constexpr RECT kRectB{200, 0, 300, 100};
constexpr RECT kRectC{50, 50, 100, 100};  // in A's client area
constexpr RECT kRectD{600, 0, 700, 100};
constexpr POINT kPressS{410, 10}, kStartS{420, 20};

class DragDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSimulatedInput();
    tw_.log = &messages_;
    sourceTw_.log = &messages_;
    // A move with the left button down starts the drag, once.
    sourceTw_.on = [this](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
      if (m != WM_MOUSEMOVE || !(w & MK_LBUTTON) || data_ == nullptr) return std::nullopt;
      IDataObject *data = data_;
      data_ = nullptr;
      result_ = DoDragDrop(data, &source_, DROPEFFECT_COPY, &effect_);
      return 0;
    };
    s_ = MakeWindow(&sourceTw_, WS_POPUP | WS_VISIBLE, nullptr, kRectS);
    a_ = MakeWindow(&tw_, WS_POPUP | WS_VISIBLE, nullptr, kRectA);
    b_ = MakeWindow(&tw_, WS_POPUP | WS_VISIBLE, nullptr, kRectB);
    c_ = MakeWindow(&tw_, WS_CHILD | WS_VISIBLE, a_, kRectC);
    d_ = MakeWindow(&tw_, WS_POPUP | WS_VISIBLE, nullptr, kRectD);
    ASSERT_EQ(RegisterDragDrop(a_, &targetA_), S_OK);
    ASSERT_EQ(RegisterDragDrop(b_, &targetB_), S_OK);
    SetFocus(s_);
    Pump();
    messages_.Clear();
  }
  void TearDown() override {
    RevokeDragDrop(a_);
    RevokeDragDrop(b_);
    for (HWND h : {s_, a_, b_, d_}) DestroyWindow(h);
    DrainQueue();
    ResetSimulatedInput();
  }

  // Presses on the source and moves on it, which starts a drag of `data`;
  // then the script runs inside the drag. A WM_QUIT the outer loop gets
  // is noted in quit_.
  void Drag(IDataObject *data, Script &script) {
    data_ = data;
    quit_ = -1;
    screen_.Button(WM_LBUTTONDOWN, kPressS);
    screen_.Move(kStartS);
    script.Start();
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) quit_ = static_cast<int>(m.wParam);
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }

  // Script steps: the pointer moves; the button goes up.
  void MoveTo(Script &s, POINT p) {
    s.Add([this, p] { screen_.Move(p); });
  }
  void ReleaseAt(Script &s, POINT p) {
    s.Add([this, p] { screen_.Button(WM_LBUTTONUP, p); });
  }

  EventLog messages_;
  TestWindow tw_, sourceTw_;
  HWND s_ = nullptr, a_ = nullptr, b_ = nullptr, c_ = nullptr, d_ = nullptr;
  CallLog calls_;
  RecordingTarget targetA_{"A", &calls_}, targetB_{"B", &calls_};
  Source source_;
  IDataObject *data_ = nullptr;
  HRESULT result_ = E_FAIL;
  DWORD effect_ = ~0u;
  int quit_ = -1;
  Screen screen_;
};

TEST_F(DragDropTest, DragAcrossTwoWindowsEntersLeavesAndDropsOnTheSecond) {
  TextObject data("SH,600000");
  Script script;
  MoveTo(script, {10, 10});    // into A
  MoveTo(script, {20, 20});    // within A
  MoveTo(script, {210, 10});   // over to B
  MoveTo(script, {215, 15});   // within B
  ReleaseAt(script, {230, 40});
  Drag(&data, script);

  EXPECT_EQ(script.Done(), 5u);
  EXPECT_EQ(result_, DRAGDROP_S_DROP);
  EXPECT_EQ(effect_, DROPEFFECT_COPY);
  const CallLog want = {"enter A", "over A", "leave A", "enter B", "over B", "over B", "drop B"};
  EXPECT_EQ(calls_, want);
  EXPECT_EQ(targetB_.dropped, "SH,600000");
  EXPECT_EQ(targetB_.dropPoint.x, 230);
  EXPECT_EQ(targetB_.dropPoint.y, 40);
  // Each call carries the keys its input had: held while moving, released
  // at the drop.
  EXPECT_EQ(targetA_.overKeys, std::vector<DWORD>{MK_LBUTTON});
  EXPECT_EQ(targetB_.dropKeys, 0u);
  // The source heard the effect after every step: nothing at the start
  // over its own window, a copy over either target.
  const std::vector<DWORD> feedback = {DROPEFFECT_NONE, DROPEFFECT_COPY, DROPEFFECT_COPY,
                                       DROPEFFECT_COPY, DROPEFFECT_COPY, DROPEFFECT_COPY};
  EXPECT_EQ(source_.feedback, feedback);
  // The drag took the mouse: the windows under it saw none of it, and the
  // capture is given back.
  EXPECT_TRUE(messages_.Messages(a_, {WM_MOUSEMOVE}).empty());
  EXPECT_TRUE(messages_.Messages(b_, {WM_LBUTTONUP}).empty());
  EXPECT_EQ(GetCapture(), nullptr);
  // Every reference the drag took is given back.
  EXPECT_EQ(targetA_.Count(), 2u);
  EXPECT_EQ(targetB_.Count(), 2u);
  EXPECT_EQ(source_.Count(), 1u);
  EXPECT_EQ(data.Count(), 1u);
}

TEST_F(DragDropTest, ReleaseDropsOnWhatTheTargetUnderThePointerTakes) {
  struct Case {
    const char *name;
    CLIPFORMAT format;  // what the data offers
    bool refuse;        // A answers DROPEFFECT_NONE
    std::vector<POINT> moves;
    POINT release;
    CallLog want;
    DWORD effect;
    const char *text;  // what A got
  };
  const CLIPFORMAT kOther = 0xC123;
  const Case cases[] = {
      {"text on A", CF_TEXT, false, {{10, 10}}, {30, 30}, {"enter A", "over A", "drop A"}, DROPEFFECT_COPY,
       "SZ,000001"},
      {"a format A does not take", kOther, false, {{10, 10}, {20, 20}}, {30, 30}, {"enter A"},
       DROPEFFECT_NONE, ""},
      {"A refusing", CF_TEXT, true, {{10, 10}}, {30, 30}, {"enter A", "over A", "leave A"}, DROPEFFECT_NONE,
       ""},
      {"a window without a target", CF_TEXT, false, {{610, 10}}, {620, 20}, {}, DROPEFFECT_NONE, ""},
      {"A's child without a target of its own", CF_TEXT, false, {{10, 10}, {60, 60}}, {70, 70},
       {"enter A", "over A", "over A", "drop A"}, DROPEFFECT_COPY, "SZ,000001"},
      {"out of A again", CF_TEXT, false, {{10, 10}, {610, 10}}, {620, 20}, {"enter A", "leave A"},
       DROPEFFECT_NONE, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    calls_.clear();
    targetA_.dropped.clear();
    targetA_.refuse = c.refuse;
    TextObject data("SZ,000001", c.format);
    Script script;
    for (POINT p : c.moves) MoveTo(script, p);
    ReleaseAt(script, c.release);
    Drag(&data, script);
    EXPECT_EQ(result_, DRAGDROP_S_DROP);
    EXPECT_EQ(effect_, c.effect);
    EXPECT_EQ(calls_, c.want);
    EXPECT_EQ(targetA_.dropped, c.text);
    EXPECT_EQ(targetA_.Count(), 2u);
    EXPECT_EQ(data.Count(), 1u);
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

TEST_F(DragDropTest, DragEndsWithoutADropOnEscQuitOrLostCapture) {
  struct Case {
    const char *name;
    std::function<void()> step;
    bool quitStays;
  };
  const Case cases[] = {
      {"Esc", [] { SimulateKeyDown(VK_ESCAPE); }, false},
      {"a quit request", [] { PostQuitMessage(7); }, true},
      {"the capture going elsewhere", [this] { SetCapture(d_); }, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    calls_.clear();
    messages_.Clear();
    TextObject data("SH,600000");
    Script script;
    MoveTo(script, {10, 10});
    script.Add(c.step);
    Drag(&data, script);
    EXPECT_EQ(result_, DRAGDROP_S_CANCEL);
    EXPECT_EQ(effect_, DROPEFFECT_NONE);
    const CallLog want = {"enter A", "leave A"};
    EXPECT_EQ(calls_, want);
    EXPECT_TRUE(targetA_.dropped.empty());
    EXPECT_EQ(targetA_.Count(), 2u);
    EXPECT_EQ(data.Count(), 1u);
    // The quit stays for the outer loop.
    EXPECT_EQ(quit_, c.quitStays ? 7 : -1);
    // Esc went to the drag, not to the focus window.
    EXPECT_TRUE(messages_.Messages(s_, {WM_KEYDOWN}).empty());
    SimulateKeyUp(VK_ESCAPE);
    ReleaseCapture();
    screen_.Button(WM_LBUTTONUP, {20, 20});
    DrainQueue();
  }
}

TEST_F(DragDropTest, DragStartedAfterTheButtonWentUpDropsAtOnce) {
  // The last message the thread took was a move over A with no button down,
  // and nothing waits: the source is asked at once instead of the drag
  // waiting for input that will not come.
  screen_.Move({20, 20});
  Pump();
  TextObject data("SH,600000");
  DWORD effect = ~0u;
  EXPECT_EQ(DoDragDrop(&data, &source_, DROPEFFECT_COPY, &effect), DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  const CallLog want = {"enter A", "over A", "drop A"};
  EXPECT_EQ(calls_, want);
  EXPECT_EQ(targetA_.dropped, "SH,600000");
}

TEST_F(DragDropTest, BadArgumentsAndADragInsideADragAreRefused) {
  TextObject data("SH,600000");
  DWORD effect = 0;
  struct Case {
    IDataObject *data;
    IDropSource *source;
    DWORD allowed;
    DWORD *effect;
  };
  const Case cases[] = {
      {nullptr, &source_, DROPEFFECT_COPY, &effect},
      {&data, nullptr, DROPEFFECT_COPY, &effect},
      {&data, &source_, DROPEFFECT_COPY, nullptr},
      {&data, &source_, DROPEFFECT_NONE, &effect},
  };
  for (const Case &c : cases) EXPECT_EQ(DoDragDrop(c.data, c.source, c.allowed, c.effect), E_INVALIDARG);
  EXPECT_EQ(source_.asked, 0);
  EXPECT_EQ(GetCapture(), nullptr);

  HRESULT inner = S_OK;
  targetA_.onEnter = [&] {
    DWORD e = 0;
    inner = DoDragDrop(&data, &source_, DROPEFFECT_COPY, &e);
  };
  Script script;
  MoveTo(script, {10, 10});
  ReleaseAt(script, {10, 10});
  Drag(&data, script);
  EXPECT_EQ(inner, E_UNEXPECTED);
  EXPECT_EQ(result_, DRAGDROP_S_DROP);
  EXPECT_FALSE(DragDropRunning());
}

TEST_F(DragDropTest, RegistrationIsOnePerWindowAndHoldsAReference) {
  CallLog calls;
  RecordingTarget t("T", &calls), other("O", &calls);
  TestWindow tw;
  HWND w = MakeWindow(&tw, WS_POPUP | WS_VISIBLE, nullptr, RECT{800, 0, 900, 100});
  EXPECT_EQ(RegisterDragDrop(w, &t), S_OK);
  EXPECT_EQ(t.Count(), 2u);
  EXPECT_EQ(RegisterDragDrop(w, &t), DRAGDROP_E_ALREADYREGISTERED);
  EXPECT_EQ(RegisterDragDrop(w, &other), DRAGDROP_E_ALREADYREGISTERED);
  EXPECT_EQ(t.Count(), 2u);
  EXPECT_EQ(other.Count(), 1u);
  EXPECT_EQ(RegisterDragDrop(w, nullptr), E_INVALIDARG);
  HWND gone = MakeWindow(&tw);
  DestroyWindow(gone);
  EXPECT_EQ(RegisterDragDrop(gone, &other), DRAGDROP_E_INVALIDHWND);
  EXPECT_EQ(RevokeDragDrop(gone), DRAGDROP_E_INVALIDHWND);

  EXPECT_EQ(RevokeDragDrop(w), S_OK);
  EXPECT_EQ(t.Count(), 1u);
  EXPECT_EQ(RevokeDragDrop(w), DRAGDROP_E_NOTREGISTERED);
  EXPECT_EQ(t.Count(), 1u);

  // Registered again, then the window goes without a revoke: the
  // registration lets go of its reference.
  EXPECT_EQ(RegisterDragDrop(w, &other), S_OK);
  EXPECT_EQ(other.Count(), 2u);
  DestroyWindow(w);
  EXPECT_EQ(other.Count(), 1u);
  EXPECT_TRUE(calls.empty());
}

TEST_F(DragDropTest, TextFromOutsideReachesTheTargetUnderThePoint) {
  struct Case {
    const char *name;
    POINT at;
    bool refuse;
    CallLog want;
    DWORD effect;
    std::string text;  // what A got
  };
  const Case cases[] = {
      {"on A", {30, 30}, false, {"enter A", "drop A"}, DROPEFFECT_COPY, "上海,600000"},
      {"on A's child", {60, 60}, false, {"enter A", "drop A"}, DROPEFFECT_COPY, "上海,600000"},
      {"A refusing", {30, 30}, true, {"enter A", "leave A"}, DROPEFFECT_NONE, ""},
      {"a window without a target", {610, 10}, false, {}, DROPEFFECT_NONE, ""},
      {"nowhere", {5000, 5000}, false, {}, DROPEFFECT_NONE, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    calls_.clear();
    targetA_.dropped.clear();
    targetA_.refuse = c.refuse;
    EXPECT_EQ(DropTextAt(c.at, "上海,600000"), c.effect);
    EXPECT_EQ(calls_, c.want);
    EXPECT_EQ(targetA_.dropped, c.text);
    if (!c.text.empty()) {
      EXPECT_EQ(targetA_.dropPoint.x, c.at.x);
      EXPECT_EQ(targetA_.dropPoint.y, c.at.y);
    }
    EXPECT_EQ(targetA_.Count(), 2u);
  }
}

}  // namespace
