/*
 * Reads and writes the figure file and the reference-line file as whole images. ReadRecords loads
 * a file of up to 128 MiB, parses it with the LineRecords parsers and sets a damaged one aside.
 * The load functions keep only the key's records. Each save reads the file again, puts the key's
 * records in among the others and writes the whole image back through WriteFileReplacing, so
 * records of other charts survive every save. MakeLineRecord and LineFromRecord turn a TLine into
 * its record and back, and MeasureLineText sizes a text figure on a temporary memory DC.
 */
#include "chart/Drawline/LineStore.h"

#include <cstring>
#include <memory>

#include "core/base/DamagedFiles.h"
#include "core/base/FileIO.h"
#include "core/base/SafeFiles.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/FileApi.h"

namespace {

// Larger files are not read: 128 Mi is some 360,000 figures.
constexpr size_t kMaxFileSize = size_t{128} << 20;

// Reads and parses a record file; a damaged one is set aside.
template <typename Record, typename Parser>
LineFileLoad ReadRecords(const char *path, Parser parse, std::vector<Record> *records) {
  // Cleared first, so every early return leaves the caller with no records.
  records->clear();
  std::vector<uint8_t> bytes;
  switch (ReadFileWhole(path, kMaxFileSize, &bytes)) {
    case WholeFileRead::kUnopenable:
      // A zero from PathAccess with mode 0 means the file is there, so a file that exists but will
      // not open counts as unreadable, not missing.
      return PathAccess(path, 0) == 0 ? LineFileLoad::kUnreadable : LineFileLoad::kMissing;
    case WholeFileRead::kFailed:
      return LineFileLoad::kUnreadable;
    case WholeFileRead::kRead:
      break;
  }
  // A damaged file is renamed out of the way, and the save functions then treat it as not loaded.
  if (parse(bytes.data(), bytes.size(), records) == RecordFileStatus::kDamaged) {
    SetDamagedFileAside(path, "其中的画线未能载入");
    return LineFileLoad::kSetAside;
  }
  return LineFileLoad::kLoaded;
}

bool WriteWhole(const char *path, const std::vector<uint8_t> &bytes) {
  return WriteFileReplacing(path, bytes.data(), bytes.size());
}

}  // namespace

std::string LineFilePath(const char *userFolder) {
  return std::string(userFolder != nullptr ? userFolder : "") + "linerec.dat";
}

std::string RefLineFilePath(const char *userFolder) {
  return std::string(userFolder != nullptr ? userFolder : "") + "RefLine.dat";
}

LineFileLoad LoadLineFile(const char *path, const LineFileKey &key, std::vector<LKEEPER> *own) {
  std::vector<LKEEPER> records;
  const LineFileLoad result = ReadRecords(path, ParseLineFile, &records);
  // The key's records are filtered out whatever the status; on any failure they come back empty.
  own->clear();
  for (const LKEEPER &r : records) {
    if (LineRecordMatches(r, key)) own->push_back(r);
  }
  return result;
}

bool SaveLineFile(const char *path, const LineFileKey &key, const std::vector<LKEEPER> &own) {
  std::vector<LKEEPER> records;
  const LineFileLoad read = ReadRecords(path, ParseLineFile, &records);
  // A file that is there but cannot be read is never overwritten, because writing now would lose
  // every other chart's figures.
  if (read == LineFileLoad::kUnreadable) return false;
  // With no usable file and nothing to store, no empty file is created; otherwise records is empty
  // here, so the new file holds only own.
  if (read != LineFileLoad::kLoaded && own.empty()) return true;
  return WriteWhole(path, BuildLineFile(ReplaceKeyRecords(std::move(records), key, own)));
}

