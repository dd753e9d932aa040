/*
 * Parses text or a whole asset into a heap-held RapidJSON document and hands out its root as a
 * view. root() goes by the valid flag, set only after a clean parse, so a missing file and a bad
 * text read alike.
 */
#include "engine/json/JsonDoc.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <rapidjson/error/en.h>

namespace eng {

JsonDoc::JsonDoc() : m_doc(std::make_unique<rapidjson::Document>()) {}
JsonDoc::~JsonDoc() = default;
// The tree stays where it is on the heap, so views taken before a move remain usable while the new
// owner lives.
JsonDoc::JsonDoc(JsonDoc&&) noexcept = default;
JsonDoc& JsonDoc::operator=(JsonDoc&&) noexcept = default;

JsonDoc JsonDoc::parse(const std::string& text, const std::string& sourceName) {
    JsonDoc d;
    // Iterative parsing: a deeply nested hostile file cannot exhaust the stack.
    d.m_doc->Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (d.m_doc->HasParseError()) {
        LogError("JSON error in '%s' at offset %zu: %s", sourceName.c_str(), d.m_doc->GetErrorOffset(),
                 rapidjson::GetParseError_En(d.m_doc->GetParseError()));
        d.m_doc->SetNull();
        return d;
    }
    d.m_valid = true;
    return d;
}

JsonDoc JsonDoc::parseFile(const std::string& assetName) {
    std::string text;
    if (!FileUtils::instance().readFile(assetName, text)) return JsonDoc();
    return parse(text, assetName);
}

JsonValue JsonDoc::root() const {
    return m_valid ? JsonValue(m_doc.get()) : JsonValue();
}

} // namespace eng
