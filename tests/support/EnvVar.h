// Sets (or, with null, unsets) an environment variable for its lifetime and
// puts the old value back afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class EnvVar {
 public:
  EnvVar(const char *name, const char *value) : name_(name) {
    if (const char *old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvVar() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvVar(const EnvVar &) = delete;
  EnvVar &operator=(const EnvVar &) = delete;

 private:
  const char *name_;
  std::optional<std::string> old_;
};
