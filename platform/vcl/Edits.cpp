/*
 * Implements the edit, memo and rich edit controls over one byte string of code page 936 text.
 * TCustomEdit keeps the text, the selection as anchor and caret byte offsets, and display lines
 * that LayOut rebuilds from the text, width and wrap settings; painting, hit tests, the caret and
 * scrolling all read those lines. Dispatch routes mouse messages, DefaultHandler tries the message
 * groups in turn, and each text change goes through ReplaceSelection or WM_SETTEXT, which lay out
 * again, move the caret and report the change. TMemoStrings views the memo text as lines;
 * TRichEdit adds link detection and EN_LINK notices.
 */
#include "platform/vcl/Edits.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/Gbk.h"
#include "platform/user/Clipboard.h"
#include "platform/vcl/ControlFrames.h"

namespace {


// The lead byte range of a GBK double-byte character; the trail range in IsTrailByte leaves out
// 0x7F.
bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFE); }

// Line breaks as CR LF (a lone CR or LF becomes one).
AnsiString AdjustLineBreaks(const AnsiString &s) {
  AnsiString out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\r') {
      out += "\r\n";
      // A CR followed by LF is one break: "a\r\nb" and "a\rb" both give "a\r\nb", while "a\n\rb"
      // gives two breaks, "a\r\n\r\nb".
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      // Copies the whole character at i and steps past it, so its trail byte is not read again as
      // a byte of its own.
      size_t n = GbkCharLength(s, i);
      out.append(s, i, n);
      i += n - 1;
    }
  }
  return out;
}

// Only text starting exactly with "{\rtf" counts as rich text; a leading space makes it plain.
bool StartsWithRtf(const AnsiString &s) { return s.compare(0, 5, "{\\rtf") == 0; }

// The text of rich text: groups that hold no text (font and colour
// tables, pictures, "\\*" destinations...) are skipped, \\par and \\line
// become line breaks, \\'hh the byte hh (the code page 936 bytes of Chinese
// text); a \\u character is left to the fallback that follows it.
AnsiString RtfToText(const AnsiString &r) {
  // Control words whose groups hold no text to show; meeting one sets skip until the group holding
  // it closes.
  static const char *const kSkipped[] = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "header",
                                         "footer", "object", "listtable", "listoverridetable",
                                         "rsidtbl", "generator", "themedata", "latentstyles",
                                         "datastore", "xmlnstbl", "colorschememapping"};
  AnsiString out;
  // One saved skip flag per open brace, so a closing brace restores the state outside the group; a
  // '}' with no open group is passed over.
  std::vector<bool> stack;
  bool skip = false;
  size_t i = 0, n = r.size();
  auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto hexValue = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  while (i < n) {
    char c = r[i];
    if (c == '{') {
      stack.push_back(skip);
      ++i;
      // A group opening with "\*" is an ignorable destination and is skipped whole.
      if (r.compare(i, 2, "\\*") == 0) skip = true;
      continue;
    }
    if (c == '}') {
      if (!stack.empty()) {
        skip = stack.back();
        stack.pop_back();
      }
      ++i;
      continue;
    }
    // Line breaks in the RTF source are not text; only \par and \line make breaks.
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '\\') {
      if (!skip) out += c;
      ++i;
      continue;
    }
    if (++i >= n) break;
    char d = r[i];
    if (d == '\\' || d == '{' || d == '}') {
      if (!skip) out += d;
      ++i;
      continue;
    }
    if (d == '\'') {
      // Needs two hex digits; when either is not one, nothing is output, yet the quote and the two
      // following bytes are still passed. For example \'d6 gives the byte 0xD6.
      int hi = i + 1 < n ? hexValue(r[i + 1]) : -1, lo = i + 2 < n ? hexValue(r[i + 2]) : -1;
      if (hi >= 0 && lo >= 0 && !skip) out += static_cast<char>(hi * 16 + lo);
      i += 3;
      continue;
    }
    // A control symbol: "\~" becomes a space, any other such as "\-" gives nothing.
    if (!isAlpha(d)) {
      if (d == '~' && !skip) out += ' ';
      ++i;
      continue;
    }
    // A control word: its letters, then an optional signed number and one space delimiter are all
    // consumed. "\fs24 Hello" reads the word "fs", passes "24" and the space, and "Hello" follows
    // as text.
    size_t w = i;
    while (i < n && isAlpha(r[i])) ++i;
    AnsiString word = r.substr(w, i - w);
    if (i < n && r[i] == '-') ++i;
    while (i < n && r[i] >= '0' && r[i] <= '9') ++i;
    if (i < n && r[i] == ' ') ++i;
    if (std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped)) skip = true;
    else if (skip) continue;
    else if (word == "par" || word == "line") out += "\r\n";
    else if (word == "tab") out += '\t';
  }
  return out;
}

void PutOnClipboard(const AnsiString &text) { SetClipboardTextA(text.data(), text.size()); }

}  // namespace

// A DC of the screen with the edit's font selected, for measuring.
struct TCustomEdit::Measure {
  // Selects the edit's font into a screen DC for the object's lifetime; the destructor puts the
  // old object back before releasing the DC, so each measurement gets and frees its own DC.
  explicit Measure(const TCustomEdit *e) : dc(GetDC(nullptr)) {
    old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(static_cast<HFONT>(e->Font->Handle)));
  }
  ~Measure() {
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
  }
  Measure(const Measure &) = delete;
  Measure &operator=(const Measure &) = delete;
  HDC dc;
  HGDIOBJ old;
};

// Default size 121 by 21. LayOut runs now so lines_ holds one line before any text or window
// exists, since LineOf's callers index it directly.
TCustomEdit::TCustomEdit(TComponent *AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 121, 21);
  TabStop = true;
  Cursor = crIBeam;
  LayOut();
  // The painted scroll bars report clicks through these callbacks, which send them to the edit's
  // own window as WM_HSCROLL and WM_VSCROLL so they take the same path as bar messages; MAKEWPARAM
  // keeps only 16 bits of the position.
  hbar_.OnRequest = [this](WORD code, int pos) {
    if (handle_) SendMessageA(handle_, WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
  };
  vbar_.OnRequest = [this](WORD code, int pos) {
    if (handle_) SendMessageA(handle_, WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
  };
}

TCustomEdit::~TCustomEdit() {
  // The caret belongs to the thread, so it is destroyed only while this edit holds the focus.
  if (caretMade_ && handle_ && GetFocus() == handle_) DestroyCaret();
}

// ------------------------------------------------------------ properties

void TCustomEdit::SetMaxLength(int v) { Perform(EM_LIMITTEXT, static_cast<WPARAM>(std::max(v, 0)), 0); }

// Setters go through the edit messages, so a property change and the same message sent from
// outside take one path.
void TCustomEdit::SetReadOnly(bool v) { Perform(EM_SETREADONLY, v, 0); }

void TCustomEdit::SetPasswordChar(char v) {
  Perform(EM_SETPASSWORDCHAR, static_cast<unsigned char>(v), 0);
}

// The anchor is the fixed end and the caret the moving end; either can be the larger, so the start
// is the smaller.
int TCustomEdit::GetSelStart() const { return std::min(anchor_, caret_); }

void TCustomEdit::SetSelStart(int v) { const_cast<TCustomEdit *>(this)->Perform(EM_SETSEL, v, v); }

int TCustomEdit::GetSelLength() const { return std::abs(caret_ - anchor_); }

// Keeps the start and sends the caret to start plus length; a negative length gives an empty
// selection, and one past the end stops at the end.
void TCustomEdit::SetSelLength(int v) {
  int s = GetSelStart();
  Perform(EM_SETSEL, s, s + std::max(v, 0));
}

AnsiString TCustomEdit::GetSelText() const {
  return text_.substr(static_cast<size_t>(GetSelStart()), static_cast<size_t>(GetSelLength()));
}

void TCustomEdit::SetSelText(AnsiString v) { Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(v.c_str())); }

// Any style other than bsNone is stored as bsSingle, so only two states are compared.
void TCustomEdit::SetBorderStyle(TBorderStyle v) {
  if (v != bsNone) v = bsSingle;
  if (v == borderStyle_) return;
  borderStyle_ = v;
  if (handle_) {
    SetClientEdge(handle_, v == bsSingle);
    LayOut();
    Invalidate();
  }
}

