#include "orders/forms/Cfmmcform/CfmmcPost.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "orders/statements/ReportText.h"
#include "platform/kernel/PathMap.h"
#include "platform/kernel/SafeOpener.h"

namespace {

std::string TextField(const uint8_t *bytes, size_t size) {
  size_t n = 0;
  while (n < size && bytes[n] != 0) ++n;
  return std::string(reinterpret_cast<const char *>(bytes), n);
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Private: the folder only for the user, also when it existed before.
bool MakePrivateFolder(const std::string &host) {
  if (mkdir(host.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (lstat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return chmod(host.c_str(), 0700) == 0;
}

bool WriteAll(int fd, const std::string &data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

CfmmcLogin CfmmcLoginFromValues(const int32_t (&values)[kCfmmcValueCount]) {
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
    if (!body.empty()) body += '&';
    body += name + "=" + UrlEncodeValue(value);
  }
  return body;
}

bool IsAcceptedCfmmcAddress(std::string_view address) {
  constexpr std::string_view kScheme = "https://";
  if (address.size() <= kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    const char c = address[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kScheme[i]) return false;
  }
  return IsSafeWebAddress(address);
}

std::string CfmmcPostPage(const std::string &address, const std::vector<std::pair<std::string, std::string>> &fields) {
  std::string page =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\" />\n"
      "<title>保证金监控中心</title>\n</head>\n<body onload=\"document.forms[0].submit()\">\n";
  page += "<form method=\"post\" accept-charset=\"GBK\" enctype=\"application/x-www-form-urlencoded\" action=\"" +
          EscapeReportText(address) + "\">\n";
  for (const auto &[name, value] : fields) {
    page += "<input type=\"hidden\" name=\"" + EscapeReportText(name) + "\" value=\"" + EscapeReportText(value) +
            "\" />\n";
  }
  page += "<input type=\"submit\" value=\"登录\" />\n</form>\n</body>\n</html>\n";
  return page;
}

std::string WriteCfmmcPostPage(const std::string &page) {
  const std::string folder = MapPathToHost(kCfmmcFolder);
  if (!MakePrivateFolder(folder)) return std::string();
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "post%ld_%d.html", static_cast<long>(getpid()), attempt);
    const std::string host = folder + "/" + name;
    const int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return std::string();
    }
    const bool written = WriteAll(fd, page);
    if (close(fd) != 0 || !written) {
      unlink(host.c_str());
      return std::string();
    }
    return std::string(kCfmmcFolder) + "\\" + name;
  }
  return std::string();
}
