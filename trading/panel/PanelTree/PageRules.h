// The rules of the trading panel's function tree and tab bar without the
// form: which page an item stands for once the hidden items are counted
// back, what choosing it does, and the argument vectors of the outside
// programs its items start.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pagerules {

// Canonical indexes of the items (the position with every item shown).
inline constexpr int kTrade = 0;
inline constexpr int kOrders = 1;
inline constexpr int kTrades = 2;
inline constexpr int kPositions = 3;
inline constexpr int kConditionOrders = 4;
inline constexpr int kQueries = 5;
inline constexpr int kParameters = 6;
inline constexpr int kHelp = 7;
inline constexpr int kTransfer = 8;
inline constexpr int kStatistics = 9;
inline constexpr int kWebOrder = 10;  // the first custom item

// The canonical index of a root item at `position` when the transfer and
// the statistics items may be hidden; a negative position stays as it is.
int CanonicalIndex(int position, bool showTransfer, bool showStatistics);

// What choosing an item does before the page switch.
enum class PageChoice {
  kAllow,             // the page is shown
  kNoConditionRight,  // refused: the user may not use condition orders
  kTransferItem,      // the transfer item: by its settings (TransferRoute)
  kStatisticsDialog,  // refused: the statistics dialog
  kParametersDialog,  // refused: the parameters dialog
  kWebOrderProgram,   // refused: the web-order program
};
// The bit of the user's rights that allows condition orders.
inline constexpr unsigned kConditionOrderRight = 0x08;
PageChoice ChoosePage(int canonical, unsigned userRights);

// The login state a page shows; -1 for the items that show none.
int PageState(int canonical);

// How the transfer item is served: the fund password is asked first, an
// outside program, a web page, or the program's own transfer page.
enum class TransferRoute { kFundPassword, kProgram, kWebPage, kOwnPage };
TransferRoute ChooseTransferRoute(bool fundPasswordFirst, bool fundsTransferProgram,
                                  const std::string &bankSecuWeb);

// An account that may be handed to an outside program: 1 to 31 letters,
// digits, '.', '_' or '-'.
bool IsPlainAccount(const std::string &account);

// The transfer program's arguments (its name first): the main window's
// handle and the account as one element "-H<handle>-U<account>"; an
// account that is not plain is left out.
inline constexpr const char *kTransferProgram = "ZARuzaz.exe";
std::vector<std::string> TransferProgramArgs(const char *program, long long window, const std::string &account);

// The web-order program's arguments for the first custom item's value
// "<label>:<rest>", or nothing: for other trade systems than TSYS1, TSYS2
// and TSYS3, for a value without ':', a label of 100 bytes or more, a rest
// of 200 bytes or more, or an account that is not plain. The trading
// password is never among them: "-P-" tells the program to read it from
// its standard input.
inline constexpr const char *kWebOrderProgram = "VuzUzuzav.exe";
struct WebOrderInput {
  std::string shortName;  // trade system
  std::string itemValue;  // treeItem1 of the custom items
  std::string account;
  int terminalId = -1;    // treeItem1T_M_ID
  int serverIndex = 0;    // selected server, 0 when none
};
std::optional<std::vector<std::string>> WebOrderArgs(const char *program, const WebOrderInput &input);

// The support client's arguments at the trade login: "-HIDE-<account>"
// and "2"; nothing for an account that is not plain.
std::optional<std::vector<std::string>> SupportClientArgs(const char *program, const std::string &account);

}  // namespace pagerules
