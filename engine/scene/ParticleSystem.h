#pragma once
// Gravity-mode particle emitter read from a particle-designer plist
// (docs/formats/particle.md). The node's position is the emitter origin.
// Randomness comes from LooksRandom(), so a seeded run repeats and never touches
// the game's own random sequence.

#include "engine/base/Color.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace eng {

class PlistValue;

class ParticleSystem : public Node {
public:
    enum class PositionType {
        Free,     // particles stay where they were born when the emitter moves
        Relative, // particles move (and turn) with the emitter
        Grouped = Relative,
    };
    static constexpr float kDurationInfinity = -1;

    // nullptr (logged) when the file is missing or malformed; an emitter of an
    // unsupported type loads but emits nothing (logged).
    static ParticleSystem* create(const std::string& plistFile);
    ParticleSystem();
    bool initWithFile(const std::string& plistFile);
    bool initWithDictionary(const PlistValue& dict, const std::string& directory);

    void setPositionType(PositionType t) { m_positionType = t; }
    PositionType getPositionType() const { return m_positionType; }
    void setAutoRemoveOnFinish(bool autoRemove) { m_autoRemove = autoRemove; }
    bool isAutoRemoveOnFinish() const { return m_autoRemove; }
    void setDuration(float seconds) { m_duration = seconds; }
    float getDuration() const { return m_duration; }
    int getTotalParticles() const { return m_maxParticles; }
    void setTotalParticles(int n);
    float getEmissionRate() const { return m_emissionRate; }
    void setEmissionRate(float perSecond) { m_emissionRate = perSecond < 0 ? 0 : perSecond; }
    BlendMode getBlendMode() const { return m_blend; }
    void setBlendMode(BlendMode b) { m_blend = b; }
    Texture2D* getTexture() const { return m_texture.get(); }

    // Stops emitting; live particles finish their lives.
    void stopSystem();
    bool isActive() const { return m_active; }
    int getParticleCount() const { return static_cast<int>(m_particles.size()); }
    // Nothing emitting and nothing alive.
    bool isFinished() const { return !m_active && m_particles.empty(); }

    // Simulation step (the scheduler calls it every frame while running).
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const Affine& world) override;

    // Position of particle i: world space (Free) or the emitter's space (Relative).
    Vec2 particlePosition(int i) const;

private:
    struct Particle {
        Vec2 pos;    // from the origin below
        Vec2 origin; // emitter origin at birth (world, Free) or zero (Relative)
        Vec2 dir;
        float radialAccel, tangentialAccel;
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float life;
    };
    void emit();
    float vary(float base, float variance);

    // Emitter definition.
    int m_emitterType = 0;
    int m_maxParticles = 0;
    float m_duration = kDurationInfinity;
    float m_life = 1, m_lifeVar = 0;
    float m_angle = 90, m_angleVar = 0;
    float m_speed = 0, m_speedVar = 0;
    Vec2 m_gravity;
    float m_radialAccel = 0, m_radialAccelVar = 0, m_tangentialAccel = 0, m_tangentialAccelVar = 0;
    float m_startSize = 16, m_startSizeVar = 0, m_endSize = -1, m_endSizeVar = 0;
    Color4F m_startColor{1, 1, 1, 1}, m_startColorVar{0, 0, 0, 0}, m_endColor{1, 1, 1, 0},
        m_endColorVar{0, 0, 0, 0};
    Vec2 m_posVar;
    float m_startSpin = 0, m_startSpinVar = 0, m_endSpin = 0, m_endSpinVar = 0;
    float m_emissionRate = 0;
    BlendMode m_blend = BlendMode::Alpha;
    RefPtr<Texture2D> m_texture;

    // State.
    PositionType m_positionType = PositionType::Free;
    bool m_autoRemove = false;
    bool m_active = true;
    float m_elapsed = 0;
    float m_emitCounter = 0;
    std::vector<Particle> m_particles;
};

} // namespace eng