// Equal text returns at once and raises no change. With a window the text goes through
// SendMessageA so a procedure installed over the window sees WM_SETTEXT; without one Perform
// handles it here.
void TCustomEdit::SetText(const AnsiString &Value) {
  if (Value == text_) return;
  if (handle_)
    SendMessageA(handle_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
  else
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

// An end of -1 selects to the end of the text, as EM_SETSEL takes any negative end as the length.
void TCustomEdit::SelectAll() { Perform(EM_SETSEL, 0, static_cast<LPARAM>(-1)); }
void TCustomEdit::ClearSelection() { Perform(WM_CLEAR, 0, 0); }
void TCustomEdit::Clear() { SetText(""); }
void TCustomEdit::CopyToClipboard() { Perform(WM_COPY, 0, 0); }
void TCustomEdit::CutToClipboard() { Perform(WM_CUT, 0, 0); }
void TCustomEdit::PasteFromClipboard() { Perform(WM_PASTE, 0, 0); }
void TCustomEdit::Undo() { Perform(WM_UNDO, 0, 0); }

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

// ------------------------------------------------------------ window

void TCustomEdit::CreateParams(TCreateParams &Params) {
  // Turns the stored options into style bits for creation: a single-line edit always scrolls
  // sideways, a memo only when it does not wrap, and scroll bars belong to memos only.
  TWinControl::CreateParams(Params);
  Params.Style |= multiLine_ ? (ES_MULTILINE | ES_AUTOVSCROLL) : ES_AUTOHSCROLL;
  if (multiLine_ && wantReturns_) Params.Style |= ES_WANTRETURN;
  if (multiLine_ && !wordWrap_) Params.Style |= ES_AUTOHSCROLL;
  if (multiLine_ && (scrollBars_ == ssVertical || scrollBars_ == ssBoth)) Params.Style |= WS_VSCROLL;
  if (multiLine_ && (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth)) Params.Style |= WS_HSCROLL;
  if (readOnly_) Params.Style |= ES_READONLY;
  if (passwordChar_) Params.Style |= ES_PASSWORD;
  if (!HideSelection) Params.Style |= ES_NOHIDESEL;
  if (borderStyle_ == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
  if (alignment_ == taRightJustify) Params.Style |= ES_RIGHT;
  if (alignment_ == taCenter) Params.Style |= ES_CENTER;
}

void TCustomEdit::CreateWnd() {
  TWinControl::CreateWnd();
  // Once the window exists TextRect depends on its frame, so the lines are laid out again.
  LayOut();
}

void TCustomEdit::BoundsChanged() {
  TWinControl::BoundsChanged();
  // A new size changes the wrap width, so lines are rebuilt and the caret brought back into view.
  LayOut();
  if (caret_ >= 0) ScrollToCaret();
}

void TCustomEdit::FontChanged() {
  TWinControl::FontChanged();
  LayOut();
  // The caret is one line high, so a new font needs a new caret, but only while this window has
  // the focus and owns it.
  if (caretMade_ && handle_ && GetFocus() == handle_) {
    CreateCaret(handle_, nullptr, 1, LineHeight());
    UpdateCaret();
    ShowCaret(handle_);
  }
}

// The text area: the client rect less the style frame, a one-pixel gap plus the margin on each
// side, and room for the bars (the vertical bar's width less one pixel). It is never inverted, so
// widths are at least 0.
RECT TCustomEdit::TextRect() const {
  RECT r = ClientRect();
  int f = StyleFrameWidth(handle_);
  InflateRect(&r, -f, -f);
  r.left += 1 + leftMargin_;
  r.right -= 1 + rightMargin_;
  if (HasVScroll()) r.right -= GetSystemMetrics(SM_CXVSCROLL) - 1;
  if (HasHScroll()) r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

int TCustomEdit::LineHeight() const {
  Measure m(this);
  TEXTMETRICA tm{};
  GetTextMetricsA(m.dc, &tm);
  // At least 1, so dividing by the line height never divides by zero.
  return std::max<int>(1, tm.tmHeight);
}

int TCustomEdit::VisibleLines() const {
  RECT r = TextRect();
  // Whole lines only, at least one: 100 pixels of text at a line height of 16 give 6.
  return std::max(1, static_cast<int>(r.bottom - r.top) / LineHeight());
}

int TCustomEdit::TextWidth(int from, int to) const {
  if (to <= from) return 0;
  Measure m(this);
  SIZE sz{};
  // With a password character each character, one byte or two, shows as one mask character, so the
  // width is the character count times the mask's width: "ab" followed by one double-byte
  // character counts 3.
  if (passwordChar_) {
    int chars = 0;
    for (int i = from; i < to; i += static_cast<int>(GbkCharLength(text_, static_cast<size_t>(i)))) ++chars;
    GetTextExtentPoint32A(m.dc, &passwordChar_, 1, &sz);
    return chars * sz.cx;
  }
  GetTextExtentPoint32A(m.dc, text_.data() + from, to - from, &sz);
  return sz.cx;
}

// Rebuilds lines_ from text_: a single-line edit is one line over all the text; a memo has a line
// per LF, and with word wrap each too-wide line is split. A Line holds a byte start and length
// without its CR LF, so the break's bytes lie between lines.
void TCustomEdit::LayOut() {
  lines_.clear();
  int len = static_cast<int>(text_.size());
  if (!multiLine_) {
    lines_.push_back(Line{0, len});
    return;
  }
  RECT tr = TextRect();
  int width = tr.right - tr.left;
  int start = 0;
  for (;;) {
    // When no LF remains, npos converts to -1 and this is the last line.
    int nl = static_cast<int>(text_.find('\n', static_cast<size_t>(start)));
    int end = nl < 0 ? len : nl;
    // A CR just before the LF is not part of the line's text; a lone CR inside the line is.
    int hardEnd = end > start && text_[static_cast<size_t>(end - 1)] == '\r' ? end - 1 : end;
    // Wrapping needs a positive width; a zero-width text area leaves lines unwrapped.
    if (!wordWrap_ || width <= 0 || TextWidth(start, hardEnd) <= width) {
      lines_.push_back(Line{start, hardEnd - start});
    } else {
      int s = start;
      while (s < hardEnd) {
        // Takes characters while the text from s still fits, but always at least one, so a
        // character wider than the area still makes progress; lastBreak is just past the last
        // space taken.
        int i = s, lastBreak = -1, fit = s;
        while (i < hardEnd) {
          int n = static_cast<int>(GbkCharLength(text_, static_cast<size_t>(i)));
          if (TextWidth(s, i + n) > width && i > s) break;
          i += n;
          fit = i;
          if (text_[static_cast<size_t>(i - 1)] == ' ') lastBreak = i;
        }
        // Cuts after the last space when the line goes on and a space lies past its start, else
        // after the last fitting character. For "ab cd" where only "ab c" fits: fit 4, lastBreak
        // 3, so the line is "ab " and the next starts at "cd".
        int cut = (fit < hardEnd && lastBreak > s) ? lastBreak : fit;
        lines_.push_back(Line{s, cut - s});
        s = cut;
      }
    }
    if (nl < 0) break;
    start = nl + 1;
  }
  if (lines_.empty()) lines_.push_back(Line{0, 0});
}

// The last line whose start is at or before pos, searched from the end; a position on the CR LF
// between two lines belongs to the earlier one.
int TCustomEdit::LineOf(int pos) const {
  int n = static_cast<int>(lines_.size());
  for (int i = n - 1; i > 0; --i)
    if (pos >= lines_[static_cast<size_t>(i)].start) return i;
  return 0;
}

// A CR LF pair is stepped back over as one. Otherwise it walks forward from the line start,
// because a trail byte can lie in the lead range and character starts are known only from a
// boundary.
int TCustomEdit::PrevChar(int pos) const {
  if (pos <= 0) return 0;
  if (pos >= 2 && text_[static_cast<size_t>(pos - 2)] == '\r' && text_[static_cast<size_t>(pos - 1)] == '\n')
    return pos - 2;
  size_t nl = text_.rfind('\n', static_cast<size_t>(pos - 1));
  int i = nl == AnsiString::npos ? 0 : static_cast<int>(nl) + 1;
  int prev = i;
  while (i < pos) {
    prev = i;
    i += static_cast<int>(GbkCharLength(text_, static_cast<size_t>(i)));
  }
  return prev;
}

// A CR LF pair is one step; any other step is one character, never past the end.
int TCustomEdit::NextChar(int pos) const {
  int len = static_cast<int>(text_.size());
  if (pos >= len) return len;
  if (text_[static_cast<size_t>(pos)] == '\r' && pos + 1 < len && text_[static_cast<size_t>(pos + 1)] == '\n')
    return pos + 2;
  return std::min(len, pos + static_cast<int>(GbkCharLength(text_, static_cast<size_t>(pos))));
}

namespace {
// Any byte above space is part of a word, so punctuation and all double-byte bytes join words;
// only spaces and control bytes separate them.
bool IsWordByte(unsigned char c) { return c > ' '; }
}  // namespace

// Steps back over separators, then back to the first byte of the word before; it stops at 0.
int TCustomEdit::PrevWord(int pos) const {
  int p = PrevChar(pos);
  while (p > 0 && !IsWordByte(static_cast<unsigned char>(text_[static_cast<size_t>(p)]))) p = PrevChar(p);
  while (p > 0) {
    int q = PrevChar(p);
    if (!IsWordByte(static_cast<unsigned char>(text_[static_cast<size_t>(q)]))) break;
    p = q;
  }
  return p;
}

// Skips the rest of the current word, then the separators after it, landing on the next word's
// start or the end.
int TCustomEdit::NextWord(int pos) const {
  int len = static_cast<int>(text_.size());
  int p = pos;
  while (p < len && IsWordByte(static_cast<unsigned char>(text_[static_cast<size_t>(p)]))) p = NextChar(p);
  while (p < len && !IsWordByte(static_cast<unsigned char>(text_[static_cast<size_t>(p)]))) p = NextChar(p);
  return p;
}

namespace {
// The start of the character that holds byte `pos`.
int SnapToChar(const AnsiString &s, int pos) {
  // Clamps into the text, then walks characters from the line start: a pos inside a double-byte
  // character moves back to its lead, and a pos between CR and LF moves back to the CR, so a
  // selection never splits either.
  pos = std::clamp(pos, 0, static_cast<int>(s.size()));
  size_t nl = pos > 0 ? s.rfind('\n', static_cast<size_t>(pos - 1)) : AnsiString::npos;
  int i = nl == AnsiString::npos ? 0 : static_cast<int>(nl) + 1;
  while (i < pos) {
    int n = static_cast<int>(GbkCharLength(s, static_cast<size_t>(i)));
    if (i + n > pos) return i;
    i += n;
  }
  if (pos > 0 && pos < static_cast<int>(s.size()) && s[static_cast<size_t>(pos - 1)] == '\r' &&
      s[static_cast<size_t>(pos)] == '\n')
    return pos - 1;
  return pos;
}
}  // namespace

// Chooses the line from y, using floor division so points above the text give lines above
// topLine_, then clamps to a real line. It then returns the boundary nearest x: a character is
// passed once x reaches its middle. With 8-pixel characters, x 11 gives 1 and x 12 gives 2.
int TCustomEdit::PosFromPoint(POINT p) const {
  RECT tr = TextRect();
  int li = 0;
  if (multiLine_) {
    int lh = LineHeight();
    int dy = p.y - static_cast<int>(tr.top);
    li = topLine_ + (dy < 0 ? (dy - lh + 1) / lh : dy / lh);
    li = std::clamp(li, 0, static_cast<int>(lines_.size()) - 1);
  }
  const Line &ln = lines_[static_cast<size_t>(li)];
  // The line start's x includes scrolling and alignment, so x becomes relative to the line's text.
  POINT origin = PointFromPos(ln.start);
  int x = p.x - origin.x;
  int end = ln.start + ln.length;
  int i = ln.start;
  while (i < end) {
    int n = NextChar(i);
    int a = TextWidth(ln.start, i), b = TextWidth(ln.start, n);
    if (x < (a + b) / 2) return i;
    i = n;
  }
  return end;
}

// The top-left of the character at pos in client coordinates. x is the text area's left shifted by
// the horizontal scroll, or, when right or centred text fits, the alignment offset (100 wide, a
// 60-pixel line centred starts 20 in); the width up to pos is then added. y counts lines from
// topLine_ and may fall outside the text area.
POINT TCustomEdit::PointFromPos(int pos) const {
  RECT tr = TextRect();
  int li = LineOf(pos);
  const Line &ln = lines_[static_cast<size_t>(li)];
  int x = static_cast<int>(tr.left) - scrollX_;
  DWORD style = EditStyle();
  if (style & (ES_RIGHT | ES_CENTER)) {
    int room = static_cast<int>(tr.right - tr.left) - TextWidth(ln.start, ln.start + ln.length);
    if (room > 0 && (style & ES_RIGHT)) x = static_cast<int>(tr.right) - TextWidth(ln.start, ln.start + ln.length) - 1;
    else if (room > 0 && (style & ES_CENTER)) x = static_cast<int>(tr.left) + room / 2;
  }
  // A pos on the line's break is placed at the end of the line.
  x += TextWidth(ln.start, std::min(pos, ln.start + ln.length));
  int y = static_cast<int>(tr.top) + (multiLine_ ? (li - topLine_) * LineHeight() : 0);
  return POINT{x, y};
}

// ------------------------------------------------------------ selection and caret

DWORD TCustomEdit::EditStyle() const {
  // Without edit bits in the window style only HideSelection stands in for them; with them the
  // live window style is read, so bits changed by SetWindowLongPtrA count.
  if (!EditBitsInStyle()) return HideSelection ? 0 : ES_NOHIDESEL;
  return handle_ ? static_cast<DWORD>(GetWindowLongPtrA(handle_, GWL_STYLE)) : 0;
}

bool TCustomEdit::ShowsSelection() const {
  // An empty selection is never shown; a non-empty one always while focused, and otherwise only
  // when hiding is off.
  if (anchor_ == caret_) return false;
  if (handle_ && GetFocus() == handle_) return true;
  DWORD style = EditStyle();
  return !HideSelection || (style & ES_NOHIDESEL);
}

// Moves topLine_ so the caret's line is visible, and scrollX_ so the caret's x lies within the
// width, jumping a quarter width past the edge. Width 100, caret x 130, scrollX_ 0: scrollX_
// becomes 130 - 100 + 25 = 55. A single line that fits resets to 0, and wrapped memos never scroll
// sideways.
void TCustomEdit::ScrollToCaret() {
  RECT tr = TextRect();
  int width = static_cast<int>(tr.right - tr.left);
  if (multiLine_) {
    int li = LineOf(caret_);
    int vis = VisibleLines();
    if (li < topLine_) topLine_ = li;
    if (li >= topLine_ + vis) topLine_ = li - vis + 1;
  }
  if (!multiLine_ || !wordWrap_) {
    const Line &ln = lines_[static_cast<size_t>(LineOf(caret_))];
    int x = TextWidth(ln.start, caret_);
    if (x - scrollX_ >= width) scrollX_ = x - width + std::max(1, width / 4);
    if (x < scrollX_) scrollX_ = std::max(0, x - width / 4);
    if (!multiLine_ && TextWidth(0, static_cast<int>(text_.size())) < width) scrollX_ = 0;
  } else {
    scrollX_ = 0;
  }
}

void TCustomEdit::UpdateCaret() {
  if (!caretMade_ || !handle_) return;
  POINT p = PointFromPos(caret_);
  RECT tr = TextRect();
  if (p.y < tr.top || p.y >= tr.bottom) p.y = -1000;  // scrolled out of view
  SetCaretPos(p.x, p.y);
}

// Snaps both ends to character starts before scrolling, placing the caret and repainting.
void TCustomEdit::SetSelection(int anchor, int caret, bool scroll) {
  anchor_ = SnapToChar(text_, anchor);
  caret_ = SnapToChar(text_, caret);
  if (scroll) ScrollToCaret();
  UpdateCaret();
  Invalidate();
}

// With extend the anchor stays and the selection grows or shrinks; otherwise both ends move to
// pos.
void TCustomEdit::MoveCaret(int pos, bool extend) { SetSelection(extend ? anchor_ : pos, pos); }

// When the parent is a library control, the notice goes to it as WM_COMMAND/EN_CHANGE instead of
// calling Change here; Dispatch calls Change for CN_COMMAND with EN_CHANGE.
void TCustomEdit::EditChanged(bool) {
  HWND parent = handle_ ? GetParent(handle_) : nullptr;
  if (parent && FindControl(parent)) {
    auto id = static_cast<WORD>(GetWindowLongPtrA(handle_, GWLP_ID));
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(handle_));
  } else {
    Change();
  }
}

// The one path for edits. It cuts the insert at the first break for a single-line edit and, with
// limit, to maxLength_, saves the old state for the one-step undo, splices, lays out, puts the
// caret after the insert and reports the change. byUser sets the modified flag.
void TCustomEdit::ReplaceSelection(const AnsiString &s, bool byUser, bool limit) {
  int lo = std::min(anchor_, caret_), hi = std::max(anchor_, caret_);
  AnsiString ins = s;
  if (!multiLine_) {
    // One line: the text stops at the first line break.
    size_t br = ins.find_first_of("\r\n");
    if (br != AnsiString::npos) ins.resize(br);
  }
  if (limit && maxLength_ > 0) {
    // room is what the limit allows once the selection is removed; the insert is cut at a whole
    // character so a double-byte pair is never halved. Limit 10, text 9 bytes, no selection: room
    // 1, so a double-byte character is dropped entirely.
    int room = maxLength_ - (static_cast<int>(text_.size()) - (hi - lo));
    if (room < static_cast<int>(ins.size())) {
      int keep = 0;
      while (keep < static_cast<int>(ins.size())) {
        int n = static_cast<int>(GbkCharLength(ins, static_cast<size_t>(keep)));
        if (keep + n > room) break;
        keep += n;
      }
      ins.resize(static_cast<size_t>(std::max(keep, 0)));
    }
  }
  // Nothing to insert and nothing selected is no change: no undo state and no notice.
  if (ins.empty() && lo == hi) return;
  // Undo keeps the whole previous text, not a difference.
  undoText_ = text_;
  undoAnchor_ = anchor_;
  undoCaret_ = caret_;
  canUndo_ = true;
  text_.replace(static_cast<size_t>(lo), static_cast<size_t>(hi - lo), ins);
  if (byUser) modified_ = true;
  LayOut();
  anchor_ = caret_ = lo + static_cast<int>(ins.size());
  ScrollToCaret();
  UpdateCaret();
  Invalidate();
  EditChanged(true);
}

// ------------------------------------------------------------ keyboard

void TCustomEdit::KeyDown(WORD key) {
  // A negative GetKeyState value means the key is down.
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  int lo = std::min(anchor_, caret_), hi = std::max(anchor_, caret_);
  int len = static_cast<int>(text_.size());
  int li = LineOf(caret_);
  const Line &ln = lines_[static_cast<size_t>(li)];
  // Up and down keep the caret's x: the view is scrolled first so PointFromPos gives the target
  // line's y in the shifted view, then PosFromPoint finds the nearest character there. A
  // single-line edit treats them as left and right.
  auto vertical = [&](int lines) {
    if (!multiLine_) {
      MoveCaret(lines < 0 ? PrevChar(caret_) : NextChar(caret_), shift);
      return;
    }
    int target = std::clamp(li + lines, 0, static_cast<int>(lines_.size()) - 1);
    POINT p = PointFromPos(caret_);
    // Keep the view in step so the point lands on the target line.
    int vis = VisibleLines();
    if (target < topLine_) topLine_ = target;
    if (target >= topLine_ + vis) topLine_ = target - vis + 1;
    POINT q{p.x, static_cast<LONG>(PointFromPos(lines_[static_cast<size_t>(target)].start).y)};
    MoveCaret(PosFromPoint(q), shift);
  };
  switch (key) {
    // With Ctrl it moves by words; a plain arrow on a selection collapses it to its start or end
    // instead of moving.
    case VK_LEFT:
      if (ctrl) MoveCaret(PrevWord(caret_), shift);
      else if (!shift && lo != hi) MoveCaret(lo, false);
      else MoveCaret(PrevChar(caret_), shift);
      break;
    case VK_RIGHT:
      if (ctrl) MoveCaret(NextWord(caret_), shift);
      else if (!shift && lo != hi) MoveCaret(hi, false);
      else MoveCaret(NextChar(caret_), shift);
      break;
    case VK_HOME: MoveCaret(ctrl ? 0 : ln.start, shift); break;
    case VK_END: MoveCaret(ctrl ? len : ln.start + ln.length, shift); break;
    case VK_UP: vertical(-1); break;
    case VK_DOWN: vertical(1); break;
    case VK_PRIOR: vertical(-VisibleLines()); break;
    case VK_NEXT: vertical(VisibleLines()); break;
    // Shift+Delete cuts. Delete on an empty selection first selects the next character (a CR LF as
    // one) so ReplaceSelection removes it, and does nothing at the end of the text.
    case VK_DELETE:
      if (shift) {
        Perform(WM_CUT, 0, 0);
      } else if (!readOnly_) {
        if (lo == hi) {
          if (caret_ >= len) break;
          anchor_ = NextChar(caret_);
        }
        ReplaceSelection("", true, false);
      }
      break;
    // Ctrl+Insert copies and Shift+Insert pastes.
    case VK_INSERT:
      if (ctrl) Perform(WM_COPY, 0, 0);
      else if (shift) Perform(WM_PASTE, 0, 0);
      break;
    default: break;
  }
}

// WM_CHAR bytes come one at a time: a lead byte waits in pendingLead_, and the pair goes in only
// when the next byte is a trail; otherwise the lead is dropped and the byte is handled alone.
void TCustomEdit::TypeChar(unsigned char c) {
  if (pendingLead_) {
    unsigned char lead = pendingLead_;
    pendingLead_ = 0;
    if (IsTrailByte(c)) {
      if (readOnly_) return;
      DWORD style = EditStyle();
      // ES_NUMBER refuses every double-byte character.
      if (style & ES_NUMBER) return;
      char pair[2] = {static_cast<char>(lead), static_cast<char>(c)};
      ReplaceSelection(AnsiString(pair, 2), true, true);
      return;
    }
  }
  if (IsLeadByte(c)) {
    pendingLead_ = c;
    return;
  }
  // The control codes of Ctrl+A, C, V, X and Z select all, copy, paste, cut and undo; 8 is
  // Backspace.
  switch (c) {
    case 1: SelectAll(); return;
    case 3: Perform(WM_COPY, 0, 0); return;
    case 22: Perform(WM_PASTE, 0, 0); return;
    case 24: Perform(WM_CUT, 0, 0); return;
    case 26: Perform(WM_UNDO, 0, 0); return;
    case 8:
      if (readOnly_) return;
      // Backspace with nothing selected selects the character before the caret, a CR LF pair as
      // one, and does nothing at the start.
      if (anchor_ == caret_) {
        if (caret_ == 0) return;
        anchor_ = PrevChar(caret_);
      }
      ReplaceSelection("", true, false);
      return;
    // Enter and Tab insert only in a memo; a single-line edit ignores them here.
    case '\r':
      if (multiLine_ && !readOnly_) ReplaceSelection("\r\n", true, true);
      return;
    case '\t':
      if (multiLine_ && !readOnly_) ReplaceSelection("\t", true, true);
      return;
    default: break;
  }
  // Other control bytes and DEL are ignored.
  if (c < 0x20 || c == 0x7F || readOnly_) return;
  DWORD style = EditStyle();
  if ((style & ES_NUMBER) && (c < '0' || c > '9')) return;
  ReplaceSelection(AnsiString(1, static_cast<char>(c)), true, true);
}

// ------------------------------------------------------------ mouse

void TCustomEdit::MouseSelect(const TMessage &m) {
  // The coordinates are signed, so points left of or above the window arrive negative while
  // dragging.
  POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The bar rectangles are worked out again before hit testing, since size, lines or scrolling
      // may have changed since the last paint.
      PlaceBars();
      for (ScrollBarTracker *bar : {&vbar_, &hbar_}) {
        if ((bar == &vbar_ ? HasVScroll() : HasHScroll()) && PtInRect(&bar->bounds, p)) {
          bar->Press(p, handle_);
          Invalidate();
          return;
        }
      }
      if (HasVScroll() && HasHScroll()) {
        RECT inner = InsideStyleFrame(handle_);
        if (p.x >= vbar_.bounds.left && p.y >= hbar_.bounds.top && p.x < inner.right && p.y < inner.bottom)
          return;  // the corner between the bars
      }
      // pressFocus_ tells WM_SETFOCUS the focus comes from a click, so AutoSelect does not select
      // all and the click places the caret instead.
      if (!Focused() && CanFocus()) {
        pressFocus_ = true;
        SetFocus();
        pressFocus_ = false;
      }
      int pos = PosFromPoint(p);
      // A double click selects the run of word bytes around the point, out to a separator on each
      // side.
      if (m.Msg == WM_LBUTTONDBLCLK) {
        int a = pos, b = pos;
        auto word = [this](int i) { return IsWordByte(static_cast<unsigned char>(text_[static_cast<size_t>(i)])); };
        int len = static_cast<int>(text_.size());
        while (a > 0 && word(PrevChar(a))) a = PrevChar(a);
        while (b < len && word(b)) b = NextChar(b);
        SetSelection(a, b);
        return;
      }
      MoveCaret(pos, (m.WParam & MK_SHIFT) != 0);
      // Later mouse moves extend the selection until button up, focus loss or capture moving away.
      mouseSelecting_ = true;
      return;
    }
    case WM_MOUSEMOVE:
      // A bar being dragged takes the move; otherwise a selection drag extends the selection.
      if (vbar_.Tracking() || hbar_.Tracking()) {
        PlaceBars();
        (vbar_.Tracking() ? vbar_ : hbar_).Move(p);
      } else if (mouseSelecting_) {
        MoveCaret(PosFromPoint(p), true);
      }
      return;
    case WM_LBUTTONUP:
      PlaceBars();
      if (vbar_.Release(p) || hbar_.Release(p)) Invalidate();
      mouseSelecting_ = false;
      return;
    default: return;
  }
}

// Moves topLine_ by a scroll code and clamps it to 0 through lines less visible lines, so the last
// line cannot rise above the bottom. With 20 lines and 6 visible, maxTop is 14 and SB_PAGEDOWN
// from 12 stops at 14. Unknown codes and unchanged tops do nothing.
void TCustomEdit::ShowVScroll(WORD code, int pos) {
  int maxTop = std::max(0, static_cast<int>(lines_.size()) - VisibleLines());
  int top = topLine_;
  switch (code) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= VisibleLines(); break;
    case SB_PAGEDOWN: top += VisibleLines(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = pos; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = maxTop; break;
    default: return;
  }
  top = std::clamp(top, 0, maxTop);
  if (top == topLine_) return;
  topLine_ = top;
  UpdateCaret();
  Invalidate();
}

// ------------------------------------------------------------ painting

void TCustomEdit::PaintWindow(HDC DC) {
  // Fills with the brush the parent returns for WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC when read-only
  // or disabled), or with the edit's colour, then draws each visible line in pieces cut at
  // selection and link ends so each piece has one colour, and finally the bars.
  RECT client = ClientRect();
  RECT inner = handle_ ? PaintStyleFrame(DC, handle_, client) : client;
  bool grey = readOnly_ || !Enabled;
  SetTextColor(DC, ColorToRGB(Font->Color));
  SetBkColor(DC, ColorToRGB(Color));
  HBRUSH brush = nullptr;
  HWND parent = handle_ ? GetParent(handle_) : nullptr;
  if (parent)
    brush = reinterpret_cast<HBRUSH>(SendMessageA(parent, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                                  reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(handle_)));
  HBRUSH own = nullptr;
  if (!brush) brush = own = CreateSolidBrush(ColorToRGB(Color));
  FillRect(DC, &inner, brush);
  // Only the brush made here is deleted; a brush from the parent stays the parent's.
  if (own) DeleteObject(reinterpret_cast<HGDIOBJ>(own));
  // When enabled, a text colour the parent's handler set on the DC is kept.
  COLORREF textColor = Enabled ? GetTextColor(DC) : GetSysColor(COLOR_GRAYTEXT);

  RECT tr = TextRect();
  // SaveDC and RestoreDC undo the clip, font, colours and mode set for the text.
  int saved = SaveDC(DC);
  IntersectClipRect(DC, tr.left - 1, tr.top, tr.right + 1, tr.bottom);
  SelectObject(DC, reinterpret_cast<HGDIOBJ>(static_cast<HFONT>(Font->Handle)));
  SetBkMode(DC, TRANSPARENT);
  int lh = LineHeight();
  bool sel = ShowsSelection();
  int selLo = std::min(anchor_, caret_), selHi = std::max(anchor_, caret_);
  std::vector<CHARRANGE> links = LinkRanges();
  int first = multiLine_ ? topLine_ : 0;
  // One line past the visible count is drawn so a partly shown bottom line appears.
  int last = multiLine_ ? std::min(static_cast<int>(lines_.size()), topLine_ + VisibleLines() + 1)
                        : 1;
  for (int li = first; li < last; ++li) {
    const Line &ln = lines_[static_cast<size_t>(li)];
    int end = ln.start + ln.length;
    std::vector<int> cuts{ln.start, end};
    if (sel) {
      cuts.push_back(std::clamp(selLo, ln.start, end));
      cuts.push_back(std::clamp(selHi, ln.start, end));
    }
    for (const CHARRANGE &r : links) {
      cuts.push_back(std::clamp(static_cast<int>(r.cpMin), ln.start, end));
      cuts.push_back(std::clamp(static_cast<int>(r.cpMax), ln.start, end));
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    POINT origin = PointFromPos(ln.start);
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
      int a = cuts[k], b = cuts[k + 1];
      int x = origin.x + TextWidth(ln.start, a), w = TextWidth(a, b);
      bool selected = sel && a >= selLo && b <= selHi;
      bool link = std::any_of(links.begin(), links.end(),
                              [&](const CHARRANGE &r) { return a >= r.cpMin && b <= r.cpMax; });
      // Selected text uses the highlight text colour over a highlight fill; link text is blue and
      // underlined.
      COLORREF c = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : link ? RGB(0, 0, 255) : textColor;
      if (selected) {
        RECT hr{x, origin.y, x + w, origin.y + lh};
        HBRUSH hb = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
        FillRect(DC, &hr, hb);
        DeleteObject(reinterpret_cast<HGDIOBJ>(hb));
      }
      SetTextColor(DC, c);
      // Draws one mask character per character in the piece, as TextWidth measured it.
      if (passwordChar_) {
        int chars = 0;
        for (int i = a; i < b; i = NextChar(i)) ++chars;
        AnsiString mask(static_cast<size_t>(chars), passwordChar_);
        TextOutA(DC, x, origin.y, mask.data(), chars);
      } else {
        TextOutA(DC, x, origin.y, text_.data() + a, b - a);
      }
      if (link) {
        HPEN pen = CreatePen(PS_SOLID, 1, c);
        HGDIOBJ old = SelectObject(DC, reinterpret_cast<HGDIOBJ>(pen));
        MoveToEx(DC, x, origin.y + lh - 1, nullptr);
        LineTo(DC, x + w, origin.y + lh - 1);
        SelectObject(DC, old);
        DeleteObject(reinterpret_cast<HGDIOBJ>(pen));
      }
    }
  }
  RestoreDC(DC, saved);
  if (HasVScroll() || HasHScroll()) {
    PlaceBars();
    if (HasVScroll()) PaintScrollBar(DC, vbar_.values, vbar_.bounds, Enabled, vbar_.Pressed());
    if (HasHScroll()) PaintScrollBar(DC, hbar_.values, hbar_.bounds, Enabled, hbar_.Pressed());
    if (HasVScroll() && HasHScroll()) {
      RECT corner{vbar_.bounds.left, hbar_.bounds.top, vbar_.bounds.right, hbar_.bounds.bottom};
      HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
      FillRect(DC, &corner, face);
      DeleteObject(reinterpret_cast<HGDIOBJ>(face));
    }
  }
}

// Puts the vertical bar on the right and the horizontal one at the bottom inside the frame, each
// leaving the corner free, and loads their ranges: lines with a page of visible lines at topLine_,
// and pixels up to the widest line with a page of the text width at scrollX_.
void TCustomEdit::PlaceBars() {
  RECT inner = InsideStyleFrame(handle_);
  int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  int bottom = HasHScroll() ? inner.bottom - cy : inner.bottom;
  int right = HasVScroll() ? inner.right - cx : inner.right;
  vbar_.bounds = RECT{right, inner.top, inner.right, bottom};
  vbar_.values = ScrollBarValues{true, 0, static_cast<int>(lines_.size()) - 1, VisibleLines(), topLine_};
  hbar_.bounds = RECT{inner.left, bottom, right, inner.bottom};
  RECT tr = TextRect();
  int width = std::max(1, static_cast<int>(tr.right - tr.left));
  hbar_.values = ScrollBarValues{false, 0, std::max(WidestLine(), width) - 1, width, scrollX_};
}

// Measures every line on each call.
int TCustomEdit::WidestLine() const {
  int w = 0;
  for (const Line &ln : lines_) w = std::max(w, TextWidth(ln.start, ln.start + ln.length));
  return w;
}

void TCustomEdit::ShowHScroll(WORD code, int pos) {
  RECT tr = TextRect();
  int width = std::max(1, static_cast<int>(tr.right - tr.left));
  // The furthest scroll is the widest line less the width plus one, at least 0: widest 300, width
  // 100 give 201.
  int maxX = std::max(0, WidestLine() - width + 1);
  // TextWidth(0, 0) is always 0, so a line step is half the line height, at least 1.
  int step = std::max(1, TextWidth(0, 0) + LineHeight() / 2);
  int x = scrollX_;
  switch (code) {
    case SB_LINELEFT: x -= step; break;
    case SB_LINERIGHT: x += step; break;
    case SB_PAGELEFT: x -= width; break;
    case SB_PAGERIGHT: x += width; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: x = pos; break;
    case SB_LEFT: x = 0; break;
    case SB_RIGHT: x = maxX; break;
    default: return;
  }
  x = std::clamp(x, 0, maxX);
  if (x == scrollX_) return;
  scrollX_ = x;
  UpdateCaret();
  Invalidate();
}

// ------------------------------------------------------------ messages

void TCustomEdit::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      MouseSelect(m);
      break;
    case WM_CAPTURECHANGED:
      // Capture moving to another window ends selecting and cancels bar tracking; capture taken by
      // this window itself does not.
      if (reinterpret_cast<HWND>(m.LParam) != handle_) {
        mouseSelecting_ = false;
        if (vbar_.Tracking() || hbar_.Tracking()) {
          vbar_.Cancel();
          hbar_.Cancel();
          Invalidate();
        }
      }
      break;
    case CN_COMMAND:
      // CN_COMMAND ends here, calling Change only for EN_CHANGE.
      if (HIWORD(m.WParam) == EN_CHANGE) Change();
      return;
    default:
      break;
  }
  TWinControl::Dispatch(Message);
}

