// The main window's messages: the table of what the subsystems tell the
// main window and what it does about each.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/base/Memory.h"
#include "core/base/SafeFiles.h"
#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "core/env/ColorFont.h"
#include "core/env/UtilData.h"
#include "frame/main/LinkPortCodes.h"
#include "frame/main/Mainform.h"
#include "frame/main/MainformConfig.h"
#include "frame/main/MainformViewHost.h"
#include "info/NewsListLines.h"
#include "market/blocks/BlockGroup.h"
#include "market/calendar/ReferMgr.h"
#include "market/series/DataAgent.h"
#include "market/store/CoreGlobals.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "net/info/InfoReplies.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestOps.h"
#include "net/info/RequestRing.h"
#include "net/linkport/LinkPort.h"
#include "net/login/Quotenetwork.h"
#include "net/realtime/RealDataClnt.h"
#include "options/bond/BondTables.h"
#include "options/datacenter/DataCenter.h"
#include "options/datacenter/OptionCodes.h"
#include "options/datacenter/SBStockDataCenter.h"
#include "orders/AutoOrders.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Window.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "views/base/Mvchild.h"
#include "views/base/ViewEventCode.h"
#include "views/helpers/ViewFonts.h"
#include "views/page/Mvmain.h"
#include "views/records/ViewKinds.h"

namespace mainform_hub {

// Configuration file kinds.
using mainform_config::kClrFontIni;
using mainform_config::kSettingIni;

// Version.ini records the last version whose notice was shown; ShowVersionNotice writes its notice
// text to update.txt.
constexpr char kVersionIni[] = "..\\cfg\\Version.ini";
constexpr char kUpdateText[] = ".\\update.txt";
constexpr char kUpdateLogUrl[] = "https://www.qinglan.example/help/updatelog.htm#v";

// The record of 2548: category x 2, time stamp, news id, then the text.
#pragma pack(push, 1)
struct NewsTickerRecord {
  int32_t category2;
  uint32_t stamp;  // bits 0-19 a decimal date ending in MMDD, 20-31 HHMM
  int32_t newsId;
  char text[1];
};
#pragma pack(pop)
// Checks that the packing gives the 12-byte header plus one text byte.
static_assert(sizeof(NewsTickerRecord) == 13);

// The text of the news line in the 12-pixel 宋体: its width in pixels.
int32_t NewsTextWidth(const char *text) {
  // A memory DC and font are created and destroyed on each call; when no DC can be made, the width
  // is 0.
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return 0;
  // A height of -12 asks for a character height of 12 pixels; 400 is normal weight.
  HFONT font = CreateFontA(-12, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "宋体");
  HGDIOBJ old = SelectObject(dc, HGDI(font));
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  // The old font is selected back before the new one is deleted.
  SelectObject(dc, old);
  DeleteObject(HGDI(font));
  DeleteDC(dc);
  return size.cx;
}

// "  MM/DD HH:MM text" with the record's exchange time shown in the
// current display time.
std::string NewsLine(uint32_t stamp, const char *text) {
  const NewsShownTime shown = NewsDisplayTimeOf(stamp);
  char head[32];
  // Each field is taken modulo 100 so the head fits its buffer. For example, 3/7 at 9:05 gives "
  // 3/07  9:05 ".
  std::snprintf(head, sizeof head, "  %2d/%02d %2d:%02d ", shown.month % 100, shown.day % 100, shown.hour % 100,
                shown.minute % 100);
  return std::string(head) + text;
}

// The welcome or upgrade text of .\update.txt for version v.
std::string UpdateText(uint32_t v, bool firstUse) {
  char version[40];
  // Example: v = 20030015 gives 2, then 30015 / 10000 = 3, then 15, so "2.3.15"; the URL carries
  // the undivided number.
  std::snprintf(version, sizeof version, "%u.%u.%u", v / 10000000, v % 10000000 / 10000, v % 10000);
  char url[160];
  std::snprintf(url, sizeof url, "%s%u", kUpdateLogUrl, v);
  std::string out = std::string("URL:") + url + "\r\n";
  out += firstUse ? "欢迎使用青岚星图 " : "青岚星图已升级到 ";
  out += version;
  out += firstUse ? "。\r\n" : "，感谢您的使用。\r\n";
  out += std::string("本版的更新内容请见 ") + url + "\r\n";
  out += "以后也可以在主菜单 帮助 → 关于 中点击版本号查看升级历史。\r\n";
  out += "青岚软件\r\n";
  // The text ends with today's local date as year-month-day.
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char day[32];
  std::snprintf(day, sizeof day, "%u-%02u-%02u\r\n", now.wYear, now.wMonth, now.wDay);
  return out + day;
}

bool IsChartPane(const TMultiViewChild *view) { return view != nullptr && IsChartKind(view->Attr.Kind); }

// Every pane of the page from the last to the first.
template <class F>
void ForEachPane(TMultiViewMain *page, F &&f) {
  if (page == nullptr) return;
  // Runs from the last index down. The count is re-read at each step, so an index that a callback
  // has pushed past the end is skipped rather than read.
  for (int i = page->ViewCount() - 1; i >= 0; --i) {
    if (i >= page->ViewCount()) continue;
    if (TMultiViewChild *view = page->ViewAt(i)) f(view);
  }
}

template <class F>
void ForEachPaneOfKind(TMultiViewMain *page, uint16_t kind, F &&f) {
  ForEachPane(page, [&](TMultiViewChild *view) {
    if (view->Attr.Kind == kind) f(view);
  });
}

// An instrument with market, kind and index all zero, sent with the block-changed events.
STKPTR EmptyInstrument() {
  STKPTR empty;
  empty.market = 0;
  empty.kind = 0;
  empty.index = 0;
  return empty;
}

bool IsMarketIndex(int m) { return m >= 0 && m < GetMarketCount(); }

}  // namespace mainform_hub

