/*
 * Turns a text component into one textured quad: the font size becomes output pixels, the shared
 * text cache supplies the rendered run, and alignment places it in the node's pixel rect. Runs
 * come back white, so colour and group alpha are only a tint on the quad, and a fade needs no new
 * rendering.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/TextCache.h"
#include "engine/ui/UiDrawContext.h"
#include "engine/ui/UiNode.h"

namespace engine {

ENGINE_ENUM(TextAnchor, "TextAnchor",
            {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3}, {"MiddleCenter", 4},
             {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});

void Text::Draw(UiDrawContext& ctx, const UiNode& node) {
    if (_text.empty() || _color.a <= 0.0f || !std::isfinite(fontSize)) return;
    const float pixels = fontSize * node.pixelsPerUnit.y;
    // Negated so that NaN is turned away too; anything under half a pixel would round to size 0.
    if (!(pixels >= 0.5f)) return;
    // The cache caps sizes; this only keeps the conversion to int defined.
    const int pixelSize = static_cast<int>(std::lround(std::min(pixels, 4096.0f)));
    const int anchor = std::clamp(static_cast<int>(alignment), 0, 8);
    // The values count row by row, three to a row: LowerCenter is 7, giving column 7 % 3 = 1 and
    // row 7 / 3 = 2.
    const int column = anchor % 3, row = anchor / 3;
    const UiRect& r = node.pixelRect;
    // A rect of zero width still wraps, at 1 pixel, because 0 would turn wrapping off.
    const int wrapWidth = wrap ? static_cast<int>(std::clamp(r.width, 1.0f, 16384.0f)) : 0;

    const TextureHandle texture = ctx.text.Get(ctx.backend, _text, pixelSize, bold, wrapWidth,
                                               static_cast<TextAlignH>(column));
    if (!texture) return;
    const auto w = static_cast<float>(texture.width), h = static_cast<float>(texture.height);
    const float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - w) * 0.5f : r.xMax() - w;
    const float y = row == 0 ? r.y : row == 1 ? r.y + (r.height - h) * 0.5f : r.yMax() - h;
    // Whole pixels keep glyphs sharp: the texture is drawn one texel per pixel.
    Color color = _color;
    color.a *= ctx.alpha;
    ctx.DrawQuad(texture, {std::round(x), std::round(y), w, h}, {0.0f, 0.0f, 1.0f, 1.0f}, color);
}

ENGINE_REGISTER(Text) {
    t.Field("text", &Text::_text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap)
        .Field("bold", &Text::bold)
        .Method("SetText", &Text::SetText);
}

}  // namespace engine
