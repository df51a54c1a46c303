#include "core/NetworkTime.h"

#include "core/DataFactoryManager.h"
#include "core/WorldManager.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "platform/time/TimeClient.h"

namespace vx {

TimeService* NetworkTime::service() const { return TimeClient::Of(engine()); }

void NetworkTime::OnFirstFrame() {
  WorldManager* world = WorldManager::world;
  if (!world) {
    // Only a scene started without the boot scene, which makes the world state, gets here.
    log().Info("NetworkTime: this run has no world state to give the time to");
    return;
  }
  // A scene entered later in the run, with a good clock, leaves the asking to the controller's
  // periodic calls.
  if (!world->serverTimeSuccess) StartTask(FindOnceProfileLoaded());
}

Task NetworkTime::FindOnceProfileLoaded() {
  co_await Until([] { return DataFactoryManager::data && DataFactoryManager::data->dataLoaded; });
  FindServerTime();
}

void NetworkTime::OnDestroyed() { *alive_ = false; }

void NetworkTime::FindServerTime() {
  TimeService* time = service();
  if (!time) {
    // A run without a time client never gets a time: that is a connection that fails at once.
    if (!toldNoClient_) log().Info("network time: this run has no time client");
    toldNoClient_ = true;
    tooLong = false;
    OnTimeReceived(false, "no time client", UtcTime::Min());
    return;
  }
  if (time->RequestInFlight()) return;
  tooLong = false;
  std::weak_ptr<bool> alive = alive_;
  Engine* engine = &this->engine();
  time->RequestUtcTime([this, alive, engine](bool success, const std::string& error, UtcTime utc) {
    if (auto a = alive.lock(); a && *a)
      OnTimeReceived(success, error, utc);
    else
      HandToWorld(engine->log(), success, error, utc);  // the scene is gone; the world is not
  });
  time->ProbeConnection([this, alive](bool ok) {
    if (auto a = alive.lock(); a && *a) log().Info(ok ? "Connection: True" : "Connection: False");
  });
}

void NetworkTime::OnFrame() {
  WorldManager* world = WorldManager::world;
  if (!world) return;
  TimeService* time = service();
  if (!time || !time->RequestInFlight() || tooLong) {
    SetStatus(world->serverTimeSuccess ? "connection successful" : "connection failed!");
    return;
  }
  SetStatus("connecting...");
  // Game time: a frozen scene (time scale 0) never times out its request.
  time->connectingTime += engine().time().deltaTime();
  if (time->connectingTime > world->internetCheckDelay) {
    ConnectionTakingTooLong();
    tooLong = true;
  }
}

void NetworkTime::ConnectionTakingTooLong() {
  if (WorldManager::world) WorldManager::world->serverTimeSuccess = false;
  if (mainmenu || game) SetStatus("");
  Tell("NoInternetConnection");
}

bool NetworkTime::HandToWorld(Log& log, bool success, const std::string& error, UtcTime time) {
  WorldManager* world = WorldManager::world;
  if (!world) return false;
  if (success) {
    world->startTime = time;
    world->SetupEverything();
    log.Info("Main Time Called");
  } else {
    if (!error.empty()) log.Info("network time: " + error);
    world->serverTimeSuccess = false;
  }
  return true;
}

void NetworkTime::OnTimeReceived(bool success, const std::string& error, UtcTime time) {
  if (!HandToWorld(log(), success, error, time)) return;
  if (success) {
    Tell("InternetConnectionSuccess");
    return;
  }
  if (mainmenu || game) SetStatus("");
  Tell("NoInternetConnection");
}

void NetworkTime::Tell(const char* op) {
  for (Component* c : {mainmenu, game})
    if (c && !c->object().Call(op))
      log().Error(std::string("NetworkTime: no ") + op + " on \"" + c->object().name() + "\"");
}

void NetworkTime::SetStatus(const char* text) {
  if (connectionText) connectionText->SetText(text);
}

}  // namespace vx
