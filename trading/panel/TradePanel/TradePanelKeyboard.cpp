// The keyboard quick-order page: a one-line strip for the keyboard with its
// items from the quick-order keys, steppers, the one-key mode, the order
// straight to the adapter and the max-volume query.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <strings.h>

#include "controls/XPCheckBox.h"
#include "controls/XPComboBox.h"
#include "controls/XPListView.h"
#include "controls/XPPriceEdit.h"
#include "controls/XPUpDown.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "core/base/Numbers.h"
#include "market/store/NamePrices.h"
#include "orders/TradeLog.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Input.h"
#include "platform/user/MessageBox.h"
#include "platform/user/SysColors.h"
#include "platform/vcl/ComboBoxes.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "trading/contracts/ContractTable.h"
#include "trading/contracts/TradableContracts.h"
#include "trading/dispatch/TradeSetup.h"
#include "trading/link/TraderDllApi.h"
#include "trading/panel/PanelKeyboard/PanelKeyboard.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "trading/panel/TradePanel/TradePanelOrderState.h"
#include "trading/submit/OrderInsertCall.h"
#include "trading/submit/OrderPrice.h"

namespace {

// Pane kinds compared with ActivePaneKind to decide how a synced contract is shown. Chart kinds
// get a pane event, and the quote table goes to the instrument.
constexpr uint16_t kTrendView = 4097;
constexpr uint16_t kKLineView = 4098;
constexpr uint16_t kQuoteTable = 8193;

std::string TextOf(const TControl *control) { return AnsiString(control->Text).c_str(); }

// The leading plain decimal number of a text; 0 when it has none.
double NumberOf(const std::string &text) {
  // Leading spaces are skipped. A sign counts only when a digit or '.' follows it. strtod then
  // reads as far as it can: "12.5手" gives 12.5, "-3" gives -3, "abc" gives 0, and "1e400"
  // overflows to infinity and gives 0.
  const char *start = text.c_str();
  while (*start == ' ') ++start;
  const char c = *start == '+' || *start == '-' ? start[1] : *start;
  if (!((c >= '0' && c <= '9') || c == '.')) return 0;
  const double value = std::strtod(start, nullptr);
  return std::isfinite(value) ? value : 0;
}

int IntegerOf(const std::string &text) {
  const double value = NumberOf(text);
  // Clamps to the int range before the cast, so "3e9" gives 2147483647. Fractions truncate toward
  // zero: "2.9" gives 2 and "-2.9" gives -2.
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(value);
}

std::string Truncated(const std::string &text, size_t n) { return text.size() > n ? text.substr(0, n) : text; }

// A price with the instrument's decimals (0-9).
std::string PriceText(double price, int decimals) {
  // Decimals are held to 0-9: 4123.5 with 3 decimals gives "4123.500", and -1 decimals prints
  // "4124" after rounding.
  if (decimals < 0) decimals = 0;
  if (decimals > 9) decimals = 9;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, price);
  return text;
}

// The contract of the table whose quote instrument is the handle; null when
// none.
const CContractInfo *ContractOfInstrument(STKPTR instrument) {
  // An invalid handle returns null without a scan. Otherwise handles are compared by their ToInt
  // value and the first match wins.
  if (!instrument.IsValid()) return nullptr;
  for (int i = 0; i < ContractCount; ++i) {
    if (ContractTable[i].Instrument.ToInt() == instrument.ToInt()) return &ContractTable[i];
  }
  return nullptr;
}

// The price of a price word for the contract's instrument as shown in the
// price edit; 0 without a quote.
double QuotePrice(const CContractInfo &contract, int word, bool buy) {
  // The quote is read only when the instrument has a name record. Without either one the price is
  // 0.
  const StkNameRecord *name = contract.Instrument.GetNameRecord();
  const StkQuoteRecord *quote = name != nullptr ? contract.Instrument.GetQuote() : nullptr;
  if (quote == nullptr) return 0;
  const int32_t raw = PriceWordQuote(word, buy, *quote, CloseFallback::kNone, false);
  // Converts the raw integer quote to a price. The small addends keep the division away from zero
  // and nudge exact values up: raw 41235 with divisor 10 gives about 4123.5.
  return (raw + 0.000001) / (PriceDivisor(name) + 0.000001);
}

