// Ship control: one simulation step per tick of the frame timer. Every
// constant is an amount per tick; only the fire rate uses the clock.
#include <cmath>

#include "events.h"
#include "flightdemo.h"

// The running game; ProcessInput reads its key states through it, so it must exist before timer 0
// first ticks.
std::unique_ptr<TMyGame> game;
// The ship's place as read from the scene at the start of ProcessInput, before that tick's move;
// the frame drawn right after passes x and z to every pass.
float shipXPos = 0, shipYPos = 0, shipZPos = 0;
// The same x and z wrapped onto the map by WrapOntoMap; they index the land and serve as the map
// position in the frame.
float realShipXPos = 0, realShipZPos = 0;
// X is the bank, held within about ±60 by SteerShip and shrunk 5% per tick; Y is the heading,
// which the bank turns; Z is the pitch.
float shipXRot = 0, shipYRot = 0, shipZRot = 0;
// Forward speed stops growing at 15 and decays 3% per tick; gravity grows by 0.005 per airborne
// tick and is scaled by 0.95 while alt is held.
float shipForward = 0, shipVerticalPower = 0, shipGravity = 0;
// The lazer slot that fires next, cycling 0..LazerCount-1.
int32_t myCurrentLazer = 0;
const int32_t myShipFireRate = 100;

int32_t TMyGame::New() { return TAvrel::New(); }

// Only timer 0 drives the game: input and movement first, so the redraw shows this tick's state.
int32_t TMyGame::MTimer(int32_t n) {
  if (n == 0) {
    ProcessInput();
    RedrawScreen();
  }
  return 0;
}

// fmod keeps the sign of v, so a negative remainder is raised by size-1: with mapSize 200, 250
// gives 50 and -0.5 gives 198.5.
float WrapOntoMap(float v) {
  const float size = static_cast<float>(mapSize);
  float wrapped = std::fmod(v, size);
  if (!(wrapped >= 0)) wrapped += size - 1;
  return wrapped;
}

// Piecewise and continuous at 0 and 10: y=-3 gives 3.5, y=4 gives 1.5, y=10 gives -1.5, y=20 gives
// -2.
float CameraHeightOffset(float y) {
  if (y >= 10) return -1.5f - (y - 10) * 0.05f;
  if (y >= 0) return (7 - y) * 0.5f;
  return 3.5f;
}

// The unsigned difference read as signed stays right across wraparound: time INT32_MAX and now
// INT32_MIN+5 differ by 6, so this is true.
bool ClockPast(int32_t now, int32_t time) {
  return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(time)) > 0;
}

// Adding as unsigned wraps instead of overflowing a signed int, matching ClockPast.
int32_t ClockAdd(int32_t time, int32_t ms) {
  return static_cast<int32_t>(static_cast<uint32_t>(time) + static_cast<uint32_t>(ms));
}

// Restores the starting values of these globals only; the scene entities and shipFireRate are left
// as they are.
void ResetShipState() {
  shipXPos = shipYPos = shipZPos = 0;
  realShipXPos = realShipZPos = 0;
  shipXRot = shipYRot = shipZRot = 0;
  shipForward = shipVerticalPower = shipGravity = 0;
  myCurrentLazer = 0;
}

