// Instruments dropped on a chart view: what the drop target takes and
// refuses, what it posts, and what the view shows when it handles 2552.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/base/WindowMessages.h"
#include "views/DropHandOver/DropHandOver.h"
#include "views/Dview/DviewDropTarget.h"
#include "tests/views/dview/DviewPanelFixture.h"

namespace dviewpanel {
namespace {

// A data object that offers one text as CF_TEXT in global memory, or,
// as a file list, something the target does not take.
class TextData : public IDataObject {
 public:
  // The bytes go into global memory exactly as given, so a text built without Text() reaches the
  // target with no terminating NUL. asFiles makes every text query fail, which is how the tests
  // offer data the target refuses.
  explicit TextData(std::string bytes, bool asFiles = false) : bytes_(std::move(bytes)), asFiles_(asFiles) {}
  virtual ~TextData() = default;

  HRESULT QueryInterface(REFIID, void **out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // AddRef and Release always answer 1 and free nothing, because each TextData lives on the test's
  // stack.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  // A fetch passes the same check as QueryGetData, then hands out zeroed movable memory of
  // bytes_.size() bytes with no release object. handedOut counts fetches, so a test can tell
  // whether the target read the data at all.
  HRESULT GetData(FORMATETC *format, STGMEDIUM *medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    HGLOBAL memory = GlobalAlloc(GHND, bytes_.size());
    std::memcpy(GlobalLock(memory), bytes_.data(), bytes_.size());
    GlobalUnlock(memory);
    *medium = STGMEDIUM{TYMED_HGLOBAL, memory, nullptr};
    ++handedOut;
    return S_OK;
  }
  HRESULT GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
  // The check requires CF_TEXT content with lindex -1 in a medium set that includes TYMED_HGLOBAL.
  // Other FORMATETC fields are not looked at.
  HRESULT QueryGetData(FORMATETC *format) override {
    const bool text = format->cfFormat == CF_TEXT && format->dwAspect == DVASPECT_CONTENT &&
                      format->lindex == -1 && (format->tymed & TYMED_HGLOBAL) != 0;
    return text && !asFiles_ ? S_OK : DV_E_FORMATETC;
  }
  HRESULT GetCanonicalFormatEtc(FORMATETC *, FORMATETC *) override { return E_NOTIMPL; }
  HRESULT SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC **) override { return E_NOTIMPL; }
  HRESULT DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override { return E_NOTIMPL; }
  HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT EnumDAdvise(IEnumSTATDATA **) override { return E_NOTIMPL; }

  int handedOut = 0;

 private:
  std::string bytes_;
  bool asFiles_;
};

// A text with its NUL.
std::string Text(const std::string &chars) { return chars + '\0'; }

class DviewDropTest : public DviewPanelTest {
 protected:
  void SetUp() override {
    DviewPanelTest::SetUp();
    view = MakeView(kViewKLine, FuturesAB());
    // The target is bound to the view's window, which is where its posts go. TearDown expects
    // releasing it to reach 0, so the fixture holds its only reference.
    target = new CDrawViewDropTarget(view->Handle);
  }
  void TearDown() override {
    EXPECT_EQ(target->Release(), 0u);
    DviewPanelTest::TearDown();
  }

  // The 2552 posted to the view, taken from its queue; false when none.
  bool TakeDropMessage(MSG &msg) const {
    // PM_REMOVE takes the message off the queue, so a second call finds only a later post.
    return PeekMessageA(&msg, view->Handle, kMsgInstrumentDropped, kMsgInstrumentDropped, PM_REMOVE) != FALSE;
  }

