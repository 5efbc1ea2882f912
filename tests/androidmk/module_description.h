#ifndef TAVRIN_TESTS_MODULE_DESCRIPTION_H
#define TAVRIN_TESTS_MODULE_DESCRIPTION_H

#include <map>
#include <string>
#include <vector>

namespace androidmk {

// What a module is built from, as both builds describe it: "key=value" lines
// (module, installed, sources, libraries, standard), each value a list of words.
using ModuleDescription = std::map<std::string, std::vector<std::string>>;

ModuleDescription parse_module_description(const std::string& text);

}  // namespace androidmk

#endif
