/*
 * Turns the adapter's login record into the centre's form fields, then into a URL-encoded body or
 * a page that posts itself. CfmmcLoginFromValues splits the 52 bytes into fixed-width fields,
 * CfmmcFields adds the fixed product fields and the version text, and the body and page builders
 * walk the fields in that order, encoding or escaping each value for where it goes.
 */
#include "orders/forms/Cfmmcform/CfmmcPost.h"

#include <cstdio>
#include <cstring>

#include "orders/statements/ReportText.h"

namespace {

// The text stops at the first zero byte or at size, so a field that fills its whole width still
// ends at its boundary.
std::string TextField(const uint8_t *bytes, size_t size) {
  size_t n = 0;
  while (n < size && bytes[n] != 0) ++n;
  return std::string(reinterpret_cast<const char *>(bytes), n);
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

CfmmcLogin CfmmcLoginFromValues(const int32_t (&values)[kCfmmcValueCount]) {
  // The values are copied as raw bytes, so the text fields and keyID are read in the memory order
  // of the 32-bit values.
  uint8_t bytes[sizeof values];
  std::memcpy(bytes, values, sizeof bytes);
  CfmmcLogin login;
  login.brokerID = TextField(bytes, 11);
  login.userID = TextField(bytes + 11, 13);
  std::memcpy(&login.keyID, bytes + 24, sizeof login.keyID);
  login.password = TextField(bytes + 28, 24);
  return login;
}

std::string CfmmcProductVersion(int32_t versionNumber) {
  // Example: 20030005 gives major 2, minor 2003 % 1000 = 3 and build 5, so "V2.3.5".
  const int32_t major = versionNumber / 10000000;
  const int32_t minor = versionNumber / 10000 % 1000;
  const int32_t build = versionNumber % 10000;
  char text[48];
  std::snprintf(text, sizeof text, "V%d.%d.%d", major, minor, build);
  return text;
}

std::vector<std::pair<std::string, std::string>> CfmmcFields(const CfmmcLogin &login, int32_t versionNumber) {
  return {{"companyID", login.brokerID},
          {"userid", login.userID},
          {"keyid", std::to_string(login.keyID)},
          {"passwd", login.password},
          {"pcompinfo", "ZK"},
          {"productinfo", "QLXT"},
          {"productversion", CfmmcProductVersion(versionNumber)}};
}

std::string UrlEncodeValue(std::string_view value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : value) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      out += ch;
    } else {
      // The high nibble comes first in upper-case hex: a space (0x20) becomes "%20", and each byte
      // of a multi-byte character is encoded on its own.
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string CfmmcPostBody(const std::vector<std::pair<std::string, std::string>> &fields) {
  std::string body;
  for (const auto &[name, value] : fields) {
    // The '&' goes only between pairs, so an empty field list gives an empty body.
    if (!body.empty()) body += '&';
    body += name + "=" + UrlEncodeValue(value);
  }
  return body;
}

std::string CfmmcPostPage(const std::string &address, const std::vector<std::pair<std::string, std::string>> &fields) {
  std::string page =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\" />\n"
      "<title>保证金监控中心</title>\n</head>\n<body onload=\"document.forms[0].submit()\">\n";
  // The address and every name and value pass through EscapeReportText before they are put inside
  // the attribute quotes.
  page += "<form method=\"post\" accept-charset=\"GBK\" enctype=\"application/x-www-form-urlencoded\" action=\"" +
          EscapeReportText(address) + "\">\n";
  for (const auto &[name, value] : fields) {
    page += "<input type=\"hidden\" name=\"" + EscapeReportText(name) + "\" value=\"" + EscapeReportText(value) +
            "\" />\n";
  }
  page += "<input type=\"submit\" value=\"登录\" />\n</form>\n</body>\n</html>\n";
  return page;
}