std::string LetterText(char letter) { return letter != 0 ? std::string(1, letter) : std::string(); }

// A quick-order key's letter and value. Both stay 0 unless FindOptionShortcut writes them.
struct KeyEntry {
  char letter = 0;
  int32_t value = 0;
};
KeyEntry FindKey(int key) {
  KeyEntry entry;
  FindOptionShortcut(key, &entry.letter, &entry.value);
  return entry;
}

}  // namespace

// ---- Captions and items -----------------------------------------------------

void TradePanel::RefreshQuickOrderPage() {
  // Returns before touching any control when the page is absent (no PanelF22). The values of keys
  // 5 and 6 are written with OnChange detached, so XPEditF20Change does not store them again.
  if (PanelF22 == nullptr) return;
  const auto onChange20 = XPEditF20->OnChange;
  const auto onChange21 = XPEditF21->OnChange;
  XPEditF20->OnChange = nullptr;
  XPEditF21->OnChange = nullptr;
  XPEditF20->Text = std::to_string(FindKey(5).value).c_str();
  XPEditF21->Text = std::to_string(FindKey(6).value).c_str();
  XPEditF20->OnChange = onChange20;
  XPEditF21->OnChange = onChange21;
  LabelF57->Caption = LetterText(FindKey(5).letter).c_str();
  LabelF58->Caption = LetterText(FindKey(6).letter).c_str();
  LabelF60->Caption = LetterText(FindKey(7).letter).c_str();
  LabelF59->Caption = LetterText(FindKey(8).letter).c_str();

  // The three parts of the strip take the investor's order colour.
  const TColor colour = static_cast<TColor>(OrderPanelColor(InvestorSettings.orderColor));
  for (TPanel *part : {PanelF24, PanelF25, PanelF29}) part->Color = colour;

  struct Item {
    int key;
    const char *word;
  };
  // Rebuilds a combo's items with OnChange detached. It keeps the previous index when it is still
  // in range, otherwise item 0.
  const auto rebuild = [](TXPComboBox *combo, std::initializer_list<Item> items) {
    const int chosen = combo->ItemIndex;
    const auto onChange = combo->OnChange;
    combo->OnChange = nullptr;
    combo->Items->Clear();
    for (const Item &item : items) combo->Items->Add(panelkeyboard::ItemText(FindKey(item.key).letter, item.word).c_str());
    combo->ItemIndex = chosen >= 0 && chosen < combo->Items->Count ? chosen : 0;
    combo->OnChange = onChange;
  };
  rebuild(XPComboBoxF9, {{0, "买入"}, {1, "卖出"}});
  // The offset items are keys 2, 4, 3 in that order, so item 1 is key 4.
  // panelkeyboard::OffsetOfItem turns the item index, not the key number, into the order's offset.
  rebuild(XPComboBoxF10, {{2, "订立"}, {4, "转今"}, {3, "转让"}});
}

// Step of the investor's set-up: the captions and items of the keys just
// loaded, the first direction and the first offset chosen.
void TradePanel::ResetQuickOrderPage() {
  RefreshQuickOrderPage();
  if (PanelF22 == nullptr) return;
  // Unlike the refresh, which keeps an earlier choice, this forces item 0 in both combos whenever
  // they have items.
  for (TXPComboBox *combo : {XPComboBoxF9, XPComboBoxF10}) {
    if (combo->Items->Count > 0) combo->ItemIndex = 0;
  }
}

// ---- Contract entry -------------------------------------------------------

