#pragma once
// A layer of sprites that all show frames of one texture, drawn as one batch.
// A child of another texture (or not a sprite) is refused by every addChild,
// logged once; a child that switches to another texture later is not drawn. So
// the batch stays one draw call.

#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <set>
#include <string>

namespace eng {

class Sprite;

class SpriteBatchNode : public Node {
public:
    // The texture by name (".pvr.ccz" names resolve to the atlas PNG); nullptr
    // (logged) when it cannot be loaded.
    static SpriteBatchNode* create(const std::string& textureName, int capacity = 29);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, int capacity = 29);
    explicit SpriteBatchNode(Texture2D* texture);

    Texture2D* getTexture() const { return m_texture.get(); }
    // True when a sprite may live in this batch.
    bool accepts(const Node* child) const;
    // Adds the child if it is accepted; logs and refuses otherwise.
    bool addSprite(Sprite* sprite, int zOrder = 0, int tag = kNodeTagInvalid);

    void visit(Renderer& renderer, const Affine& parentWorld) override;

protected:
    void addChildNode(Node* child, int zOrder, std::optional<int> tag) override;

private:
    void visitSprite(Node* node, Renderer& renderer, const Affine& parentWorld);
    static std::vector<Node*>& DrawList(size_t depth);
    void refuse(const Node* child);

    RefPtr<Texture2D> m_texture;
    std::set<uint32_t> m_refused;
};

} // namespace eng
