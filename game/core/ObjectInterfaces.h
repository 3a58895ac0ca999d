#pragma once

namespace game {

// Puts an object of a map segment back as the segment first placed it.
class IResetObject {
public:
    virtual ~IResetObject() = default;
    virtual void ResetObject() = 0;
};

// Wakes an object that waits for the player (a checkpoint calls it).
class IObjectActivited {
public:
    virtual ~IObjectActivited() = default;
    virtual void ActivitedObject() = 0;
};

// Asks the object to lose health; the receiver decides whether it can be hurt now.
class ITakeDamage {
public:
    virtual ~ITakeDamage() = default;
    virtual void TakeDamage(int damage) = 0;
};

}  // namespace game
