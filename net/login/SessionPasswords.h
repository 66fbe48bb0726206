// The passwords of the running session, held in memory only: the login
// password typed in the login panel and the proxy password, handed from the
// login steps to the quote clients (which read them where the INI files
// once held them). Safe to use from any thread.
#pragma once

#include <string>
#include <string_view>

#include "net/login/SecretStore.h"

// Sets the session's password of that kind (an empty one too).
void SetSessionPassword(SecretKind kind, std::string_view password);
// True once a password of that kind was set in this session.
bool HasSessionPassword(SecretKind kind);
// The session's password of that kind; empty when none was set.
std::string GetSessionPassword(SecretKind kind);
// Forgets the password of that kind; its bytes are wiped.
void ForgetSessionPassword(SecretKind kind);