void TMFrame::WndProc(TMessage &Message) {
  // The data events (every quote is one) go straight to their handler: the
  // frame's own messages are none of them, and the hub hands them on as is.
  if (Message.Msg == kMsgDataEvent) {
    OnDataMessage(Message);
    return;
  }
  // The frame's handler goes first, then the hub, and only messages neither claims reach TForm.
  if (FrameMessage(Message) || HubMessage(Message)) return;
  TForm::WndProc(Message);
}

bool TMFrame::HubMessage(TMessage &Message) {
  namespace hub = mainform_hub;
  const WPARAM w = Message.WParam;
  const LPARAM l = Message.LParam;
  // Every handled message answers 0 unless its case sets Result; unhandled messages return false.
  Message.Result = 0;
  switch (Message.Msg) {
    case kMsgDataEvent: OnDataMessage(Message); return true;
    case kMsgIndexFormulaChanged:
      // wParam is the sender's owned copy of the name: freed once every
      // pane has seen it.
      hub::ForEachPaneOfKind(CurrentPage, kViewKLine,
                             [&](TMultiViewChild *view) { SendMessageA(view->Handle, Message.Msg, w, l); });
      MemFree(reinterpret_cast<void *>(w));
      return true;
    case kMsgIndexParamsChanged:
      // Unlike the formula change, the name is not freed here.
      hub::ForEachPaneOfKind(CurrentPage, kViewKLine,
                             [&](TMultiViewChild *view) { SendMessageA(view->Handle, Message.Msg, w, l); });
      // The changed formula's name is the sender's own copy.
      return true;
    case kMsgColorTool: OnColorTool(l); return true;
    case kMsgTradePanelStart:
      if (TradeAdapterBound()) ToolButton17Click(ToolButton17);
      return true;
    case kMsgStartMessageRequests:
      if (NormalClient != nullptr) {
        RequestSysMsgList();
        RequestRealTimeMsgs(true);
      }
      StartNewsFeed();
      return true;
    case kMsgNewsFeedFetched: TakeNewsFeed(); return true;
    case kMsgConnectionLost: OnConnectionLost(w, l); return true;
    case kMsgShowWarning:
      OnAlarmFired();
      return true;
    case kMsgMenuBarHotZone:
      // w = 0 opens online support, and w = 1 acts as the trading button.
      if (w == 0) N64Click();
      if (w == 1) ToolButton17Click(ToolButton17);
      return true;
    case kMsgServerText:
      if (NormalClient != nullptr) MessageBoxA(Handle, NormalClient->messageText, "提示", MB_TOPMOST | MB_ICONINFORMATION);
      return true;
    case kMsgNewsItem: OnNewsItem(l); return true;
    case kMsgLinkedInstrument: OnChartInstrument(reinterpret_cast<TMultiViewChild *>(l)); return true;
    case kMsgOverlayAxisTooLong:
      MessageBoxA(Handle, "叠加品种后时间轴大于1天，无法完成叠加。", "错误", MB_TOPMOST | MB_ICONERROR);
      return true;
    case kMsgLinkPort: OnLinkPort(w, l); return true;
    case kMsgTradeReturn:
      Message.Result = OnTradeReturn(w, l);
      return true;
    case kMsgOrderPanelFocus: OnOrderPanelFocus(reinterpret_cast<TWinControl *>(l)); return true;
    case kMsgInfoReply: OnInfoReply(w, l); return true;
    case kMsgInfoContinue: OnInfoContinue(w, l); return true;
    // The subscription is rebuilt with true only when w is 0.
    case kMsgRebuildSubscription: BuildSubscription(w == 0); return true;
    // The block id is the low word of wParam.
    case kMsgBlockDeleted: OnBlockDeleted(static_cast<int32_t>(LOWORD(w))); return true;
    case kMsgBoardUnitChanged:
      if (CurrentPage != nullptr && hub::IsChartPane(CurrentPage->ActivePane)) CurrentPage->ActivePane->AfterShow();
      return true;
    case kMsgDisplayOptionsChanged:
      hub::ForEachPane(CurrentPage, [&](TMultiViewChild *view) {
        const uint16_t kind = view->Attr.Kind;
        const bool rereads = IsChartKind(kind) || kind == kViewQuoteTable || kind == kViewOptionBoard;
        // Only chart panes, quote tables and option boards reread their view properties.
        if (rereads) Views().ReloadViewProperties(view);
      });
      return true;
    case kMsgLoggedIn:
      // Timer3 is stopped before AfterLogin runs.
      Timer3->Enabled = false;
      AfterLogin(w, l);
      return true;
    case kMsgLoginError:
      // A failed re-login: the next attempt comes from the timer. A text
      // handed over with it is freed.
      if (w != 0) MemFree(reinterpret_cast<void *>(w));
      return true;
    case WM_NCMOUSEMOVE:
      if (CurrentPage != nullptr && CurrentPage->ActivePane != nullptr) {
        // The active pane gets the move without coordinates, and the default non-client handling
        // is skipped.
        PostMessageA(CurrentPage->ActivePane->Handle, WM_NCMOUSEMOVE, 0, 0);
      }
      return true;
    default:
      return false;
  }
}

