/*
 * Poses and draws a character from shared armature data. init fetches the data and sizes the bone
 * states, update only advances the animation, and pose turns its current time into bone transforms
 * and frames when draw or getBone needs them. The stale flag links the two halves, so several time
 * steps between reads cost one pose.
 */
#include "engine/anim/Armature.h"

#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/ArmatureReader.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>

namespace eng {


Armature* Armature::create(const std::string& name) {
    Armature* a = createAutoreleased<Armature>();
    // A failed init still returns the armature; with m_data null, pose, getBone and draw all do
    // nothing.
    a->init(name);
    return a;
}

Armature::Armature() : m_animation(std::make_unique<ArmatureAnimation>(this)) {
    m_anchorPoint = {0.5f, 0.5f};
}

Armature::~Armature() = default;

bool Armature::init(const std::string& name) {
    m_name = name;
    m_data = ArmatureDataManager::instance().getArmatureData(name);
    if (!m_data) {
        LogError("armature '%s' is not registered", name.c_str());
        m_bones.clear();
        return false;
    }
    setContentSize(m_data->size);
    m_bones.assign(m_data->bones.size(), BoneState{});
    updatePose();
    return true;
}

const Armature::BoneState* Armature::getBone(const std::string& boneName) const {
    int i = m_data ? m_data->boneIndex(boneName) : -1;
    if (i < 0) return nullptr;
    pose();
    // Points into m_bones, so a later init invalidates it. Call again after the time advances, as
    // the values refresh only when pose runs.
    return &m_bones[i];
}

void Armature::pose() const {
    if (!m_poseStale || !m_data) return;
    m_poseStale = false;
    const ArmatureAnimationData* anim = m_animation->current();
    const float t = m_animation->getCurrentTime();
    const size_t n = m_data->bones.size();
    // Tracks by bone for this animation.
    std::vector<const ArmatureTrackData*>& track = m_track;
    track.assign(n, nullptr);
    if (anim)
        for (const ArmatureTrackData& tr : anim->tracks)
            if (tr.bone >= 0 && static_cast<size_t>(tr.bone) < n) track[tr.bone] = &tr;
    for (size_t i = 0; i < n; ++i) {
        const ArmatureBoneData& b = m_data->bones[i];
        // Starts from the rest pose. Position and rotation curves add to it, scale curves
        // multiply, and opacity and display replace: rotation 30 with a sample of 15 gives 45,
        // scale 2 with a sample of 0.5 gives 1.
        float x = b.x, y = b.y, rot = b.rotation, sx = b.scaleX, sy = b.scaleY, op = b.opacity;
        int display = b.display;
        if (const ArmatureTrackData* tr = track[i]) {
            float v;
            if (SampleArmatureCurve(tr->x, t, v)) x += v;
            if (SampleArmatureCurve(tr->y, t, v)) y += v;
            if (SampleArmatureCurve(tr->rotation, t, v)) rot += v;
            if (SampleArmatureCurve(tr->scaleX, t, v)) sx *= v;
            if (SampleArmatureCurve(tr->scaleY, t, v)) sy *= v;
            if (SampleArmatureCurve(tr->opacity, t, v)) op = std::clamp(v, 0.0f, 255.0f);
            int d;
            if (SampleArmatureSteps(tr->display, t, d)) display = d;
        }
        Affine local = Affine::scaling(sx, sy).then(Affine::rotationCW(rot)).then(Affine::translation(x, y));
        BoneState& s = m_bones[i];
        // Reads the parent's transform from this same pass, so a parent has to stand before its
        // children in the bone list.
        s.world = b.parent >= 0 ? local.then(m_bones[b.parent].world) : local;
        s.opacity = op;
        // Looked up by name again only when the display or the frame cache changed.
        const SpriteFrameCache& cache = SpriteFrameCache::instance();
        if (display != s.display || s.frameGeneration != cache.generation()) {
            // Cleared first, so a display index outside the list, such as -1, leaves the bone
            // without a picture and draw skips it.
            s.frame = nullptr;
            if (display >= 0 && display < static_cast<int>(b.displays.size()))
                s.frame = cache.getSpriteFrameByName(b.displays[display]);
            s.frameGeneration = cache.generation();
        }
        s.display = display;
    }
}

void Armature::onEnter() {
    Node::onEnter();
    // Scheduled on enter and unscheduled on exit, so time advances only between the two.
    scheduleUpdate();
}

void Armature::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void Armature::update(float dt) {
    m_animation->update(dt);
}

void Armature::draw(Renderer& renderer, const Affine& world) {
    // Tested before pose, so an invisible armature leaves its pose stale and does no bone work.
    if (!m_data || m_displayedOpacity == 0) return;
    pose();
    // Moves the origin from the content centre to the node's corner: a 200 x 100 size shifts by
    // (100, 50).
    const Affine toNode =
        Affine::translation(m_contentSize.width * 0.5f, m_contentSize.height * 0.5f).then(world);
    for (int i : m_data->drawOrder) {
        const BoneState& s = m_bones[i];
        if (!s.frame || s.opacity <= 0) continue;
        const SpriteFrame& f = *s.frame;
        const Size full = f.getOriginalSize(), sz = f.getRect().size;
        const Vec2 pivot = m_data->bones[i].pivot;
        // The picture's untrimmed rectangle has its pivot on the bone origin.
        Vec2 o = Vec2(-pivot.x * full.width, -pivot.y * full.height) + f.trimmedOrigin();
        Affine m = s.world.then(toNode);
        // Bone and node opacity multiply on a 0 to 255 scale: 128 with 128 gives 64. The clamp
        // keeps the cast in range.
        auto alpha = static_cast<uint8_t>(std::clamp(s.opacity * m_displayedOpacity / 255.0f, 0.0f, 255.0f));
        Color4B c{m_displayedColor.r, m_displayedColor.g, m_displayedColor.b, alpha};
        // Texture rows run opposite to node y: the edge at o.y takes sz.height and the opposite
        // edge takes 0.
        Vertex q[4] = {
            {m.apply({o.x, o.y}), c, f.texCoord(0, sz.height)},
            {m.apply({o.x + sz.width, o.y}), c, f.texCoord(sz.width, sz.height)},
            {m.apply({o.x + sz.width, o.y + sz.height}), c, f.texCoord(sz.width, 0)},
            {m.apply({o.x, o.y + sz.height}), c, f.texCoord(0, 0)},
        };
        renderer.drawQuad(f.getTexture(), q, m_blend);
    }
}

} // namespace eng