LineFileLoad LoadRefLineFile(const char *path, const LineFileKey &key, RefLineRecord *record, bool *found) {
  std::vector<RefLineRecord> records;
  const LineFileLoad result = ReadRecords(path, ParseRefLineFile, &records);
  *found = false;
  // Only the first matching record is returned; any later duplicates of the key are ignored.
  for (const RefLineRecord &r : records) {
    if (RefLineRecordMatches(r, key)) {
      *record = r;
      *found = true;
      break;
    }
  }
  return result;
}

bool SaveRefLineFile(const char *path, const LineFileKey &key, const RefLineRecord *own) {
  std::vector<RefLineRecord> records;
  const LineFileLoad read = ReadRecords(path, ParseRefLineFile, &records);
  if (read == LineFileLoad::kUnreadable) return false;
  // As in SaveLineFile: nothing is written when there is no file to change and no record to store.
  if (read != LineFileLoad::kLoaded && own == nullptr) return true;
  return WriteWhole(path, BuildRefLineFile(ReplaceRefLineRecord(std::move(records), key, own)));
}

LKEEPER MakeLineRecord(const TLine &line, const char *paneIndicator, const LineFileKey &key) {
  // Zero-initialized, so unused anchor slots and the bytes after each string are zero in the file.
  LKEEPER r{};
  CopyRecordKey(r.PaneIndicator, sizeof r.PaneIndicator, paneIndicator);
  r.Period = key.period;
  CopyRecordKey(r.MarketFolder, sizeof r.MarketFolder, key.marketFolder);
  CopyRecordKey(r.Code, sizeof r.Code, key.code);
  r.TypeCode = line.TypeCode;
  // The record holds at most two anchors, so a figure with more keeps only the first two.
  for (int i = 0; i < line.AnchorCount && i < 2; ++i) {
    r.Times[i] = line.Anchors[i].Time;
    r.Prices[i] = line.Anchors[i].Price;
  }
  CopyRecordString(r.Text, sizeof r.Text, line.Text);
  r.FontHeight = line.FontHeight;
  r.Color = line.Color;
  r.FontStyle = line.FontStyle;
  CopyRecordString(r.FontFace, sizeof r.FontFace, line.FontFace);
  return r;
}

TLine *LineFromRecord(const LKEEPER &record) {
  // The unique_ptr frees the figure if anything below returns early; release hands ownership to
  // the caller.
  std::unique_ptr<TLine> line(CreateLineByType(record.TypeCode));
  if (line == nullptr) return nullptr;
  line->Color = record.Color;
  line->State = 1;
  if (line->TypeCode == kLineText) {
    CopyRecordString(line->Text, sizeof line->Text, record.Text);
    line->FontHeight = record.FontHeight;
    line->FontStyle = record.FontStyle;
    CopyRecordString(line->FontFace, sizeof line->FontFace, record.FontFace);
    line->TextExtent = MeasureLineText(line->Text, line->FontHeight, line->FontFace);
  }
  // For these two types Points[2] is set to -1, -1.
  if (line->TypeCode == kLineTwoPoint || line->TypeCode == kLineSegment) {
    line->Points[2].X = -1;
    line->Points[2].Y = -1;
  }
  for (int i = 0; i < line->AnchorCount; ++i) {
    line->Anchors[i].Time = record.Times[i];
    line->Anchors[i].Price = record.Prices[i];
    line->Anchors[i].Mark = 1;
  }
  return line.release();
}

SIZE MeasureLineText(const char *text, int height, const char *face) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const HFONT font = CreateFontA(height, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 32, face);
  const HGDIOBJ previous = SelectObject(dc, HGDI(font));
  SIZE size{};
  // The length is capped at kLineTextSize - 1, so a text with no NUL inside that limit is still
  // measured within the buffer.
  GetTextExtentPoint32A(dc, text, static_cast<int>(strnlen(text, kLineTextSize - 1)), &size);
  // The previous object is selected back before the font is deleted, since GDI should not delete a
  // font still selected into a DC.
  SelectObject(dc, previous);
  DeleteObject(HGDI(font));
  DeleteDC(dc);
  return size;
}
