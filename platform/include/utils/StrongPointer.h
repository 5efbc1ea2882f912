/*
 * sp calls incStrong on its pointee whenever it starts pointing at a non-null object, and
 * decStrong when it stops, so the object lives while any sp holds it. Every assignment and clear()
 * builds a temporary sp and swaps with it. The new reference is taken before the old one is
 * dropped, and the temporary's destructor releases the old pointee. Moves hand the pointer over
 * without touching the count.
 */
#ifndef ANDROID_STRONG_POINTER_H
#define ANDROID_STRONG_POINTER_H

#include <cstddef>
#include <utility>

namespace android {

// A strong reference: holds one count of a RefBase object for as long as it
// points at it.
template <typename T>
class sp {
public:
    sp() : m_ptr(nullptr) {}
    sp(std::nullptr_t) : m_ptr(nullptr) {}
    sp(T* other) : m_ptr(other) { acquire(); }
    sp(const sp<T>& other) : m_ptr(other.m_ptr) { acquire(); }
    // The source is left null, so its destructor releases nothing and the count stays as it was.
    sp(sp<T>&& other) noexcept : m_ptr(other.m_ptr) { other.m_ptr = nullptr; }
    template <typename U>
    sp(U* other) : m_ptr(other) { acquire(); }
    template <typename U>
    sp(const sp<U>& other) : m_ptr(other.get()) { acquire(); }
    ~sp() { release(); }

    // Taking the new reference before the old one goes keeps self-assignment from freeing the
    // object. With a count of 1, releasing first would delete it.
    sp& operator=(const sp<T>& other)
    {
        sp<T> copy(other);
        swap(copy);
        return *this;
    }
    sp& operator=(sp<T>&& other) noexcept
    {
        sp<T> moved(std::move(other));
        swap(moved);
        return *this;
    }
    sp& operator=(T* other)
    {
        sp<T> copy(other);
        swap(copy);
        return *this;
    }
    template <typename U>
    sp& operator=(const sp<U>& other)
    {
        sp<T> copy(other);
        swap(copy);
        return *this;
    }

    void clear()
    {
        sp<T> empty;
        swap(empty);
    }

    T& operator*() const { return *m_ptr; }
    T* operator->() const { return m_ptr; }
    T* get() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

    bool operator==(const sp<T>& other) const { return m_ptr == other.m_ptr; }
    bool operator!=(const sp<T>& other) const { return m_ptr != other.m_ptr; }
    bool operator==(const T* other) const { return m_ptr == other; }
    bool operator!=(const T* other) const { return m_ptr != other; }
    bool operator==(std::nullptr_t) const { return m_ptr == nullptr; }
    bool operator!=(std::nullptr_t) const { return m_ptr != nullptr; }

private:
    void acquire()
    {
        if (m_ptr)
            m_ptr->incStrong(this);
    }
    void release()
    {
        if (m_ptr)
            m_ptr->decStrong(this);
        m_ptr = nullptr;
    }
    void swap(sp<T>& other) noexcept { std::swap(m_ptr, other.m_ptr); }

    T* m_ptr;
};

}  // namespace android

#endif