// 2128 from the colour and font tool.
void TMFrame::OnColorTool(LPARAM what) {
  namespace hub = mainform_hub;
  // Cases 0 and 1 reload the theme's colours and fonts and repaint everything, including the strip
  // and subscription; 3 and 5 apply the chart zoom and tick zoom from the colour-and-font file;
  // any other value only recolours the K-line panes.
  switch (what) {
    case 0:
    case 1:
      LoadColorScheme(ThemeIndex);
      LoadFontScheme(ThemeIndex);
      CreateViewFonts();
      hub::ForEachPane(CurrentPage, [](TMultiViewChild *view) { view->ApplyColors(); });
      Panel3->Invalidate();
      if (CurrentPage != nullptr) CurrentPage->Invalidate();
      // Entry 16 of the colour table is the quote strip's background.
      DrawGrid1->Color = static_cast<TColor>(ColorTable[16]);
      PlaceQuoteStrip();
      BuildSubscription(true);
      DrawGrid1->Invalidate();
      return;
    case 3: {
      const int zoom = ConfigureMgr::Instance()->GetInt(hub::kClrFontIni, "Parameter", "ZoomLevel", 16);
      hub::ForEachPaneOfKind(CurrentPage, kViewKLine, [&](TMultiViewChild *view) {
        Views().SetChartZoom(view, zoom);
      });
      return;
    }
    case 5: {
      const int zoom = ConfigureMgr::Instance()->GetInt(hub::kClrFontIni, "Parameter", "TickZoomLevel", 3);
      hub::ForEachPaneOfKind(CurrentPage, kViewTrend, [&](TMultiViewChild *view) {
        Views().SetTickZoom(view, zoom);
      });
      return;
    }
    default:
      hub::ForEachPaneOfKind(CurrentPage, kViewKLine, [](TMultiViewChild *view) { view->ApplyColors(); });
      return;
  }
}