// The text, the font and the keys the edit wants.
bool TCustomEdit::TextMessage(TMessage &m) {
  const int len = static_cast<int>(text_.size());
  switch (m.Msg) {
    case WM_GETTEXT:
      // GbkCopyToBuffer fills the caller's buffer of WParam bytes; the result is its return value.
      m.Result = static_cast<LRESULT>(
          GbkCopyToBuffer(text_, reinterpret_cast<char *>(m.LParam), static_cast<size_t>(m.WParam)));
      return true;
    case WM_GETTEXTLENGTH: m.Result = len; return true;
    // Setting the text resets the selection, scrolling, modified flag, undo and any waiting lead
    // byte; a memo turns lone CR or LF into CR LF first. The notices go out only when the text
    // really differs.
    case WM_SETTEXT: {
      const char *s = reinterpret_cast<const char *>(m.LParam);
      AnsiString v = s ? AnsiString(s) : AnsiString();
      if (multiLine_) v = AdjustLineBreaks(v);
      bool changed = v != text_;
      text_ = v;
      anchor_ = caret_ = 0;
      scrollX_ = 0;
      topLine_ = 0;
      modified_ = false;
      canUndo_ = false;
      pendingLead_ = 0;
      LayOut();
      UpdateCaret();
      Invalidate();
      m.Result = TRUE;
      if (changed) {
        Perform(CM_TEXTCHANGED, 0, 0);
        EditChanged(false);
      }
      return true;
    }
    case WM_GETFONT: m.Result = reinterpret_cast<LRESULT>(static_cast<HFONT>(Font->Handle)); return true;
    case WM_GETDLGCODE: {
      // Tells dialog navigation which keys the edit keeps: Enter only for a memo that wants
      // returns, Tab only for one that wants tabs.
      LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS | 0x0008 /* DLGC_HASSETSEL */;
      if (multiLine_) {
        if (m.WParam == VK_RETURN && wantReturns_) code |= DLGC_WANTALLKEYS;
        if (wantTabs_) code |= DLGC_WANTTAB;
      }
      m.Result = code;
      return true;
    }
    default:
      return false;
  }
}

