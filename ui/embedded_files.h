#pragma once

#include <cstddef>
#include <span>

namespace vantora {

// One file of resources/ compiled into the program.
struct EmbeddedFile {
    const char* name;  // its name in resources/, such as "102.xrc"
    const unsigned char* data;
    std::size_t size;
};

// Every embedded file; generated at build time.
std::span<const EmbeddedFile> embedded_files();

}  // namespace vantora
