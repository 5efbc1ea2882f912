#include <leds/led_tree.h>

#include <host/temp_dir.h>

namespace sim {

namespace {

const char kernel_leds[] = "/sys/class/leds";

const LedSlot file_slots[] = {&led_desc::brightness, &led_desc::blink, &led_desc::color,
                              &led_desc::period};

std::string parent_of(const std::string& path)
{
    // With no '/', rfind gives npos, and substr(0, npos) returns the whole path.
    return path.substr(0, path.rfind('/'));
}

// A last line without a line feed (a write cut short) is kept.
std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

LedTree::LedTree(std::string root, led_desc* table) : mRoot(std::move(root)), mTable(table)
{
    for (int row = 0; row < LED_COUNT; ++row) {
        for (LedSlot slot : file_slots) {
            const char* kernel_path = (mTable[row].*slot).path;
            if (!kernel_path)
                continue;
            std::string local = kernel_path;
            // sizeof counts the terminating NUL, hence the - 1. For example,
            // /sys/class/leds/amber/brightness becomes root + /amber/brightness, while a path
            // without that prefix is appended to the root whole.
            if (local.compare(0, sizeof(kernel_leds) - 1, kernel_leds) == 0)
                local.erase(0, sizeof(kernel_leds) - 1);
            local = mRoot + local;
            host::make_dirs(parent_of(local));
            host::write_file(local, "");
            (mTable[row].*slot).path = keep(local);
        }
    }
}

const char* LedTree::keep(const std::string& path)
{
    mPaths.push_back(path);
    // A deque keeps its existing elements in place on push_back, so pointers handed out earlier
    // stay valid.
    return mPaths.back().c_str();
}

std::string LedTree::file(int row, LedSlot slot) const
{
    const char* path = (mTable[row].*slot).path;
    return path ? path : "";
}

void LedTree::point(int row, LedSlot slot, const std::string& path)
{
    (mTable[row].*slot).path = keep(path);
}

std::string LedTree::contents(int row, LedSlot slot) const
{
    return host::read_file(file(row, slot));
}

std::vector<std::string> LedTree::writes(int row, LedSlot slot) const
{
    return split_lines(contents(row, slot));
}

std::string LedTree::last(int row, LedSlot slot) const
{
    std::vector<std::string> lines = writes(row, slot);
    return lines.empty() ? std::string() : lines.back();
}

const char* led_name(int row)
{
    static const char* const names[LED_COUNT] = {"trackball", "buttons", "amber", "green",
                                                 "blue",      "red",     "screen", "keyboard"};
    return row >= 0 && row < LED_COUNT ? names[row] : "?";
}

}  // namespace sim
