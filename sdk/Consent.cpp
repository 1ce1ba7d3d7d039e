#include "sdk/Consent.h"

namespace sdk {

void ConsentInfo::Update(const ConsentRequest&, ConsentCallback) {}

ConsentStatus ConsentInfo::Status() { return ConsentStatus::Unknown; }

bool ConsentInfo::CanRequestAds() { return false; }

void ConsentForm::LoadAndShowIfRequired(ConsentCallback) {}

}  // namespace sdk
