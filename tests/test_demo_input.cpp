// Ship control on each tick: keys as the event loop delivers them, the
// clock replaced.
#include <cmath>
#include <limits>

#include "demo_fixture.inc"

namespace {

using DemoInput = DemoTest;

// Each case pairs an x with the value WrapOntoMap must give and the ground cell the ship must
// stand on. 5.25 stays put on cell 5, and 399.75 comes back as 199.75 on cell 199. -199.5 wraps to
// -0.5 yet stands on cell 0, so the cell is not the floor of the wrapped x.
TEST_F(DemoInput, PositionWrapsOntoTheMapAndPicksTheGroundCell) {
  struct Case {
    float x, wrapped;
    int32_t cell;
  };
  const Case cases[] = {{-0.5f, 198.5f, 198}, {-199.5f, -0.5f, 0}, {200, 0, 0},
                        {5.25f, 5.25f, 5},   {399.75f, 199.75f, 199}, {-400.5f, 198.5f, 198}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_FLOAT_EQ(WrapOntoMap(c.x), c.wrapped);
    // Only the expected cell holds the ship up; anywhere else it falls.
    SetGround(-100);
    Entity->terrain->land[c.cell][7].height = 50;
    ResetShipState();
    // z 7.5 lies on row 7, the row whose cell was raised. x is given before wrapping, so the tick
    // itself must wrap it.
    PlaceShip(c.x, 10, 7.5f);
    ProcessInput();
    EXPECT_FLOAT_EQ(realShipXPos, c.wrapped);
    EXPECT_FLOAT_EQ(realShipZPos, 7.5f);
    EXPECT_FLOAT_EQ(Ship().yPos, 10) << "the ship stands on cell " << c.cell;
  }
}

TEST_F(DemoInput, ChaseCameraLooksAtTheShipRaisedByTheHeightOffset) {
  struct Case {
    float y, h;
  };
  // The offsets fit 3.5 − 0.5·y, held between −2.5 and 3.5. For example, y 5 gives 1, y 9.5 gives
  // −1.25, y 0 and −3 both stop at 3.5, and y 30 stops at −2.5.
  const Case cases[] = {{30, -2.5f}, {10, -1.5f}, {9.5f, -1.25f}, {5, 1}, {0, 3.5f}, {-3, 3.5f}};
  SetGround(-100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    EXPECT_FLOAT_EQ(CameraHeightOffset(c.y), c.h);
    PlaceShip(12, c.y, 34);
    ProcessInput();
    const TGLCamera& cam = *Entity->camera[0];
    EXPECT_NEAR(cam.LookatPosX, 12, 1e-4);
    EXPECT_NEAR(cam.LookatPosY, c.y + c.h, 1e-4);
    // The look-at point takes the ship's z with its sign turned, so z 34 gives −34, while x stays
    // 12.
    EXPECT_NEAR(cam.LookatPosZ, -34, 1e-4);
    // The eye stays 10 units from the look-at point at every height: 10·cos 10° ≈ 9.848 along +x,
    // 10·sin 10° ≈ 1.736 up, and none along z.
    EXPECT_NEAR(cam.EyePosX - cam.LookatPosX, 9.848, 1e-3);
    EXPECT_NEAR(cam.EyePosY - cam.LookatPosY, 1.736, 1e-3);
    EXPECT_NEAR(cam.EyePosZ - cam.LookatPosZ, 0, 1e-3);
  }
}

TEST_F(DemoInput, AltGivesVerticalPowerUntilGroundOrWaterStopIt) {
  struct Case {
    const char* what;
    bool alt;
    float power, gravity;  // before the tick
    float ground, y;       // ground height, ship height
    float powerAfter, gravityAfter, yAfter;
  };
  // Power decays by 0.98 a tick. From rest, Alt yields 0.196 (0.2·0.98), and at 0.5 it yields
  // 0.505·0.98. Unheld, 0.011 survives as about 0.0108, but 0.0101 becomes about 0.0099 and is cut
  // to 0. On the ground and in the water the ship still rises by this tick's 0.196, yet the stored
  // power ends at 0. Without Alt, 0.4 on the ground is kept as 0.392 and lifts the ship off.
  const Case cases[] = {
      {"from rest in the air", true, 0, 0, -100, 10, 0.196f, 0.005f, 10 + 0.196f - 0.005f},
      {"growing", true, 0.5f, 1, -100, 10, 0.505f * 0.98f, 0.955f, 10 + 0.505f * 0.98f - 0.955f},
      {"from rest on the ground", true, 0, 0, 0, 0.3f, 0, 0, 0.3f + 0.196f},
      {"from rest in the water", true, 0, 0.5f, -100, 0.2f, 0, 0.475f, 0.2f + 0.196f},
      {"strong lift leaves the ground", false, 0.4f, 0, 0, 0.1f, 0.392f, 0, 0.1f + 0.392f},
      {"decays", false, 0.011f, 0, -100, 10, 0.011f * 0.98f, 0.005f, 10 + 0.011f * 0.98f - 0.005f},
      {"decays to nothing", false, 0.0101f, 0, -100, 10, 0, 0.005f, 10 - 0.005f},
      {"gravity stops growing at 15", false, 0, 15, -100, 100, 0, 15, 85},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from NewGame and then presses only its own keys.
    NewGame();
    if (c.alt) Press({KeyCodeLeftAlt});
    ResetShipState();
    shipVerticalPower = c.power;
    shipGravity = c.gravity;
    SetGround(c.ground);
    PlaceShip(20, c.y, 20);
    ProcessInput();
    // The ship's y moves by the new power minus the new gravity; at gravity 15 with no power, 100
    // drops to 85.
    EXPECT_NEAR(shipVerticalPower, c.powerAfter, 1e-6);
    EXPECT_NEAR(shipGravity, c.gravityAfter, 1e-6);
    EXPECT_NEAR(Ship().yPos, c.yAfter, 1e-5);
  }
}

TEST_F(DemoInput, ArrowKeysBankTurnPitchAndThrustOnlyWithPower) {
  struct Case {
    const char* what;
    std::initializer_list<int32_t> keys;
    float power;
    float xRot, yRot, zRot, forward;  // after the tick
  };
  // 2.85 and 1.9 fit 3 and 2 after the 0.95 damping that the next test divides out, and 0.2425
  // fits 0.25 after the 0.97 thrust decay. Opposite arrows cancel bank or pitch, yet left and
  // right together still leave yaw at −0.1, and up and down each add thrust. Power 0 or 0.01
  // leaves every value at 0.
  const Case cases[] = {
      {"left", {KeyCodeLeft}, 0.5f, 1.9f, -0.1f, 0, 0},
      {"right", {KeyCodeRight}, 0.5f, -1.9f, 0.1f, 0, 0},
      {"left and right", {KeyCodeLeft, KeyCodeRight}, 0.5f, 0, -0.1f, 0, 0},
      {"down", {KeyCodeDown}, 0.5f, 0, 0, 2.85f, 0.2425f},
      {"up", {KeyCodeUp}, 0.5f, 0, 0, -2.85f, 0.2425f},
      {"up and down", {KeyCodeUp, KeyCodeDown}, 0.5f, 0, 0, 0, 0.2425f},
      {"at rest", {KeyCodeLeft, KeyCodeUp}, 0, 0, 0, 0, 0},
      {"power too small", {KeyCodeRight, KeyCodeDown}, 0.01f, 0, 0, 0, 0},
  };
  SetGround(-100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewGame();
    Press(c.keys);
    ResetShipState();
    shipVerticalPower = c.power;
    PlaceShip(50, 10, 50);
    ProcessInput();
    EXPECT_NEAR(shipXRot, c.xRot, 1e-5);
    EXPECT_NEAR(shipYRot, c.yRot, 1e-5);
    EXPECT_NEAR(shipZRot, c.zRot, 1e-5);
    EXPECT_NEAR(shipForward, c.forward, 1e-6);
    EXPECT_FLOAT_EQ(Ship().xRot, shipXRot);
    EXPECT_FLOAT_EQ(Ship().yRot, shipYRot);
    EXPECT_FLOAT_EQ(Ship().zRot, shipZRot);
  }
}

TEST_F(DemoInput, ForwardThrustMovesAlongHeadingAndPitch) {
  SetGround(-100);
  struct Case {
    float yRot, zRot, forward;
  };
  const Case cases[] = {{0, 0, 5}, {90, 0, 5}, {30, 20, 10}, {0, 0, 0.2f}};
  for (const Case& c : cases) {
    ResetShipState();
    shipYRot = c.yRot;
    shipZRot = c.zRot / 0.95f;  // before damping
    shipForward = c.forward;
    PlaceShip(50, 100, 50);
    const float gravity = 0.005f;
    ProcessInput();
    // Thrust decays by 0.97 and drops to 0 below 0.2, so the last case (0.2·0.97 = 0.194) only
    // falls by gravity. Forward 5 gives 4.85 and a step of 0.388.
    const float f = c.forward * 0.97f < 0.2f ? 0 : c.forward * 0.97f;
    const double step = f * 0.08f;
    EXPECT_FLOAT_EQ(shipForward, f);
    // Heading 0 moves along −x and heading 90 along +z. Pitch lifts by step·sin(zRot) and shortens
    // the horizontal move by cos(zRot).
    EXPECT_NEAR(Ship().xPos, 50 - step * Cos(c.zRot) * Cos(c.yRot), 1e-4);
    EXPECT_NEAR(Ship().yPos, 100 - gravity + step * Sin(c.zRot), 1e-4);
    EXPECT_NEAR(Ship().zPos, 50 + step * Cos(c.zRot) * Sin(c.yRot), 1e-4);
  }
}

TEST_F(DemoInput, CtrlFiresOneBoltPerShotIntervalInPoolOrder) {
  SetGround(-100);
  PlaceShip(50, 10, 50);
  shipFireRate = now;
  Press({KeyCodeLeftControl}, ModifierControl);
  auto live = [](int32_t i) { return Entity->Get(myShipLazer[i])->live; };

  struct Step {
    int32_t advance;  // ms before the tick
    int32_t cursor;   // expected after the tick
    int32_t fired;    // slot that took the shot, -1 none
  };
  // A shot needs the clock strictly past shipFireRate. Advance 0 does not fire; 1 ms more does and
  // sets shipFireRate 100 ms on, so 50 + 50 ms land exactly on it and wait for the next 1 ms. Slot
  // 0, fired on the second step, then lives through five more ticks, hence 180 − 5 after the loop.
  const Step steps[] = {{0, 0, -1},  {1, 1, 0},   {50, 1, -1}, {50, 1, -1},
                        {1, 2, 1},   {101, 3, 2}, {200, 4, 3}};
  for (const Step& s : steps) {
    now += s.advance;
    const int32_t before = myCurrentLazer;
    ProcessInput();
    EXPECT_EQ(myCurrentLazer, s.cursor) << "at " << now;
    if (s.fired >= 0) {
      EXPECT_EQ(before, s.fired);
      EXPECT_FLOAT_EQ(live(s.fired), 180);
      EXPECT_EQ(shipFireRate, now + 100);
    }
  }
  // Earlier bolts fly on one unit per tick and count their life down.
  EXPECT_FLOAT_EQ(live(0), 180 - 5);
  // A bolt that met the terrain is idle again.
  Entity->Get(myShipLazer[1])->collideTerrain = 1;
  ProcessInput();
  EXPECT_LT(live(1), 0);

  // Without Ctrl nothing fires.
  NewGame();
  // The clock moves well past the interval, so only the released key can keep the cursor still.
  now += 1000;
  const int32_t cursor = myCurrentLazer;
  ProcessInput();
  EXPECT_EQ(myCurrentLazer, cursor);
}

TEST_F(DemoInput, BoltLeavesHalfAUnitAheadAndFliesOneUnitPerTick) {
  SetGround(-100);
  Press({KeyCodeLeftControl}, ModifierControl);
  PlaceShip(50, 10, 50);
  // One millisecond before now, so the first tick fires.
  shipFireRate = now - 1;
  ProcessInput();
  const TEntity& bolt = *Entity->Get(myShipLazer[0]);
  const TEntity& ship = Ship();
  // Fired after the ship's move of this tick, heading -x.
  EXPECT_NEAR(bolt.xPos, ship.xPos - 0.5f, 1e-5);
  EXPECT_NEAR(bolt.yPos, ship.yPos, 1e-5);
  EXPECT_NEAR(bolt.zPos, ship.zPos, 1e-5);
  const float x = bolt.xPos;
  // NewGame before the second tick stops a new shot, so what is checked is the bolt's own flight.
  NewGame();
  ProcessInput();
  EXPECT_NEAR(bolt.xPos, x - 1, 1e-5);
  EXPECT_FLOAT_EQ(bolt.live, 179);
}

TEST_F(DemoInput, CursorWaitsForTheBoltInTheNextSlot) {
  SetGround(-100);
  PlaceShip(50, 10, 50);
  Press({KeyCodeLeftControl}, ModifierControl);
  // Each 101 ms step passes the 100 ms interval, so every slot fires once and the cursor wraps
  // back to 0.
  for (int32_t shot = 0; shot < LazerCount; shot++) {
    now += 101;
    ProcessInput();
  }
  EXPECT_EQ(myCurrentLazer, 0);
  for (int32_t i = 0; i < LazerCount; i++) EXPECT_GE(Entity->Get(myShipLazer[i])->live, 0) << i;
  now += 101;
  ProcessInput();
  EXPECT_EQ(myCurrentLazer, 0) << "slot 0 is still in flight";
  // A negative life marks the slot idle, and that is what lets the next shot take it.
  Entity->Get(myShipLazer[0])->live = -1;
  now += 101;
  ProcessInput();
  EXPECT_EQ(myCurrentLazer, 1);
  EXPECT_FLOAT_EQ(Entity->Get(myShipLazer[0])->live, 180);
}

TEST_F(DemoInput, FireRateKeepsItsCadenceAcrossTheClockWrap) {
  const int32_t top = std::numeric_limits<int32_t>::max();
  EXPECT_TRUE(ClockPast(top - 10, top - 20));
  EXPECT_FALSE(ClockPast(top - 20, top - 10));
  // top − 10 + 100 passes top by 90; top + 1 is min, so the sum wraps to min + 89.
  EXPECT_EQ(ClockAdd(top - 10, 100), std::numeric_limits<int32_t>::min() + 89);
  EXPECT_TRUE(ClockPast(std::numeric_limits<int32_t>::min() + 5, top - 5));
  EXPECT_FALSE(ClockPast(top, ClockAdd(top - 10, 100)));

  SetGround(-100);
  PlaceShip(50, 10, 50);
  Press({KeyCodeLeftControl}, ModifierControl);
  // This fires and sets the next allowed time to min + 89. now = top has not passed that time, but
  // min + 95 has.
  now = top - 10;
  shipFireRate = top - 20;
  ProcessInput();
  EXPECT_EQ(myCurrentLazer, 1);
  now = top;
  ProcessInput();
  EXPECT_EQ(myCurrentLazer, 1) << "100 ms have not passed";
  now = std::numeric_limits<int32_t>::min() + 95;
  ProcessInput();
  EXPECT_EQ(myCurrentLazer, 2);
}

}  // namespace
