// The F10 pages' sources: which F10 server is asked and how market codes
// translate into its market numbers (..\cfg\F10Info.ini), the local files
// of an instrument's title index and pages, and their refresh over HTTP
// when a file was not written today. The replies are XML in UTF-8, read
// with F10Document and converted into the process-wide converter.
//
// GUI thread only: a download blocks for up to its time-out.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "info/F10Convert.h"

struct STKPTR;

// The server choice and the market map.
struct F10Option {
  std::map<uint16_t, uint16_t> marketMap;  // program market code -> F10 market number
  char server[20] = {};                    // host or dotted address; empty: none chosen yet
  std::string user = "xxx";                // the query's user and license values
  std::string license;
};

// The process-wide option; its server stays empty before the first login
// chose one (the page downloads then fail and the local files are read).
F10Option &F10Options();

// Reads ..\cfg\F10Info.ini into option: the [MktMap] lines (added to the
// map, a later value replacing an earlier one, value 0 adding nothing), then
// one of the [Server] addresses whose network is the given one, chosen with
// rand(); with none the previous choice stays. An address longer than 19
// characters is no candidate. [Server] User and License give the query's
// values. Always true.
bool LoadF10Info(F10Option &option, int network);
// LoadF10Info on the process-wide option (the login panel, after it stored
// the chosen quote server).
void ReloadF10Info(int network);

// What the loads need of an instrument.
struct F10Instrument {
  int16_t marketCode = 0;
  uint8_t marketType = 0;
  std::string marketFolder;  // ..\data\<market folder>
  std::string code;          // the instrument's full code
};

// The instrument's market store and name record made into an F10Instrument;
// false when either is missing or the store does no file work.
bool F10InstrumentOf(const STKPTR &instrument, F10Instrument *out);

// The instrument's F10 folder name: its code (the first 4 characters in a
// market of type 1), only when that is one safe path component (letters,
// digits, '_', '-' and '.', not "." or ".."); empty otherwise.
std::string F10FolderName(const F10Instrument &instrument);
// ..\data\<market>\base\<name>\F10_tit.ids, or ...\F10_<page id>.ids;
// empty when the folder name is.
std::string F10TitlePath(const F10Instrument &instrument);
std::string F10PagePath(const F10Instrument &instrument, int32_t pageId);

// The title table of an F10 view: the first 16 titles of the index, each
// cut to 143 bytes on a character boundary; an empty title is an empty
// slot.
struct F10TitleEntry {
  char title[144];
  int32_t pageId;
};
struct F10TitleTable {
  static constexpr int kEntries = 16;
  F10TitleEntry entries[kEntries] = {};
  int32_t selected = 0;
};

// Fills table from the instrument's title index (the view clears it first),
// downloading the index when the local file is stale: that needs a chosen
// server and a logged-in information client. False when the instrument has
// no safe folder name or its market is not mapped, the download or the
// document fails, or a title does not convert (the titles read so far
// stay). Selected becomes 0 on success.
bool LoadF10Titles(const F10Instrument &instrument, F10TitleTable *table);

// Leaves the text of page pageId in F10Converter(), downloading the page
// when the local file is stale. A page without a "Content" element leaves
// an empty text. False as LoadF10Titles (an empty server address fails the
// download).
bool LoadF10Content(const F10Instrument &instrument, int32_t pageId);

// True when the file does not exist or its last write was not today
// (local time).
bool IsF10FileStale(const char *path);

// Whether an information client is logged in (a stale title index is only
// fetched then). Tests put their own answer in its place; null restores
// the real one.
void SetF10ClientCheck(bool (*check)());