// 2527: the connection is gone.
void TMFrame::OnConnectionLost(WPARAM wParam, LPARAM lParam) {
  if (wParam == kConnectionKickedOut) {
    // Being kicked out closes and deletes both clients and turns the re-login countdown off.
    if (NormalClient != nullptr) NormalClient->ESock::Close();
    if (RealDataClient != nullptr) {
      RealDataClient->ESock::Close();
      TradeLog(3072, "1|0|");
    }
    DeleteClients();
    ReloginCountdown = kReLoginOff;
    ShowOffline();
    // The notice's text starts at byte 20; the block always ends with a NUL.
    char text[kKickOutNoticeSize - 20] = {};
    if (auto *block = reinterpret_cast<char *>(lParam)) {
      std::memcpy(text, block + 20, sizeof text - 1);
      MemFree(block);
    }
    // Without a block, the built-in text is shown.
    const char *shown = lParam != 0 ? text : "由于其他同名用户登录，您已被行情服务器断开。  ";
    MessageBoxA(Handle, shown, "提示", MB_TOPMOST | MB_ICONWARNING);
    return;
  }
  if (wParam == kLostAskUser) {
    ShowOffline();
    // Only a Yes answer reconnects through C1Click.
    if (MessageBoxA(Handle, "网络故障，与服务器的连接已断开。是否重新连接？  ", "错误",
                    MB_TOPMOST | MB_ICONERROR | MB_YESNO) == IDYES) {
      C1Click();
    }
    return;
  }
  // A socket closed: both clients go quietly; the one-second timer shows
  // the PC's clock and starts the re-login.
  if (NormalClient != nullptr) NormalClient->ESock::Close();
  if (RealDataClient != nullptr) RealDataClient->ESock::Close();
  DeleteClients();
}

void TMFrame::ShowOffline() {
  Panel5->Tag = 0;
  Panel5->Hint = "未联机";
  Panel5->Invalidate();
}

// 2548: a news item for the news line and the news panes.
void TMFrame::OnNewsItem(LPARAM lParam) {
  namespace hub = mainform_hub;
  const auto *record = reinterpret_cast<const hub::NewsTickerRecord *>(lParam);
  if (record == nullptr) return;
  const char *text = record->text;
  NewsTicker.Append(text, hub::NewsTextWidth(text));
  // category2 holds twice the category; for example, 6 gives category 3. A pane filter of 0 takes
  // every category.
  const int32_t category = record->category2 >> 1;
  const std::string line = hub::NewsLine(record->stamp, text);
  hub::ForEachPaneOfKind(CurrentPage, kViewNews, [&](TMultiViewChild *view) {
    const int32_t filter = Views().NewsCategoryFilter(view);
    if (filter == 0 || filter == category) Views().InsertNewsLine(view, line.c_str(), record->newsId);
  });
}

