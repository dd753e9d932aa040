/*
 * Clips a subtree by pushing a scissor rectangle on the renderer when the node's visit begins and
 * popping it when the visit ends. The two visit methods must run as a pair.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace eng {

ClippingNode* ClippingNode::create(DrawNode* stencil) {
    ClippingNode* c = createAutoreleased<ClippingNode>();
    c->setStencil(stencil);
    return c;
}

void ClippingNode::setStencil(DrawNode* stencil) {
    m_stencil = stencil;
}

void ClippingNode::setInverted(bool inverted) {
    if (inverted) LogError("ClippingNode: inverted stencils are not supported; clipping stays normal");
}

Rect ClippingNode::clipRectInWorld(const Affine& world) const {
    if (!m_stencil) return {};
    Affine stencilWorld = m_stencil->nodeToParentTransform().then(world);
    return stencilWorld.applyRect(m_stencil->getDrawnBounds());
}

void ClippingNode::beginVisit(Renderer& renderer, const Affine& world) {
    // Without a stencil nothing is clipped; an empty stencil lets nothing through.
    m_pushed = m_stencil != nullptr;
    if (m_pushed) renderer.pushScissor(m_stencil->isEmpty() ? Rect() : clipRectInWorld(world));
}

void ClippingNode::endVisit(Renderer& renderer, const Affine&) {
    // Tests the flag, not the stencil, so replacing the stencil during a visit cannot unbalance
    // the renderer's pushes and pops.
    if (m_pushed) renderer.popScissor();
    m_pushed = false;
}

} // namespace eng
