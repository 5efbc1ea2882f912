#ifndef TAVRIN_TESTS_ELF_DYNAMIC_H
#define TAVRIN_TESTS_ELF_DYNAMIC_H

#include <cstdint>
#include <string>
#include <vector>

namespace install_check {

// What the dynamic loader reads of an ELF file: the machine it is built for
// and, from its dynamic section, the libraries it needs and its run paths.
struct ElfDynamic {
    uint16_t machine = 0;                // e_machine: EM_ARM, EM_X86_64, ...
    std::vector<std::string> needed;     // DT_NEEDED, in order
    std::vector<std::string> run_paths;  // DT_RPATH and DT_RUNPATH
};

// Reads an ELF file of this process's class (32 or 64 bits) and byte order;
// false when the file is missing, of another kind, or cut short.
bool read_elf_dynamic(const std::string& path, ElfDynamic* out);

}  // namespace install_check

#endif
