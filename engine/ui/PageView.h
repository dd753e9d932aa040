#pragma once
// Pages side by side, one shown at a time; a horizontal drag turns to the next or
// previous page. Pages take the page view's size.

#include "engine/ui/Layout.h"

#include <functional>
#include <vector>

namespace eng::ui {

enum class PageViewEventType { Turning };

class PageView : public Layout {
public:
    using EventCallback = std::function<void(PageView*, PageViewEventType)>;

    static PageView* create();
    PageView();
    ~PageView() override;

    void addPage(Layout* page);
    void insertPage(Layout* page, int index);
    const std::vector<RefPtr<Layout>>& getPages() const { return m_pages; }
    Layout* getPage(int index) const;
    int getPageCount() const { return static_cast<int>(m_pages.size()); }

    int getCurPageIndex() const { return m_current; }
    // At once, reporting nothing.
    void setCurPageIndex(int index);
    // Slides there; reports Turning when it arrives on a different page.
    void scrollToPage(int index);

    void addEventListener(EventCallback callback) { m_listener = std::move(callback); }

    bool isScrollContainer() const override { return true; }
    bool wantsDrag(Vec2 start, Vec2 now) const override;
    bool onTouchBegan(Vec2 worldPoint) override;
    void onTouchMoved(Vec2 worldPoint) override;
    void onTouchEnded(Vec2 worldPoint) override;
    void onTouchCancelled(Vec2 worldPoint) override;

    void update(float dt) override;

    // Part of the width a drag must cover to turn the page.
    static constexpr float kTurnFraction = 0.25f;
    static constexpr float kTurnTime = 0.3f;

protected:
    void onSizeChanged() override;

private:
    void layoutPages();
    float offsetOf(int index) const;
    void settle();

    Layout* m_container = nullptr; // child node holding the pages
    std::vector<RefPtr<Layout>> m_pages;
    int m_current = 0;
    int m_turnFrom = 0; // page shown when the slide began
    Vec2 m_lastTouch;
    bool m_sliding = false;
    float m_slideFrom = 0, m_slideTo = 0, m_slideElapsed = 0;
    EventCallback m_listener;
};

} // namespace eng::ui
