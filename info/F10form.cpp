/*
 * TTextForm is the F10 view of a page. Its constructor builds a read-only rich edit, a popup menu
 * and save and print dialogs, and takes the view attributes, keeping the browse list handle and
 * position for itself. Showing or stepping to an instrument clears the titles, loads the title
 * index through F10Source and, only when that works, shows the content. The view owns its browse
 * list handle: it is released when another instrument is shown, on close and on destruction.
 * Resizing places the rich edit and its right indent from f10layout.
 */
#include "info/F10form.h"

#include <algorithm>
#include <utility>

#include "core/base/WindowMessages.h"
#include "core/env/ColorFont.h"
#include "info/F10Layout.h"
#include "market/store/MarketTables.h"
#include "platform/user/Message.h"
#include "views/base/EventAttr.h"
#include "views/base/ViewEventCode.h"
#include "views/base/ViewPage.h"
#include "views/cmdbox/MVCmdBox.h"
#include "views/helpers/BlockStep.h"
#include "views/records/BrowseListTable.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace {

// Scheme entries (COLORn is entry n - 1, FONTn entry n - 1).
constexpr int kTextBackground = 26;  // COLOR27
constexpr int kTextColour = 45;      // COLOR46
constexpr int kTextFont = 1;         // FONT02

// Example: a style of 5 (bits 1 and 4) gives bold and underline.
TFontStyles StylesOf(uint8_t bits) {
  TFontStyles styles;
  if (bits & 1) styles << fsBold;
  if (bits & 2) styles << fsItalic;
  if (bits & 4) styles << fsUnderline;
  if (bits & 8) styles << fsStrikeOut;
  return styles;
}

}  // namespace

TTextForm::TTextForm(const PaneViewArgs &args) : TChildView(args.page, args.node, args.history, args.data, args.attr) {
  BuildComponents();
  if (args.attr != nullptr) {
    const uint32_t list = args.attr->BrowseListRef();
    const int32_t position = args.attr->BrowsePos();
    // The handle and position are zeroed in the caller's attribute before the copy and restored
    // only in Attr, so this view alone holds the handle afterwards.
    args.attr->SetBrowseListRef(0);
    args.attr->SetBrowsePos(0);
    Attr = *args.attr;
    Attr.SetBrowseListRef(list);
    Attr.SetBrowsePos(position);
  } else {
    DefaultViewAttr(kViewF10, Attr);
  }
  Attr.Kind = kViewF10;
  // A FontStep outside 1 to kMaxZoom leaves TextZoom at its initial value.
  if (Attr.FontStep >= 1 && Attr.FontStep <= kMaxZoom) TextZoom = Attr.FontStep;
  // ApplyColors uses TextZoom for the font height, so the zoom is set before it.
  ApplyColors();
  ClearTitles();
  UpdateMenuCaptions();
}

TTextForm::~TTextForm() { ReleaseBrowseList(); }

// Saves the zoom back into the attribute; the data argument is not used.
void TTextForm::StoreLiveState(MVCDATA_16 &) { Attr.FontStep = TextZoom; }

void TTextForm::BuildComponents() {
  BorderStyle = bsNone;
  RichEdit1 = new TRichEdit(this);
  RichEdit1->Parent = this;
  RichEdit1->ReadOnly = true;
  RichEdit1->BorderStyle = bsNone;
  RichEdit1->ScrollBars = ssVertical;
  RichEdit1->WantTabs = true;
  RichEdit1->HideSelection = false;
  // Zoom and ApplyColors later set DEFAULT_CHARSET in its place.
  RichEdit1->Font->Charset = GB2312_CHARSET;
  RichEdit1->OnKeyDown = [this](TObject *s, WORD &key, TShiftState shift) { RichEdit1KeyDown(s, key, shift); };
  RichEdit1->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState shift, int x, int y) {
    RichEdit1MouseDown(s, b, shift, x, y);
  };
  BuildMenu();
  RichEdit1->PopupMenu = PopupMenu1;
  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->Options = TOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofPathMustExist};
  PrintDialog1 = new TPrintDialog(this);
  PrintDialog1->ViewName = "F10";
  OnClose = [this](TObject *s, TCloseAction &action) { FormClose(s, action); };
  OnKeyDown = [this](TObject *s, WORD &key, TShiftState shift) { FormKeyDown(s, key, shift); };
  OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState shift, int x, int y) { FormMouseDown(s, b, shift, x, y); };
  OnPaint = [this](TObject *s) { FormPaint(s); };
  OnResize = [this](TObject *s) { FormResize(s); };
}

