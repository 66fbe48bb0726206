// What the main window's links and companion programs hand to the desktop:
// configured addresses made into checked, encoded targets for the safe
// opener, and the argument vectors of the companion programs. No window is
// needed; the main window's handlers only show the failures.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace links {

// A configured web address (GBK) as the opener gets it: http:// or
// https:// only, every byte of a GBK character as UTF-8 percent-encoded,
// blanks and the few characters an address may not hold encoded too, a
// '%' that starts no escape encoded as "%25". Empty when the text holds a
// control character, uses another scheme, has no host or does not make a
// plain address (IsSafeWebAddress).
std::optional<std::string> WebTarget(std::string_view gbk);

// The feedback mail address: "mailto:" (any case) and an address with one
// '@', encoded as WebTarget encodes; an optional "?subject=..." part is
// kept. Empty for anything else.
std::optional<std::string> MailTarget(std::string_view gbk);

// A folder to show in the desktop's file manager (host path, UTF-8): made
// canonical; empty when it is not an existing folder or its name holds a
// control character.
std::optional<std::string> FolderTarget(const std::string &hostPath);

// A generated web item's value "caption:address": the address after the
// first colon (which may itself hold colons), empty without a colon.
std::string WebItemAddress(std::string_view value);
// The caption before the first colon (the whole value without one).
std::string WebItemCaption(std::string_view value);

// Web menu n (1-6) of a menu item's position among the six, 0 for none.
int WebMenuNumber(int position);

// A login name as the online-support client may get it joined to
// "-HIDE-": 1 to 15 letters, digits, '_', '-', '.' or '@'.
bool IsSafeLoginName(std::string_view name);

// Argument vectors (argv[0] the program's path) of the companions.
std::vector<std::string> SupportClientArgv(const std::string &path, const std::string &loginName);
std::vector<std::string> ColorToolArgv(const std::string &path, long window, int message, int theme);
std::vector<std::string> UpdaterArgv(const std::string &path);

}  // namespace links
