/*
 * Maps a tree position back to its canonical item and decides what choosing that item does, which
 * login state its page shows, and how the transfer item is served. It also builds the argument
 * vectors for outside programs. ChoosePage and PageState take canonical indexes, so CanonicalIndex
 * comes first. Every account is checked by IsPlainAccount before it goes into an argument.
 */
#include "trading/panel/PanelTree/PageRules.h"

#include <cstdio>

namespace pagerules {

int CanonicalIndex(int position, bool showTransfer, bool showStatistics) {
  if (showTransfer && showStatistics) return position;
  // Only items 8 (transfer) and 9 (statistics) can be hidden. With both hidden, position 8 becomes
  // 10. With only statistics hidden, 9 becomes 10. With only transfer hidden, 8 becomes 9.
  if (!showTransfer && !showStatistics) return position > 7 ? position + 2 : position;
  if (!showTransfer) return position > 7 ? position + 1 : position;
  return position > 8 ? position + 1 : position;
}

PageChoice ChoosePage(int canonical, unsigned userRights) {
  switch (canonical) {
    case kConditionOrders:
      // Condition orders are the only page gated by a rights bit: rights 0x08 allow them, 0x10
      // refuse them.
      return (userRights & kConditionOrderRight) != 0 ? PageChoice::kAllow : PageChoice::kNoConditionRight;
    case kParameters:
      return PageChoice::kParametersDialog;
    case kTransfer:
      return PageChoice::kTransferItem;
    case kStatistics:
      return PageChoice::kStatisticsDialog;
    case kWebOrder:
      return PageChoice::kWebOrderProgram;
    default:
      return PageChoice::kAllow;
  }
}

int PageState(int canonical) {
  switch (canonical) {
    case kTrade: return 12;
    case kOrders: return 13;
    case kTrades: return 14;
    case kPositions: return 15;
    case kConditionOrders: return 22;
    case kQueries: return 16;
    case kHelp: return 19;
    case kTransfer: return 17;
    // Parameters, statistics, the web-order item and further custom items give -1.
    default: return -1;
  }
}

TransferRoute ChooseTransferRoute(bool fundPasswordFirst, bool fundsTransferProgram,
                                  const std::string &bankSecuWeb) {
  // The fund password takes precedence over everything else. The web page is used only when there
  // is no program and the address is not empty.
  if (fundPasswordFirst) return TransferRoute::kFundPassword;
  if (fundsTransferProgram) return TransferRoute::kProgram;
  if (!bankSecuWeb.empty()) return TransferRoute::kWebPage;
  return TransferRoute::kOwnPage;
}

bool IsPlainAccount(const std::string &account) {
  // The allowed characters are limited to letters, digits, '.', '_' and '-', so no blank or
  // separator can reach the outside program's arguments.
  if (account.empty() || account.size() > 31) return false;
  for (const char c : account) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
                       c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

std::vector<std::string> TransferProgramArgs(const char *program, long long window, const std::string &account) {
  // An account that is not plain leaves "-U" empty: window 1234 with account "a b" gives
  // "-H1234-U".
  const std::string shown = IsPlainAccount(account) ? account : std::string();
  return {program, "-H" + std::to_string(window) + "-U" + shown};
}

std::optional<std::vector<std::string>> WebOrderArgs(const char *program, const WebOrderInput &input) {
  if (input.shortName != "TSYS1" && input.shortName != "TSYS2" && input.shortName != "TSYS3") return std::nullopt;
  // The value is split at the first colon, so "X:Y:Z" gives label "X" and rest "Y:Z".
  const size_t colon = input.itemValue.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::string label = input.itemValue.substr(0, colon);
  const std::string rest = input.itemValue.substr(colon + 1);
  if (label.size() >= 100 || rest.size() >= 200) return std::nullopt;
  if (!IsPlainAccount(input.account)) return std::nullopt;
  char server[16];
  // A negative index becomes 0, and %02d pads it, so 3 gives "-I03".
  std::snprintf(server, sizeof server, "-I%02d", input.serverIndex < 0 ? 0 : input.serverIndex);
  return std::vector<std::string>{program,           "-L" + label, "-A" + rest, "-U" + input.account, "-P-",
                                  "-M" + std::to_string(input.terminalId), server};
}

std::optional<std::vector<std::string>> SupportClientArgs(const char *program, const std::string &account) {
  if (!IsPlainAccount(account)) return std::nullopt;
  // Account "abc" gives {program, "-HIDE-abc", "2"}.
  return std::vector<std::string>{program, "-HIDE-" + account, "2"};
}

}  // namespace pagerules
