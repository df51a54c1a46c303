/*
 * Decides at boot whether the game can start at once or must wait for its expansion file. The
 * first frame either starts the splash task directly or goes through ManageOBB, which ends in a
 * message, in the splash, or in a polling task that itself leads to the splash. The current
 * message is kept in message_ and drawn on each immediate-mode pass until it is replaced or
 * cleared.
 */
#include "core/InitialSceneManager.h"

#include "core/LoadingScreenManager.h"
#include "core/MessageLine.h"
#include "engine/core/Engine.h"
#include "platform/expansion/AssetPackageLoader.h"
#include "platform/expansion/ExpansionDownloader.h"

namespace vx {

void InitialSceneManager::OnFirstFrame() {
  log().Info("Boot: split binary " + std::string(splitBinary ? "on" : "off"));
  if (!splitBinary) {
    log().Error("Split Binary Disabled!");
    StartTask(GetStarted());
    return;
  }
  ManageOBB();
}

// Off Android, or without an expansion folder, the boot stops here: the message stays up and no
// task is started.
void InitialSceneManager::ManageOBB() {
  ExpansionDownloader& downloader = ExpansionDownloader::Of(engine());
  if (!downloader.IsRunningOnAndroid()) {
    ShowMessage("The expansion file downloader works only on Android devices!");
    return;
  }
  expPath = downloader.ExpansionFolder();
  if (!expPath) {
    ShowMessage("External storage is not available!");
    return;
  }
  if (downloader.MainExpansionFile(expPath)) {
    StartTask(GetStarted());
    return;
  }
  log().Info("Boot: no expansion file yet; waiting for " + downloader.MainFileName());
  downloader.StartExpansionDownload();
  StartTask(loadLevel());
}

Task InitialSceneManager::GetStarted() {
  co_await Seconds(kSplashSeconds);
  LoadingScreenManager::LoadScene(engine(), 2);
}

Task InitialSceneManager::loadLevel() {
  ExpansionDownloader& downloader = ExpansionDownloader::Of(engine());
  std::optional<std::string> file;
  while (!file) {
    co_await Seconds(kPollSeconds);
    file = downloader.MainExpansionFile(expPath);
  }
  // Tested after the wait, so if several of these tasks find the file, the first opens it and the
  // others end without starting a second splash.
  if (downloadStarted) co_return;
  downloadStarted = true;
  AssetPackageLoader& loader = AssetPackageLoader::Of(engine());
  for (;;) {
    auto request = loader.OpenCached("file://" + *file, 0);
    // A plain pointer: g++ 12 mishandles the lifetime of owning captures of a lambda made
    // inside a co_await expression. `request` outlives the wait.
    const AssetPackageRequest* pending = request.get();
    co_await Until([pending] { return pending->isDone(); });
    if (request->error().empty()) break;
    ShowMessage("The expansion file could not be opened: " + request->error() +
                ". Trying again...");
    co_await Seconds(kOpenRetrySeconds);
  }
  // Clears what a failed try left behind, or it would still be drawn over the splash.
  ShowMessage("");
  StartTask(GetStarted());
}

void InitialSceneManager::OnImmediateDraw() {
  if (!message_.empty()) DrawMessageLine(engine(), message_);
}

// An unchanged text returns early, so the same failure on each retry is logged once.
void InitialSceneManager::ShowMessage(std::string text) {
  if (text == message_) return;
  message_ = std::move(text);
  if (!message_.empty()) log().Error(message_);
}

}  // namespace vx
