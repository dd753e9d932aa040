#include "engine/ui/ImageSource.h"

#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"

namespace eng::ui {

SpriteFrame* ImageSource::resolve(const std::string& ref, const std::string& context) {
    if (ref.empty()) return nullptr;
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    if (SpriteFrame* frame = cache.getSpriteFrameByName(ref)) return frame;
    if (isFileReference(ref)) {
        // A picture file becomes a frame named by its path, so it is loaded once.
        if (SpriteFrame* frame = cache.addSpriteFrameFromFile(ref, ref)) return frame;
        LogError("UI: picture file '%s' not found%s%s", ref.c_str(), context.empty() ? "" : " for ",
                 context.c_str());
        return nullptr;
    }
    LogError("UI: sprite frame '%s' not found%s%s", ref.c_str(), context.empty() ? "" : " for ",
             context.c_str());
    return nullptr;
}

} // namespace eng::ui