// The caret comes and goes with the focus.
bool TCustomEdit::FocusMessage(TMessage &m) {
  const int len = static_cast<int>(text_.size());
  switch (m.Msg) {
    case WM_SETFOCUS:
      if (handle_) {
        // A one-pixel caret a line high is made on each focus and destroyed when focus goes;
        // caretMade_ records it for FontChanged, UpdateCaret and the destructor.
        CreateCaret(handle_, nullptr, 1, LineHeight());
        caretMade_ = true;
        // AutoSelect selects all of a single-line edit when focus comes other than by a click.
        if (AutoSelect && !multiLine_ && !pressFocus_) {
          anchor_ = 0;
          caret_ = len;
          ScrollToCaret();
        }
        UpdateCaret();
        ShowCaret(handle_);
        Invalidate();
      }
      return true;
    case WM_KILLFOCUS:
      if (caretMade_) {
        DestroyCaret();
        caretMade_ = false;
      }
      // A lead byte still waiting for its trail is dropped when focus leaves.
      pendingLead_ = 0;
      mouseSelecting_ = false;
      Invalidate();
      return true;
    default:
      return false;
  }
}

// Typing, the bars and the wheel.
bool TCustomEdit::KeyAndScrollMessage(TMessage &m) {
  switch (m.Msg) {
    case WM_KEYDOWN: KeyDown(static_cast<WORD>(m.WParam)); return true;
    case WM_CHAR: TypeChar(static_cast<unsigned char>(m.WParam)); return true;
    case WM_VSCROLL:
      if (multiLine_) ShowVScroll(LOWORD(m.WParam), HIWORD(m.WParam));
      return true;
    case WM_TIMER:
      PlaceBars();
      // Timer messages drive held bar buttons; a timer neither bar owns falls to the inherited
      // handler.
      return vbar_.Timer(m.WParam) || hbar_.Timer(m.WParam);
    case WM_HSCROLL:
      // Only messages with LParam 0, as the painted bar's callback sends them, scroll the text.
      if (multiLine_ && !m.LParam) ShowHScroll(LOWORD(m.WParam), HIWORD(m.WParam));
      return true;
    case WM_MOUSEWHEEL:
      if (multiLine_) {
        auto delta = static_cast<SHORT>(HIWORD(m.WParam));
        // Each wheel message scrolls three lines in its direction, whatever the size of the delta.
        for (int i = 0; i < 3; ++i) ShowVScroll(delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
      }
      return true;
    default:
      return false;
  }
}

// The selection and the positions of characters.
bool TCustomEdit::SelectionMessage(TMessage &m) {
  const int len = static_cast<int>(text_.size());
  switch (m.Msg) {
    case EM_GETSEL: {
      auto lo = static_cast<DWORD>(std::min(anchor_, caret_)), hi = static_cast<DWORD>(std::max(anchor_, caret_));
      // Either pointer may be null; the packed result holds only the low 16 bits of each end.
      if (m.WParam) *reinterpret_cast<DWORD *>(m.WParam) = lo;
      if (m.LParam) *reinterpret_cast<DWORD *>(m.LParam) = hi;
      m.Result = static_cast<LRESULT>(MAKELONG(lo, hi));
      return true;
    }
    case EM_SETSEL: {
      // A start of -1 drops the selection and leaves the caret; an end below 0 or past the text
      // means the end, so (2, -1) on 5 bytes selects 2..5. Single-line edits scroll to the caret,
      // memos do not.
      auto a = static_cast<int>(static_cast<INT_PTR>(m.WParam)), c = static_cast<int>(static_cast<INT_PTR>(m.LParam));
      if (a == -1) {
        SetSelection(caret_, caret_, !multiLine_);
        return true;
      }
      if (c < 0 || c > len) c = len;
      a = std::clamp(a, 0, len);
      SetSelection(a, c, !multiLine_);
      return true;
    }
    case EM_REPLACESEL: {
      const char *s = reinterpret_cast<const char *>(m.LParam);
      ReplaceSelection(s ? AnsiString(s) : AnsiString(), true, true);
      // WParam FALSE makes the replacement impossible to undo.
      if (!m.WParam) canUndo_ = false;
      return true;
    }
    case EM_POSFROMCHAR: {
      POINT p = PointFromPos(std::clamp(static_cast<int>(m.WParam), 0, len));
      m.Result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
      return true;
    }
    case EM_CHARFROMPOS: {
      POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
      int pos = PosFromPoint(p);
      // The low word is the position, the high word its line.
      m.Result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(pos), static_cast<WORD>(LineOf(pos))));
      return true;
    }
    default:
      return false;
  }
}

