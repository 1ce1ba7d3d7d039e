#include "park/StockPileLayer.h"
