// The drawing and reference-line files on disk, and the figures as records.
// Every save writes the whole new file beside the old one and renames it
// over it, so that an interruption leaves the old file or the new one; a
// file with a foreign tag or without a whole header is renamed to *.bad and
// the chart runs without it.
#pragma once

#include <string>
#include <vector>

#include "chart/Drawline/Drawline.h"
#include "chart/Drawline/LineRecords.h"

enum class LineFileLoad {
  kMissing,     // no file
  kLoaded,      // read; the key's records (possibly none) returned
  kSetAside,    // damaged: renamed to *.bad
  kUnreadable,  // there but not readable (or too large): left alone
};

// "<user folder>linerec.dat" and "<user folder>RefLine.dat"; the folder ends
// with a backslash.
std::string LineFilePath(const char *userFolder);
std::string RefLineFilePath(const char *userFolder);

// The key's figure records in file order.
LineFileLoad LoadLineFile(const char *path, const LineFileKey &key, std::vector<LKEEPER> *own);
// Replaces the key's records by `own` (none: removes them). False when the
// file could not be read or written; it is then left as it was.
bool SaveLineFile(const char *path, const LineFileKey &key, const std::vector<LKEEPER> &own);

// The first reference-line record of the key; *found false when there is none.
LineFileLoad LoadRefLineFile(const char *path, const LineFileKey &key, RefLineRecord *record, bool *found);
// Replaces the first record of the key by `own` (null: removes it).
bool SaveRefLineFile(const char *path, const LineFileKey &key, const RefLineRecord *own);

// A figure as a record of the key, on the pane of that indicator.
LKEEPER MakeLineRecord(const TLine &line, const char *paneIndicator, const LineFileKey &key);
// A placed figure from a record (null for a type code outside the table):
// colour, anchors' times and prices (marks 1), and for a text its text,
// font and extent measured in regular weight. The pane geometry is the
// caller's to set.
TLine *LineFromRecord(const LKEEPER &record);
// The pixel size of a text in a regular font of that height and face.
SIZE MeasureLineText(const char *text, int height, const char *face);
