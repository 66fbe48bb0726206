// The addresses of the information views: the web news address of
// Setting.ini with the page path of a message below it, and the one way a
// clicked or configured link reaches the desktop's browser. Addresses are
// shown and handed over; nothing here fetches them.
#pragma once

#include <string>
#include <string_view>

#include "platform/kernel/WinTypes.h"

// Composed addresses are cut to this many bytes.
inline constexpr size_t kComposedAddressMax = 255;

// Setting.ini [News] URL, at most 255 bytes; empty when not set.
std::string ReadWebNewsAddress();

// The address with "http://" put in front unless it already begins with
// "http:" or "https:" (any case); an empty address stays empty.
std::string WithWebScheme(std::string_view address);

// base (made an address by WithWebScheme), "/", the page path and the
// suffix, cut at kComposedAddressMax bytes; empty when base or page is. A
// page path that starts with "/" follows base directly.
std::string ComposeMessageAddress(std::string_view base, std::string_view page, std::string_view suffix = {});

// What a link becomes before the opener sees it: "www." (any case) gets
// "http://" in front; anything else stays as it is.
std::string LinkTarget(std::string_view link);

// Hands a link to the safe opener once: only http and https addresses
// pass. A refusal or a failed start shows "无法启动浏览器。  " (title "错误")
// over owner and gives false.
bool OpenInfoLink(HWND owner, std::string_view link);