void TradePanel::XPComboBoxF1Change(TObject *) {
  // The typed text is cut to 31 bytes. When it is a contract shortcut, the text is replaced by the
  // contract code (at most 31 bytes) without rerunning this handler.
  std::string text = Truncated(TextOf(XPComboBoxF1), 31);
  if (const char *code = text.empty() ? nullptr : FindContractShortcut(text.c_str())) {
    text.assign(code, strnlen(code, 31));
    const auto onChange = XPComboBoxF1->OnChange;
    XPComboBoxF1->OnChange = nullptr;
    XPComboBoxF1->Text = text.c_str();
    XPComboBoxF1->OnChange = onChange;
    // The caret to the end, as an End key would put it.
    if (XPComboBoxF1->Focused()) {
      const LPARAM end = static_cast<LPARAM>(text.size());
      // Start and end are both the code length: a 6-character code sends 6 | 6<<16.
      XPComboBoxF1->Perform(CB_SETEDITSEL, 0, end | end << 16);
    }
  }
  // Only an empty or unknown code changes state here: the panel instrument is unset and the volume
  // goes back to "1". A known contract is taken up in XPComboBoxF1Exit.
  if (text.empty() || FindContractInfo(text.c_str()) == nullptr) {
    main_.orderInstrument = STKPTR();
    XPEditF19->Text = "1";
  }
}

void TradePanel::XPComboBoxF1Exit(TObject *sender) {
  // A real focus loss (non-null sender) that moved the focus into one of the three list views
  // returns before the code is read. A null sender skips this check.
  if (sender != nullptr) {
    const HWND focus = GetFocus();
    for (TWinControl *list : {static_cast<TWinControl *>(XPListView3), static_cast<TWinControl *>(XPListView1),
                              static_cast<TWinControl *>(XPListView2)}) {
      if (list != nullptr && list->HandleAllocated() && list->Handle == focus) return;
    }
  }
  const std::string text = Truncated(TextOf(XPComboBoxF1), 31);
  const CContractInfo *contract = text.empty() ? nullptr : FindContractInfo(text.c_str());
  if (contract == nullptr) {
    main_.orderInstrument = STKPTR();
    ShowOrderPrice(STKPTR(), nullptr);
    return;
  }
  // Only a change of instrument resets the volume and the price display. On a real exit with
  // offset item 0, it also runs the max-volume query silently (null sender). Calls from code keep
  // the volume.
  if (contract->Instrument.ToInt() != main_.orderInstrument.ToInt()) {
    main_.orderInstrument = contract->Instrument;
    if (sender != nullptr) {
      XPEditF19->Text = std::to_string(contract->DefaultVolume).c_str();
      ShowOrderPrice(STKPTR(), nullptr);
      if (XPComboBoxF10->ItemIndex == 0) XPButtonF54Click(nullptr);
    } else {
      ShowOrderPrice(STKPTR(), nullptr);
    }
    // With contract sync on, a trend or K-line pane gets view event 1 with the instrument, and a
    // quote table is moved to it. Other pane kinds are left alone.
    if (InvestorSettings.syncContract != 0) {
      const uint16_t kind = host_.ActivePaneKind();
      if (kind == kTrendView || kind == kKLineView) {
        host_.NotifyPanes(1, contract->Instrument, 0, 0);
      } else if (kind == kQuoteTable) {
        host_.GotoInstrument(contract->Instrument);
      }
    }
  }
  // The position list scrolls to the contract even when the instrument did not change.
  ScrollPositionIntoView(contract->Instrument);
}

void TradePanel::XPComboBoxF9Change(TObject *) { ShowOrderPrice(STKPTR(), nullptr); }

// ---- Steppers and the over-price settings ------------------------------------

void TradePanel::XPUpDownF12ChangingEx(TObject *, bool &allow, int, int direction) {
  // allow is always false, so the stepper's own position never moves; the price edit is rewritten
  // instead. Nothing changes without a panel contract.
  allow = false;
  const CContractInfo *contract = ContractOfInstrument(main_.orderInstrument);
  if (contract == nullptr) return;
  const StkNameRecord *name = contract->Instrument.GetNameRecord();
  double price = NumberOf(TextOf(XPPriceEditF7));
  // Without a typed price above 0.0001 the step starts from the last price. With no quote either,
  // or a tick of 0 or less, the text is rewritten with the unstepped value.
  if (!(price > 0.0001)) price = QuotePrice(*contract, priceword::kLast, true);
  const double tick = contract->PriceTick;
  if (price > 0.0001 && tick > 0) {
    price = panelkeyboard::SteppedPrice(price, tick, direction == updDown ? -1 : 1);
  }
  // The 0.00001 nudge makes a value stored just below a shown digit, such as 4123.39999, print as
  // 4123.40.
  XPPriceEditF7->Text = PriceText(price + 0.00001, PriceDecimals(name)).c_str();
}

