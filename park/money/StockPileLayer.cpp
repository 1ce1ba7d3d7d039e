#include "park/money/StockPileLayer.h"