// The limit, read-only, the password character, the modified flag, the margins and the text area.
bool TCustomEdit::OptionMessage(TMessage &m) {
  switch (m.Msg) {
    // A limit of 0 means none: maxLength_ 0 reads back as 0x7FFFFFFE.
    case EM_LIMITTEXT: maxLength_ = static_cast<int>(std::min<WPARAM>(m.WParam, 0x7FFFFFFE)); return true;
    case EM_GETLIMITTEXT: m.Result = maxLength_ > 0 ? maxLength_ : 0x7FFFFFFE; return true;
    case EM_SETREADONLY:
      readOnly_ = m.WParam != 0;
      if (handle_ && EditBitsInStyle()) {
        LONG_PTR s = GetWindowLongPtrA(handle_, GWL_STYLE);
        SetWindowLongPtrA(handle_, GWL_STYLE, readOnly_ ? (s | ES_READONLY) : (s & ~static_cast<LONG_PTR>(ES_READONLY)));
      }
      Invalidate();
      m.Result = TRUE;
      return true;
    case EM_SETPASSWORDCHAR:
      // Memos keep no password character.
      if (multiLine_) return true;
      passwordChar_ = static_cast<char>(m.WParam);
      if (handle_ && EditBitsInStyle()) {
        LONG_PTR s = GetWindowLongPtrA(handle_, GWL_STYLE);
        SetWindowLongPtrA(handle_, GWL_STYLE, passwordChar_ ? (s | ES_PASSWORD) : (s & ~static_cast<LONG_PTR>(ES_PASSWORD)));
      }
      ScrollToCaret();
      UpdateCaret();
      Invalidate();
      return true;
    case EM_GETPASSWORDCHAR: m.Result = static_cast<unsigned char>(passwordChar_); return true;
    case EM_GETMODIFY: m.Result = modified_; return true;
    case EM_SETMODIFY: modified_ = m.WParam != 0; return true;
    case EM_SETMARGINS:
      // Margins are in pixels; they change the text area, so lines are wrapped again.
      if (m.WParam & EC_LEFTMARGIN) leftMargin_ = LOWORD(m.LParam);
      if (m.WParam & EC_RIGHTMARGIN) rightMargin_ = HIWORD(m.LParam);
      LayOut();
      ScrollToCaret();
      UpdateCaret();
      Invalidate();
      return true;
    case EM_GETRECT:
      if (m.LParam) *reinterpret_cast<RECT *>(m.LParam) = TextRect();
      return true;
    default:
      return false;
  }
}