// Shared by three steppers: XPUpDownF13 steps the volume, XPUpDownF14 the first over-price row,
// and any other the second. Each moves by its Increment and allow stays false.
void TradePanel::XPUpDownF14ChangingEx(TObject *sender, bool &allow, int, int direction) {
  allow = false;
  auto *updown = dynamic_cast<TXPUpDown *>(static_cast<TComponent *>(sender));
  if (updown == nullptr) return;
  TXPEdit *edit = updown == XPUpDownF13 ? XPEditF19 : updown == XPUpDownF14 ? XPEditF20 : XPEditF21;
  const int step = direction == updDown ? -updown->Increment : static_cast<int>(updown->Increment);
  int value = IntegerOf(TextOf(edit)) + step;
  if (updown == XPUpDownF13) {
    // The volume never goes below 1: "1" stepped down by 1 shows 1. It is written with OnChange
    // attached.
    if (value <= 0) value = 1;
    edit->Text = std::to_string(value).c_str();
    return;
  }
  const auto onChange = edit->OnChange;
  edit->OnChange = nullptr;
  // The over-price rows accept any value, negatives included. They are written silently and then
  // stored for keys 5 and 7 (first row) or 6 and 8 (second row), each keeping its letter, for
  // InvestorID.
  edit->Text = std::to_string(value).c_str();
  edit->OnChange = onChange;
  const bool row1 = updown == XPUpDownF14;
  for (int key : {row1 ? 5 : 6, row1 ? 7 : 8}) SetOptionShortcut(key, FindKey(key).letter, value, InvestorID);
}

void TradePanel::XPEditF20Change(TObject *sender) {
  const bool row1 = sender == XPEditF20;
  // Typed text that is not a number stores 0 for the row's two keys.
  const int value = IntegerOf(TextOf(row1 ? XPEditF20 : XPEditF21));
  for (int key : {row1 ? 5 : 6, row1 ? 7 : 8}) SetOptionShortcut(key, FindKey(key).letter, value, InvestorID);
}

void TradePanel::LabelF83DblClick(TObject *) {
  const auto onChange = XPEditF20->OnChange;
  XPEditF20->OnChange = nullptr;
  XPEditF20->Text = "0";
  XPEditF20->OnChange = onChange;
  // Double-clicking the row's label sets the row and both its keys to 0.
  for (int key : {5, 7}) SetOptionShortcut(key, FindKey(key).letter, 0, InvestorID);
}

void TradePanel::LabelF84DblClick(TObject *) {
  const auto onChange = XPEditF21->OnChange;
  XPEditF21->OnChange = nullptr;
  XPEditF21->Text = "0";
  XPEditF21->OnChange = onChange;
  for (int key : {6, 8}) SetOptionShortcut(key, FindKey(key).letter, 0, InvestorID);
}

// ---- Switches ---------------------------------------------------------------

void TradePanel::XPCheckBoxF4Click(TObject *) {
  // The switch only returns focus to the code combo.
  if (XPComboBoxF1->CanFocus()) XPComboBoxF1->SetFocus();
}

