// The page files the program may open, list, write or rename, by path.
//
// A path read from the last-page file or the page index is used only when
// it is one of these; any other counts as missing, so that no data file can
// make the program read, overwrite or rename a file of its choosing.
#pragma once

#include <string>
#include <string_view>

// The shipped start page and the built-in default page.
inline constexpr const char *kStartPagePath = "..\\cfg\\derare0.diz";
inline constexpr const char *kDefaultPagePath = "..\\CFG\\Default.ppg";
// The page name of the default page, as the last-page file records it.
inline constexpr const char *kDefaultPageName = "Default";

// Numbered page files run from zkpage0.ppg to zkpage63.ppg.
inline constexpr int kPageFileNumbers = 64;
// The page table lists at most this many pages.
inline constexpr int kMaxPages = 128;

enum class PagePathKind {
  kOutside,   // not a page file the program handles
  kStart,     // ..\cfg\derare0.diz
  kSystem,    // ..\cfg\zkpage<n>.ppg
  kDefault,   // ..\CFG\Default.ppg
  kUser,      // <user folder>zkpage<n>.ppg
};

// Letter case is ignored in the fixed parts and the user folder (file names
// are case-insensitive); the number is written without leading zeros.
PagePathKind ClassifyPagePath(std::string_view path);

// A system page: shown on the page bar, never written, never deleted.
bool IsSystemPagePath(std::string_view path);
// Any page that comes with the program (..\cfg): never deleted or renamed
// by it, and written only in place when it is the start page.
bool IsShippedPagePath(std::string_view path);

// "..\cfg\zkpage<n>.ppg" and "<user folder>zkpage<n>.ppg".
std::string SystemPagePath(int number);
std::string UserPagePath(int number);
