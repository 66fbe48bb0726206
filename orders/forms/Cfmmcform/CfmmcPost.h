// The login post of the margin-monitoring centre's investor service: the
// login record the adapter answers with, the form fields built from it, and
// the page that posts them.
//
// Every value goes out URL-encoded; the address must be an https address.
// The browser area cannot post, so the post becomes a small page that
// submits itself (the fields as hidden inputs, markup-escaped, method post,
// the address as its action); the page lies in a private folder of the
// program folder and is handed to the desktop browser.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The adapter's 52-byte login record, as thirteen 32-bit values.
inline constexpr int kCfmmcValueCount = 13;

struct CfmmcLogin {
  std::string brokerID;  // bytes 0-10
  std::string userID;    // bytes 11-23
  int32_t keyID = 0;     // bytes 24-27
  std::string password;  // bytes 28-51, the one issued for this login
};

// The record of the thirteen values; texts end at their first zero or at
// the end of their field.
CfmmcLogin CfmmcLoginFromValues(const int32_t (&values)[kCfmmcValueCount]);

// A file version number (major x 10,000,000 + minor x 10,000 + build) as
// "V<major>.<minor>.<build>".
std::string CfmmcProductVersion(int32_t versionNumber);

// The form fields in their order: companyID, userid, keyid, passwd,
// pcompinfo, productinfo, productversion.
std::vector<std::pair<std::string, std::string>> CfmmcFields(const CfmmcLogin &login, int32_t versionNumber);

// Percent-encodes every byte but letters, digits and -._~ (a space too).
std::string UrlEncodeValue(std::string_view value);
// name=value&... with every value URL-encoded.
std::string CfmmcPostBody(const std::vector<std::pair<std::string, std::string>> &fields);

// An https:// address with a host that the safe opener accepts.
bool IsAcceptedCfmmcAddress(std::string_view address);

// The page that posts the fields to the address as soon as it is loaded
// (and by its button when scripts are off).
std::string CfmmcPostPage(const std::string &address, const std::vector<std::pair<std::string, std::string>> &fields);

// The private folder (0700) of the posting pages inside the current
// (program) folder, Windows form.
inline constexpr const char *kCfmmcFolder = ".\\cfmmc";

// Writes the page into the private folder as a new file (0600); its
// Windows-form path, empty on failure.
std::string WriteCfmmcPostPage(const std::string &page);
