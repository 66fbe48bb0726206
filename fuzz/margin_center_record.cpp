// The margin-monitoring centre's login record (the 52 bytes a kind-35
// result carries, texts not necessarily terminated) made into the login
// post: the record's fields, the URL-encoded body and the self-submitting
// page.
//
// Besides memory errors the target checks: each text field ends within its
// bytes and holds no zero; the body has exactly its seven fields in order,
// every value made only of unreserved characters and %XX escapes, which
// decode to the field's value; the page has exactly seven hidden inputs,
// every value written with the markup characters as entities.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "orders/forms/Cfmmcform/CfmmcPost.h"
#include "orders/statements/ReportText.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsPlain(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// The value decoded; aborts on anything but plain characters and escapes.
std::string Decode(const std::string &encoded) {
  std::string out;
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      Check(IsPlain(encoded[i]));
      out += encoded[i];
      continue;
    }
    Check(i + 2 < encoded.size());
    const int high = HexValue(encoded[i + 1]);
    const int low = HexValue(encoded[i + 2]);
    Check(high >= 0 && low >= 0);
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

size_t Count(const std::string &text, const std::string &part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  int32_t values[kCfmmcValueCount] = {};
  std::memcpy(values, data, size < sizeof values ? size : sizeof values);
  // The rest of the input, when there is one, is the version number.
  int32_t version = 50000022;
  if (size >= sizeof values + 4) std::memcpy(&version, data + sizeof values, 4);

  const CfmmcLogin login = CfmmcLoginFromValues(values);
  Check(login.brokerID.size() <= 11 && login.userID.size() <= 13 && login.password.size() <= 24);
  for (const std::string *text : {&login.brokerID, &login.userID, &login.password}) {
    Check(text->find('\0') == std::string::npos);
  }

  const std::vector<std::pair<std::string, std::string>> fields = CfmmcFields(login, version);
  Check(fields.size() == 7);
  const std::string body = CfmmcPostBody(fields);
  size_t at = 0;
  for (size_t i = 0; i < fields.size(); ++i) {
    const size_t end = i + 1 < fields.size() ? body.find('&', at) : body.size();
    Check(end != std::string::npos);
    const std::string pair = body.substr(at, end - at);
    const size_t eq = pair.find('=');
    Check(eq != std::string::npos && pair.substr(0, eq) == fields[i].first);
    Check(Decode(pair.substr(eq + 1)) == fields[i].second);
    at = end + 1;
  }
  Check(at == body.size() + 1);

  const std::string page = CfmmcPostPage("https://centre.example.com/loginByKey.do", fields);
  Check(Count(page, "<input type=\"hidden\"") == 7);
  for (const auto &[name, value] : fields) {
    const std::string escaped = EscapeReportText(value);
    Check(escaped.find_first_of("<>\"") == std::string::npos);
    Check(page.find("name=\"" + name + "\" value=\"" + escaped + "\" />") != std::string::npos);
  }
  return 0;
}