// Lines and scrolling by lines.
bool TCustomEdit::LineMessage(TMessage &m) {
  const int len = static_cast<int>(text_.size());
  switch (m.Msg) {
    case EM_GETLINECOUNT: m.Result = static_cast<LRESULT>(lines_.size()); return true;
    case EM_LINEINDEX: {
      auto li = static_cast<int>(static_cast<INT_PTR>(m.WParam));
      // A negative line means the caret's line; a line past the end gives -1.
      if (li < 0) li = LineOf(caret_);
      m.Result = li < static_cast<int>(lines_.size()) ? lines_[static_cast<size_t>(li)].start : -1;
      return true;
    }
    case EM_LINELENGTH: {
      auto pos = static_cast<int>(static_cast<INT_PTR>(m.WParam));
      // A negative position means the caret's; the result is the byte length of the line holding
      // the position, without its break.
      if (pos < 0) pos = caret_;
      if (pos > len) {
        m.Result = 0;
        return true;
      }
      m.Result = lines_[static_cast<size_t>(LineOf(pos))].length;
      return true;
    }
    case EM_LINEFROMCHAR: {
      auto pos = static_cast<int>(static_cast<INT_PTR>(m.WParam));
      m.Result = LineOf(pos < 0 ? std::min(anchor_, caret_) : std::min(pos, len));
      return true;
    }
    case EM_GETLINE: {
      auto li = static_cast<size_t>(m.WParam);
      auto *buf = reinterpret_cast<char *>(m.LParam);
      if (!buf || li >= lines_.size()) {
        m.Result = 0;
        return true;
      }
      // On input the first WORD of the buffer is its size in bytes; GbkCutLength keeps the copy
      // from splitting a character, and no terminating zero is written.
      WORD room;
      std::memcpy(&room, buf, sizeof(room));
      const Line &ln = lines_[li];
      const std::string_view line =
          std::string_view(text_).substr(static_cast<size_t>(ln.start), static_cast<size_t>(ln.length));
      size_t n = GbkCutLength(line, room);
      std::memcpy(buf, text_.data() + ln.start, n);
      m.Result = static_cast<LRESULT>(n);
      return true;
    }
    case EM_GETFIRSTVISIBLELINE:
      // A memo answers its top line; a single-line edit answers the character at the left edge of
      // the text area.
      m.Result = multiLine_ ? topLine_ : PosFromPoint(POINT{static_cast<LONG>(TextRect().left), 0});
      return true;
    case EM_LINESCROLL:
      if (multiLine_) {
        auto n = static_cast<int>(m.LParam);
        // LParam lines from the current top; ShowVScroll clamps the result.
        ShowVScroll(SB_THUMBPOSITION, std::max(0, topLine_ + n));
        m.Result = TRUE;
      }
      return true;
    case EM_SCROLL:
      if (multiLine_) {
        int before = topLine_;
        ShowVScroll(static_cast<WORD>(m.WParam), 0);
        // The low word is the lines moved, the high word TRUE.
        m.Result = MAKELONG(static_cast<WORD>(topLine_ - before), 1);
      }
      return true;
    case EM_SCROLLCARET:
      ScrollToCaret();
      UpdateCaret();
      Invalidate();
      m.Result = TRUE;
      return true;
    default:
      return false;
  }
}

