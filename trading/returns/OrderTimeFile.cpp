#include "trading/returns/OrderTimeFile.h"

#include <cstring>

#include "platform/kernel/Profile.h"

void OrderTimeFile::SetPath(const std::string &path) {
  written_.clear();
  path_ = path;
}

std::string OrderTimeFile::Key(const char *orderNo) {
  std::string key;
  for (size_t i = 0; i < 32 && orderNo[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(orderNo[i]);
    if (c == ' ') continue;
    // Characters that would break the INI line make no key.
    if (c < 0x20 || c == '=' || c == '[' || c == ']' || c == ';') return std::string();
    key += static_cast<char>(c);
  }
  return key;
}

std::string OrderTimeFile::Read(const char *orderNo) {
  const std::string key = Key(orderNo);
  if (path_.empty() || key.empty()) return std::string();
  const auto known = written_.find(key);
  if (known != written_.end()) return known->second;
  char time[9] = {};
  GetPrivateProfileStringA("Insert", key.c_str(), "", time, sizeof time, path_.c_str());
  return time;
}

void OrderTimeFile::Write(const char *orderNo, const char *time) {
  const std::string key = Key(orderNo);
  if (path_.empty() || key.empty()) return;
  const std::string value(time, strnlen(time, 8));
  std::string &known = written_[key];
  if (known == value) return;
  known = value;
  WritePrivateProfileStringA("Insert", key.c_str(), value.c_str(), path_.c_str());
}
