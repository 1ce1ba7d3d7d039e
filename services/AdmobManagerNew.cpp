#include "services/AdmobManagerNew.h"