// One-key mode forces the XPCheckBoxF4 switch on and disables the entry controls. It hides
// direction, offset, price, the price stepper and the order button, and shows PanelF25. The page's
// two labels are optional and are skipped when absent.
void TradePanel::XPCheckBoxF5Click(TObject *) {
  const bool oneKey = XPCheckBoxF5->Checked;
  TControl *numberLabel = FindPageLabel("LabelF53");
  TControl *priceLabel = FindPageLabel("LabelF52");
  if (oneKey) XPCheckBoxF4->Checked = true;
  for (TControl *control : std::initializer_list<TControl *>{XPComboBoxF1, XPComboBoxF9, XPComboBoxF10, XPEditF19,
                                                             XPCheckBoxF4}) {
    control->Enabled = !oneKey;
  }
  XPPriceEditF7->Enabled = !oneKey;
  XPEditF20->Enabled = !oneKey;
  XPEditF21->Enabled = !oneKey;
  PanelF25->Visible = oneKey;
  for (TControl *control : std::initializer_list<TControl *>{XPComboBoxF9, XPComboBoxF10, XPPriceEditF7,
                                                             XPUpDownF12, XPButtonF53}) {
    control->Visible = !oneKey;
  }
  if (priceLabel != nullptr) priceLabel->Visible = !oneKey;

  // The volume, its stepper, the button and the two switches in a row.
  int x = oneKey ? XPComboBoxF9->Left + 2 : XPUpDownF12->Left + XPUpDownF12->Width + 8;
  // The volume row is laid out left to right from x. In one-key mode it starts at the direction
  // combo's left plus 2, otherwise 8 pixels after the price stepper. Each piece starts where the
  // previous one ends.
  if (numberLabel != nullptr) {
    numberLabel->Left = x;
    x += numberLabel->Width + 2;
  }
  XPEditF19->Left = x;
  XPUpDownF13->Left = XPEditF19->Left + XPEditF19->Width;
  x = XPUpDownF13->Left + XPUpDownF13->Width;
  if (!oneKey) {
    // The order button exists in the row only outside one-key mode, 5 pixels after the volume
    // stepper.
    XPButtonF53->Left = x + 5;
    x = XPButtonF53->Left + XPButtonF53->Width;
  }
  XPCheckBoxF4->Left = x + 5;
  XPCheckBoxF5->Left = XPCheckBoxF4->Left;
  // In one-key mode the strip shrinks to 5 pixels past XPCheckBoxF4's right edge. Otherwise it
  // goes back to a fixed 681.
  PanelF24->Width = oneKey ? XPCheckBoxF4->Left + XPCheckBoxF4->Width + 5 : 681;

  if (!oneKey) {
    if (XPComboBoxF1->CanFocus()) XPComboBoxF1->SetFocus();
    return;
  }
  // Entering one-key mode refreshes the four key letters and takes the active view's contract.
  // Leaving it only returns focus to the code combo.
  LabelF57->Caption = LetterText(FindKey(5).letter).c_str();
  LabelF58->Caption = LetterText(FindKey(6).letter).c_str();
  LabelF60->Caption = LetterText(FindKey(7).letter).c_str();
  LabelF59->Caption = LetterText(FindKey(8).letter).c_str();
  TakeActiveViewInstrument();
}

// ---- The order --------------------------------------------------------------

void TradePanel::XPButtonF53Click(TObject *) {
  // Only a code that names a known contract can send; any other text returns silently.
  const std::string text = Truncated(TextOf(XPComboBoxF1), 31);
  const CContractInfo *contract = text.empty() ? nullptr : FindContractInfo(text.c_str());
  if (contract == nullptr) return;
  // Without a direction or an offset chosen nothing goes out.
  const std::string missing = panelkeyboard::MissingChoiceText(XPComboBoxF9->ItemIndex, XPComboBoxF9->Items->Count,
                                                               XPComboBoxF10->ItemIndex, XPComboBoxF10->Items->Count);
  if (!missing.empty()) {
    MessageBoxA(host_.HostWindow(), missing.c_str(), "下单出错", MB_ICONWARNING | MB_TOPMOST);
    // Focus goes to the direction combo when no direction is chosen, otherwise to the offset
    // combo.
    TXPComboBox *choose = XPComboBoxF9->ItemIndex < 0 ? XPComboBoxF9 : XPComboBoxF10;
    if (choose->CanFocus()) choose->SetFocus();
    return;
  }
  SendQuickOrder(*contract);
  // The resets below run whether or not SendQuickOrder succeeded. Default price setting 1 refills
  // the price with the queue price for the chosen side, and any other setting with the
  // counterparty price.
  const bool buy = XPComboBoxF9->ItemIndex == 0;
  if (InvestorSettings.resetToNow != 0) {
    const double price = QuotePrice(*contract, InvestorSettings.defaultPrice == 1 ? priceword::kQueue
                                                                                  : priceword::kCounterparty,
                                    buy);
    XPPriceEditF7->Text = PriceText(price, PriceDecimals(contract->Instrument.GetNameRecord())).c_str();
  }
  if (InvestorSettings.resetToOpen != 0) XPComboBoxF10->ItemIndex = 0;
}

