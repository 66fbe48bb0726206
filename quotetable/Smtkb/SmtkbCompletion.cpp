/*
 * Expands a shortened code into full codes to look up. A run of three or four digits becomes two
 * stock codes by fixed prefixes. A futures code without the year's tens digit gets that digit
 * inserted. The helpers test ASCII ranges only.
 */
#include "quotetable/Smtkb/SmtkbCompletion.h"

namespace smartkb_completion {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool AllDigits(std::string_view t) {
  for (char c : t)
    if (!IsDigit(c)) return false;
  return true;
}

}  // namespace smartkb_completion

std::vector<std::string> StockCompletions(std::string_view t) {
  using namespace smartkb_completion;
  if (!AllDigits(t)) return {};
  const std::string digits(t);
  // For example, "123" gives "600123" and "000123", and "1234" gives "001234" and "601234".
  if (t.size() == 3) return {"600" + digits, "000" + digits};
  if (t.size() == 4) return {"00" + digits, "60" + digits};
  return {};
}

std::string FuturesCompletion(std::string_view t, int year) {
  using namespace smartkb_completion;
  if (t.size() < 3) return {};
  const bool start = (t.size() <= 5 && IsUpper(t[0])) || IsLower(t[0]);
  if (!start || !(IsUpper(t[1]) || IsLower(t[1])) || !IsDigit(t[2])) return {};
  if (t.size() > 3 && !IsDigit(t[3])) return {};
  if (t.size() > 4 && !IsDigit(t[4])) return {};
  // For example, "CU05" in 2024 passes every check and becomes "CU" + '2' + "05" = "CU205".
  std::string c(t.substr(0, 2));
  c += static_cast<char>('0' + year % 100 / 10);
  c += t.substr(2);
  return c;
}
