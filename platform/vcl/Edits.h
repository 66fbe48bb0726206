// Edit controls: TCustomEdit (one line, or many with ES_MULTILINE), TEdit,
// TMemo with its Lines, and TRichEdit as far as link detection goes.
//
// The text is code page 936 bytes; positions (EM_SETSEL, SelStart...) count
// bytes, and the caret, the selection by mouse and keys, Backspace and
// Delete move over a double-byte character as one. Typed text arrives as
// WM_CHAR: a double-byte character as two, lead byte first, and the edit
// takes the pair as one character. Clipboard keys arrive as the control
// characters Ctrl+C (3), Ctrl+V (22), Ctrl+X (24), and as Ctrl+Insert,
// Shift+Insert and Shift+Delete.
//
// What the Windows edit window procedure does happens in DefaultHandler, so
// a control that overrides WndProc sees every message first. Changes of the
// text go to the parent as WM_COMMAND / EN_CHANGE, which comes back
// reflected (CN_COMMAND) and fires OnChange.
#pragma once

#include <string>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScrollBars.h"
#include "platform/vcl/StdStrings.h"

// Edit styles.
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;

// Edit messages.
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_GETRECT = 0x00B2;
constexpr UINT EM_SCROLL = 0x00B5;
constexpr UINT EM_LINESCROLL = 0x00B6;
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LINEINDEX = 0x00BB;
constexpr UINT EM_LINELENGTH = 0x00C1;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_GETLINE = 0x00C4;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_LINEFROMCHAR = 0x00C9;
constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
constexpr UINT EM_POSFROMCHAR = 0x00D6;
constexpr UINT EM_CHARFROMPOS = 0x00D7;
constexpr UINT EM_SETMARGINS = 0x00D3;
// EM_SETMARGINS: which margins wParam sets; lParam holds the left one in its
// low word and the right one in its high word, in pixels.
constexpr WPARAM EC_LEFTMARGIN = 0x0001;
constexpr WPARAM EC_RIGHTMARGIN = 0x0002;
constexpr UINT WM_UNDO = 0x0304;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;

// Edit notices (the high word of WM_COMMAND wParam).
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_MAXTEXT = 0x0501;

// Rich edit messages and the link notice.
constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
constexpr UINT EM_SETEVENTMASK = WM_USER + 69;
constexpr UINT EM_GETTEXTRANGE = WM_USER + 75;
constexpr UINT EM_AUTOURLDETECT = WM_USER + 91;
constexpr DWORD ENM_CHANGE = 0x00000001;
constexpr DWORD ENM_LINK = 0x04000000;
constexpr UINT EN_LINK = 0x070B;

struct CHARRANGE {
  LONG cpMin;
  LONG cpMax;
};
struct TEXTRANGEA {
  CHARRANGE chrg;
  LPSTR lpstrText;  // room for cpMax - cpMin bytes and the terminating 0
};
struct ENLINK {
  struct {  // the layout of the notify header
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
  } nmhdr;
  UINT msg;  // the mouse or key message on the link
  WPARAM wParam;
  LPARAM lParam;
  CHARRANGE chrg;
};

using TBorderStyle = TFormBorderStyle;  // bsNone or bsSingle for controls
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };


class TCustomEdit : public TWinControl {
  int GetMaxLength() const { return maxLength_; }
  void SetMaxLength(int v);
  bool GetReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  char GetPasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char v);
  bool GetModified() const { return modified_; }
  void SetModified(bool v) { modified_ = v; }
  int GetSelStart() const;
  void SetSelStart(int v);
  int GetSelLength() const;
  void SetSelLength(int v);
  AnsiString GetSelText() const;
  void SetSelText(AnsiString v);
  TBorderStyle GetBorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v);

 public:
  explicit TCustomEdit(TComponent *AOwner);
  ~TCustomEdit() override;

  // 0: no limit. Typing and pasting stop at the limit (a double-byte
  // character is never cut); setting Text does not.
  TProperty<TCustomEdit, int, &TCustomEdit::GetMaxLength, &TCustomEdit::SetMaxLength> MaxLength{this};
  TProperty<TCustomEdit, bool, &TCustomEdit::GetReadOnly, &TCustomEdit::SetReadOnly> ReadOnly{this};
  // Not 0: every character shows as this one; copying and cutting are off.
  TProperty<TCustomEdit, char, &TCustomEdit::GetPasswordChar, &TCustomEdit::SetPasswordChar>
      PasswordChar{this};
  TProperty<TCustomEdit, bool, &TCustomEdit::GetModified, &TCustomEdit::SetModified> Modified{this};
  TProperty<TCustomEdit, int, &TCustomEdit::GetSelStart, &TCustomEdit::SetSelStart> SelStart{this};
  TProperty<TCustomEdit, int, &TCustomEdit::GetSelLength, &TCustomEdit::SetSelLength> SelLength{this};
  TProperty<TCustomEdit, AnsiString, &TCustomEdit::GetSelText, &TCustomEdit::SetSelText> SelText{this};
  TProperty<TCustomEdit, TBorderStyle, &TCustomEdit::GetBorderStyle, &TCustomEdit::SetBorderStyle>
      BorderStyle{this};
  // A one-line edit focused by the keyboard selects its whole text.
  bool AutoSelect = true;
  // The selection shows only while the edit has the focus.
  bool HideSelection = true;

  TNotifyEvent OnChange;

  void SelectAll();
  void ClearSelection();
  void Clear();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void Undo();

  AnsiString GetText() const override { return text_; }
  void SetText(const AnsiString &Value) override;

  void Dispatch(void *Message) override;
  void DefaultHandler(void *Message) override;

 protected:
  void CreateParams(TCreateParams &Params) override;
  void CreateWnd() override;
  void PaintWindow(HDC DC) override;
  void BoundsChanged() override;
  void FontChanged() override;
  // The change notice came back: Modified is set; fires OnChange.
  virtual void Change();

  // Lines as laid out: byte ranges of the text (without the line break).
  struct Line {
    int start;
    int length;
  };
  bool multiLine_ = false;
  TAlignment alignment_ = taLeftJustify;
  bool wordWrap_ = false;
  bool wantReturns_ = false;
  bool wantTabs_ = false;
  TScrollStyle scrollBars_ = ssNone;
  void LayOut();
  const std::vector<Line> &Lines_() const { return lines_; }
  int LineOf(int pos) const;
  // The text area: the client area less the edge, a one-pixel gap on each
  // side, the margins (EM_SETMARGINS) and the bars.
  virtual RECT TextRect() const;
  // The text changed (byUser: by typing, pasting, EM_REPLACESEL, undo;
  // else by WM_SETTEXT): sends EN_CHANGE to the parent.
  virtual void EditChanged(bool byUser);
  int LineHeight() const;
  // The link ranges a rich edit underlines (empty for the plain edit).
  virtual std::vector<CHARRANGE> LinkRanges() const { return {}; }
  const AnsiString &TextBytes() const { return text_; }
  void UpdateCaret();
  // Whether the window's style holds the ES_* bits (not so for a combo
  // box, whose CBS_* bits share their values); EditStyle gives them.
  virtual bool EditBitsInStyle() const { return true; }
  DWORD EditStyle() const;

 private:
  struct Measure;
  void ReplaceSelection(const AnsiString &s, bool byUser, bool limit);
  void SetSelection(int anchor, int caret, bool scroll = true);
  void MoveCaret(int pos, bool extend);
  void KeyDown(WORD key);
  void TypeChar(unsigned char c);
  void MouseSelect(const TMessage &m);
  int PosFromPoint(POINT p) const;
  POINT PointFromPos(int pos) const;
  int TextWidth(int from, int to) const;
  int PrevChar(int pos) const;
  int NextChar(int pos) const;
  int PrevWord(int pos) const;
  int NextWord(int pos) const;
  void ScrollToCaret();
  void ShowVScroll(WORD code, int pos);
  bool HasVScroll() const { return multiLine_ && (scrollBars_ == ssVertical || scrollBars_ == ssBoth); }
  bool HasHScroll() const { return multiLine_ && (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth); }
  // The bars' rectangles and values as they stand now.
  void PlaceBars();
  void ShowHScroll(WORD code, int pos);
  int WidestLine() const;
  int VisibleLines() const;
  bool ShowsSelection() const;
  // The steps of DefaultHandler, each for one group of messages; true when
  // the message was of its group and is answered.
  bool TextMessage(TMessage &m);
  bool FocusMessage(TMessage &m);
  bool KeyAndScrollMessage(TMessage &m);
  bool SelectionMessage(TMessage &m);
  bool OptionMessage(TMessage &m);
  bool LineMessage(TMessage &m);
  bool UndoMessage(TMessage &m);
  bool ClipboardMessage(TMessage &m);

  AnsiString text_;
  int anchor_ = 0, caret_ = 0;
  int maxLength_ = 0;
  bool readOnly_ = false;
  char passwordChar_ = 0;
  bool modified_ = false;
  TBorderStyle borderStyle_ = bsSingle;
  unsigned char pendingLead_ = 0;
  bool mouseSelecting_ = false;
  int scrollX_ = 0;
  int topLine_ = 0;
  int leftMargin_ = 0, rightMargin_ = 0;  // EM_SETMARGINS, inside the text area's own gap
  std::vector<Line> lines_;
  AnsiString undoText_;
  int undoAnchor_ = 0, undoCaret_ = 0;
  bool canUndo_ = false;
  bool caretMade_ = false;
  bool pressFocus_ = false;  // the focus comes with a mouse press
  ScrollBarTracker vbar_, hbar_;
};