// 2551: a linked chart changed its instrument; the other linked charts
// follow.
void TMFrame::OnChartInstrument(TMultiViewChild *sender) {
  // LiveView confirms that the sender is still a pane of the current page before any of its fields
  // are read.
  if (CurrentPage == nullptr || sender == nullptr || CurrentPage->LiveView(reinterpret_cast<LPARAM>(sender)) == nullptr)
    return;
  // Only a linked sender is followed, and only by other linked chart panes, with its instrument
  // and block.
  if (!sender->Linked) return;
  const STKPTR instrument = sender->Attr.Instrument;
  const int32_t block = sender->Attr.CurrentBlock;
  mainform_hub::ForEachPane(CurrentPage, [&](TMultiViewChild *view) {
    if (view != sender && mainform_hub::IsChartPane(view) && view->Linked) {
      view->NotifyEvent(kEventShowInstrument, instrument, block, 0);
    }
  });
}

// 2565: the trading lists and the link-port peer.
void TMFrame::OnLinkPort(WPARAM wParam, LPARAM lParam) {
  namespace hub = mainform_hub;
  if (wParam == kLinkPortListsChanged) {
    hub::ForEachPane(CurrentPage, [&](TMultiViewChild *view) {
      if (hub::IsChartPane(view)) Views().ReloadTradeMarks(view);
    });
    return;
  }
  if (wParam == kLinkPortContract) {
    // A copy taken under the link port's lock; ours to free.
    std::unique_ptr<LinkPortContractRecord> record = LinkPortTakeContract(lParam);
    if (record != nullptr) ShowLinkPortContract(*record);
    return;
  }
  if (wParam == kLinkPortSubscriptionsChanged) {
    LinkPortSubscriptionItem requests[kLinkPortMaxSubscriptions];
    int count = 0;
    LinkPortGetSubscriptions(requests, count);
    for (int i = 0; i < count; ++i) {
      // Each code is forced to end with a NUL before it is resolved; a quote is sent only for a
      // code with a known quote.
      requests[i].code[sizeof requests[i].code - 1] = '\0';
      const STKPTR instrument(ResolveLinkPortCode(requests[i].code));
      if (const StkQuoteRecord *quote = instrument.GetQuote()) LinkPortSendQuote(instrument, quote);
    }
    BuildSubscription(true);
  }
}

void TMFrame::ShowLinkPortContract(LinkPortContractRecord &record) {
  if (CurrentPage == nullptr || CurrentPage->ActivePane == nullptr) return;
  record.code[sizeof record.code - 1] = '\0';
  const StkNameRecord *name = ResolveLinkPortCode(record.code);
  if (name == nullptr) return;
  const STKPTR instrument(name);
  TMultiViewChild *active = CurrentPage->ActivePane;
  if (mainform_hub::IsChartPane(active)) {
    // A chart takes the low 16 bits of the instrument's block id before it is told to show the
    // instrument; a quote table only moves to it, and other pane kinds ignore the contract.
    active->Attr.CurrentBlock = GetBlockId(instrument) & 0xFFFF;
    active->NotifyEvent(kEventShowInstrument, instrument, active->Attr.CurrentBlock, 0);
  } else if (active->Attr.Kind == kViewQuoteTable) {
    Views().GotoInstrument(active, instrument);
  }
}

// 2567: a control of the order panel lost the focus.
void TMFrame::OnOrderPanelFocus(TWinControl *lost) {
  if (lost == nullptr) return;
  const HWND focus = GetFocus();
  auto owns = [focus](TWinControl *control) { return control != nullptr && control->Handle == focus; };
  // The soft keyboard is hidden only when the focus has moved to neither the edit nor any of its
  // keys.
  if (lost == XPEdit5) {
    if (owns(XPEdit5)) return;
    for (TWinControl *key : SoftKeyButtons) {
      if (owns(key)) return;
    }
    if (PanelSoftKey != nullptr) PanelSoftKey->Visible = false;
  } else if (lost == XPButton39) {
    // Losing the focus to a control inside OwnerDrawPanel1 counts as staying in the order panel.
    const bool inside = OwnerDrawPanel1 != nullptr && focus != nullptr && IsChild(OwnerDrawPanel1->Handle, focus);
    // The order panel's controls exist only with the trading panel.
    if (!inside && TradingPanel() != nullptr) TradingPanel()->OwnerDrawPanel1Exit(OwnerDrawPanel1);
    if (!inside) OwnerDrawPanel1Exit();
  }
}

