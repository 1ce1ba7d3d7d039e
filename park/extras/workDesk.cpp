#include "park/extras/workDesk.h"

void workDesk::Start() {}

void workDesk::Work() {}

void workDesk::DOSubmitPapers() {}

engine::Sequence workDesk::MakeMoney() { co_return; }
