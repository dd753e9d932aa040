/*
 * Holds sprites of one texture and walks their whole subtree itself, drawing each accepted node in
 * order. accepts() is the single test for membership. It runs when a direct child is added and
 * again for each node during the walk, because a sprite can change its frame later and deeper
 * descendants did not pass through this node's addChildNode(). Rejected nodes go to refuse(),
 * which remembers their ids so that each is logged once.
 */
#include "engine/scene/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"

#include <memory>
#include <vector>

namespace eng {

SpriteBatchNode* SpriteBatchNode::create(const std::string& textureName, int capacity) {
    Texture2D* tex = TextureCache::instance().addImage(textureName);
    if (!tex) {
        LogError("sprite batch: texture '%s' missing", textureName.c_str());
        return nullptr;
    }
    return createWithTexture(tex, capacity);
}

// The capacity has no effect, as the child list is not sized from it.
SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, int /*capacity*/) {
    if (!texture) return nullptr;
    return createAutoreleased<SpriteBatchNode>(texture);
}

SpriteBatchNode::SpriteBatchNode(Texture2D* texture) : m_texture(texture) {}

bool SpriteBatchNode::accepts(const Node* child) const {
    auto* s = dynamic_cast<const Sprite*>(child);
    // The cast yields null for a null child or another node type, and both are rejected. A sprite
    // without a frame has a null texture, so it does not match a batch that has one.
    return s && s->getTexture() == m_texture.get();
}

void SpriteBatchNode::refuse(const Node* child) {
    // insert() reports false for an id already in the set, which stops a node refused on every
    // frame from logging each time.
    if (!m_refused.insert(child->getObjectId()).second) return;
    auto* s = dynamic_cast<const Sprite*>(child);
    LogError("sprite batch '%s': child %u %s; kept out of the batch",
             m_texture ? m_texture->getPath().c_str() : "", child->getObjectId(),
             s ? "uses another texture" : "is not a sprite");
}

bool SpriteBatchNode::addSprite(Sprite* sprite, int zOrder, int tag) {
    if (!sprite) return false;
    if (!accepts(sprite)) {
        refuse(sprite);
        return false;
    }
    addChild(sprite, zOrder, tag);
    // The parent is checked afterwards so that the result reflects whether the sprite really ended
    // up here.
    return sprite->getParent() == this;
}

void SpriteBatchNode::addChildNode(Node* child, int zOrder, std::optional<int> tag) {
    if (child && !accepts(child)) {
        refuse(child);
        return;
    }
    Node::addChildNode(child, zOrder, tag);
}

namespace {
// Each level of the recursion needs its own list, since a parent is still iterating over its
// children while they fill lists of their own.
size_t s_nDepth = 0; // how deep the sprite walk is
} // namespace

std::vector<Node*>& SpriteBatchNode::DrawList(size_t depth) {
    // One list per depth, kept between frames: no allocation once warm.
    static std::vector<std::unique_ptr<std::vector<Node*>>> s_lists;
    // The lists sit behind unique_ptr so that growing the outer vector does not move them;
    // references held by shallower levels stay valid.
    while (s_lists.size() <= depth)
        s_lists.push_back(std::make_unique<std::vector<Node*>>());
    return *s_lists[depth];
}

void SpriteBatchNode::visitSprite(Node* node, Renderer& renderer, const Affine& parentWorld) {
    // Returning here also skips everything below the refused node.
    if (!accepts(node)) {
        refuse(node);
        return;
    }
    if (!node->isVisible()) return;
    Affine world = node->nodeToParentTransform().then(parentWorld);
    // Each increment needs its matching decrement at the end, so early returns belong above this
    // line.
    std::vector<Node*>& children = DrawList(s_nDepth++);
    node->childrenInDrawOrder(children);
    size_t i = 0;
    // Children with negative z are drawn behind their parent. For z values -1, 0 and 2, the first
    // is drawn, then the node itself, then the other two; this relies on the list being in draw
    // order.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i)
        visitSprite(children[i], renderer, world);
    node->draw(renderer, world);
    for (; i < children.size(); ++i)
        visitSprite(children[i], renderer, world);
    --s_nDepth;
}

void SpriteBatchNode::visit(Renderer& renderer, const Affine& parentWorld) {
    if (!isVisible()) return;
    Affine world = nodeToParentTransform().then(parentWorld);
    // Sprite draws only emit vertices (they cannot change the tree), so plain
    // pointers in drawing order do for the walk.
    std::vector<Node*>& children = DrawList(s_nDepth++);
    childrenInDrawOrder(children);
    for (Node* child : children)
        visitSprite(child, renderer, world);
    --s_nDepth;
}

} // namespace eng