// 2624: a reply of the information client.
void TMFrame::OnInfoReply(WPARAM wParam, LPARAM lParam) {
  namespace hub = mainform_hub;
  // The high word of wParam is the reply type and the low word its detail; lParam is the data
  // handle, except for the history-trend and code-table replies.
  const uint16_t type = HIWORD(wParam);
  const uint16_t detail = LOWORD(wParam);
  const uint32_t handle = static_cast<uint32_t>(lParam);
  switch (type) {
    case kReplyTrend: UpdateAgentsOnHistory(handle, kSeriesTrend, 0, detail, 0); return;
    case kReplyRecentTicks: UpdateAgentsOnHistory(handle, kSeriesRecentTicks, 0, detail, 0); return;
    case kReplyKLine: {
      // Example: detail 0x0304 gives period 4 and progress 3, so 5-minute bars. Periods 1, 4 and 7
      // map to 1, 5 and 60 minutes; every other period goes to day bars.
      const int period = detail & 0xFF;
      const int progress = detail >> 8;
      if (period == 1 || period == 4 || period == 7) {
        UpdateAgentsOnHistory(handle, kSeriesMinuteBars, period == 1 ? 1 : (period == 4 ? 5 : 60), progress, 0);
      } else {
        UpdateAgentsOnHistory(handle, kSeriesDayBars, 1, progress, 0);
      }
      return;
    }
    case kReplyWeight:
      hub::ForEachPaneOfKind(CurrentPage, kViewKLine,
                             [&](TMultiViewChild *view) { view->NotifyEvent(kEventKLineData, STKPTR(handle), 0, 0); });
      return;
    case kReplyTicks:
      // The low byte is passed as progress, and a non-zero high byte becomes the flag 1.
      UpdateAgentsOnHistory(handle, kSeriesTicks, 0, detail & 0xFF, (detail >> 8) != 0 ? 1 : 0);
      return;
    case kHistoryTrendReplyType: {
      // Here lParam points to a notice carrying the instrument and the day.
      const auto *notice = reinterpret_cast<const HistoryTrendDayNotice *>(lParam);
      if (notice == nullptr) return;
      const STKPTR instrument(static_cast<uint32_t>(notice->instrument));
      hub::ForEachPaneOfKind(CurrentPage, kViewTrend, [&](TMultiViewChild *view) {
        view->NotifyEvent(kEventTrendData, instrument, static_cast<int32_t>(notice->day), 0);
      });
      return;
    }
    case kReplyCodeTable: {
      // The market is the low byte of lParam; its status-bar instruments, market data and tradable
      // contracts are reloaded in that order.
      const int market = static_cast<int>(lParam & 0xFF);
      ReloadStatusBarInstruments(market);
      ReloadMarket(market);
      BuildTradableContractList(market);
      return;
    }
    case kReplyMessages: OnSystemNotice(detail); return;
    default: return;
  }
}

void TMFrame::OnSystemNotice(uint16_t kind) {
  // Kinds 2 and 3 open the message popup, 1 the version notice, and any other kind is ignored.
  if (kind == 2 || kind == 3) {
    ShowMessagePopup(kind);
    return;
  }
  if (kind == 1) ShowVersionNotice();
}

