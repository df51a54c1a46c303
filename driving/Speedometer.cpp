/*
 * Each frame turns the current car's speed into a rounded number and a bar fill; without a car
 * both show zero.
 */
#include "driving/Speedometer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "driving/VX_GameManager.h"
#include "platform/vehicle/VehicleController.h"

namespace vx {

void Speedometer::OnFrame() {
  const VehicleController* car = game ? game->currentCarController : nullptr;
  const float kmh = car ? std::abs(car->speed) : 0;
  const int whole = static_cast<int>(std::lround(kmh));
  if (speedText && whole != shown_) speedText->SetText(std::to_string(whole));
  shown_ = whole;
  // The floor of 1 keeps the divisor positive; 150 of 300 fills half.
  if (speedBar)
    speedBar->SetFillAmount(std::clamp(kmh / std::max(fullScaleSpeed, 1.0f), 0.0f, 1.0f));
}

}  // namespace vx
