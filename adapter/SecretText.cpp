#include "adapter/SecretText.h"

#include <sodium.h>

namespace sim {

SecretText::SecretText(const char *text) : text_(text != nullptr ? text : "") {}

SecretText::SecretText(std::string_view text) : text_(text) {}

SecretText::SecretText(const SecretText &other) : text_(other.text_) {}

SecretText::SecretText(SecretText &&other) noexcept : text_(std::move(other.text_)) { other.Wipe(); }

SecretText &SecretText::operator=(const SecretText &other) {
  if (this != &other) {
    Wipe();
    text_ = other.text_;
  }
  return *this;
}

SecretText &SecretText::operator=(SecretText &&other) noexcept {
  if (this != &other) {
    Wipe();
    text_ = std::move(other.text_);
    other.Wipe();
  }
  return *this;
}

SecretText::~SecretText() { Wipe(); }

void SecretText::Wipe() noexcept { WipeText(text_); }

void WipeText(std::string &text) noexcept {
  sodium_memzero(text.data(), text.capacity());
  text.clear();
}

}  // namespace sim
