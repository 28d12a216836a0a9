// Reads the #include lines of engine/ and codecs/ and names each one that
// runs against the order of their parts (engine/CMakeLists.txt and
// codecs/CMakeLists.txt say which part may use which).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct WrongInclude {
    std::string file; // relative to the tree's root, "engine/sip/NACIP.cpp"
    int line = 0;     // 1-based
    std::string included;
    std::string reason;
};

// Every wrong include under root/engine and root/codecs, in file and line
// order. A source file that sits in no part's folder is named too (line 0).
std::vector<WrongInclude> FindWrongIncludes(const std::filesystem::path &root);

// "engine/sip/NACIP.cpp:12: includes engine/receive/liveudp.h (sip may not use receive)"
std::string Describe(const WrongInclude &wrong);
