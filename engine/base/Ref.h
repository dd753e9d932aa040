#pragma once
// Reference counting for every engine object, with an end-of-frame release pool.
//
// A new object starts with one reference, owned by whoever created it. create()
// style factories hand that reference to the pool (autorelease), so an object
// nobody keeps is destroyed when the frame ends. Code that calls out to a target
// keeps it alive through the call (the scheduler's and the action manager's
// entries hold it until after their pass and then hand it to the pool; touch
// dispatch retains it and autoreleases it afterwards), so a callback that removes
// its own node never destroys it under its own feet: destruction waits for the
// end of the frame.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

class Ref {
public:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // Every engine object lives in a block the block cache keeps for reuse.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    // Inline: every RefPtr copy, every child list and every pass goes through these.
    void retain() {
        assert(m_refCount > 0);
        ++m_refCount;
    }
    void release() {
        assert(m_refCount > 0);
        if (--m_refCount == 0) delete this;
    }
    // Hands one reference to the pool; it is released when the pool drains.
    Ref* autorelease();

    int getReferenceCount() const { return m_refCount; }
    // Unique per process, assigned at construction, never reused.
    uint32_t getObjectId() const { return m_objectId; }

    // Number of Ref objects alive right now (leak checks in tests).
    static int liveCount();

private:
    int m_refCount = 1;
    uint32_t m_objectId;
};

class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* obj);
    // Releases every object added since the last drain (objects released while
    // draining that autorelease themselves again go into the next round).
    void drain();
    bool contains(const Ref* obj) const;
    size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects;
    // The round being released; kept so a steady frame reuses its storage.
    std::vector<Ref*> m_draining;
    bool m_inDrain = false;
};

// Intrusive smart pointer: retains on copy, releases on destruction.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : m_ptr(p) {
        if (m_ptr) m_ptr->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.m_ptr) {}
    RefPtr(RefPtr&& o) noexcept : m_ptr(std::exchange(o.m_ptr, nullptr)) {}
    template <class U> RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() {
        if (m_ptr) m_ptr->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(m_ptr, o.m_ptr);
        return *this;
    }
    // Takes over a reference the caller already owns (no extra retain).
    static RefPtr adopt(T* p) {
        RefPtr r;
        r.m_ptr = p;
        return r;
    }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(m_ptr, o.m_ptr); }
    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    bool operator==(const RefPtr& o) const { return m_ptr == o.m_ptr; }
    bool operator==(const T* p) const { return m_ptr == p; }

private:
    T* m_ptr = nullptr;
};

// Constructs a T and adopts its first reference.
template <class T, class... Args> RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

// Constructs a T whose first reference belongs to the pool (create() idiom).
template <class T, class... Args> T* createAutoreleased(Args&&... args) {
    T* obj = new T(std::forward<Args>(args)...);
    obj->autorelease();
    return obj;
}

} // namespace eng
