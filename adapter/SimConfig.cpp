/*
 * Reads and writes the simulator's INI configuration. IniFile keeps sections and entries in file
 * order, matches names without regard to ASCII case, and saves through a temporary file renamed
 * over the target. SimConfig::Load parses the file once and fills the names and server list; the
 * other getters query the loaded sections on each call. Every setter changes the in-memory copy
 * and then rewrites the whole file. Contract rates are looked up contract first, then product,
 * then Trading, with built-in defaults.
 */
#include "adapter/SimConfig.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>

namespace sim {
namespace {

// The broker's rates of a contract no section configures: margin 10 % of
// the amount, fees of the amount, closing today's lots dearer.
constexpr const char *kDefaultMargin = "0.1";
constexpr const char *kDefaultFee = "0.0001";
constexpr const char *kDefaultCloseTodayFee = "0.0003";

// A whole decimal number of the key, or false when it is missing or not one.
bool WholeNumber(const std::string &text, long long *out) {
  // At most 18 digits stays within long long, so atoll can't overflow; signs, spaces and points
  // are refused.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *out = std::atoll(text.c_str());
  return true;
}

bool SameName(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only ASCII letters fold, so any other byte must match exactly.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string Trim(const std::string &s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Only ASCII letters and digits can name an INI section of the terminal.
std::string SafeShortName(const std::string &name) {
  std::string out;
  for (char c : name) {
    // Other characters are dropped, not replaced, and at most 11 kept: "AB-12" becomes "AB12".
    if (((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) && out.size() < 11) out += c;
  }
  return out;
}

}  // namespace

void IniFile::Load(const std::string &hostPath) {
  // A file that can't be opened yields no sections.
  sections_.clear();
  std::ifstream in(hostPath, std::ios::binary);
  Section *current = nullptr;
  for (std::string line; std::getline(in, line);) {
    line = Trim(line);
    // Blank and ';' lines are not kept, so Save writes the file without them.
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const size_t end = line.find(']');
      // A header without ']' takes the rest of the line. Duplicate sections are kept, but Get, Set
      // and Entries only use the first.
      sections_.push_back(Section{Trim(line.substr(1, end == std::string::npos ? std::string::npos : end - 1)), {}});
      current = &sections_.back();
      continue;
    }
    const size_t eq = line.find('=');
    // Entries before any header and lines without '=' are skipped; the first '=' splits key from
    // value.
    if (current == nullptr || eq == std::string::npos) continue;
    current->entries.emplace_back(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
  }
}

bool IniFile::Save(const std::string &hostPath) const {
  std::ostringstream out;
  for (const Section &s : sections_) {
    // Lines end in CRLF and each section is followed by a blank line, whatever the file had
    // before.
    out << '[' << s.name << "]\r\n";
    for (const auto &e : s.entries) out << e.first << '=' << e.second << "\r\n";
    out << "\r\n";
  }
  // A failed write leaves the previous file in place, since only the rename replaces it.
  const std::string temp = hostPath + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file << out.str();
    if (!file.flush()) return false;
  }
  return std::rename(temp.c_str(), hostPath.c_str()) == 0;
}

std::string IniFile::Get(const std::string &section, const std::string &key, const std::string &def) const {
  for (const Section &s : sections_) {
    // Only the first matching section is searched; a missing key there returns the default.
    if (!SameName(s.name, section)) continue;
    for (const auto &e : s.entries) {
      if (SameName(e.first, key)) return e.second;
    }
    return def;
  }
  return def;
}

void IniFile::Set(const std::string &section, const std::string &key, const std::string &value) {
  for (Section &s : sections_) {
    if (!SameName(s.name, section)) continue;
    for (auto &e : s.entries) {
      if (SameName(e.first, key)) {
        e.second = value;
        return;
      }
    }
    // A new key goes at the end of its section; otherwise a new section is appended.
    s.entries.emplace_back(key, value);
    return;
  }
  sections_.push_back(Section{section, {{key, value}}});
}

std::vector<std::pair<std::string, std::string>> IniFile::Entries(const std::string &section) const {
  for (const Section &s : sections_) {
    if (SameName(s.name, section)) return s.entries;
  }
  return {};
}

std::vector<std::string> IniFile::Sections() const {
  std::vector<std::string> names;
  for (const Section &s : sections_) names.push_back(s.name);
  return names;
}

bool IsValidAccountID(const std::string &id) {
  if (id.empty() || id.size() > 15) return false;
  for (char c : id) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

void SimConfig::Load(const std::string &hostPath) {
  path_ = hostPath;
  ini_.Load(hostPath);
  // The name is cut to 63 bytes.
  fullName_ = ini_.Get("System", "Name", "青岚模拟期货交易系统").substr(0, 63);
  shortName_ = SafeShortName(ini_.Get("System", "ShortName", "QLSIM"));
  if (shortName_.empty() || shortName_ == "TSYS1" || shortName_ == "TSYS2" || shortName_ == "TSYS3") {
    shortName_ = "QLSIM";  // the special names would change the record layouts
  }
  servers_.clear();
  for (int i = 1;; ++i) {
    const std::string name = ini_.Get("Servers", "Server" + std::to_string(i));
    // The list stops at the first missing or empty number; each name is cut to 255 bytes.
    if (name.empty()) break;
    servers_.push_back(name.substr(0, 255));
  }
  if (servers_.empty()) servers_.push_back("模拟交易站点");
}

bool SimConfig::SettlesCloseToday(const std::string &exchange) const {
  // A CloseToday entry per exchange overrides the built-in default; any nonzero integer means yes.
  return std::atoi(ini_.Get("CloseToday", exchange, exchange == "SHFE" ? "1" : "0").c_str()) != 0;
}

std::string SimConfig::StateFolder() const {
  const size_t slash = path_.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path_.substr(0, slash);
  const std::string named = ini_.Get("System", "StateFolder");
  if (named.empty()) return folder + "/ZavaVudozu.state";
  // An absolute StateFolder is used as is, a relative one under the configuration file's folder.
  return named[0] == '/' ? named : folder + "/" + named;
}

int SimConfig::SettleTime() const {
  const std::string text = ini_.Get("System", "SettleTime");
  if (text.size() != 6 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
  const int hms = std::atoi(text.c_str());
  // "153000" gives 153000, while "246000" fails the hour check and gives -1.
  return hms / 10000 < 24 && hms / 100 % 100 < 60 && hms % 100 < 60 ? hms : -1;
}

SimFees SimConfig::Fees(const std::string &product, const std::string &code) const {
  // Contract, then product, then the defaults.
  const std::string sections[] = {"Product." + code, "Product." + product, "Trading"};
  // The first non-empty value wins; an empty entry falls through to the next section.
  auto value = [&](const char *key, const std::string &def) {
    for (const std::string &section : sections) {
      const std::string v = ini_.Get(section, key);
      if (!v.empty()) return v;
    }
    return def;
  };
  auto configured = [&](std::initializer_list<const char *> keys) {
    return std::any_of(keys.begin(), keys.end(), [&](const char *key) { return !value(key, "").empty(); });
  };
  SimFees f;
  // A contract whose margin (fees) no section names takes the broker's
  // defaults; one that names any of the keys takes 0 for those it leaves out.
  const bool margins = configured({"Margin", "MarginLong", "MarginShort"});
  const bool fees = configured({"OpenFee", "CloseFee", "CloseTodayFee", "FeeByAmount"});
  // MarginLong = 0.12 alone makes margins configured, so Margin and MarginShort become 0 while
  // MarginLong is 0.12.
  const std::string both = value("Margin", margins ? "0" : kDefaultMargin);
  // Negative rates become 0, and atof gives 0 for unreadable text.
  f.marginLong = std::max(0.0, std::atof(value("MarginLong", both).c_str()));
  f.marginShort = std::max(0.0, std::atof(value("MarginShort", both).c_str()));
  f.openFee = std::max(0.0, std::atof(value("OpenFee", fees ? "0" : kDefaultFee).c_str()));
  f.closeFee = std::max(0.0, std::atof(value("CloseFee", fees ? "0" : kDefaultFee).c_str()));
  f.closeTodayFee = std::max(0.0, std::atof(value("CloseTodayFee", fees ? "0" : kDefaultCloseTodayFee).c_str()));
  // With no fee key set, fees go by amount; once any fee key is set FeeByAmount defaults to 0.
  f.byAmount = std::atoi(value("FeeByAmount", fees ? "0" : "1").c_str()) != 0;
  // MaxVolume defaults to 1000 and never drops below 1.
  f.maxVolume = std::max(1, std::atoi(value("MaxVolume", "1000").c_str()));
  return f;
}

std::vector<std::string> SimConfig::AccountIDs() const {
  std::vector<std::string> ids;
  for (const std::string &section : ini_.Sections()) {
    // The prefix matches without regard to case; the id keeps its case as written.
    if (section.size() <= 8 || !SameName(section.substr(0, 8), "Account.")) continue;
    const std::string id = section.substr(8);
    if (IsValidAccountID(id) && !ini_.Get(section, "Hash").empty()) ids.push_back(id);
  }
  return ids;
}

bool SimConfig::PriceAnchor(quotesim::SimAnchor *out) const {
  long long day = 0, time = 0, wall = 0, step = 0;
  // All four must be plain digit strings (SecondsPerStep defaults to 1); the bounds keep values
  // within uint32_t before the casts.
  if (!WholeNumber(ini_.Get("Prices", "QuoteDay"), &day) || !WholeNumber(ini_.Get("Prices", "MarketTime"), &time) ||
      !WholeNumber(ini_.Get("Prices", "WallStart"), &wall) ||
      !WholeNumber(ini_.Get("Prices", "SecondsPerStep", "1"), &step) || day > 99991231 || time > 235959 ||
      step > 86400) {
    return false;
  }
  const quotesim::SimAnchor anchor{static_cast<uint32_t>(day), static_cast<uint32_t>(time), wall,
                                   static_cast<uint32_t>(step)};
  if (!anchor.Valid()) return false;
  *out = anchor;
  return true;
}

bool SimConfig::FindAccount(const std::string &id, SimAccount *out) const {
  // Like AccountIDs, an account needs a valid id and a Hash entry.
  if (!IsValidAccountID(id) || ini_.Get(Section(id), "Hash").empty()) return false;
  const std::string section = Section(id);
  out->id = id;
  out->name = ini_.Get(section, "Name", id).substr(0, 63);
  // Confirmation is required unless Confirm reads as 0, and non-numeric text also reads as 0.
  out->confirmRequired = std::atoi(ini_.Get(section, "Confirm", "1").c_str()) != 0;
  out->confirmedDate = ini_.Get(section, "Confirmed");
  out->balance = std::atof(ini_.Get(section, "Balance", "1000000").c_str());
  out->positions.clear();
  for (int i = 1;; ++i) {
    const std::string text = ini_.Get(section, "Position" + std::to_string(i));
    if (text.empty()) break;
    std::vector<std::string> f;
    std::stringstream in(text);
    // Fields: code, exchange, direction, hedge, volume, price; each trimmed, extras ignored.
    for (std::string item; std::getline(in, item, ',');) f.push_back(Trim(item));
    // Short entries are skipped without ending the list.
    if (f.size() < 6) continue;
    SimPosition p;
    p.code = f[0].substr(0, 31);
    p.exchange = f[1].substr(0, 7);
    // Only "3" means short; anything else is long ('2').
    p.direction = f[2] == "3" ? '3' : '2';
    p.hedge = f[3].empty() ? '1' : f[3][0];
    p.volume = std::atoi(f[4].c_str());
    p.price = std::atof(f[5].c_str());
    // Zero, negative or unreadable volumes are dropped.
    if (p.volume > 0) out->positions.push_back(p);
  }
  return true;
}

bool SimConfig::CheckPassword(const std::string &id, std::string_view password, bool fund) const {
  if (!IsValidAccountID(id)) return false;
  return VerifyPassword(ini_.Get(Section(id), fund ? "FundHash" : "Hash"), password);
}

bool SimConfig::SetPassword(const std::string &id, std::string_view password, bool fund) {
  SimAccount account;
  if (!FindAccount(id, &account)) return false;
  const std::string hash = HashPassword(password, cost_);
  if (hash.empty()) return false;
  ini_.Set(Section(id), fund ? "FundHash" : "Hash", hash);
  // The in-memory hash is already changed when this reports whether the save succeeded.
  return ini_.Save(path_);
}

bool SimConfig::FindBank(const std::string &id, SimBankAccount *out) const {
  if (!IsValidAccountID(id)) return false;
  const std::string section = Section(id);
  out->account = ini_.Get(section, "BankAccount").substr(0, 31);
  // No BankAccount means no bank link; each field is cut to a fixed byte length.
  if (out->account.empty()) return false;
  out->bankID = ini_.Get(section, "BankID", "1").substr(0, 3);
  out->bankName = ini_.Get(section, "BankName", out->bankID).substr(0, 47);
  out->balance = std::atof(ini_.Get(section, "BankBalance", "0").c_str());
  out->withdrawFloor = std::max(0, std::atoi(ini_.Get(section, "WithdrawFloor", "0").c_str()));
  return true;
}

bool SimConfig::CheckSecret(const std::string &id, const char *key, std::string_view password) const {
  if (!IsValidAccountID(id)) return false;
  return VerifyPassword(ini_.Get(Section(id), key), password);
}

bool SimConfig::SetSecret(const std::string &id, const char *key, std::string_view password) {
  SimAccount account;
  // Unlike SetPassword, an empty password is refused.
  if (password.empty() || !FindAccount(id, &account)) return false;
  const std::string hash = HashPassword(password, cost_);
  if (hash.empty()) return false;
  ini_.Set(Section(id), key, hash);
  return ini_.Save(path_);
}

bool SimConfig::SetBank(const std::string &id, const SimBankAccount &bank) {
  SimAccount account;
  if (bank.account.empty() || !FindAccount(id, &account)) return false;
  const std::string section = Section(id);
  // An empty bank id is stored as "1"; an empty name keeps the stored one.
  ini_.Set(section, "BankID", bank.bankID.empty() ? "1" : bank.bankID);
  if (!bank.bankName.empty()) ini_.Set(section, "BankName", bank.bankName);
  ini_.Set(section, "BankAccount", bank.account);
  char number[64];
  // Stored with two decimals: 1234.5 becomes "1234.50".
  std::snprintf(number, sizeof number, "%.2f", bank.balance);
  ini_.Set(section, "BankBalance", number);
  ini_.Set(section, "WithdrawFloor", std::to_string(bank.withdrawFloor));
  return ini_.Save(path_);
}

bool SimConfig::TransferRecords(const std::string &id) const {
  const std::string system = ini_.Get("System", "TransferRecords", "0");
  // The account's entry overrides the system one; only exactly 1 turns records on.
  return std::atoi(ini_.Get(Section(id), "TransferRecords", system).c_str()) == 1;
}

bool SimConfig::SetConfirmed(const std::string &id, const std::string &tradeDate) {
  // Set creates the section if it is missing.
  ini_.Set(Section(id), "Confirmed", tradeDate);
  return ini_.Save(path_);
}

bool SimConfig::AddAccount(const std::string &id, std::string_view password, const std::string &name,
                           bool confirm) {
  if (!IsValidAccountID(id) || password.empty()) return false;
  // Each hash has a salt of its own: the two hashes of one password differ.
  const std::string hash = HashPassword(password, cost_);
  const std::string fundHash = HashPassword(password, cost_);
  // Both hashes must succeed before anything is set.
  if (hash.empty() || fundHash.empty()) return false;
  const std::string section = Section(id);
  // An existing id has these entries overwritten and its others kept.
  ini_.Set(section, "Name", name.empty() ? id : name);
  ini_.Set(section, "Hash", hash);
  ini_.Set(section, "FundHash", fundHash);
  ini_.Set(section, "Confirm", confirm ? "1" : "0");
  ini_.Set(section, "Confirmed", "");
  return ini_.Save(path_);
}

}  // namespace sim
