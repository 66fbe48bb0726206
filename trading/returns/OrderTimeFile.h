// The insert-time file ordrtime.ini of the investor folder: section Insert,
// key the order number without blanks, value the insert time HH:MM:SS. It
// keeps insert times over a restart for adapters that do not send them.
// Times already written in this run are remembered, so that a return that
// brings the same time again does not rewrite the file.
#pragma once

#include <string>
#include <unordered_map>

class OrderTimeFile {
 public:
  // The file's path (Windows form); empty: no file, nothing is kept. Forgets
  // the times remembered so far (the file may have been deleted).
  void SetPath(const std::string &path);

  // The insert time of an order (at most 8 characters); empty when unknown.
  std::string Read(const char *orderNo);
  // Keeps the insert time of an order (cut to 8 characters).
  void Write(const char *orderNo, const char *time);

 private:
  // The key of an order number; empty when the number cannot be a key.
  static std::string Key(const char *orderNo);

  std::string path_;
  std::unordered_map<std::string, std::string> written_;
};
