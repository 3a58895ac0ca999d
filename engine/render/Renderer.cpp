/*
 * Ties a renderer's place on Renderer2D's draw list to its enabled state, and leaves again on
 * destruction.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Renderer2D.h"

namespace engine {

Renderer::~Renderer() { Renderer2D::Leave(*this); }

void Renderer::OnEnable() { Renderer2D::Join(*this); }

void Renderer::OnDisable() { Renderer2D::Leave(*this); }

ENGINE_REGISTER(Renderer) {
    t.Field("sortingLayer", &Renderer::sortingLayer).Field("sortingOrder", &Renderer::sortingOrder);
}

}  // namespace engine
