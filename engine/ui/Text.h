#pragma once

#include <string>

#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Where text sits in its rect: the row (Upper, Middle, Lower), then the column.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A run of UTF-8 text ('\n' breaks lines) in DejaVu Sans, drawn in its rect. Text that does
// not fit spills over the rect rather than being cut.
class Text : public Graphic {
    ENGINE_TYPE(Text, engine::Graphic)
public:
    // Canvas units: the height of a line before the canvas scale.
    float fontSize = 36.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Breaks lines at word boundaries to fit the rect's width.
    bool wrap = false;
    bool bold = false;

    const std::string& text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }

    void Draw(UiDrawContext& ctx, const UiNode& node) override;

private:
    std::string _text;
};

}  // namespace engine
