#pragma once
// A currency amount: every price, reward and advert payout. The vehicle package's wheel
// catalogue prices its wheels with the same record, so it is defined there.
#include "platform/vehicle/VX_Price.h"
