#pragma once

namespace engine {

// What a full-screen ad takes from the game while it shows: its input and its sound.
// The network calls HoldGame once when such an ad opens and ReleaseGame once when it closes.
class AdHost {
public:
    virtual ~AdHost() = default;
    /// A full-screen ad opened: the game gets no input and plays no sound.
    virtual void HoldGame() = 0;
    /// It closed: input and sound go back to how they were before it opened.
    virtual void ReleaseGame() = 0;
};

}  // namespace engine
