#pragma once
// A parsed JSON text. A text that does not parse gives an invalid document (with
// the source name and byte offset logged), never a crash; its root() is invalid
// and every read from it yields the defaults.

#include "engine/json/JsonValue.h"

#include <memory>
#include <string>

namespace eng {

class JsonDoc {
public:
    JsonDoc();
    ~JsonDoc();
    JsonDoc(JsonDoc&&) noexcept;
    JsonDoc& operator=(JsonDoc&&) noexcept;
    JsonDoc(const JsonDoc&) = delete;
    JsonDoc& operator=(const JsonDoc&) = delete;

    // sourceName only labels error messages.
    static JsonDoc parse(const std::string& text, const std::string& sourceName = "<text>");
    // Reads an asset through FileUtils; a missing file logs and gives an invalid doc.
    static JsonDoc parseFile(const std::string& assetName);

    bool isValid() const { return m_valid; }
    JsonValue root() const;

private:
    std::unique_ptr<rapidjson::Document> m_doc;
    bool m_valid = false;
};

} // namespace eng
