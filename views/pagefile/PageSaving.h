// What saving a page does with files. The page decides nothing about files
// itself: it asks ChoosePageSave what its save mode means for its name, and
// calls the functions below (save as goes through the page index, which
// lists the new page).
//
// The default page (its file and its name) and the system pages are never
// written; a page is written in place when it is one of the user's numbered
// pages or the start page, which keeps what the user arranged on it for the
// next start. Every write replaces the file whole.
#pragma once

#include <string>
#include <string_view>

#include "platform/user/UserTypes.h"
#include "views/pagefile/PageImage.h"

// Save modes: 0 save in place, or save as for a page without a file; 1 save
// as; 2 save in place only (the automatic save).
enum class PageSaveAction { kNothing, kInPlace, kSaveAs };
PageSaveAction ChoosePageSave(int mode, std::string_view pageName);

// True for the pages the program writes: the user's numbered pages and the
// start page.
bool IsWritablePagePath(std::string_view path);

// Replaces the page file with the image, keeping the 64-byte name of the
// file it replaces (zeros when there is none). False, with nothing written,
// for a page that is not writable or when the write fails.
bool SavePageInPlace(const std::string &path, const PageImage &image);

// The number save as gives the new page: the smallest n from 0 to 63 for
// which "%szkpage%d.ppg" does not exist. When the page table holds
// tableCount >= 128 entries or every number is taken, shows the limit
// message (owned by owner) and returns -1.
int TakeNewPageNumber(int tableCount, HWND owner);

// Writes a new page file with the name in its header; false when the write
// fails (nothing is left behind).
bool WriteNewPageFile(const std::string &path, std::string_view name, const PageImage &image);