TMenuItem *TTextForm::AddMenuItem(const char *caption, TNotifyEvent onClick) {
  auto *item = new TMenuItem(this);
  item->Caption = caption;
  item->OnClick = std::move(onClick);
  PopupMenu1->Items->Add(item);
  return item;
}

void TTextForm::BuildMenu() {
  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->AutoHotkeys = maManual;
  B1 = AddMenuItem("后退        ESC", [this](TObject *s) { B1Click(s); });
  // A "-" caption makes a separator line.
  AddMenuItem("-", nullptr);
  N1 = AddMenuItem("复制(&C)", [this](TObject *s) { N1Click(s); });
  N2 = AddMenuItem("另存为(&A)", [this](TObject *s) { N2Click(s); });
  AddMenuItem("-", nullptr);
  N5 = AddMenuItem("打印(&P)", [this](TObject *s) { N5Click(s); });
}

// ------------------------------------------------------------------ events of the page

int32_t TTextForm::NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) {
  switch (code) {
    case kEventShowInstrument: ShowInstrument(instrument, data); break;
    case kEventRefresh:
      // The Page Down key is posted to the rich edit, so it is handled after this event returns.
      if (param == kRefreshPageTurn) PostMessageA(RichEdit1->Handle, WM_KEYDOWN, VK_NEXT, 0);
      break;
    case kEventTextZoom: Zoom(param); break;
    default: break;
  }
  // Every event code, handled or not, gets 1.
  return 1;
}

void TTextForm::ShowInstrument(STKPTR instrument, int32_t data) {
  // The old handle is released before the event's list is taken; with no attribute in the event
  // the view keeps no list.
  ReleaseBrowseList();
  if (const VIEW_ATTR_15 *with = EventAttr(data)) {
    Attr.SetBrowseListRef(with->BrowseListRef());
    Attr.SetBrowsePos(with->BrowsePos());
  }
  Attr.Instrument = instrument;
  ClearTitles();
  Invalidate();
  AfterShow();
}

void TTextForm::Zoom(int32_t direction) {
  // TextZoom stays within 0 to kMaxZoom, and each step changes the font by one point. At a bound
  // the call returns before the charset is touched.
  if (direction > 0 && TextZoom < kMaxZoom) {
    ++TextZoom;
    RichEdit1->Font->Size = RichEdit1->Font->Size + 1;
  } else if (direction < 0 && TextZoom > 0) {
    --TextZoom;
    RichEdit1->Font->Size = RichEdit1->Font->Size - 1;
  } else {
    return;
  }
  RichEdit1->Font->Charset = DEFAULT_CHARSET;
}

void TTextForm::AfterShow() {
  // URL detection is turned on and ENM_LINK is added to the existing mask, so link clicks are
  // reported and the other events stay on.
  RichEdit1->Perform(EM_AUTOURLDETECT, 1, 0);
  const LRESULT mask = RichEdit1->Perform(EM_GETEVENTMASK, 0, 0);
  RichEdit1->Perform(EM_SETEVENTMASK, 0, mask | ENM_LINK);
  // The content is only loaded after the titles load.
  if (LoadTitles()) ShowF10Content(this);
}

void TTextForm::ApplyColors() {
  RichEdit1->Color = static_cast<TColor>(ColorTable[kTextBackground]);
  TFont &font = *RichEdit1->Font;
  const FontRecord &scheme = FontTable[kTextFont];
  font.Charset = DEFAULT_CHARSET;
  font.Name = scheme.face;
  font.Style = StylesOf(scheme.style);
  // Example: a scheme height of 12 at zoom 1 gives -12, and at zoom 3 gives -14.
  font.Height = -(scheme.height + TextZoom - 1);
  font.Color = static_cast<TColor>(ColorTable[kTextColour]);
  Color = RichEdit1->Color;
  if (CmdBox != nullptr) {
    CmdBox->UpdateColors();
    CmdBox->Redraw();
  }
}

void TTextForm::UpdateMenuCaptions() { TMultiViewChild::UpdateMenuCaptions(); }

// ------------------------------------------------------------------ titles and the browse list

void TTextForm::ClearTitles() { Titles = F10TitleTable(); }

bool TTextForm::LoadTitles() {
  F10Instrument instrument;
  if (!F10InstrumentOf(Attr.Instrument, &instrument)) return false;
  const bool loaded = LoadF10Titles(instrument, &Titles);
  // Repaints whether or not the load worked, so the header shows the cleared or the new titles.
  Invalidate();
  return loaded;
}

bool TTextForm::LoadContent() {
  F10Instrument instrument;
  if (!F10InstrumentOf(Attr.Instrument, &instrument)) return false;
  const int32_t selected = Titles.selected;
  // A selection outside the 16 entries asks for page 0.
  const int32_t page = selected >= 0 && selected < F10TitleTable::kEntries ? Titles.entries[selected].pageId : 0;
  return LoadF10Content(instrument, page);
}