// The checks of a manual order, then OrderInsert with the page's fields;
// true when the adapter accepted it.
bool TradePanel::SendQuickOrder(const CContractInfo &contract) {
  // Code and exchange are bounded by their array sizes, since the arrays may lack a terminator.
  const std::string code(contract.InstrumentID, strnlen(contract.InstrumentID, sizeof contract.InstrumentID));
  const std::string exchange(contract.ExchangeID, strnlen(contract.ExchangeID, sizeof contract.ExchangeID));
  const double price = NumberOf(TextOf(XPPriceEditF7));
  const int volume = IntegerOf(TextOf(XPEditF19));
  const panelkeyboard::Refusal refusal = panelkeyboard::CheckOrder(price, contract.PriceTick, volume);
  // A refusal shows its text only when it is non-empty, and always returns focus to the price edit
  // without sending.
  if (refusal != panelkeyboard::Refusal::None) {
    const std::string box =
        panelkeyboard::RefusalText(refusal, contract.PriceTick, PriceDecimals(contract.Instrument.GetNameRecord()));
    if (!box.empty()) MessageBoxA(host_.HostWindow(), box.c_str(), "下单出错", MB_ICONWARNING | MB_TOPMOST);
    if (XPPriceEditF7->CanFocus()) XPPriceEditF7->SetFocus();
    return false;
  }
  OrderInsertRequest request;
  request.code = code;
  request.exchange = exchange;
  request.price = price;
  request.volume = volume;
  // Item 0 of the direction combo sends '0' and every other item '1'. The price type is always '2'
  // and the hedge flag is the panel's current one.
  request.direction = XPComboBoxF9->ItemIndex == 0 ? '0' : '1';
  request.offset = panelkeyboard::OffsetOfItem(XPComboBoxF10->ItemIndex);
  request.hedge = CurrentHedgeFlag;
  request.priceType = '2';
  char sent[160];
  // The sent line has the form code|direction|offset|hedge|price to 3 decimals|volume|手动, for
  // example X|0|0|1|4123.400|2|手动.
  std::snprintf(sent, sizeof sent, "%s|%c|%c|%c|%.3f|%i|手动", code.c_str(), request.direction, request.offset,
                request.hedge, price, volume);
  TradeLog(tradelog::kOrderSent, sent);
  OrderInsertResult result;
  // When the call itself fails, false is returned with nothing logged or shown. Result 0 logs the
  // order number, and any other result logs and shows the trimmed server message.
  if (!CallOrderInsert(request, std::string(), &result)) return false;
  if (result.result == 0) {
    TradeLog(tradelog::kInsertResult, "0|" + result.orderNo);
    return true;
  }
  const std::string error = CutServerMessage(result.message);
  TradeLog(tradelog::kInsertResult, "1||" + error);
  MessageBoxA(host_.HostWindow(), error.c_str(), "下单出错", MB_ICONERROR | MB_TOPMOST);
  return false;
}

// ---- Max-volume query ---------------------------------------------------------

