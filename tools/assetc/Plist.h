#pragma once
// The XML property-list subset our atlases and particle files use: dict, array, string,
// integer, real, true, false. Reading is bounded and never throws.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace assetkit {

class PlistValue {
public:
    enum class Type { None, Dict, Array, String, Integer, Real, Bool };

    Type type = Type::None;
    std::string text; // string contents, or the number's text
    double number = 0;
    bool boolean = false;
    std::vector<std::pair<std::string, PlistValue>> dict; // file order
    std::vector<PlistValue> array;

    const PlistValue* find(const std::string& key) const;
    bool isNumber() const { return type == Type::Integer || type == Type::Real; }
};

class Plist {
public:
    // Parses a whole document; on failure returns false and sets error to a short reason.
    static bool parse(const std::string& xml, PlistValue& root, std::string& error);
    static bool parseFile(const std::string& path, PlistValue& root, std::string& error);
    static std::string escape(const std::string& s);

    // "{a,b}" -> two numbers; "{{x,y},{w,h}}" -> four. False when malformed.
    static bool parsePair(const std::string& s, double& a, double& b);
    static bool parseRect(const std::string& s, double& x, double& y, double& w, double& h);
};

} // namespace assetkit
