/*
 * Loads a particle emitter from a plist, then simulates it and draws its particles as textured
 * quads. The scheduled update turns elapsed time into births through emit, then moves or removes
 * the live particles; draw only reads the resulting list. Random choices are made at birth and
 * stored as per-second changes, so the later steps are plain arithmetic. Scheduling follows
 * onEnter and onExit, and the particle list survives leaving the scene.
 */
#include "engine/scene/ParticleSystem.h"

#include "engine/base/Log.h"
#include "engine/base/Random31.h"
#include "engine/render/AssetPath.h"
#include "engine/render/Plist.h"
#include "engine/render/Renderer.h"
#include "engine/scene/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr int kMaxParticlesCap = 10000;

// NaN (a huge colour change over a tiny life can make one) reads as 0.
float unit(float v) {
    // The comparison comes first because it is false for NaN, which std::min would pass through.
    // 1.7 gives 1 and -0.2 gives 0.
    return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
}

Color4F clampColor(Color4F c) {
    return {unit(c.r), unit(c.g), unit(c.b), unit(c.a)};
}

// Pairs not matched here fall back to Alpha, among them 770 with 771, the defaults
// initWithDictionary supplies.
BlendMode blendFrom(int src, int dst) {
    if (dst == 1 && (src == 770 || src == 1)) return BlendMode::Additive;
    if (src == 1 && dst == 0) return BlendMode::None;
    return BlendMode::Alpha;
}
} // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* p = new ParticleSystem();
    // The object is not in the autorelease pool yet, so a failed load can delete it directly.
    if (!p->initWithFile(plistFile)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

ParticleSystem::ParticleSystem() {
    m_anchorPoint = {0, 0};
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    std::string text;
    if (!ReadAssetText(plistFile, text)) return false;
    PlistValue root;
    std::string err;
    if (!PlistValue::parse(text, root, err) || !root.isDict()) {
        LogError("particle file '%s' is malformed: %s", plistFile.c_str(), err.c_str());
        return false;
    }
    return initWithDictionary(root, DirectoryOf(plistFile));
}

// maxParticles and textureFileName are required; other missing keys take the defaults given here.
// A false return can leave the members partly filled, so create discards the object.
bool ParticleSystem::initWithDictionary(const PlistValue& d, const std::string& directory) {
    m_emitterType = d.getInt("emitterType", 0);
    int maxParticles = d.getInt("maxParticles", 0);
    if (maxParticles <= 0) {
        LogError("particle emitter: maxParticles must be above 0 (got %d)", maxParticles);
        return false;
    }
    setTotalParticles(maxParticles);
    m_duration = d.getFloat("duration", kDurationInfinity);
    m_life = d.getFloat("particleLifespan", 1);
    m_lifeVar = d.getFloat("particleLifespanVariance", 0);
    m_angle = d.getFloat("angle", 90);
    m_angleVar = d.getFloat("angleVariance", 0);
    m_speed = d.getFloat("speed", 0);
    m_speedVar = d.getFloat("speedVariance", 0);
    m_gravity = {d.getFloat("gravityx", 0), d.getFloat("gravityy", 0)};
    m_radialAccel = d.getFloat("radialAcceleration", 0);
    m_radialAccelVar = d.getFloat("radialAccelVariance", 0);
    m_tangentialAccel = d.getFloat("tangentialAcceleration", 0);
    m_tangentialAccelVar = d.getFloat("tangentialAccelVariance", 0);
    m_startSize = d.getFloat("startParticleSize", 16);
    m_startSizeVar = d.getFloat("startParticleSizeVariance", 0);
    m_endSize = d.getFloat("finishParticleSize", -1);
    m_endSizeVar = d.getFloat("finishParticleSizeVariance", 0);
    auto color = [&](const char* prefix, Color4F def) {
        std::string p(prefix);
        return Color4F{d.getFloat(p + "Red", def.r), d.getFloat(p + "Green", def.g),
                       d.getFloat(p + "Blue", def.b), d.getFloat(p + "Alpha", def.a)};
    };
    m_startColor = color("startColor", {1, 1, 1, 1});
    m_startColorVar = color("startColorVariance", {0, 0, 0, 0});
    m_endColor = color("finishColor", {1, 1, 1, 0});
    m_endColorVar = color("finishColorVariance", {0, 0, 0, 0});
    m_posVar = {d.getFloat("sourcePositionVariancex", 0), d.getFloat("sourcePositionVariancey", 0)};
    m_startSpin = d.getFloat("rotationStart", 0);
    m_startSpinVar = d.getFloat("rotationStartVariance", 0);
    m_endSpin = d.getFloat("rotationEnd", 0);
    m_endSpinVar = d.getFloat("rotationEndVariance", 0);
    m_blend = blendFrom(d.getInt("blendFuncSource", 770), d.getInt("blendFuncDestination", 771));
    // Fills the system in about one lifespan: 200 particles living 2 seconds give 100 births per
    // second. It uses the capped count, so setTotalParticles must run first; calling that later
    // leaves the rate unchanged.
    m_emissionRate = m_life > 0 ? m_maxParticles / m_life : 0;

    std::string tex = d.getString("textureFileName");
    if (tex.empty()) {
        LogError("particle emitter: no textureFileName");
        return false;
    }
    m_texture = TextureCache::instance().addImage(directory + tex);
    if (!m_texture) return false;
    // Still a successful load. With no particles the emitter already counts as finished, so
    // auto-remove takes it away at its first update.
    if (m_emitterType != 0) {
        LogError("particle emitter: type %d is not supported; it emits nothing", m_emitterType);
        m_active = false;
    }
    return true;
}

// Lowering the limit kills nothing: update holds back births until the live count falls below it.
void ParticleSystem::setTotalParticles(int n) {
    if (n > kMaxParticlesCap) LogError("particle emitter: %d particles capped at %d", n, kMaxParticlesCap);
    m_maxParticles = std::clamp(n, 0, kMaxParticlesCap);
    m_particles.reserve(m_maxParticles);
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::stopSystem() {
    m_active = false;
    m_elapsed = m_duration;
    m_emitCounter = 0;
}

// A draw of 0.75 becomes 0.5, so base 10 with variance 4 gives 12. Zero variance consumes no
// random number, so changing a variance to or from zero shifts the later draws of a seeded run.
float ParticleSystem::vary(float base, float variance) {
    if (variance == 0) return base;
    return base + variance * (LooksRandom().uniformf() * 2.0f - 1.0f);
}

// The order of the vary calls decides which random number each property gets; reordering them
// changes how a seeded run looks.
void ParticleSystem::emit() {
    Particle p{};
    p.life = vary(m_life, m_lifeVar);
    // The negated test also rejects NaN and protects the divisions by life below. The caller still
    // spends the birth, so its loop ends.
    if (!(p.life > 0)) return; // a life of zero or less is never born
    p.pos = {vary(0, m_posVar.x), vary(0, m_posVar.y)};
    if (m_positionType == PositionType::Free) p.origin = nodeToWorldTransform().apply({0, 0});
    float angle = degToRad(vary(m_angle, m_angleVar));
    float speed = vary(m_speed, m_speedVar);
    p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
    p.radialAccel = vary(m_radialAccel, m_radialAccelVar);
    p.tangentialAccel = vary(m_tangentialAccel, m_tangentialAccelVar);
    Color4F start =
        clampColor({vary(m_startColor.r, m_startColorVar.r), vary(m_startColor.g, m_startColorVar.g),
                    vary(m_startColor.b, m_startColorVar.b), vary(m_startColor.a, m_startColorVar.a)});
    Color4F end = clampColor({vary(m_endColor.r, m_endColorVar.r), vary(m_endColor.g, m_endColorVar.g),
                              vary(m_endColor.b, m_endColorVar.b), vary(m_endColor.a, m_endColorVar.a)});
    p.color = start;
    // Change per second: alpha going from 1 to 0 over 2 seconds gives -0.5. Both ends are clamped
    // beforehand, so the fade spans displayable values.
    p.deltaColor = {(end.r - start.r) / p.life, (end.g - start.g) / p.life, (end.b - start.b) / p.life,
                    (end.a - start.a) / p.life};
    float startSize = std::max(0.0f, vary(m_startSize, m_startSizeVar));
    p.size = startSize;
    // Exactly -1 means the particle keeps its birth size.
    if (m_endSize == -1) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, vary(m_endSize, m_endSizeVar));
        p.deltaSize = (endSize - startSize) / p.life;
    }
    float startSpin = vary(m_startSpin, m_startSpinVar), endSpin = vary(m_endSpin, m_endSpinVar);
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / p.life;
    m_particles.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (m_active && m_emissionRate > 0) {
        // Fractions carry over: 100 per second at 0.016 s adds 1.6, so one is born and 0.6 waits.
        m_emitCounter += dt * m_emissionRate;
        while (m_emitCounter >= 1.0f && static_cast<int>(m_particles.size()) < m_maxParticles) {
            emit();
            m_emitCounter -= 1.0f;
        }
        // A full system does not save up births for later.
        if (static_cast<int>(m_particles.size()) >= m_maxParticles)
            m_emitCounter = std::min(m_emitCounter, 1.0f);
        m_elapsed += dt;
        // Checked after the births, so the step that reaches the duration still emits.
        if (m_duration != kDurationInfinity && m_elapsed >= m_duration) stopSystem();
    }

    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.life -= dt;
        if (p.life <= 0) {
            // The last particle fills the gap, which makes removal cheap but changes the drawing
            // order. The index stays put so the moved particle is processed too.
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        // Radial direction is measured from the birth origin, not from where a Free emitter is
        // now. The tangent is that direction turned a quarter counter-clockwise: (1, 0) gives (0,
        // 1).
        Vec2 n = p.pos.normalized();
        Vec2 t(-n.y, n.x);
        Vec2 a = m_gravity + n * p.radialAccel + t * p.tangentialAccel;
        // Velocity changes before position: from rest, acceleration -100 over 0.1 s gives speed
        // -10 and a move of -1.
        p.dir += a * dt;
        p.pos += p.dir * dt;
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Kept last, so the step touches no members once the node has left its parent.
    if (m_autoRemove && isFinished() && getParent()) removeFromParent(true);
}

// An index out of range gives a default Vec2. Indices are not stable across updates, since a death
// moves the last particle.
Vec2 ParticleSystem::particlePosition(int i) const {
    if (i < 0 || i >= getParticleCount()) return {};
    const Particle& p = m_particles[i];
    return p.origin + p.pos;
}

void ParticleSystem::draw(Renderer& renderer, const Affine& world) {
    if (!m_texture || m_particles.empty()) return;
    // Particle size is the width; a 64 by 32 texture at size 20 draws 20 by 10.
    const float aspect = m_texture->getPixelsWide() > 0
                             ? static_cast<float>(m_texture->getPixelsHigh()) / m_texture->getPixelsWide()
                             : 1.0f;
    const bool free = m_positionType == PositionType::Free;
    // Length of the transformed x axis, so rotation does not affect it. Free particles take the
    // node's scale this way, but not its rotation.
    const float worldScale = Vec2(world.a, world.b).length();
    const float opacity = m_displayedOpacity / 255.0f;
    for (const Particle& p : m_particles) {
        Vec2 center;
        Affine spin;
        float half = p.size * 0.5f, halfH = half * aspect;
        if (free) {
            center = p.origin + p.pos;
            half *= worldScale;
            halfH *= worldScale;
            // The centre is already in world space, so applying world here would move the particle
            // twice.
            spin = Affine::rotationCW(p.rotation).then(Affine::translation(center.x, center.y));
        } else {
            // Spins about the particle's own centre first, then places it in the emitter, then in
            // the world.
            spin = Affine::rotationCW(p.rotation).then(Affine::translation(p.pos.x, p.pos.y)).then(world);
        }
        // The stepped colour can overshoot 0..1, so it is clamped before opacity and the byte
        // conversion.
        Color4F c = clampColor(p.color);
        c.a *= opacity;
        Color4B col = c.toBytes();
        // Corners run counter-clockwise from bottom left, with v falling as y rises.
        Vertex q[4] = {
            {spin.apply({-half, -halfH}), col, {0, 1}},
            {spin.apply({half, -halfH}), col, {1, 1}},
            {spin.apply({half, halfH}), col, {1, 0}},
            {spin.apply({-half, halfH}), col, {0, 0}},
        };
        renderer.drawQuad(m_texture.get(), q, m_blend);
    }
}

} // namespace eng
