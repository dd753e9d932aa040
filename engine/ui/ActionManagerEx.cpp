/*
 * Plays named animations on the most recently registered layout of a file. Layouts sit in m_files
 * under the bare file name, newest last, each with its root, its shared animations and the actions
 * started on it. Playing looks up the layout, the animation and the track widgets in that order,
 * stops an earlier run of the same name, then hands a new action to the root. Roots are not owned,
 * so forgetRoot has to run before a registered root is gone.
 */
#include "engine/ui/ActionManagerEx.h"

#include "engine/base/Log.h"
#include "engine/ui/LayoutAnimationAction.h"
#include "engine/ui/Widget.h"

#include <algorithm>

namespace eng::ui {

namespace {

// First widget of that name in file order (pre-order, children in the order they were added).
Widget* findByName(Node* node, const std::string& name) {
    auto* w = dynamic_cast<Widget*>(node);
    if (w && w->getName() == name) return w;
    std::vector<Node*> children;
    for (const auto& c : node->getChildren())
        children.push_back(c.get());
    // The copy is sorted, so the node's own child list stays untouched. With duplicate names the
    // result follows arrival, whatever order getChildren returns.
    std::stable_sort(children.begin(), children.end(),
                     [](Node* a, Node* b) { return a->getOrderOfArrival() < b->getOrderOfArrival(); });
    for (Node* c : children)
        if (Widget* hit = findByName(c, name)) return hit;
    return nullptr;
}

} // namespace

ActionManagerEx* ActionManagerEx::getInstance() {
    static ActionManagerEx instance;
    return &instance;
}

std::string ActionManagerEx::baseName(const std::string& fileName) {
    // "ui/kaishi.ExportJson" gives "kaishi.ExportJson", so files of the same name in different
    // folders share one list.
    size_t slash = fileName.find_last_of('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

void ActionManagerEx::registerLayout(
    const std::string& fileName, Widget* root,
    std::shared_ptr<const std::vector<std::shared_ptr<const LayoutAnimation>>> animations) {
    if (!root) return;
    root->markLayoutRoot();
    Instance inst;
    inst.root = root;
    inst.animations = std::move(animations);
    m_files[baseName(fileName)].push_back(std::move(inst));
}

void ActionManagerEx::forgetRoot(Widget* root) {
    for (auto it = m_files.begin(); it != m_files.end();) {
        auto& list = it->second;
        list.erase(
            std::remove_if(list.begin(), list.end(), [&](const Instance& i) { return i.root == root; }),
            list.end());
        // Taking the iterator that erase returns keeps the walk valid when a file loses its last
        // instance.
        it = list.empty() ? m_files.erase(it) : std::next(it);
    }
}

// The result points into a vector, so a later registerLayout or forgetRoot can invalidate it;
// don't hold it across either.
ActionManagerEx::Instance* ActionManagerEx::latest(const std::string& fileName) {
    auto it = m_files.find(baseName(fileName));
    if (it == m_files.end() || it->second.empty()) return nullptr;
    return &it->second.back();
}

const ActionManagerEx::Instance* ActionManagerEx::latest(const std::string& fileName) const {
    auto it = m_files.find(baseName(fileName));
    if (it == m_files.end() || it->second.empty()) return nullptr;
    return &it->second.back();
}

ActionManagerEx::Instance* ActionManagerEx::find(const std::string& fileName, const Widget* root) {
    auto it = m_files.find(baseName(fileName));
    if (it == m_files.end()) return nullptr;
    for (auto& inst : it->second)
        if (inst.root == root) return &inst;
    return nullptr;
}

LayoutAnimationAction* ActionManagerEx::playActionByName(const std::string& fileName,
                                                         const std::string& animationName,
                                                         std::function<void()> onComplete) {
    Instance* inst = latest(fileName);
    if (!inst) {
        LogError("UI: no layout '%s' is loaded to play '%s'", fileName.c_str(), animationName.c_str());
        return nullptr;
    }
    // The search doesn't stop at a match: if two animations share the name, the last one is
    // played.
    std::shared_ptr<const LayoutAnimation> anim;
    for (const auto& a : *inst->animations)
        if (a->name() == animationName) anim = a;
    if (!anim) {
        LogError("UI: layout '%s' has no animation '%s'", fileName.c_str(), animationName.c_str());
        return nullptr;
    }
    stopActionByName(fileName, animationName);
    Widget* root = inst->root;
    std::vector<LayoutAnimationAction::Target> targets;
    for (const AnimTrack& track : anim->tracks()) {
        Widget* w = findByName(root, track.widgetName);
        if (!w)
            LogError("UI: animation '%s' of '%s' names no widget '%s'", animationName.c_str(),
                     fileName.c_str(), track.widgetName.c_str());
        // Each track gets a target, so targets keep the order and length of the tracks: the root
        // becomes {nullptr, true}, a missing widget {nullptr, false}.
        if (w == root)
            targets.push_back({nullptr, true});
        else
            targets.push_back({w, false});
    }

    std::string file = baseName(fileName);
    // Captures file and root rather than inst, which may have moved or gone by the time the
    // animation ends. find matches that exact root, since a newer instance may be the latest by
    // then.
    auto finished = [this, root, file, animationName, done = std::move(onComplete)]() {
        // Drop the bookkeeping first: the callback may play the same animation again.
        if (Instance* i = find(file, root)) i->running.erase(animationName);
        if (done) done();
    };
    LayoutAnimationAction* action =
        LayoutAnimationAction::create(anim, root, std::move(targets), std::move(finished));
    inst->running[animationName] = action;
    // Time-0 values at once, so nothing shows its layout pose for a frame.
    action->applyAt(0);
    root->runAction(action);
    return action;
}

void ActionManagerEx::stopActionByName(const std::string& fileName, const std::string& animationName) {
    Instance* inst = latest(fileName);
    if (!inst) return;
    auto it = inst->running.find(animationName);
    if (it == inst->running.end()) return;
    // Erasing the map entry drops its reference, so this one keeps the action alive until
    // stopAction has returned.
    RefPtr<LayoutAnimationAction> action = it->second;
    inst->running.erase(it);
    inst->root->stopAction(action.get());
}

bool ActionManagerEx::isPlaying(const std::string& fileName, const std::string& animationName) const {
    const Instance* inst = latest(fileName);
    if (!inst) return false;
    auto it = inst->running.find(animationName);
    // Being listed is not enough: an action that is done no longer counts as playing.
    return it != inst->running.end() && !it->second->isDone();
}

} // namespace eng::ui
