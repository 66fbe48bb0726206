// A password held in memory: its bytes are wiped when it is dropped,
// replaced or moved from, so that no copy the broker made lingers in freed
// memory.
#pragma once

#include <string>
#include <string_view>

namespace sim {

class SecretText {
 public:
  SecretText() = default;
  // A null text is empty.
  explicit SecretText(const char *text);
  explicit SecretText(std::string_view text);
  SecretText(const SecretText &other);
  SecretText(SecretText &&other) noexcept;
  SecretText &operator=(const SecretText &other);
  SecretText &operator=(SecretText &&other) noexcept;
  ~SecretText();

  std::string_view View() const { return text_; }
  const char *CStr() const { return text_.c_str(); }
  bool Empty() const { return text_.empty(); }

 private:
  // Zeroes the whole buffer (also the bytes a move left behind) and empties
  // the text.
  void Wipe() noexcept;

  std::string text_;
};

// Zeroes a text's whole buffer and empties it: for a password that passed
// through an ordinary string.
void WipeText(std::string &text) noexcept;

}  // namespace sim