namespace {

// The land cell under a wrapped position (indices kept on the map).
const TTerrainItem& GroundCell(float mapX, float mapZ) {
  auto index = [](float v) {
    const int32_t i = TruncToInt(v);
    // Truncation then clamping: 199.7 gives 199, and any negative value gives 0.
    return i < 0 ? 0 : (i >= mapSize ? mapSize - 1 : i);
  };
  return Entity->terrain->land[index(mapX)][index(mapZ)];
}

void SteerShip() {
  if (game->altKeyDown != 0) {
    // The first held tick sets 0.2, and each later one adds 0.005 to what MoveShip's 2% decay
    // left: 0.2, then 0.196+0.005=0.201.
    shipVerticalPower = shipVerticalPower == 0 ? 0.2f : shipVerticalPower + 0.005f;
    shipGravity *= 0.95f;
  }
  // The same cutoff below which MoveShip zeroes the power, so steering needs lift.
  if (shipVerticalPower > 0.01f) {
    if (game->AppKeys[KeyCodeLeft] != 0) {
      if (shipXRot < 60) shipXRot += 2;
      shipYRot -= shipXRot * 0.05f;
    }
    if (game->AppKeys[KeyCodeRight] != 0) {
      if (shipXRot > -60) shipXRot -= 2;
      shipYRot -= shipXRot * 0.05f;
    }
    if (game->AppKeys[KeyCodeDown] != 0) {
      if (shipForward < 15) shipForward += 0.25f;
      if (shipZRot < 60) shipZRot += 3;
    }
    if (game->AppKeys[KeyCodeUp] != 0) {
      // With Down also held, forward grows once per tick, not twice, and the pitch changes cancel.
      if (shipForward < 15 && KeyDown(KeyCodeDown) == 0) shipForward += 0.25f;
      if (shipZRot > -60) shipZRot -= 3;
    }
  }
}

void MoveShip() {
  shipXRot *= 0.95f;
  shipZRot *= 0.95f;
  Entity->SetRot(shipXRot, shipYRot, shipZRot);

  shipForward *= 0.97f;
  if (shipForward < 0.2f) shipForward = 0;

  shipVerticalPower *= 0.98f;
  if (shipVerticalPower < 0.01f) shipVerticalPower = 0;
  Entity->SetPosBy(0, shipVerticalPower, 0);

  // The ship's base, half a unit below its position, is tested against the land under the place
  // wrapped at the start of the tick.
  const float y = Entity->GetPosY() - 0.5f;
  if (y <= GroundCell(realShipXPos, realShipZPos).height) {
    // Grounded: weak lift is dropped so the ship rests; gravity keeps its value.
    if (shipVerticalPower < 0.3f) shipVerticalPower = 0;
  } else if (Entity->bShowWater != 0 && y < Entity->fWaterHeight) {
    // Below the shown water surface the ship neither climbs nor falls.
    shipVerticalPower = 0;
  } else {
    if (shipGravity < 15) shipGravity += 0.005f;
    Entity->SetPosBy(0, -shipGravity, 0);
  }

  Entity->SetDirFromDir(1);
  // At the top speed of 15 this moves 1.2 units per tick.
  Entity->SetMoveByDir(shipForward * 0.08f);
}

void MoveLazers(bool fire) {
  for (int32_t i = 0; i < LazerCount; i++) {
    Entity->SetCurrent(myShipLazer[i]);
    // A negative life marks an idle shot; only the slot myCurrentLazer may fire, at most once per
    // call and only after shipFireRate has passed.
    if (Entity->GetLive() < 0) {
      if (ClockPast(MilliSecs(), shipFireRate) && fire && i == myCurrentLazer) {
        // The shot takes the ship's placement, then steps 0.5 along its heading so that it starts
        // ahead of the ship.
        Entity->SetFromEntity(myShipObject);
        Entity->SetDirFromDir(1);
        Entity->SetMoveByDir(0.5f);
        Entity->SetDirFromDir(1);
        // Life counts ticks of flight: 180 for a map size of 200, after which the count passes
        // below zero and the slot is free again.
        Entity->SetLive(static_cast<float>(mapSize - 20));
        shipFireRate = ClockAdd(MilliSecs(), myShipFireRate);
        fire = false;
        myCurrentLazer = myCurrentLazer == LazerCount - 1 ? 0 : myCurrentLazer + 1;
      }
    } else if (Entity->GetCollideTerrain() != 0) {
      Entity->SetLive(-1);
    } else {
      Entity->UpdatePosFromDir();
      Entity->SetLive(Entity->GetLive() - 1);
    }
  }
}

}  // namespace

int32_t ProcessInput() {
  Entity->SetCurrent(myShipObject);
  // Without a current entity the globals keep last tick's values.
  if (const TEntity* ship = Entity->Current()) {
    shipXPos = ship->xPos;
    shipYPos = ship->yPos;
    shipZPos = ship->zPos;
  }
  realShipXPos = WrapOntoMap(shipXPos);
  realShipZPos = WrapOntoMap(shipZPos);

  Entity->SetCurrent(myCamera);
  Entity->SetLookatPosHeightFromEntity(myShipObject, CameraHeightOffset(shipYPos));

  const bool fire = game->controlKeyDown != 0;
  // SteerShip and MoveShip act on the current entity, so the ship must be current; MoveLazers
  // leaves a lazer current.
  Entity->SetCurrent(myShipObject);
  SteerShip();
  MoveShip();
  MoveLazers(fire);
  return 0;
}
