#include "DeskScenarios.h"

#include <iostream>

namespace quillmark::bench {

int runSharePack() {
    std::cout << "runSharePack: not measured yet.\n";
    return 0;
}

} // namespace quillmark::bench
