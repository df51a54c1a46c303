/*
 * Composes seven canvases as JSON trees and binds the controller's fields to them. Each builder in
 * the anonymous namespace returns one root object put together from the Ui.h helpers, and
 * WriteScreens appends them all to `roots`. The fields hold the same id strings the builders give
 * to their objects, so both ends must change together. Buttons and keys carry only the name of an
 * operation on "game". Canvases built with a final `false` start hidden; the countdown and the
 * recovery button start shown.
 */
#include "Screens.h"

namespace missiongen {

namespace {

constexpr const char* kPanel = "#141b26e6";
constexpr const char* kGold = "#f2a516ff";
constexpr const char* kGreen = "#3ddc84ff";
constexpr const char* kRed = "#ff5a4eff";
constexpr const char* kBlue = "#2f6fdbff";
constexpr const char* kGrey = "#243044ff";
constexpr const char* kRounded = "Garage/Sprites/Rounded";

Json Group() { return {{"type", "UiGroup"}}; }
// The `true` keeps Image from writing "blocksPointer": false, so unlike Panel this layer takes the
// pointer. The screens that use it list it first, ahead of their panel and buttons.
Json Dim(const char* color) { return Obj("Dim", {Stretch(), Image(color, "", true)}); }
Json Panel(float w, float h) {
  return Obj("Panel", {Rect(0.5f, 0.5f, 0, 0, w, h), Image(kPanel, kRounded)});
}
// Plays the result panel's opening each time the panel is shown.
Json PopOnShow() { return {{"type", "PlayOnShow"}, {"state", "Small"}}; }

// Everything hangs from the top centre, so y is negative downwards: the panel, centred at -150 and
// 230 high, spans -35 to -265. The reward badge gets no id for its amount, which is therefore
// reached only as the badge's first child.
Json Offer() {
  return Obj(
      "EnterMission",
      {Canvas(20), Stretch(), Group(), Animator("Missions/Anim/Offer"),
       Key("return", "game", "StartMission")},
      {Obj("Panel", {Rect(0.5f, 1, 0, -150, 840, 230), Image(kPanel, kRounded)}),
       Label("Title", 0.5f, 1, 0, -62, 800, 30, "NEW MISSION", 22, "", "middleCenter", kGold),
       Label("Name", 0.5f, 1, 0, -100, 800, 46, "", 36, "enterMissionNameText"),
       Label("Details", 0.5f, 1, 0, -145, 800, 34, "", 21, "enterMissionDetailsText"),
       Label("RewardLabel", 0.5f, 1, -300, -210, 160, 40, "REWARD", 22, "", "middleRight", kGold),
       PriceBadge("Reward", 0.5f, 1, -190, -210, 48, "enterMissionRewardImage"),
       Button("Start", 0.5f, 1, 260, -210, 240, 66, "START", "StartMission", kGreen)},
      "enterMissionCanvas", false);
}

// Can start shown because its text is empty until the controller fills it.
Json Countdown() {
  Json number =
      Label("Number", 0.5f, 0.62f, 0, 0, 600, 200, "", 150, "countdownText", "middleCenter", kGold);
  // Label takes no extra components, so the animator is added afterwards. It must sit on the text
  // object itself, because the countdownAnim field names the id "countdownText".
  number["components"].push_back(Animator("Missions/Anim/Countdown"));
  return Obj("Countdown", {Canvas(30), Stretch()}, {number});
}

Json MissionHud() {
  Json progress =
      Obj("Progress", {Rect(0.5f, 1, -120, -58, 210, 76), Image(kPanel, kRounded)},
          {Obj("Icon", {Rect(0, 0.5f, 42, 0, 56, 56), Image("#ffffffff", "Missions/Sprites/Flag")},
               {}, "checkPointImage"),
           Label("Count", 0, 0.5f, 135, 0, 130, 60, "0/0", 36, "checkpointNumText")});
  // The label is anchored to the clock's right edge and moves with it. That edge is at 40 + 30 =
  // 70 from the top centre; the label is centred 80 further and is 150 wide, so its text starts at
  // 75, 5 units clear of the clock.
  Json time =
      Obj("Time", {Rect(0.5f, 1, 40, -58, 60, 60), Image("#ffffffff", "Missions/Sprites/Clock")},
          {Label("Left", 1, 0.5f, 80, 0, 150, 60, "", 36, "remainingTimeText", "middleLeft")},
          "remainingTimeImage");
  Json arrow =
      Obj("Arrow", {Rect(0.5f, 1, 0, -150, 84, 84), Image("#ffffffff", "Missions/Sprites/Arrow")},
          {}, "missionArrow");
  // The arrow is bound here, by id on the canvas's own component, and so has no entry among the
  // controller's fields.
  return Obj("MissionHUD",
             {Canvas(5), Stretch(), {{"type", "VX_MissionArrow"}, {"arrow", "missionArrow"}}},
             {progress, time, arrow}, "onProgressMissionCanvas", false);
}

// Won and Lost share one rectangle, and the stars and "TIME IS UP" share the band around y = 62.
// Each has its own id so that one of a pair can be shown without the other; all of them start
// shown inside the hidden canvas.
Json Result() {
  Json stars = Json::array();
  // Puts the stars at x = -80, 0 and 80, the middle one 12 units higher; at 72 wide they stand 8
  // apart.
  for (int i = 0; i < 3; ++i)
    stars.push_back(Obj("Star" + std::to_string(i + 1),
                        {Rect(0.5f, 0.5f, static_cast<float>(i - 1) * 80, i == 1 ? 68 : 56, 72, 72),
                         Image("#ffffffff", "Garage/Sprites/StarFull")}));
  return Obj("EndMission",
             {Canvas(25), Stretch(), Group(), Animator("Missions/Anim/ResultPop"), PopOnShow(),
              Key("return", "game", "Continue_EndMission"), Key("r", "game", "Retry_EndMission")},
             {Dim("#00000099"), Panel(660, 560),
              Obj("Results", {Stretch()},
                  {Label("Won", 0.5f, 0.5f, 0, 230, 620, 56, "MISSION COMPLETE", 40, "missionWon",
                         "middleCenter", kGreen),
                   Label("Lost", 0.5f, 0.5f, 0, 230, 620, 56, "MISSION FAILED", 40, "missionLost",
                         "middleCenter", kRed)}),
              Label("Name", 0.5f, 0.5f, 0, 170, 620, 44, "", 32, "endMissionNameText"),
              Obj("WinSet", {Stretch()}, stars, "endMissionCanvasWinSet"),
              Obj("LoseSet", {Stretch()},
                  {Label("TimeUp", 0.5f, 0.5f, 0, 62, 620, 50, "TIME IS UP", 34, "", "middleCenter",
                         kRed)},
                  "endMissionCanvasLoseSet"),
              Label("RewardTitle", 0.5f, 0.5f, 0, -8, 300, 34, "", 26, "endMissionRewardTitle",
                    "middleCenter", kGold),
              PriceBadge("RewardIcon", 0.5f, 0.5f, -60, -58, 56, "endMissionRewardIcon",
                         "endMissionRewardText"),
              Button("Double", 0.5f, 0.5f, 0, -132, 440, 64, "WATCH AD: DOUBLE REWARD",
                     "ShowReward_Double", kBlue, "endMissionDouble"),
              Button("Retry", 0.5f, 0.5f, -160, -222, 280, 76, "RETRY", "Retry_EndMission", kGrey),
              Button("Continue", 0.5f, 0.5f, 160, -222, 280, 76, "CONTINUE", "Continue_EndMission",
                     kGreen)},
             "endMissionCanvas", false);
}

// One row of a speed panel, 520 wide: the caption fills the left 240 and the value the right 260,
// leaving 20 between them. The row is anchored to its parent's middle, so `y` counts from there.
Json SpeedPair(const std::string& name, float y, const std::string& caption,
               const std::string& id) {
  return Obj(name, {Rect(0.5f, 0.5f, 0, y, 520, 56)},
             {Label("Caption", 0, 0.5f, 120, 0, 240, 50, caption, 24, "", "middleLeft", kGold),
              Label("Value", 1, 0.5f, -130, 0, 260, 56, "", 44, id, "middleRight")});
}

// Laid out like Result, but its animator is set to unscaled time and its dimming is lighter: alpha
// 0x59 is about 35%, against 60% for 0x99.
Json SpeedCameraPass() {
  return Obj(
      "SpeedCameraComplete",
      {Canvas(25), Stretch(), Group(), Animator("Missions/Anim/ResultPop", true), PopOnShow(),
       Key("return", "game", "ContinueSpeedCamera")},
      {Dim("#00000059"), Panel(600, 470),
       Label("Title", 0.5f, 0.5f, 0, 185, 560, 52, "SPEED CAMERA PASSED", 36, "", "middleCenter",
             kGreen),
       SpeedPair("Captured", 110, "YOUR SPEED", "capSpeedCompText"),
       SpeedPair("Required", 45, "REQUIRED", "reqSpeedCompText"),
       PriceBadge("Reward", 0.5f, 0.5f, -60, -30, 56, "speedCamRewardImage", "speedCamRewardText"),
       Button("Double", 0.5f, 0.5f, 0, -110, 440, 64, "WATCH AD: DOUBLE REWARD",
              "ShowReward_Double", kBlue, "speedCamDouble"),
       Button("Continue", 0.5f, 0.5f, 0, -190, 320, 76, "CONTINUE", "ContinueSpeedCamera", kGreen)},
      "speedCameraCompleteCanvas", false);
}

// Has no button, key or dimming, so nothing on this panel closes it. The Speeds box is there
// because SpeedPair anchors to its parent's middle while this screen hangs from the top: with the
// box at -275, the rows land at -250 and -305, inside the panel's -155 to -345.
Json SpeedCameraFail() {
  return Obj("SpeedCameraFail", {Canvas(15), Stretch()},
             {Obj("Panel", {Rect(0.5f, 1, 0, -250, 560, 190), Image(kPanel, kRounded)}),
              Label("Title", 0.5f, 1, 0, -185, 520, 44, "TOO SLOW!", 36, "", "middleCenter", kRed),
              Obj("Speeds", {Rect(0.5f, 1, 0, -275, 520, 120)},
                  {SpeedPair("Captured", 25, "YOUR SPEED", "capSpeedText"),
                   SpeedPair("Required", -30, "REQUIRED", "reqSpeedText")})},
             "speedCameraCanvas", false);
}

// Puts the car back on its route during a mission, or upright where it stands while roaming.
Json Recovery() {
  // Assembled by hand because Button always adds a text caption and this one shows an icon; the
  // click and sound components keep Button's form.
  Json button = Obj("Reset",
                    {Rect(0, 1, 64, -174, 96, 96),
                     Image("#243044e6", kRounded, true),
                     {{"type", "Button"}, {"onClick", {Call("game", "ResetToLastCheckpoint")}}},
                     {{"type", "ButtonSound"}, {"soundIndex", 1}}},
                    {Obj("Icon", {Rect(0.5f, 0.5f, 0, 0, 64, 64),
                                  Image("#ffffffff", "Missions/Sprites/Recover")})});
  return Obj("Recovery", {Canvas(4), Stretch(), Key("backspace", "game", "ResetToLastCheckpoint")},
             {button});
}

}  // namespace

// Must run before GAME is assembled, since main copies `fields` into that object. `roots` is only
// appended to, so zones already in it stay.
void WriteScreens(Json& roots, Json& fields) {
  for (Json s : {Offer(), Countdown(), MissionHud(), Result(), SpeedCameraPass(), SpeedCameraFail(),
                 Recovery()})
    roots.push_back(std::move(s));
  // Fields whose name equals the id they point at; a field that differs from its id needs its own
  // line below.
  const char* same[] = {"enterMissionCanvas",
                        "enterMissionNameText",
                        "enterMissionDetailsText",
                        "enterMissionRewardImage",
                        "countdownText",
                        "onProgressMissionCanvas",
                        "checkPointImage",
                        "checkpointNumText",
                        "remainingTimeImage",
                        "remainingTimeText",
                        "endMissionCanvas",
                        "endMissionNameText",
                        "endMissionRewardTitle",
                        "endMissionRewardIcon",
                        "endMissionRewardText",
                        "endMissionCanvasWinSet",
                        "endMissionCanvasLoseSet",
                        "speedCameraCompleteCanvas",
                        "capSpeedCompText",
                        "reqSpeedCompText",
                        "speedCamRewardImage",
                        "speedCamRewardText",
                        "speedCameraCanvas",
                        "capSpeedText",
                        "reqSpeedText"};
  for (const char* f : same) fields[f] = f;
  // Animator fields name the object carrying the Animator component: the offer's root and the
  // countdown's number.
  fields["enterMissionCanvasAnim"] = "enterMissionCanvas";
  fields["countdownAnim"] = "countdownText";
  fields["missionResults"] = {"missionWon", "missionLost"};
  fields["doubleAdButtons"] = {"endMissionDouble", "speedCamDouble"};
  // From here on the values are resource paths, not ids. The first sprite is the one the HUD icon
  // is built with.
  fields["checkPointIconSprites"] = {"Missions/Sprites/Flag", "Missions/Sprites/Crate"};
  fields["checkpointBG"] = "Missions/Parts/CheckpointBG";
  fields["checkpointFinish"] = "Missions/Parts/CheckpointFinish";
}

}  // namespace missiongen
