#pragma once
// Text from a character strip: a texture of fixed-size cells, cell k showing the
// character startChar + k, cells left to right then top to bottom (digit strips).

#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <string>

namespace eng {

class LabelAtlas : public Node {
public:
    // nullptr (logged) when the strip cannot be loaded or the cell size is not positive.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                              int itemHeight, int startChar);
    LabelAtlas(Texture2D* texture, int itemWidth, int itemHeight, int startChar);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    Texture2D* getTexture() const { return m_texture.get(); }

    void draw(Renderer& renderer, const Affine& world) override;

private:
    RefPtr<Texture2D> m_texture;
    int m_itemW, m_itemH, m_start;
    std::string m_text;
};

} // namespace eng