  ChartView *view = nullptr;
  CDrawViewDropTarget *target = nullptr;
};

TEST_F(DviewDropTest, DroppedTexts) {
  // "SHFE," plus these 78 characters makes 83 characters, or 84 bytes with the NUL, which is still
  // accepted. One more character makes 85 bytes and is refused.
  const std::string code78(78, 'x');
  // Acceptance at drop time looks only at the form of the text: a comma, a NUL inside the memory,
  // and no more than 83 characters. Whether the folder and code name a known instrument is found
  // out only when the view handles the message. So unknown names are accepted but then show
  // nothing, and letter case is ignored. The text after the first comma, later commas included, is
  // taken as the code, which is why "cu1509,x" matches nothing.
  struct Case {
    const char *name;
    std::string bytes;
    bool files;
    bool accepted;
    uint32_t shown;  // 0: nothing shown
  } cases[] = {
      {"folder and code", Text("SHFE,cu1509"), false, true, FuturesCu().ToInt()},
      {"any case", Text("shfe,CU1509"), false, true, FuturesCu().ToInt()},
      {"another market", Text("SH,600000"), false, true, STKPTR(0, 1).ToInt()},
      {"unknown code", Text("SHFE,zz9999"), false, true, 0},
      {"unknown folder", Text("NOPE,cu1509"), false, true, 0},
      {"the first comma parts", Text("SHFE,cu1509,x"), false, true, 0},
      {"83 characters", Text("SHFE," + code78), false, true, 0},
      {"84 characters", Text("SHFE," + code78 + "y"), false, false, 0},
      {"no comma", Text("SHFEcu1509"), false, false, 0},
      {"no NUL in the memory", "SHFE,cu1509", false, false, 0},
      {"empty", Text(""), false, false, 0},
      {"files", Text("SHFE,cu1509"), true, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    view->notices.clear();
    TextData data(c.bytes, c.files);
    DWORD effect = DROPEFFECT_COPY;
    // The drop point 321,123 comes back packed in lParam, with x in the low word and y in the high
    // word.
    const HRESULT result = target->Drop(&data, 0, POINTL{321, 123}, &effect);
    EXPECT_EQ(result, c.accepted ? S_OK : E_INVALIDARG);
    // A refusal returns E_INVALIDARG and replaces the offered copy effect with none.
    EXPECT_EQ(effect, c.accepted ? DROPEFFECT_COPY : DROPEFFECT_NONE);
    MSG msg;
    const bool sent = TakeDropMessage(msg);
    EXPECT_EQ(sent, c.accepted);
    if (!sent) {
      // A refused drop leaves no pending text behind, and handling a posted one empties the
      // pending set again.
      EXPECT_EQ(PendingDropTexts(), 0u);
      EXPECT_TRUE(view->notices.empty());
      continue;
    }
    EXPECT_EQ(LOWORD(msg.lParam), 321);
    EXPECT_EQ(HIWORD(msg.lParam), 123);
    // The test handles the taken message by hand, as dispatching it to the window would.
    view->InstrumentDropped(msg.wParam, msg.lParam);
    EXPECT_EQ(PendingDropTexts(), 0u);
    if (c.shown == 0) {
      EXPECT_TRUE(view->notices.empty());
      continue;
    }
    ASSERT_EQ(view->notices.size(), 1u);
    const ChartView::Notice &n = view->notices[0];
    EXPECT_EQ(n.code, 1);
    EXPECT_EQ(n.instrument, c.shown);
    // The notice carries the instrument's packed number and, as its param, that number's low byte.
    EXPECT_EQ(n.param, static_cast<int32_t>(c.shown & 0xFF));
    EXPECT_EQ(n.data, 0);
  }
}

TEST_F(DviewDropTest, TheDropActivatesThePaneWhenItIsHandled) {
  TextData data(Text("SHFE,cu1509"));
  DWORD effect = DROPEFFECT_COPY;
  ASSERT_EQ(target->Drop(&data, 0, POINTL{1, 1}, &effect), S_OK);
  MSG msg;
  ASSERT_TRUE(TakeDropMessage(msg));
  // The drop alone does not activate the pane; only handling its message does.
  ASSERT_NE(page->activePane, view);
  view->InstrumentDropped(msg.wParam, msg.lParam);
  EXPECT_EQ(page->activePane, view);
}

TEST_F(DviewDropTest, ANumberIsTakenOnceAndOnlyByItsView) {
  ChartView *other = MakeView(kViewKLine, FuturesAB());
  TextData data(Text("SHFE,cu1509"));
  DWORD effect = DROPEFFECT_COPY;
  ASSERT_EQ(target->Drop(&data, 0, POINTL{1, 1}, &effect), S_OK);
  MSG msg;
  ASSERT_TRUE(TakeDropMessage(msg));
  // wParam is redeemed only by the view whose target posted it, and only once. The other view and
  // the repeated call add no notice.
  other->InstrumentDropped(msg.wParam, msg.lParam);
  EXPECT_TRUE(other->notices.empty());
  view->InstrumentDropped(msg.wParam, msg.lParam);
  EXPECT_EQ(view->notices.size(), 1u);
  view->InstrumentDropped(msg.wParam, msg.lParam);
  EXPECT_EQ(view->notices.size(), 1u);
}

TEST_F(DviewDropTest, EnteringAndMovingOverTheView) {
  struct Case {
    const char *name;
    bool files;
    HRESULT result;
    DWORD effect;
  } cases[] = {
      {"text", false, S_OK, DROPEFFECT_COPY},
      {"files", true, E_INVALIDARG, DROPEFFECT_NONE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TextData data(Text("SHFE,cu1509"), c.files);
    // An extra bit beside copy is offered, and the target narrows the effect to copy alone.
    DWORD effect = DROPEFFECT_COPY | 2;
    EXPECT_EQ(target->DragEnter(&data, 0, POINTL{5, 5}, &effect), c.result);
    EXPECT_EQ(effect, c.effect);
    // Entering only checks the formats; it never fetches the data.
    EXPECT_EQ(data.handedOut, 0);
  }
  DWORD effect = DROPEFFECT_COPY;
  // DragOver goes by the offered effect alone. Copy is kept even right after the refused files
  // enter, and none is refused.
  EXPECT_EQ(target->DragOver(0, POINTL{6, 6}, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  effect = DROPEFFECT_NONE;
  EXPECT_EQ(target->DragOver(0, POINTL{6, 6}, &effect), E_INVALIDARG);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(target->DragLeave(), S_OK);
  MSG msg;
  EXPECT_FALSE(TakeDropMessage(msg));
}

TEST_F(DviewDropTest, InterfacesAndReferences) {
  constexpr IID kOther = {0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  struct Case {
    const char *name;
    const IID *iid;
    HRESULT result;
  } cases[] = {
      {"drop target", &IID_IDropTarget, S_OK},
      {"unknown", &IID_IUnknown, S_OK},
      {"data object", &kOther, E_NOINTERFACE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // out starts as a non-null dummy, so the test can see it overwritten on success and on
    // failure.
    void *out = reinterpret_cast<void *>(1);
    EXPECT_EQ(target->QueryInterface(*c.iid, &out), c.result);
    if (c.result == S_OK) {
      EXPECT_EQ(out, static_cast<IDropTarget *>(target));
      // A successful query adds a reference, so releasing it brings the count back to the
      // fixture's one.
      EXPECT_EQ(target->Release(), 1u);
    } else {
      EXPECT_EQ(out, nullptr);
    }
  }
  // Both calls report the new count: 2 with the test's extra reference, then 1.
  EXPECT_EQ(target->AddRef(), 2u);
  EXPECT_EQ(target->Release(), 1u);
}

TEST_F(DviewDropTest, TheViewRegistersItsTargetAndRevokesIt) {
  const bool registered = view->RegisterDropTarget();
  ASSERT_TRUE(registered);
  ASSERT_NE(view->DropTarget, nullptr);
  // One target per window.
  auto *second = new CDrawViewDropTarget(view->Handle);
  // A second target on the same window is refused, and releasing it frees the unused object.
  EXPECT_NE(RegisterDragDrop(view->Handle, second), S_OK);
  second->Release();
  view->RevokeDropTarget();
  EXPECT_EQ(view->DropTarget, nullptr);
  // A second revoke, with no target left, is called to check it returns without failing.
  view->RevokeDropTarget();
}

// Text dropped from another program on the view's window reaches its
// registered target and then the view.
TEST_F(DviewDropTest, TextDroppedOnTheWindowShowsTheInstrument) {
  ASSERT_TRUE(view->RegisterDropTarget());
  const POINT at = view->ClientToScreen(POINT{20, 20});
  // The comma-less text is refused. Only the first drop posts a message, carrying the screen point
  // the drop was made at.
  EXPECT_EQ(DropTextAt(at, "SHFE,cu1509"), DROPEFFECT_COPY);
  EXPECT_EQ(DropTextAt(at, "SHFE cu1509"), DROPEFFECT_NONE);
  MSG msg;
  ASSERT_TRUE(TakeDropMessage(msg));
  EXPECT_EQ(LOWORD(msg.lParam), at.x);
  EXPECT_EQ(HIWORD(msg.lParam), at.y);
  MSG refused;
  EXPECT_FALSE(TakeDropMessage(refused));
  view->InstrumentDropped(msg.wParam, msg.lParam);
  ASSERT_EQ(view->notices.size(), 1u);
  EXPECT_EQ(view->notices[0].instrument, FuturesCu().ToInt());
  view->RevokeDropTarget();
  // After the revoke, the window takes no drop.
  EXPECT_EQ(DropTextAt(at, "SHFE,cu1509"), DROPEFFECT_NONE);
}

}  // namespace
}  // namespace dviewpanel
