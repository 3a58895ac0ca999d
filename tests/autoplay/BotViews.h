#pragma once

#include "engine/core/Math.h"
#include "tools/autoplay/BotView.h"

namespace test {

// A 16 × 9 view centred on the origin, as the endless level has it: the upper limit (and the
// rope's anchor) at 6.5, the lower limit at -6.5, heights in the view go from 0 there to 1 here.
inline tools::BotView PlayingView(engine::Vector2 position, engine::Vector2 velocity, double time) {
    tools::BotView view;
    view.phase = tools::BotView::Phase::Playing;
    view.time = time;
    view.panelPixel = engine::Vector2{640.0f, 360.0f};
    view.hasPlayer = true;
    view.position = position;
    view.velocity = velocity;
    view.hasView = true;
    view.viewCentre = {0.0f, 0.0f};
    view.limitLeft = -8.0f;
    view.limitRight = 8.0f;
    view.limitUpper = 6.5f;
    view.limitDown = -6.5f;
    view.viewSpeed = 2.5f;
    view.groundBelow = 1.0f;  // a roof under the player
    return view;
}

}  // namespace test
