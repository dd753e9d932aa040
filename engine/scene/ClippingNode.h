#pragma once
// Shows its children only inside its stencil. The stencil is a DrawNode whose
// drawing is a rectangle; it is applied as a scissor: the bounding box of the
// stencil's drawing in window pixels (a rotated stencil clips to its bounds).

#include "engine/scene/DrawNode.h"
#include "engine/scene/Node.h"

namespace eng {

class ClippingNode : public Node {
public:
    static ClippingNode* create(DrawNode* stencil = nullptr);

    // The stencil is placed in this node's space (it is not a child and is not drawn).
    void setStencil(DrawNode* stencil);
    DrawNode* getStencil() const { return m_stencil.get(); }
    // Only the normal sense is possible with a scissor; inverted is logged and ignored.
    void setInverted(bool inverted);
    bool isInverted() const { return false; }
    void setAlphaThreshold(float) {}

    // The clip rectangle in design points for a given world transform of this node.
    Rect clipRectInWorld(const Affine& world) const;

protected:
    void beginVisit(Renderer& renderer, const Affine& world) override;
    void endVisit(Renderer& renderer, const Affine& world) override;

private:
    RefPtr<DrawNode> m_stencil;
    bool m_pushed = false;
};

} // namespace eng