void TTextForm::ReleaseBrowseList() {
  const uint32_t handle = Attr.BrowseListRef();
  if (handle != 0) BrowseListTable::Instance().Release(handle);
  Attr.SetBrowseListRef(0);
  Attr.SetBrowsePos(0);
}

STKPTR TTextForm::NeighbourInstrument(bool next) const {
  const BrowseList *list = BrowseListTable::Instance().Find(Attr.BrowseListRef());
  if (list != nullptr && list->Count() > 0) {
    const int32_t count = list->Count();
    // A stored position is clamped into the list and then wraps. Example: with 5 entries, next
    // from 4 gives 0 and previous from 0 gives 4.
    const int32_t position = std::clamp(Attr.BrowsePos(), 0, count - 1);
    const int32_t to = next ? (position + 1) % count : (position + count - 1) % count;
    return list->Items()[static_cast<size_t>(to)];
  }
  const STKPTR current = Attr.Instrument;
  STKPTR target = next ? NextInBlock(Attr.CurrentBlock, current) : PrevInBlock(Attr.CurrentBlock, current);
  // When the block step gives back the same instrument, market order is used instead.
  if (target.market == current.market && target.index == current.index) {
    const TMarketData *store = GetMarketData(current.market);
    target = next ? NextInstrument(current, store) : PrevInstrument(current, store);
  }
  return target;
}

void TTextForm::StepInstrument(bool next) {
  const STKPTR target = NeighbourInstrument(next);
  // Must run after NeighbourInstrument read the old position; the same formula keeps the position
  // in step with the target.
  if (const BrowseList *list = BrowseListTable::Instance().Find(Attr.BrowseListRef()); list != nullptr && list->Count() > 0) {
    const int32_t count = list->Count();
    const int32_t position = std::clamp(Attr.BrowsePos(), 0, count - 1);
    Attr.SetBrowsePos(next ? (position + 1) % count : (position + count - 1) % count);
  }
  Attr.Instrument = target;
  ClearTitles();
  Invalidate();
  AfterShow();
}

// ------------------------------------------------------------------ keys, mouse, menu

void TTextForm::FormKeyDown(TObject *, WORD &Key, TShiftState) {
  if (Key == VK_PRIOR) {
    StepInstrument(false);
  } else if (Key == VK_NEXT) {
    StepInstrument(true);
  }
  // Every key is cleared here, not only Page Up and Page Down.
  Key = 0;
}

void TTextForm::RichEdit1KeyDown(TObject *, WORD &Key, TShiftState) {
  if (Key == VK_ESCAPE) PostBack();
}

void TTextForm::RichEdit1MouseDown(TObject *, TMouseButton, TShiftState, int, int) { Activate(); }

void TTextForm::B1Click(TObject *) { PostBack(); }

void TTextForm::PostBack() {
  // The form is passed in lParam and the back step is posted, so the page takes it after this
  // handler returns.
  if (Page != nullptr) PostMessageA(Page->PageWindow(), kMsgPaneBack, 0, reinterpret_cast<LPARAM>(this));
}

void TTextForm::N5Click(TObject *) { PrintView(); }

void TTextForm::FormClose(TObject *Sender, TCloseAction &Action) {
  TChildView::FormClose(Sender, Action);
  ReleaseBrowseList();
  // caFree frees the form once it is closed; the browse list is released first.
  Action = caFree;
}

// ------------------------------------------------------------------ layout

void TTextForm::FormResize(TObject *) {
  const RECT client = ClientRect();
  // ClientRect starts at 0, so right and bottom are the width and the height.
  const RECT pane = f10layout::TextPaneRect(client.right, client.bottom);
  RichEdit1->SetBounds(pane.left, pane.top, pane.right - pane.left, pane.bottom - pane.top);
  ApplyRightIndent();
  Invalidate();
}

void TTextForm::ApplyRightIndent() {
  const std::optional<int> indent = f10layout::RightIndentFor(RichEdit1->Width, RichEdit1->Paragraph->RightIndent);
  if (!indent) return;
  // The text is taken out and put back so that it is laid out anew.
  const AnsiString text = RichEdit1->Text;
  RichEdit1->Clear();
  RichEdit1->Paragraph->RightIndent = *indent;
  RichEdit1->Text = text;
}

// ------------------------------------------------------------------ registration

void RegisterTextFormView() {
  // Each view of kind kViewF10 is made from this constructor.
  ViewFactory::Instance().Register(kViewF10,
                                   [](const PaneViewArgs &args) -> TMultiViewChild * { return new TTextForm(args); });
}
