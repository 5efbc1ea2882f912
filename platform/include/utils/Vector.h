#ifndef ANDROID_VECTOR_H
#define ANDROID_VECTOR_H

#include <cstddef>
#include <vector>

namespace android {

// An ordered list of values, copied in and out.
template <typename T>
class Vector {
public:
    size_t size() const { return mItems.size(); }
    const T& operator[](size_t index) const { return mItems[index]; }

    // Appends the value and returns its index.
    size_t add(const T& item)
    {
        mItems.push_back(item);
        return mItems.size() - 1;
    }

private:
    std::vector<T> mItems;
};

}  // namespace android

#endif
