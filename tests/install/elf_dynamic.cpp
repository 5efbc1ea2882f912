/*
 * Parses an ELF file held whole in memory, checking every offset against its size, and fills an
 * ElfDynamic from the header's machine field and each dynamic section. read_elf_dynamic checks the
 * magic, class and byte order, then walks the section headers; each SHT_DYNAMIC section is read
 * through the string table its sh_link names, and DT_NEEDED and run-path strings are appended in
 * entry order. Any read that would leave the buffer fails the whole call.
 */
#include "elf_dynamic.h"

#include <host/temp_dir.h>

#include <link.h>

#include <cstring>

namespace install_check {

namespace {

constexpr unsigned char kNativeClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kNativeData =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

template <typename T>
bool read_at(const std::string& bytes, uint64_t offset, T* out)
{
    // Compared by subtraction so offset plus size cannot overflow: with a 10-byte buffer, an
    // 8-byte T at offset 4 fails because 8 > 6.
    if (offset > bytes.size() || sizeof(T) > bytes.size() - offset)
        return false;
    memcpy(out, bytes.data() + offset, sizeof(T));
    return true;
}

bool section_at(const std::string& bytes, const ElfW(Ehdr)& header, unsigned index, ElfW(Shdr)* out)
{
    // An entry size other than this build's Shdr means another layout, so the file is refused
    // rather than misread.
    if (index >= header.e_shnum || header.e_shentsize != sizeof(ElfW(Shdr)))
        return false;
    return read_at(bytes, header.e_shoff + uint64_t{index} * header.e_shentsize, out);
}

// The string at offset of a string table section, which must end inside it.
bool string_at(const std::string& bytes, const ElfW(Shdr)& table, uint64_t offset, std::string* out)
{
    if (table.sh_offset > bytes.size() || table.sh_size > bytes.size() - table.sh_offset ||
        offset >= table.sh_size)
        return false;
    const char* start = bytes.data() + table.sh_offset + offset;
    // Searches only up to the table's end, so a string without its terminator fails instead of
    // running past the section.
    const void* end = memchr(start, '\0', table.sh_size - offset);
    if (!end)
        return false;
    out->assign(start, static_cast<const char*>(end));
    return true;
}

// Where the string of an entry goes; null for the entries not read.
std::vector<std::string>* list_for(ElfDynamic* out, decltype(ElfW(Dyn)::d_tag) tag)
{
    if (tag == DT_NEEDED)
        return &out->needed;
    if (tag == DT_RPATH || tag == DT_RUNPATH)
        return &out->run_paths;
    return nullptr;
}

bool read_dynamic_section(const std::string& bytes, const ElfW(Ehdr)& header,
                          const ElfW(Shdr)& dynamic, ElfDynamic* out)
{
    ElfW(Shdr) strings;
    if (!section_at(bytes, header, dynamic.sh_link, &strings))
        return false;
    // Only whole entries are read; a partial entry at the end is ignored.
    for (uint64_t at = 0; at + sizeof(ElfW(Dyn)) <= dynamic.sh_size; at += sizeof(ElfW(Dyn))) {
        ElfW(Dyn) entry;
        if (!read_at(bytes, dynamic.sh_offset + at, &entry))
            return false;
        if (entry.d_tag == DT_NULL)
            break;
        std::vector<std::string>* list = list_for(out, entry.d_tag);
        if (!list)
            continue;
        std::string text;
        if (!string_at(bytes, strings, entry.d_un.d_val, &text))
            return false;
        list->push_back(text);
    }
    return true;
}

}  // namespace

bool read_elf_dynamic(const std::string& path, ElfDynamic* out)
{
    const std::string bytes = host::read_file(path);
    ElfW(Ehdr) header;
    if (!read_at(bytes, 0, &header) || memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != kNativeClass || header.e_ident[EI_DATA] != kNativeData)
        return false;
    // Collected locally so out stays as it was when a later section fails.
    ElfDynamic read;
    read.machine = header.e_machine;
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        ElfW(Shdr) section;
        if (!section_at(bytes, header, i, &section))
            return false;
        if (section.sh_type == SHT_DYNAMIC && !read_dynamic_section(bytes, header, section, &read))
            return false;
    }
    *out = read;
    return true;
}

}  // namespace install_check
