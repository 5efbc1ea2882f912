/*
 * Finds the shared object whose loaded segments contain an address by walking every object the
 * dynamic linker has mapped. An object's span runs from its lowest PT_LOAD start to its highest
 * segment end, gaps included.
 */
#include <support/loaded_object.h>

#include <link.h>

namespace support {

namespace {

struct search {
    uintptr_t address;
    LoadedObject found;
};

int find_object(dl_phdr_info* info, size_t, void* data)
{
    auto* wanted = static_cast<search*>(data);
    // Starts inverted so the first load segment sets both ends. An object with no PT_LOAD keeps
    // low above high and holds no address.
    LoadedObject object{UINTPTR_MAX, 0};
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD)
            continue;
        uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        object.low = start < object.low ? start : object.low;
        object.high = start + segment.p_memsz > object.high ? start + segment.p_memsz : object.high;
    }
    if (!object.holds(wanted->address))
        return 0;
    wanted->found = object;
    return 1;
}

}  // namespace

LoadedObject loaded_object_of(const void* address)
{
    search wanted{reinterpret_cast<uintptr_t>(address), {}};
    dl_iterate_phdr(find_object, &wanted);
    // When no object holds the address, the result stays {0, 0}, whose holds() is false for every
    // address.
    return wanted.found;
}

}  // namespace support