// The one-step undo.
bool TCustomEdit::UndoMessage(TMessage &m) {
  switch (m.Msg) {
    case EM_CANUNDO: m.Result = canUndo_; return true;
    case EM_EMPTYUNDOBUFFER: canUndo_ = false; return true;
    case EM_UNDO:
    case WM_UNDO:
      // Swaps the current text and selection with the saved ones, so a second undo redoes. The
      // caret lands on the start of the selection held before the undo, clamped to the restored
      // text.
      if (canUndo_) {
        AnsiString t = text_;
        int a = anchor_, c = caret_;
        text_ = undoText_;
        undoText_ = t;
        undoAnchor_ = a;
        undoCaret_ = c;
        anchor_ = caret_ = std::min<int>(std::min(a, c), static_cast<int>(text_.size()));
        LayOut();
        SetSelection(anchor_, caret_);
        modified_ = true;
        EditChanged(true);
        m.Result = TRUE;
      }
      return true;
    default:
      return false;
  }
}

// Copy, cut, paste and clear.
bool TCustomEdit::ClipboardMessage(TMessage &m) {
  switch (m.Msg) {
    case WM_COPY:
      // Neither copy nor cut takes text from a password edit; cut from a read-only edit copies but
      // removes nothing.
      if (!passwordChar_ && anchor_ != caret_) PutOnClipboard(GetSelText());
      return true;
    case WM_CUT:
      if (passwordChar_ || anchor_ == caret_) return true;
      PutOnClipboard(GetSelText());
      if (!readOnly_) ReplaceSelection("", true, false);
      return true;
    case WM_PASTE:
      // ReplaceSelection cuts the pasted text to one line for a single-line edit and to the limit;
      // a memo makes its breaks CR LF first.
      if (!readOnly_) ReplaceSelection(multiLine_ ? AdjustLineBreaks(GetClipboardTextA()) : GetClipboardTextA(), true, true);
      return true;
    case WM_CLEAR:
      if (!readOnly_ && anchor_ != caret_) ReplaceSelection("", true, false);
      return true;
    default:
      return false;
  }
}

// Each group returns true when it handled the message, which ends the search; messages no group
// knows go to TWinControl.
void TCustomEdit::DefaultHandler(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  if (TextMessage(m) || FocusMessage(m) || KeyAndScrollMessage(m) || SelectionMessage(m) || OptionMessage(m) ||
      LineMessage(m) || UndoMessage(m) || ClipboardMessage(m))
    return;
  TWinControl::DefaultHandler(Message);
}

// ------------------------------------------------------------ memo

std::vector<AnsiString> TMemoStrings::Split() const {
  // Lines are the text split at LF with a trailing CR removed; a final break adds no empty line
  // and an empty text has none. "a\r\nb\r\n" gives "a" and "b".
  std::vector<AnsiString> out;
  AnsiString t = memo_->Text;
  size_t start = 0;
  while (start < t.size()) {
    size_t nl = t.find('\n', start);
    if (nl == AnsiString::npos) {
      out.push_back(t.substr(start));
      break;
    }
    size_t end = nl > start && t[nl - 1] == '\r' ? nl - 1 : nl;
    out.push_back(t.substr(start, end - start));
    start = nl + 1;
  }
  return out;
}

// Every line is written back followed by CR LF, so the text always ends in a break; each change
// splits and rewrites the whole text.
void TMemoStrings::Join(const std::vector<AnsiString> &lines) {
  AnsiString t;
  for (const AnsiString &l : lines) t += l + "\r\n";
  memo_->Text = t;
}

AnsiString TMemoStrings::Get(int Index) const {
  auto l = Split();
  if (Index < 0 || Index >= static_cast<int>(l.size())) IndexError(Index);
  return l[static_cast<size_t>(Index)];
}

void TMemoStrings::Put(int Index, const AnsiString &S) {
  auto l = Split();
  if (Index < 0 || Index >= static_cast<int>(l.size())) IndexError(Index);
  l[static_cast<size_t>(Index)] = S;
  Join(l);
}