void TradePanel::XPButtonF54Click(TObject *sender) {
  // Only offset item 0 with a non-empty code queries at all.
  const std::string text = Truncated(TextOf(XPComboBoxF1), 31);
  if (XPComboBoxF10->ItemIndex != 0 || text.empty()) return;
  uint32_t now = GetTickCount();
  // A tick count of 0 is moved to 1, because a stored tick of 0 means no query yet.
  if (now == 0) now = 1;
  const uint32_t interval = SharedSettings.queryIntervalMs > 0 ? static_cast<uint32_t>(SharedSettings.queryIntervalMs) : 0;
  // The last query is the one of the other layouts' "查可开" too.
  MaxVolumeQuery &last = OrderState().query;
  // The interval applies only to clicks (non-null sender) on the same code. Calls from code always
  // query. The box shows whole seconds, so 3500 ms reads 3.
  if (sender != nullptr && last.LastVolumeQueryTick != 0 && !TickElapsed(last.LastVolumeQueryTick, now, interval) &&
      text == last.LastVolumeQueryCode) {
    char box[128];
    std::snprintf(box, sizeof box, "两次查询之间应间隔 %u 秒。", interval / 1000);
    MessageBoxA(host_.HostWindow(), box, "提示", MB_ICONWARNING | MB_TOPMOST);
    ActivateOrderPanel();
    return;
  }
  // The tick and code are recorded before the contract lookup, so even an unknown code restarts
  // the interval. The code copy leaves room for its terminator.
  last.LastVolumeQueryTick = now;
  std::memset(last.LastVolumeQueryCode, 0, sizeof last.LastVolumeQueryCode);
  std::memcpy(last.LastVolumeQueryCode, text.data(), std::min(text.size(), sizeof last.LastVolumeQueryCode - 1));
  const CContractInfo *contract = FindContractInfo(text.c_str());
  if (contract == nullptr) return;
  double price = NumberOf(TextOf(XPPriceEditF7));
  // Without a typed price, the counterparty price on the buy side is used. A missing price is
  // reported only for a click.
  if (!(price > 0.0001)) price = QuotePrice(*contract, priceword::kCounterparty, true);
  if (!(price > 0.0001)) {
    if (sender != nullptr) {
      MessageBoxA(host_.HostWindow(), "请填入正确的价格。  ", "提示", MB_ICONWARNING | MB_TOPMOST);
      ActivateOrderPanel();
    }
    return;
  }
  // Nothing is queried when the adapter has no max-volume function.
  if (TraderDllApi.QueryMaxOrderVolume == nullptr) return;
  const std::string code(contract->InstrumentID, strnlen(contract->InstrumentID, sizeof contract->InstrumentID));
  const std::string exchange(contract->ExchangeID, strnlen(contract->ExchangeID, sizeof contract->ExchangeID));
  const int result =
      TraderDllApi.QueryMaxOrderVolume(code.c_str(), exchange.c_str(), price, '1', '0', CurrentHedgeFlag);
  if (result == 0) {
    LabelF65->Caption = "";
    LabelF66->Caption = "";
  } else if (sender != nullptr) {
    char box[128];
    std::snprintf(box, sizeof box, "查询可开数量失败 (%i) ", result);
    MessageBoxA(host_.HostWindow(), box, "提示", MB_ICONWARNING | MB_TOPMOST);
    ActivateOrderPanel();
  }
}

// "锁系统" locks as the lock button does, the status label emptied and the
// login button's caption kept.
void TradePanel::XPButtonF55Click(TObject *) { LockPanel(true); }

// ---- Drawing ------------------------------------------------------------------

void TradePanel::XPComboBoxF9DrawItem(TObject *sender, int index, RECT rect, int state) {
  // Out-of-range or negative indexes draw nothing. XPComboBoxF10DrawItem reuses this handler.
  auto *combo = dynamic_cast<TXPComboBox *>(static_cast<TComponent *>(sender));
  if (combo == nullptr || index < 0 || index >= combo->Items->Count) return;
  DrawQuickOrderItem(combo, combo->Canvas->Handle, index, rect, state != 0);
}

void TradePanel::XPComboBoxF10DrawItem(TObject *sender, int index, RECT rect, int state) {
  XPComboBoxF9DrawItem(sender, index, rect, state);
}

// One item of the direction or offset combo: the highlight when selected,
// else the combo's colour with the word's text colour.
void TradePanel::DrawQuickOrderItem(TXPComboBox *combo, HDC dc, int index, RECT rect, bool selected) {
  // A brush is created for each item and deleted after the fill. The item text is cut to 31 bytes
  // and drawn single-line, vertically centred.
  if (dc == nullptr) return;
  const std::string item = Truncated(AnsiString(combo->Items->Strings[index]).c_str(), 31);
  const COLORREF fill = selected ? GetSysColor(COLOR_HIGHLIGHT) : ColorToRGB(combo->Color);
  HBRUSH brush = CreateSolidBrush(fill);
  FillRect(dc, &rect, brush);
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : panelkeyboard::ItemTextColor(item));
  DrawTextA(dc, item.c_str(), static_cast<int>(item.size()), &rect, DT_SINGLELINE | DT_VCENTER);
}

