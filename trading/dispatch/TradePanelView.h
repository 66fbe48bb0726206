// What the trade login and the result dispatcher need of the trading panel.
// The panel's form implements it; the login and dispatcher logic only talk
// to the panel through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trading/records/StatusColors.h"
#include "trading/records/TradeRecords.h"

class TradePanelView {
 public:
  virtual ~TradePanelView() = default;

  // The trading login state changed (the Tag of the login page): relayout.
  virtual void OnLoginState(int state) = 0;
  // The login page's status label (Label10).
  virtual void ShowLoginStatus(const std::string &text, uint32_t color, int fontSize) = 0;
  // The query page's status label (Label22).
  virtual void ShowQueryStatus(const std::string &text, uint32_t color) = 0;
  // The same label back to the date format hint, in blue, while a history
  // date shows on the queries page; else emptied.
  virtual void ShowQueryDateHint() = 0;

  // The statement area (XPRichEdit1) and its two buttons.
  virtual void ClearStatement() = 0;
  // Loads a text file into the statement area; false when it cannot be read.
  virtual bool LoadStatementFile(const std::string &path, int fontSize, bool wordWrap, bool centred) = 0;
  virtual void SetStatementButtons(const std::string &accept, const std::string &refuse) = 0;
  virtual void FocusStatement() = 0;
  // Loads a text file into the query memo (XPMemo3); false when unreadable.
  virtual bool LoadQueryMemo(const std::string &path) = 0;

  // The panel's own part of the set-up: mode 0 the full set-up (login form),
  // mode 1 the investor's settings after a login.
  virtual void InitTradePanel(int mode) = 0;
  // After the investor's set-up: the keyboard quick-order page's captions
  // and items from the investor's quick-order keys, with the first
  // direction and the first offset selected.
  virtual void ResetQuickOrderPage() = 0;
  // The link is lost for good while trading (kind 30 with 0): the panel
  // logs out, puts the account and the password back into the login page,
  // shows itself when hidden and presses its login button (the automatic
  // re-login flag is set). securityCode: that of the last login.
  virtual void ReloginAfterLinkLost(const std::string &account, const std::string &password,
                                    const std::string &securityCode) = 0;
  // The investor's name and account (Label14, Label28) and the title.
  virtual void ShowInvestor(const std::string &name, const std::string &account) = 0;
  // The investor is known: the online-support client may be started.
  virtual void StartSupportClient(const std::string & /*account*/) {}
  // Number of items of the server list and the selection (kind 3).
  virtual int GetServerItemCount() = 0;
  virtual void SelectServer(int index) = 0;
  // The contract combos: emptied, and filled with the codes in table order.
  virtual void ClearContractCombos() = 0;
  virtual void FillContractCombos(const std::vector<std::string> &codes) = 0;
  // The bank combo (XPComboBoxBank).
  virtual void SetBankItems(const std::vector<std::string> &items) = 0;
  // Trading is starting (the login state is 12, the automatic orders are
  // not enabled yet): the panel's own steps before them.
  virtual void OnTradingStarting() {}
  // Trading started: focus the panel.
  virtual void OnTradingStarted() = 0;
  // The trade link's state (kind 2) while trading: below 0 the link is
  // down (-1 reconnecting, -2 disconnected by the server, other values a
  // failed re-login). The panel shows the banner.
  virtual void OnLinkState(int /*linkState*/) {}

  // The max-order-volume answer (kind 15) for the order panel's volume line.
  virtual void ShowMaxOrderVolume(const CZenkMaxOrderVolumeField & /*record*/) {}
  // A failed kind 15: the adapter's text, empty when it gave none.
  virtual void ShowMaxOrderVolumeFailure(const std::string & /*text*/) {}
  // After the answer for buying to open: the query for selling, which is
  // never throttled.
  virtual void RequestSellSideVolume() {}
  // The funds query that follows any other answer failed with this code.
  virtual void ShowFundsQueryFailure(int /*result*/) {}
  // The trading account (kind 10) with available funds other than 0.
  virtual void ShowAvailableFunds(const TradingAccountBlock & /*account*/) {}

  // The transfer pages. platform2: the controls of the money in-and-out
  // page (usersetting.ini [InOut] InOutPlatform 2), else the transfer
  // page's.
  enum class BankField { kFuturesFunds, kBankFunds, kAmount };
  // The notice label (Label30 / LabelBankNotice).
  virtual void ShowBankNotice(const std::string & /*text*/, uint32_t /*color*/, bool /*platform2*/) {}
  // A funds field (Panel20 / PanelBank2, Panel23 / PanelBank3) or the
  // amount edit.
  virtual void SetBankField(BankField /*field*/, const std::string & /*text*/, bool /*platform2*/) {}
  // The transfer record memo (XPMemoBank): a text, or a file the adapter
  // wrote (false when unreadable), shown from its end.
  virtual void ShowBankMemo(const std::string & /*text*/) {}
  virtual bool LoadBankMemo(const std::string & /*path*/) { return false; }
  // The transfer records of the record list (XPListViewInOut), sorted.
  virtual void ShowTransferRecords(const std::vector<CZenkTransferDetailField> & /*records*/) {}
  // The transfer password was checked (kind 40): the transfer page opened,
  // or its tabs hidden.
  virtual void ShowTransferPage(bool /*opened*/) {}
  // After the box of a password result (kinds 14, 39, 40).
  virtual void PasswordResultShown() {}
  // A failed margin-centre query (kind 35), while the queries page shows:
  // the text in red when the settlement tab is the one shown.
  virtual void ShowMarginCenterFailure(const std::string & /*text*/) {}
};
