#include "tools/assetc/ArmaturePose.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace assetkit {

namespace {

constexpr double kPi = 3.14159265358979323846;

double num(const rapidjson::Value& o, const char* k, double def) {
    auto it = o.FindMember(k);
    return it != o.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : def;
}

// Value of one field of a track at time t: linear between keys (stepped when `step`),
// the first key before it, the last after it. False when no key gives the field.
bool sample(const rapidjson::Value& keys, const char* field, double t, bool step, double& out) {
    const rapidjson::Value* prev = nullptr;
    for (auto& k : keys.GetArray()) {
        if (!k.IsObject() || !k.HasMember(field) || !k[field].IsNumber()) continue;
        double kt = num(k, "t", 0);
        if (kt > t) {
            if (!prev || step) {
                out = prev ? (*prev)[field].GetDouble() : k[field].GetDouble();
                return true;
            }
            double pt = num(*prev, "t", 0);
            double f = kt > pt ? (t - pt) / (kt - pt) : 1.0;
            out = (*prev)[field].GetDouble() + ((k[field].GetDouble() - (*prev)[field].GetDouble()) * f);
            return true;
        }
        prev = &k;
    }
    if (!prev) return false;
    out = (*prev)[field].GetDouble();
    return true;
}

} // namespace

bool ArmaturePose::load(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::stringstream ss;
    ss << f.rdbuf();
    std::string text = ss.str();
    m_doc.Parse(text.c_str(), text.size());
    return !m_doc.HasParseError() && m_doc.IsObject() && m_doc.HasMember("armatures") &&
           m_doc["armatures"].IsArray();
}

const rapidjson::Value* ArmaturePose::find(const std::string& armature) const {
    if (!m_doc.IsObject() || !m_doc.HasMember("armatures")) return nullptr;
    for (auto& a : m_doc["armatures"].GetArray())
        if (a.IsObject() && a.HasMember("name") && a["name"].IsString() && armature == a["name"].GetString())
            return &a;
    return nullptr;
}

std::vector<std::string> ArmaturePose::armatureNames() const {
    std::vector<std::string> out;
    if (!m_doc.IsObject() || !m_doc.HasMember("armatures")) return out;
    for (auto& a : m_doc["armatures"].GetArray())
        if (a.IsObject() && a.HasMember("name") && a["name"].IsString()) out.push_back(a["name"].GetString());
    return out;
}

std::vector<ArmatureAnimInfo> ArmaturePose::animations(const std::string& armature) const {
    std::vector<ArmatureAnimInfo> out;
    const rapidjson::Value* a = find(armature);
    if (!a || !a->HasMember("animations") || !(*a)["animations"].IsArray()) return out;
    for (auto& an : (*a)["animations"].GetArray()) {
        if (!an.IsObject()) continue;
        ArmatureAnimInfo info;
        info.name = an.HasMember("name") && an["name"].IsString() ? an["name"].GetString() : "?";
        info.duration = num(an, "duration", 0);
        out.push_back(info);
    }
    return out;
}

std::vector<BonePose> ArmaturePose::pose(const std::string& armature, int anim, double t) const {
    std::vector<BonePose> out;
    const rapidjson::Value* a = find(armature);
    if (!a || !a->HasMember("bones") || !(*a)["bones"].IsArray()) return out;
    const rapidjson::Value* tracks = nullptr;
    if (anim >= 0 && a->HasMember("animations") && (*a)["animations"].IsArray() &&
        anim < static_cast<int>((*a)["animations"].Size())) {
        const rapidjson::Value& an = (*a)["animations"][static_cast<rapidjson::SizeType>(anim)];
        if (an.IsObject() && an.HasMember("tracks") && an["tracks"].IsObject()) tracks = &an["tracks"];
    }
    std::map<std::string, size_t> index;
    int order = 0;
    for (auto& b : (*a)["bones"].GetArray()) {
        if (!b.IsObject()) continue;
        BonePose p;
        p.name = b.HasMember("name") && b["name"].IsString() ? b["name"].GetString() : "";
        double x = num(b, "x", 0), y = num(b, "y", 0), rot = num(b, "rotation", 0);
        double sx = num(b, "scaleX", 1), sy = num(b, "scaleY", 1), op = num(b, "opacity", 255);
        double disp = num(b, "display", 0);
        const rapidjson::Value* keys = nullptr;
        if (tracks && tracks->HasMember(p.name.c_str()) && (*tracks)[p.name.c_str()].IsArray())
            keys = &(*tracks)[p.name.c_str()];
        if (keys) {
            double v;
            if (sample(*keys, "x", t, false, v)) x += v;
            if (sample(*keys, "y", t, false, v)) y += v;
            if (sample(*keys, "rotation", t, false, v)) rot += v;
            if (sample(*keys, "scaleX", t, false, v)) sx *= v;
            if (sample(*keys, "scaleY", t, false, v)) sy *= v;
            if (sample(*keys, "opacity", t, false, v)) op = v;
            if (sample(*keys, "display", t, true, v)) disp = v;
        }
        double r = rot * kPi / 180.0, cs = std::cos(r), sn = std::sin(r);
        // Local: scale, then clockwise rotation (y up), then translation.
        double la = cs * sx, lb = -sn * sx, lc = sn * sy, ld = cs * sy;
        p.a = la;
        p.b = lb;
        p.c = lc;
        p.d = ld;
        p.tx = x;
        p.ty = y;
        std::string parent = b.HasMember("parent") && b["parent"].IsString() ? b["parent"].GetString() : "";
        if (auto it = index.find(parent); !parent.empty() && it != index.end()) {
            const BonePose& q = out[it->second];
            p.a = q.a * la + q.c * lb;
            p.b = q.b * la + q.d * lb;
            p.c = q.a * lc + q.c * ld;
            p.d = q.b * lc + q.d * ld;
            p.tx = q.a * x + q.c * y + q.tx;
            p.ty = q.b * x + q.d * y + q.ty;
        }
        p.opacity = std::clamp(op / 255.0, 0.0, 1.0);
        int di = static_cast<int>(disp);
        if (b.HasMember("displays") && b["displays"].IsArray() && di >= 0 &&
            di < static_cast<int>(b["displays"].Size()) &&
            b["displays"][static_cast<rapidjson::SizeType>(di)].IsString())
            p.frame = b["displays"][static_cast<rapidjson::SizeType>(di)].GetString();
        if (b.HasMember("pivot") && b["pivot"].IsArray() && b["pivot"].Size() == 2 &&
            b["pivot"][0].IsNumber() && b["pivot"][1].IsNumber()) {
            p.pivotX = b["pivot"][0].GetDouble();
            p.pivotY = b["pivot"][1].GetDouble();
        }
        p.z = num(b, "z", 0);
        p.order = order++;
        index[p.name] = out.size();
        out.push_back(p);
    }
    std::stable_sort(out.begin(), out.end(), [](const BonePose& l, const BonePose& r) {
        return l.z != r.z ? l.z < r.z : l.order < r.order;
    });
    return out;
}

} // namespace assetkit
