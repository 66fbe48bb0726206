// The reader of a ranking result: one record per block member, in member
// order (for sort column 14 after two records of the stock markets'
// reference changes). Every record starts with the instrument reference
// {int16 market code, uint16 instrument index}; its size and the fields
// after it depend on the sort column. The reader copies the members into
// the rows and computes one key per row; a row whose record is missing,
// short or gives no value keeps the missing-value key.
#pragma once

#include <cstddef>
#include <cstdint>

#include "market/blocks/BlockGroup.h"
#include "quotetable/Ranking/RankingRecord.h"
#include "quotetable/Ranking/RankingSources.h"

// Size of the ranking records of a sort column (8, 12, 16 or 20); 0 when
// the column has no key rule.
int RankingRecordSize(int column);

// The key of a row without a value: last whichever way the rows are sorted.
inline double MissingSortKey(bool descending) { return descending ? -1e15 : 1e15; }

class RankingKeyReader {
 public:
  RankingKeyReader(const RankingSources &sources, int column, bool descending);

  // Copies count members into rows (change tick and mask cleared) and
  // fills keys from the bytes of a result file. False, nothing written,
  // when the column has no key rule.
  bool Read(const uint8_t *data, size_t size, const BLKSTKPTR *members, int count, BLKSTKPTR *rows,
            double *keys);

 private:
  using Record = RankingRecord;

  void ReadReferenceChanges();
  bool NextRecord(Record &r);
  double KeyOf(const Record &r, const RankingInstrument &in);
  double PriceKey(const Record &r, const RankingInstrument &in) const;
  double ChangeKey(const Record &r, const RankingInstrument &in) const;
  double VolumeKey(const Record &r, const RankingInstrument &in) const;
  double BondKey(const Record &r, const RankingInstrument &in) const;
  double OptionKey(const Record &r, const RankingInstrument &in) const;
  double FastChangeKey(const Record &r) const;
  double StrengthKey(const Record &r, const RankingInstrument &in) const;

  const RankingSources &sources_;
  int column_;
  int size_;
  double missing_;
  const uint8_t *data_ = nullptr;
  size_t length_ = 0;
  size_t at_ = 0;
  double change1000_ = 0;
  double change1001_ = 0;
};
