#include "views/helpers/PriceAlarm.h"

#include <utility>

namespace {

PriceAlarmOpener &Opener() {
  static PriceAlarmOpener opener;
  return opener;
}

}  // namespace

void SetPriceAlarmOpener(PriceAlarmOpener opener) { Opener() = std::move(opener); }

void AddPriceAlarm(TComponent *owner, STKPTR instrument) {
  // A copy: the opener may be withdrawn while its dialog is up.
  const PriceAlarmOpener opener = Opener();
  if (opener) opener(owner, instrument);
}