class TEdit : public TCustomEdit {
 public:
  explicit TEdit(TComponent *AOwner) : TCustomEdit(AOwner) {}
};

class TCustomMemo;

// Lines of a memo: its text split at CR LF (a final line break starts no
// further line); changing them rewrites the text, each line ending in CR LF.
class TMemoStrings : public TStrings {
 public:
  explicit TMemoStrings(TCustomMemo *memo) : memo_(memo) {}
  void Insert(int Index, const AnsiString &S) override;
  void Delete(int Index) override;
  void Clear() override;

 protected:
  AnsiString Get(int Index) const override;
  void Put(int Index, const AnsiString &S) override;
  int GetCount() const override;
  void SetText(const AnsiString &Value) override;

 private:
  std::vector<AnsiString> Split() const;
  void Join(const std::vector<AnsiString> &lines);
  TCustomMemo *memo_;
};

class TCustomMemo : public TCustomEdit {
  TStrings *GetLines() const { return lines_; }
  void SetLines(TStrings *v) { lines_->Assign(v); }
  TScrollStyle GetScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle v);
  bool GetWordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  bool GetWantReturns() const { return wantReturns_; }
  void SetWantReturns(bool v) { wantReturns_ = v; }
  bool GetWantTabs() const { return wantTabs_; }
  void SetWantTabs(bool v) { wantTabs_ = v; }
  TAlignment GetAlignment() const { return alignment_; }
  void SetAlignment(TAlignment v);

 public:
  explicit TCustomMemo(TComponent *AOwner);
  ~TCustomMemo() override;

  TProperty<TCustomMemo, TStrings *, &TCustomMemo::GetLines, &TCustomMemo::SetLines> Lines{this};
  TProperty<TCustomMemo, TScrollStyle, &TCustomMemo::GetScrollBars, &TCustomMemo::SetScrollBars>
      ScrollBars{this};
  TProperty<TCustomMemo, bool, &TCustomMemo::GetWordWrap, &TCustomMemo::SetWordWrap> WordWrap{this};
  TProperty<TCustomMemo, bool, &TCustomMemo::GetWantReturns, &TCustomMemo::SetWantReturns>
      WantReturns{this};
  TProperty<TCustomMemo, bool, &TCustomMemo::GetWantTabs, &TCustomMemo::SetWantTabs> WantTabs{this};
  TProperty<TCustomMemo, TAlignment, &TCustomMemo::GetAlignment, &TCustomMemo::SetAlignment> Alignment{this};

 private:
  TMemoStrings *lines_;
};

class TMemo : public TCustomMemo {
 public:
  explicit TMemo(TComponent *AOwner) : TCustomMemo(AOwner) {}
};

// A memo that, with EM_AUTOURLDETECT on, finds addresses in its text
// ("http://", "https://", "ftp://", "mailto:", "www." up to the next blank
// or control character), shows them underlined and, with ENM_LINK in its
// event mask, reports mouse messages on them to the parent as WM_NOTIFY /
// EN_LINK (ENLINK with the link's range), before its own handling.
class TRichEdit;

// The paragraph settings of a rich edit: one alignment and one right
// indent for the whole text. The right indent is in points (96 pixels per
// inch) and narrows the width the text wraps in from the right.
class TParaAttributes : public TPersistent {
  TAlignment GetAlignment() const;
  void SetAlignment(TAlignment v);
  int GetRightIndent() const { return rightIndent_; }
  void SetRightIndent(int points);

 public:
  explicit TParaAttributes(TRichEdit *edit) : edit_(edit) {}
  TProperty<TParaAttributes, TAlignment, &TParaAttributes::GetAlignment, &TParaAttributes::SetAlignment>
      Alignment{this};
  TProperty<TParaAttributes, int, &TParaAttributes::GetRightIndent, &TParaAttributes::SetRightIndent>
      RightIndent{this};

 private:
  TRichEdit *edit_;
  int rightIndent_ = 0;
};

class TRichEdit : public TCustomMemo {
 public:
  explicit TRichEdit(TComponent *AOwner);
  ~TRichEdit() override;
  TParaAttributes *const Paragraph;
  // The text is plain here whatever the setting.
  bool PlainText = false;

  void DefaultHandler(void *Message) override;
  void Dispatch(void *Message) override;

 protected:
  std::vector<CHARRANGE> LinkRanges() const override;

 private:
  bool LinkNotice(const TMessage &m);
  DWORD eventMask_ = 0;
  bool autoUrl_ = false;
};
