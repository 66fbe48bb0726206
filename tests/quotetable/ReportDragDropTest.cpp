// Dragging instruments between quote tables: the drag source, the string
// data object and the drop target on their own, then drags run by the
// platform's drag loop with the table's real objects.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/WindowMessages.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "quotetable/DragDrop/DragDrop.h"
#include "tests/quotetable/ReportViewSupport.h"
#include "views/DropHandOver/DropHandOver.h"

namespace reporttest {
namespace {

// No object here answers to this IID, so every query for it must return E_NOINTERFACE.
constexpr IID kOtherIid = {0x12345678, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

std::string Chars(size_t count, char c) { return std::string(count, c); }

// ---- Reference counts and interfaces -------------------------------------------------

template <typename T>
void ExpectCountsAndInterfaces(T *object, const IID &own) {
  // For IUnknown and the object's own interface, the query must return the object itself and add a
  // reference, which is released at once. Any other interface must fail and write nullptr.
  struct Case {
    const IID *iid;
    HRESULT result;
  };
  const Case cases[] = {{&IID_IUnknown, S_OK}, {&own, S_OK}, {&kOtherIid, E_NOINTERFACE}};
  for (const Case &c : cases) {
    // out starts non-null, so a failing query that leaves it untouched is caught.
    void *out = reinterpret_cast<void *>(1);
    EXPECT_EQ(object->QueryInterface(*c.iid, &out), c.result);
    if (c.result == S_OK) {
      EXPECT_EQ(out, static_cast<void *>(object));
      EXPECT_EQ(object->Release(), 1u);  // the reference the query added
    } else {
      EXPECT_EQ(out, nullptr);
    }
  }
  // The object starts at one reference from new. AddRef brings it to 2, and the last Release
  // reaches 0 and deletes it.
  EXPECT_EQ(object->AddRef(), 2u);
  EXPECT_EQ(object->Release(), 1u);
  EXPECT_EQ(object->Release(), 0u);  // deleted (the sanitizer tree sees a leak or a double free)
}

TEST(ReportDragObjects, QueryInterfaceAddRefAndReleaseOfTheThreeObjects) {
  ExpectCountsAndInterfaces(new CReportViewDropSource, IID_IDropSource);
  ExpectCountsAndInterfaces(new CDragDropStringObject("SHFE,al1505"), IID_IDataObject);
  ExpectCountsAndInterfaces(new CReportViewDropTarget(nullptr), IID_IDropTarget);
}

TEST(ReportDragObjects, TheSourceCancelsOnEscapeGoesOnWhileTheLeftButtonIsDownAndDropsOtherwise) {
  struct Case {
    BOOL escape;
    DWORD keys;
    HRESULT result;
  };
  // Escape cancels whatever buttons are down. Otherwise the drag goes on while the left button is
  // held and drops as soon as it is not, even with the right button or Shift down.
  const Case cases[] = {
      {TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL}, {TRUE, 0, DRAGDROP_S_CANCEL},
      {FALSE, MK_LBUTTON, S_OK},             {FALSE, MK_LBUTTON | MK_CONTROL, S_OK},
      {FALSE, 0, DRAGDROP_S_DROP},           {FALSE, MK_RBUTTON | MK_SHIFT, DRAGDROP_S_DROP},
  };
  auto *source = new CReportViewDropSource;
  for (const Case &c : cases) EXPECT_EQ(source->QueryContinueDrag(c.escape, c.keys), c.result) << c.keys;
  for (DWORD effect : {DROPEFFECT_NONE, DROPEFFECT_COPY}) {
    // The source asks for the default cursors for every effect.
    EXPECT_EQ(source->GiveFeedback(effect), DRAGDROP_S_USEDEFAULTCURSORS);
  }
  source->Release();
}

// The process holds at most one source. A second create keeps the first, release clears it, and a
// second release with nothing held is accepted.
TEST(ReportDragObjects, TheProcessHasOneSourceBetweenCreateAndRelease) {
  EXPECT_EQ(ReportDropSource(), nullptr);
  CreateReportDropSource();
  CReportViewDropSource *source = ReportDropSource();
  ASSERT_NE(source, nullptr);
  CreateReportDropSource();
  EXPECT_EQ(ReportDropSource(), source);
  ReleaseReportDropSource();
  EXPECT_EQ(ReportDropSource(), nullptr);
  ReleaseReportDropSource();
}

// ---- The data object ---------------------------------------------------------------------

// The 64 bytes GetData hands out, or empty when it fails.
std::vector<char> DataBytes(IDataObject *data, FORMATETC format, HRESULT *result) {
  // The medium starts with a non-null handle, so a failing GetData must visibly reset it to
  // TYMED_NULL and a null hGlobal.
  STGMEDIUM medium{TYMED_HGLOBAL, reinterpret_cast<HGLOBAL>(1), nullptr};
  *result = data->GetData(&format, &medium);
  if (*result != S_OK) {
    EXPECT_EQ(medium.tymed, TYMED_NULL);
    EXPECT_EQ(medium.hGlobal, nullptr);
    return {};
  }
  EXPECT_EQ(medium.tymed, TYMED_HGLOBAL);
  EXPECT_EQ(medium.pUnkForRelease, nullptr);
  // The global block is always kReportDragTextBytes long, whatever the text length.
  EXPECT_EQ(GlobalSize(medium.hGlobal), kReportDragTextBytes);
  const char *bytes = static_cast<const char *>(GlobalLock(medium.hGlobal));
  std::vector<char> out(bytes, bytes + kReportDragTextBytes);
  GlobalUnlock(medium.hGlobal);
  // pUnkForRelease is null, so ReleaseStgMedium frees the global block itself.
  ReleaseStgMedium(&medium);
  return out;
}

TEST(ReportDragObjects, GetDataAndQueryGetDataTakeOnlyTextInGlobalMemory) {
  static DVTARGETDEVICE *const device = reinterpret_cast<DVTARGETDEVICE *>(8);
  struct Case {
    FORMATETC format;
    HRESULT result;
  };
  // Only CF_TEXT with no target device, DVASPECT_CONTENT, lindex -1 and a tymed that includes
  // TYMED_HGLOBAL is accepted. QueryGetData and GetData must agree on every case.
  const Case cases[] = {
      {{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, S_OK},
      {{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL | 0x4}, S_OK},  // one of the kinds asked
      {{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, 0x4}, DV_E_FORMATETC},
      {{CF_TEXT + 1, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, DV_E_FORMATETC},
      {{CF_TEXT, device, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, DV_E_FORMATETC},
      {{CF_TEXT, nullptr, 2, -1, TYMED_HGLOBAL}, DV_E_FORMATETC},
      {{CF_TEXT, nullptr, DVASPECT_CONTENT, 0, TYMED_HGLOBAL}, DV_E_FORMATETC},
  };
  auto *data = new CDragDropStringObject("SHFE,al1505");
  for (const Case &c : cases) {
    FORMATETC format = c.format;
    EXPECT_EQ(data->QueryGetData(&format), c.result);
    HRESULT result = E_FAIL;
    DataBytes(data, c.format, &result);
    EXPECT_EQ(result, c.result);
  }
  FORMATETC format = ReportDragFormat();
  STGMEDIUM medium{};
  // A null format or null medium is refused before anything else is checked.
  EXPECT_EQ(data->GetData(nullptr, &medium), E_INVALIDARG);
  EXPECT_EQ(data->GetData(&format, nullptr), E_INVALIDARG);
  EXPECT_EQ(data->QueryGetData(nullptr), E_INVALIDARG);
  data->Release();
}

TEST(ReportDragObjects, GetDataCopiesTheTextWithItsNulIntoSixtyFourZeroedBytes) {
  struct Case {
    std::string text;
    std::string held;  // the bytes before the zero fill
  };
  // The text and its NUL are copied into zeroed bytes. 63 characters plus NUL fill the block
  // exactly. 64 characters fill it with no NUL. 90 characters are cut to 64.
  const Case cases[] = {
      {"SHFE,al1505", std::string("SHFE,al1505")},
      {"", ""},
      {Chars(63, 'a'), Chars(63, 'a')},
      {Chars(64, 'b'), Chars(64, 'b')},  // cut: no NUL of its own
      {Chars(90, 'c'), Chars(64, 'c')},
  };
  for (const Case &c : cases) {
    auto *data = new CDragDropStringObject(c.text.c_str());
    HRESULT result = E_FAIL;
    const std::vector<char> bytes = DataBytes(data, ReportDragFormat(), &result);
    ASSERT_EQ(result, S_OK);
    std::string expected = c.held;
    expected.resize(kReportDragTextBytes, '\0');
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected) << c.text.size();
    data->Release();
  }
}

TEST(ReportDragObjects, TheDataObjectsOtherOperations) {
  auto *data = new CDragDropStringObject("SHFE,al1505");
  FORMATETC in{CF_TEXT, reinterpret_cast<DVTARGETDEVICE *>(8), DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  FORMATETC out{};
  STGMEDIUM medium{};
  IEnumFORMATETC *formats = nullptr;
  DWORD connection = 0;
  // GetDataHere, SetData and EnumFormatEtc are not implemented, but a null argument to them still
  // gets E_INVALIDARG. The advise calls all report that advise is not supported.
  EXPECT_EQ(data->GetDataHere(&in, &medium), E_NOTIMPL);
  EXPECT_EQ(data->GetDataHere(nullptr, &medium), E_INVALIDARG);
  EXPECT_EQ(data->GetDataHere(&in, nullptr), E_INVALIDARG);
  EXPECT_EQ(data->GetCanonicalFormatEtc(&in, nullptr), E_INVALIDARG);
  // Even though the input names a target device, the canonical format comes back as plain CF_TEXT
  // in HGLOBAL with a null ptd.
  EXPECT_EQ(data->GetCanonicalFormatEtc(&in, &out), DATA_S_SAMEFORMATETC);
  EXPECT_EQ(out.cfFormat, CF_TEXT);
  EXPECT_EQ(out.ptd, nullptr);
  EXPECT_EQ(out.tymed, TYMED_HGLOBAL);
  EXPECT_EQ(data->SetData(&in, &medium, TRUE), E_NOTIMPL);
  EXPECT_EQ(data->EnumFormatEtc(1, &formats), E_NOTIMPL);
  EXPECT_EQ(data->EnumFormatEtc(1, nullptr), E_INVALIDARG);
  EXPECT_EQ(data->DAdvise(&in, 0, nullptr, &connection), OLE_E_ADVISENOTSUPPORTED);
  EXPECT_EQ(data->DUnadvise(0), OLE_E_ADVISENOTSUPPORTED);
  EXPECT_EQ(data->EnumDAdvise(nullptr), OLE_E_ADVISENOTSUPPORTED);
  data->Release();
}

// ---- The drop target on a quote table ---------------------------------------------------

class ReportDropTargetTest : public ReportViewFixture {
 protected:
  // The target posts kMsgInstrumentDropped to the report window. The queue is drained first so
  // DropText only ever sees its own post.
  void SetUp() override {
    ReportViewFixture::SetUp();
    report = TableWithRows(3);
    target = new CReportViewDropTarget(report->Handle);
    DrainDrops();
  }
  void TearDown() override {
    DrainDrops();  // none is left for the next test's table
    target->Release();
    RevokeDropTexts(report->Handle);
    ReportViewFixture::TearDown();
  }

  // Drops text (its bytes and NUL as a data object holds them) at a point:
  // the number posted with 2552, 0 when nothing was posted.
  uint32_t DropText(const std::string &text, POINTL at = {10, 20}, LPARAM *point = nullptr) {
    // wParam of the post is the number under which the dropped text is held for TakeDropText;
    // lParam carries the drop point.
    auto *data = new CDragDropStringObject(text.c_str());
    DWORD effect = DROPEFFECT_COPY;
    target->Drop(data, 0, at, &effect);
    data->Release();
    MSG m{};
    // The post is removed here, so the next drop in the same test starts with an empty queue.
    if (!PeekMessageA(&m, report->Handle, kMsgInstrumentDropped, kMsgInstrumentDropped, PM_REMOVE)) return 0;
    if (point != nullptr) *point = m.lParam;
    return static_cast<uint32_t>(m.wParam);
  }

  void DrainDrops() {
    MSG m;
    while (PeekMessageA(&m, report->Handle, kMsgInstrumentDropped, kMsgInstrumentDropped, PM_REMOVE)) {
    }
  }

  std::string Taken(uint32_t number) {
    std::string bytes;
    EXPECT_TRUE(TakeDropText(report->Handle, number, bytes));
    return bytes;
  }

  TReport *report = nullptr;
  CReportViewDropTarget *target = nullptr;
};

TEST_F(ReportDropTargetTest, DragEnterCopiesTextOnlyAndDragOverKeepsTheEffect) {
  auto *data = new CDragDropStringObject("SHFE,al1505");
  DWORD effect = DROPEFFECT_MOVE;
  // DragEnter offers COPY even when MOVE is asked.
  EXPECT_EQ(target->DragEnter(data, 0, {1, 1}, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  // A data object that refuses every format, like a drop of files. Its AddRef and Release return
  // constants, so the stack object is never deleted.
  struct Refusing final : public IDataObject {
    HRESULT QueryInterface(REFIID, void **) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetData(FORMATETC *, STGMEDIUM *) override { return DV_E_FORMATETC; }
    HRESULT GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC *) override { return DV_E_FORMATETC; }
    HRESULT GetCanonicalFormatEtc(FORMATETC *, FORMATETC *) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC **) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IEnumSTATDATA **) override { return E_NOTIMPL; }
  } files;  // what a drop of files offers: no text
  effect = DROPEFFECT_COPY;
  // Without text, both DragEnter and Drop fail with E_INVALIDARG and set the effect to none.
  EXPECT_EQ(target->DragEnter(&files, 0, {1, 1}, &effect), E_INVALIDARG);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  effect = DROPEFFECT_COPY;
  EXPECT_EQ(target->Drop(&files, 0, {1, 1}, &effect), E_INVALIDARG);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  struct OverCase {
    DWORD in;
    HRESULT result;
  };
  // DragOver leaves the effect as it came, and returns E_INVALIDARG only when that effect is none.
  for (const OverCase &c : {OverCase{DROPEFFECT_COPY, S_OK}, OverCase{DROPEFFECT_MOVE, S_OK},
                            OverCase{DROPEFFECT_NONE, E_INVALIDARG}}) {
    effect = c.in;
    EXPECT_EQ(target->DragOver(0, {2, 2}, &effect), c.result);
    EXPECT_EQ(effect, c.in);
  }
  EXPECT_EQ(target->DragLeave(), S_OK);
  data->Release();
}

TEST_F(ReportDropTargetTest, TheHandedOverTextIsLenBytesWithTheFirstCommaANul) {
  struct Case {
    std::string text;
    std::string handed;  // empty: nothing handed over, nothing posted
  };
  const std::string folder63 = Chars(10, 'f') + "," + Chars(52, 'c');
  const std::string folder64 = Chars(10, 'f') + "," + Chars(53, 'c');
  // The handed-over bytes are the text with its first comma replaced by NUL, plus a final NUL. For
  // a 63-character text the length is 64. At 64 characters, with no comma, or with empty text,
  // nothing is held and nothing is posted.
  const Case cases[] = {
      {"SHFE,al1505", std::string("SHFE\0al1505\0", 12)},
      {"SHFE,al,1505", std::string("SHFE\0al,1505\0", 13)},  // the second comma stays in the code
      {folder63, Chars(10, 'f') + '\0' + Chars(52, 'c') + '\0'},  // 63 characters: len 64
      {folder64, ""},                                             // 64 characters: refused
      {"SHFEal1505", ""},                                         // no comma
      {"", ""},
  };
  for (const Case &c : cases) {
    const uint32_t number = DropText(c.text);
    if (c.handed.empty()) {
      EXPECT_EQ(number, 0u) << c.text;
      continue;
    }
    ASSERT_NE(number, 0u) << c.text;
    EXPECT_EQ(Taken(number), c.handed) << c.text;
  }
  // Every text handed over was taken, so none is left pending.
  EXPECT_EQ(PendingDropTexts(), 0u);
}

TEST_F(ReportDropTargetTest, TwoDropsTakeConsecutiveNumbersAndThePointTravelsAsSignedHalves) {
  LPARAM point = 0;
  const uint32_t first = DropText("SHFE,al1505", {-5, 700}, &point);
  const uint32_t second = DropText("SHFE,cu1505", {1900, -3});
  ASSERT_NE(first, 0u);
  // Each drop takes the next number. The point is packed as signed 16-bit halves, so -5 and 700
  // come back intact.
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(static_cast<int16_t>(LOWORD(point)), -5);
  EXPECT_EQ(static_cast<int16_t>(HIWORD(point)), 700);
  EXPECT_EQ(Taken(first), std::string("SHFE\0al1505\0", 12));
  EXPECT_EQ(Taken(second), std::string("SHFE\0cu1505\0", 12));
}

// ---- Drags through the platform's drag loop ----------------------------------------------

class ReportDragLoopTest : public ReportDropTargetTest {
 protected:
  // The target is registered on the grid's window, with its own source. ResetSimulatedInput clears
  // any input queued by an earlier test.
  void SetUp() override {
    ReportDropTargetTest::SetUp();
    ResetSimulatedInput();
    report->Show();
    ASSERT_EQ(RegisterDragDrop(report->DrawGrid1->Handle, target), S_OK);
    source = new CReportViewDropSource;
  }
  void TearDown() override {
    RevokeDragDrop(report->DrawGrid1->Handle);
    source->Release();
    ResetSimulatedInput();
    ReportDropTargetTest::TearDown();
  }

  // Runs a drag of text whose input was queued before it starts.
  HRESULT Drag(const char *text) {
    auto *data = new CDragDropStringObject(text);
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT result = DoDragDrop(data, source, DROPEFFECT_COPY, &effect);
    data->Release();
    return result;
  }

  CReportViewDropSource *source = nullptr;
};

TEST_F(ReportDragLoopTest, ReleasingTheLeftButtonOverATableDropsAndEscapeCancels) {
  HWND grid = report->DrawGrid1->Handle;
  // WindowFromPoint confirms the grid is topmost at the point, so the loop will find the grid's
  // target there.
  POINT inside{100, 30};
  POINT screen = inside;
  ClientToScreen(grid, &screen);
  ASSERT_EQ(WindowFromPoint(screen), grid);

  SimulateMouseButton(grid, WM_LBUTTONDOWN, inside.x, inside.y);
  SimulateMouseMove(grid, inside.x + 4, inside.y);
  SimulateMouseButton(grid, WM_LBUTTONUP, inside.x + 4, inside.y);
  EXPECT_EQ(Drag("SHFE,al1505"), DRAGDROP_S_DROP);
  MSG dropped{};
  ASSERT_TRUE(PeekMessageA(&dropped, report->Handle, kMsgInstrumentDropped, kMsgInstrumentDropped, PM_REMOVE));
  EXPECT_EQ(Taken(static_cast<uint32_t>(dropped.wParam)), std::string("SHFE\0al1505\0", 12));
  // The drop point comes in screen coordinates, at the place the button was released, four pixels
  // right of the press.
  EXPECT_EQ(static_cast<int16_t>(LOWORD(dropped.lParam)), screen.x + 4);
  EXPECT_EQ(static_cast<int16_t>(HIWORD(dropped.lParam)), screen.y);

  // The grid gets focus so the simulated Escape reaches it. Escape pressed before the release
  // cancels the drag, and nothing is held.
  SetFocus(grid);
  SimulateMouseButton(grid, WM_LBUTTONDOWN, inside.x, inside.y);
  SimulateMouseMove(grid, inside.x + 4, inside.y);
  SimulateKeyDown(VK_ESCAPE);
  SimulateMouseButton(grid, WM_LBUTTONUP, inside.x + 4, inside.y);
  EXPECT_EQ(Drag("SHFE,al1505"), DRAGDROP_S_CANCEL);
  EXPECT_EQ(PendingDropTexts(), 0u);
  // Escape is released so later input starts with no key down.
  SimulateKeyUp(VK_ESCAPE);
}

TEST_F(ReportDragLoopTest, NothingIsHandedOverAboveAWindowWithoutATarget) {
  HWND grid = report->DrawGrid1->Handle;
  RevokeDragDrop(grid);
  POINT screen{100, 30};
  ClientToScreen(grid, &screen);
  // With no target registered, the drag still ends in a drop, but nothing is handed over.
  EXPECT_EQ(DropTextAt(screen, "SHFE,al1505"), DROPEFFECT_NONE);
  SimulateMouseButton(grid, WM_LBUTTONDOWN, 100, 30);
  SimulateMouseButton(grid, WM_LBUTTONUP, 100, 30);
  EXPECT_EQ(Drag("SHFE,al1505"), DRAGDROP_S_DROP);
  EXPECT_EQ(PendingDropTexts(), 0u);
  // The target is registered again before teardown, because TearDown revokes it.
  ASSERT_EQ(RegisterDragDrop(grid, target), S_OK);  // as TearDown expects
  EXPECT_EQ(DropTextAt(screen, "SHFE,al1505"), DROPEFFECT_COPY);
  EXPECT_EQ(PendingDropTexts(), 1u);
}

// ---- The table's own drag and its target --------------------------------------------------

class ReportDragFromGridTest : public ReportViewFixture {
 protected:
  void SetUp() override {
    ReportViewFixture::SetUp();
    ResetSimulatedInput();
    // The table's drag uses the process-wide source, which must exist before any drag starts.
    CreateReportDropSource();
  }
  void TearDown() override {
    ReleaseReportDropSource();
    ResetSimulatedInput();
    ReportViewFixture::TearDown();
  }

  // Dispatches what is queued; the 2552 messages are kept instead.
  std::vector<MSG> PumpKeepingDrops() {
    std::vector<MSG> drops;
    MSG m;
    // All other messages are dispatched normally. Drop posts are set aside, so the test can take
    // their text itself.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == kMsgInstrumentDropped) {
        drops.push_back(m);
        continue;
      }
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    return drops;
  }

  static std::string HandOverOf(const STKPTR &h) {
    // Expected handed-over bytes: the market's folder name, NUL, the instrument code, NUL. This is
    // the same layout the target produces from "folder,code".
    return MarketFolderName(GetMarketData(h.market)->info) + '\0' + h.GetNameRecord()->code + '\0';
  }
};

TEST_F(ReportDragFromGridTest, TheFirstShowRegistersTheGridsTargetAndCloseRevokesIt) {
  TReport *report = TableWithRows(3);
  HWND grid = report->DrawGrid1->Handle;
  // The first AfterShow registers the grid's target, and a second keeps the same target. A further
  // registration on the grid is then refused, which shows the grid already has one.
  report->AfterShow();
  ASSERT_NE(report->DropTarget, nullptr);
  CReportViewDropTarget *first = report->DropTarget;
  report->AfterShow();
  EXPECT_EQ(report->DropTarget, first);
  auto *other = new CReportViewDropTarget(report->Handle);
  EXPECT_EQ(RegisterDragDrop(grid, other), DRAGDROP_E_ALREADYREGISTERED);
  TCloseAction action = caNone;
  // Closing the table releases and revokes the target, so revoking again finds nothing registered.
  report->FormClose(nullptr, action);
  EXPECT_EQ(report->DropTarget, nullptr);
  EXPECT_EQ(RevokeDragDrop(grid), DRAGDROP_E_NOTREGISTERED);
  other->Release();
}

TEST_F(ReportDragFromGridTest, AMoveWithTheButtonHeldAfterARowPressDragsThatRowsInstrument) {
  TReport *report = TableWithRows(3);
  report->Show();
  report->RegisterDropTarget();
  ASSERT_NE(report->DropTarget, nullptr);
  HWND grid = report->DrawGrid1->Handle;
  // The press is made in the middle of the cell at column 1, row 3. The drag must carry H(0,2),
  // the instrument the test expects at that row.
  const RECT cell = report->DrawGrid1->CellRect(1, 3);
  const POINT at{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};

  SimulateMouseButton(grid, WM_LBUTTONDOWN, at.x, at.y);
  SimulateMouseMove(grid, at.x + 4, at.y);
  SimulateMouseButton(grid, WM_LBUTTONUP, at.x + 4, at.y);
  const std::vector<MSG> drops = PumpKeepingDrops();
  ASSERT_EQ(drops.size(), 1u);
  std::string bytes;
  ASSERT_TRUE(TakeDropText(report->Handle, static_cast<uint32_t>(drops[0].wParam), bytes));
  EXPECT_EQ(bytes, HandOverOf(H(0, 2)));
  // After the drag, the grid's Tag is 0.
  EXPECT_EQ(report->DrawGrid1->Tag, 0);

  // A move without a press on a row starts nothing.
  SimulateMouseMove(grid, at.x, at.y);
  EXPECT_TRUE(PumpKeepingDrops().empty());
  EXPECT_EQ(PendingDropTexts(), 0u);
}

}  // namespace
}  // namespace reporttest
