// A second advertising singleton kept for scenes that still carry it; it has no data and does
// nothing, and no code looks it up.
#pragma once
#include "services/Singleton.h"

class AdmobManagerNew : public Singleton<AdmobManagerNew> {};