// The version notice: nothing new when Version.ini already names this
// version or a later one; otherwise it records this one, writes the notice
// text and shows it.
void TMFrame::ShowVersionNotice() {
  namespace hub = mainform_hub;
  const auto v = static_cast<uint32_t>(ClientVersionNumber);
  const auto r = static_cast<uint32_t>(GetPrivateProfileIntA("General", "AppVersion", 0, hub::kVersionIni));
  // A recorded version of 0 means first use. A recorded version equal to or above this one skips
  // the notice and runs N52Click instead.
  if (r != 0 && r >= v) {
    N52Click(nullptr);
    return;
  }
  char value[16];
  std::snprintf(value, sizeof value, "%u", v);
  // The new version is recorded before the text is shown, so each version's notice is written
  // once.
  WritePrivateProfileStringA("General", "AppVersion", value, hub::kVersionIni);
  const std::string text = hub::UpdateText(v, r == 0);
  WriteFileReplacing(hub::kUpdateText, text.data(), text.size());
  // The first-use and upgrade texts differ, and so do the window captions.
  ShowSystemMessageWindow('u', r == 0 ? "欢迎使用" : "软件更新提示", false);
}

// 2625: the next step of a download.
void TMFrame::OnInfoContinue(WPARAM wParam, LPARAM lParam) {
  const uint16_t step = LOWORD(wParam);
  const uint32_t market = HIWORD(wParam);
  if (NormalClient == nullptr) {
    // The code-table buffer is freed even without a client, so ownership passes to this handler in
    // every case.
    if (step == kContinueCodeTable) MemFree(reinterpret_cast<void *>(lParam));
    return;
  }
  switch (step) {
    case kContinueCodeTable:
      if (lParam != 0) {
        RequestCodeTable(market, reinterpret_cast<const uint8_t *>(lParam));
        // The buffer is freed only after the request has used it.
        MemFree(reinterpret_cast<void *>(lParam));
      }
      return;
    case kContinueNameTable: RequestNameTable(market); return;
    case kContinueBondValues: RequestBondValues(market); return;
    default: return;
  }
}

// 2627: a block was deleted. The quote strip forgets it whether it is shown
// or not, so that nothing later takes the slot's next block for it.
void TMFrame::OnBlockDeleted(int32_t blockId) {
  if (blockId == QuoteStripBlock) {
    QuoteStripBlock = -1;
    QuoteStripBlockRecord = nullptr;
    // Clearing the name in Setting.ini keeps FindQuoteStripBlock from finding the block again
    // later.
    ConfigureMgr::Instance()->SetString(mainform_hub::kSettingIni, "Parameter", "QuoteBlock", "");
    if (DrawGrid1->Visible) {
      SizeQuoteStrip(1);
      DrawGrid1->Invalidate();
    }
    BuildSubscription(true);
  }
  // Every quote table drops the tab, whether or not it was the strip's block.
  mainform_hub::ForEachPaneOfKind(CurrentPage, kViewQuoteTable, [&](TMultiViewChild *view) {
    Views().RemoveBlockTab(view, blockId);
  });
}

void TMFrame::ReloadStatusBarInstruments(int marketIndex) {
  if (!mainform_hub::IsMarketIndex(marketIndex)) return;
  SBStockDataCenter *center = GetSBStockDataCenter();
  if (center == nullptr) return;
  // One entry of the market is enough: LoadData reloads the whole centre once, and the loop
  // returns.
  for (int entry = 0; entry < center->GetCount(); ++entry) {
    const StkNameRecord *record = center->GetNameRecord(entry);
    if (record != nullptr && record->market == marketIndex) {
      center->LoadData(nullptr);
      return;
    }
  }
}

