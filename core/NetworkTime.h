#pragma once
// Asks the network time client for the current UTC time, shows the connection state, declares
// the connection lost when a request fails or runs past the world's internetCheckDelay, and
// hands good times to the world, which then decides the daily bonus once per run. The scene's
// controller is told about each outcome; it also calls FindServerTime() periodically, which
// makes this component the connection watchdog of its scene.
#include <memory>
#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "platform/time/UtcTime.h"

namespace vx {

class TimeService;

class NetworkTime : public Component {
 public:
  Text* connectionText = nullptr;
  bool tooLong = false;  // the current request has run past the time-out
  // The scene's controller: the garage's on "VX_MainMenu", the driving scene's on "GAME". They
  // are told through the operations they describe (NoInternetConnection,
  // InternetConnectionSuccess), so this folder needs no knowledge of theirs.
  Component* mainmenu = nullptr;
  Component* game = nullptr;

  // Starts a time request unless one is already running.
  void FindServerTime();
  void OnTimeReceived(bool success, const std::string& error, UtcTime time);
  void ConnectionTakingTooLong();

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroyed() override;

  template <class B>
  static void Describe(B& t) {
    t.field("connectionText", &NetworkTime::connectionText)
        .field("mainmenu", &NetworkTime::mainmenu)
        .field("game", &NetworkTime::game);
    t.op("FindServerTime", &NetworkTime::FindServerTime);
  }

 private:
  // The world's part of an outcome (its clock, the daily-bonus decision); false without a world.
  // Also run for a reply that arrives after this component's scene is gone.
  static bool HandToWorld(Log& log, bool success, const std::string& error, UtcTime time);
  TimeService* service() const;
  void Tell(const char* op);
  void SetStatus(const char* text);
  Task FindOnceProfileLoaded();

  bool toldNoClient_ = false;
  // Replies may come after this component is gone (the player left the scene); they check this
  // and then reach only the world.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vx