int TMemoStrings::GetCount() const { return static_cast<int>(Split().size()); }

void TMemoStrings::Insert(int Index, const AnsiString &S) {
  auto l = Split();
  // An index equal to the count appends.
  if (Index < 0 || Index > static_cast<int>(l.size())) IndexError(Index);
  l.insert(l.begin() + Index, S);
  Join(l);
}

void TMemoStrings::Delete(int Index) {
  auto l = Split();
  if (Index < 0 || Index >= static_cast<int>(l.size())) IndexError(Index);
  l.erase(l.begin() + Index);
  Join(l);
}

void TMemoStrings::Clear() { memo_->Text = ""; }

void TMemoStrings::SetText(const AnsiString &Value) {
  // A rich edit loads rich text as its text.
  auto *rich = dynamic_cast<TRichEdit *>(memo_);
  // A rich edit that is not in PlainText mode keeps only the text of RTF; all other text has lone
  // CR or LF made into CR LF.
  if (rich && !rich->PlainText && StartsWithRtf(Value)) {
    memo_->Text = RtfToText(Value);
    return;
  }
  memo_->Text = AdjustLineBreaks(Value);
}

// A memo is 185 by 89, wraps and takes Enter; LayOut runs again because multiLine_ changed after
// the base constructor laid out a single line.
TCustomMemo::TCustomMemo(TComponent *AOwner) : TCustomEdit(AOwner), lines_(new TMemoStrings(this)) {
  SetBounds(0, 0, 185, 89);
  multiLine_ = true;
  wordWrap_ = true;
  wantReturns_ = true;
  LayOut();
}

TCustomMemo::~TCustomMemo() { delete lines_; }

void TCustomMemo::SetScrollBars(TScrollStyle v) {
  if (v == scrollBars_) return;
  scrollBars_ = v;
  if (handle_) {
    // Patches the scroll bits of the live window style, then lays out again since the text area
    // changes.
    LONG_PTR s = GetWindowLongPtrA(handle_, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_VSCROLL | WS_HSCROLL);
    if (v == ssVertical || v == ssBoth) s |= WS_VSCROLL;
    if (v == ssHorizontal || v == ssBoth) s |= WS_HSCROLL;
    SetWindowLongPtrA(handle_, GWL_STYLE, s);
  }
  LayOut();
  Invalidate();
}

void TCustomMemo::SetAlignment(TAlignment v) {
  if (v == alignment_) return;
  alignment_ = v;
  if (handle_) {
    // Patches the alignment bits of the live window style, which EditStyle reads when placing
    // lines.
    LONG_PTR s = GetWindowLongPtrA(handle_, GWL_STYLE) & ~static_cast<LONG_PTR>(ES_RIGHT | ES_CENTER);
    if (v == taRightJustify) s |= ES_RIGHT;
    if (v == taCenter) s |= ES_CENTER;
    SetWindowLongPtrA(handle_, GWL_STYLE, s);
  }
  UpdateCaret();
  Invalidate();
}

void TCustomMemo::SetWordWrap(bool v) {
  if (v == wordWrap_) return;
  wordWrap_ = v;
  LayOut();
  Invalidate();
}

// ------------------------------------------------------------ rich edit

TRichEdit::TRichEdit(TComponent *AOwner) : TCustomMemo(AOwner), Paragraph(new TParaAttributes(this)) {}

TRichEdit::~TRichEdit() { delete Paragraph; }

std::vector<CHARRANGE> TRichEdit::LinkRanges() const {
  std::vector<CHARRANGE> out;
  if (!autoUrl_) return out;
  const AnsiString &t = TextBytes();
  static const char *const prefixes[] = {"http://", "https://", "ftp://", "mailto:", "www."};
  size_t i = 0;
  while (i < t.size()) {
    bool atWordStart = i == 0 || static_cast<unsigned char>(t[i - 1]) <= ' ' ||
                       static_cast<unsigned char>(t[i - 1]) >= 0x80 || t[i - 1] == '(' || t[i - 1] == '"';
    size_t found = 0;
    if (atWordStart)
      for (const char *p : prefixes) {
        size_t n = std::strlen(p);
        if (i + n <= t.size() && CompareText(t.substr(i, n), p) == 0 && i + n < t.size() &&
            static_cast<unsigned char>(t[i + n]) > ' ') {
          found = n;
          break;
        }
      }
    if (!found) {
      // Text that starts no link is passed a character at a time, so no prefix is matched inside a
      // double-byte character.
      i += GbkCharLength(t, i);
      continue;
    }
    size_t e = i + found;
    while (e < t.size()) {
      auto c = static_cast<unsigned char>(t[e]);
      if (c <= ' ' || c >= 0x80 || c == '"' || c == '<' || c == '>') break;
      ++e;
    }
    out.push_back(CHARRANGE{static_cast<LONG>(i), static_cast<LONG>(e)});
    i = e;
  }
  return out;
}

TAlignment TParaAttributes::GetAlignment() const { return edit_->Alignment; }
void TParaAttributes::SetAlignment(TAlignment v) { edit_->Alignment = v; }

void TParaAttributes::SetRightIndent(int points) {
  // Points become pixels at 96 per inch; the clamp keeps the pixels within the 16-bit margin word:
  // 0xFFFF * 72 / 96 is 49151 points, 65534 pixels. 12 points give 16 pixels.
  rightIndent_ = std::clamp(points, 0, 0xFFFF * 72 / 96);
  const int pixels = rightIndent_ * 96 / 72;
  edit_->Perform(EM_SETMARGINS, EC_RIGHTMARGIN, MAKELONG(0, pixels));
}

bool TRichEdit::LinkNotice(const TMessage &m) {
  // Sends EN_LINK to the parent by WM_NOTIFY when a mouse message hits a link, only with auto
  // detection, ENM_LINK in the event mask and a parent; a nonzero reply stops the message.
  if (!autoUrl_ || !(eventMask_ & ENM_LINK) || !handle_) return false;
  HWND parent = GetParent(handle_);
  if (!parent) return false;
  POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
  RECT tr = TextRect();
  if (!PtInRect(&tr, p)) return false;
  // EM_CHARFROMPOS packs the character position into the low word.
  int pos = static_cast<int>(Perform(EM_CHARFROMPOS, 0, m.LParam) & 0xFFFF);
  for (const CHARRANGE &r : LinkRanges()) {
    if (pos < r.cpMin || pos >= r.cpMax) continue;
    ENLINK link{};
    link.nmhdr.hwndFrom = handle_;
    link.nmhdr.idFrom = static_cast<UINT_PTR>(GetWindowLongPtrA(handle_, GWLP_ID));
    link.nmhdr.code = EN_LINK;
    link.msg = m.Msg;
    link.wParam = m.WParam;
    link.lParam = m.LParam;
    link.chrg = r;
    // Only the first link holding the position is reported.
    return SendMessageA(parent, WM_NOTIFY, link.nmhdr.idFrom, reinterpret_cast<LPARAM>(&link)) != 0;
  }
  return false;
}

void TRichEdit::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE:
      if (LinkNotice(m)) return;
      break;
    default:
      break;
  }
  TCustomMemo::Dispatch(Message);
}

void TRichEdit::DefaultHandler(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case EM_GETEVENTMASK: m.Result = static_cast<LRESULT>(eventMask_); return;
    case EM_SETEVENTMASK:
      // The result is the previous mask.
      m.Result = static_cast<LRESULT>(eventMask_);
      eventMask_ = static_cast<DWORD>(m.LParam);
      return;
    case EM_AUTOURLDETECT:
      autoUrl_ = m.WParam != 0;
      Invalidate();
      m.Result = 0;
      return;
    case EM_GETTEXTRANGE: {
      auto *tr = reinterpret_cast<TEXTRANGEA *>(m.LParam);
      if (!tr || !tr->lpstrText) {
        m.Result = 0;
        return;
      }
      int len = static_cast<int>(TextBytes().size());
      int a = std::clamp(static_cast<int>(tr->chrg.cpMin), 0, len);
      // A negative cpMax means the end; the range is clamped into the text with cpMax not below
      // cpMin. lpstrText receives the bytes plus a zero, so it needs b - a + 1 bytes.
      int b = tr->chrg.cpMax < 0 ? len : std::clamp(static_cast<int>(tr->chrg.cpMax), a, len);
      std::memcpy(tr->lpstrText, TextBytes().data() + a, static_cast<size_t>(b - a));
      tr->lpstrText[b - a] = 0;
      m.Result = b - a;
      return;
    }
    default:
      break;
  }
  TCustomMemo::DefaultHandler(Message);
}