void TMFrame::ReloadMarket(int marketIndex) {
  namespace hub = mainform_hub;
  if (!hub::IsMarketIndex(marketIndex)) return;
  TMarketData *store = GetMarketData(static_cast<uint32_t>(marketIndex));
  if (store == nullptr) return;
  // The market whose info code is 2000 also has its alarms saved before the reset and loaded again
  // after it.
  const bool alarmMarket = store->info.code == 2000;
  // The strip's block name and the charts' block-tab names are saved before ResetQuotes and
  // ReloadBlocks, because block ids may change; they are resolved and restored afterwards.
  SaveQuoteStripBlock();
  if (alarmMarket) SaveAlarms();
  store->ResetQuotes(0);
  LoadBondsInfo();
  LoadBondValues();
  if (optioncodes::MarketHasOptions(store->info.code)) {
    if (CommonDataCenter *options = DataCenter::GetInstance()->GetDataCenter(kOptionsDataCenter)) options->LoadData(nullptr);
  }
  hub::ForEachPane(CurrentPage, [&](TMultiViewChild *view) {
    if (hub::IsChartPane(view)) Views().SaveBlockTabNames(view);
  });
  ReloadBlocks();
  Views().RebuildPickerMarkets();
  for (uint32_t kind = 0; kind < store->info.kindCount; ++kind) {
    // The agents are refreshed for every kind of the market.
    RefreshAgents(static_cast<uint8_t>(marketIndex), static_cast<uint8_t>(kind));
  }
  hub::ForEachPane(CurrentPage, [&](TMultiViewChild *view) {
    const uint16_t kind = view->Attr.Kind;
    if (kind == kViewQuoteTable) {
      // Quote tables refresh with their current block, option boards with the market index, and
      // charts get their block tabs back.
      view->NotifyEvent(kEventBlockChanged, hub::EmptyInstrument(), view->Attr.CurrentBlock, 0);
      view->Invalidate();
    } else if (IsChartKind(kind)) {
      Views().RestoreBlockTabs(view);
    } else if (kind == kViewOptionBoard) {
      view->NotifyEvent(kEventBlockChanged, hub::EmptyInstrument(), marketIndex, 0);
    }
  });
  ResolveQuoteStripBlock();
  if (alarmMarket) LoadAlarms();
  // The subscription is rebuilt last, with false.
  BuildSubscription(false);
}

// The strip's block by name around a reload of the blocks: block ids may
// change, names stay. Whether the strip is shown or not.
void TMFrame::SaveQuoteStripBlock() {
  const auto *block = QuoteStripBlockRecord;
  std::string name;
  // strnlen bounds the name by its field, which may lack a NUL; an absent block stores an empty
  // name.
  if (block != nullptr) name.assign(block->name, strnlen(block->name, sizeof block->name));
  ConfigureMgr::Instance()->SetString(mainform_hub::kSettingIni, "Parameter", "QuoteBlock", name.c_str());
}

void TMFrame::ResolveQuoteStripBlock() {
  FindQuoteStripBlock();
  // The strip is resized and repainted only while it is shown.
  if (!DrawGrid1->Visible) return;
  SizeQuoteStrip(1);
  DrawGrid1->Invalidate();
}

// The strip's block by the name Setting.ini keeps (at most 511 characters);
// none when no block has it.
void TMFrame::FindQuoteStripBlock() {
  std::string name = ConfigureMgr::Instance()->GetString(mainform_hub::kSettingIni, "Parameter", "QuoteBlock", "");
  // The name is cut to 511 characters; an empty name finds no block.
  if (name.size() > 511) name.resize(511);
  BlockRecord *block = name.empty() ? nullptr : FindBlockByName(name.c_str());
  QuoteStripBlockRecord = block;
  // -1 means no strip block.
  QuoteStripBlock = block != nullptr ? block->blockId : -1;
}

void TMFrame::RefreshMarketViews(int marketIndex) {
  namespace hub = mainform_hub;
  // A lighter reload than ReloadMarket: no blocks, alarms or bonds are touched. Quote tables
  // repaint, and only charts showing this market restore their block tabs.
  if (!hub::IsMarketIndex(marketIndex)) return;
  TMarketData *store = GetMarketData(static_cast<uint32_t>(marketIndex));
  if (store == nullptr) return;
  store->ResetQuotes(0);
  for (uint32_t kind = 0; kind < store->info.kindCount; ++kind) {
    RefreshAgents(static_cast<uint8_t>(marketIndex), static_cast<uint8_t>(kind));
  }
  hub::ForEachPane(CurrentPage, [&](TMultiViewChild *view) {
    if (view->Attr.Kind == kViewQuoteTable) {
      view->Invalidate();
    } else if (hub::IsChartPane(view) && view->Attr.Instrument.market == marketIndex) {
      Views().RestoreBlockTabs(view);
    }
  });
}