// ButtonFill decides from the order colour and the pressed state (Tag 1) whether to paint. The
// fill reaches 2 pixels past the caption rect on each side.
void TradePanel::XPButtonF54DrawCaption(TObject *sender, HDC dc, RECT *rect) {
  auto *button = dynamic_cast<TXPButton *>(static_cast<TComponent *>(sender));
  if (button == nullptr || dc == nullptr || rect == nullptr) return;
  uint32_t colour = 0;
  if (panelkeyboard::ButtonFill(InvestorSettings.orderColor, button->Tag == 1, &colour)) {
    RECT fill = {rect->left - 2, rect->top - 2, rect->right + 2, rect->bottom + 2};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &fill, brush);
    DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
  }
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(static_cast<HFONT>(button->Font->Handle)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(button->Font->Color));
  const std::string caption = AnsiString(button->Caption).c_str();
  RECT text = *rect;
  DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  SelectObject(dc, old);
}

// Tag 1 marks the button as pressed for the caption painter, and Invalidate repaints it.
void TradePanel::XPButtonF53MouseDown(TObject *sender, int, int) {
  if (auto *button = dynamic_cast<TXPButton *>(static_cast<TComponent *>(sender))) {
    button->Tag = 1;
    button->Invalidate();
  }
}

// Tag 0 on release, then a repaint with the unpressed fill.
void TradePanel::XPButtonF53MouseUp(TObject *sender, int, int) {
  if (auto *button = dynamic_cast<TXPButton *>(static_cast<TComponent *>(sender))) {
    button->Tag = 0;
    button->Invalidate();
  }
}

// ---- Helpers of the page --------------------------------------------------------

// A label of the page's entry part by its form name; null when absent.
TControl *TradePanel::FindPageLabel(const char *name) {
  // Compares names exactly, only among PanelF24's direct children.
  if (PanelF24 == nullptr) return nullptr;
  for (int i = 0; i < PanelF24->ControlCount; ++i) {
    TControl *control = PanelF24->Controls[i];
    if (AnsiString(control->Name) == name) return control;
  }
  return nullptr;
}

// One-key mode: the active view's instrument becomes the page's contract.
void TradePanel::TakeActiveViewInstrument() {
  // Nothing happens without an active pane. A pane instrument without a contract only empties the
  // code text.
  const uint16_t kind = host_.ActivePaneKind();
  if (kind == 0) return;
  const CContractInfo *contract = ContractOfInstrument(host_.ActivePaneInstrument());
  if (contract == nullptr) {
    XPComboBoxF1->Text = "";
    return;
  }
  // The contract is set up as a buy: direction item 0 in red, offset item 0, and the code written
  // without running the combo's change handler.
  XPComboBoxF9->ItemIndex = 0;
  XPComboBoxF9->Font->Color = clRed;
  XPComboBoxF10->ItemIndex = 0;
  const auto onChange = XPComboBoxF1->OnChange;
  XPComboBoxF1->OnChange = nullptr;
  XPComboBoxF1->Text = std::string(contract->InstrumentID, strnlen(contract->InstrumentID, 32)).c_str();
  XPComboBoxF1->OnChange = onChange;
  // The price follows the same default price word as the post-order reset, always for the buy
  // side. The volume is the contract's default.
  const double price = QuotePrice(*contract, InvestorSettings.defaultPrice == 1 ? priceword::kQueue
                                                                                : priceword::kCounterparty,
                                  true);
  XPPriceEditF7->Text = PriceText(price, PriceDecimals(contract->Instrument.GetNameRecord())).c_str();
  XPEditF19->Text = std::to_string(contract->DefaultVolume).c_str();
  if (XPCheckBoxF4->Checked && XPComboBoxF1->CanFocus()) {
    XPComboBoxF1->SetFocus();
    // CB_SETEDITSEL takes the start in the low word (0) and the end in the high word (0xFFFF, i.e.
    // -1), so the whole code text is selected.
    XPComboBoxF1->Perform(CB_SETEDITSEL, 0, static_cast<LPARAM>(0xFFFF0000u));
  }
}
