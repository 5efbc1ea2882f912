/*
 * Parses key=value lines into a map from each key to the whitespace-separated words of its value.
 * Lines without '=' are skipped, and a repeated key adds its words after the earlier ones.
 */
#include "module_description.h"

#include <sstream>

namespace androidmk {

ModuleDescription parse_module_description(const std::string& text)
{
    ModuleDescription description;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The split is at the first '=', so "a=b=c" gives key "a" with the one word "b=c".
        size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::vector<std::string>& words = description[line.substr(0, equals)];
        std::istringstream value(line.substr(equals + 1));
        std::string word;
        while (value >> word)
            words.push_back(word);
    }
    return description;
}

}  // namespace androidmk
